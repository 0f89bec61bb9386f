/*
 * Tests that property text is parsed into SI doubles and that doubles are formatted back into
 * positional text. parse_property_number takes the text, the decimal separator and the expected
 * dimension. It checks the byte limit, trims Unicode spaces, resolves separators and scales by a
 * unit word from an English or Ukrainian table; failures are InvalidArgument with fixed details
 * that expect_outcome compares. The three formatters write two-decimal, length and shortest texts
 * without exponents, the separator choosers map language tags and interface languages to '.' or
 * ',', and the last test shows none of this depends on the C locale.
 */
#include "orvex/app/text/number_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::ParameterDimension;
using io::UiLanguage;

constexpr auto SCALAR = ParameterDimension::Scalar;
constexpr auto LENGTH = ParameterDimension::Length;
constexpr auto ANGLE = ParameterDimension::Angle;
constexpr auto FREQUENCY = ParameterDimension::Frequency;
constexpr auto RESISTANCE = ParameterDimension::Resistance;
constexpr auto CAPACITANCE = ParameterDimension::Capacitance;
constexpr auto INDUCTANCE = ParameterDimension::Inductance;

// π/2: the value in radians that a 90-degree input must give.
constexpr double HALF_PI = 1.5707963267948966;
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Details expected in InvalidArgument failures, compared verbatim.
const std::string TOO_LONG = "Property input exceeds 256 UTF-8 bytes";
const std::string EMPTY = "Property input is empty";
const std::string AMBIGUOUS = "Property input has an ambiguous decimal separator";
const std::string NOT_A_NUMBER = "Property input must contain one finite number";
const std::string NOT_FINITE = "Property input must be finite";
const std::string WRONG_UNIT = "Property unit does not match the expected dimension";
const std::string OUT_OF_RANGE = "Property input is outside the supported SI range";
const std::string NOT_PERCENT = "Feed Point position must be between 0 and 100 percent";
const std::string EXPONENT =
    "Property input cannot use exponent notation; write the number out in full (1000000 for 1e6) or with a unit "
    "such as MHz or mm";

// A value, or the detail of the InvalidArgument failure.
using Expected = std::variant<double, std::string>;

// A double expectation requires success and a value equal within a few ULPs; an expected zero must
// also be +0, so inputs such as "-0" may not give a negative zero. A string expectation requires
// an InvalidArgument failure with exactly that detail.
void expect_outcome(const domain::Result<double>& result, const Expected& expected, const std::string& label) {
    if (const auto* value = std::get_if<double>(&expected)) {
        // An ASSERT failure returns only from this helper, so the calling loop goes on to its
        // later cases.
        ASSERT_TRUE(result.has_value()) << label << ": " << result.error().detail;
        EXPECT_DOUBLE_EQ(*result, *value) << label;
        if (*value == 0.0) {
            EXPECT_FALSE(std::signbit(*result)) << label << " gave -0";
        }
    } else {
        ASSERT_FALSE(result.has_value()) << label << " gave " << *result;
        EXPECT_EQ(result.error().code, DomainErrorCode::InvalidArgument) << label;
        EXPECT_EQ(result.error().detail, std::get<std::string>(expected)) << label;
    }
}

struct ParseCase {
    std::string text;
    char separator;
    ParameterDimension dimension;
    Expected expected;
};

// Pads core with spaces to exactly bytes bytes; callers must pass a bytes value at least as large
// as core.size().
std::string padded(std::string core, std::size_t bytes) {
    return core + std::string(bytes - core.size(), ' ');
}

