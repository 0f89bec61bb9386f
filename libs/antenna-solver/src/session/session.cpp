/*
 * Keeps calculation and sweep sessions under one set of rules, differing only in their error texts
 * and in what a sweep result must match. Starting a session issues the next ID, stores the
 * request, clears any published result and failure, and sets Pending. Every later publication or
 * transition carries an ID: an older ID is answered Stale with nothing changed, the active one
 * proceeds, and zero or a newer one is an error. Transitions then check the state against an
 * allowed list; publications need Pending or Running and a matching request, record complete
 * results in last_complete, and are Discarded while Canceling.
 */
#include "orvex/solver/session/session.hpp"

#include <algorithm>
#include <utility>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;

namespace {

// The texts of the two kinds differ; the rules do not.
struct SessionTexts {
    const char* exhausted;
    const char* invalid_id;
    const char* not_started;
    const char* not_issued;
    const char* invalid_transition;
};

constexpr SessionTexts CALCULATION_TEXTS{
    "Calculation session identity range is exhausted",
    "Calculation session identity is invalid",
    "No calculation session has been started",
    "Calculation session identity was not issued by this publication state",
    "Calculation transition is invalid from the current session state",
};

constexpr SessionTexts SWEEP_TEXTS{
    "Sweep session identity range is exhausted",
    "Sweep session identity is invalid",
    "No sweep session has been started",
    "Sweep session identity was not issued by this state",
    "Sweep transition is invalid from the current state",
};

// Hands out the counter's value and advances it: with 5 stored, 5 is returned and 6 stored. A zero
// counter or one past LAST_SESSION_ID fails and stays as it is, so once the last ID is issued
// every later start fails.
Result<std::uint64_t> issue_session_id(std::uint64_t& next_session_id, const SessionTexts& texts) {
    const std::uint64_t id = next_session_id;
    if (id == 0 || id > LAST_SESSION_ID)
        return fail(DomainErrorCode::CalculationSessionOverflow, texts.exhausted);
    next_session_id = id + 1;
    return id;
}

// Checks zero first, then whether a session was started, then compares with the active ID: with 7
// active, 5 is Stale, 7 is Current and 9 is an error.
Result<SessionIdCheck> check_session_id(bool has_session, std::uint64_t active_session_id, std::uint64_t session_id,
                                        const SessionTexts& texts) {
    if (session_id == 0)
        return fail(DomainErrorCode::InvalidCalculationSession, texts.invalid_id);
    if (!has_session)
        return fail(DomainErrorCode::InvalidCalculationSession, texts.not_started);
    if (session_id < active_session_id)
        return SessionIdCheck::Stale;
    if (session_id == active_session_id)
        return SessionIdCheck::Current;
    return fail(DomainErrorCode::InvalidCalculationSession, texts.not_issued);
}

// A new session of either kind: a fresh ID, the request remembered, nothing
// published or failed yet. Unchanged when no ID is left.
template <class Session>
Result<std::uint64_t> open_session(Session& session, CalculationContext request, const SessionTexts& texts) {
    const std::uint64_t id = ORVEX_TRY(issue_session_id(session.next_session_id, texts));
    session.request = std::move(request);
    // last_complete is not reset here, so a complete result from an earlier session stays set
    // after a new start.
    session.published.reset();
    session.failure.reset();
    session.active_session_id = id;
    session.state = SessionState::Pending;
    return id;
}

// Linear search of the allowed list; an empty list allows no state.
bool is_allowed(SessionState state, std::initializer_list<SessionState> allowed) {
    return std::find(allowed.begin(), allowed.end(), state) != allowed.end();
}

bool can_publish(SessionState state) { return state == SessionState::Pending || state == SessionState::Running; }

// Floats compare with ==, so a frequency one bit off does not match.
bool matches_sweep_session(const SweepSession& session, const SweepResult& result) {
    // Both snapshots must be set, and the result's request and definition must compare equal to
    // them.
    return session.request && session.definition && result.context == *session.request &&
           result.definition == *session.definition;
}

}  // namespace

Result<std::uint64_t> start_calculation_session(CalculationSession& session, CalculationContext request) {
    return open_session(session, std::move(request), CALCULATION_TEXTS);
}

Result<std::uint64_t> start_sweep_session(SweepSession& session, CalculationContext request,
                                          SweepDefinition definition) {
    // The definition is stored only once open_session succeeds, so a refused start keeps the
    // previous request and definition.
    const std::uint64_t id = ORVEX_TRY(open_session(session, std::move(request), SWEEP_TEXTS));
    session.definition = std::move(definition);
    return id;
}

Result<SessionIdCheck> check_calculation_session_id(const CalculationSession& session, std::uint64_t session_id) {
    // A stored request is what marks a session as started.
    return check_session_id(session.request.has_value(), session.active_session_id, session_id, CALCULATION_TEXTS);
}

