#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What an optimization searches and what it aims for, checked against one
// document revision, and the order in which its candidates are visited. The
// grid is never built: it is described by the point counts and decoded index
// by index. Pure functions, safe on any thread.
// ---------------------------------------------------------------------------

// A finite value in SI units with its dimension.
using DimensionedValue = domain::ParameterValue;

inline constexpr std::size_t OPTIMIZATION_LIST_LIMIT = 64;
inline constexpr std::uint64_t OPTIMIZATION_GRID_LIMIT = 1'000'000'000'000;
inline constexpr std::size_t OPTIMIZATION_FREQUENCY_LIMIT = 4096;
inline constexpr std::uint64_t OPTIMIZATION_BUDGET_LIMIT = 100'000;
inline constexpr std::uint64_t OPTIMIZATION_STALL_LIMIT = 100'000;
inline constexpr std::uint64_t OPTIMIZATION_INVOCATION_LIMIT = 1'000'000;
inline constexpr std::uint64_t OPTIMIZATION_RETAINED_LIMIT = 1'000'000;

// A document parameter searched by its identity.
struct NamedParameterTarget {
    domain::ObjectId parameter_id;
    friend bool operator==(const NamedParameterTarget&, const NamedParameterTarget&) = default;
};

// A bindable property searched through a private parameter.
struct SemanticPropertyTarget {
    domain::PropertyTarget target;
    std::string property_id;
    friend bool operator==(const SemanticPropertyTarget&, const SemanticPropertyTarget&) = default;
};

using VariableTarget = std::variant<NamedParameterTarget, SemanticPropertyTarget>;

struct OptimizationVariable {
    domain::ObjectId id;
    VariableTarget target;
    DimensionedValue minimum;
    DimensionedValue maximum;
    DimensionedValue initial;
    std::optional<DimensionedValue> step;
};

// A variable as checked: the label is the parameter's name or the property
// ID; the effective step and the point count describe its grid values.
struct ValidatedVariable {
    OptimizationVariable variable;
    std::string label;
    domain::ParameterDimension dimension{};
    double effective_step = 1.0;
    std::uint64_t point_count = 1;
};

enum class ObjectiveKind : std::uint8_t {
    MinimizeSwr = 0,
    MinimizeMaximumSwr = 1,
    MinimizeAbsoluteReactance = 2,
    TargetResistance = 3,
    MaximizeDirectionalGain = 4,
    MaximizeFrontToBackRatio = 5,
    TargetCurrentMagnitude = 6,
    MaximizeRadiationEfficiency = 7,
};

// "Minimize SWR", ... as used in messages.
[[nodiscard]] std::string_view objective_kind_name(ObjectiveKind kind) noexcept;
// The SWR, reactance and resistance kinds read the Feed impedance; the others
// need physical samples.
[[nodiscard]] bool is_electrical_objective(ObjectiveKind kind) noexcept;

// Radians.
struct GainDirection {
    double azimuth = 0.0;
    double elevation = 0.0;
    friend bool operator==(const GainDirection&, const GainDirection&) = default;
};

struct OptimizationObjective {
    domain::ObjectId id;
    ObjectiveKind kind = ObjectiveKind::MinimizeSwr;
    domain::ObjectId feed_point_id;
    std::vector<double> frequencies_hz;
    DimensionedValue target;
    DimensionedValue normalization;
    double weight = 1.0;
    std::optional<GainDirection> direction;
    std::optional<domain::SemanticAttachment> attachment;
};

// "Minimize SWR" of one Feed at one frequency with target 1, normalization 1
// and weight 1: every bit of mismatch counts.
[[nodiscard]] OptimizationObjective minimize_swr_objective(const domain::ObjectId& id,
                                                           const domain::ObjectId& feed_point_id,
                                                           double frequency_hz);

// Immutable once validate_optimization_definition built it.
struct OptimizationDefinition {
    std::optional<std::uint64_t> initial_grid_index;
    std::vector<ValidatedVariable> variables;
    std::vector<OptimizationObjective> objectives;  // frequencies sorted ascending
    std::uint64_t source_revision = 0;
    std::uint64_t grid_size = 1;
    std::uint64_t candidate_count = 1;
};

struct OptimizationSearchSettings {
    std::optional<double> target_score;
    std::uint64_t budget = 1;
    std::uint64_t stall_limit = 0;  // 0: none
    std::uint64_t seed = 0;
    double tolerance = 0.0;
};

struct SearchLimits {
    std::uint64_t evaluation_count = 0;
    std::uint64_t distinct_frequency_count = 0;
    std::uint64_t backend_invocation_estimate = 0;
    std::uint64_t retained_value_estimate = 0;
    friend bool operator==(const SearchLimits&, const SearchLimits&) = default;
};

struct OptimizationCandidate {
    std::optional<std::uint64_t> grid_index;  // absent for initial values off the grid
    std::vector<DimensionedValue> values;     // one per variable, in variable order
    std::uint64_t ordinal = 0;                // 0 for the initial values
    friend bool operator==(const OptimizationCandidate&, const OptimizationCandidate&) = default;
};

// The first failure in the order of the checks; reads the document only.
[[nodiscard]] domain::Result<OptimizationDefinition> validate_optimization_definition(
    const domain::AntennaDocument& document, std::vector<OptimizationVariable> variables,
    std::vector<OptimizationObjective> objectives);

// The settings' own bounds, then the two resource limits.
[[nodiscard]] domain::Result<SearchLimits> validate_search_settings(const OptimizationDefinition& definition,
                                                                    const OptimizationSearchSettings& settings);

// The initial values first, then the grid walked from a seeded start with a
// seeded stride coprime with the grid size, so every point comes once; at
// most min(budget, candidate count) candidates.
[[nodiscard]] domain::Result<std::vector<OptimizationCandidate>> enumerate_search_candidates(
    const OptimizationDefinition& definition, const OptimizationSearchSettings& settings);

// The values of one grid index (first variable the least significant digit).
[[nodiscard]] domain::Result<std::vector<DimensionedValue>> decode_grid_index(const OptimizationDefinition& definition,
                                                                              std::uint64_t grid_index);

// The standard SplitMix64 output step.
[[nodiscard]] constexpr std::uint64_t split_mix_64(std::uint64_t x) noexcept {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace orvex::app
