/*
 * Tests the functions that build and parse conductor labels: radial indices, loop edges for each
 * shape, texts scoped to an element by its object ID, and the rest strings used for Yagi
 * conductors. Each builder is paired with a parser. The tests check the round trip and that the
 * parser refuses any spelling other than the written form, so each label has exactly one text.
 */
#include "orvex/domain/components/conductor_labels.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace orvex::domain {
namespace {

const ObjectId ELEMENT = parse_object_id("00000000-0000-4000-8000-00000000abcd").value();

// 4294967295 is the largest 32-bit unsigned value and must still round-trip. Leading zeros, signs,
// trailing spaces, a lowercase prefix, a missing slash and a number too large for size_t all give
// nullopt.
TEST(ConductorLabels, RadialLabelsRoundTripOnlyInTheirWrittenForm) {
    EXPECT_EQ(radial_conductor_label(0), "Radial/0");
    EXPECT_EQ(radial_conductor_label(1023), "Radial/1023");
    EXPECT_EQ(radial_label_index(radial_conductor_label(4294967295u)), std::optional<std::size_t>{4294967295u});
    for (const std::string_view other :
         {"Radial/", "Radial/07", "Radial/+7", "Radial/-1", "Radial/7 ", "radial/7", "Radial7",
          "Radial/99999999999999999999999"})
        EXPECT_EQ(radial_label_index(other), std::nullopt) << other;
}

TEST(ConductorLabels, LoopEdgesByShape) {
    const std::pair<LoopShape, std::array<std::string_view, 4>> shapes[] = {
        {LoopShape::Delta, {"FeedToLeft", "LeftToApex", "ApexToRight", "RightToFeed"}},
        {LoopShape::Quad, {"FeedToLeft", "LeftToTop", "TopToRight", "RightToFeed"}},
    };
    // Each edge index maps to its label and back. A label belonging only to the other shape is
    // refused.
    for (const auto& [shape, labels] : shapes) {
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(loop_edge_label(shape, k), labels[k]);
            EXPECT_EQ(loop_edge_of_label(shape, labels[k]), std::optional<std::size_t>{k});
        }
    }
    EXPECT_EQ(loop_edge_of_label(LoopShape::Delta, "LeftToTop"), std::nullopt);
    EXPECT_EQ(loop_edge_of_label(LoopShape::Quad, "LeftToApex"), std::nullopt);
}

// Only a lowercase, full-length ID followed by "/" and a non-empty rest splits. Uppercase hex, a
// missing rest, a short ID, another separator or a lowercase prefix all give nullopt.
TEST(ConductorLabels, ElementTextsSplitOnlyWithACanonicalId) {
    const std::string text = element_text(ELEMENT, "LeftSection/2");
    EXPECT_EQ(text, "Element/00000000-0000-4000-8000-00000000abcd/LeftSection/2");
    const auto parts = split_element_text(text);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->element_id, ELEMENT);
    EXPECT_EQ(parts->rest, "LeftSection/2");
    for (const std::string_view other :
         {"Element/00000000-0000-4000-8000-00000000ABCD/Rod", "Element/00000000-0000-4000-8000-00000000abcd",
          "Element/00000000-0000-4000-8000-00000000abc/Rod", "Element/00000000-0000-4000-8000-00000000abcd+Rod",
          "element/00000000-0000-4000-8000-00000000abcd/Rod"})
        EXPECT_EQ(split_element_text(other), std::nullopt) << other;
}

TEST(ConductorLabels, YagiRests) {
    EXPECT_EQ(YAGI_ROD_REST, "Rod");
    EXPECT_EQ(yagi_leg_rest(YagiSide::Left), "LeftLeg");
    EXPECT_EQ(yagi_leg_rest(YagiSide::Right), "RightLeg");
    EXPECT_EQ(yagi_section_rest(YagiSide::Right, 0), "RightSection/0");
    EXPECT_EQ(yagi_boundary_rest(YagiSide::Left, 3), "LeftBoundary/3");

    using Section = std::optional<std::pair<YagiSide, std::size_t>>;
    // The second argument bounds the index. With 3 sections, index 3 is refused, as are leading
    // zeros, unknown sides and boundary rests.
    EXPECT_EQ(yagi_section_of_rest("LeftSection/2", 3), (Section{{YagiSide::Left, 2}}));
    EXPECT_EQ(yagi_section_of_rest(yagi_section_rest(YagiSide::Right, 9), 10), (Section{{YagiSide::Right, 9}}));
    for (const std::string_view other : {"LeftSection/3", "LeftSection/02", "MiddleSection/0", "LeftBoundary/1"})
        EXPECT_EQ(yagi_section_of_rest(other, 3), std::nullopt) << other;
}

}  // namespace
}  // namespace orvex::domain
