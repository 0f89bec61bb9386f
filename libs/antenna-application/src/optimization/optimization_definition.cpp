#include "orvex/app/optimization/optimization_definition.hpp"

#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/document/resolution.hpp"
#include "orvex/domain/parameters/parameter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <set>
#include <utility>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::fail;
using domain::ObjectId;
using domain::ParameterDimension;
using domain::Result;
using domain::Status;

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr double HALF_PI = 1.5707963267948966;
constexpr double GRID_ALLOWANCE = 1e-12;

std::unexpected<domain::DomainError> variable_error(std::string detail) {
    return fail(DomainErrorCode::InvalidOptimizationVariable, std::move(detail));
}
std::unexpected<domain::DomainError> objective_error(std::string detail) {
    return fail(DomainErrorCode::InvalidOptimizationObjective, std::move(detail));
}
std::unexpected<domain::DomainError> limit_error(std::string detail) {
    return fail(DomainErrorCode::OptimizationResourceLimitExceeded, std::move(detail));
}

bool same_target(const VariableTarget& a, const VariableTarget& b) { return a == b; }

// Walks from the parameter to those whose expressions name a visited one;
// true as soon as a visited parameter drives a binding.
Result<bool> influences_bound_property(const domain::AntennaDocument& document, const ObjectId& start) {
    const auto is_bound = [&](const ObjectId& id) {
        return std::ranges::any_of(document.property_bindings,
                                   [&](const domain::PropertyBinding& b) { return b.parameter_id == id; });
    };
    std::set<ObjectId> visited{start};
    std::vector<ObjectId> stack{start};
    while (!stack.empty()) {
        const ObjectId id = stack.back();
        stack.pop_back();
        if (is_bound(id))
            return true;
        for (const ObjectId& next : ORVEX_TRY(domain::collect_parameter_references(document.parameters, id)))
            if (visited.insert(next).second)
                stack.push_back(next);
    }
    return false;
}

// Label and dimension of the target, or why it cannot be searched.
Result<std::pair<std::string, ParameterDimension>> check_target(const domain::AntennaDocument& document,
                                                                const VariableTarget& target) {
    if (const auto* named = std::get_if<NamedParameterTarget>(&target)) {
        const domain::Parameter* parameter = domain::find_parameter_by_id(document.parameters, named->parameter_id);
        if (parameter == nullptr)
            return variable_error("Named parameter variable does not exist");
        if (!ORVEX_TRY(influences_bound_property(document, named->parameter_id)))
            return variable_error("Named parameter variable must influence an eligible semantic property");
        return std::pair{parameter->name(), parameter->dimension()};
    }
    const auto& property = std::get<SemanticPropertyTarget>(target);
    const domain::PropertyDescriptor descriptor =
        ORVEX_TRY(domain::validate_property_binding(document, property.target, property.property_id));
    for (const domain::PropertyBinding& binding : document.property_bindings)
        if (binding.target == property.target && binding.property_id == property.property_id)
            return variable_error("A parameter-bound property must be optimized through its named parameter");
    return std::pair{property.property_id, descriptor.dimension};
}

// Effective step and point count; the last interval may be shorter than the
// step, so the maximum is always a grid value.
Status size_grid(ValidatedVariable& validated) {
    const OptimizationVariable& v = validated.variable;
    const double range = v.maximum.value() - v.minimum.value();
    if (range > 0.0) {
        validated.effective_step = v.step ? v.step->value() : range / 10.0;
        const double x = range / validated.effective_step;
        if (!(x <= static_cast<double>(OPTIMIZATION_GRID_LIMIT)))
            return limit_error("Variable resolution creates too many candidate points");
        validated.point_count = static_cast<std::uint64_t>(std::ceil(std::max(x - GRID_ALLOWANCE, 1.0))) + 1;
    } else {
        validated.effective_step = v.step ? v.step->value() : 1.0;
        validated.point_count = 1;
    }
    if (!std::isfinite(validated.effective_step))
        return fail(DomainErrorCode::InvalidParameter, "Parameter value must be finite");
    return {};
}

Result<ValidatedVariable> validate_variable(const domain::AntennaDocument& document, OptimizationVariable variable) {
    auto [label, dimension] = ORVEX_TRY(check_target(document, variable.target));
    const auto wrong_dimension = [&](const DimensionedValue& value) { return value.dimension() != dimension; };
    if (wrong_dimension(variable.minimum) || wrong_dimension(variable.maximum) || wrong_dimension(variable.initial) ||
        (variable.step && wrong_dimension(*variable.step)))
        return variable_error("Variable bounds, initial value and step must use the target dimension");
    const double minimum = variable.minimum.value();
    const double maximum = variable.maximum.value();
    const double initial = variable.initial.value();
    if (!(minimum <= maximum) || !(minimum <= initial) || !(initial <= maximum) ||
        (variable.step && !(variable.step->value() > 0.0)))
        return variable_error("Variable range, initial value or step is invalid");
    ValidatedVariable validated{.variable = std::move(variable), .label = std::move(label), .dimension = dimension};
    ORVEX_CHECK(size_grid(validated));
    return validated;
}

