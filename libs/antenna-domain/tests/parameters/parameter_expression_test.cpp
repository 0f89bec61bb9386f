/*
 * Tests the parameter expression code: a tokenizer that turns text into number, name, operator and
 * parenthesis tokens, and an evaluator that folds those tokens against a table of named values
 * into a finite value with a dimension. Most tests are tables of cases run in one loop. The
 * helpers build inputs: evaluate_text runs tokenizing and then evaluation, while nested and
 * signed_ones build texts at the depth and token-count limits. Other tests check unit symbol
 * lookup, the finiteness rule of new_parameter_value and the word used for each dimension.
 */
#include "orvex/domain/parameters/parameter_expression.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace orvex::domain {
namespace {

using D = ParameterDimension;
using K = ExpressionTokenKind;
using Code = DomainErrorCode;

// A tokenizer error is returned unchanged, so the error cases check tokenizer and evaluator
// failures through one path; the table defaults to empty.
Result<ParameterValue> evaluate_text(std::string_view text, const ParameterValueTable& table = {}) {
    auto tokens = tokenize_expression(text);
    if (!tokens)
        return std::unexpected(tokens.error());
    return evaluate_expression(std::move(*tokens), table);
}

// Wraps inner in depth parenthesis pairs, e.g. nested(2, "1") gives "((1))"; depth 64 still
// evaluates and 65 exceeds the parser depth limit.
std::string nested(int depth, std::string_view inner) {
    return std::string(static_cast<std::size_t>(depth), '(') + std::string{inner} +
           std::string(static_cast<std::size_t>(depth), ')');
}

// '-1' then pairs of '+1': 2 + 2 * pairs tokens.
std::string signed_ones(int pairs) {
    std::string text = "-1";
    // signed_ones(511) gives 2 + 1022 = 1024 tokens, exactly EXPRESSION_TOKEN_LIMIT, and evaluates
    // to -1 + 511 = 510; signed_ones(512) gives 1026 tokens.
    for (int i = 0; i < pairs; ++i)
        text += "+1";
    return text;
}

// Values come from dereferencing new_parameter_value results, so each entry must be finite or the
// dereference is invalid.
ParameterValueTable table_with(std::initializer_list<std::pair<std::string, ParameterValue>> entries) {
    ParameterValueTable table;
    for (const auto& [name, value] : entries)
        table.emplace(name, value);
    return table;
}

TEST(ParameterExpression, EvaluatesToValueAndDimension) {
    // The table holds a scalar named 'm' to show that position decides whether 'm' is read as a
    // unit or as a name.
    const auto table = table_with({
        {"x", *new_parameter_value(4.0, D::Scalar)},
        {"m", *new_parameter_value(5.0, D::Scalar)},
        {"wavelength", *new_parameter_value(20.0, D::Length)},
    });
    struct Case { std::string text; double value; D dimension; };
    // Worked sums: "1 in + 1 ft" is 0.0254 + 0.3048 = 0.3302 m, and "3 GHz - 2 kHz + 1 Hz" is 3e9
    // - 2000 + 1. A unit binds to its literal before '*', so "2 * 3 m" is 6 m. Literals that
    // underflow are accepted as 0, unlike ones that overflow.
    const Case cases[] = {
        {"2mm", 0.002, D::Length},
        {"2 mm", 0.002, D::Length},
        {"2e-3 m", 0.002, D::Length},
        {"2e3mm", 2.0, D::Length},
        {"1 in + 1 ft", 0.3302, D::Length},
        {"2 ft", 0.6096, D::Length},
        {"1 cm + 1 km", 1000.01, D::Length},
        {"90 deg", std::numbers::pi / 2, D::Angle},
        {"1 rad", 1.0, D::Angle},
        {"14.2 MHz", 1.42e7, D::Frequency},
        {"3 GHz - 2 kHz + 1 Hz", 2999998001.0, D::Frequency},
        {"10 MHz / 2", 5e6, D::Frequency},
        {"50 ohm + 1 kohm + 1 Mohm", 1001050.0, D::Resistance},
        {"100 pF", 1e-10, D::Capacitance},
        {"1 F + 1 nF + 1 uF + 1 mF", 1.001001001, D::Capacitance},
        {"1 H + 1 nH + 1 uH + 1 mH", 1.001001001, D::Inductance},
        {"6 m / 2 m", 3.0, D::Scalar},
        {"2 * 3 m", 6.0, D::Length},
        {"wavelength / 4", 5.0, D::Length},
        {"2 * x + 30", 38.0, D::Scalar},
        {"2 m", 2.0, D::Length},  // a unit even though the table holds 'm'
        {"m", 5.0, D::Scalar},    // in operand position it is a name
        {"- - 2", 2.0, D::Scalar},
        {"+ + 2", 2.0, D::Scalar},
        {"-2 * 3", -6.0, D::Scalar},
        {"-(1 + 2) * 3", -9.0, D::Scalar},
        {"- + - 2", 2.0, D::Scalar},
        {"8 / 4 / 2", 1.0, D::Scalar},
        {"1 - 2 - 3", -4.0, D::Scalar},
        {"1.", 1.0, D::Scalar},
        {".5", 0.5, D::Scalar},
        {"1E+2", 100.0, D::Scalar},
        {"0.1", 0.1, D::Scalar},
        {"1e-400", 0.0, D::Scalar},
        {"0e999999999999999999999", 0.0, D::Scalar},
        {"0." + std::string(400, '0') + "1", 0.0, D::Scalar},
        {"4.9e-324", std::numeric_limits<double>::denorm_min(), D::Scalar},
        {"1.7976931348623157e308", std::numeric_limits<double>::max(), D::Scalar},
        {"1" + std::string(400, '0') + "e-400", 1.0, D::Scalar},
        {"1\f+\r\n2\t", 3.0, D::Scalar},
        {nested(64, "7 mm"), 0.007, D::Length},
        {signed_ones(511), 510.0, D::Scalar},
    };
    for (const auto& c : cases) {
        const auto r = evaluate_text(c.text, table);
        // The streamed message is only built when the assertion fails, so r.error() is only
        // reached on a failed result.
        ASSERT_TRUE(r) << c.text << ": " << r.error().display();
        // EXPECT_DOUBLE_EQ allows a few units of rounding, which the multi-term unit sums need.
        EXPECT_DOUBLE_EQ(r->value(), c.value) << c.text;
        EXPECT_EQ(r->dimension(), c.dimension) << c.text;
    }
}

TEST(ParameterExpression, ReadsLiteralsCorrectlyRounded) {
    struct Case { std::string_view text; double value; };
    // Compared exactly below, so each literal must round to the nearest double. 9007199254740993
    // is 2^53 + 1, halfway between two doubles, and rounds to the even 2^53.
    const Case cases[] = {
        {"0.1", 0.1},
        {"0.3", 0.3},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062327e-324", 0.0},  // just below half the smallest subnormal
        {"9007199254740993", 9007199254740992.0},
    };
    for (const auto& c : cases) {
        const auto tokens = tokenize_expression(c.text);
        ASSERT_TRUE(tokens) << c.text;
        // Each text must be one number token, with no sign or unit split off.
        ASSERT_EQ(tokens->size(), 1u);
        EXPECT_EQ((*tokens)[0].number, c.value) << c.text;
    }
}

TEST(ParameterExpression, NegationKeepsTheSignOfZero) {
    // A set sign bit shows that unary minus negates, since computing 0 - 0 would give +0.
    const auto r = evaluate_text("-0");
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::signbit(r->value()));
}

