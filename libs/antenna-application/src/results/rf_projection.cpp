/*
 * Projects a single-frequency calculation session or a sweep session into an RfResultView, then
 * derives table rows from that view. Each projection shows the published output while a request
 * exists and one is published, and otherwise falls back to the last complete output, marking the
 * view retained. A shown result is stale when its document instance or revision differs from the
 * current one. append_rf_feed_samples flattens outputs into one sample per feed per frequency.
 * build_result_rows lays those samples out as a feed-by-frequency grid, and
 * build_published_feed_rows lists only the samples that carry a power budget. The text functions
 * map the enums to English words, which exports also write.
 */
#include "orvex/app/results/rf_projection.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

namespace orvex::app {

namespace {

// The words are the same in both languages: they are what exports write.
std::string_view word(TextId id) noexcept { return text(id, UiLanguage::English); }

}  // namespace

std::string_view analysis_operation_text(AnalysisOperation operation) noexcept {
    switch (operation) {
        case AnalysisOperation::None: return word(TextId::OperationNone);
        case AnalysisOperation::SingleFrequency: return word(TextId::OperationSingleFrequency);
        case AnalysisOperation::FrequencySweep: return word(TextId::OperationFrequencySweep);
    }
    // Reached only for a value outside the listed enumerators.
    return word(TextId::OperationNone);
}

std::string_view result_status_text(ResultStatus status) noexcept {
    switch (status) {
        case ResultStatus::Empty: return word(TextId::ResultStatusEmpty);
        case ResultStatus::Preparing: return word(TextId::ResultStatusPreparing);
        case ResultStatus::Running: return word(TextId::ResultStatusRunning);
        case ResultStatus::Canceling: return word(TextId::ResultStatusCanceling);
        case ResultStatus::Complete: return word(TextId::ResultStatusComplete);
        case ResultStatus::Incomplete: return word(TextId::ResultStatusIncomplete);
        case ResultStatus::Failed: return word(TextId::ResultStatusFailed);
        case ResultStatus::Canceled: return word(TextId::ResultStatusCanceled);
    }
    return word(TextId::ResultStatusEmpty);
}

std::string_view result_availability_text(ResultAvailability availability) noexcept {
    switch (availability) {
        case ResultAvailability::Available: return word(TextId::AvailabilityAvailable);
        case ResultAvailability::Missing: return word(TextId::AvailabilityMissing);
        case ResultAvailability::Undefined: return word(TextId::AvailabilityUndefined);
    }
    return word(TextId::AvailabilityUndefined);
}

namespace {

// Each solver session state maps to one status. Empty is returned only for an unlisted value,
// since callers use this only when a request exists.
ResultStatus status_of(solver::SessionState state) {
    switch (state) {
        case solver::SessionState::Pending: return ResultStatus::Preparing;
        case solver::SessionState::Running: return ResultStatus::Running;
        case solver::SessionState::Canceling: return ResultStatus::Canceling;
        case solver::SessionState::Completed: return ResultStatus::Complete;
        case solver::SessionState::Partial: return ResultStatus::Incomplete;
        case solver::SessionState::Failed: return ResultStatus::Failed;
        case solver::SessionState::Canceled: return ResultStatus::Canceled;
    }
    return ResultStatus::Empty;
}

// Either difference is enough. For example, a result computed at revision 4 and shown at revision
// 5 is stale even for the same document.
bool is_stale(const solver::CalculationContext& shown, const domain::ObjectId& context_id,
              std::uint64_t document_revision) {
    return shown.document_instance_id != context_id || shown.source_revision != document_revision;
}

// Frequencies already set on the view (from a definition or a single run) are used as they are,
// including points that have no samples. Only when they are absent are they gathered from the
// samples.
std::vector<double> row_frequencies(const RfResultView& view) {
    if (!view.frequencies.empty())
        return view.frequencies;
    std::vector<double> frequencies;
    frequencies.reserve(view.samples.size());
    for (const auto& sample : view.samples)
        frequencies.push_back(sample.frequency_hz);
    // The key gives a strict order to NaN and signed zeros, which < on doubles does not. The
    // stable sort keeps equal keys in sample order.
    std::stable_sort(frequencies.begin(), frequencies.end(), [](double a, double b) {
        return domain::total_order_key(a) < domain::total_order_key(b);
    });
    // == keeps every NaN apart and puts +0 in the run of -0 that sorts before it.
    frequencies.erase(std::unique(frequencies.begin(), frequencies.end(), [](double a, double b) { return a == b; }),
                      frequencies.end());
    return frequencies;
}

}  // namespace

// The identity fields come from the context's identity; the operation is supplied by the caller.
RfProvenance make_rf_provenance(const solver::CalculationContext& context, AnalysisOperation operation) {
    return RfProvenance{
        .backend_id = context.identity.backend_id(),
        .backend_version = context.identity.version(),
        .document_instance_id = context.document_instance_id,
        .source_revision = context.source_revision,
        .result_nature = context.identity.result_nature(),
        .operation = operation,
    };
}

// Feed results are appended in their given order, one sample per result, all at the given
// frequency.
void append_rf_feed_samples(std::vector<RfFeedSample>& samples, double frequency_hz,
                            const std::vector<solver::FeedResult>& feed_results,
                            const std::optional<solver::PowerBudget>& power_budget) {
    for (const auto& result : feed_results) {
        RfFeedSample sample{
            .feed_id = result.feed_id,
            .frequency_hz = frequency_hz,
            .resistance_ohms = result.resistance_ohms,
            .reactance_ohms = result.reactance_ohms,
            .swr = result.swr,
            .power_budget = std::nullopt,
        };
        // The budget is attached only to the sample whose feed and frequency both equal the
        // budget's. The frequency is compared with ==, so a NaN frequency never matches.
        if (power_budget && power_budget->frequency_hz == frequency_hz && power_budget->feed_id == result.feed_id)
            sample.power_budget = power_budget;
        samples.push_back(std::move(sample));
    }
}

// The operation and revision are always set. The request-side fields are set only when a request
// exists, so an idle session yields a view with default status.
RfResultView project_calculation_rf_result(const solver::CalculationSession& session,
                                           const domain::ObjectId& context_id, std::uint64_t document_revision) {
    RfResultView view;
    view.operation = AnalysisOperation::SingleFrequency;
    view.document_revision = document_revision;

    if (session.request) {
        view.session_id = session.active_session_id;
        view.status = status_of(session.state);
        view.request_provenance = make_rf_provenance(*session.request, AnalysisOperation::SingleFrequency);
        view.failure = session.failure;
        // A single-frequency run always plans exactly one point.
        view.planned_points = 1;
    }

    // A published output counts only while a request exists. Without it, the last complete output,
    // if any, is shown instead.
    const bool shows_published = session.request && session.published;
    const solver::CalculationOutput* shown = nullptr;
    if (shows_published)
        shown = &*session.published;
    else if (session.last_complete)
        shown = &*session.last_complete;
    // With nothing to show, the view keeps has_result false and carries no samples or frequencies.
    if (shown == nullptr)
        return view;

    const auto& context = shown->context;
    view.result_context = context;
    view.has_result = true;
    view.complete = !shown->incomplete;
    view.stale = is_stale(context, context_id, document_revision);
    view.result_provenance = make_rf_provenance(context, AnalysisOperation::SingleFrequency);
    // The frequency comes from the run settings of the shown output's context, not from the
    // current request.
    const double frequency_hz = context.run_settings.frequency_hz;
    view.frequencies = {frequency_hz};
    view.completed_points = 1;
    append_rf_feed_samples(view.samples, frequency_hz, shown->output.feed_results, shown->output.power_budget);
    view.diagnostics = shown->output.diagnostics;
    view.radiation_pattern = shown->output.radiation_pattern;
    view.current_distribution = shown->output.current_distribution;
    // True exactly when the fallback to last_complete was taken.
    view.retained = !shows_published;
    return view;
}

RfResultView project_sweep_rf_result(const solver::SweepSession& session, const domain::ObjectId& context_id,
                                     std::uint64_t document_revision) {
    RfResultView view;
    view.operation = AnalysisOperation::FrequencySweep;
    view.document_revision = document_revision;

    if (session.request) {
        view.session_id = session.active_session_id;
        view.status = status_of(session.state);
        view.failure = session.failure;
        view.request_provenance = make_rf_provenance(*session.request, AnalysisOperation::FrequencySweep);
        view.request_sweep_definition = session.definition;
        // This planned count from the request is overwritten from the shown result's definition
        // further down, whenever a result exists.
        if (session.definition)
            view.planned_points = session.definition->frequencies().size();
    }

    const bool shows_published = session.request && session.published;
    const solver::SweepResult* shown = nullptr;
    if (shows_published)
        shown = &*session.published;
    else if (session.last_complete)
        shown = &*session.last_complete;
    if (shown == nullptr)
        return view;

    const auto& context = shown->context;
    view.result_context = context;
    view.has_result = true;
    view.complete = shown->termination == solver::SweepTermination::Complete;
    view.stale = is_stale(context, context_id, document_revision);
    view.result_provenance = make_rf_provenance(context, AnalysisOperation::FrequencySweep);
    // Rows cover every planned frequency of the shown definition. So frequencies the sweep never
    // reached appear as Missing rows rather than vanishing.
    view.frequencies = shown->definition.frequencies();
    view.result_sweep_definition = shown->definition;
    view.planned_points = shown->definition.frequencies().size();
    view.completed_points = shown->points.size();
    view.sweep_termination = shown->termination;
    // Recorded only when the result names a next frequency.
    if (shown->has_next_frequency)
        view.failed_at_frequency = shown->next_frequency_hz;
    // A failure on the session wins; the result's own failure is used only when the session has
    // none.
    if (!view.failure && shown->failure)
        view.failure = shown->failure;
    for (const auto& point : shown->points)
        append_rf_feed_samples(view.samples, point.frequency_hz, point.feed_results, point.power_budget);
    view.retained = !shows_published;
    return view;
}

// Sorted by ObjectId ordering and deduplicated, so each feed appears once whatever the number of
// samples. No samples gives an empty list.
std::vector<domain::ObjectId> collect_result_feed_ids(const RfResultView& view) {
    std::vector<domain::ObjectId> ids;
    ids.reserve(view.samples.size());
    for (const auto& sample : view.samples)
        ids.push_back(sample.feed_id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// Without result provenance there are no rows, even if samples exist.
std::vector<ResultRow> build_result_rows(const RfResultView& view, const std::vector<FeedLabel>& labels) {
    if (!view.result_provenance)
        return {};
    const auto& provenance = *view.result_provenance;

    std::unordered_map<domain::ObjectId, const std::string*> label_of;
    for (const auto& label : labels)
        label_of[label.feed_id] = &label.label;  // a later entry wins

    const auto feed_ids = collect_result_feed_ids(view);
    const auto frequencies = row_frequencies(view);

    // Bit patterns, so -0 and +0 and every NaN payload stay apart.
    using SampleKey = std::pair<domain::ObjectId, std::uint64_t>;
    // Every sample with the same feed and frequency bits is collected, so duplicates can be
    // counted instead of overwritten.
    std::map<SampleKey, std::vector<const RfFeedSample*>> samples_at;
    for (const auto& sample : view.samples)
        samples_at[{sample.feed_id, std::bit_cast<std::uint64_t>(sample.frequency_hz)}].push_back(&sample);

    std::vector<ResultRow> rows;
    // One row per feed per frequency, ordered by feed and then by frequency; for example, 2 feeds
    // and 3 frequencies give 6 rows.
    rows.reserve(feed_ids.size() * frequencies.size());
    for (const auto& feed_id : feed_ids) {
        const auto label = label_of.find(feed_id);
        // A feed without a label is shown by its ID text.
        const std::string feed_name = label != label_of.end() ? *label->second : feed_id.to_string();
        for (const double frequency_hz : frequencies) {
            ResultRow row{
                .resistance_ohms = std::nullopt,
                .reactance_ohms = std::nullopt,
                .magnitude_ohms = std::nullopt,
                .swr = std::nullopt,
                .swr_infinite = false,
                .backend_id = provenance.backend_id,
                .backend_version = provenance.backend_version,
                .document_instance_id = provenance.document_instance_id,
                .source_revision = provenance.source_revision,
                .result_nature = provenance.result_nature,
                .operation = provenance.operation,
                .feed_name = feed_name,
                .feed_id = feed_id,
                .frequency_hz = frequency_hz,
                .availability = ResultAvailability::Missing,
            };
            const auto found = samples_at.find({feed_id, std::bit_cast<std::uint64_t>(frequency_hz)});
            const std::size_t count = found == samples_at.end() ? 0 : found->second.size();
            // Two or more samples for one cell make it Undefined, and no values are shown. No
            // sample leaves it Missing.
            if (count > 1) {
                row.availability = ResultAvailability::Undefined;
            } else if (count == 1) {
                const RfFeedSample& sample = *found->second.front();
                row.availability = ResultAvailability::Available;
                row.resistance_ohms = sample.resistance_ohms;
                row.reactance_ohms = sample.reactance_ohms;
                // hypot avoids overflow in squaring large parts; for example, R = 3 and X = 4 give
                // 5.
                row.magnitude_ohms = std::hypot(sample.resistance_ohms, sample.reactance_ohms);
                // An infinite SWR sets the flag and leaves swr empty, so the two never both carry
                // a value.
                if (sample.swr.is_infinite())
                    row.swr_infinite = true;
                else
                    row.swr = sample.swr.value();
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Unlike build_result_rows, this lists only samples that carry a budget, in sample order, with no
// grid and no Missing rows.
std::vector<PowerBudgetRow> build_published_feed_rows(const RfResultView& view) {
    if (!view.result_provenance)
        return {};
    const auto& provenance = *view.result_provenance;
    std::vector<PowerBudgetRow> rows;
    for (const auto& sample : view.samples) {
        if (!sample.power_budget)
            continue;
        const auto& budget = *sample.power_budget;
        PowerBudgetRow row{
            .total_loss = std::nullopt,
            .backend_id = provenance.backend_id,
            .backend_version = provenance.backend_version,
            .document_instance_id = provenance.document_instance_id,
            .source_revision = provenance.source_revision,
            .result_nature = provenance.result_nature,
            .operation = provenance.operation,
            .accepted_power = budget.accepted_power,
            .radiated_power = budget.radiated_power,
            .conductor_loss = budget.conductor_loss,
            .ground_loss = budget.ground_loss,
            .network_loss = budget.network_loss,
            .feed_id = sample.feed_id,
            .frequency_hz = sample.frequency_hz,
            .radiation_efficiency = budget.radiation_efficiency,
        };
        const auto unavailable = [](const solver::PowerTerm& term) {
            return term.normalization == solver::POWER_TERM_UNAVAILABLE;
        };
        // Never guessed from the other terms: one unknown loss leaves the total unknown.
        if (!unavailable(budget.conductor_loss) && !unavailable(budget.ground_loss) &&
            !unavailable(budget.network_loss))
            row.total_loss = (budget.conductor_loss.watts + budget.ground_loss.watts) + budget.network_loss.watts;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace orvex::app
