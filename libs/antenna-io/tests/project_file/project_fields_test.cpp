/*
 * Tests the project-file field readers, which take a parsed JSON value and a key and return either
 * the typed value or a domain error. The parse helper runs text through the size-limited JSON
 * parser with the project-file limits. failure_of reduces each reader's Result to an optional
 * error, so readers with different value types can share one table-driven check. The tests cover
 * accepted values per kind, errors naming the key for missing or wrong-kind fields, object-ID
 * parse errors passed through unchanged, missing versus null lookup, the optional and array number
 * readers, finiteness on built trees, record-object labels and the visible bounded name check.
 */
#include "orvex/io/project_file/project_fields.hpp"

#include "orvex/io/storage/json_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace orvex::io {
namespace {

using domain::DomainErrorCode;
using nlohmann::json;

// A failed parse records a test failure naming the text but still returns a null value, so the
// test keeps running and its own reads then fail.
json parse(std::string_view text) {
    auto parsed = parse_json_with_limits(text, PROJECT_FILE_LIMITS);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : json();
}

// The outcome of any reader, reduced to its failure (or none).
template <class T>
std::optional<domain::DomainError> failure_of(const domain::Result<T>& result) {
    if (result)
        return std::nullopt;
    return result.error();
}

TEST(ProjectFields, ReadersAcceptTheirKindAndGiveTheValue) {
    const json object = parse(R"({
        "arr": [1, "two", null],
        "flag": false,
        "id": "3F2A1B4C-9D8E-4F00-8A11-0000000000AB",
        "neg": -5,
        "nested": {"k": 1},
        "num": 5.5,
        "text": "caf\u00e9",
        "uint": 5,
        "huge": 18446744073709551615
    })");

    // Comparing addresses shows the reader returns a pointer into the parsed object, not a copy.
    const json* nested = *read_object_field(object, "nested");
    EXPECT_EQ(nested, &object.at("nested"));

    const auto elements = *read_array_field(object, "arr");
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1], "two");
    EXPECT_TRUE(elements[2].is_null());

    EXPECT_EQ(*read_string_field(object, "text"), "caf\xc3\xa9");
    EXPECT_EQ(*read_bool_field(object, "flag"), false);

    // Unsigned, signed and floating JSON numbers all come back as double.
    EXPECT_EQ(*read_finite_number_field(object, "uint"), 5.0);
    EXPECT_EQ(*read_finite_number_field(object, "neg"), -5.0);
    EXPECT_EQ(*read_finite_number_field(object, "num"), 5.5);
    // Integers become the nearest double.
    EXPECT_EQ(*read_finite_number_field(object, "huge"), 18446744073709551616.0);

    // The stored ID is upper-case hex, so this shows the reader accepts either case and yields the
    // same ID as the lower-case text.
    const auto lower = domain::parse_object_id("3f2a1b4c-9d8e-4f00-8a11-0000000000ab");
    ASSERT_TRUE(lower);
    EXPECT_EQ(*read_object_id_field(object, "id"), *lower);
}

