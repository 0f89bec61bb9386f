/*
 * Checks how project_calculation_rf_result and project_sweep_rf_result turn a solver session into
 * an RfResultView, and how build_result_rows and build_published_feed_rows flatten that view into
 * table rows. The helpers build a fully populated output, a sweep result with a chosen number of
 * computed points, and the provenance expected for the fixture context. Status and request details
 * follow the session only when it has a request. The shown result is the published output, or else
 * the last complete one marked as retained. Staleness compares the result's context id and
 * revision with the ones passed in.
 */
#include "orvex/app/results/rf_projection.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::DomainError;
using domain::DomainErrorCode;
using solver::SessionState;
using solver::SweepTermination;


// Two feeds at FREQUENCY (Feed A at 50 ohms, Feed B at 30+j40 ohms) with one diagnostic, a
// one-sample pattern, an empty current distribution and a budget for Feed A only. Every field of
// the view can then be checked against a non-empty source.
solver::CalculationOutput full_output() {
    auto output = calculation_output(context_at(), {feed_result(FEED_A, 50.0), feed_result(FEED_B, 30.0, 40.0)});
    output.output.diagnostics = {solver::BackendDiagnostic{"NOTE", "A remark", solver::BackendDiagnosticSeverity::Info}};
    output.output.radiation_pattern = solver::RadiationPattern{{solver::PatternSample{}}, 0};
    output.output.current_distribution = solver::CurrentDistribution{};
    output.output.power_budget = power_budget(FEED_A, FREQUENCY);
    return output;
}

// The first `computed` plan frequencies get a point each. Each point lists Feed B first, with
// resistance 40+i, then Feed A at 60 ohms, plus a budget for Feed B at that frequency. `computed`
// must not exceed the plan's point count, because plan.frequencies()[i] is indexed directly. The
// context sits at the plan's stop frequency.
solver::SweepResult sweep_result(const solver::SweepDefinition& plan, std::size_t computed,
                                 SweepTermination termination) {
    std::vector<solver::SweepPoint> points;
    for (std::size_t i = 0; i < computed; ++i) {
        const double f = plan.frequencies()[i];
        points.push_back(solver::SweepPoint{{feed_result(FEED_B, 40.0 + static_cast<double>(i)), feed_result(FEED_A, 60.0)},
                                            power_budget(FEED_B, f), f});
    }
    return solver::SweepResult{
        .context = context_at(plan.stop_hz()),
        .definition = plan,
        .has_next_frequency = false,
        .next_frequency_hz = 0.0,
        .points = std::move(points),
        .failure = std::nullopt,
        .termination = termination,
    };
}

// This is the provenance the projection derives from fixture outputs: the backend id and version,
// CONTEXT_ID, REVISION and a physical calculation. Only the operation differs between
// single-frequency and sweep views.
RfProvenance provenance(AnalysisOperation operation) {
    return RfProvenance{"test.backend", "1.2", CONTEXT_ID, REVISION, ResultNature::PhysicalCalculation, operation};
}

TEST(RfProjection, TextsOfTheEnumerations) {
    EXPECT_EQ(analysis_operation_text(AnalysisOperation::None), "none");
    EXPECT_EQ(analysis_operation_text(AnalysisOperation::SingleFrequency), "single-frequency");
    EXPECT_EQ(analysis_operation_text(AnalysisOperation::FrequencySweep), "frequency-sweep");
    // The cast assumes ResultStatus enumerators are numbered 0 to 7 in exactly this order.
    const std::vector<std::string_view> statuses = {"empty",    "preparing",  "running", "canceling",
                                                    "complete", "incomplete", "failed",  "canceled"};
    for (std::uint8_t i = 0; i < statuses.size(); ++i)
        EXPECT_EQ(result_status_text(static_cast<ResultStatus>(i)), statuses[i]);
    EXPECT_EQ(result_availability_text(ResultAvailability::Available), "available");
    EXPECT_EQ(result_availability_text(ResultAvailability::Missing), "missing");
    EXPECT_EQ(result_availability_text(ResultAvailability::Undefined), "undefined");
}

