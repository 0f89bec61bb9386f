/*
 * Checks what a solver backend returns against the immutable Solver Model and the run settings,
 * and derives SWR from a feed impedance. check_run_settings builds the calculation context once
 * the settings match the model. The individual validators build feed results, a radiation pattern
 * grid, a current distribution mapped onto segments, nodes and wires, and a power budget.
 * validate_complete_output then re-runs the settings check and tests the assembled output's feeds
 * and optional parts against the model. Each failure is reported as InvalidSolverResult with one
 * of the fixed detail texts, except the settings mismatch, which uses InvalidCalculationSnapshot.
 */
#include "orvex/solver/contract/results.hpp"

#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;
using domain::ObjectId;

namespace {

constexpr const char* SETTINGS_MISMATCH = "Calculation run settings do not match the immutable Solver Model";
constexpr const char* SWR_PRECONDITION =
    "SWR requires non-negative finite resistance, finite reactance and positive reference impedance";
constexpr const char* SWR_BELOW_ONE = "Calculated SWR violated the passive-load lower bound";
constexpr const char* NO_FEED_RESULTS = "Solver backend output requires at least one Feed result";
constexpr const char* DUPLICATE_FEED_RESULTS = "Solver backend output contains duplicate Feed result IDs";
constexpr const char* PATTERN_COUNT = "Radiation pattern sample count is outside bounds";
constexpr const char* PATTERN_MIXED = "Radiation pattern mixes absolute and relative-only samples";
constexpr const char* PATTERN_GRID = "Radiation pattern must be a unique rectangular angular grid";
constexpr const char* CURRENT_FREQUENCY_OR_COUNT = "Current distribution has invalid frequency or sample count";
constexpr const char* CURRENT_BAD_SAMPLE = "Current distribution contains an invalid or duplicate sample";
constexpr const char* CURRENT_NO_SEGMENT = "Current sample references an absent Solver segment";
constexpr const char* CURRENT_NO_START_NODE = "Current segment start node is absent";
constexpr const char* CURRENT_NO_END_NODE = "Current segment end node is absent";
constexpr const char* CURRENT_WIRE_UNMAPPABLE = "Current sample cannot map to its Generated Wire";
constexpr const char* CURRENT_OUTSIDE_WIRE = "Current sample maps outside its Generated Wire";
constexpr const char* CURRENT_COVERAGE = "Complete current distribution does not cover every Solver segment";
constexpr const char* POWER_MISMATCH = "Power budget does not match its Solver Model or normalization";
constexpr const char* POWER_EFFICIENCY = "Radiation efficiency is outside physical bounds";
constexpr const char* OUTPUT_FEED_MISMATCH = "Backend output references an absent or duplicate model Feed";
constexpr const char* OUTPUT_FEED_COVERAGE = "Complete backend output does not cover every enabled model Feed";
constexpr const char* OUTPUT_KINDS = "Complete backend output does not match requested optional result kinds";
constexpr const char* OUTPUT_OPTIONAL_MISMATCH = "Backend optional output does not match the immutable Solver Model";

std::unexpected<DomainError> invalid_result(const char* detail) {
    return fail(DomainErrorCode::InvalidSolverResult, detail);
}

std::uint64_t bits_of(double value) noexcept { return std::bit_cast<std::uint64_t>(value); }

// The model's feeds collapse into a set, so feed ids that repeat count once.
std::set<ObjectId> model_feed_ids(const SolverModel& model) {
    std::set<ObjectId> ids;
    for (const SolverFeed& feed : model.feeds)
        ids.insert(feed.feed_id);
    return ids;
}

// Written so that NaN fails.
bool within_segmented_range(const SolverModel& model, double frequency_hz) noexcept {
    return frequency_hz > 0.0 && frequency_hz <= model.segmented_frequency_hz;
}

// A term passes when it is marked unavailable or uses the same normalization as accepted power.
bool is_available_with(const PowerTerm& term, std::uint8_t normalization) noexcept {
    return term.normalization == POWER_TERM_UNAVAILABLE || term.normalization == normalization;
}

// The lowest start and highest end over each generated wire's segments.
struct WireRange {
    // The infinities let the first segment's ends replace them. A wire whose ends are all NaN
    // keeps low above high, and the current check rejects it as unmappable.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
};

std::map<std::uint32_t, WireRange> wire_ranges(const SolverModel& model) {
    std::map<std::uint32_t, WireRange> ranges;
    for (const SolverSegment& segment : model.segments) {
        WireRange& range = ranges[segment.wire_index];
        // fmin and fmax ignore NaN.
        range.low = std::fmin(range.low, segment.conductor_range.start);
        range.high = std::fmax(range.high, segment.conductor_range.end);
    }
    return ranges;
}

// Frequency and revision must match exactly. Each sample must point at a segment whose ordinal
// equals its index and whose wire, component and label match the sample. An empty sample list
// passes.
bool current_matches_model(const CurrentDistribution& currents, const SolverModel& model,
                           const RunSettings& settings) {
    if (currents.frequency_hz != settings.frequency_hz || currents.source_revision != model.document_revision)
        return false;
    return std::ranges::all_of(currents.samples, [&](const SegmentCurrent& sample) {
        if (sample.segment_index >= model.segments.size())
            return false;
        const SolverSegment& segment = model.segments[sample.segment_index];
        return segment.ordinal == sample.segment_index && segment.wire_index == sample.wire_index &&
               segment.component_id == sample.component_id && segment.label == sample.label;
    });
}

bool budget_matches_model(const PowerBudget& budget, const SolverModel& model, double frequency_hz,
                          const std::set<ObjectId>& feed_ids) {
    return budget.frequency_hz == frequency_hz && budget.source_revision == model.document_revision &&
           feed_ids.contains(budget.feed_id);
}

}  // namespace