Result<SessionIdCheck> check_sweep_session_id(const SweepSession& session, std::uint64_t session_id) {
    return check_session_id(session.request.has_value(), session.active_session_id, session_id, SWEEP_TEXTS);
}

Result<PublicationOutcome> apply_calculation_transition(CalculationSession& session, std::uint64_t session_id,
                                                        std::initializer_list<SessionState> allowed,
                                                        SessionState target,
                                                        std::optional<CalculationOutput> payload,
                                                        std::optional<DomainError> failure) {
    // The ID check comes before the state check, so a stale caller gets Stale even when the state
    // would have refused the move.
    if (ORVEX_TRY(check_calculation_session_id(session, session_id)) == SessionIdCheck::Stale)
        return PublicationOutcome::Stale;
    if (!is_allowed(session.state, allowed))
        return fail(DomainErrorCode::InvalidCalculationSession, CALCULATION_TEXTS.invalid_transition);
    // Payload and failure replace what was stored, so passing none clears them; last_complete is
    // left alone.
    session.published = std::move(payload);
    session.failure = std::move(failure);
    session.state = target;
    return PublicationOutcome::Applied;
}

Result<PublicationOutcome> apply_sweep_transition(SweepSession& session, std::uint64_t session_id,
                                                  std::initializer_list<SessionState> allowed, SessionState target,
                                                  std::optional<SweepResult> payload,
                                                  std::optional<DomainError> failure) {
    if (ORVEX_TRY(check_sweep_session_id(session, session_id)) == SessionIdCheck::Stale)
        return PublicationOutcome::Stale;
    if (!is_allowed(session.state, allowed))
        return fail(DomainErrorCode::InvalidCalculationSession, SWEEP_TEXTS.invalid_transition);
    // A transition without a payload skips the snapshot match.
    if (payload && !matches_sweep_session(session, *payload))
        return fail(DomainErrorCode::InvalidCalculationSession, "Sweep result does not match its session snapshot");
    session.published = std::move(payload);
    session.failure = std::move(failure);
    session.state = target;
    return PublicationOutcome::Applied;
}

Result<PublicationOutcome> publish_calculation_result(CalculationSession& session, std::uint64_t session_id,
                                                      CalculationOutput output) {
    if (ORVEX_TRY(check_calculation_session_id(session, session_id)) == SessionIdCheck::Stale)
        return PublicationOutcome::Stale;
    // Dereferencing the request is covered by the ID check above, which fails when no session was
    // started.
    if (can_publish(session.state) && output.context == *session.request) {
        const bool complete = !output.incomplete;
        // last_complete is copied before output is moved into published, so both hold the same
        // result.
        if (complete)
            session.last_complete = output;
        session.published = std::move(output);
        // A calculation publication clears any earlier failure, while a sweep publication takes
        // the failure carried by its result.
        session.failure.reset();
        session.state = complete ? SessionState::Completed : SessionState::Partial;
        return PublicationOutcome::Applied;
    }
    // While Canceling, a late result is dropped without an error and without changing the session,
    // whether it matches or not.
    if (session.state == SessionState::Canceling)
        return PublicationOutcome::Discarded;
    return fail(DomainErrorCode::InvalidCalculationSession,
                "Published result does not match an active calculation session");
}

Result<PublicationOutcome> publish_sweep_result(SweepSession& session, std::uint64_t session_id,
                                                SweepResult result) {
    if (ORVEX_TRY(check_sweep_session_id(session, session_id)) == SessionIdCheck::Stale)
        return PublicationOutcome::Stale;
    if (can_publish(session.state) && matches_sweep_session(session, result)) {
        const bool complete = result.termination == SweepTermination::Complete;
        if (complete)
            session.last_complete = result;
        // Copied before the result is moved on the next line.
        session.failure = result.failure;
        session.published = std::move(result);
        session.state = complete ? SessionState::Completed : SessionState::Partial;
        return PublicationOutcome::Applied;
    }
    if (session.state == SessionState::Canceling)
        return PublicationOutcome::Discarded;
    return fail(DomainErrorCode::InvalidCalculationSession, "Sweep result does not match its active session");
}

Result<PublicationOutcome> finish_canceled_sweep(SweepSession& session, std::uint64_t session_id,
                                                 SweepResult result) {
    // The termination is checked before the session ID, so a wrong termination errors even for a
    // stale ID.
    if (result.termination != SweepTermination::Canceled && result.termination != SweepTermination::Shutdown)
        return fail(DomainErrorCode::InvalidCalculationSession,
                    "Canceled sweep requires canceled or shutdown partial result");
    // Canceling is allowed as a source state, so a cancel already under way can finish; the
    // partial result is stored with a SolverCanceled failure, for Shutdown results too.
    return apply_sweep_transition(
        session, session_id, {SessionState::Pending, SessionState::Running, SessionState::Canceling},
        SessionState::Canceled, std::move(result),
        domain::make_error(DomainErrorCode::SolverCanceled, "Frequency sweep was canceled"));
}

}  // namespace orvex::solver