bool objective_dimension_ok(ObjectiveKind kind, const DimensionedValue& value) {
    const bool resistance = kind == ObjectiveKind::MinimizeAbsoluteReactance || kind == ObjectiveKind::TargetResistance;
    return value.dimension() == (resistance ? ParameterDimension::Resistance : ParameterDimension::Scalar);
}

bool target_in_range(ObjectiveKind kind, double target) {
    switch (kind) {
    case ObjectiveKind::MinimizeSwr:
    case ObjectiveKind::MinimizeMaximumSwr:
        return target >= 1.0;
    case ObjectiveKind::MaximizeDirectionalGain:
        return true;
    case ObjectiveKind::MaximizeRadiationEfficiency:
        return target >= 0.0 && target <= 1.0;
    default:
        return target >= 0.0;
    }
}

Result<OptimizationObjective> validate_objective(const domain::AntennaDocument& document,
                                                 OptimizationObjective objective) {
    const bool feed_enabled = std::ranges::any_of(document.feed_points, [&](const domain::FeedPoint& feed) {
        return feed.id == objective.feed_point_id && feed.enabled;
    });
    if (!feed_enabled)
        return objective_error("Optimization objective requires an enabled Feed Point stable ID");

    std::vector<double>& frequencies = objective.frequencies_hz;
    if (frequencies.empty())
        return objective_error("Optimization objective frequency selection is empty");
    if (frequencies.size() > OPTIMIZATION_FREQUENCY_LIMIT)
        return limit_error("Optimization objective frequency selection exceeds its bound");
    if (frequencies.size() > 1 && objective.kind != ObjectiveKind::MinimizeMaximumSwr)
        return objective_error("Only the maximum-SWR objective accepts more than one frequency");
    if (!std::ranges::all_of(frequencies, [](double f) { return f > 0.0; }))
        return objective_error("Optimization frequencies must be greater than zero hertz");
    std::ranges::sort(frequencies);
    if (std::ranges::adjacent_find(frequencies) != frequencies.end())
        return objective_error("Optimization objective contains a duplicate frequency");

    const bool wants_direction = objective.kind == ObjectiveKind::MaximizeDirectionalGain;
    if (objective.direction.has_value() != wants_direction)
        return objective_error("Directional-gain objective alone requires an exact direction");
    if (const auto& d = objective.direction;
        d && !(d->azimuth >= 0.0 && d->azimuth < TWO_PI && std::fabs(d->elevation) <= HALF_PI))
        return objective_error("Directional-gain direction is outside the canonical range");

    const bool wants_attachment = objective.kind == ObjectiveKind::TargetCurrentMagnitude;
    if (objective.attachment.has_value() != wants_attachment)
        return objective_error("Current objective alone requires a semantic attachment");
    if (objective.attachment) {
        const auto position = domain::resolve_attachment_position(document, *objective.attachment);
        if (!position)
            return objective_error("Current objective attachment is unavailable: " + position.error().detail);
    }

    if (!objective_dimension_ok(objective.kind, objective.target) ||
        !objective_dimension_ok(objective.kind, objective.normalization) || !std::isfinite(objective.weight) ||
        !(objective.weight > 0.0) || !(objective.normalization.value() > 0.0))
        return objective_error("Objective dimensions, weight or normalization are invalid");
    if (!target_in_range(objective.kind, objective.target.value()))
        return objective_error("Objective target is outside its metric range");
    return objective;
}

bool nearly_equal(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * std::max({std::fabs(a), std::fabs(b), 1.0});
}

// Where the initial value sits among the variable's grid values, if it does.
std::optional<std::uint64_t> initial_grid_digit(const ValidatedVariable& validated) {
    const OptimizationVariable& v = validated.variable;
    const double initial = v.initial.value();
    if (validated.point_count == 1)
        return nearly_equal(initial, v.minimum.value()) ? std::optional<std::uint64_t>(0) : std::nullopt;
    if (nearly_equal(initial, v.maximum.value()))
        return validated.point_count - 1;
    const double k = std::round((initial - v.minimum.value()) / validated.effective_step);
    if (!std::isfinite(k) || k < 0.0 || !(k < static_cast<double>(validated.point_count - 1)))
        return std::nullopt;
    if (!nearly_equal(v.minimum.value() + k * validated.effective_step, initial))
        return std::nullopt;
    return static_cast<std::uint64_t>(k);
}