Result<CalculationContext> check_run_settings(const ObjectId& analysis_context_id, const SolverModel& model,
                                              const RunSettings& settings) {
    // The comparisons are negated equalities, so a NaN on either side counts as a mismatch. The
    // requested-outputs check runs next, and its error is returned as is.
    if (!(settings.frequency_hz == model.frequency_hz) ||
        !(settings.reference_impedance_ohms == model.reference_impedance_ohms))
        return fail(DomainErrorCode::InvalidCalculationSnapshot, SETTINGS_MISMATCH);

    ORVEX_CHECK(check_requested_outputs(model.capabilities, settings));

    return CalculationContext{
        .capabilities = model.capabilities,
        .ground = model.ground,
        .segmentation_metadata = model.segmentation_metadata,
        .identity = model.identity,
        .component_segmentation = model.component_segmentation,
        .run_settings = settings,
        .document_instance_id = analysis_context_id,
        .source_revision = model.document_revision,
        .segmented_frequency_hz = model.segmented_frequency_hz,
        .max_segments = model.max_segments,
        .min_length_to_radius = model.min_length_to_radius,
        .policy_count = model.policy_count,
    };
}

// SWR is (|Z+Z0| + |Z−Z0|) / (|Z+Z0| − |Z−Z0|). For R = 100, X = 0 and Z0 = 50 the sum is 150 and
// the difference is 50, which gives 200 / 100 = 2. A matched load, R = 50 and X = 0, gives 100 /
// 100 = 1.
Result<SwrValue> compute_swr(double resistance_ohms, double reactance_ohms, double reference_impedance_ohms) {
    if (!std::isfinite(resistance_ohms) || !std::isfinite(reactance_ohms) || !(reference_impedance_ohms > 0.0) ||
        resistance_ohms < 0.0)
        return fail(DomainErrorCode::InvalidSolverResult, SWR_PRECONDITION);

    constexpr double infinite = std::numeric_limits<double>::infinity();
    // Zero resistance with a valid reference is a total reflection, so the result is infinite
    // rather than a division.
    if (resistance_ohms == 0.0)
        return SwrValue{infinite};

    // From the two magnitudes directly: no complex division that could lose
    // the ratio of a nearly total reflection.
    const double sum_magnitude = std::hypot(resistance_ohms + reference_impedance_ohms, reactance_ohms);
    const double difference_magnitude = std::hypot(resistance_ohms - reference_impedance_ohms, reactance_ohms);
    const double denominator = sum_magnitude - difference_magnitude;
    const double numerator = sum_magnitude + difference_magnitude;
    // Rounding can make the two magnitudes equal, or the difference exceed the sum, near total
    // reflection. A denominator of zero or below is reported as infinite SWR.
    if (denominator <= 0.0 || !std::isfinite(numerator))
        return SwrValue{infinite};

    const double ratio = numerator / denominator;
    if (!std::isfinite(ratio))
        return SwrValue{infinite};
    if (ratio < 1.0)
        return fail(DomainErrorCode::InvalidSolverResult, SWR_BELOW_ONE);
    return SwrValue{ratio};
}