TEST(RfProjection, SessionsWithoutRequestOrResultGiveEmptyViews) {
    // With neither a request nor a result, the view differs from a default one only by its
    // operation and the revision passed in. Both row builders then return nothing.
    RfResultView expected;
    expected.operation = AnalysisOperation::SingleFrequency;
    expected.document_revision = 9;
    const auto single = project_calculation_rf_result(solver::CalculationSession{}, CONTEXT_ID, 9);
    EXPECT_EQ(single, expected);
    EXPECT_TRUE(build_result_rows(single, {}).empty());
    EXPECT_TRUE(build_published_feed_rows(single).empty());

    expected.operation = AnalysisOperation::FrequencySweep;
    EXPECT_EQ(project_sweep_rf_result(solver::SweepSession{}, CONTEXT_ID, 9), expected);

    // Without a request a published output is not shown; only last_complete is.
    solver::CalculationSession orphan;
    orphan.published = full_output();
    EXPECT_FALSE(project_calculation_rf_result(orphan, CONTEXT_ID, REVISION).has_result);
}

TEST(RfProjection, StatusFollowsTheSessionStateOfTheRequest) {
    // Pending is shown as Preparing and Partial as Incomplete; the other states map to the status
    // of the same name.
    const std::pair<SessionState, ResultStatus> states[] = {
        {SessionState::Pending, ResultStatus::Preparing},    {SessionState::Running, ResultStatus::Running},
        {SessionState::Canceling, ResultStatus::Canceling},  {SessionState::Completed, ResultStatus::Complete},
        {SessionState::Partial, ResultStatus::Incomplete},   {SessionState::Failed, ResultStatus::Failed},
        {SessionState::Canceled, ResultStatus::Canceled},
    };
    for (const auto& [state, status] : states) {
        solver::CalculationSession session;
        // With a request but no output, the view takes the request's provenance and one planned
        // point. It still has no result provenance.
        session.request = context_at();
        session.active_session_id = 4;
        session.state = state;
        const auto view = project_calculation_rf_result(session, CONTEXT_ID, REVISION);
        EXPECT_EQ(view.status, status) << static_cast<int>(state);
        EXPECT_EQ(view.session_id, std::optional<std::uint64_t>{4});
        EXPECT_EQ(view.request_provenance, provenance(AnalysisOperation::SingleFrequency));
        EXPECT_EQ(view.planned_points, 1u);
        EXPECT_EQ(view.completed_points, 0u);
        EXPECT_FALSE(view.has_result);
        EXPECT_FALSE(view.result_provenance);
    }
}

TEST(RfProjection, PublishedSingleFrequencyResultIsCopiedWhole) {
    solver::CalculationSession session;
    session.request = context_at();
    session.active_session_id = 2;
    session.state = SessionState::Completed;
    session.published = full_output();
    // last_complete holds a different output. The samples compared below come from full_output,
    // which shows the published output wins.
    session.last_complete = calculation_output(context_at(), {feed_result(FEED_A, 1.0)});

    const auto view = project_calculation_rf_result(session, CONTEXT_ID, REVISION);
    const auto& out = *session.published;
    EXPECT_EQ(view.status, ResultStatus::Complete);
    EXPECT_TRUE(view.has_result);
    EXPECT_TRUE(view.complete);
    EXPECT_FALSE(view.stale);
    EXPECT_FALSE(view.retained);
    EXPECT_EQ(view.result_context, out.context);
    EXPECT_EQ(view.result_provenance, provenance(AnalysisOperation::SingleFrequency));
    EXPECT_EQ(view.frequencies, std::vector<double>{FREQUENCY});
    EXPECT_EQ(view.completed_points, 1u);
    EXPECT_EQ(view.planned_points, 1u);
    EXPECT_EQ(view.diagnostics, out.output.diagnostics);
    EXPECT_EQ(view.radiation_pattern, out.output.radiation_pattern);
    EXPECT_EQ(view.current_distribution, out.output.current_distribution);
    EXPECT_FALSE(view.sweep_termination);
    EXPECT_FALSE(view.result_sweep_definition);
    // The budget belongs to Feed A's sample only.
    const std::vector<RfFeedSample> samples = {
        {FEED_A, FREQUENCY, 50.0, 0.0, out.output.feed_results[0].swr, power_budget(FEED_A, FREQUENCY)},
        {FEED_B, FREQUENCY, 30.0, 40.0, out.output.feed_results[1].swr, std::nullopt},
    };
    EXPECT_EQ(view.samples, samples);
}