TEST(NumberText, ParsesNumbersWithUnitWords) {
    // With '.' as the separator, a comma is ambiguous, since it could be decimal or thousands.
    // With ',' either mark is read as decimal, so "1,000" is 1.0, but a text holding both is
    // refused. Worked units: "12 in" is 12 × 0.0254 = 0.3048 m, and 252 nines followed by GHz is
    // about 10^252 × 10^9 = 1e261. The limit counts bytes before trimming, so 256 bytes pass and
    // 257 fail.
    const ParseCase cases[] = {
        // Separators.
        {"1.5 mm", '.', LENGTH, 0.0015},
        {"1,5", '.', LENGTH, AMBIGUOUS},
        {"1,000", '.', LENGTH, AMBIGUOUS},
        {"1,5 mm", ',', LENGTH, 0.0015},
        {"1.5mm", ',', LENGTH, 0.0015},
        {"1,000", ',', LENGTH, 1.0},
        {"1.000,5", ',', LENGTH, AMBIGUOUS},
        // Unit words: ASCII letters fold, the rest does not.
        {" 14.2 MHz ", '.', FREQUENCY, 14.2e6},
        {"14.2 mHz", '.', FREQUENCY, 14.2e6},
        {"14.2 Hz", '.', FREQUENCY, 14.2},
        {"14.2 GHZ", '.', FREQUENCY, 14.2e9},
        {"14.2 MH", '.', FREQUENCY, WRONG_UNIT},
        {"90\u00B0", '.', ANGLE, HALF_PI},
        {"90 deg", '.', ANGLE, HALF_PI},
        {"90DEG", '.', ANGLE, HALF_PI},
        {"90", '.', ANGLE, 90.0},
        {"2 rad", '.', ANGLE, 2.0},
        {"50 \u03A9", '.', RESISTANCE, 50.0},
        {"50\u03C9", '.', RESISTANCE, 50.0},
        {"50 OHM", '.', RESISTANCE, 50.0},
        {"4.7 k\u03A9", '.', RESISTANCE, 4700.0},
        {"4.7 K\u03A9", '.', RESISTANCE, 4700.0},
        {"4.7kohm", '.', RESISTANCE, 4700.0},
        {"1 M\u03A9", '.', RESISTANCE, WRONG_UNIT},
        {"100 pF", '.', CAPACITANCE, 1e-10},
        {"2.2 \u00B5F", '.', CAPACITANCE, 2.2e-6},
        {"2.2uf", '.', CAPACITANCE, 2.2e-6},
        {"2.2 \u03BCF", '.', CAPACITANCE, WRONG_UNIT},
        {"3 nF", '.', CAPACITANCE, 3e-9},
        {"10 uH", '.', INDUCTANCE, 1e-5},
        {"10 \u00B5H", '.', INDUCTANCE, 1e-5},
        {"10 mH", '.', INDUCTANCE, 0.01},
        {"2 KM", '.', LENGTH, 2000.0},
        {"12 in", '.', LENGTH, 0.3048},
        {"1 ft", '.', LENGTH, 0.3048},
        {"5 cm", '.', LENGTH, 0.05},
        {"5 m m", '.', LENGTH, WRONG_UNIT},
        {"5 Hz", '.', LENGTH, WRONG_UNIT},
        {"3 m", '.', SCALAR, WRONG_UNIT},
        {"1e3", '.', SCALAR, EXPONENT},
        {"inf", '.', SCALAR, NOT_A_NUMBER},
        {"m", '.', LENGTH, NOT_A_NUMBER},
        // The number part.
        {"5", '.', SCALAR, 5.0},
        {"5.", '.', SCALAR, 5.0},
        {".5", '.', SCALAR, 0.5},
        {"+2", '.', SCALAR, 2.0},
        {"-0.25", '.', SCALAR, -0.25},
        {"-0", '.', SCALAR, 0.0},
        {"-0 mm", '.', LENGTH, 0.0},
        {".", '.', SCALAR, NOT_A_NUMBER},
        {"-", '.', SCALAR, NOT_A_NUMBER},
        {"1 000", '.', SCALAR, NOT_A_NUMBER},
        {"1.2.3", '.', SCALAR, NOT_A_NUMBER},
        {"12%", '.', SCALAR, NOT_A_NUMBER},
        {"--1", '.', SCALAR, NOT_A_NUMBER},
        // The widest and smallest numbers that fit the limit stay in range.
        {"0.0000000000001 pF", '.', CAPACITANCE, 1e-25},
        {std::string(252, '9') + " GHz", '.', FREQUENCY, 1e261},
        {"0." + std::string(249, '0') + "1 pF", '.', CAPACITANCE, 1e-262},
        // Empty text and the byte limit before trimming.
        {"", '.', SCALAR, EMPTY},
        {"   \t ", '.', SCALAR, EMPTY},
        {"\u00A0\u2003\u3000", '.', SCALAR, EMPTY},
        {"\u2003 7 mm\u00A0", '.', LENGTH, 0.007},
        {padded("1", 257), '.', SCALAR, TOO_LONG},
        {padded("1", 256), '.', SCALAR, 1.0},
        {std::string(256, '9'), '.', SCALAR, 1e256},
    };
    // Labels are cut to 40 bytes because some case texts run to 256 bytes.
    for (const ParseCase& c : cases)
        expect_outcome(parse_property_number(c.text, c.separator, c.dimension), c.expected,
                       "'" + c.text.substr(0, 40) + "' with '" + c.separator + "'");
}

