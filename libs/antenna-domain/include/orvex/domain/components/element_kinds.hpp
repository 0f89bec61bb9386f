#pragma once

#include <cstdint>
#include <string_view>

namespace orvex::domain {

// The small enumerations that name elements and their parts, apart from the
// components, so that conductor labels can spell them without the components.

// Role of an element in a beam (Loop Array or Yagi); one byte, values fixed.
enum class ElementRole : std::uint8_t {
    Reflector = 0,
    Driven = 1,
    Director = 2,
};

// "Reflector", "Driven", "Director": how debug text spells a role.
[[nodiscard]] constexpr std::string_view element_role_name(ElementRole role) noexcept {
    switch (role) {
        case ElementRole::Reflector: return "Reflector";
        case ElementRole::Driven: return "Driven";
        case ElementRole::Director: return "Director";
    }
    return "Unknown";
}

// Stored in project files through the type identifiers; values fixed.
enum class LoopShape : std::uint8_t {
    Delta = 0,
    Quad = 1,
};

// Left is local -X, right local +X.
enum class YagiSide : std::uint8_t {
    Left,
    Right,
};

}  // namespace orvex::domain
