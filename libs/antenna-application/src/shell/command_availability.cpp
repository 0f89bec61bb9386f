#include "orvex/app/shell/command_availability.hpp"

namespace orvex::app {

CalculateBlock calculate_block(bool basic_mode, bool busy, bool packaged_engine_found) noexcept {
    if (busy) return CalculateBlock::Busy;
    if (basic_mode && !packaged_engine_found) return CalculateBlock::NoPackagedEngine;
    return CalculateBlock::None;
}

std::string_view calculate_block_text(CalculateBlock block, io::UiLanguage language) noexcept {
    const bool ukrainian = language == io::UiLanguage::Ukrainian;
    switch (block) {
        case CalculateBlock::Busy:
            return ukrainian ? "Розрахунок уже виконується." : "A calculation is already running.";
        case CalculateBlock::NoPackagedEngine:
            return ukrainian ? "Для фізичного розрахунку Basic потрібен пакетний OpenNEC."
                             : "Packaged OpenNEC is required for a physical Basic calculation.";
        case CalculateBlock::None:
            break;
    }
    return {};
}

}  // namespace orvex::app