TEST(NumberText, ReadsTheUkrainianUnitSymbolsTheInterfaceShows) {
    // Worked unit: "4,7 кОм" with ',' is 4.7 × 1000 = 4700 Ω. Only symbols in the table match, so
    // a mega prefix on ohms is refused just as it is in English, and a base unit such as "Ф" or
    // "Гн" scales by 1.
    const ParseCase cases[] = {
        // The case of Ukrainian reported: both separators with ',', the comma
        // still ambiguous with '.'.
        {"14,2 МГц", ',', FREQUENCY, 14.2e6},
        {"14.2 МГц", ',', FREQUENCY, 14.2e6},
        {"14.2 МГц", '.', FREQUENCY, 14.2e6},
        {"14,2 МГц", '.', FREQUENCY, AMBIGUOUS},
        // Capitals fold like the English words ('mHz' is mega there too).
        {"14.2 мгц", '.', FREQUENCY, 14.2e6},
        {"14.2МГЦ", '.', FREQUENCY, 14.2e6},
        {"7100 кГц", '.', FREQUENCY, 7.1e6},
        {"50 Гц", '.', FREQUENCY, 50.0},
        {"2 ГГц", '.', FREQUENCY, 2e9},
        {"3 мм", '.', LENGTH, 0.003},
        {"3 ММ", '.', LENGTH, 0.003},
        {"1,5 м", ',', LENGTH, 1.5},
        {"5 см", '.', LENGTH, 0.05},
        {"2 км", '.', LENGTH, 2000.0},
        {"12 дюйм", '.', LENGTH, 0.3048},
        {"1 фут", '.', LENGTH, 0.3048},
        {"90 град", '.', ANGLE, HALF_PI},
        {"2 рад", '.', ANGLE, 2.0},
        {"90°", ',', ANGLE, HALF_PI},
        {"50 Ом", '.', RESISTANCE, 50.0},
        {"4,7 кОм", ',', RESISTANCE, 4700.0},
        {"1 Ф", '.', CAPACITANCE, 1.0},
        {"100 пФ", '.', CAPACITANCE, 1e-10},
        {"3 нФ", '.', CAPACITANCE, 3e-9},
        {"2,2 мкФ", ',', CAPACITANCE, 2.2e-6},
        {"1 Гн", '.', INDUCTANCE, 1.0},
        {"10 мГн", '.', INDUCTANCE, 0.01},
        {"10 мкГн", '.', INDUCTANCE, 1e-5},
        // A symbol of another dimension, or none at all for a scalar.
        {"5 Гц", '.', LENGTH, WRONG_UNIT},
        {"3 м", '.', SCALAR, WRONG_UNIT},
        {"1 МОм", '.', RESISTANCE, WRONG_UNIT},
        // Mixed scripts are no symbol of either language.
        {"14.2 МHz", '.', FREQUENCY, WRONG_UNIT},
    };
    for (const ParseCase& c : cases)
        expect_outcome(parse_property_number(c.text, c.separator, c.dimension), c.expected,
                       "'" + c.text + "' with '" + c.separator + "'");
}

