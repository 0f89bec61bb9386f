#pragma once

#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Names and labels inside the tables a user exports or copies. A spreadsheet
// runs a cell that begins with '=', '+', '-', '@', a TAB or a CR as a
// formula; such a text gets a leading "'" so it is shown as the text it is.
// Words of the format, identities and numbers are never guarded.
// ---------------------------------------------------------------------------

[[nodiscard]] bool starts_like_formula(std::string_view text) noexcept;

// The text itself, or "'" and the text when it starts like a formula.
[[nodiscard]] std::string guard_formula_text(std::string_view text);

// A name as one field of a tab-separated line: TAB, CR and LF become spaces,
// then the formula guard applies.
[[nodiscard]] std::string tab_separated_text_field(std::string_view text);

}  // namespace orvex::app
