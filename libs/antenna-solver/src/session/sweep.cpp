/*
 * Plans the frequencies of a sweep and checks what a backend returns for it. plan_frequency_sweep
 * spreads point_count frequencies evenly from Start to Stop, both included. validate_sweep_point
 * accepts one point's output against the solver model. validate_sweep_result accepts the collected
 * points only when they are a prefix of the plan in order and the termination, next frequency and
 * failure agree with each other. The result's context must sit at Stop, the highest planned
 * frequency, while validate_sweep_point refuses points above the model's segmented frequency.
 */
#include "orvex/solver/session/sweep.hpp"

#include "orvex/domain/values/quantity.hpp"

#include <cmath>
#include <set>
#include <utility>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;
using domain::ObjectId;

namespace {

constexpr const char* START_STOP = "Sweep Start and Stop frequencies must be positive and increasing";
constexpr const char* POINT_COUNT = "Sweep point count must be between 2 and 10001";
constexpr const char* TOO_NARROW = "Sweep range is too narrow for the requested distinct points";
constexpr const char* POINT_OUTSIDE_MODEL = "Sweep point frequency is outside the segmented model range";
constexpr const char* POINT_FEEDS = "Sweep point must contain exactly one result for every model Feed";
constexpr const char* POINT_BUDGET = "Sweep power budget does not match its frequency or Solver Model";
constexpr const char* NOT_AT_STOP = "Sweep metadata is not segmented at the Stop frequency";
constexpr const char* NOT_A_PREFIX = "Sweep result points are not the completed definition prefix";
constexpr const char* COMPLETE_INCONSISTENT = "A complete sweep requires every point and no failure";
constexpr const char* FAILED_INCONSISTENT = "A failed sweep requires its exact next frequency and diagnostic";
constexpr const char* CANCELED_INCONSISTENT = "Canceled sweep metadata is inconsistent";

std::unexpected<DomainError> invalid_definition(const char* detail) {
    return fail(DomainErrorCode::InvalidSweepDefinition, detail);
}

std::unexpected<DomainError> invalid_result(const char* detail) {
    return fail(DomainErrorCode::InvalidSolverResult, detail);
}

std::set<ObjectId> model_feed_ids(const SolverModel& model) {
    std::set<ObjectId> ids;
    for (const SolverFeed& feed : model.feeds)
        ids.insert(feed.feed_id);
    return ids;
}

// Exactly one result per model Feed: as many results as Feeds, none twice,
// none for a Feed the model lacks.
bool covers_each_feed_once(const std::vector<FeedResult>& results, const SolverModel& model,
                           const std::set<ObjectId>& feed_ids) {
    // With equal counts and no repeats, every model Feed is covered once. A model listing one feed
    // ID twice has fewer IDs than feeds, so no result list passes.
    if (results.size() != model.feeds.size())
        return false;
    std::set<ObjectId> seen;
    for (const FeedResult& result : results) {
        if (!seen.insert(result.feed_id).second || !feed_ids.contains(result.feed_id))
            return false;
    }
    return true;
}

// Frequencies compare exactly; an empty list of points is a prefix of any plan.
bool is_definition_prefix(const std::vector<SweepPoint>& points, const std::vector<double>& frequencies) {
    if (points.size() > frequencies.size())
        return false;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!(points[k].frequency_hz == frequencies[k]))
            return false;
    }
    return true;
}

}  // namespace