Status check_settings(const OptimizationSearchSettings& settings) {
    const bool valid = settings.budget >= 1 && settings.budget <= OPTIMIZATION_BUDGET_LIMIT &&
                       settings.stall_limit <= OPTIMIZATION_STALL_LIMIT && std::isfinite(settings.tolerance) &&
                       !(settings.tolerance < 0.0) &&
                       (!settings.target_score || (std::isfinite(*settings.target_score) && !(*settings.target_score < 0.0)));
    if (!valid)
        return fail(DomainErrorCode::InvalidOptimizationDefinition, "Optimization search settings are invalid or unbounded");
    return {};
}

// a × b, or nothing when it overflows.
std::optional<std::uint64_t> checked_product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

}  // namespace

std::string_view objective_kind_name(ObjectiveKind kind) noexcept {
    switch (kind) {
    case ObjectiveKind::MinimizeSwr: return "Minimize SWR";
    case ObjectiveKind::MinimizeMaximumSwr: return "Minimize maximum SWR";
    case ObjectiveKind::MinimizeAbsoluteReactance: return "Minimize absolute reactance";
    case ObjectiveKind::TargetResistance: return "Target resistance";
    case ObjectiveKind::MaximizeDirectionalGain: return "Maximize directional gain";
    case ObjectiveKind::MaximizeFrontToBackRatio: return "Maximize front-to-back ratio";
    case ObjectiveKind::TargetCurrentMagnitude: return "Target current magnitude";
    case ObjectiveKind::MaximizeRadiationEfficiency: return "Maximize radiation efficiency";
    }
    return "";
}

bool is_electrical_objective(ObjectiveKind kind) noexcept {
    switch (kind) {
    case ObjectiveKind::MinimizeSwr:
    case ObjectiveKind::MinimizeMaximumSwr:
    case ObjectiveKind::MinimizeAbsoluteReactance:
    case ObjectiveKind::TargetResistance: return true;
    case ObjectiveKind::MaximizeDirectionalGain:
    case ObjectiveKind::MaximizeFrontToBackRatio:
    case ObjectiveKind::TargetCurrentMagnitude:
    case ObjectiveKind::MaximizeRadiationEfficiency: return false;
    }
    return false;
}

OptimizationObjective minimize_swr_objective(const ObjectId& id, const ObjectId& feed_point_id, double frequency_hz) {
    const DimensionedValue one = domain::new_parameter_value(1.0, ParameterDimension::Scalar).value();
    return OptimizationObjective{.id = id,
                                 .kind = ObjectiveKind::MinimizeSwr,
                                 .feed_point_id = feed_point_id,
                                 .frequencies_hz = {frequency_hz},
                                 .target = one,
                                 .normalization = one,
                                 .weight = 1.0,
                                 .direction = std::nullopt,
                                 .attachment = std::nullopt};
}

Result<OptimizationDefinition> validate_optimization_definition(const domain::AntennaDocument& document,
                                                                std::vector<OptimizationVariable> variables,
                                                                std::vector<OptimizationObjective> objectives) {
    if (variables.empty() || objectives.empty())
        return fail(DomainErrorCode::InvalidOptimizationDefinition,
                    "Optimization requires at least one variable and one objective");
    if (variables.size() > OPTIMIZATION_LIST_LIMIT || objectives.size() > OPTIMIZATION_LIST_LIMIT)
        return limit_error("Optimization variable or objective count exceeds its public bound");

    OptimizationDefinition definition;
    for (OptimizationVariable& variable : variables) {
        for (const ValidatedVariable& earlier : definition.variables)
            if (earlier.variable.id == variable.id || same_target(earlier.variable.target, variable.target))
                return fail(DomainErrorCode::DuplicateOptimizationVariable,
                            "Optimization variable IDs and semantic targets must be unique");
        ValidatedVariable validated = ORVEX_TRY(validate_variable(document, std::move(variable)));
        const auto grid = checked_product(definition.grid_size, validated.point_count);
        if (!grid || *grid > OPTIMIZATION_GRID_LIMIT)
            return limit_error("Combined optimization candidate grid exceeds its public bound");
        definition.grid_size = *grid;
        definition.variables.push_back(std::move(validated));
    }

    for (OptimizationObjective& objective : objectives) {
        for (const OptimizationObjective& earlier : definition.objectives)
            if (earlier.id == objective.id)
                return fail(DomainErrorCode::DuplicateOptimizationObjective,
                            "Optimization objective stable IDs must be unique");
        definition.objectives.push_back(ORVEX_TRY(validate_objective(document, std::move(objective))));
    }

    std::uint64_t index = 0;
    std::uint64_t place = 1;
    bool on_grid = true;
    for (const ValidatedVariable& validated : definition.variables) {
        const std::optional<std::uint64_t> digit = initial_grid_digit(validated);
        if (!digit) {
            on_grid = false;
            break;
        }
        index += *digit * place;
        place *= validated.point_count;
    }
    if (on_grid) {
        definition.initial_grid_index = index;
        definition.candidate_count = definition.grid_size;
    } else {
        if (definition.grid_size == OPTIMIZATION_GRID_LIMIT)
            return limit_error("Initial candidate would exceed the bounded candidate count");
        definition.candidate_count = definition.grid_size + 1;
    }
    definition.source_revision = document.revision;
    return definition;
}

