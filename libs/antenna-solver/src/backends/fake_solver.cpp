/*
 * A test backend that makes up feed impedances instead of solving anything. Each calculate call
 * first bumps a shared atomic call counter, then sleeps the configured delay in short slices while
 * watching the optional cancel flag, then applies the fault mode, then checks that the model and
 * settings fit this backend. Only after all of that does it derive each feed's resistance and
 * reactance from the segment count, node count, frequency and feed index. Every output carries an
 * informational diagnostic marking it as non-physical.
 */
#include "orvex/solver/backends/fake_solver.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;

namespace {

constexpr const char* CANCELED = "Fake Solver calculation was canceled";
constexpr const char* INTENTIONAL_FAILURE = "Intentional Fake Solver execution failure";
constexpr const char* CONTRACT_MISMATCH = "Fake Solver received mismatched immutable model or run settings";

constexpr std::uint32_t NANOSECONDS_PER_SECOND = 1'000'000'000;
// Short enough that a raised flag is noticed promptly.
constexpr std::uint32_t SLEEP_SLICE_NANOSECONDS = 5'000'000;

// Moves whole seconds out of the nanosecond field and saturates the seconds at the uint64 maximum
// instead of wrapping. For example, {1 s, 2'500'000'000 ns} becomes {3 s, 500'000'000 ns}.
FakeSolverDelay normalized(FakeSolverDelay delay) noexcept {
    const std::uint64_t carried = delay.nanoseconds / NANOSECONDS_PER_SECOND;
    const std::uint64_t max_seconds = std::numeric_limits<std::uint64_t>::max();
    delay.seconds = delay.seconds > max_seconds - carried ? max_seconds : delay.seconds + carried;
    delay.nanoseconds %= NANOSECONDS_PER_SECOND;
    return delay;
}

// A missing flag counts as not raised.
bool is_raised(const std::optional<CancelFlag>& cancel) noexcept { return cancel && cancel->is_raised(); }

// Sleeps one slice of at most 5 ms and takes it off the remaining delay.
void sleep_one_slice(FakeSolverDelay& remaining) {
    // When less than one slice is left, the slice shrinks to the remainder so the total sleep does
    // not overshoot the delay. That shrinking also means the borrow branch below only runs while
    // seconds are nonzero.
    std::uint32_t slice = SLEEP_SLICE_NANOSECONDS;
    if (remaining.seconds == 0 && remaining.nanoseconds <= SLEEP_SLICE_NANOSECONDS)
        slice = remaining.nanoseconds;
    std::this_thread::sleep_for(std::chrono::nanoseconds{slice});
    // Borrows a second when the nanoseconds cannot cover the slice. For example, {1 s, 2'000'000
    // ns} minus 5'000'000 ns gives {0 s, 997'000'000 ns}.
    if (remaining.nanoseconds >= slice) {
        remaining.nanoseconds -= slice;
    } else {
        remaining.seconds -= 1;
        remaining.nanoseconds += NANOSECONDS_PER_SECOND - slice;
    }
}

bool is_zero(const FakeSolverDelay& delay) noexcept { return delay.seconds == 0 && delay.nanoseconds == 0; }

// The model must have been built for this backend, and the run must fit it:
// any frequency up to the top the model was segmented for, and exactly its
// reference impedance. Written so that NaN fails.
bool matches_contract(const SolverModel& model, const RunSettings& settings, const BackendIdentity& identity,
                      const BackendCapabilities& capabilities) {
    return model.identity == identity && model.capabilities == capabilities && settings.frequency_hz > 0.0 &&
           settings.frequency_hz <= model.segmented_frequency_hz &&
           settings.reference_impedance_ohms == model.reference_impedance_ohms;
}

BackendDiagnostic non_physical_marker() {
    return BackendDiagnostic{.code = std::string{FAKE_NON_PHYSICAL_CODE},
                             .message = std::string{FAKE_NON_PHYSICAL_MESSAGE},
                             .severity = BackendDiagnosticSeverity::Info};
}

SolverFeatureSet fake_solver_features() {
    return SolverFeatureSet{
        SolverFeature::FreeSpace,           SolverFeature::PerfectGround,
        SolverFeature::RealGround,          SolverFeature::ConductorLoss,
        SolverFeature::LumpedLoads,         SolverFeature::QualityFactorLoads,
        SolverFeature::FixedImpedanceLoads, SolverFeature::LaplacePolynomialLoads,
        SolverFeature::TwoTerminalNetworks, SolverFeature::MultipleSources,
        SolverFeature::FrequencySweep,      SolverFeature::Cancellation,
    };
}

}  // namespace

FakeSolverBackend::FakeSolverBackend(BackendCapabilities capabilities, BackendIdentity identity,
                                     FakeSolverDelay delay, FakeSolverFaultMode fault_mode)
    : capabilities_(std::move(capabilities)),
      identity_(std::move(identity)),
      delay_(delay),
      fault_mode_(fault_mode) {}

