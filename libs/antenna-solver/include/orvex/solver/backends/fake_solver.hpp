#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/cancel_flag.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// The Fake Solver: a deterministic, non-physical backend. Its impedances come
// from a closed formula over the model's size, the frequency and each Feed's
// place, so the whole calculation path runs without OpenNEC; it can also be
// told to wait, to fail or to ignore cancellation.
// ---------------------------------------------------------------------------

inline constexpr std::string_view FAKE_SOLVER_BACKEND_ID = "orvex-antenna.fake";
inline constexpr std::string_view FAKE_SOLVER_DISPLAY_NAME = "Orvex Antenna Editor Fake Solver";
inline constexpr std::string_view FAKE_SOLVER_VERSION = "1";

// The note every successful answer carries.
inline constexpr std::string_view FAKE_NON_PHYSICAL_CODE = "FAKE_NON_PHYSICAL";
inline constexpr std::string_view FAKE_NON_PHYSICAL_MESSAGE =
    "Deterministic Fake Solver output; not a physical electromagnetic calculation";

enum class FakeSolverFaultMode : std::uint8_t {
    Normal = 0,              // no injected failure; the CancelFlag is honoured
    AlwaysFail = 1,          // every call fails
    FailAfterFirstCall = 2,  // only the call that finds the counter at 0 proceeds
    IgnoreCancellation = 3,  // the CancelFlag is never read; no injected failure
};

// Slept by every calculate call before it answers. Whole seconds plus
// nanoseconds below one second once stored.
struct FakeSolverDelay {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    friend bool operator==(const FakeSolverDelay&, const FakeSolverDelay&) = default;
};

class FakeSolverBackend final : public SolverBackend {
public:
    // Moving takes the counter's current value; the moved-from backend is not
    // to be called again. Only a backend nobody else calls may be moved.
    FakeSolverBackend(FakeSolverBackend&& other) noexcept;
    FakeSolverBackend(const FakeSolverBackend&) = delete;
    FakeSolverBackend& operator=(const FakeSolverBackend&) = delete;
    FakeSolverBackend& operator=(FakeSolverBackend&&) = delete;
    ~FakeSolverBackend() override = default;

    [[nodiscard]] const BackendIdentity& identity() const noexcept override { return identity_; }
    [[nodiscard]] const BackendCapabilities& capabilities() const noexcept override { return capabilities_; }

    // Counts the call, sleeps the delay in slices of at most 5 ms (reading the
    // flag before each slice), reads the flag once more, injects the
    // configured failure, checks the model and settings against this backend,
    // then answers from the formula. Safe to call from several threads at once.
    [[nodiscard]] Result<BackendOutput> calculate(const SolverModel& model, const RunSettings& settings,
                                                  const std::optional<CancelFlag>& cancel) const override;

    [[nodiscard]] const FakeSolverDelay& delay() const noexcept { return delay_; }
    [[nodiscard]] FakeSolverFaultMode fault_mode() const noexcept { return fault_mode_; }
    // calculate calls begun so far, failed and canceled ones included.
    [[nodiscard]] std::uint64_t call_count() const noexcept { return call_count_.load(); }

private:
    FakeSolverBackend(BackendCapabilities capabilities, BackendIdentity identity, FakeSolverDelay delay,
                      FakeSolverFaultMode fault_mode);

    BackendCapabilities capabilities_;
    BackendIdentity identity_;
    FakeSolverDelay delay_;
    mutable std::atomic<std::uint64_t> call_count_{0};
    FakeSolverFaultMode fault_mode_;

    friend Result<FakeSolverBackend> new_fake_solver_backend(FakeSolverDelay, FakeSolverFaultMode);
};

// Builds the constant capabilities (features 0 to 9, 14 and 15; no limits)
// and identity. Nanoseconds of a second or more are carried into the seconds.
[[nodiscard]] Result<FakeSolverBackend> new_fake_solver_backend(FakeSolverDelay delay,
                                                                FakeSolverFaultMode fault_mode);

}  // namespace orvex::solver
