#pragma once

#include "orvex/domain/components/element_kinds.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::domain {

// ---------------------------------------------------------------------------
// Conductor labels and element texts, written one way for everybody: the
// generators label conductors with them, and normalized attachments and
// junction members name conductors with them. Two spellings of one label
// would silently leave an attachment off its conductor.

inline constexpr std::string_view STRAIGHT_WIRE_CONDUCTOR_LABEL = "Wire";
inline constexpr std::string_view VERTICAL_CONDUCTOR_LABEL = "Radiator";
inline constexpr std::string_view DIPOLE_LEFT_LEG_LABEL = "LeftLeg";
inline constexpr std::string_view DIPOLE_RIGHT_LEG_LABEL = "RightLeg";

// "Radial/<index>"
[[nodiscard]] std::string radial_conductor_label(std::uint32_t index);
// The index of "Radial/<index>" with the index in plain decimal (no sign, no
// leading zero); nothing for any other text.
[[nodiscard]] std::optional<std::size_t> radial_label_index(std::string_view label);

// Edge k of a loop runs from corner k to corner k + 1 (mod 4): "FeedToLeft",
// then "LeftToApex", "ApexToRight" (Delta) or "LeftToTop", "TopToRight"
// (Quad), then "RightToFeed". `edge` must be below 4.
[[nodiscard]] std::string_view loop_edge_label(LoopShape shape, std::size_t edge) noexcept;
[[nodiscard]] std::optional<std::size_t> loop_edge_of_label(LoopShape shape, std::string_view label) noexcept;

// "Element/<id>/<rest>" with the ID in its canonical lower-case text: every
// name and label of a loop array or Yagi element.
[[nodiscard]] std::string element_text(const ObjectId& element_id, std::string_view rest);

struct ElementText {
    ObjectId element_id;
    std::string_view rest;  // within the text that was split
};

// The parts of an element text; nothing for any other text, including one
// whose ID is not written in canonical lower case.
[[nodiscard]] std::optional<ElementText> split_element_text(std::string_view text);

// The rests of Yagi element texts.
inline constexpr std::string_view YAGI_ROD_REST = "Rod";
// "Left" or "Right".
[[nodiscard]] std::string_view yagi_side_text(YagiSide side) noexcept;
// "LeftLeg" or "RightLeg".
[[nodiscard]] std::string_view yagi_leg_rest(YagiSide side) noexcept;
// "<side>Section/<index>", sections counted from 0 at the centre.
[[nodiscard]] std::string yagi_section_rest(YagiSide side, std::size_t index);
// "<side>Boundary/<index>", boundaries counted from 1 (the end of section 0).
[[nodiscard]] std::string yagi_boundary_rest(YagiSide side, std::size_t index);
// Side and index of a section rest whose index (plain decimal) is below
// `sections`; nothing otherwise.
[[nodiscard]] std::optional<std::pair<YagiSide, std::size_t>> yagi_section_of_rest(std::string_view rest,
                                                                                    std::size_t sections);

}  // namespace orvex::domain