TEST(ParameterExpression, FailsWithMessageAndCode) {
    const auto table = table_with({{"x", *new_parameter_value(1.0, D::Scalar)}});
    struct Case { std::string text; Code code; std::string_view detail; };
    const Code evaluation = Code::ParameterEvaluationFailed;
    const Code limit = Code::ParameterResourceLimitExceeded;
    // The byte-size limit is checked on the raw text, so "" fails with the limit code while
    // whitespace alone fails as empty. "2em" fails as a bad exponent rather than 2 followed by a
    // unit. "0x10" reads as 0 then the name x10, and a unit is only taken directly after a number
    // literal, hence the trailing-token errors for "x mm" and "(2) mm". Symbols and names are
    // case-sensitive. An overflowing result reports InvalidParameter, the code new_parameter_value
    // uses, and a zero divisor is rejected before its dimension is checked.
    const Case cases[] = {
        {"", limit, "Expression must contain 1-4096 bytes"},
        {std::string(4097, ' '), limit, "Expression must contain 1-4096 bytes"},
        {" \t \r\n", evaluation, "Expression is empty"},
        {"1.2.3", evaluation, "Invalid numeric literal"},
        {"2em", evaluation, "Invalid numeric literal"},
        {".", evaluation, "Invalid numeric literal"},
        {"1e", evaluation, "Invalid numeric literal"},
        {"2e+", evaluation, "Invalid numeric literal"},
        {"1e5e3", evaluation, "Invalid numeric literal"},
        {"1e400", evaluation, "Expression numeric literal must be finite"},
        {"1.7976931348623159e308", evaluation, "Expression numeric literal must be finite"},
        {"1" + std::string(400, '0'), evaluation, "Expression numeric literal must be finite"},
        {"0.001e99999999999999999999", evaluation, "Expression numeric literal must be finite"},
        {"2 ^ 3", evaluation, "Expression contains an unsupported token"},
        {"a % b", evaluation, "Expression contains an unsupported token"},
        {"1 \v+ 2", evaluation, "Expression contains an unsupported token"},
        {"2 \xC2\xB5m", evaluation, "Expression contains an unsupported token"},
        {"1 +", evaluation, "Expression ended unexpectedly"},
        {"-", evaluation, "Expression ended unexpectedly"},
        {"()", evaluation, "Expected a value or parenthesized expression"},
        {"* 2", evaluation, "Expected a value or parenthesized expression"},
        {"(1", evaluation, "Missing closing parenthesis"},
        {"(1 2)", evaluation, "Missing closing parenthesis"},
        {"1)", evaluation, "Unexpected trailing expression token"},
        {"2 (3)", evaluation, "Unexpected trailing expression token"},
        {"(2) mm", evaluation, "Unexpected trailing expression token"},
        {"x mm", evaluation, "Unexpected trailing expression token"},
        {"2 mHz", evaluation, "Unexpected trailing expression token"},
        {"2 Ohm", evaluation, "Unexpected trailing expression token"},
        {"0x10", evaluation, "Unexpected trailing expression token"},
        {"q + 1", evaluation, "Unknown parameter 'q'"},
        {"X", evaluation, "Unknown parameter 'X'"},
        {"M", evaluation, "Unknown parameter 'M'"},
        {"1 m + 1", evaluation, "Addition and subtraction require equal dimensions"},
        {"1 m - 1 MHz", evaluation, "Addition and subtraction require equal dimensions"},
        {"2 m * 3 m", evaluation, "Multiplication would create an unsupported dimension"},
        {"1 / 2 m", evaluation, "Division would create an unsupported dimension"},
        {"1 MHz / 2 m", evaluation, "Division would create an unsupported dimension"},
        {"1 / 0", evaluation, "Division by zero"},
        {"0 / 0", evaluation, "Division by zero"},
        {"1 m / (2 - 2)", evaluation, "Division by zero"},
        {"1 / -0", evaluation, "Division by zero"},
        {"1 / (0 m)", evaluation, "Division by zero"},  // zero before the dimension rule
        {"1e308 * 10", Code::InvalidParameter, "Parameter value must be finite"},
        {"1e308 + 1e308", Code::InvalidParameter, "Parameter value must be finite"},
        {"-1e308 - 1e308", Code::InvalidParameter, "Parameter value must be finite"},
        {"1e308 / 0.1", Code::InvalidParameter, "Parameter value must be finite"},
        {"1e308 km", Code::InvalidParameter, "Parameter value must be finite"},
        {nested(65, "1"), limit, "Expression parser depth exceeds 64"},
        {signed_ones(512), limit, "Expression token count exceeds 1024"},
        // The 1025th token fails at once, before the bad byte after it is read.
        {signed_ones(511) + "+ %", limit, "Expression token count exceeds 1024"},
        {signed_ones(511) + "%", evaluation, "Expression contains an unsupported token"},
    };
    for (const auto& c : cases) {
        const auto r = evaluate_text(c.text, table);
        ASSERT_FALSE(r) << c.text;
        // Both the code and the exact detail text are part of the expected result.
        EXPECT_EQ(r.error().code, c.code) << c.text;
        EXPECT_EQ(r.error().detail, c.detail) << c.text;
    }
}

