/*
 * Pins down parse_json_with_limits: how each ProjectLimits field is validated and enforced at its
 * edge, the order in which checks run, and what the strict reader accepts. The order the tests
 * show is: validation of the limits themselves, the input byte limit, a pre-scan of the raw text
 * in text order, the parser, the trailing-data check, then a walk over the parsed value that
 * starts from the last value. Parser and trailing failures report MalformedProjectJson with one
 * fixed detail each; limit failures report ProjectResourceLimitExceeded. The last test checks that
 * check_encoded_json_limits reaches the reader's verdict and names the broken field.
 */
#include "orvex/io/storage/json_limits.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using orvex::domain::DomainErrorCode;
using orvex::io::EDITOR_SETTINGS_LIMITS;
using orvex::io::parse_json_with_limits;
using orvex::io::PROJECT_FILE_LIMITS;
using orvex::io::ProjectLimits;
using orvex::io::RECOVERY_ENVELOPE_LIMITS;

// One detail for every parse failure whatever its cause; expect_cases maps it and TRAILING to
// MalformedProjectJson.
constexpr std::string_view MALFORMED = "Input is not valid duplicate-free UTF-8 JSON";
constexpr std::string_view TRAILING = "Input has trailing JSON data";

std::string repeat(std::string_view piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// depth opening brackets then as many closing ones, so the nesting depth equals depth.
std::string nested_arrays(std::size_t depth) {
    return repeat("[", depth) + repeat("]", depth);
}

// [v,v,...] with `count` items
std::string array_of(std::string_view item, std::size_t count) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            out += ',';
        out += item;
    }
    return out + "]";
}

// Keys k0, k1, … are distinct, so only the member count can fail, never the duplicate-key rule.
std::string object_with_members(std::size_t count) {
    std::string out = "{";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0)
            out += ',';
        out += "\"k" + std::to_string(i) + "\":0";
    }
    return out + "}";
}

// Adds quotes without escaping; callers pass bodies that are already valid JSON string content.
std::string json_string(std::string_view body) {
    return "\"" + std::string(body) + "\"";
}

// Ten arrays of zeros inside one array; `commas` of them inside, spread with at
// most 9,999 per inner array. Its structural characters number 20 + commas.
std::string structural_document(std::size_t commas) {
    std::string out = "[";
    for (int inner = 0; inner < 10; ++inner) {
        const std::size_t here = std::min<std::size_t>(commas, 9'999);
        commas -= here;
        if (inner != 0)
            out += ',';
        // here + 1 zeros carry here commas, keeping every inner array at or under 10,000 items.
        // E.g. 99,979 commas fill nine arrays with 9,999 each and the tenth with 9,988.
        out += array_of("0", here + 1);
    }
    return out + "]";
}

std::string padded(std::string text, std::size_t size) {
    // Spaces are allowed after the value, so padding reaches an exact byte size without changing
    // the document.
    text.resize(size, ' ');
    return text;
}

// Project preset with only the nesting limit changed, so the reader's own bound can be reached.
constexpr ProjectLimits roomy_limits(std::uint64_t depth) {
    ProjectLimits limits = PROJECT_FILE_LIMITS;
    limits.max_nesting_depth = depth;
    return limits;
}

struct Case {
    std::string name;
    std::string text;
    ProjectLimits limits;
    std::string_view detail;  // empty: accepted
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const auto result = parse_json_with_limits(c.text, c.limits);
        if (c.detail.empty()) {
            // The streamed error() is evaluated only when the expectation fails, that is, only
            // when there is an error to read.
            EXPECT_TRUE(result.has_value()) << c.name << ": " << result.error().detail;
            continue;
        }
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error().detail, c.detail) << c.name;
        // Any detail other than the two parse details counts as a limit failure.
        const DomainErrorCode expected_code = c.detail == MALFORMED || c.detail == TRAILING
                                                  ? DomainErrorCode::MalformedProjectJson
                                                  : DomainErrorCode::ProjectResourceLimitExceeded;
        EXPECT_EQ(result.error().code, expected_code) << c.name;
    }
}