TEST(ProjectFields, MissingAndWrongKindFailAlikeNamingTheKey) {
    const json object = parse(R"({
        "array": [], "boolean": true, "null": null, "number": 1, "object": {}, "text": "5.5", "textTrue": "true"
    })");
    using Reader = std::function<std::optional<domain::DomainError>(std::string_view)>;
    // Each lambda captures the object by reference and discards the reader's value type, so every
    // reader fits the common Reader signature.
    const Reader object_reader = [&](std::string_view key) { return failure_of(read_object_field(object, key)); };
    const Reader array_reader = [&](std::string_view key) { return failure_of(read_array_field(object, key)); };
    const Reader string_reader = [&](std::string_view key) { return failure_of(read_string_field(object, key)); };
    const Reader bool_reader = [&](std::string_view key) { return failure_of(read_bool_field(object, key)); };
    const Reader number_reader = [&](std::string_view key) {
        return failure_of(read_finite_number_field(object, key));
    };
    const Reader id_reader = [&](std::string_view key) { return failure_of(read_object_id_field(object, key)); };
    const Reader optional_reader = [&](std::string_view key) {
        return failure_of(read_optional_finite_number(object, key));
    };
    const Reader number_array_reader = [&](std::string_view key) {
        return failure_of(read_finite_number_array(object, key));
    };

    struct Case {
        const Reader* reader;
        std::string_view key;
        std::string_view detail;
    };
    // A missing key and a present key of the wrong kind give the same detail, such as "null must
    // be an object" for a null value. The ID reader reports the string wording because the kind
    // check comes before ID parsing. Numeric-looking or boolean-looking strings ("5.5", "true")
    // are not converted. The optional reader lists only wrong kinds, since missing or null succeed
    // for it.
    const Case cases[] = {
        {&object_reader, "metadata", "metadata must be an object"},
        {&object_reader, "array", "array must be an object"},
        {&object_reader, "null", "null must be an object"},
        {&array_reader, "missing", "missing must be an array"},
        {&array_reader, "object", "object must be an array"},
        {&array_reader, "text", "text must be an array"},
        {&string_reader, "missing", "missing must be a string"},
        {&string_reader, "null", "null must be a string"},
        {&string_reader, "number", "number must be a string"},
        {&bool_reader, "missing", "missing must be boolean"},
        {&bool_reader, "number", "number must be boolean"},
        {&bool_reader, "textTrue", "textTrue must be boolean"},
        {&number_reader, "missing", "missing must be finite number"},
        {&number_reader, "text", "text must be finite number"},
        {&number_reader, "boolean", "boolean must be finite number"},
        {&number_reader, "null", "null must be finite number"},
        {&id_reader, "missing", "missing must be a string"},
        {&id_reader, "number", "number must be a string"},
        {&id_reader, "null", "null must be a string"},
        {&optional_reader, "text", "text must be finite number or null"},
        {&optional_reader, "boolean", "boolean must be finite number or null"},
        {&optional_reader, "array", "array must be finite number or null"},
        {&number_array_reader, "missing", "missing must be an array"},
        {&number_array_reader, "text", "text must be an array"},
        // Key text is used exactly as given.
        {&string_reader, "K\xc3\xa9y 1", "K\xc3\xa9y 1 must be a string"},
    };
    // ASSERT stops at the first reader that wrongly succeeds; the streamed detail says which case
    // it was.
    for (const Case& c : cases) {
        const auto error = (*c.reader)(c.key);
        ASSERT_TRUE(error) << c.detail;
        EXPECT_EQ(error->code, DomainErrorCode::InvalidProjectData) << c.detail;
        EXPECT_EQ(error->detail, c.detail);
    }
}

// A top-level array is treated like an object without the key: reading gives the usual error
// instead of throwing.
TEST(ProjectFields, ANonObjectHasNoKeys) {
    const json array = parse(R"([{"name": "x"}])");
    const auto result = read_string_field(array, "name");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().detail, "name must be a string");
}

// The nil ID is well-formed but rejected with InvalidObjectId, not InvalidProjectData. For "abc"
// the error equals parse_object_id's own, so the reader does not rewrap parse failures.
TEST(ProjectFields, ObjectIdFieldPassesParseFailuresOn) {
    const json object = parse(R"({"nil": "00000000-0000-0000-0000-000000000000", "short": "abc"})");
    const auto nil = read_object_id_field(object, "nil");
    ASSERT_FALSE(nil);
    EXPECT_EQ(nil.error(), domain::make_error(DomainErrorCode::InvalidObjectId,
                                              "The nil Object ID is reserved as invalid"));
    const auto short_text = read_object_id_field(object, "short");
    ASSERT_FALSE(short_text);
    EXPECT_EQ(short_text.error(), domain::parse_object_id("abc").error());
}

// nullptr means absent, or that the value is not an object; a key holding null yields a pointer to
// that null value.
TEST(ProjectFields, FindFieldTellsMissingFromNull) {
    const json object = parse(R"({"null": null, "one": 1})");
    EXPECT_EQ(find_field(object, "missing"), nullptr);
    ASSERT_NE(find_field(object, "null"), nullptr);
    EXPECT_TRUE(find_field(object, "null")->is_null());
    EXPECT_EQ(find_field(object, "one"), &object.at("one"));
    EXPECT_EQ(find_field(json::array(), "one"), nullptr);
}