TEST(RfProjection, RunningRequestShowsTheLastCompleteResultAsRetained) {
    solver::CalculationSession session;
    session.request = context_at(FREQUENCY, 8);
    session.active_session_id = 3;
    session.state = SessionState::Running;
    // While the new request runs, with nothing published, the last complete output is shown as
    // retained. Its provenance keeps REVISION, while the request provenance carries revision 8.
    session.last_complete = calculation_output(context_at(), {feed_result(FEED_A, 50.0)});

    const auto view = project_calculation_rf_result(session, CONTEXT_ID, 8);
    EXPECT_EQ(view.status, ResultStatus::Running);
    EXPECT_TRUE(view.has_result);
    EXPECT_TRUE(view.retained);
    EXPECT_TRUE(view.stale);  // computed at 7, the document is at 8
    EXPECT_EQ(view.result_provenance->source_revision, REVISION);
    EXPECT_EQ(view.request_provenance->source_revision, 8u);
}

TEST(RfProjection, StaleComparesContextAndRevision) {
    struct Case {
        ObjectId context_id;
        std::uint64_t revision;
        bool stale;
    };
    // Stale whenever either the context id or the revision passed in differs from the result's;
    // the sweep projection follows the same rule.
    const Case cases[] = {{CONTEXT_ID, REVISION, false}, {CONTEXT_ID, 8, true}, {OTHER_CONTEXT_ID, REVISION, true}};
    solver::SweepSession sweep;
    sweep.last_complete = sweep_result(sweep_plan(1e6, 2e6, 3), 3, SweepTermination::Complete);
    for (const auto& c : cases) {
        solver::CalculationSession session;
        // There is no request, so the status is Empty and there is no session id, yet
        // last_complete is still shown as retained.
        session.last_complete = full_output();
        const auto view = project_calculation_rf_result(session, c.context_id, c.revision);
        EXPECT_EQ(view.stale, c.stale) << c.revision;
        EXPECT_TRUE(view.retained);
        EXPECT_EQ(view.status, ResultStatus::Empty);
        EXPECT_FALSE(view.session_id);
        EXPECT_EQ(project_sweep_rf_result(sweep, c.context_id, c.revision).stale, c.stale) << c.revision;
    }
}

TEST(RfProjection, FailedAndIncompleteSingleFrequencyRuns) {
    solver::CalculationSession failed;
    failed.request = context_at();
    failed.active_session_id = 5;
    failed.state = SessionState::Failed;
    failed.failure = DomainError{DomainErrorCode::SolverExecutionFailed, "Backend failed"};
    auto view = project_calculation_rf_result(failed, CONTEXT_ID, REVISION);
    EXPECT_EQ(view.status, ResultStatus::Failed);
    EXPECT_EQ(view.failure, failed.failure);
    EXPECT_FALSE(view.has_result);

    solver::CalculationSession partial;
    partial.request = context_at();
    partial.active_session_id = 6;
    partial.state = SessionState::Partial;
    // A partial run's published output is shown as the session's own result: incomplete, but not
    // retained.
    partial.published = calculation_output(context_at(), {feed_result(FEED_A, 50.0)}, true);
    view = project_calculation_rf_result(partial, CONTEXT_ID, REVISION);
    EXPECT_EQ(view.status, ResultStatus::Incomplete);
    EXPECT_TRUE(view.has_result);
    EXPECT_FALSE(view.complete);
    EXPECT_FALSE(view.retained);
}

