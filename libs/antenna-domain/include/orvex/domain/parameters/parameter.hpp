#pragma once

#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvex::domain {

inline constexpr std::size_t PARAMETER_COUNT_LIMIT = 4096;
inline constexpr std::size_t PARAMETER_DEPTH_LIMIT = 256;
inline constexpr std::size_t PARAMETER_NAME_LIMIT = 64;
inline constexpr std::size_t PARAMETER_DESCRIPTION_LIMIT = 1024;

// A fixed value in SI units, or an expression text that may name other
// parameters.
class ParameterSource {
public:
    struct SiValue {
        ParameterValue value;
        friend bool operator==(const SiValue&, const SiValue&) = default;
    };
    struct Expression {
        std::string text;
        friend bool operator==(const Expression&, const Expression&) = default;
    };

    ParameterSource(SiValue source) : source_(std::move(source)) {}
    ParameterSource(Expression source) : source_(std::move(source)) {}

    // Null when the source is the other variant.
    [[nodiscard]] const SiValue* si_value() const noexcept { return std::get_if<SiValue>(&source_); }
    [[nodiscard]] const Expression* expression() const noexcept { return std::get_if<Expression>(&source_); }
    [[nodiscard]] const std::variant<SiValue, Expression>& variant() const noexcept { return source_; }

    friend bool operator==(const ParameterSource&, const ParameterSource&) = default;

private:
    std::variant<SiValue, Expression> source_;
};

// A named parameter; made only by new_parameter.
class Parameter {
public:
    [[nodiscard]] const ObjectId& id() const noexcept { return id_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] ParameterDimension dimension() const noexcept { return dimension_; }
    [[nodiscard]] const ParameterSource& source() const noexcept { return source_; }
    [[nodiscard]] const std::string& description() const noexcept { return description_; }
    [[nodiscard]] const std::optional<std::string>& display_unit() const noexcept { return display_unit_; }

    friend bool operator==(const Parameter&, const Parameter&) = default;

private:
    Parameter(ObjectId id, std::string name, ParameterDimension dimension, ParameterSource source,
              std::string description, std::optional<std::string> display_unit)
        : id_(id),
          name_(std::move(name)),
          dimension_(dimension),
          source_(std::move(source)),
          description_(std::move(description)),
          display_unit_(std::move(display_unit)) {}

    ObjectId id_;
    std::string name_;
    ParameterDimension dimension_;
    ParameterSource source_;
    std::string description_;
    std::optional<std::string> display_unit_;

    friend Result<Parameter> new_parameter(ObjectId, std::string, ParameterDimension, ParameterSource,
                                           std::string, std::optional<std::string>);
};

// Checks the name, the description, that an expression tokenizes and the
// display unit; never evaluates.
Result<Parameter> new_parameter(ObjectId id, std::string name, ParameterDimension dimension,
                                ParameterSource source, std::string description,
                                std::optional<std::string> display_unit = std::nullopt);

struct EvaluatedParameter {
    std::string name;
    ParameterValue value;
    ObjectId id;

    friend bool operator==(const EvaluatedParameter&, const EvaluatedParameter&) = default;
};

// Count, unique IDs and names, then a full evaluation; the list comes back
// unchanged.
Result<std::vector<Parameter>> validate_parameter_set(std::vector<Parameter> parameters);

// Every parameter evaluated once, in ascending byte order of the names; the
// result is in that order too. The first failure in that order is returned.
Result<std::vector<EvaluatedParameter>> evaluate_parameters(std::span<const Parameter> parameters);

// Evaluates the whole list, then picks the name.
Result<ParameterValue> evaluate_parameter_by_name(std::span<const Parameter> parameters, std::string_view name);

// The value of one name in the result of evaluate_parameters, as
// evaluate_parameter_by_name would give it ("Parameter name was not found"
// otherwise). Lets a caller evaluate the list once and look up many names.
Result<ParameterValue> find_evaluated_parameter(std::span<const EvaluatedParameter> evaluated,
                                                std::string_view name);

// The first parameter with this id, or null.
[[nodiscard]] const Parameter* find_parameter_by_id(std::span<const Parameter> parameters,
                                                    const ObjectId& id) noexcept;

// Finds the parameter by id ("Parameter ID was not found"), then evaluates it
// by its name.
Result<ParameterValue> evaluate_parameter_by_id(std::span<const Parameter> parameters, const ObjectId& id);

// Appends the parameter; the caller's list changes only on success.
Status add_parameter(std::vector<Parameter>& parameters, Parameter parameter);

// Replaces the parameter with the same id in place; the caller's list changes
// only on success.
Status replace_parameter(std::vector<Parameter>& parameters, Parameter parameter);

// IDs of the parameters whose expression names the one with this id
// directly, sorted by their names.
Result<std::vector<ObjectId>> collect_parameter_references(std::span<const Parameter> parameters,
                                                           const ObjectId& id);

}  // namespace orvex::domain
