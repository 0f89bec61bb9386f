/*
 * Tests how attachment references are validated and compared. Names must hold visible text within
 * 64 bytes and compare case-sensitively. Normalized conductor locations need a visible label of at
 * most 128 bytes and a position in the closed range 0..1, with NaN refused. Every refusal is
 * checked for both the InvalidAttachment code and its exact message.
 */
#include "orvex/domain/components/attachment.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvex::domain {
namespace {

const ObjectId A = parse_object_id("00000000-0000-4000-8000-00000000000a").value();
const ObjectId B = parse_object_id("00000000-0000-4000-8000-00000000000b").value();

TEST(Attachment, NameRules) {
    struct Case { std::string text; bool accepted; };
    const Case cases[] = {
        {std::string(64, 'n'), true},
        {std::string(65, 'n'), false},
        {"", false},
        {"   ", false},
        {"center", true},  // valid name, just not the point "Center"
    };
    for (const auto& c : cases) {
        const auto r = new_named_attachment_reference_from_text(A, c.text);
        EXPECT_EQ(r.has_value(), c.accepted) << c.text;
        if (!r) {
            EXPECT_EQ(r.error().code, DomainErrorCode::InvalidAttachment);
            EXPECT_EQ(r.error().detail, "Attachment name must contain visible text and be at most 64 bytes");
        }
    }
    // Names are compared exactly as given, so "center" and "Center" are distinct values.
    EXPECT_NE(new_attachment_name("center").value(), new_attachment_name("Center").value());
}

TEST(Attachment, ConductorLocationRules) {
    struct Case { std::string label; double position; bool accepted; };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // Boundary cases: the double just above 1.0 and a tiny negative like -1e-300 are refused,
    // while -0.0 passes because it compares equal to 0.
    const Case cases[] = {
        {"Wire", 0.0, true},
        {"Wire", 1.0, true},
        {"Wire", -0.0, true},
        {"Wire", std::nextafter(1.0, 2.0), false},
        {"Wire", -1e-300, false},
        {"Wire", std::numeric_limits<double>::infinity(), false},
        {"Wire", NaN, false},
        {std::string(128, 'w'), 0.5, true},
        {std::string(129, 'w'), 0.5, false},
        {"\t\t", 0.5, false},
        {"", 0.5, false},
    };
    for (const auto& c : cases) {
        const auto r = new_normalized_conductor_location(A, c.label, c.position);
        EXPECT_EQ(r.has_value(), c.accepted) << c.label << " " << c.position;
        if (!r) {
            EXPECT_EQ(r.error().code, DomainErrorCode::InvalidAttachment);
            EXPECT_EQ(r.error().detail, "Normalized conductor location requires a bounded label and position in 0..1");
        }
    }
    // An accepted -0.0 is stored as +0.0, so the sign bit of the stored position is clear.
    const auto zero = new_normalized_conductor_location(A, "Wire", -0.0).value();
    EXPECT_FALSE(std::signbit(std::get<NormalizedConductorLocation>(zero.location).normalized_position));
}

TEST(Attachment, Equality) {
    const auto center_a = center_attachment_of(A);
    // center_attachment_of yields the same value as a named reference to "Center" on that object.
    EXPECT_EQ(center_a, new_named_attachment_reference(A, "Center").value());
    EXPECT_NE(center_a, center_attachment_of(B));
    // A named reference and a conductor location differ even with the same object and label.
    EXPECT_NE(new_named_attachment_reference(A, "Wire").value(), new_normalized_conductor_location(A, "Wire", 0.5).value());
    EXPECT_EQ(new_normalized_conductor_location(A, "Wire", 0.5).value(), new_normalized_conductor_location(A, "Wire", 0.5).value());
    EXPECT_NE(new_normalized_conductor_location(A, "Wire", 0.5).value(), new_normalized_conductor_location(A, "Wire", 0.25).value());
    EXPECT_EQ(base_attachment_of(B), (NamedAttachmentReference{B, new_attachment_name("Base").value()}));
}

}  // namespace
}  // namespace orvex::domain