// A 51-point plan from 10 to 20 MHz, canceled after 10 points. That gives 10 points × 2 feeds = 20
// samples, but rows cover 2 feeds × 51 planned frequencies = 102. Feed A's block comes first even
// though each point lists Feed B first. Within each block, the frequencies after the tenth are
// Missing and carry no resistance.
TEST(RfProjection, PartialSweepListsEveryPlannedFrequency) {
    const auto plan = sweep_plan(10e6, 20e6, 51);
    solver::SweepSession session;
    session.request = context_at(20e6);
    session.definition = plan;
    session.active_session_id = 9;
    session.state = SessionState::Canceled;
    session.published = sweep_result(plan, 10, SweepTermination::Canceled);

    const auto view = project_sweep_rf_result(session, CONTEXT_ID, REVISION);
    EXPECT_EQ(view.operation, AnalysisOperation::FrequencySweep);
    EXPECT_EQ(view.status, ResultStatus::Canceled);
    EXPECT_EQ(view.session_id, std::optional<std::uint64_t>{9});
    EXPECT_TRUE(view.has_result);
    EXPECT_FALSE(view.complete);
    EXPECT_FALSE(view.retained);
    EXPECT_EQ(view.sweep_termination, SweepTermination::Canceled);
    EXPECT_FALSE(view.failed_at_frequency);
    EXPECT_EQ(view.frequencies, plan.frequencies());
    EXPECT_EQ(view.result_sweep_definition, plan);
    EXPECT_EQ(view.request_sweep_definition, plan);
    EXPECT_EQ(view.completed_points, 10u);
    EXPECT_EQ(view.planned_points, 51u);
    EXPECT_EQ(view.result_provenance, provenance(AnalysisOperation::FrequencySweep));
    EXPECT_EQ(view.samples.size(), 20u);
    EXPECT_TRUE(view.diagnostics.empty());
    EXPECT_FALSE(view.radiation_pattern);
    EXPECT_FALSE(view.current_distribution);

    const auto rows = build_result_rows(view, {});
    ASSERT_EQ(rows.size(), 102u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].feed_id, i < 51 ? FEED_A : FEED_B) << i;
        EXPECT_EQ(rows[i].frequency_hz, plan.frequencies()[i % 51]) << i;
        EXPECT_EQ(rows[i].availability, i % 51 < 10 ? ResultAvailability::Available : ResultAvailability::Missing)
            << i;
        EXPECT_EQ(rows[i].resistance_ohms.has_value(), i % 51 < 10) << i;
    }
    // Row 54 is Feed B at plan index 3, whose resistance was built as 40+3 = 43.
    EXPECT_EQ(rows[51 + 3].resistance_ohms, std::optional<double>{43.0});
    // Only Feed B's samples carry a budget, one for each of the 10 computed points, so exactly 10
    // published rows appear.
    EXPECT_EQ(build_published_feed_rows(view).size(), 10u);
}

TEST(RfProjection, FailedSweepCarriesItsStopFrequencyAndFailure) {
    const auto plan = sweep_plan(10e6, 20e6, 51);
    auto result = sweep_result(plan, 0, SweepTermination::Failed);
    result.has_next_frequency = true;
    // has_next_frequency with next_frequency_hz is what becomes failed_at_frequency.
    result.next_frequency_hz = 10e6;
    result.failure = DomainError{DomainErrorCode::SolverExecutionFailed, "Point failed"};

    solver::SweepSession session;
    session.request = context_at(20e6);
    session.definition = plan;
    session.active_session_id = 1;
    session.state = SessionState::Failed;
    session.published = result;

    auto view = project_sweep_rf_result(session, CONTEXT_ID, REVISION);
    EXPECT_EQ(view.failure, result.failure);
    EXPECT_EQ(view.failed_at_frequency, std::optional<double>{10e6});
    EXPECT_EQ(view.sweep_termination, SweepTermination::Failed);
    EXPECT_EQ(view.completed_points, 0u);
    EXPECT_EQ(view.frequencies.size(), 51u);
    // Stopped before its first point: no Feeds, so no rows at all.
    EXPECT_TRUE(build_result_rows(view, {}).empty());

    // The session's own failure wins over the one recorded in the result.
    session.failure = DomainError{DomainErrorCode::SolverCanceled, "Session failure"};
    view = project_sweep_rf_result(session, CONTEXT_ID, REVISION);
    EXPECT_EQ(view.failure, session.failure);
}

