#include "orvex/app/shell/row_wrap.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace orvex::app {
namespace {

constexpr RowItem control(float width) { return {width, RowItemKind::Control}; }
constexpr RowItem separator() { return {0.0F, RowItemKind::Separator}; }
constexpr RowItem right_end(float width) { return {width, RowItemKind::RightEnd}; }

TEST(RowWrap, AnItemThatWouldPassTheEdgeStartsTheNextLine) {
    EXPECT_FALSE(wraps_to_next_line(60.0F, 40.0F, 100.0F));  // ends exactly at the edge
    EXPECT_TRUE(wraps_to_next_line(60.5F, 40.0F, 100.0F));
}

// A toolbar-like row: two groups, a separator between them, the mode name at
// the right end; spacing 10.
TEST(RowWrap, LinesSeparatorsAndTheRightEnd) {
    const std::vector<RowItem> row{control(40), control(40), separator(), control(50), control(50), right_end(60)};
    struct Case {
        float width;
        std::vector<RowPlace> places;
        std::size_t lines;
    };
    const std::vector<Case> cases{
        // Wide: one line, the separator between the groups, the name at the edge.
        {400.0F,
         {{0, 0, true}, {0, 50, true}, {0, 100, true}, {0, 110, true}, {0, 170, true}, {0, 340, true}},
         1},
        // The name fits only just: it follows the last button.
        {290.0F,
         {{0, 0, true}, {0, 50, true}, {0, 100, true}, {0, 110, true}, {0, 170, true}, {0, 230, true}},
         1},
        // The name moves to a line of its own, at its right end.
        {289.0F,
         {{0, 0, true}, {0, 50, true}, {0, 100, true}, {0, 110, true}, {0, 170, true}, {1, 229, true}},
         2},
        // The second group wraps: the separator would end the line and goes.
        {150.0F,
         {{0, 0, true}, {0, 50, true}, {0, 90, false}, {1, 0, true}, {1, 60, true}, {2, 90, true}},
         3},
        // Narrower than one item: each stays, alone on its line.
        {30.0F,
         {{0, 0, true}, {1, 0, true}, {1, 40, false}, {2, 0, true}, {3, 0, true}, {4, 0, true}},
         5},
    };
    for (const Case& c : cases) {
        const RowLayout layout = wrap_row(row, 10.0F, c.width);
        EXPECT_EQ(layout.places, c.places) << c.width;
        EXPECT_EQ(layout.lines, c.lines) << c.width;
    }
}

TEST(RowWrap, ASeparatorNeverBeginsALine) {
    const RowLayout layout = wrap_row({separator(), control(20), separator(), separator(), control(20)}, 5.0F, 100.0F);
    EXPECT_FALSE(layout.places[0].shown);
    EXPECT_EQ(layout.places[1], (RowPlace{0, 0, true}));
    // Of two separators in a row only the last is drawn.
    EXPECT_FALSE(layout.places[2].shown);
    EXPECT_EQ(layout.places[3], (RowPlace{0, 25, true}));
    EXPECT_EQ(layout.places[4], (RowPlace{0, 30, true}));
    EXPECT_EQ(wrap_row({}, 5.0F, 100.0F).lines, 1U);
}

}  // namespace
}  // namespace orvex::app
