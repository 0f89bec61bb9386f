// What each interface mode offers, as the menus, the toolbar, the keys, the
// panels and the commands all read it.

#include "orvex/app/editor/mode_offers.hpp"

#include <gtest/gtest.h>

#include <iterator>

namespace orvex::app {
namespace {

TEST(ModeOffers, BasicKeepsTheEditorPlainAndEngineerOffersEverything) {
    struct Case {
        ModeOffer offer;
        bool basic;
        bool engineer;
    };
    const Case cases[] = {
        {ModeOffer::WorkspaceTools, false, true},  {ModeOffer::ExportResults, false, true},
        {ModeOffer::ViewToggles, false, true},     {ModeOffer::ChosenBackend, false, true},
        {ModeOffer::AllAnalysisTabs, false, true}, {ModeOffer::EngineeringSections, false, true},
    };
    static_assert(std::size(cases) == MODE_OFFERS.size(), "every offer has its case");
    for (const Case& c : cases) {
        const int offer = static_cast<int>(c.offer);
        EXPECT_EQ(mode_offers(UiMode::Basic, c.offer), c.basic) << offer;
        EXPECT_EQ(mode_offers(UiMode::Engineer, c.offer), c.engineer) << offer;
    }
}

}  // namespace
}  // namespace orvex::app
