/*
 * Tests the calculation and sweep session records that decide whether messages from a background
 * run may change what is shown. start_* issues the next session ID, stores the request and sets
 * Pending; check_*_session_id sorts an ID into invalid (zero), not started, stale, current or
 * foreign. apply_*_transition moves the state only from an allowed set, and publish_* stores a
 * result as Applied, Stale or Discarded. The state shared by these calls is the request or
 * definition, state, published, failure, last_complete and the active and next IDs. Every refused
 * call leaves the session as it was.
 */
#include "orvex/solver/session/session.hpp"

#include "results_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace orvex::solver {
namespace {

using namespace orvex::solver::testing;

// Largest 64-bit value; a next ID of this value counts as an exhausted range.
constexpr std::uint64_t MAX_ID = std::numeric_limits<std::uint64_t>::max();
// The sweep Stop equals the fixture's model frequency, so the sweep context is run and segmented
// at Stop.
constexpr double STOP = MODEL_FREQUENCY;

const ObjectId OTHER_CONTEXT_ID = object_id("30000000-0000-4000-8000-000000000002");

// Positional fields: frequency, reference impedance, then current distribution, radiation pattern,
// absolute gain and power budget, all off.
RunSettings plain_settings(double frequency_hz) {
    return RunSettings{frequency_hz, REFERENCE_OHMS, false, false, false, false};
}

// Each call validates fresh settings, so two contexts built for the same ID compare equal, which
// the request checks rely on.
CalculationContext context_for(const ObjectId& context_id = CONTEXT_ID) {
    return check_run_settings(context_id, test_model(), plain_settings(MODEL_FREQUENCY)).value();
}

// Two feed results; changing FEED_A's resistance (60 or 70 instead of 50) makes an output that
// differs from the default one.
CalculationOutput output_for(const ObjectId& context_id = CONTEXT_ID, double resistance = 50.0) {
    return validate_complete_output(context_id, test_model(), plain_settings(MODEL_FREQUENCY),
                                    BackendOutput{{feed_result(FEED_A, resistance), feed_result(FEED_B)}, {}, {}, {},
                                                  {}},
                                    false)
        .value();
}

// The cancel error the owner stores on the Canceled transition.
DomainError canceled_error() { return DomainError{DomainErrorCode::SolverCanceled, "Calculation was canceled"}; }

// ---------------------------------------------------------------------------
// Calculation sessions

TEST(CalculationSession, IssuesIncreasingIdsThatSurviveAReset) {
    // IDs start at 1 and rise by one for each start, even when the earlier session never ran.
    CalculationSession session;
    EXPECT_EQ(start_calculation_session(session, context_for()), Result<std::uint64_t>{1});
    EXPECT_EQ(start_calculation_session(session, context_for()), Result<std::uint64_t>{2});

    // What the owner does on an analysis reset.
    session.request.reset();
    session.published.reset();
    session.failure.reset();
    session.last_complete.reset();
    expect_error(check_calculation_session_id(session, 2), DomainErrorCode::InvalidCalculationSession,
                 "No calculation session has been started", "after reset");

    EXPECT_EQ(start_calculation_session(session, context_for()), Result<std::uint64_t>{3});
    EXPECT_EQ(session.state, SessionState::Pending);
    EXPECT_EQ(session.request, context_for());
}

TEST(CalculationSession, StartClearsThePreviousRunButKeepsLastComplete) {
    CalculationSession session;
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    // A result may be published straight from Pending, without a Running transition first.
    ASSERT_EQ(publish_calculation_result(session, 1, output_for()), Result<PublicationOutcome>{PublicationOutcome::Applied});

    // Starting again clears published and failure and sets Pending, while last_complete keeps the
    // previous complete output.
    EXPECT_EQ(start_calculation_session(session, context_for(OTHER_CONTEXT_ID)), Result<std::uint64_t>{2});
    EXPECT_EQ(session.request, context_for(OTHER_CONTEXT_ID));
    EXPECT_FALSE(session.published);
    EXPECT_FALSE(session.failure);
    EXPECT_EQ(session.active_session_id, 2u);
    EXPECT_EQ(session.state, SessionState::Pending);
    EXPECT_EQ(session.last_complete, output_for());
}

TEST(CalculationSession, RefusesToStartAtTheEndOfTheIdRange) {
    // Both MAX_ID and a wrapped-around zero count as exhausted; the refused start changes neither
    // the request nor either ID.
    for (const std::uint64_t next : {MAX_ID, std::uint64_t{0}}) {
        CalculationSession session;
        ASSERT_TRUE(start_calculation_session(session, context_for()));
        session.next_session_id = next;
        // Copy taken to prove the refused start changes nothing.
        const CalculationSession before = session;
        expect_error(start_calculation_session(session, context_for(OTHER_CONTEXT_ID)),
                     DomainErrorCode::CalculationSessionOverflow, "Calculation session identity range is exhausted",
                     std::to_string(next));
        EXPECT_EQ(session.request, before.request);
        EXPECT_EQ(session.active_session_id, before.active_session_id);
        EXPECT_EQ(session.next_session_id, next);
    }
    CalculationSession last;
    // Starting from LAST_SESSION_ID issues MAX_ID - 1, so MAX_ID itself is never handed out.
    last.next_session_id = LAST_SESSION_ID;
    EXPECT_EQ(start_calculation_session(last, context_for()), Result<std::uint64_t>{MAX_ID - 1});
}

TEST(CalculationSession, ChecksIdsInOrder) {
    CalculationSession session;
    // Zero is refused as invalid before the check for whether any session has started.
    expect_error(check_calculation_session_id(session, 0), DomainErrorCode::InvalidCalculationSession,
                 "Calculation session identity is invalid", "zero before start");
    expect_error(check_calculation_session_id(session, 1), DomainErrorCode::InvalidCalculationSession,
                 "No calculation session has been started", "before start");

    ASSERT_TRUE(start_calculation_session(session, context_for()));
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    // After two starts, ID 1 is stale and ID 2 current; 3 was never issued and is an error rather
    // than stale.
    EXPECT_EQ(check_calculation_session_id(session, 1), Result<SessionIdCheck>{SessionIdCheck::Stale});
    EXPECT_EQ(check_calculation_session_id(session, 2), Result<SessionIdCheck>{SessionIdCheck::Current});
    expect_error(check_calculation_session_id(session, 3), DomainErrorCode::InvalidCalculationSession,
                 "Calculation session identity was not issued by this publication state", "foreign");
    expect_error(check_calculation_session_id(session, 0), DomainErrorCode::InvalidCalculationSession,
                 "Calculation session identity is invalid", "zero");
}

TEST(CalculationSession, StaleStartedMessageLeavesTheNewSessionPending) {
    CalculationSession session;
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    // A stale ID is not an error: the transition reports Stale and the new session stays Pending.
    EXPECT_EQ(apply_calculation_transition(session, 1, {SessionState::Pending}, SessionState::Running, std::nullopt,
                                           std::nullopt),
              Result<PublicationOutcome>{PublicationOutcome::Stale});
    // A stale result is likewise dropped, so neither published nor last_complete is set.
    EXPECT_EQ(publish_calculation_result(session, 1, output_for()),
              Result<PublicationOutcome>{PublicationOutcome::Stale});
    EXPECT_EQ(session.state, SessionState::Pending);
    EXPECT_FALSE(session.published);
    EXPECT_FALSE(session.last_complete);

    // A foreign ID remains an error even in a transition.
    expect_error(apply_calculation_transition(session, 3, {SessionState::Pending}, SessionState::Running,
                                              std::nullopt, std::nullopt),
                 DomainErrorCode::InvalidCalculationSession,
                 "Calculation session identity was not issued by this publication state", "foreign");
}

TEST(CalculationSession, RunsToCompletion) {
    CalculationSession session;
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    // The allowed source states are passed by the caller; Pending to Running is the started
    // message.
    EXPECT_EQ(apply_calculation_transition(session, 1, {SessionState::Pending}, SessionState::Running, std::nullopt,
                                           std::nullopt),
              Result<PublicationOutcome>{PublicationOutcome::Applied});
    EXPECT_EQ(session.state, SessionState::Running);
    EXPECT_EQ(publish_calculation_result(session, 1, output_for()),
              Result<PublicationOutcome>{PublicationOutcome::Applied});
    // A complete output moves the session to Completed and fills both published and last_complete.
    EXPECT_EQ(session.state, SessionState::Completed);
    EXPECT_EQ(session.published, output_for());
    EXPECT_EQ(session.last_complete, output_for());
    EXPECT_FALSE(session.failure);

    // Final: neither a cancel nor a second result is accepted, and nothing changes.
    expect_error(apply_calculation_transition(session, 1, {SessionState::Pending, SessionState::Running},
                                              SessionState::Canceling, std::nullopt, std::nullopt),
                 DomainErrorCode::InvalidCalculationSession,
                 "Calculation transition is invalid from the current session state", "cancel after completion");
    // A different output under the same ID is refused once Completed, and published keeps the
    // first result.
    expect_error(publish_calculation_result(session, 1, output_for(CONTEXT_ID, 60.0)),
                 DomainErrorCode::InvalidCalculationSession,
                 "Published result does not match an active calculation session", "second result");
    EXPECT_EQ(session.state, SessionState::Completed);
    EXPECT_EQ(session.published, output_for());
}

TEST(CalculationSession, OutputAfterCancelIsDiscardedThenCanceled) {
    CalculationSession session;
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    // Canceling is reachable from Pending as well as Running.
    ASSERT_TRUE(apply_calculation_transition(session, 1, {SessionState::Pending, SessionState::Running},
                                             SessionState::Canceling, std::nullopt, std::nullopt));
    // Output arriving while Canceling is Discarded: the state stays Canceling and neither result
    // field is set.
    EXPECT_EQ(publish_calculation_result(session, 1, output_for()),
              Result<PublicationOutcome>{PublicationOutcome::Discarded});
    EXPECT_EQ(session.state, SessionState::Canceling);
    EXPECT_FALSE(session.published);
    EXPECT_FALSE(session.last_complete);

    // Canceling is allowed as a source here, and the supplied error becomes the stored failure.
    EXPECT_EQ(apply_calculation_transition(
                  session, 1, {SessionState::Pending, SessionState::Running, SessionState::Canceling},
                  SessionState::Canceled, std::nullopt, canceled_error()),
              Result<PublicationOutcome>{PublicationOutcome::Applied});
    EXPECT_EQ(session.state, SessionState::Canceled);
    EXPECT_EQ(session.failure, canceled_error());
}

TEST(CalculationSession, IncompleteOutputIsPartialAndKeepsLastComplete) {
    CalculationSession session;
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    // The first run completes, giving last_complete a value for the second session to keep.
    ASSERT_TRUE(publish_calculation_result(session, 1, output_for()));
    ASSERT_TRUE(start_calculation_session(session, context_for()));

    // The incomplete flag makes the 70 ohm output Partial; it is published but does not replace
    // last_complete.
    CalculationOutput incomplete = output_for(CONTEXT_ID, 70.0);
    incomplete.incomplete = true;
    EXPECT_EQ(publish_calculation_result(session, 2, incomplete),
              Result<PublicationOutcome>{PublicationOutcome::Applied});
    EXPECT_EQ(session.state, SessionState::Partial);
    EXPECT_EQ(session.published, incomplete);
    EXPECT_EQ(session.last_complete, output_for());
}

TEST(CalculationSession, RefusesOutputOfAnotherRequest) {
    CalculationSession session;
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    // An output whose context ID differs from the request is refused even under the current
    // session ID.
    expect_error(publish_calculation_result(session, 1, output_for(OTHER_CONTEXT_ID)),
                 DomainErrorCode::InvalidCalculationSession,
                 "Published result does not match an active calculation session", "other context");
    EXPECT_EQ(session.state, SessionState::Pending);
    EXPECT_FALSE(session.published);
}

TEST(CalculationSession, FailureIsStoredAndFinal) {
    CalculationSession session;
    ASSERT_TRUE(start_calculation_session(session, context_for()));
    const DomainError error{DomainErrorCode::SolverProcessFailed, "backend gave up"};
    // Failed is reachable straight from Pending, and the given error is stored as the failure.
    ASSERT_TRUE(apply_calculation_transition(session, 1,
                                             {SessionState::Pending, SessionState::Running, SessionState::Canceling},
                                             SessionState::Failed, std::nullopt, error));
    EXPECT_EQ(session.state, SessionState::Failed);
    EXPECT_EQ(session.failure, error);
    // Failed is final: a later started message is refused and the stored failure is kept.
    expect_error(apply_calculation_transition(session, 1, {SessionState::Pending}, SessionState::Running,
                                              std::nullopt, std::nullopt),
                 DomainErrorCode::InvalidCalculationSession,
                 "Calculation transition is invalid from the current session state", "started after failure");
    EXPECT_EQ(session.failure, error);
}

// ---------------------------------------------------------------------------
// Sweep sessions

class SweepSessionTest : public ::testing::Test {
protected:
    // Shared fixture: a model for STOP, a three-point plan from 14 MHz to STOP and a context run
    // at STOP.
    SolverModel model = test_model(STOP);
    SweepDefinition definition = plan_frequency_sweep(14e6, STOP, 3).value();
    CalculationContext context = check_run_settings(CONTEXT_ID, model, plain_settings(STOP)).value();
    DomainError point_error{DomainErrorCode::SolverProcessFailed, "backend gave up"};