Result<SweepDefinition> plan_frequency_sweep(double start_hz, double stop_hz, std::uint64_t point_count) {
    // The negated test also rejects a NaN Start.
    if (!(start_hz > 0.0) || start_hz >= stop_hz)
        return invalid_definition(START_STOP);
    if (point_count < SWEEP_MIN_POINTS || point_count > SWEEP_MAX_POINTS)
        return invalid_definition(POINT_COUNT);
    // A NaN or infinite Stop passes the ordering test above; with interior
    // points it fails on the first one, and without any it must not become
    // the last planned frequency either.
    ORVEX_TRY(domain::new_frequency(stop_hz));

    std::vector<double> frequencies;
    frequencies.reserve(point_count);
    frequencies.push_back(start_hz);
    const double span = stop_hz - start_hz;
    const auto intervals = static_cast<double>(point_count - 1);
    // Each interior point comes from its index, not by adding a step, so rounding does not pile
    // up. Start 1 MHz, Stop 2 MHz, 5 points: a span of 1 MHz over 4 intervals gives 1.25, 1.5 and
    // 1.75 MHz.
    for (std::uint64_t i = 1; i + 1 < point_count; ++i) {
        const double frequency = (static_cast<double>(i) * span) / intervals + start_hz;
        ORVEX_TRY(domain::new_frequency(frequency));
        // Over a span of only a few representable values, rounding can make a point equal its
        // neighbour or reach Stop; the plan is then refused rather than holding duplicates.
        if (frequency >= stop_hz || frequency <= frequencies.back())
            return invalid_definition(TOO_NARROW);
        frequencies.push_back(frequency);
    }
    frequencies.push_back(stop_hz);
    return SweepDefinition{std::move(frequencies)};
}

Result<SweepPoint> validate_sweep_point(double frequency_hz, const SolverModel& model, BackendOutput output) {
    // Zero, negative and NaN frequencies fail the negated test; above that, only frequencies
    // beyond the one the model was segmented for are refused.
    if (!(frequency_hz > 0.0) || frequency_hz > model.segmented_frequency_hz)
        return invalid_result(POINT_OUTSIDE_MODEL);

    const std::set<ObjectId> feed_ids = model_feed_ids(model);
    if (!covers_each_feed_once(output.feed_results, model, feed_ids))
        return invalid_result(POINT_FEEDS);

    // A budget is optional; when present it must be for this exact frequency, the model's document
    // revision and one of its Feeds.
    if (output.power_budget) {
        const PowerBudget& budget = *output.power_budget;
        if (!(budget.frequency_hz == frequency_hz) || budget.source_revision != model.document_revision ||
            !feed_ids.contains(budget.feed_id))
            return invalid_result(POINT_BUDGET);
    }

    return SweepPoint{
        .feed_results = std::move(output.feed_results),
        .power_budget = std::move(output.power_budget),
        .frequency_hz = frequency_hz,
    };
}

Result<SweepResult> validate_sweep_result(CalculationContext context, SweepDefinition definition,
                                          std::vector<SweepPoint> points, SweepTermination termination,
                                          bool has_next_frequency, double next_frequency_hz,
                                          std::optional<DomainError> failure) {
    const std::vector<double>& frequencies = definition.frequencies();
    const double stop_hz = definition.stop_hz();
    // Both the run frequency and the segmented frequency must equal Stop exactly.
    if (!(context.run_settings.frequency_hz == stop_hz) || !(context.segmented_frequency_hz == stop_hz))
        return invalid_result(NOT_AT_STOP);

    if (!is_definition_prefix(points, frequencies))
        return invalid_result(NOT_A_PREFIX);

    // all_points compares counts only; the prefix check above already fixed which frequencies
    // those points hold.
    const bool all_points = points.size() == frequencies.size();
    switch (termination) {
        case SweepTermination::Complete:
            if (has_next_frequency || !all_points || failure)
                return invalid_result(COMPLETE_INCONSISTENT);
            break;
        case SweepTermination::Failed:
            // all_points is tested first, so indexing at points.size() stays in range. With five
            // planned frequencies and two points, the next frequency must be the third planned
            // one.
            if (all_points || !has_next_frequency || !(next_frequency_hz == frequencies[points.size()]) || !failure)
                return invalid_result(FAILED_INCONSISTENT);
            break;
        case SweepTermination::Canceled:
        case SweepTermination::Shutdown:
        default:
            // Canceled and Shutdown, and any other value, need a partial result with no next
            // frequency and no failure.
            if (has_next_frequency || all_points || failure)
                return invalid_result(CANCELED_INCONSISTENT);
            break;
    }

    points.reserve(frequencies.size());
    return SweepResult{
        .context = std::move(context),
        .definition = std::move(definition),
        .has_next_frequency = has_next_frequency,
        .next_frequency_hz = next_frequency_hz,
        .points = std::move(points),
        .failure = std::move(failure),
        .termination = termination,
    };
}

}  // namespace orvex::solver
