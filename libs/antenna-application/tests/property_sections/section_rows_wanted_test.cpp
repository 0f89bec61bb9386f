/*
 * Tests that a SectionRowsWanted callback passed to build_property_sections empties only the rows
 * of sections it rejects. For each selection, the test first builds the full, unfiltered view and
 * the occurrence number of every section. It then rebuilds the view twice, once accepting the even
 * positions and once the odd ones, so that over the two passes every section is kept once and
 * rejected once. The heading, titles and section count must match the full view, and kept rows
 * must be identical. The loop-array document supplies repeated section titles, where only the
 * occurrence number tells sections apart.
 */
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/property_sections/property_sections.hpp"

#include "../property_fixture.hpp"

#include "orvex/domain/components/loop_components.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace orvex::app {
namespace {

using namespace testing;

// Id of the loop-array component; its element ids below end in ...010 through ...013, so they
// never collide with it.
const ObjectId ARRAY = id("60000000-0000-4000-8000-000000000001");

// Three Director elements give three sections titled "Director element".
AntennaDocument loop_array_document() {
    // Element 0 is the driven element and elements 1 to 3 are directors, at positions 0, 0.5, 1.0
    // and 1.5 m.
    std::vector<LoopArrayElement> elements;
    for (std::size_t i = 0; i < 4; ++i) {
        // Forty bytes hold the 36-character id text plus its terminator; %012zx pads i + 0x10 to
        // the twelve hex digits of the last group.
        char text[40];
        std::snprintf(text, sizeof text, "60000000-0000-4000-8000-%012zx", i + 0x10);
        elements.push_back(must(new_loop_array_element(id(text), "Element", i == 0 ? ElementRole::Driven
                                                                                    : ElementRole::Director,
                                                       metres(0.5 * static_cast<double>(i)), metres(1), metres(1),
                                                       metres(0.002))));
    }
    // The loop array is appended after the default document's own components.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components.push_back(std::make_shared<const LoopArrayComponent>(
        must(new_loop_array_component(ARRAY, "Beam", LoopShape::Quad, new_vector3(0, 0, 10).value(),
                                      std::move(elements), COPPER, Rotation::identity(),
                                      new_manual_segmentation(11).value()))));
    return d;
}

// A rejected section keeps its title and loses its rows; every other section
// is exactly as built without the filter. Sections are chosen by position,
// which the key and occurrence number identify.
TEST(SectionRowsWanted, RejectedSectionsKeepOnlyTheirTitles) {
    struct Case {
        AntennaDocument document;
        PropertySelection selection;
    };
    const Case cases[] = {
        {sample_document(), PropertySelection::project()},
        {sample_document(), PropertySelection::simulation()},
        {sample_document(), PropertySelection::environment()},
        {sample_document(), PropertySelection::object(WIRE)},
        {sample_document(), PropertySelection::object(YAGI)},
        {sample_document(), PropertySelection::object(DIPOLE)},
        {sample_document(), PropertySelection::object(DIRECTOR)},
        {sample_document(), PropertySelection::object(FEED)},
        {loop_array_document(), PropertySelection::object(ARRAY)},
    };
    for (const Case& c : cases) {
        const PropertyView full = build_property_sections(c.document, c.selection, '.', std::nullopt, true);
        ASSERT_FALSE(full.sections.empty());
        // occurrences[i] is the number that, together with the section's key, picks out section i;
        // the callback uses it to map each question back to a position.
        const std::vector<std::size_t> occurrences = section_occurrences(full.sections);
        // Two passes with opposite parity: with parity 0, sections 0, 2, 4, ... keep their rows
        // and the rest are emptied; parity 1 swaps them.
        for (const std::size_t parity : {0U, 1U}) {
            std::size_t asked = 0;
            // Returns true (keep rows) exactly when the matching position has the pass's parity;
            // asked counts every call.
            const SectionRowsWanted wanted = [&](const PropertySectionKey& key, std::size_t occurrence) {
                ++asked;
                for (std::size_t i = 0; i < full.sections.size(); ++i)
                    if (full.sections[i].key == key && occurrences[i] == occurrence)
                        return i % 2 == parity;
                // A key and occurrence pair that no full-view section has is a failure; rows are
                // kept so the comparison below still runs.
                ADD_FAILURE() << "asked about a section the view lacks: " << property_text(key.title);
                return true;
            };
            const PropertyView shown = build_property_sections(c.document, c.selection, '.', std::nullopt, true,
                                                               wanted);
            // The builder must consult the callback at least once per section; extra calls are
            // allowed.
            EXPECT_GE(asked, full.sections.size());
            EXPECT_EQ(shown.heading, full.heading);
            ASSERT_EQ(shown.sections.size(), full.sections.size()) << full.heading;
            for (std::size_t i = 0; i < full.sections.size(); ++i) {
                EXPECT_EQ(shown.sections[i].title, full.sections[i].title);
                // Every section is keyed by its title's text identifier.
                EXPECT_NE(full.sections[i].key.title, TextId::Count) << full.sections[i].title;
                if (i % 2 == parity)
                    EXPECT_EQ(shown.sections[i].rows, full.sections[i].rows) << full.sections[i].title << " " << i;
                else
                    EXPECT_TRUE(shown.sections[i].rows.empty()) << full.sections[i].title << " " << i;
            }
        }
    }
}

}  // namespace
}  // namespace orvex::app