TEST(NumberText, ExponentNotationIsRefusedForWhatItIs) {
    // An exponent after the digits, with or without a sign and even with a unit after it, gives
    // EXPONENT; "e5" has no leading number at all, so it is NOT_A_NUMBER.
    const ParseCase cases[] = {
        {"1e12", '.', FREQUENCY, EXPONENT},
        {"1E12 Hz", '.', FREQUENCY, EXPONENT},
        {"2.5e-6 m", '.', LENGTH, EXPONENT},
        {"2,5e+3", ',', SCALAR, EXPONENT},
        // An 'e' without exponent digits is still a word the table lacks.
        {"1 e", '.', SCALAR, WRONG_UNIT},
        {"1 em", '.', LENGTH, WRONG_UNIT},
        {"e5", '.', SCALAR, NOT_A_NUMBER},
    };
    for (const ParseCase& c : cases)
        expect_outcome(parse_property_number(c.text, c.separator, c.dimension), c.expected,
                       "'" + c.text + "' with '" + c.separator + "'");
}

TEST(NumberText, ParsesFeedPositionsInPercent) {
    // The percent sign is optional, and values from 0 to 100 inclusive pass. A bare "%" leaves
    // nothing to parse, so it is EMPTY, while a doubled percent sign is not a number. The
    // separator is ',', which is why "12,5 %" reads as 12.5.
    const std::pair<std::string, Expected> cases[] = {
        {"50", 50.0},
        {"50%", 50.0},
        {" 50 % ", 50.0},
        {"0", 0.0},
        {"100", 100.0},
        {"12,5 %", 12.5},
        {"100.01", NOT_PERCENT},
        {"-1", NOT_PERCENT},
        {"%", EMPTY},
        {"50 %%", NOT_A_NUMBER},
        {"50 m", WRONG_UNIT},
        {padded("50%", 257), TOO_LONG},
    };
    for (const auto& [text, expected] : cases)
        expect_outcome(parse_feed_position_percent(text, ','), expected, "'" + text.substr(0, 20) + "'");
}

TEST(NumberText, ParsesConductivityWithAnOptionalUnit) {
    // The S/m unit folds case and may be left out; other unit words, such as mS/m, are refused as
    // the wrong unit.
    const std::pair<std::string, Expected> cases[] = {
        {"58000000 S/m", 58000000.0},
        {"58000000s/M", 58000000.0},
        {"58000000", 58000000.0},
        {"58000000 s/m", 58000000.0},
        {"3,5 S/m", 3.5},
        {"S/m", EMPTY},
        {"5.8e7 S/m", EXPONENT},
        {"58 mS/m", WRONG_UNIT},
        // The byte limit counts what is left once the unit is gone.
        {padded("1", 256) + " S/m", 1.0},
    };
    for (const auto& [text, expected] : cases)
        expect_outcome(parse_conductivity_text(text, ','), expected, "'" + text.substr(0, 20) + "'");
}

// Expected texts of the three formatters for one value and separator.
struct FormatCase {
    double value;
    char separator;
    std::string two_decimals;
    std::string length;  // as two_decimals, unless that would read zero for a value that is not
    // The shortest text that reads back as the same double, keeping the sign of -0.
    std::string shortest;
};

