/*
 * Builds and parses the text labels that name conductors: radial labels as "Radial/<n>", loop edge
 * labels from two fixed four-entry tables chosen by shape, element texts as "Element/<object
 * id>/<rest>", and Yagi side-qualified rests such as "LeftSection/<n>". The parsers here accept
 * only the exact form the matching builders write and return nullopt for anything else. So a label
 * that is built and then parsed gives back the same index or id it was built from.
 */
#include "orvex/domain/components/conductor_labels.hpp"

#include "orvex/domain/values/text.hpp"

#include <array>
#include <charconv>

namespace orvex::domain {

namespace {

constexpr std::string_view RADIAL_PREFIX = "Radial/";
constexpr std::string_view ELEMENT_PREFIX = "Element/";
// Character count of an object id's text form. split_element_text expects the '/' to sit right
// after this many characters.
constexpr std::size_t OBJECT_ID_TEXT_LENGTH = 36;

// Decimal digits without a leading zero ("0" itself is fine); anything else,
// including a value too large for the type, is no index. Only the form the
// generators write names a conductor.
std::optional<std::size_t> plain_decimal(std::string_view text) {
    // For example, "0" and "12" get through these checks, while "", "07" and "-1" are refused
    // before any conversion.
    if (text.empty() || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::size_t value = 0;
    // The digits are already verified, so from_chars can fail here only on a value beyond size_t,
    // such as a thirty-digit string.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Entry k names edge k. Going by the names, the edges run from the feed point round the loop and
// back to it.
constexpr std::array<std::string_view, 4> DELTA_EDGES = {"FeedToLeft", "LeftToApex", "ApexToRight", "RightToFeed"};
constexpr std::array<std::string_view, 4> QUAD_EDGES = {"FeedToLeft", "LeftToTop", "TopToRight", "RightToFeed"};

const std::array<std::string_view, 4>& loop_edges(LoopShape shape) noexcept {
    return shape == LoopShape::Delta ? DELTA_EDGES : QUAD_EDGES;
}

std::string side_indexed(YagiSide side, std::string_view kind, std::size_t index) {
    std::string text{yagi_side_text(side)};
    text += kind;
    text += decimal_text(index);
    return text;
}

}  // namespace

std::string radial_conductor_label(std::uint32_t index) {
    std::string label{RADIAL_PREFIX};
    label += decimal_text(index);
    return label;
}

std::optional<std::size_t> radial_label_index(std::string_view label) {
    if (!label.starts_with(RADIAL_PREFIX))
        return std::nullopt;
    return plain_decimal(label.substr(RADIAL_PREFIX.size()));
}

// edge must be below 4, because the table is indexed without a check.
std::string_view loop_edge_label(LoopShape shape, std::size_t edge) noexcept { return loop_edges(shape)[edge]; }

std::optional<std::size_t> loop_edge_of_label(LoopShape shape, std::string_view label) noexcept {
    const auto& labels = loop_edges(shape);
    // The match is exact and case-sensitive. The index found is the one loop_edge_label takes
    // back.
    for (std::size_t k = 0; k < labels.size(); ++k) {
        if (labels[k] == label)
            return k;
    }
    return std::nullopt;
}

std::string element_text(const ObjectId& element_id, std::string_view rest) {
    std::string text{ELEMENT_PREFIX};
    text += element_id.to_string();
    text += '/';
    text += rest;
    return text;
}

std::optional<ElementText> split_element_text(std::string_view text) {
    if (!text.starts_with(ELEMENT_PREFIX))
        return std::nullopt;
    text.remove_prefix(ELEMENT_PREFIX.size());
    // The text needs at least the id plus its '/', so "Element/<id>/" with an empty rest still
    // splits.
    if (text.size() <= OBJECT_ID_TEXT_LENGTH || text[OBJECT_ID_TEXT_LENGTH] != '/')
        return std::nullopt;
    const std::string_view id_text = text.substr(0, OBJECT_ID_TEXT_LENGTH);
    const auto id = parse_object_id(id_text);
    // The parser also takes upper case, which the generated texts never use.
    if (!id || id->to_string() != id_text)
        return std::nullopt;
    // rest is a view into the caller's text and is valid only as long as that text is.
    return ElementText{*id, text.substr(OBJECT_ID_TEXT_LENGTH + 1)};
}

std::string_view yagi_side_text(YagiSide side) noexcept { return side == YagiSide::Left ? "Left" : "Right"; }

std::string_view yagi_leg_rest(YagiSide side) noexcept {
    return side == YagiSide::Left ? "LeftLeg" : "RightLeg";
}

std::string yagi_section_rest(YagiSide side, std::size_t index) { return side_indexed(side, "Section/", index); }

std::string yagi_boundary_rest(YagiSide side, std::size_t index) { return side_indexed(side, "Boundary/", index); }

// This is the inverse of yagi_section_rest, with an upper bound added. "LeftSection/2" gives
// (Left, 2) when sections is 3 and nullopt when sections is 2.
std::optional<std::pair<YagiSide, std::size_t>> yagi_section_of_rest(std::string_view rest, std::size_t sections) {
    constexpr std::string_view left = "LeftSection/";
    constexpr std::string_view right = "RightSection/";
    YagiSide side = YagiSide::Left;
    if (rest.starts_with(left)) {
        rest.remove_prefix(left.size());
    } else if (rest.starts_with(right)) {
        side = YagiSide::Right;
        rest.remove_prefix(right.size());
    } else {
        return std::nullopt;
    }
    const auto index = plain_decimal(rest);
    if (!index || *index >= sections)
        return std::nullopt;
    return std::pair{side, *index};
}

}  // namespace orvex::domain