std::string_view backend_diagnostic_severity_text(BackendDiagnosticSeverity severity) noexcept {
    switch (severity) {
        case BackendDiagnosticSeverity::Info: return "Info";
        case BackendDiagnosticSeverity::Warning: return "Warning";
    }
    // A value outside the listed enumerators falls through to an empty view.
    return {};
}

// At least one feed result is required, and no feed id may repeat. The optional results start
// empty, and assemble_backend_output fills them.
Result<BackendOutput> validate_backend_output(std::vector<FeedResult> feed_results,
                                              std::vector<BackendDiagnostic> diagnostics) {
    if (feed_results.empty())
        return invalid_result(NO_FEED_RESULTS);
    std::set<ObjectId> seen;
    for (const FeedResult& result : feed_results) {
        if (!seen.insert(result.feed_id).second)
            return invalid_result(DUPLICATE_FEED_RESULTS);
    }
    return BackendOutput{
        .feed_results = std::move(feed_results),
        .diagnostics = std::move(diagnostics),
        .radiation_pattern = std::nullopt,
        .current_distribution = std::nullopt,
        .power_budget = std::nullopt,
    };
}

Result<BackendOutput> assemble_backend_output(std::vector<FeedResult> feed_results,
                                              std::optional<RadiationPattern> radiation_pattern,
                                              std::optional<CurrentDistribution> current_distribution,
                                              std::optional<PowerBudget> power_budget,
                                              std::vector<BackendDiagnostic> diagnostics) {
    // Only the feed results and diagnostics are validated here. The optional parts are attached as
    // given, and validate_complete_output checks current and budget against the model later.
    BackendOutput output = ORVEX_TRY(validate_backend_output(std::move(feed_results), std::move(diagnostics)));
    output.radiation_pattern = std::move(radiation_pattern);
    output.current_distribution = std::move(current_distribution);
    output.power_budget = std::move(power_budget);
    return output;
}

// The sample count must be within bounds and every sample must share the same absolute flag. The
// grid rule needs as many samples as distinct azimuths times distinct elevations, with no repeated
// direction. For example, 3 azimuths and 2 elevations need exactly 6 samples with 6 distinct
// pairs, and a repeated pair among 6 samples fails.
Result<RadiationPattern> validate_radiation_pattern(std::vector<PatternSample> samples) {
    if (samples.empty() || samples.size() > RADIATION_PATTERN_MAX_SAMPLES)
        return invalid_result(PATTERN_COUNT);

    const bool absolute = samples.front().absolute;
    if (std::ranges::any_of(samples, [&](const PatternSample& s) { return s.absolute != absolute; }))
        return invalid_result(PATTERN_MIXED);

    std::set<std::uint64_t> azimuths;
    std::set<std::uint64_t> elevations;
    std::set<std::pair<std::uint64_t, std::uint64_t>> directions;
    for (const PatternSample& sample : samples) {
        // Angles are compared by their bits, so two angles that are equal but have different bits,
        // such as −0 and +0, count as separate grid lines.
        azimuths.insert(bits_of(sample.azimuth_rad));
        elevations.insert(bits_of(sample.elevation_rad));
        directions.insert({bits_of(sample.azimuth_rad), bits_of(sample.elevation_rad)});
    }
    // Both counts are at most the sample bound, so the product fits.
    const auto grid_size = static_cast<std::uint64_t>(azimuths.size()) * static_cast<std::uint64_t>(elevations.size());
    if (directions.size() != samples.size() || grid_size != samples.size())
        return invalid_result(PATTERN_GRID);

    std::size_t peak = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Because the test is >=, a later sample with an equal key replaces the earlier one, so
        // the last of several equal peaks is chosen.
        if (domain::total_order_key(samples[i].relative_db) >= domain::total_order_key(samples[peak].relative_db))
            peak = i;
    }
    return RadiationPattern{.samples = std::move(samples), .peak_index = peak};
}