TEST(ParameterExpression, TokenizesNumbersNamesAndOperators) {
    struct Case { std::string_view text; std::vector<ExpressionToken> tokens; };
    // Tokens compare as kind, number and text; number stays 0 for non-numbers and text stays empty
    // for non-names. A leading sign is a separate Minus token, while the '+' inside "1e+5" belongs
    // to the exponent and the next '+' is an operator.
    const Case cases[] = {
        {"0x10", {{K::Number, 0.0, ""}, {K::Identifier, 0.0, "x10"}}},
        {"-2", {{K::Minus, 0.0, ""}, {K::Number, 2.0, ""}}},
        {"2e3mm", {{K::Number, 2000.0, ""}, {K::Identifier, 0.0, "mm"}}},
        {"1e+5+3", {{K::Number, 1e5, ""}, {K::Plus, 0.0, ""}, {K::Number, 3.0, ""}}},
        {"_a1*(b)/c", {{K::Identifier, 0.0, "_a1"}, {K::Star, 0.0, ""}, {K::LeftParen, 0.0, ""},
                       {K::Identifier, 0.0, "b"}, {K::RightParen, 0.0, ""}, {K::Slash, 0.0, ""},
                       {K::Identifier, 0.0, "c"}}},
    };
    for (const auto& c : cases) {
        const auto tokens = tokenize_expression(c.text);
        ASSERT_TRUE(tokens) << c.text;
        EXPECT_EQ(*tokens, c.tokens) << c.text;
    }
}