TEST(NumberText, FormatsPlainPositionalText) {
    // Two-decimal text drops the sign of values that round to zero, so -0.004 gives 0.00. For such
    // small values the length text keeps three significant digits and trims trailing zeros:
    // 0.0049999 rounds to 0.00500 and is written 0.005.
    const FormatCase cases[] = {
        {1.5, '.', "1.50", "1.50", "1.5"},
        {-3.14159, '.', "-3.14", "-3.14", "-3.14159"},
        {0.0, '.', "0.00", "0.00", "0"},
        {-0.0, '.', "0.00", "0.00", "-0"},
        {0.004, '.', "0.00", "0.004", "0.004"},
        {-0.004, '.', "0.00", "-0.004", "-0.004"},
        {-0.005, '.', "-0.01", "-0.01", "-0.005"},
        {1234567.89, '.', "1234567.89", "1234567.89", "1234567.89"},
        // Exact halves round to the even digit; near-halves follow the binary value.
        {0.125, '.', "0.12", "0.12", "0.125"},
        {0.375, '.', "0.38", "0.38", "0.375"},
        {2.675, '.', "2.67", "2.67", "2.675"},
        {1.005, '.', "1.00", "1.00", "1.005"},
        {1500.0, '.', "1500.00", "1500.00", "1500"},
        {1e-7, '.', "0.00", "0.0000001", "0.0000001"},
        {1e21, '.', "1000000000000000000000.00", "1000000000000000000000.00", "1000000000000000000000"},
        {0.1 + 0.2, '.', "0.30", "0.30", "0.30000000000000004"},
        {1234.5, ',', "1234,50", "1234,50", "1234,5"},
        {-0.0, ',', "0,00", "0,00", "-0"},
        {-0.0051, ',', "-0,01", "-0,01", "-0,0051"},
        // A thin wire in metres: three significant digits, no trailing zeros.
        {0.003, '.', "0.00", "0.003", "0.003"},
        {0.0004, ',', "0,00", "0,0004", "0,0004"},
        {0.0012345, '.', "0.00", "0.00123", "0.0012345"},
        {0.0049999, '.', "0.00", "0.005", "0.0049999"},
        {0.00499999999, '.', "0.00", "0.005", "0.00499999999"},
    };
    for (const FormatCase& c : cases) {
        // The label uses the expected shortest text, which contains no exponent.
        const std::string label = c.shortest + " with '" + c.separator + "'";
        EXPECT_EQ(format_length_for_locale(c.value, c.separator), c.length) << label;
        EXPECT_EQ(format_rounded_value_for_locale(c.value, c.separator), c.two_decimals) << label;
        EXPECT_EQ(format_value_for_locale(c.value, c.separator), c.shortest) << label;
    }
}

// Starting at 0.0049 and dividing by 7.3 steps through every scale down to 1e-300. Each length,
// positive or negative, must have no exponent and read back as nonzero within 1% of the value.
TEST(NumberText, NoLengthThatIsNotZeroReadsZero) {
    // Down to the smallest normal numbers: the text reads back near the value.
    for (double value = 0.0049; value > 1e-300; value /= 7.3) {
        for (const double signed_value : {value, -value}) {
            const std::string text = format_length_for_locale(signed_value, '.').value();
            ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
            double back = 0.0;
            std::from_chars(text.data(), text.data() + text.size(), back);
            ASSERT_NE(back, 0.0) << signed_value << " reads " << text;
            EXPECT_NEAR(back / signed_value, 1.0, 0.01) << text;
        }
    }
}

// The largest double, the smallest subnormal, the negative smallest normal, a repeating fraction
// and a large value must all format without an exponent and read back through from_chars as
// exactly the same double.
TEST(NumberText, ShortestTextReadsBackAsTheSameValueWithoutAnExponent) {
    for (const double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::min(), 1.0 / 3.0, 6.02214076e23}) {
        const auto text = format_value_for_locale(value, '.');
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->find_first_of("eE"), std::string::npos) << *text;
        double back = 0.0;
        std::from_chars(text->data(), text->data() + text->size(), back);
        EXPECT_EQ(back, value) << *text;
    }
}

