#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// A frequency sweep: one backend call per planned frequency, all on one
// Solver Model built at the Stop frequency. Frequencies travel unchanged from
// the plan through the backend calls into the points, so they are compared
// bit for bit everywhere.
// ---------------------------------------------------------------------------

inline constexpr std::uint64_t SWEEP_MIN_POINTS = 2;
inline constexpr std::uint64_t SWEEP_MAX_POINTS = 10001;

// 2 to 10001 strictly increasing frequencies in Hz; the first and last are
// exactly the Start and Stop that were asked for. Only plan_frequency_sweep
// makes one.
class SweepDefinition {
public:
    [[nodiscard]] const std::vector<double>& frequencies() const noexcept { return frequencies_; }
    [[nodiscard]] double stop_hz() const noexcept { return frequencies_.back(); }

    friend bool operator==(const SweepDefinition&, const SweepDefinition&) = default;

private:
    explicit SweepDefinition(std::vector<double> frequencies) : frequencies_(std::move(frequencies)) {}

    std::vector<double> frequencies_;

    friend Result<SweepDefinition> plan_frequency_sweep(double, double, std::uint64_t);
};

// Evenly spaced points from Start to Stop, each interior point computed as
// (i * (Stop - Start)) / (n - 1) + Start.
[[nodiscard]] Result<SweepDefinition> plan_frequency_sweep(double start_hz, double stop_hz,
                                                           std::uint64_t point_count);

// One calculated frequency. Currents and patterns are not kept in a sweep.
struct SweepPoint {
    std::vector<FeedResult> feed_results;  // one per model Feed, backend order
    std::optional<PowerBudget> power_budget;
    double frequency_hz = 0.0;
    friend bool operator==(const SweepPoint&, const SweepPoint&) = default;
};

// How a sweep ended. Shutdown is accepted exactly like Canceled.
enum class SweepTermination : std::uint8_t { Complete = 0, Canceled = 1, Failed = 2, Shutdown = 3 };

struct SweepResult {
    // The sweep request's context; its run frequency is the Stop frequency.
    CalculationContext context;
    SweepDefinition definition;
    bool has_next_frequency = false;  // Failed only
    double next_frequency_hz = 0.0;   // the frequency whose calculation failed
    std::vector<SweepPoint> points;   // a prefix of the definition
    std::optional<DomainError> failure;
    SweepTermination termination = SweepTermination::Complete;
    friend bool operator==(const SweepResult&, const SweepResult&) = default;
};

// Accepts one backend answer as the point at frequency_hz; the output is
// taken over.
[[nodiscard]] Result<SweepPoint> validate_sweep_point(double frequency_hz, const SolverModel& model,
                                                      BackendOutput output);

// Accepts a finished, failed or canceled sweep. Everything is taken over and
// dropped on failure.
[[nodiscard]] Result<SweepResult> validate_sweep_result(CalculationContext context, SweepDefinition definition,
                                                        std::vector<SweepPoint> points, SweepTermination termination,
                                                        bool has_next_frequency, double next_frequency_hz,
                                                        std::optional<DomainError> failure);

}  // namespace orvex::solver
