/*
 * Turns expression text into tokens and evaluates them into a dimensioned value in SI units.
 * tokenize_expression splits the text into operators, identifiers and numbers, converting each
 * numeric literal at once through inspect_literal and read_literal. evaluate_expression then runs
 * ExpressionParser, a recursive-descent parser over sum, product, operand and primary that looks
 * identifiers up in a value table the caller filled beforehand. A unit symbol from UNIT_SYMBOLS
 * scales the literal directly before it, and each value the parser builds goes through
 * new_parameter_value, which rejects non-finite results. Byte, token and parenthesis-depth limits
 * bound the work and the parser's recursion.
 */
#include "orvex/domain/parameters/parameter_expression.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <utility>

namespace orvex::domain {

namespace {

using Code = DomainErrorCode;

// One accepted unit: factor turns a value in this unit into the dimension's SI base, e.g. 2 mm
// becomes 0.002 m.
struct UnitSymbol {
    std::string_view symbol;
    ParameterDimension dimension;
    double factor;
};

// Symbols are matched exactly and case-sensitively, so "Hz" is a unit and "hz" is not; "deg"
// converts degrees to radians.
constexpr std::array<UnitSymbol, 24> UNIT_SYMBOLS{{
    {"m", ParameterDimension::Length, 1.0},
    {"mm", ParameterDimension::Length, 0.001},
    {"cm", ParameterDimension::Length, 0.01},
    {"km", ParameterDimension::Length, 1000.0},
    {"in", ParameterDimension::Length, 0.0254},
    {"ft", ParameterDimension::Length, 0.3048},
    {"rad", ParameterDimension::Angle, 1.0},
    {"deg", ParameterDimension::Angle, 0.017453292519943295},
    {"Hz", ParameterDimension::Frequency, 1.0},
    {"kHz", ParameterDimension::Frequency, 1000.0},
    {"MHz", ParameterDimension::Frequency, 1000000.0},
    {"GHz", ParameterDimension::Frequency, 1000000000.0},
    {"ohm", ParameterDimension::Resistance, 1.0},
    {"kohm", ParameterDimension::Resistance, 1000.0},
    {"Mohm", ParameterDimension::Resistance, 1000000.0},
    {"F", ParameterDimension::Capacitance, 1.0},
    {"pF", ParameterDimension::Capacitance, 1e-12},
    {"nF", ParameterDimension::Capacitance, 1e-9},
    {"uF", ParameterDimension::Capacitance, 1e-6},
    {"mF", ParameterDimension::Capacitance, 0.001},
    {"H", ParameterDimension::Inductance, 1.0},
    {"nH", ParameterDimension::Inductance, 1e-9},
    {"uH", ParameterDimension::Inductance, 1e-6},
    {"mH", ParameterDimension::Inductance, 0.001},
}};

// Must equal the longest symbol in the table ("kohm", "Mohm"); a longer entry would never match,
// because classify_unit_symbol rejects longer text before scanning.
constexpr std::size_t LONGEST_UNIT_SYMBOL = 4;

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

bool is_letter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_identifier_byte(char c) noexcept { return is_letter(c) || is_digit(c) || c == '_'; }

// A vertical tab is not in the set, so it ends tokenizing with an unsupported-token error.
bool is_expression_space(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::unexpected<DomainError> evaluation_failure(std::string detail) {
    return fail(Code::ParameterEvaluationFailed, std::move(detail));
}

// Saturates far beyond any double's decimal range so absurd exponents stay
// well-defined.
constexpr std::int64_t EXPONENT_SATURATION = 1'000'000'000;

// A literal run: digits [ '.' digits ] [ ('e'|'E') [sign] digits ], with at
// least one mantissa digit. leading_exponent is the decimal exponent of the
// first non-zero digit; its sign tells overflow from underflow when the
// conversion is out of range.
struct LiteralShape {
    bool valid = false;
    bool all_zero = true;
    std::int64_t leading_exponent = 0;
};

// Examples: "120" has its first non-zero digit at 10^2, so leading_exponent is 2; "0.00123e5" has
// it at 10^-3 in the fraction, shifted by 5, which also gives 2. An all-zero mantissa such as
// "0.000e9" is valid but keeps leading_exponent at 0.
LiteralShape inspect_literal(std::string_view run) noexcept {
    LiteralShape shape;
    std::size_t i = 0;
    std::size_t mantissa_digits = 0;
    std::int64_t integer_digits = 0;
    std::int64_t fraction_digits = 0;
    bool leading_in_fraction = false;
    std::int64_t leading_index = 0;  // 1-based within its part
    bool seen_point = false;
    for (; i < run.size(); ++i) {
        const char c = run[i];
        if (c == '.') {
            // A second point makes the shape invalid, e.g. "1.2.3".
            if (seen_point)
                return shape;
            seen_point = true;
            continue;
        }
        if (!is_digit(c))
            break;
        ++mantissa_digits;
        if (seen_point)
            ++fraction_digits;
        else
            ++integer_digits;
        if (c != '0' && shape.all_zero) {
            shape.all_zero = false;
            leading_in_fraction = seen_point;
            leading_index = seen_point ? fraction_digits : integer_digits;
        }
    }
    // A run of only '.' or '.e5' has no mantissa digit and is rejected.
    if (mantissa_digits == 0)
        return shape;
    std::int64_t exponent = 0;
    // Anything after the mantissa must start an exponent; runs the tokenizer can produce, such as
    // "2.5e" or "1e-", fail here for lack of exponent digits.
    if (i < run.size()) {
        if (run[i] != 'e' && run[i] != 'E')
            return shape;
        ++i;
        bool negative = false;
        if (i < run.size() && (run[i] == '+' || run[i] == '-')) {
            negative = run[i] == '-';
            ++i;
        }
        if (i == run.size())
            return shape;
        for (; i < run.size(); ++i) {
            if (!is_digit(run[i]))
                return shape;
            // Once the exponent reaches the saturation value, further digits are read but not
            // accumulated, so it stays below 10^10 and cannot overflow int64.
            if (exponent < EXPONENT_SATURATION)
                exponent = exponent * 10 + (run[i] - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    shape.valid = true;
    if (!shape.all_zero) {
        // Integer digit k of n sits at 10^(n-k), fraction digit k at 10^-k.
        const std::int64_t position = leading_in_fraction ? -leading_index : integer_digits - leading_index;
        shape.leading_exponent = position + exponent;
    }
    return shape;
}

// Checks the run's shape first, then converts with from_chars in general format, which must
// consume the whole run.
Result<double> read_literal(std::string_view run) {
    const LiteralShape shape = inspect_literal(run);
    if (!shape.valid)
        return evaluation_failure("Invalid numeric literal");
    double value = 0.0;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // from_chars reports both directions alike; only an overflow is an error.
        if (shape.all_zero || shape.leading_exponent < 0)
            return 0.0;
        // An underflow such as "1e-400", with leading_exponent -400, has already returned 0.0
        // above; an overflow such as "1e400" ends here.
        return evaluation_failure("Expression numeric literal must be finite");
    }
    if (ec != std::errc{} || end != run.data() + run.size())
        return evaluation_failure("Invalid numeric literal");
    // Covers a non-finite value that converted without an error code.
    if (!std::isfinite(value))
        return evaluation_failure("Expression numeric literal must be finite");
    return value;
}

// Exact comparison: -0.0 also counts as zero, while any tiny non-zero divisor passes.
bool is_zero(double value) noexcept { return value == 0.0; }

class ExpressionParser {
public:
    // Holds references only; the tokens and table must outlive the parser, which
    // evaluate_expression ensures by keeping both for the call.
    ExpressionParser(const ExpressionTokens& tokens, const ParameterValueTable& table) noexcept
        : tokens_(tokens), table_(table) {}

    // expression = sum, end
    Result<ParameterValue> expression() {
        // Any token left after a full sum is an error: '1 2' and '(2) mm' both stop here.
        auto value = ORVEX_TRY(sum());
        if (position_ < tokens_.size())
            return evaluation_failure("Unexpected trailing expression token");
        return value;
    }

private:
    // nullptr past the end, which the callers treat as end of input.
    [[nodiscard]] const ExpressionToken* next() const noexcept {
        return position_ < tokens_.size() ? &tokens_[position_] : nullptr;
    }

    [[nodiscard]] bool next_is(ExpressionTokenKind kind) const noexcept {
        const auto* token = next();
        return token != nullptr && token->kind == kind;
    }

    // sum = product { (+|-) product }, left to right
    Result<ParameterValue> sum() {
        auto left = ORVEX_TRY(product());
        while (next_is(ExpressionTokenKind::Plus) || next_is(ExpressionTokenKind::Minus)) {
            const bool subtract = next()->kind == ExpressionTokenKind::Minus;
            ++position_;
            const auto right = ORVEX_TRY(product());
            // Addition needs identical dimensions: '1 m + 2' fails because 2 is scalar, while '1 m
            // + 2 cm' gives 1.02 m.
            if (left.dimension() != right.dimension())
                return evaluation_failure("Addition and subtraction require equal dimensions");
            const double result = subtract ? left.value() - right.value() : left.value() + right.value();
            // Checked again because a sum of finite values can overflow to infinity, e.g. 1e308 +
            // 1e308.
            left = ORVEX_TRY(new_parameter_value(result, left.dimension()));
        }
        return left;
    }

    // product = operand { (*|/) operand }, left to right
    Result<ParameterValue> product() {
        auto left = ORVEX_TRY(operand());
        // Multiplication and division chain left to right, so '8 / 2 / 2' is 2 and '6 m / 2 m * 3'
        // is scalar 9.
        while (next_is(ExpressionTokenKind::Star) || next_is(ExpressionTokenKind::Slash)) {
            const bool divide = next()->kind == ExpressionTokenKind::Slash;
            ++position_;
            const auto right = ORVEX_TRY(operand());
            if (divide)
                left = ORVEX_TRY(quotient(left, right));
            else
                left = ORVEX_TRY(multiply(left, right));
        }
        return left;
    }

    // At most one factor may carry a dimension: '2 m * 3' is 6 m, '2 m * 3 m' fails.
    static Result<ParameterValue> multiply(const ParameterValue& a, const ParameterValue& b) {
        ParameterDimension dimension{};
        if (a.dimension() == ParameterDimension::Scalar)
            dimension = b.dimension();
        else if (b.dimension() == ParameterDimension::Scalar)
            dimension = a.dimension();
        else
            return evaluation_failure("Multiplication would create an unsupported dimension");
        return new_parameter_value(a.value() * b.value(), dimension);
    }

    static Result<ParameterValue> quotient(const ParameterValue& a, const ParameterValue& b) {
        // Zero is tested before the dimensions: '1 m / (2 - 2)' is a division by zero.
        if (is_zero(b.value()))
            return evaluation_failure("Division by zero");
        ParameterDimension dimension{};
        // Dividing by a scalar keeps the dividend's dimension and equal dimensions cancel to
        // scalar ('6 m / 2 m' is 3); anything else, such as '1 / 2 m', fails.
        if (b.dimension() == ParameterDimension::Scalar)
            dimension = a.dimension();
        else if (a.dimension() == b.dimension())
            dimension = ParameterDimension::Scalar;
        else
            return evaluation_failure("Division would create an unsupported dimension");
        return new_parameter_value(a.value() / b.value(), dimension);
    }

    // operand = { + } ( - operand | primary ). Unary minus negates the whole
    // operand; counting the signs keeps deep '- - - ...' chains off the stack.
    Result<ParameterValue> operand() {
        // '- + - 3' toggles twice and yields 3; because operand sits below product, '-2 * 3' is
        // (-2) * 3.
        bool negate = false;
        for (;;) {
            while (next_is(ExpressionTokenKind::Plus))
                ++position_;
            if (!next_is(ExpressionTokenKind::Minus))
                break;
            ++position_;
            negate = !negate;
        }
        auto value = ORVEX_TRY(primary());
        if (negate)
            return new_parameter_value(-value.value(), value.dimension());
        return value;
    }

    // primary = number [unit] | identifier | ( sum )
    Result<ParameterValue> primary() {
        // Null here means the input ended where a value was expected, e.g. '2 *'.
        const auto* token = next();
        if (token == nullptr)
            return evaluation_failure("Expression ended unexpectedly");
        switch (token->kind) {
        case ExpressionTokenKind::Number:
            return number_with_unit();
        case ExpressionTokenKind::Identifier: {
            ++position_;
            // The table holds only what the caller evaluated beforehand; an identifier it lacks,
            // including a unit symbol that does not follow a number as in '2 * m', fails as
            // unknown.
            const auto found = table_.find(std::string_view{token->text});
            if (found == table_.end())
                return evaluation_failure("Unknown parameter '" + token->text + "'");
            return found->second;
        }
        case ExpressionTokenKind::LeftParen: {
            ++position_;
            // Only parentheses re-enter sum (unary signs are handled in a loop), so this counter
            // bounds the parser's recursion: more than EXPRESSION_DEPTH_LIMIT open parentheses at
            // once fail.
            ++depth_;
            if (depth_ > EXPRESSION_DEPTH_LIMIT)
                return fail(Code::ParameterResourceLimitExceeded, "Expression parser depth exceeds 64");
            auto value = ORVEX_TRY(sum());
            // E.g. '(1 + 2' reaches the end of input here.
            if (!next_is(ExpressionTokenKind::RightParen))
                return evaluation_failure("Missing closing parenthesis");
            ++position_;
            --depth_;
            return value;
        }
        default:
            // Reached by a stray ')', '*' or '/' where a value should start.
            return evaluation_failure("Expected a value or parenthesized expression");
        }
    }

    // A unit binds only to the literal right before it.
    Result<ParameterValue> number_with_unit() {
        // The literal was already converted while tokenizing; only the unit scaling happens here.
        const double number = tokens_[position_].number;
        ++position_;
        // Any identifier right after a literal is tried as a unit: '3 mm' is 0.003 m, while '3 x'
        // stays scalar 3 and leaves x, which then fails as a trailing token.
        if (const auto* unit = next(); unit != nullptr && unit->kind == ExpressionTokenKind::Identifier) {
            const auto symbol = classify_unit_symbol(unit->text);
            if (symbol.is_unit()) {
                ++position_;
                return new_parameter_value(number * symbol.factor, symbol.dimension());
            }
        }
        return new_parameter_value(number, ParameterDimension::Scalar);
    }

    const ExpressionTokens& tokens_;
    const ParameterValueTable& table_;
    std::size_t position_ = 0;
    std::size_t depth_ = 0;
};

}  // namespace

// "unknown" only for a value outside the listed enumerators.
std::string_view dimension_message_word(ParameterDimension dimension) noexcept {
    switch (dimension) {
    case ParameterDimension::Scalar: return "scalar";
    case ParameterDimension::Length: return "length";
    case ParameterDimension::Angle: return "angle";
    case ParameterDimension::Frequency: return "frequency";
    case ParameterDimension::Resistance: return "resistance";
    case ParameterDimension::Capacitance: return "capacitance";
    case ParameterDimension::Inductance: return "inductance";
    }
    return "unknown";
}

// Every value the parser builds passes through here; NaN and infinities fail with InvalidParameter
// rather than ParameterEvaluationFailed.
Result<ParameterValue> new_parameter_value(double value, ParameterDimension dimension) {
    if (!std::isfinite(value))
        return fail(Code::InvalidParameter, "Parameter value must be finite");
    return ParameterValue{value, dimension};
}

// Empty or over-long text is rejected before the table scan; a miss also returns a
// default-constructed class, which callers test with is_unit().
UnitSymbolClass classify_unit_symbol(std::string_view symbol) noexcept {
    if (symbol.empty() || symbol.size() > LONGEST_UNIT_SYMBOL)
        return {};
    for (const auto& unit : UNIT_SYMBOLS) {
        if (unit.symbol == symbol)
            return {static_cast<std::uint8_t>(unit.dimension), unit.factor};
    }
    return {};
}

Result<ExpressionTokens> tokenize_expression(std::string_view text) {
    // Empty text fails with the resource-limit code; whitespace-only text passes this check and
    // fails below as empty.
    if (text.empty() || text.size() > EXPRESSION_BYTE_LIMIT)
        return fail(Code::ParameterResourceLimitExceeded, "Expression must contain 1-4096 bytes");
    ExpressionTokens tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (is_expression_space(c)) {
            ++i;
            continue;
        }
        ExpressionToken token;
        switch (c) {
        case '(': token.kind = ExpressionTokenKind::LeftParen; ++i; break;
        case ')': token.kind = ExpressionTokenKind::RightParen; ++i; break;
        case '*': token.kind = ExpressionTokenKind::Star; ++i; break;
        case '+': token.kind = ExpressionTokenKind::Plus; ++i; break;
        case '-': token.kind = ExpressionTokenKind::Minus; ++i; break;
        case '/': token.kind = ExpressionTokenKind::Slash; ++i; break;
        default:
            // A number run also takes the letters e and E and a sign right after them, so '2e-3'
            // is one literal while '2-3' splits at the minus; '3em' yields the run '3e', an
            // invalid literal.
            if (is_digit(c) || c == '.') {
                const std::size_t start = i;
                ++i;
                while (i < text.size()) {
                    const char b = text[i];
                    const bool sign_of_exponent =
                        (b == '+' || b == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E');
                    if (!is_digit(b) && b != '.' && b != 'e' && b != 'E' && !sign_of_exponent)
                        break;
                    ++i;
                }
                token.kind = ExpressionTokenKind::Number;
                token.number = ORVEX_TRY(read_literal(text.substr(start, i - start)));
            } else if (is_letter(c) || c == '_') {
                const std::size_t start = i;
                while (i < text.size() && is_identifier_byte(text[i]))
                    ++i;
                token.kind = ExpressionTokenKind::Identifier;
                token.text.assign(text.substr(start, i - start));
            } else {
                return evaluation_failure("Expression contains an unsupported token");
            }
        }
        tokens.push_back(std::move(token));
        // Checked after each push, so the error comes with the first token past the limit.
        if (tokens.size() > EXPRESSION_TOKEN_LIMIT)
            return fail(Code::ParameterResourceLimitExceeded, "Expression token count exceeds 1024");
    }
    // Reached only when the text is all whitespace.
    if (tokens.empty())
        return evaluation_failure("Expression is empty");
    return tokens;
}

// The tokens are owned by this call, so the parser's reference to them lasts for the whole
// evaluation.
Result<ParameterValue> evaluate_expression(ExpressionTokens tokens, const ParameterValueTable& table) {
    return ExpressionParser{tokens, table}.expression();
}

}  // namespace orvex::domain