// Each formatter refuses infinities and NaN with its own fixed detail; the length formatter's
// detail names a length.
TEST(NumberText, FormattersRefuseValuesThatAreNotFinite) {
    for (const double value : {INF, -INF, NaN}) {
        EXPECT_EQ(format_length_for_locale(value, '.').error(),
                  domain::make_error(DomainErrorCode::InvalidArgument, "Property length must be finite"));
        EXPECT_EQ(format_rounded_value_for_locale(value, ',').error(),
                  domain::make_error(DomainErrorCode::InvalidArgument, "Property value must be finite"));
        EXPECT_EQ(format_value_for_locale(value, '.').error(),
                  domain::make_error(DomainErrorCode::InvalidArgument, "Property value must be finite"));
    }
}

// Only a two-letter language subtag before '-' or '_' counts, in either case, against the comma
// languages. An empty tag, a tag starting with a separator, a three- or one-letter code, or no tag
// at all gives '.'.
TEST(NumberText, ChoosesTheCommaForItsLanguagesOnly) {
    const std::pair<std::optional<std::string>, char> cases[] = {
        {"uk-UA", ','}, {"UK", ','},   {"de_DE", ','}, {"fr-CA", ','},  {"pl", ','},   {"ru-RU", ','},
        {"es-419", ','}, {"it", ','},  {"pt-BR", '.'}, {"en-US", '.'},  {"", '.'},     {"-uk", '.'},
        {"_de", '.'},    {"ukr", '.'}, {"u", '.'},     {"nl-NL", '.'},  {std::nullopt, '.'},
    };
    for (const auto& [tag, expected] : cases) {
        // The view refers to the string in tag, which lives for the whole iteration.
        const std::optional<std::string_view> view = tag ? std::optional<std::string_view>(*tag) : std::nullopt;
        EXPECT_EQ(decimal_separator_for_language(view), expected) << tag.value_or("(none)");
    }
}

// denorm_min is about 4.94e-324, so its first significant digit is the 324th after the point: 323
// zeros, then the three significant digits 494.
TEST(NumberText, TheSmallestSubnormalLengthStillReadsAsNotZero) {
    EXPECT_EQ(format_length_for_locale(std::numeric_limits<double>::denorm_min(), '.'),
              "0." + std::string(323, '0') + "494");
}

// A Ukrainian interface always writes ','; an English one keeps the separator it is given.
TEST(NumberText, TheUkrainianInterfaceWritesAComma) {
    EXPECT_EQ(decimal_separator_for_interface(UiLanguage::Ukrainian, '.'), ',');
    EXPECT_EQ(decimal_separator_for_interface(UiLanguage::Ukrainian, ','), ',');
    EXPECT_EQ(decimal_separator_for_interface(UiLanguage::English, '.'), '.');
    EXPECT_EQ(decimal_separator_for_interface(UiLanguage::English, ','), ',');
}

// Switches the process C locale to one with a decimal comma and checks that parsing, formatting
// and the separator choice do not change.
TEST(NumberText, DecimalCommaLocaleChangesNothing) {
    const char* const previous = std::setlocale(LC_ALL, nullptr);
    // The pointer setlocale returns may be overwritten by the next setlocale call, so the previous
    // locale is copied into a string first.
    const std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_ALL, "uk_UA.UTF-8") == nullptr)
        GTEST_SKIP() << "the uk_UA.UTF-8 locale is not installed (scripts/test builds one)";
    const auto parsed_point = parse_property_number("1.5 mm", '.', LENGTH);
    const auto parsed_comma = parse_property_number("1,5", '.', LENGTH);
    const auto two = format_length_for_locale(1234.5, '.');
    const auto shortest = format_value_for_locale(-0.0025, '.');
    const char separator = decimal_separator_for_language("en-US");
    // The locale is restored before any assertion, so a failing check cannot leave the
    // decimal-comma locale set for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(parsed_point.has_value());
    EXPECT_DOUBLE_EQ(*parsed_point, 0.0015);
    EXPECT_EQ(parsed_comma.error().detail, AMBIGUOUS);
    EXPECT_EQ(two, "1234.50");
    EXPECT_EQ(shortest, "-0.0025");
    EXPECT_EQ(separator, '.');
}

}  // namespace
}  // namespace orvex::app