TEST(ParameterExpression, SizeLimitsAreInclusive) {
    // One digit plus 4095 spaces is 4096 bytes, the top of the accepted 1-4096 range.
    EXPECT_TRUE(tokenize_expression("1" + std::string(4095, ' ')));
    const auto tokens = tokenize_expression(signed_ones(511));
    ASSERT_TRUE(tokens);
    // 1024 tokens are accepted; only the 1025th fails.
    EXPECT_EQ(tokens->size(), EXPRESSION_TOKEN_LIMIT);
}

TEST(ParameterExpression, ClassifiesUnitSymbols) {
    struct Case { std::string_view symbol; D dimension; double factor; };
    // Factors are compared exactly, so each must equal the double given here, e.g. deg as pi /
    // 180.
    const Case units[] = {
        {"m", D::Length, 1.0}, {"mm", D::Length, 0.001}, {"cm", D::Length, 0.01},
        {"km", D::Length, 1000.0}, {"in", D::Length, 0.0254}, {"ft", D::Length, 0.3048},
        {"rad", D::Angle, 1.0}, {"deg", D::Angle, 0.017453292519943295},
        {"Hz", D::Frequency, 1.0}, {"kHz", D::Frequency, 1e3}, {"MHz", D::Frequency, 1e6},
        {"GHz", D::Frequency, 1e9}, {"ohm", D::Resistance, 1.0}, {"kohm", D::Resistance, 1e3},
        {"Mohm", D::Resistance, 1e6}, {"F", D::Capacitance, 1.0}, {"pF", D::Capacitance, 1e-12},
        {"nF", D::Capacitance, 1e-9}, {"uF", D::Capacitance, 1e-6}, {"mF", D::Capacitance, 1e-3},
        {"H", D::Inductance, 1.0}, {"nH", D::Inductance, 1e-9}, {"uH", D::Inductance, 1e-6},
        {"mH", D::Inductance, 1e-3},
    };
    for (const auto& c : units) {
        const auto u = classify_unit_symbol(c.symbol);
        // The unit's code holds the dimension's enum value as a byte.
        EXPECT_EQ(u.code, static_cast<std::uint8_t>(c.dimension)) << c.symbol;
        EXPECT_EQ(u.factor, c.factor) << c.symbol;
    }
    // Matching is exact and case-sensitive: no other casing, plural or spelled-out form is
    // accepted, and the empty symbol is not a unit.
    for (const std::string_view other : {"mHz", "Ohm", "MM", "M", "", "meter", "kohms", "s"})
        EXPECT_EQ(classify_unit_symbol(other).code, NOT_A_UNIT_SYMBOL) << other;
}

TEST(ParameterExpression, ValuesAreFinite) {
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        // Infinities and NaN are rejected with the same code and detail that overflowing
        // expressions report.
        const auto r = new_parameter_value(bad, D::Length);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, Code::InvalidParameter);
        EXPECT_EQ(r.error().detail, "Parameter value must be finite");
    }
    const auto ok = new_parameter_value(-0.0, D::Angle);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->dimension(), D::Angle);
    // Equality compares value and dimension, so -0.0 equals 0.0 in the same dimension but not
    // across dimensions.
    EXPECT_EQ(*ok, *new_parameter_value(0.0, D::Angle));
    EXPECT_NE(*ok, *new_parameter_value(0.0, D::Length));
}

TEST(ParameterExpression, DimensionWords) {
    // Every one of the seven dimensions listed has a lowercase word for messages.
    const std::pair<D, std::string_view> words[] = {
        {D::Scalar, "scalar"}, {D::Length, "length"}, {D::Angle, "angle"},
        {D::Frequency, "frequency"}, {D::Resistance, "resistance"},
        {D::Capacitance, "capacitance"}, {D::Inductance, "inductance"},
    };
    for (const auto& [dimension, word] : words)
        EXPECT_EQ(dimension_message_word(dimension), word);
}

}  // namespace
}  // namespace orvex::domain