Result<SearchLimits> validate_search_settings(const OptimizationDefinition& definition,
                                              const OptimizationSearchSettings& settings) {
    ORVEX_CHECK(check_settings(settings));
    SearchLimits limits;
    limits.evaluation_count = std::min(settings.budget, definition.candidate_count);

    std::vector<double> frequencies;
    std::set<std::pair<ObjectId, double>> electrical_pairs;
    std::uint64_t physical_objectives = 0;
    for (const OptimizationObjective& objective : definition.objectives) {
        frequencies.insert(frequencies.end(), objective.frequencies_hz.begin(), objective.frequencies_hz.end());
        if (is_electrical_objective(objective.kind)) {
            for (double f : objective.frequencies_hz)
                electrical_pairs.emplace(objective.feed_point_id, f);
        } else {
            ++physical_objectives;
        }
    }
    std::ranges::sort(frequencies);
    limits.distinct_frequency_count =
        static_cast<std::uint64_t>(std::distance(frequencies.begin(), std::unique(frequencies.begin(), frequencies.end())));
    const std::uint64_t retained_per_evaluation = definition.objectives.size() + electrical_pairs.size() +
                                                  definition.variables.size() + physical_objectives;

    const auto invocations = checked_product(limits.evaluation_count, limits.distinct_frequency_count);
    if (!invocations || *invocations > OPTIMIZATION_INVOCATION_LIMIT)
        return limit_error("Optimization backend invocation limit exceeded");
    const auto retained = checked_product(limits.evaluation_count, retained_per_evaluation);
    if (!retained || *retained > OPTIMIZATION_RETAINED_LIMIT)
        return limit_error("Optimization retained-result limit exceeded");
    limits.backend_invocation_estimate = *invocations;
    limits.retained_value_estimate = *retained;
    return limits;
}

Result<std::vector<DimensionedValue>> decode_grid_index(const OptimizationDefinition& definition,
                                                        std::uint64_t grid_index) {
    std::vector<DimensionedValue> values;
    values.reserve(definition.variables.size());
    for (const ValidatedVariable& validated : definition.variables) {
        const std::uint64_t count = validated.point_count;
        const std::uint64_t k = grid_index % count;
        grid_index /= count;
        const OptimizationVariable& v = validated.variable;
        const double value = k == count - 1 ? v.maximum.value()
                                            : v.minimum.value() + static_cast<double>(k) * validated.effective_step;
        values.push_back(ORVEX_TRY(domain::new_parameter_value(value, v.minimum.dimension())));
    }
    return values;
}

Result<std::vector<OptimizationCandidate>> enumerate_search_candidates(const OptimizationDefinition& definition,
                                                                       const OptimizationSearchSettings& settings) {
    ORVEX_CHECK(check_settings(settings));
    const std::uint64_t count = std::min(settings.budget, definition.candidate_count);
    std::vector<OptimizationCandidate> candidates;
    candidates.reserve(count);

    OptimizationCandidate first{.grid_index = definition.initial_grid_index, .values = {}, .ordinal = 0};
    for (const ValidatedVariable& validated : definition.variables)
        first.values.push_back(validated.variable.initial);
    candidates.push_back(std::move(first));
    if (count == 1)
        return candidates;

    const std::uint64_t n = definition.grid_size;
    std::uint64_t stride = 0;
    if (n != 1) {
        stride = split_mix_64(settings.seed ^ 0xD1B54A32D192ED03ULL) % n;
        if (stride == 0)
            stride = 1;
        while (std::gcd(stride, n) != 1) {
            stride += 1;
            if (stride == n)
                stride = 1;
        }
    }
    std::uint64_t p = split_mix_64(settings.seed) % n;
    for (std::uint64_t step = 0; step < n; ++step) {
        if (definition.initial_grid_index != p) {
            candidates.push_back(OptimizationCandidate{
                .grid_index = p, .values = ORVEX_TRY(decode_grid_index(definition, p)), .ordinal = candidates.size()});
            if (candidates.size() == count)
                break;
        }
        p = (p + stride) % n;  // both below 10^12: no overflow
    }
    return candidates;
}

}  // namespace orvex::app
