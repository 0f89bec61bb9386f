#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvex::app {

// Basic is every run's start; the mode is never stored.
enum class UiMode : std::uint8_t {
    Basic = 0,
    Engineer = 1,
};

// What one interface mode offers and the other does not. Every menu entry,
// button, key, tab and section that the mode shows or hides asks here.
enum class ModeOffer : std::uint8_t {
    // The workspace's Add Wire and Measure tools wherever they start (Add >
    // Straight Wire, Tools > Measure, the toolbar's Measure, M, the tool
    // strip), and dragging a wire's ends.
    WorkspaceTools = 0,
    // The Application menu's Export Results.
    ExportResults = 1,
    // View > Projection, Design / Solver View and Exact Scene Table, and the
    // solver view and scene table they turn on.
    ViewToggles = 2,
    // Calculating with the backend chosen in the calculation set-up (its
    // Simulation menu entry, Calculate Single, the backend rows); without it
    // calculations and sweeps use the packaged OpenNEC only.
    ChosenBackend = 3,
    // Every analysis tab and the Simulation menu's Optimization entry;
    // without it the first tab is the result card and the tables go.
    AllAnalysisTabs = 4,
    // The Properties sections beyond the regular ones.
    EngineeringSections = 5,
};

struct ModeOfferRow {
    ModeOffer offer;
    bool basic;
    bool engineer;
};

// By the offer's byte. Basic keeps the editor plain; Engineer offers all.
inline constexpr std::array<ModeOfferRow, 6> MODE_OFFERS = {{
    {ModeOffer::WorkspaceTools, false, true},
    {ModeOffer::ExportResults, false, true},
    {ModeOffer::ViewToggles, false, true},
    {ModeOffer::ChosenBackend, false, true},
    {ModeOffer::AllAnalysisTabs, false, true},
    {ModeOffer::EngineeringSections, false, true},
}};

static_assert(MODE_OFFERS.size() == static_cast<std::size_t>(ModeOffer::EngineeringSections) + 1,
              "one row per offer");
static_assert(
    [] {
        for (std::size_t i = 0; i < MODE_OFFERS.size(); ++i)
            if (static_cast<std::size_t>(MODE_OFFERS[i].offer) != i) return false;
        return true;
    }(),
    "rows in the order of the offers");

[[nodiscard]] constexpr bool mode_offers(UiMode mode, ModeOffer offer) noexcept {
    const ModeOfferRow& row = MODE_OFFERS[static_cast<std::size_t>(offer)];
    return mode == UiMode::Engineer ? row.engineer : row.basic;
}

}  // namespace orvex::app