// Atomics cannot be moved, so the counter's current value is copied.
FakeSolverBackend::FakeSolverBackend(FakeSolverBackend&& other) noexcept
    : SolverBackend(other),
      capabilities_(std::move(other.capabilities_)),
      identity_(std::move(other.identity_)),
      delay_(other.delay_),
      call_count_(other.call_count_.load()),
      fault_mode_(other.fault_mode_) {}

Result<FakeSolverBackend> new_fake_solver_backend(FakeSolverDelay delay, FakeSolverFaultMode fault_mode) {
    // Only the feature set is supplied; every other capability argument is left absent.
    BackendCapabilities capabilities = ORVEX_TRY(new_backend_capabilities(
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, fake_solver_features(), std::nullopt));
    auto identity = validate_backend_identity(FAKE_SOLVER_BACKEND_ID, FAKE_SOLVER_DISPLAY_NAME, FAKE_SOLVER_VERSION,
                                              ResultNature::SyntheticNonPhysical);
    if (!identity) {
        // Constant texts: failing here is a bug in this file.
        std::fputs("static Fake Solver identity\n", stderr);
        std::abort();
    }
    return FakeSolverBackend{std::move(capabilities), std::move(identity).value(), normalized(delay), fault_mode};
}

Result<BackendOutput> FakeSolverBackend::calculate(const SolverModel& model, const RunSettings& settings,
                                                   const std::optional<CancelFlag>& cancel) const {
    // Every call counts, also one that fails later: FailAfterFirstCall lets
    // through exactly the call that saw 0.
    const std::uint64_t previous = call_count_.fetch_add(1);
    // In IgnoreCancellation mode both cancellation checks are skipped, and so are the AlwaysFail
    // and FailAfterFirstCall checks, because they sit in the same branch.
    const bool honours_cancel = fault_mode_ != FakeSolverFaultMode::IgnoreCancellation;

    FakeSolverDelay remaining = delay_;
    // The flag is checked before every slice, so a raised flag is noticed within about one slice.
    while (!is_zero(remaining)) {
        if (honours_cancel && is_raised(cancel))
            return fail(DomainErrorCode::SolverCanceled, CANCELED);
        sleep_one_slice(remaining);
    }

    // This check also covers a zero delay and a flag raised during the last slice.
    if (honours_cancel) {
        if (is_raised(cancel))
            return fail(DomainErrorCode::SolverCanceled, CANCELED);
        if (fault_mode_ == FakeSolverFaultMode::AlwaysFail ||
            (fault_mode_ == FakeSolverFaultMode::FailAfterFirstCall && previous != 0))
            return fail(DomainErrorCode::SolverExecutionFailed, INTENTIONAL_FAILURE);
    }

    // The contract is checked only after the delay and fault modes, so a mismatched call still
    // spends its whole delay and can still report a cancel or intentional failure first.
    if (!matches_contract(model, settings, identity_, capabilities_))
        return fail(DomainErrorCode::SolverExecutionFailed, CONTRACT_MISMATCH);

    // Worked example: 20 segments, 22 nodes and 14 MHz give a = 3, b = 0 and f = 14. Feed 0 then
    // gets resistance 38.1 and reactance -(fmod(17, 18) + 2) = -19. Feed 1 gets resistance 39.35
    // and reactance fmod(20, 18) + 2 = 4.
    const double a = static_cast<double>(model.segments.size() % 17);
    const double b = static_cast<double>(model.nodes.size() % 11);
    const double f = settings.frequency_hz / 1'000'000.0;

    std::vector<FeedResult> feed_results;
    feed_results.reserve(model.feeds.size());
    for (std::size_t index = 0; index < model.feeds.size(); ++index) {
        const double i = static_cast<double>(index);
        const double resistance = ((0.7 * a + 36.0) + 0.2 * b) + 1.25 * i;
        // The contract check guarantees f > 0, so fmod stays non-negative and the magnitude lies
        // in [2, 20). Even indexes are negated, so the signs alternate.
        double reactance = std::fmod(3.0 * i + (f + a), 18.0) + 2.0;
        // The first Feed always has a negative reactance.
        if (index % 2 == 0)
            reactance = -reactance;
        // A compute_swr failure ends the whole call with that error and no partial results.
        const SwrValue swr = ORVEX_TRY(compute_swr(resistance, reactance, settings.reference_impedance_ohms));
        feed_results.push_back(FeedResult{.feed_id = model.feeds[index].feed_id,
                                          .resistance_ohms = resistance,
                                          .reactance_ohms = reactance,
                                          .swr = swr});
    }

    // The request flags are not read: the missing output features make
    // check_run_settings refuse such requests before any call.
    return validate_backend_output(std::move(feed_results), {non_physical_marker()});
}

}  // namespace orvex::solver