TEST(JsonLimits, UnusableLimitsFailBeforeTheTextIsRead) {
    std::vector<ProjectLimits> unusable;
    // Zeroes each of the nine fields in turn through a pointer to member, giving one unusable
    // limit set per field.
    for (std::uint64_t ProjectLimits::*field :
         {&ProjectLimits::max_input_bytes, &ProjectLimits::max_nesting_depth, &ProjectLimits::max_object_count,
          &ProjectLimits::max_object_members, &ProjectLimits::max_array_items, &ProjectLimits::max_value_count,
          &ProjectLimits::max_string_bytes, &ProjectLimits::max_total_string_bytes,
          &ProjectLimits::max_allocation_estimate}) {
        ProjectLimits limits = PROJECT_FILE_LIMITS;
        limits.*field = 0;
        unusable.push_back(limits);
    }
    ProjectLimits small_estimate = PROJECT_FILE_LIMITS;
    // An allocation estimate below the input byte limit is unusable too; one equal to it is
    // accepted further down.
    small_estimate.max_allocation_estimate = small_estimate.max_input_bytes - 1;
    unusable.push_back(small_estimate);

    // Empty, huge and valid texts all get the same InvalidArgument, so the limits are validated
    // before the text's size or content is looked at.
    for (const std::string& text : {std::string(), std::string(17'000'000, '['), std::string("{}")}) {
        for (std::size_t i = 0; i < unusable.size(); ++i) {
            const auto result = parse_json_with_limits(text, unusable[i]);
            ASSERT_FALSE(result.has_value()) << i;
            EXPECT_EQ(result.error().code, DomainErrorCode::InvalidArgument) << i;
            EXPECT_EQ(result.error().detail, "Project limits must be non-zero") << i;
        }
    }

    ProjectLimits equal_estimate = PROJECT_FILE_LIMITS;
    equal_estimate.max_allocation_estimate = equal_estimate.max_input_bytes;
    EXPECT_TRUE(parse_json_with_limits("{}", equal_estimate).has_value());
}

TEST(JsonLimits, InputSizeIsCheckedBeforeAnythingElse) {
    // Exactly max_input_bytes bytes (a zero followed by spaces) is accepted: the limit is
    // inclusive.
    const std::string at_limit = padded("0", PROJECT_FILE_LIMITS.max_input_bytes);
    EXPECT_TRUE(parse_json_with_limits(at_limit, PROJECT_FILE_LIMITS).has_value());

    // One byte more fails on size although the text is also far too deep.
    const std::string over = std::string(PROJECT_FILE_LIMITS.max_input_bytes + 1, '[');
    const auto result = parse_json_with_limits(over, PROJECT_FILE_LIMITS);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, DomainErrorCode::ProjectResourceLimitExceeded);
    EXPECT_EQ(result.error().detail, "Project input exceeds its byte limit");
}