TEST(RfProjection, RunningSweepRetainsTheLastCompleteSweep) {
    const auto old_plan = sweep_plan(1e6, 2e6, 3);
    // The request's new five-point plan is reported as request_sweep_definition. planned_points
    // and the result definition come from the retained three-point sweep.
    const auto new_plan = sweep_plan(1e6, 3e6, 5);
    solver::SweepSession session;
    session.request = context_at(3e6);
    session.definition = new_plan;
    session.active_session_id = 2;
    session.state = SessionState::Running;
    session.last_complete = sweep_result(old_plan, 3, SweepTermination::Complete);

    const auto view = project_sweep_rf_result(session, CONTEXT_ID, REVISION);
    EXPECT_EQ(view.status, ResultStatus::Running);
    EXPECT_TRUE(view.retained);
    EXPECT_TRUE(view.complete);
    EXPECT_EQ(view.planned_points, 3u);  // of the shown result
    EXPECT_EQ(view.request_sweep_definition, new_plan);
    EXPECT_EQ(view.result_sweep_definition, old_plan);
    EXPECT_EQ(view.request_provenance, provenance(AnalysisOperation::FrequencySweep));
}

TEST(RfProjection, RowsAreOrderedByFeedIdAndNamedByLabels) {
    solver::CalculationSession session;
    // The output lists Feed B before Feed A, and samples keep that order, so samples[1] is Feed A.
    // The collected ids and the rows are sorted by feed id instead.
    session.last_complete =
        calculation_output(context_at(), {feed_result(FEED_B, 0.0, 25.0), feed_result(FEED_A, 30.0, 40.0)});
    const auto view = project_calculation_rf_result(session, CONTEXT_ID, REVISION);
    EXPECT_EQ(collect_result_feed_ids(view), (std::vector<ObjectId>{FEED_A, FEED_B}));

    // FEED_A has two labels and the later one, "Feed 1", names the row. FEED_B has none and falls
    // back to its id text. Feed A's magnitude is √(30²+40²) = 50.
    const auto rows = build_result_rows(view, {{FEED_A, "first"}, {FEED_A, "Feed 1"}});
    ASSERT_EQ(rows.size(), 2u);
    const ResultRow expected_a{
        .resistance_ohms = 30.0,
        .reactance_ohms = 40.0,
        .magnitude_ohms = 50.0,
        .swr = view.samples[1].swr.value(),
        .swr_infinite = false,
        .backend_id = "test.backend",
        .backend_version = "1.2",
        .document_instance_id = CONTEXT_ID,
        .source_revision = REVISION,
        .result_nature = ResultNature::PhysicalCalculation,
        .operation = AnalysisOperation::SingleFrequency,
        .feed_name = "Feed 1",
        .feed_id = FEED_A,
        .frequency_hz = FREQUENCY,
        .availability = ResultAvailability::Available,
    };
    EXPECT_EQ(rows[0], expected_a);
    // Zero resistance reflects everything: available, but no finite SWR.
    EXPECT_EQ(rows[1].feed_name, FEED_B.to_string());
    EXPECT_EQ(rows[1].availability, ResultAvailability::Available);
    EXPECT_FALSE(rows[1].swr);
    EXPECT_TRUE(rows[1].swr_infinite);
    EXPECT_EQ(rows[1].magnitude_ohms, std::optional<double>{25.0});
}

