#pragma once

#include "orvex/domain/values/error.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvex::domain {

// Declaration order is the stored code; never reorder or insert.
enum class ParameterDimension : std::uint8_t {
    Scalar,
    Length,
    Angle,
    Frequency,
    Resistance,
    Capacitance,
    Inductance,
};

// "scalar", "length", ... as used in evaluation messages.
[[nodiscard]] std::string_view dimension_message_word(ParameterDimension dimension) noexcept;

// A finite number in the SI unit of its dimension; made only by
// new_parameter_value, so no infinite or NaN value can exist.
class ParameterValue {
public:
    [[nodiscard]] double value() const noexcept { return value_; }
    [[nodiscard]] ParameterDimension dimension() const noexcept { return dimension_; }

    // Exact numeric equality (-0 equals +0) and the same dimension.
    friend bool operator==(const ParameterValue&, const ParameterValue&) = default;

private:
    ParameterValue(double value, ParameterDimension dimension) noexcept
        : value_(value), dimension_(dimension) {}
    double value_;
    ParameterDimension dimension_;

    friend Result<ParameterValue> new_parameter_value(double value, ParameterDimension dimension);
};

Result<ParameterValue> new_parameter_value(double value, ParameterDimension dimension);

// The code classify_unit_symbol gives a text that is not a unit symbol.
inline constexpr std::uint8_t NOT_A_UNIT_SYMBOL = 7;

struct UnitSymbolClass {
    std::uint8_t code = NOT_A_UNIT_SYMBOL;  // 1..6 a ParameterDimension, 7 none
    double factor = 0.0;                    // to the SI unit; 0 when code is 7

    [[nodiscard]] bool is_unit() const noexcept { return code != NOT_A_UNIT_SYMBOL; }
    [[nodiscard]] ParameterDimension dimension() const noexcept {
        return static_cast<ParameterDimension>(code);
    }
};

// Case-sensitive, exact bytes: "mm" is a unit, "MM" and "mHz" are not.
[[nodiscard]] UnitSymbolClass classify_unit_symbol(std::string_view symbol) noexcept;

inline constexpr std::size_t EXPRESSION_BYTE_LIMIT = 4096;
inline constexpr std::size_t EXPRESSION_TOKEN_LIMIT = 1024;
inline constexpr std::size_t EXPRESSION_DEPTH_LIMIT = 64;

// Declaration order is fixed.
enum class ExpressionTokenKind : std::uint8_t {
    Number,
    Identifier,
    Plus,
    Minus,
    Star,
    Slash,
    LeftParen,
    RightParen,
};

struct ExpressionToken {
    ExpressionTokenKind kind{ExpressionTokenKind::Number};
    double number = 0.0;  // Number only; always finite
    std::string text;     // Identifier only

    friend bool operator==(const ExpressionToken&, const ExpressionToken&) = default;
};

using ExpressionTokens = std::vector<ExpressionToken>;

struct ParameterNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        return std::hash<std::string_view>{}(name);
    }
};

// Parameter name (exact bytes) to its evaluated value.
using ParameterValueTable =
    std::unordered_map<std::string, ParameterValue, ParameterNameHash, std::equal_to<>>;

// 1..1024 tokens, or the first failure.
Result<ExpressionTokens> tokenize_expression(std::string_view text);

// One recursive-descent pass that computes while it parses. Identifiers in
// operand position are looked up in the table; a unit symbol right after a
// number is that number's unit.
Result<ParameterValue> evaluate_expression(ExpressionTokens tokens, const ParameterValueTable& table);

}  // namespace orvex::domain