    // A point with both feed results at the given frequency, validated against the fixture model.
    SweepPoint point_at(double frequency) {
        return validate_sweep_point(frequency, model,
                                    BackendOutput{{feed_result(FEED_A), feed_result(FEED_B)}, {}, {}, {}, {}})
            .value();
    }
    // The first count planned frequencies as points, the prefix every sweep result must carry.
    std::vector<SweepPoint> first_points(std::size_t count) {
        std::vector<SweepPoint> points;
        for (std::size_t k = 0; k < count; ++k)
            points.push_back(point_at(definition.frequencies()[k]));
        return points;
    }
    // All three points, no next frequency and no failure.
    SweepResult complete() {
        return validate_sweep_result(context, definition, first_points(3), SweepTermination::Complete, false, 0.0,
                                     std::nullopt)
            .value();
    }
    // One point done, the second planned frequency as next, and the point error as the diagnostic.
    SweepResult failed_at_second() {
        return validate_sweep_result(context, definition, first_points(1), SweepTermination::Failed, true,
                                     definition.frequencies()[1], point_error)
            .value();
    }
    // One point and no next frequency or failure, the shape required for a canceled or shutdown
    // result.
    SweepResult stopped(SweepTermination termination) {
        return validate_sweep_result(context, definition, first_points(1), termination, false, 0.0, std::nullopt)
            .value();
    }
    // Uses EXPECT rather than ASSERT because a helper returning a value cannot use ASSERT; the
    // session has ID 1 and is Pending.
    SweepSession started() {
        SweepSession session;
        EXPECT_EQ(start_sweep_session(session, context, definition), Result<std::uint64_t>{1});
        return session;
    }
};

// Sweep sessions follow the same ID rules as calculation sessions, with their own messages.
TEST_F(SweepSessionTest, StartAndIdChecks) {
    SweepSession session;
    expect_error(check_sweep_session_id(session, 0), DomainErrorCode::InvalidCalculationSession,
                 "Sweep session identity is invalid", "zero");
    expect_error(check_sweep_session_id(session, 1), DomainErrorCode::InvalidCalculationSession,
                 "No sweep session has been started", "before start");
    EXPECT_EQ(start_sweep_session(session, context, definition), Result<std::uint64_t>{1});
    EXPECT_EQ(start_sweep_session(session, context, definition), Result<std::uint64_t>{2});
    // The second start replaces the stored definition.
    EXPECT_EQ(session.definition, definition);
    EXPECT_EQ(check_sweep_session_id(session, 1), Result<SessionIdCheck>{SessionIdCheck::Stale});
    EXPECT_EQ(check_sweep_session_id(session, 2), Result<SessionIdCheck>{SessionIdCheck::Current});
    expect_error(check_sweep_session_id(session, 3), DomainErrorCode::InvalidCalculationSession,
                 "Sweep session identity was not issued by this state", "foreign");

    // Exhausting the range refuses the start and leaves the active ID at 2 and next at MAX_ID.
    session.next_session_id = MAX_ID;
    expect_error(start_sweep_session(session, context, definition), DomainErrorCode::CalculationSessionOverflow,
                 "Sweep session identity range is exhausted", "overflow");
    EXPECT_EQ(session.active_session_id, 2u);
    EXPECT_EQ(session.next_session_id, MAX_ID);
}

TEST_F(SweepSessionTest, CompleteResultIsPublishedAndRemembered) {
    SweepSession session = started();
    ASSERT_TRUE(apply_sweep_transition(session, 1, {SessionState::Pending}, SessionState::Running, std::nullopt,
                                       std::nullopt));
    // A complete sweep sets Completed and remembers the result as the last complete one.
    EXPECT_EQ(publish_sweep_result(session, 1, complete()), Result<PublicationOutcome>{PublicationOutcome::Applied});
    EXPECT_EQ(session.state, SessionState::Completed);
    EXPECT_EQ(session.published, complete());
    EXPECT_EQ(session.last_complete, complete());
    EXPECT_FALSE(session.failure);
    // A second result after completion is refused rather than reported as stale.
    expect_error(publish_sweep_result(session, 1, complete()), DomainErrorCode::InvalidCalculationSession,
                 "Sweep result does not match its active session", "second result");
}

TEST_F(SweepSessionTest, FailedPointIsPartialWithThePointError) {
    SweepSession session = started();
    // A failed result published from Pending gives Partial, stores the point error and does not
    // count as complete.
    EXPECT_EQ(publish_sweep_result(session, 1, failed_at_second()),
              Result<PublicationOutcome>{PublicationOutcome::Applied});
    EXPECT_EQ(session.state, SessionState::Partial);
    EXPECT_EQ(session.failure, point_error);
    EXPECT_EQ(session.published, failed_at_second());
    EXPECT_FALSE(session.last_complete);
}

TEST_F(SweepSessionTest, ResultOffByOneBitDoesNotMatch) {
    SweepSession session = started();
    // Moving Start one ulp down yields a different definition, because sweep results are matched
    // against the session by exact equality.
    const SweepDefinition nudged =
        plan_frequency_sweep(std::nextafter(14e6, 0.0), STOP, 3).value();
    SweepResult result = validate_sweep_result(context, nudged, {}, SweepTermination::Failed, true,
                                               nudged.frequencies()[0], point_error)
                             .value();
    expect_error(publish_sweep_result(session, 1, result), DomainErrorCode::InvalidCalculationSession,
                 "Sweep result does not match its active session", "publish");
    // A transition that carries a result checks it against the stored snapshot and refuses with
    // its own message.
    expect_error(apply_sweep_transition(session, 1, {SessionState::Pending}, SessionState::Failed, result,
                                        point_error),
                 DomainErrorCode::InvalidCalculationSession, "Sweep result does not match its session snapshot",
                 "transition");
    // Neither refusal changes state, published result or failure.
    EXPECT_EQ(session.state, SessionState::Pending);
    EXPECT_FALSE(session.published);
    EXPECT_FALSE(session.failure);
}

TEST_F(SweepSessionTest, TransitionChecksStateBeforePayload) {
    SweepSession session = started();
    // The state check runs before the payload check: the session is Pending, not in {Running}, so
    // the state error is reported even though the result belongs to another definition.
    const SweepDefinition other = plan_frequency_sweep(13e6, STOP, 3).value();
    SweepResult foreign =
        validate_sweep_result(context, other, {}, SweepTermination::Canceled, false, 0.0, std::nullopt).value();
    expect_error(apply_sweep_transition(session, 1, {SessionState::Running}, SessionState::Canceled, foreign,
                                        std::nullopt),
                 DomainErrorCode::InvalidCalculationSession, "Sweep transition is invalid from the current state",
                 "state first");
}

TEST_F(SweepSessionTest, CanceledAndShutdownResultsFinishCanceled) {
    // Canceled and Shutdown terminations both end the session as Canceled with the same fixed
    // failure.
    for (const SweepTermination termination : {SweepTermination::Canceled, SweepTermination::Shutdown}) {
        SweepSession session = started();
        ASSERT_TRUE(apply_sweep_transition(session, 1, {SessionState::Pending, SessionState::Running},
                                           SessionState::Canceling, std::nullopt, std::nullopt));
        // A result arriving while Canceling is Discarded, so the complete result is never
        // published.
        EXPECT_EQ(publish_sweep_result(session, 1, complete()),
                  Result<PublicationOutcome>{PublicationOutcome::Discarded});
        // finish_canceled_sweep publishes the partial result and sets the cancel failure itself.
        EXPECT_EQ(finish_canceled_sweep(session, 1, stopped(termination)),
                  Result<PublicationOutcome>{PublicationOutcome::Applied});
        EXPECT_EQ(session.state, SessionState::Canceled);
        EXPECT_EQ(session.published, stopped(termination));
        EXPECT_EQ(session.failure, (DomainError{DomainErrorCode::SolverCanceled, "Frequency sweep was canceled"}));
        EXPECT_FALSE(session.last_complete);
    }
}

TEST_F(SweepSessionTest, FinishCanceledRefusesOtherTerminations) {
    SweepSession session = started();
    // A Complete or Failed termination is refused whatever the session state.
    for (SweepResult result : {complete(), failed_at_second()})
        expect_error(finish_canceled_sweep(session, 1, std::move(result)), DomainErrorCode::InvalidCalculationSession,
                     "Canceled sweep requires canceled or shutdown partial result", "not canceled");
    // The termination is looked at before the session ID.
    expect_error(finish_canceled_sweep(session, 0, complete()), DomainErrorCode::InvalidCalculationSession,
                 "Canceled sweep requires canceled or shutdown partial result", "id zero");
    EXPECT_EQ(session.state, SessionState::Pending);

    // A new start makes ID 1 stale, so a well-formed canceled result under it is Stale and the new
    // session stays Pending.
    ASSERT_TRUE(start_sweep_session(session, context, definition));
    EXPECT_EQ(finish_canceled_sweep(session, 1, stopped(SweepTermination::Canceled)),
              Result<PublicationOutcome>{PublicationOutcome::Stale});
    EXPECT_EQ(session.state, SessionState::Pending);
}

}  // namespace
}  // namespace orvex::solver
