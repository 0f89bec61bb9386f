/*
 * Turns a solver's current distribution into display rows and per-wire groups for one result
 * record. project_currents first fills the header from the calculation context. The result is
 * marked stale when the context's source revision or document instance differs from what the
 * caller passes. With no distribution it returns that header with NoDistribution. Otherwise it
 * rejects oversized sample sets, builds one row per sample in solver order, and files each row
 * index under the group for its wire index, with groups opening in first-seen order. Each group's
 * indices are finally re-sorted by position along the wire.
 */
#include "orvex/app/results/current_projection.hpp"

#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace orvex::app {

namespace {

// 180/π, turning atan2's radians into the degrees stored as phase_deg.
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Sort key for rows inside a wire group: wire position, then segment index, then position within
// the segment. The two doubles are compared through their int64 total_order_key values rather than
// as doubles.
std::tuple<std::int64_t, std::uint32_t, std::int64_t> along_wire(const CurrentSample& row) {
    return {domain::total_order_key(row.wire_position), row.segment_index, domain::total_order_key(row.position)};
}

}  // namespace

domain::Result<CurrentProjection> project_currents(const domain::ObjectId& record_id,
                                                   const solver::CalculationOutput& output,
                                                   const domain::ObjectId& document_instance_id,
                                                   std::uint64_t document_revision, bool absolute_display,
                                                   const std::vector<CurrentComponentName>& component_names) {
    const solver::CalculationContext& context = output.context;
    // These values stand as returned when there is no distribution: peak, relative_only and
    // partial stay empty and scale_status stays NoDistribution.
    CurrentProjection projection{
        .peak_current = std::nullopt,
        .provenance = make_rf_provenance(context, AnalysisOperation::SingleFrequency),
        .rows = {},
        .groups = {},
        .record_id = record_id,
        .frequency_hz = context.run_settings.frequency_hz,
        .document_revision = document_revision,
        .stale = context.source_revision != document_revision || context.document_instance_id != document_instance_id,
        .incomplete = output.incomplete,
        .absolute_display = absolute_display,
        .peak_is_zero = false,
        .scale_status = CurrentScaleStatus::NoDistribution,
        .relative_only = std::nullopt,
        .partial = std::nullopt,
    };

    const auto& maybe_distribution = output.output.current_distribution;
    if (!maybe_distribution) return projection;
    const solver::CurrentDistribution& distribution = *maybe_distribution;

    // Checked before any row is built, so an oversized distribution yields an error rather than a
    // truncated projection.
    if (distribution.samples.size() > CURRENT_PROJECTION_ROW_LIMIT)
        return std::unexpected(domain::make_error(domain::DomainErrorCode::RfResourceLimitExceeded,
                                                  "Current projection exceeds its sample bound"));

    // AbsoluteUnavailable only when absolute display is asked for and the solver has relative
    // values only; relative display is always Ok.
    projection.scale_status = absolute_display && distribution.relative_only ? CurrentScaleStatus::AbsoluteUnavailable
                                                                             : CurrentScaleStatus::Ok;
    projection.peak_current = distribution.peak_current;
    projection.relative_only = distribution.relative_only;
    projection.partial = distribution.partial;
    // Exact comparison, so only a peak of exactly zero sets the flag.
    projection.peak_is_zero = distribution.peak_current == 0.0;

    // Points into component_names, which outlives this call. Empty names are skipped, so those
    // rows fall back to the id text, and for a duplicate id the later entry wins.
    std::map<domain::ObjectId, const std::string*> names;
    for (const auto& entry : component_names)
        if (!entry.name.empty()) names[entry.component_id] = &entry.name;

    const bool absolute_available = !distribution.relative_only;
    const double peak = distribution.peak_current;
    std::map<std::uint32_t, std::size_t> group_of_wire;
    projection.rows.reserve(distribution.samples.size());
    for (std::size_t i = 0; i < distribution.samples.size(); ++i) {
        const solver::SegmentCurrent& sample = distribution.samples[i];
        // Complex magnitude: 3 + 4j gives 5, and with a peak of 10 the normalized value is 0.5.
        const double magnitude = std::hypot(sample.current_real, sample.current_imag);
        // A zero peak would divide by zero, so every normalized value is 0 then.
        const double normalized = peak == 0.0 ? 0.0 : magnitude / peak;
        const auto name = names.find(sample.component_id);
        // In absolute mode a row is valid for display only when absolute values exist;
        // display_magnitude follows the mode, absolute or normalized.
        CurrentSample row{
            // NaN != 0, so a NaN magnitude keeps its (NaN) phase.
            .phase_deg = magnitude != 0.0
                             ? std::optional(std::atan2(sample.current_imag, sample.current_real) * DEGREES_PER_RADIAN)
                             : std::nullopt,
            .absolute_available = absolute_available,
            .magnitude = magnitude,
            .display_valid = absolute_display ? absolute_available : true,
            .display_magnitude = absolute_display ? magnitude : normalized,
            .component_name = name != names.end() ? *name->second : sample.component_id.to_string(),
            .label = sample.label,
            .ordinal = i,
            .record_id = record_id,
            .position = sample.position,
            .segment_index = sample.segment_index,
            .wire_position = sample.wire_position,
            .component_id = sample.component_id,
            .conductor_position = sample.conductor_position,
            .point_x = sample.point_x,
            .point_y = sample.point_y,
            .point_z = sample.point_z,
            .current_real = sample.current_real,
            .current_imag = sample.current_imag,
            .normalized_magnitude = normalized,
            .wire_index = sample.wire_index,
        };

        // try_emplace stores the next group index only for an unseen wire, and opened says a group
        // must be appended, so group_of_wire's values always index projection.groups. A new group
        // takes its name, label and component from the first row met on that wire.
        const auto [group, opened] = group_of_wire.try_emplace(sample.wire_index, projection.groups.size());
        if (opened)
            projection.groups.push_back(
                CurrentWireGroup{row.component_name, row.label, {}, row.component_id, row.wire_index});
        // i is pushed before the row is moved and equals the row's position in projection.rows, so
        // row_indices index rows.
        projection.groups[group->second].row_indices.push_back(i);
        projection.rows.push_back(std::move(row));
    }

    // stable_sort keeps solver order among rows whose along-wire keys tie.
    for (CurrentWireGroup& group : projection.groups)
        std::ranges::stable_sort(group.row_indices, {},
                                 [&](std::uint64_t index) { return along_wire(projection.rows[index]); });
    return projection;
}

}  // namespace orvex::app
