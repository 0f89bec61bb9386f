#pragma once

#include "orvex/io/settings/editor_settings.hpp"

#include <cstdint>
#include <string_view>

namespace orvex::app {

// Why the calculate command of the toolbar, the Simulation menu and F5
// cannot act right now.
enum class CalculateBlock : std::uint8_t {
    None,
    // A calculation, a sweep or an optimization holds its slot.
    Busy,
    // Basic mode calculates with the packaged engine only.
    NoPackagedEngine,
};

// Engineer mode leaves the engine to the chosen backend, so only work in
// progress blocks it there.
[[nodiscard]] CalculateBlock calculate_block(bool basic_mode, bool busy, bool packaged_engine_found) noexcept;

// The hover text of a blocked calculate control; empty when not blocked.
[[nodiscard]] std::string_view calculate_block_text(CalculateBlock block, io::UiLanguage language) noexcept;

}  // namespace orvex::app