TEST(RfProjection, RowsWithoutPlannedFrequenciesUseTheSampleFrequencies) {
    // With no planned frequencies, each feed gets one row per distinct sample frequency, in
    // ascending order. Feed A has one sample at 1 MHz, so that row is Available, and two at 3 MHz,
    // so that row is Undefined. Feed B has only a 1 MHz sample, so its 3 MHz row is Missing.
    RfResultView view;
    view.result_provenance = provenance(AnalysisOperation::SingleFrequency);
    const auto swr = solver::compute_swr(50.0, 0.0, REFERENCE_OHMS).value();
    view.samples = {{FEED_A, 3.0e6, 50.0, 0.0, swr, std::nullopt},
                    {FEED_A, 1.0e6, 50.0, 0.0, swr, std::nullopt},
                    {FEED_A, 3.0e6, 50.0, 0.0, swr, std::nullopt},
                    {FEED_B, 1.0e6, 50.0, 0.0, swr, std::nullopt}};
    const auto rows = build_result_rows(view, {});
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::pair<double, ResultAvailability>> expected = {
        {1.0e6, ResultAvailability::Available},
        {3.0e6, ResultAvailability::Undefined},  // two samples for one pair
        {1.0e6, ResultAvailability::Available},
        {3.0e6, ResultAvailability::Missing},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].frequency_hz, expected[i].first) << i;
        EXPECT_EQ(rows[i].availability, expected[i].second) << i;
    }
    // An Undefined row keeps neither a resistance nor the infinite flag.
    EXPECT_FALSE(rows[1].resistance_ohms);
    EXPECT_FALSE(rows[1].swr_infinite);
}

TEST(RfProjection, PowerRowsNeverInventAMissingLoss) {
    auto budget = power_budget(FEED_A, FREQUENCY);
    std::vector<RfFeedSample> samples;
    // The budget is attached only to the sample whose feed and frequency both match its own. The
    // first call attaches it to Feed A alone, and the 7 MHz call attaches it to nothing. The third
    // call attaches it even though the ground loss is now unavailable.
    append_rf_feed_samples(samples, FREQUENCY, {feed_result(FEED_A, 50.0), feed_result(FEED_B, 50.0)}, budget);
    append_rf_feed_samples(samples, 7e6, {feed_result(FEED_A, 50.0)}, budget);  // another frequency
    budget.ground_loss = watts(0.0, solver::POWER_TERM_UNAVAILABLE);
    append_rf_feed_samples(samples, FREQUENCY, {feed_result(FEED_A, 50.0)}, budget);
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_TRUE(samples[0].power_budget);
    EXPECT_FALSE(samples[1].power_budget);
    EXPECT_FALSE(samples[2].power_budget);

    RfResultView view;
    view.samples = samples;
    EXPECT_TRUE(build_published_feed_rows(view).empty());  // no provenance
    view.result_provenance = provenance(AnalysisOperation::SingleFrequency);
    const auto rows = build_published_feed_rows(view);
    ASSERT_EQ(rows.size(), 2u);
    // total_loss is present only when every loss term is available. The second row's unavailable
    // ground loss leaves it empty, while its other terms are still copied.
    EXPECT_EQ(rows[0].total_loss, std::optional<double>{0.875});
    EXPECT_EQ(rows[0].accepted_power, watts(10.0));
    EXPECT_EQ(rows[0].radiated_power, watts(9.0));
    EXPECT_EQ(rows[0].radiation_efficiency, 0.9);
    EXPECT_EQ(rows[0].feed_id, FEED_A);
    EXPECT_EQ(rows[0].backend_version, "1.2");
    EXPECT_FALSE(rows[1].total_loss);
    EXPECT_EQ(rows[1].ground_loss.normalization, solver::POWER_TERM_UNAVAILABLE);
    EXPECT_EQ(rows[1].conductor_loss, watts(0.5));
}

TEST(RfProjection, BudgetAtNanFrequencyIsNeverAttached) {
    std::vector<RfFeedSample> samples;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN compares unequal to everything, including the budget's own NaN frequency, so the match
    // fails and no budget is attached.
    append_rf_feed_samples(samples, nan, {feed_result(FEED_A, 50.0)}, power_budget(FEED_A, nan));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_FALSE(samples[0].power_budget);
}

}  // namespace
}  // namespace orvex::app
