// nec2c prints the NEC-2 listing with two spellings of its own: card echoes read
// "DATA CARD No:" instead of "DATA CARD NO." and the power budget gives its units
// as "Watts" and "Percent". The editor's parser ends a section at a card echo (the
// EN echo after the pattern has eleven numbers and would pass for a pattern row)
// and checks the units byte for byte, so both are respelled. Every replacement
// keeps the line's length and no number is touched.

#include "onec.hpp"

#include <array>

namespace orvex::onec {
namespace {

constexpr std::string_view NEC2C_CARD_ECHO = "DATA CARD No:";
constexpr std::string_view CARD_ECHO = "DATA CARD NO.";
constexpr std::string_view RUN_TIME = "RUN TIME";
constexpr std::array<std::string_view, 4> HEADINGS = {
    "ANTENNA INPUT PARAMETERS", "CURRENTS AND LOCATION", "RADIATION PATTERNS", "POWER BUDGET"};
constexpr int POWER_BUDGET_SECTION = 4;

struct UnitSpelling { std::string_view nec2c; std::string_view listing; };
constexpr std::array<UnitSpelling, 2> UNITS = {{{"Watts", "WATTS"}, {"Percent", "PERCENT"}}};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == '\v'; }

bool is_blank_line(std::string_view line) {
    for (char c : line)
        if (!is_blank(c)) return false;
    return true;
}

// Lines without their LF (and a CR before it); a last line without LF counts.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        at = next;
    }
    return lines;
}

void respell_power_unit(std::string& line) {
    const std::size_t equals = line.find('=');
    std::vector<std::size_t> starts;
    std::size_t at = equals + 1;
    while (at < line.size()) {
        while (at < line.size() && is_blank(line[at])) ++at;
        if (at == line.size()) break;
        starts.push_back(at);
        while (at < line.size() && !is_blank(line[at])) ++at;
    }
    if (starts.size() != 2) return;
    std::size_t unit_end = starts[1];
    while (unit_end < line.size() && !is_blank(line[unit_end])) ++unit_end;
    const std::string_view unit = std::string_view(line).substr(starts[1], unit_end - starts[1]);
    for (const UnitSpelling& spelling : UNITS)
        if (unit == spelling.nec2c) {
            line.replace(starts[1], spelling.nec2c.size(), spelling.listing);
            return;
        }
}

}  // namespace

std::string convert_listing(std::string_view listing) {
    std::string converted;
    converted.reserve(listing.size());
    int section = 0;
    for (std::size_t at = 0; at < listing.size();) {
        const std::size_t end = listing.find('\n', at);
        const bool ended = end != std::string_view::npos;
        std::string_view raw = listing.substr(at, (ended ? end : listing.size()) - at);
        if (ended && raw.ends_with('\r')) raw.remove_suffix(1);
        at = ended ? end + 1 : listing.size();

        std::string line(raw);
        for (std::size_t echo = line.find(NEC2C_CARD_ECHO); echo != std::string::npos;
             echo = line.find(NEC2C_CARD_ECHO, echo + CARD_ECHO.size()))
            line.replace(echo, NEC2C_CARD_ECHO.size(), CARD_ECHO);

        int heading = 0;
        for (std::size_t i = 0; i < HEADINGS.size() && heading == 0; ++i)
            if (line.find(HEADINGS[i]) != std::string::npos) heading = static_cast<int>(i) + 1;
        if (heading != 0)
            section = heading;
        else if (line.find(CARD_ECHO) != std::string::npos || line.find(RUN_TIME) != std::string::npos)
            section = 0;
        else if (section == POWER_BUDGET_SECTION && line.find('=') != std::string::npos)
            respell_power_unit(line);

        converted += line;
        if (ended) converted += '\n';
    }
    return converted;
}

std::string listing_failure_detail(std::string_view listing) {
    std::vector<std::string_view> lines = split_lines(listing);
    while (!lines.empty() && is_blank_line(lines.back())) lines.pop_back();
    if (lines.empty()) return {};
    // nec2c prints its complaint last, without a blank line after the table it was reading.
    std::size_t block = lines.size();
    while (block > 0 && !is_blank_line(lines[block - 1])) --block;
    std::size_t first = lines.size() - 1;
    for (std::size_t i = block; i < lines.size(); ++i)
        if (lines[i].find("ERROR") != std::string_view::npos) {
            first = i;
            break;
        }
    constexpr std::size_t MOST_LINES = 3;
    std::string detail;
    for (std::size_t i = first; i < lines.size() && i < first + MOST_LINES; ++i) {
        if (!detail.empty()) detail += ' ';
        detail += lines[i];
    }
    return one_line(detail, 300);
}

}  // namespace orvex::onec