TEST(JsonLimits, EveryLimitHoldsAtItsEdgeAndFailsJustPastIt) {
    std::vector<Case> cases;
    // All three presets share depth 64, 256 members and 10,000 items; each limit gets one case at
    // its edge and one just past it.
    for (const auto& [preset_name, preset] : {std::pair{"project", PROJECT_FILE_LIMITS},
                                              std::pair{"recovery", RECOVERY_ENVELOPE_LIMITS},
                                              std::pair{"settings", EDITOR_SETTINGS_LIMITS}}) {
        const std::string p = preset_name;
        cases.push_back({p + " 64 nested arrays", nested_arrays(64), preset, ""});
        cases.push_back({p + " 65 nested arrays", nested_arrays(65), preset, "Project nesting exceeds its limit"});
        cases.push_back({p + " 256 members", object_with_members(256), preset, ""});
        cases.push_back({p + " 257 members", object_with_members(257), preset,
                         "Project object exceeds its member limit"});
        cases.push_back({p + " 10,000 items", array_of("0", 10'000), preset, ""});
        cases.push_back({p + " 10,001 items", array_of("0", 10'001), preset, "Project array exceeds its item limit"});
    }

    // A string this long does not fit into a settings file at all.
    for (const auto& [preset_name, preset] :
         {std::pair{"project", PROJECT_FILE_LIMITS}, std::pair{"recovery", RECOVERY_ENVELOPE_LIMITS}}) {
        const std::string p = preset_name;
        // The 65,536 bytes between the quotes count; the quotes themselves do not.
        cases.push_back({p + " string of 65,536 bytes", json_string(std::string(65'536, 'a')), preset, ""});
        cases.push_back({p + " string of 65,537 bytes", json_string(std::string(65'537, 'a')), preset,
                         "Project encoded strings exceed their limits"});
    }

    const ProjectLimits project = PROJECT_FILE_LIMITS;
    // A hundred [{ pairs inside a string add no nesting, so the pre-scan tracks whether it is
    // inside a string.
    cases.push_back({"brackets inside a string do not nest", array_of(json_string(repeat("[{", 100)), 1), project, ""});
    cases.push_back({"a key counts as a string", "{" + json_string(std::string(65'537, 'k')) + ":0}", project,
                     "Project encoded strings exceed their limits"});
    // 40,000 decoded bytes, 80,000 raw: the raw text decides.
    cases.push_back({"escaped string counts its raw bytes", json_string(repeat("\\n", 40'000)), project,
                     "Project encoded strings exceed their limits"});
    // An escaped quotation mark does not end the string; it and its backslash count.
    cases.push_back({"escaped quote inside a full string", json_string(std::string(65'534, 'a') + "\\\""), project, ""});
    // 65,535 letters plus backslash and quote are 65,537 raw bytes, one over; 65,534 letters give
    // exactly 65,536 and pass.
    cases.push_back({"escaped quote one byte over", json_string(std::string(65'535, 'a') + "\\\""), project,
                     "Project encoded strings exceed their limits"});

    // 128 strings of 65,536 bytes total 8,388,608 string bytes, at the total limit, while each
    // stays at its own limit; one more one-byte string tips the total over.
    std::vector<std::string> full_strings(128, json_string(std::string(65'536, 's')));
    std::string all_strings = "[";
    for (std::size_t i = 0; i < full_strings.size(); ++i)
        all_strings += (i == 0 ? "" : ",") + full_strings[i];
    cases.push_back({"8 MiB of strings", all_strings + "]", project, ""});
    cases.push_back({"8 MiB of strings and one byte", all_strings + ",\"x\"]", project,
                     "Project encoded strings exceed their limits"});

    // Counting opening brackets and commas, 20 + 99,979 is 99,999 and passes; one more comma makes
    // 100,000 and fails the structural estimate.
    cases.push_back({"99,999 structural characters", structural_document(99'979), project, ""});
    cases.push_back({"100,000 structural characters", structural_document(99'980), project,
                     "Project structural value estimate exceeds its limit"});

    const std::string ten_thousand_objects = array_of("{}", 10'000);
    // Two arrays of 10,000 empty objects give 20,000 objects with no array over its item limit;
    // the failing case adds a single object in a third inner array.
    cases.push_back({"20,000 objects", array_of(ten_thousand_objects, 2), project, ""});
    cases.push_back({"20,001 objects", "[" + ten_thousand_objects + "," + ten_thousand_objects + ",[{}]]", project,
                     "Project object count exceeds its limit"});

    const ProjectLimits settings = EDITOR_SETTINGS_LIMITS;
    // 65,535 + 64 x 32,768 = 2,162,687 > 2,097,152 although every other limit
    // of the pre-scan holds; the item limit would fail later.
    cases.push_back({"settings: 32,767 zeros", array_of("0", 32'767), settings,
                     "Project allocation estimate exceeds its limit"});
    // 65,536 + 64 x 31,744 is exactly 2,097,152: the pre-scan passes and the
    // walk's item limit speaks. One value more tips the estimate over.
    cases.push_back({"settings: estimate at its limit", padded(array_of("0", 31'743), 65'536), settings,
                     "Project array exceeds its item limit"});
    cases.push_back({"settings: estimate one value over", padded(array_of("0", 31'744), 65'536), settings,
                     "Project allocation estimate exceeds its limit"});

    expect_cases(cases);
}

// Each pair of cases swaps two faults; the detail shows which check ran first.
TEST(JsonLimits, ChecksRunInOrderAndTheWalkVisitsTheLastValueFirst) {
    const std::string big_object = object_with_members(257);
    const std::string long_array = array_of("0", 10'001);
    const std::string long_string = json_string(std::string(65'537, 'a'));
    const ProjectLimits project = PROJECT_FILE_LIMITS;
    // An array's last item and an object's greatest key are checked first, so "b" is reported
    // before "a" whatever the text order. The pre-scan runs in text order and before the parser,
    // so 65 brackets fail on nesting before the parser sees @@. A duplicate key fails in the
    // parser before the trailing x is reached. Trailing data is caught before the walk's item
    // limit.
    expect_cases({
        {"last array item is visited first", "[" + big_object + "," + long_array + "]", project,
         "Project array exceeds its item limit"},
        {"last array item is visited first (swapped)", "[" + long_array + "," + big_object + "]", project,
         "Project object exceeds its member limit"},
        {"greatest key is visited first", "{\"a\":" + long_array + ",\"b\":" + big_object + "}", project,
         "Project object exceeds its member limit"},
        {"greatest key is visited first (swapped)", "{\"a\":" + big_object + ",\"b\":" + long_array + "}", project,
         "Project array exceeds its item limit"},
        {"pre-scan in text order: string first", "[" + long_string + "," + nested_arrays(65) + "]", project,
         "Project encoded strings exceed their limits"},
        {"pre-scan in text order: nesting first", "[" + nested_arrays(65) + "," + long_string + "]", project,
         "Project nesting exceeds its limit"},
        {"pre-scan before the parser", repeat("[", 65) + "@@", project, "Project nesting exceeds its limit"},
        {"parser before trailing data", "{\"a\":1,\"a\":2} x", project, MALFORMED},
        {"trailing data before the walk", long_array + " x", project, TRAILING},
    });
}

// Every case must fail in the parser with the single MALFORMED detail, never a trailing or limit
// error. They cover comments, non-finite and badly formed numbers, overflow, raw control bytes in
// strings, bad escapes and surrogates, invalid UTF-8, and duplicate keys, including ones that only
// match after unescaping.
TEST(JsonLimits, StrictParserRefusesEverythingOutsideRfc8259) {
    const ProjectLimits project = PROJECT_FILE_LIMITS;
    const std::vector<std::pair<std::string_view, std::string>> malformed = {
        {"empty text", ""},
        {"only whitespace", " \t\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF{}"},
        {"byte-order mark before a number", "\xEF\xBB\xBF" "1"},
        {"line comment", "// note\n{}"},
        {"block comment", "/* note */ {}"},
        {"comment inside", "[1, /* note */ 2]"},
        {"NaN", "NaN"},
        {"NaN item", "[NaN]"},
        {"Infinity", "[Infinity]"},
        {"negative Infinity", "-Infinity"},
        {"plus sign", "+1"},
        {"leading zero", "01"},
        {"negative leading zero", "-01"},
        {"leading zero in an array", "[01]"},
        {"no integer part", ".5"},
        {"no fraction digits", "1."},
        {"no exponent digits", "1e"},
        {"lone minus", "-"},
        {"hexadecimal", "[0x10]"},
        {"overflowing number", "1e400"},
        {"overflowing negative number", "[-1e400]"},
        {"overflowing long mantissa", "[17976931348623159" + std::string(292, '0') + "]"},
        {"raw tab in a string", "\"a\tb\""},
        {"raw line feed in a string", "\"a\nb\""},
        {"raw control byte in a string", "\"a\x01" "b\""},
        {"raw NUL in a string", std::string("\"a\0b\"", 5)},
        {"NUL between values", std::string("[1,\0 2]", 7)},
        {"lone high surrogate", "\"\\ud800\""},
        {"lone low surrogate", "\"\\udc00\""},
        {"high surrogate before a letter", "\"\\ud800\\u0041\""},
        {"invalid escape", "\"\\x41\""},
        {"short unicode escape", "\"\\u12\""},
        {"invalid UTF-8 byte", "\"\xFF\""},
        {"overlong UTF-8", "\"\xC0\xAF\""},
        {"UTF-8 encoded surrogate", "\"\xED\xA0\x80\""},
        {"truncated UTF-8", "\"\xE2\x82\""},
        {"code point above U+10FFFF", "\"\xF4\x90\x80\x80\""},
        {"single quotes", "['a']"},
        {"unterminated string", "\"abc"},
        {"unterminated array", "[1,2"},
        {"trailing comma in an array", "[1,]"},
        {"trailing comma in an object", "{\"a\":1,}"},
        {"bare key", "{a:1}"},
        {"misspelt literal", "tru"},
        {"capitalised literal", "True"},
        {"duplicate key", "{\"a\":1,\"a\":1}"},
        {"duplicate key with other values", "{\"a\":1,\"b\":2,\"a\":\"x\"}"},
        {"duplicate key after unescaping", "{\"a\":1,\"\\u0061\":2}"},
        {"duplicate key in a nested object", "[{\"x\":{\"k\":1,\"k\":2}}]"},
        {"stray closing bracket first", "]"},
    };
    for (const auto& [name, text] : malformed) {
        const auto result = parse_json_with_limits(text, project);
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_EQ(result.error().code, DomainErrorCode::MalformedProjectJson) << name;
        EXPECT_EQ(result.error().detail, MALFORMED) << name;
    }
}

TEST(JsonLimits, OnlyWhitespaceMayFollowTheValue) {
    // Each text starts with a complete value, so the parser succeeds and only the trailing check
    // fails; a byte-order mark before the value is malformed instead.
    const std::vector<std::pair<std::string_view, std::string>> trailing = {
        {"second object", "{} {}"},
        {"second number", "1 2"},
        {"stray closing brace", "{}}"},
        {"letters", "[] x"},
        {"second string", "\"a\"\"b\""},
        {"NUL after the value", std::string("null\0", 5)},
        {"NUL and a value after the value", std::string("{} \0 {}", 7)},
        {"comment after the value", "{} // note"},
        {"hexadecimal after zero", "0x10"},
        {"second fraction", "1.5.3"},
        {"byte-order mark after the value", "{}\xEF\xBB\xBF"},
    };
    for (const auto& [name, text] : trailing) {
        const auto result = parse_json_with_limits(text, PROJECT_FILE_LIMITS);
        ASSERT_FALSE(result.has_value()) << name;
        EXPECT_EQ(result.error().code, DomainErrorCode::MalformedProjectJson) << name;
        EXPECT_EQ(result.error().detail, TRAILING) << name;
    }
    // Space, carriage return, line feed and tab may both lead and trail the value.
    EXPECT_TRUE(parse_json_with_limits(" \r\n\t{} \r\n\t ", PROJECT_FILE_LIMITS).has_value());
}

// With the depth limit raised to 1,000, 129 nested arrays are still refused, but as malformed
// text: the reader's own bound rejects them, not the limit.
TEST(JsonLimits, TheReaderOwnNestingBoundIs128) {
    const ProjectLimits deep = roomy_limits(1'000);
    EXPECT_TRUE(parse_json_with_limits(nested_arrays(128), deep).has_value());
    const auto too_deep = parse_json_with_limits(nested_arrays(129), deep);
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().detail, MALFORMED);
    EXPECT_EQ(too_deep.error().code, DomainErrorCode::MalformedProjectJson);
}

TEST(JsonLimits, AcceptsEveryValueKindAndKeepsNumberKinds) {
    using nlohmann::json;
    const auto parse = [](std::string_view text) {
        auto result = parse_json_with_limits(text, PROJECT_FILE_LIMITS);
        EXPECT_TRUE(result.has_value()) << text << ": " << (result ? "" : result.error().detail);
        // A failed parse yields a null json, so later assertions fail rather than throw.
        return result.value_or(json());
    };

    EXPECT_TRUE(parse("null").is_null());
    EXPECT_EQ(parse("true"), json(true));
    EXPECT_EQ(parse(" false "), json(false));
    EXPECT_EQ(parse("[]"), json::array());
    EXPECT_EQ(parse("{}"), json::object());

    struct NumberCase {
        std::string_view text;
        json::value_t kind;
    };
    // A non-negative integer that fits 64 unsigned bits stays unsigned, and a negative one that
    // fits int64 becomes signed. Anything wider, or anything with a fraction or exponent, becomes
    // a double, and so does negative zero.
    const NumberCase kinds[] = {
        {"0", json::value_t::number_unsigned},
        {"18446744073709551615", json::value_t::number_unsigned},
        {"18446744073709551616", json::value_t::number_float},
        {"-1", json::value_t::number_integer},
        {"-9223372036854775808", json::value_t::number_integer},
        {"-9223372036854775809", json::value_t::number_float},
        {"1.0", json::value_t::number_float},
        {"1e2", json::value_t::number_float},
        {"-0", json::value_t::number_float},
    };
    for (const auto& c : kinds)
        EXPECT_EQ(parse(c.text).type(), c.kind) << c.text;

    EXPECT_EQ(parse("18446744073709551615").get<std::uint64_t>(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(parse("-9223372036854775808").get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parse("18446744073709551616").get<double>(), 18446744073709551616.0);
    EXPECT_EQ(parse("0.1").get<double>(), 0.1);
    EXPECT_EQ(parse("-2.5E-3").get<double>(), -2.5e-3);
    EXPECT_EQ(parse("1E+2").get<double>(), 100.0);
    EXPECT_EQ(parse("1.7976931348623157e308").get<double>(), std::numeric_limits<double>::max());
    EXPECT_EQ(parse("5e-324").get<double>(), std::numeric_limits<double>::denorm_min());
    // Thirty digits fit no integer kind and round to the nearest double.
    EXPECT_EQ(parse("123456789012345678901234567890").get<double>(), 1.2345678901234568e29);

    // Negative zero keeps its sign; numbers too small for a double become zero.
    for (const std::string_view text : {"-0", "-0.0", "-0e5", "-1e-400"}) {
        const double value = parse(text).get<double>();
        EXPECT_EQ(value, 0.0) << text;
        EXPECT_TRUE(std::signbit(value)) << text;
    }
    // Underflow to zero is accepted and keeps a positive sign, unlike overflow such as 1e400,
    // which is malformed.
    const double tiny = parse("1e-400").get<double>();
    EXPECT_EQ(tiny, 0.0);
    EXPECT_FALSE(std::signbit(tiny));

    EXPECT_EQ(parse(R"("plain")"), json("plain"));
    EXPECT_EQ(parse(R"("\" \\ \/ \b \f \n \r \t")"), json("\" \\ / \b \f \n \r \t"));
    EXPECT_EQ(parse(R"("\u00e9\u20AC\ud83d\ude00")"), json("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    EXPECT_EQ(parse("\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""), json("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
    // An escaped NUL stays inside the decoded string, giving length 3.
    EXPECT_EQ(parse(R"("a\u0000b")").get<std::string>(), std::string("a\0b", 3));

    const json document = parse(R"({"b":[1,-2,3.5,"x",null,true,{}],"a":{"k":{"k":[]}},"":0})");
    // The limited reader yields the same value as nlohmann's own parse of the same text.
    EXPECT_EQ(document, json::parse(R"({"b":[1,-2,3.5,"x",null,true,{}],"a":{"k":{"k":[]}},"":0})"));

    // The same key in two objects is fine.
    EXPECT_EQ(parse(R"([{"id":1},{"id":2}])").size(), 2u);
}

TEST(JsonLimits, ObjectKeysIterateInAscendingByteOrder) {
    const auto result = parse_json_with_limits("{\"b\":1,\"\xC3\xA9\":2,\"a\":3,\"Z\":4,\"aa\":5}", PROJECT_FILE_LIMITS);
    ASSERT_TRUE(result.has_value());
    std::vector<std::string> keys;
    for (const auto& [key, value] : result->items())
        keys.push_back(key);
    // Keys sort by raw bytes: uppercase Z before lowercase, a before aa, and a key starting with a
    // byte above 0x7F last.
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "aa", "b", "\xC3\xA9"}));
}

// Switches LC_NUMERIC to the first available locale that uses a decimal comma; numbers must still
// read with a dot.
TEST(JsonLimits, NumbersDoNotFollowTheLocale) {
    const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    for (const char* name : {"uk_UA.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"})
        switched = switched || std::setlocale(LC_NUMERIC, name) != nullptr;
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const auto result = parse_json_with_limits("[1.5,-2.25e1]", PROJECT_FILE_LIMITS);
    // Restored before any ASSERT can return early and leave the process in the other locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)[0].get<double>(), 1.5);
    EXPECT_EQ((*result)[1].get<double>(), -22.5);
}

}  // namespace

namespace {

// A writer's check gives the reader's verdict on the text, and names the
// limit it broke; the value measured is the one the text was written from.
TEST(CheckEncodedJsonLimits, AgreesWithTheReaderAndNamesTheLimit) {
    using orvex::io::check_encoded_json_limits;
    // Shrinks six limits to sizes a short text reaches; the allocation estimate of 1,000 stays at
    // or above the 100 input bytes, as usable limits require.
    ProjectLimits small = PROJECT_FILE_LIMITS;
    small.max_array_items = 3;
    small.max_object_members = 2;
    small.max_string_bytes = 4;
    small.max_nesting_depth = 3;
    small.max_input_bytes = 100;
    small.max_allocation_estimate = 1'000;
    struct Case {
        std::string text;
        std::string named;  // empty: accepted
    };
    // A hundred spaces in brackets make 102 bytes, over the 100-byte limit. Arrays of four or six
    // items break the item limit of 3 even when all inner arrays hold 3 or fewer.
    const Case cases[] = {
        {"[1,2,3]", ""},
        {"[1,2,3,4]", "max_array_items = 3"},
        {R"({"a":1,"b":2,"c":3})", "max_object_members = 2"},
        {R"(["abcd"])", ""},
        {R"(["abcde"])", "max_string_bytes = 4"},
        {"[[[1]]]", ""},
        {"[[[[1]]]]", "max_nesting_depth = 3"},
        {"[" + std::string(100, ' ') + "]", "max_input_bytes = 100"},
        {"[1,2,3,[1,2,3],[1,2,3],[1]]", "max_array_items = 3"},
        {"[[1,2],[1,2],[1,2],[1,2]]", "max_array_items = 3"},
        // 15 structural marks pass the pre-scan (31 + 64 x 15 = 991); the
        // walk's 16 values do not (31 + 64 x 16 = 1055).
        {"[[[1,2,3],[1,2,3],[1,2,3]],[1]]", "max_allocation_estimate = 1000"},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_json_with_limits(c.text, small);
        // The checker gets both the text and a value parsed from it by plain nlohmann, as a writer
        // holds the value it serialised.
        const nlohmann::json value = nlohmann::json::parse(c.text);
        const auto checked = check_encoded_json_limits(c.text, value, small);
        // Reader and checker must agree on pass or fail for every case.
        ASSERT_EQ(parsed.has_value(), checked.has_value()) << c.text;
        if (c.named.empty()) {
            EXPECT_TRUE(checked.has_value()) << c.text << ": " << checked.error().detail;
            continue;
        }
        ASSERT_FALSE(checked) << c.text;
        EXPECT_EQ(checked.error().code, DomainErrorCode::ProjectResourceLimitExceeded);
        // The detail wraps the reader's own detail for the same text, then names the field and its
        // limit in parentheses.
        EXPECT_EQ(checked.error().detail, "Cannot write a file that could not be opened again: " +
                                              parsed.error().detail + " (" + c.named + ")")
            << c.text;
    }
}

}  // namespace
