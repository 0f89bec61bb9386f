#include "orvex/app/text/table_cell_text.hpp"

namespace orvex::app {

bool starts_like_formula(std::string_view text) noexcept {
    if (text.empty())
        return false;
    switch (text.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

std::string guard_formula_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    if (starts_like_formula(text))
        out.push_back('\'');
    out.append(text);
    return out;
}

std::string tab_separated_text_field(std::string_view text) {
    std::string field(text);
    for (char& c : field)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return guard_formula_text(field);
}

}  // namespace orvex::app
