/*
 * Decides whether the calculate command is blocked, and gives the message for it. Busy is checked
 * first, so it wins even without the engine. The packaged engine matters only in basic mode, and
 * None yields an empty text.
 */
#include "orvex/app/shell/command_availability.hpp"

#include "orvex/app/text/texts.hpp"

namespace orvex::app {

CalculateBlock calculate_block(bool basic_mode, bool busy, bool packaged_engine_found) noexcept {
    if (busy) return CalculateBlock::Busy;
    if (basic_mode && !packaged_engine_found) return CalculateBlock::NoPackagedEngine;
    return CalculateBlock::None;
}

std::string_view calculate_block_text(CalculateBlock block, io::UiLanguage language) noexcept {
    switch (block) {
        case CalculateBlock::Busy:
            return text(TextId::CalculationAlreadyRunning, language);
        case CalculateBlock::NoPackagedEngine:
            return text(TextId::PackagedOpenNecRequired, language);
        case CalculateBlock::None:
            break;
    }
    return {};
}

}  // namespace orvex::app
