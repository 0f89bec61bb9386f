/*
 * Checks the object-id value type: parse_object_id turns UUID text into an ObjectId, or into an
 * InvalidObjectId error whose detail names the first rule the text breaks. to_string and
 * debug_string write the id back in lower case, ordering follows the canonical text,
 * new_random_object_id draws version-4 identities, and advance_revision steps a revision counter
 * up to the 64-bit maximum.
 */
#include "orvex/domain/values/object_id.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvex::domain {
namespace {

// Each text passes every check before the one it is meant to fail, so the table pins the order:
// length, then separator positions, then hex digits, then nil. The first 'g' case is 36 long, but
// its first dash sits at index 7, so the separator rule fires before the 'g' is read.
TEST(ObjectId, ParseRejectsInOrder) {
    struct Case { std::string_view text; std::string_view detail; };
    const Case cases[] = {
        {"", "Object ID must contain exactly 36 characters"},
        {"{00000000-0000-4000-8000-000000000001}", "Object ID must contain exactly 36 characters"},
        {"urn:uuid:00000000-0000-4000-8000-000000000001", "Object ID must contain exactly 36 characters"},
        {"00000000000040008000000000000001", "Object ID must contain exactly 36 characters"},
        {" 00000000-0000-4000-8000-000000000001", "Object ID must contain exactly 36 characters"},
        {"00000000-0000-4000-8000-00000000000\xC3\xA9", "Object ID must contain exactly 36 characters"},  // 37 bytes
        {"0000000-g0000-4000-8000-000000000001", "Object ID separators must use the canonical UUID positions"},
        {"0000000g-0000-4000-8000-000000000001", "Object ID contains a non-hexadecimal character"},
        {"00000000-0000-0000-0000-000000000000", "The nil Object ID is reserved as invalid"},
    };
    for (const auto& c : cases) {
        const auto r = parse_object_id(c.text);
        // ASSERT ends the test here, so error() is never read from a successful result.
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidObjectId);
        EXPECT_EQ(r.error().detail, c.detail) << c.text;
    }
}

TEST(ObjectId, ParsesAnyCaseAndWritesCanonicalLowerCase) {
    struct Case { std::string_view text; std::string_view canonical; };
    const Case cases[] = {
        {"00000000-0000-4000-8000-000000000001", "00000000-0000-4000-8000-000000000001"},
        {"A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D", "a0b1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d"},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", "ffffffff-ffff-ffff-ffff-ffffffffffff"},
    };
    for (const auto& c : cases) {
        const auto id = parse_object_id(c.text);
        ASSERT_TRUE(id) << c.text;
        EXPECT_EQ(id->to_string(), c.canonical);
    }
    // Equality is on the parsed value, so upper- and lower-case spellings of one id compare equal.
    EXPECT_EQ(parse_object_id("A0B1C2D3-E4F5-4A6B-8C7D-9E0F1A2B3C4D"), parse_object_id("a0b1c2d3-e4f5-4a6b-8c7d-9e0f1a2b3c4d"));
    EXPECT_EQ(parse_object_id("00000000-0000-4000-8000-000000000001")->debug_string(),
              "ObjectId(00000000-0000-4000-8000-000000000001)");
}

// a ends in 2 and b in 1, but a starts with 0 and b with 1, so the earlier digit decides and a
// sorts first.
TEST(ObjectId, OrderFollowsCanonicalText) {
    const auto a = parse_object_id("00000000-0000-4000-8000-000000000002").value();
    const auto b = parse_object_id("10000000-0000-4000-8000-000000000001").value();
    EXPECT_LT(a, b);
}

TEST(ObjectId, RandomIdentitiesAreVersion4AndDistinct) {
    const ObjectId a = new_random_object_id();
    const ObjectId b = new_random_object_id();
    EXPECT_NE(a, b);
    for (const ObjectId& id : {a, b}) {
        const std::string text = id.to_string();
        // Index 14 is 8 digits, a dash, 4 digits and a dash, so it lands on the version digit.
        // Index 19 adds 4 more digits and a dash, landing on the variant digit, which must be 8,
        // 9, a or b.
        EXPECT_EQ(text[14], '4');  // 13th hexadecimal digit
        EXPECT_NE(std::string_view{"89ab"}.find(text[19]), std::string_view::npos);  // 17th digit
        EXPECT_EQ(parse_object_id(text).value(), id);
    }
}

TEST(Revision, AdvancesUntilTheMaximum) {
    constexpr auto max = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(advance_revision(max - 1).value(), max);
    // At the maximum the counter reports RevisionOverflow instead of wrapping to zero.
    const auto r = advance_revision(max);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::RevisionOverflow);
    EXPECT_EQ(r.error().detail, "Document revision cannot advance beyond its maximum value");
}

}  // namespace
}  // namespace orvex::domain