// Each raw sample is checked for a valid local position in [0, 1], finite current and no repeat of
// its segment and position bits. Its segment and both end nodes must be at their own ordinals. Its
// point is interpolated between the end nodes and its wire position is normalized over the wire's
// span. Unless partial output is allowed, every segment needs a sample, and the result is sorted
// by segment and then position.
Result<CurrentDistribution> validate_current_distribution(const SolverModel& model, double frequency_hz,
                                                          bool relative_only, bool allow_partial,
                                                          const std::vector<RawCurrentSample>& raw_samples) {
    if (!within_segmented_range(model, frequency_hz) || raw_samples.empty() ||
        raw_samples.size() > CURRENT_DISTRIBUTION_MAX_SAMPLES)
        return invalid_result(CURRENT_FREQUENCY_OR_COUNT);

    const std::map<std::uint32_t, WireRange> ranges = wire_ranges(model);

    std::set<std::pair<std::uint32_t, std::uint64_t>> places;
    std::set<std::uint32_t> covered;
    double peak_current = 0.0;
    std::vector<SegmentCurrent> samples;
    samples.reserve(raw_samples.size());

    for (const RawCurrentSample& raw : raw_samples) {
        // Written as two comparisons, so a NaN position fails the check.
        const bool valid = raw.position >= 0.0 && raw.position <= 1.0 && std::isfinite(raw.current_real) &&
                           std::isfinite(raw.current_imag);
        if (!valid || !places.insert({raw.segment_index, bits_of(raw.position)}).second)
            return invalid_result(CURRENT_BAD_SAMPLE);

        if (raw.segment_index >= model.segments.size() ||
            model.segments[raw.segment_index].ordinal != raw.segment_index)
            return invalid_result(CURRENT_NO_SEGMENT);
        const SolverSegment& segment = model.segments[raw.segment_index];

        if (segment.start_node >= model.nodes.size() || model.nodes[segment.start_node].ordinal != segment.start_node)
            return invalid_result(CURRENT_NO_START_NODE);
        if (segment.end_node >= model.nodes.size() || model.nodes[segment.end_node].ordinal != segment.end_node)
            return invalid_result(CURRENT_NO_END_NODE);

        const domain::Point3& start = model.nodes[segment.start_node].position;
        const domain::Point3& end = model.nodes[segment.end_node].position;
        // A failure to build the point is returned unchanged by ORVEX_TRY.
        const domain::Point3 point = ORVEX_TRY(domain::new_point3(start.x() + raw.position * (end.x() - start.x()),
                                                                  start.y() + raw.position * (end.y() - start.y()),
                                                                  start.z() + raw.position * (end.z() - start.z())));

        // Every segment extended its own wire's range above.
        const WireRange& range = ranges.at(segment.wire_index);
        if (range.low >= range.high)
            return invalid_result(CURRENT_WIRE_UNMAPPABLE);
        const ConductorRange& conductor = segment.conductor_range;
        // If the wire's segments span 0 to 2, a segment covering 1 to 2 with a raw position of 0.5
        // gives conductor position 1.5 and wire position 0.75.
        const double conductor_position = conductor.start + raw.position * (conductor.end - conductor.start);
        const double wire_position = (conductor_position - range.low) / (range.high - range.low);
        if (!(wire_position >= 0.0 && wire_position <= 1.0))
            return invalid_result(CURRENT_OUTSIDE_WIRE);

        covered.insert(raw.segment_index);
        // Current is measured as its magnitude. fmax keeps the running peak, which starts at 0.
        peak_current = std::fmax(peak_current, std::hypot(raw.current_real, raw.current_imag));

        samples.push_back(SegmentCurrent{
            .label = segment.label,
            .position = raw.position,
            .point_x = point.x(),
            .point_y = point.y(),
            .point_z = point.z(),
            .wire_position = wire_position,
            .component_id = segment.component_id,
            .conductor_position = conductor_position,
            .current_real = raw.current_real,
            .current_imag = raw.current_imag,
            .segment_index = raw.segment_index,
            .wire_index = segment.wire_index,
        });
    }

    // Covered holds only distinct, in-range segment indices, so equal counts mean every segment
    // has at least one sample.
    if (!allow_partial && covered.size() != model.segments.size())
        return invalid_result(CURRENT_COVERAGE);

    // The order is by segment index and then by position's total-order key, so output order does
    // not depend on the order the backend sent samples in.
    std::ranges::stable_sort(samples, [](const SegmentCurrent& a, const SegmentCurrent& b) {
        if (a.segment_index != b.segment_index)
            return a.segment_index < b.segment_index;
        return domain::total_order_key(a.position) < domain::total_order_key(b.position);
    });
    return CurrentDistribution{
        .samples = std::move(samples),
        .source_revision = model.document_revision,
        .frequency_hz = frequency_hz,
        .peak_current = peak_current,
        .relative_only = relative_only,
        .partial = allow_partial,
    };
}

