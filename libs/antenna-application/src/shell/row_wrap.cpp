/*
 * Lays out a row of items into lines that wrap at a given width, giving each item a line index, an
 * x position and a flag that is true once the item is placed. A separator is held back until the
 * next control is placed, and it is shown only if that control stays on the same line. A RightEnd
 * item is pushed to the right edge. wraps_to_next_line decides every break.
 */
#include "orvex/app/shell/row_wrap.hpp"

#include <algorithm>
#include <optional>

namespace orvex::app {

RowLayout wrap_row(const std::vector<RowItem>& items, float spacing, float width) {
    RowLayout layout;
    layout.places.resize(items.size());
    std::size_t line = 0;
    std::optional<float> end;  // right end of the line's last shown item
    std::optional<std::size_t> separator;  // waits for the control after it
    for (std::size_t i = 0; i < items.size(); ++i) {
        const RowItem& item = items[i];
        RowPlace& place = layout.places[i];
        // Starting place: the flag stays false for a leading separator, for one that a wrap drops,
        // and for one that a later separator replaces.
        place = {line, end.value_or(0.0F), false};
        if (item.kind == RowItemKind::Separator) {
            // end is empty only before the first non-separator item, so leading separators stay
            // hidden.
            if (end) separator = i;
            continue;
        }
        if (item.kind == RowItemKind::RightEnd) {
            separator.reset();
            // An item wider than the whole row is clamped to x = 0.
            const float right = std::max(width - item.width, 0.0F);
            if (end && wraps_to_next_line(*end + spacing, item.width, width)) {
                ++line;
                end.reset();
            }
            // Example: width 100, item width 20, end 50, spacing 4: right is 80 and max(54, 80)
            // gives x = 80.
            place = {line, end ? std::max(*end + spacing, right) : right, true};
            end = place.x + item.width;
            continue;
        }
        float x = end ? *end + spacing : 0.0F;
        std::optional<float> separator_x;
        if (separator) {
            separator_x = x;
            // The separator takes its width plus one spacing before the control.
            x += items[*separator].width + spacing;
        }
        if (end && wraps_to_next_line(x, item.width, width)) {
            ++line;
            x = 0.0F;
            separator_x.reset();  // it would end the line above
        }
        if (separator_x) layout.places[*separator] = {line, *separator_x, true};
        separator.reset();
        place = {line, x, true};
        end = x + item.width;
    }
    // The count is the last line index plus one, so an empty row still reports one line.
    layout.lines = line + 1;
    return layout;
}

}  // namespace orvex::app
