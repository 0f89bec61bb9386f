/*
 * Drives dispatch_property_commit and perform_property_action against a live copy of the sample
 * document and checks where each outcome ends up: the status string, the per-field edit buffers,
 * the inspected material id and the undo count. The fixture passes its own members into one
 * PropertyCommitContext, and each call changes them, so the tests read those members back after
 * every call. Before several calls the tests type into buffers, to show which outcomes drop every
 * buffer and which keep them.
 */
#include "orvex/app/properties/property_commit.hpp"

#include "orvex/app/properties/property_sections.hpp"
#include "property_fixture.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;

// The tests read live, buffers, inspected and status after each call, so the context acts on these
// members. They are declared above context because members are initialized in declaration order.
struct PropertyRouting : ::testing::Test {
    LiveDocument live = new_live_document(sample_document());
    std::vector<PropertyEditBuffer> buffers;
    ObjectId inspected = COPPER;
    std::string status = "Ready.";
    PropertyCommitContext context{live, buffers, inspected, status, '.',
                                  DisplayUnits{LengthUnit::Meter, FrequencyUnit::Megahertz, AngleUnit::Degree},
                                  io::UiLanguage::English, std::nullopt};

    // What the panel does for a drawn text row: make its buffer and type.
    void type(const PropertyField& field, std::string_view shown, std::string_view typed) {
        // find_or_create_edit_buffer finds or makes the buffer for the field with the shown text.
        // Overwriting text afterwards makes it differ from what was shown, as a user's typing
        // would.
        find_or_create_edit_buffer(buffers, field, shown).text = typed;
    }
};

// A successful commit clears every buffer, including the unrelated DocumentName one, and adds
// exactly one undo step.
TEST_F(PropertyRouting, SuccessReportsAndDropsEveryBuffer) {
    type({F::SimulationFrequency{}}, "14.2", "7.1");
    type({F::DocumentName{}}, "Untitled Antenna", "x");
    dispatch_property_commit(context, PropertyCommit{{F::SimulationFrequency{}}, "7.1"});
    EXPECT_EQ(status, "Property committed; Undo is available.");
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(live.undo_count(), 1u);

    // "7.1 MHz" parses to the frequency already stored by the first commit. So this commit adds no
    // undo step, yet it still empties the buffers.
    type({F::SimulationFrequency{}}, "7.1", "7.1 MHz");
    dispatch_property_commit(context, PropertyCommit{{F::SimulationFrequency{}}, "7.1 MHz"});
    EXPECT_EQ(status, "Property value is unchanged.");
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(live.undo_count(), 1u);
}

// A failed text field keeps its buffer, with the parse error attached and the typed text intact,
// and leaves the status unchanged.
TEST_F(PropertyRouting, TextFailureGoesUnderTheFieldToggleFailureToTheStatus) {
    type({F::SimulationFrequency{}}, "14.2", "abc");
    dispatch_property_commit(context, PropertyCommit{{F::SimulationFrequency{}}, "abc"});
    EXPECT_EQ(status, "Ready.");
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].error, "Property input must contain one finite number");
    EXPECT_EQ(buffers[0].text, "abc");

    // "maybe" is refused as a boolean. The toggle has no buffer, so the error goes to the status
    // and the frequency buffer stays untouched.
    dispatch_property_commit(context, PropertyCommit{{F::VisualGroundPlane{}}, "maybe"});
    EXPECT_EQ(status, "Unknown boolean property value");
    EXPECT_EQ(buffers.size(), 1u);

    // Another field's success clears the failure with every buffer.
    dispatch_property_commit(context, PropertyCommit{{F::SimulationReferenceImpedance{}}, "75"});
    // Still one undo step, because the two failed commits above added none.
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(live.undo_count(), 1u);
}

// Choosing a material only moves the inspected id. It clears buffers and sets the status but adds
// no undo step.
TEST_F(PropertyRouting, MaterialInspectionIsNoEdit) {
    type({F::DocumentName{}}, "Untitled Antenna", "x");
    dispatch_property_commit(context, PropertyCommit{{F::MaterialSelection{}}, ALUMINUM.to_string()});
    EXPECT_EQ(inspected, ALUMINUM);
    EXPECT_EQ(status, "Material selected for inspection.");
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(live.undo_count(), 0u);

    type({F::DocumentName{}}, "Untitled Antenna", "x");
    // Text that is not an id and an id absent from the catalogue both fail the same way. The
    // inspection and the typed buffer stay as they were.
    for (const std::string& text : {std::string{"not an id"}, CUSTOM.to_string()}) {
        dispatch_property_commit(context, PropertyCommit{{F::MaterialSelection{}}, text});
        EXPECT_EQ(status, "The selected material is no longer available.");
        EXPECT_EQ(inspected, ALUMINUM);
        EXPECT_EQ(buffers.size(), 1u);
    }
}

// Only the language differs, so the same successful commit reports the success status in its
// Ukrainian text.
TEST_F(PropertyRouting, UkrainianOutcome) {
    context.language = io::UiLanguage::Ukrainian;
    dispatch_property_commit(context, PropertyCommit{{F::SimulationFrequency{}}, "7.1"});
    EXPECT_EQ(status, "Властивість застосовано; доступне скасування.");
}

// The first custom material is appended after the sample's three materials, with 1e6 S/m
// conductivity, and becomes the inspected one. Later additions count the name up.
TEST_F(PropertyRouting, MaterialActionsFollowTheMaterial) {
    perform_property_action(context, PropertyAction{PropertyAction::AddCustomMaterial{}});
    EXPECT_EQ(status, "Material catalog changed; Undo is available.");
    ASSERT_EQ(live.document().materials.size(), 4u);
    EXPECT_EQ(live.document().materials[3].name, "Custom Material 1");
    EXPECT_EQ(live.document().materials[3].conductivity->siemens_per_meter(), 1.0e6);
    EXPECT_EQ(inspected, live.document().materials[3].id);
    perform_property_action(context, PropertyAction{PropertyAction::AddCustomMaterial{}});
    EXPECT_EQ(live.document().materials[4].name, "Custom Material 2");

    // Removing a built-in such as COPPER is refused and reported in the status.
    perform_property_action(context, PropertyAction{PropertyAction::RemoveCustomMaterial{COPPER}});
    EXPECT_EQ(status, "Built-in materials cannot be removed");
    const ObjectId first = live.document().materials[3].id;
    // After the first custom material is removed, the inspection is back on COPPER.
    perform_property_action(context, PropertyAction{PropertyAction::RemoveCustomMaterial{first}});
    EXPECT_EQ(inspected, COPPER);
    // With "Custom Material 1" gone, the next addition reuses that name instead of counting on to
    // 3.
    perform_property_action(context, PropertyAction{PropertyAction::AddCustomMaterial{}});
    EXPECT_EQ(live.document().materials.back().name, "Custom Material 1");
    EXPECT_FALSE(context.select_component);
}

}  // namespace
}  // namespace orvex::app