// Accepted power fixes the normalization that every other term must share unless that term is
// marked unavailable. Accepted watts must be positive, which rejects NaN.
Result<PowerBudget> validate_power_budget(const SolverModel& model, double frequency_hz, const ObjectId& feed_id,
                                          PowerTerm conductor_loss, PowerTerm ground_loss, PowerTerm network_loss,
                                          PowerTerm accepted_power, PowerTerm radiated_power) {
    const std::uint8_t normalization = accepted_power.normalization;
    const bool matches = within_segmented_range(model, frequency_hz) && model_feed_ids(model).contains(feed_id) &&
                         accepted_power.watts > 0.0 && is_available_with(radiated_power, normalization) &&
                         is_available_with(conductor_loss, normalization) &&
                         is_available_with(ground_loss, normalization) &&
                         is_available_with(network_loss, normalization);
    if (!matches)
        return invalid_result(POWER_MISMATCH);

    const double efficiency = radiated_power.watts / accepted_power.watts;
    // Efficiency may exceed 1 only up to the tolerance, and it is stored clamped to 1. Radiated
    // 0.98 against accepted 1.0 is kept as 0.98.
    if (!std::isfinite(efficiency) || efficiency > RADIATION_EFFICIENCY_TOLERANCE)
        return invalid_result(POWER_EFFICIENCY);

    return PowerBudget{
        .feed_id = feed_id,
        .conductor_loss = conductor_loss,
        .ground_loss = ground_loss,
        .network_loss = network_loss,
        .source_revision = model.document_revision,
        .frequency_hz = frequency_hz,
        .radiation_efficiency = std::min(efficiency, 1.0),
        .accepted_power = accepted_power,
        .radiated_power = radiated_power,
    };
}

// The settings check runs first, because its context becomes part of the result. Reported feeds
// must exist in the model and must not repeat. Unless partial output is allowed, every model feed
// must be reported and each optional kind must be present exactly when requested. Current and
// budget are matched against the model whenever present, and the pattern is not checked again
// here.
Result<CalculationOutput> validate_complete_output(const ObjectId& document_instance_id, const SolverModel& model,
                                                   const RunSettings& run_settings, BackendOutput backend_output,
                                                   bool allow_partial) {
    CalculationContext context = ORVEX_TRY(check_run_settings(document_instance_id, model, run_settings));

    const std::set<ObjectId> feed_ids = model_feed_ids(model);
    std::set<ObjectId> reported;
    for (const FeedResult& result : backend_output.feed_results) {
        if (!feed_ids.contains(result.feed_id) || !reported.insert(result.feed_id).second)
            return invalid_result(OUTPUT_FEED_MISMATCH);
    }

    if (!allow_partial) {
        if (reported.size() != model.feeds.size())
            return invalid_result(OUTPUT_FEED_COVERAGE);
        // The absolute-gain flag only shapes the pattern, not its presence.
        if (backend_output.current_distribution.has_value() != run_settings.current_distribution ||
            backend_output.radiation_pattern.has_value() != run_settings.radiation_pattern ||
            backend_output.power_budget.has_value() != run_settings.power_budget)
            return invalid_result(OUTPUT_KINDS);
    }

    if (backend_output.current_distribution &&
        !current_matches_model(*backend_output.current_distribution, model, run_settings))
        return invalid_result(OUTPUT_OPTIONAL_MISMATCH);
    if (backend_output.power_budget &&
        !budget_matches_model(*backend_output.power_budget, model, run_settings.frequency_hz, feed_ids))
        return invalid_result(OUTPUT_OPTIONAL_MISMATCH);

    return CalculationOutput{
        .context = std::move(context),
        .output = std::move(backend_output),
        .incomplete = allow_partial,
    };
}

}  // namespace orvex::solver
