#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/session/sweep.hpp"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// The publication state of background work. Late, stale and duplicate
// arrivals from workers are made harmless here: a result is published only
// for the latest session ID, from a state that allows it, and only when it
// belongs to the remembered request. Owner thread only; every failed
// operation leaves the session exactly as it was.
// ---------------------------------------------------------------------------

enum class SessionState : std::uint8_t {
    Pending = 0,
    Running = 1,
    Canceling = 2,
    Completed = 3,
    Partial = 4,
    Failed = 5,
    Canceled = 6,
};

enum class PublicationOutcome : std::uint8_t {
    Applied = 0,
    Stale = 1,      // an older session ID; nothing changed
    Discarded = 2,  // the session is Canceling; the result was dropped
};

enum class SessionIdCheck : std::uint8_t { Current = 0, Stale = 1 };

// IDs run 1, 2, ... up to 2^64 - 2; 0 is never issued.
inline constexpr std::uint64_t LAST_SESSION_ID = std::numeric_limits<std::uint64_t>::max() - 1;

// Plain data: the owner resets the analysis by clearing request, published,
// failure and last_complete, and keeps next_session_id so IDs never repeat.
struct CalculationSession {
    std::optional<CalculationContext> request;
    std::optional<CalculationOutput> published;
    std::optional<DomainError> failure;
    std::uint64_t active_session_id = 0;
    SessionState state = SessionState::Pending;
    std::optional<CalculationOutput> last_complete;  // incomplete flag clear
    std::uint64_t next_session_id = 1;
};

struct SweepSession {
    std::optional<CalculationContext> request;  // run frequency = the sweep's Stop
    // Absent only until the first start: a definition is never empty.
    std::optional<SweepDefinition> definition;
    std::optional<SweepResult> published;
    std::optional<DomainError> failure;
    std::uint64_t active_session_id = 0;
    SessionState state = SessionState::Pending;
    std::optional<SweepResult> last_complete;  // termination Complete
    std::uint64_t next_session_id = 1;
};

[[nodiscard]] Result<std::uint64_t> start_calculation_session(CalculationSession& session,
                                                              CalculationContext request);
[[nodiscard]] Result<std::uint64_t> start_sweep_session(SweepSession& session, CalculationContext request,
                                                        SweepDefinition definition);

[[nodiscard]] Result<SessionIdCheck> check_calculation_session_id(const CalculationSession& session,
                                                                  std::uint64_t session_id);
[[nodiscard]] Result<SessionIdCheck> check_sweep_session_id(const SweepSession& session, std::uint64_t session_id);

// Applied or Stale.
[[nodiscard]] Result<PublicationOutcome> apply_calculation_transition(CalculationSession& session,
                                                                      std::uint64_t session_id,
                                                                      std::initializer_list<SessionState> allowed,
                                                                      SessionState target,
                                                                      std::optional<CalculationOutput> payload,
                                                                      std::optional<DomainError> failure);

// Applied or Stale. A payload must belong to the session's request and
// definition.
[[nodiscard]] Result<PublicationOutcome> apply_sweep_transition(SweepSession& session, std::uint64_t session_id,
                                                                std::initializer_list<SessionState> allowed,
                                                                SessionState target,
                                                                std::optional<SweepResult> payload,
                                                                std::optional<DomainError> failure);

[[nodiscard]] Result<PublicationOutcome> publish_calculation_result(CalculationSession& session,
                                                                    std::uint64_t session_id,
                                                                    CalculationOutput output);

[[nodiscard]] Result<PublicationOutcome> publish_sweep_result(SweepSession& session, std::uint64_t session_id,
                                                              SweepResult result);

// A Canceled or Shutdown result moves the session to Canceled; Applied or
// Stale.
[[nodiscard]] Result<PublicationOutcome> finish_canceled_sweep(SweepSession& session, std::uint64_t session_id,
                                                               SweepResult result);

}  // namespace orvex::solver
