#pragma once

#include <cstddef>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// A row of controls that continues on the next line when the next one would
// pass the right edge, as the workspace's tool strip and the toolbar lay out
// in a narrow window. Widths in pixels; pure.
// ---------------------------------------------------------------------------

// Whether an item `width` wide, starting at `x` (after the spacing before
// it), would pass `right_edge`, so that it starts the next line instead.
// The first item of a line always stays.
[[nodiscard]] constexpr bool wraps_to_next_line(float x, float width, float right_edge) noexcept {
    return x + width > right_edge;
}

enum class RowItemKind : unsigned char {
    Control = 0,
    Separator = 1,  // drawn only between two controls of one line
    RightEnd = 2,   // stands at the right end of its line (the last item)
};

struct RowItem {
    float width = 0.0F;
    RowItemKind kind = RowItemKind::Control;
};

struct RowPlace {
    std::size_t line = 0;
    float x = 0.0F;  // from the row's left edge
    bool shown = true;
    friend bool operator==(const RowPlace&, const RowPlace&) = default;
};

struct RowLayout {
    std::vector<RowPlace> places;  // one per item, in order
    std::size_t lines = 1;
};

// Lays the items out from left to right with `spacing` between neighbours
// in a row `width` wide, starting a new line where an item would pass the
// right edge. A separator that would begin or end a line is not shown and
// takes no room; a right-end item stands at the right edge of the last line,
// or of a line of its own when it does not fit after the others.
[[nodiscard]] RowLayout wrap_row(const std::vector<RowItem>& items, float spacing, float width);

}  // namespace orvex::app