// Missing and null both succeed with an empty optional, which is why the Result can be
// dereferenced here.
TEST(ProjectFields, OptionalNumberIsNoneWhenMissingOrNull) {
    const json object = parse(R"({"null": null, "five": 5, "negative": -2, "half": 0.5})");
    EXPECT_EQ(*read_optional_finite_number(object, "missing"), std::nullopt);
    EXPECT_EQ(*read_optional_finite_number(object, "null"), std::nullopt);
    EXPECT_EQ(*read_optional_finite_number(object, "five"), 5.0);
    EXPECT_EQ(*read_optional_finite_number(object, "negative"), -2.0);
    EXPECT_EQ(*read_optional_finite_number(object, "half"), 0.5);
}

TEST(ProjectFields, FiniteNumberArray) {
    // "mixed" includes -0.0, which compares equal to 0.0, so its sign is checked with signbit
    // below.
    const json object = parse(R"({"empty": [], "mixed": [1, -2, 2.5, -0.0], "bad": [1, "2"], "nulls": [null]})");
    EXPECT_TRUE(read_finite_number_array(object, "empty")->empty());

    const auto mixed = *read_finite_number_array(object, "mixed");
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0], 1.0);
    EXPECT_EQ(mixed[1], -2.0);
    EXPECT_EQ(mixed[2], 2.5);
    EXPECT_TRUE(std::signbit(mixed[3]));

    // Element failures carry a generic detail with neither key nor index. A null element fails
    // even though a null field is accepted by the optional reader.
    for (const std::string_view key : {"bad", "nulls"}) {
        const auto result = read_finite_number_array(object, key);
        ASSERT_FALSE(result) << key;
        EXPECT_EQ(result.error(), domain::make_error(DomainErrorCode::InvalidProjectData, "Expected finite number"));
    }
}

TEST(ProjectFields, FiniteNumberValueOfEveryForm) {
    // Each JSON number form is accepted, up to and including the largest finite double.
    EXPECT_EQ(finite_number_value(json(5u)), 5.0);
    EXPECT_EQ(finite_number_value(json(-5)), -5.0);
    EXPECT_EQ(finite_number_value(json(5.5)), 5.5);
    EXPECT_EQ(finite_number_value(json(1.7976931348623157e308)), 1.7976931348623157e308);
    // Only the strict parser guarantees finite floats; a built tree may not.
    EXPECT_EQ(finite_number_value(json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(finite_number_value(json(std::nan(""))), std::nullopt);
    // Strings, booleans and null are not numbers, even when the text looks numeric.
    EXPECT_EQ(finite_number_value(json("5")), std::nullopt);
    EXPECT_EQ(finite_number_value(json(true)), std::nullopt);
    EXPECT_EQ(finite_number_value(json(nullptr)), std::nullopt);
}

TEST(ProjectFields, RecordObjectNamesTheLabel) {
    // The label is copied verbatim into the detail; it is not looked up as a key.
    EXPECT_TRUE(require_record_object(json::object(), "Feed Point"));
    for (const json& value : {json::array(), json(nullptr), json("x"), json(1)}) {
        const auto result = require_record_object(value, "Feed Point");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(),
                  domain::make_error(DomainErrorCode::InvalidProjectData, "Feed Point must be an object"));
    }
}

// The cases trace the rule: the name must be at most 256 bytes and contain at least one byte other
// than space, tab, CR or LF. A vertical tab counts as visible. 255 spaces plus "x" is 256 bytes
// and passes, while 257 bytes fails.
TEST(ProjectFields, VisibleBoundedName) {
    struct Case {
        std::string name;
        bool visible;
    };
    const Case cases[] = {
        {"", false},
        {"   ", false},
        {" \t\r\n", false},
        {"\tA", true},
        {"\v", true},
        {std::string(256, 'x'), true},
        {std::string(255, ' ') + "x", true},
        {std::string(257, 'x'), false},
    };
    // The size is streamed instead of the name because failing names may be blank or very long.
    for (const Case& c : cases)
        EXPECT_EQ(is_visible_bounded_name(c.name), c.visible) << c.name.size();
}

}  // namespace
}  // namespace orvex::io
