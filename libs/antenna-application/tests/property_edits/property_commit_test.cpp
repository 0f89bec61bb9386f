/*
 * Drives property commits and property actions through dispatch_property_commit and
 * perform_property_action, then checks how each outcome lands in editor state: the status line,
 * the per-field edit buffers, the inspected material and the selection. The PropertyRouting
 * fixture owns that state and builds a PropertyCommitContext over it, with '.' as the decimal
 * separator, metre, megahertz and degree display units, and English text. The assertions read the
 * fixture's own fields after each call, so the context must update them in place. Each test types
 * into buffers first, then commits or acts through show, which applies an outcome the way the
 * editor does.
 */
#include "orvex/app/property_edits/property_commit.hpp"

#include "orvex/app/property_sections/property_sections.hpp"
#include "property_fixture.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;

struct PropertyRouting : ::testing::Test {
    LiveDocument live = new_live_document(sample_document());
    std::vector<PropertyEditBuffer> buffers;
    ObjectId inspected = COPPER;
    std::string status = "Ready.";
    std::optional<EditorSelection> selected;
    // Declared after live, buffers and inspected because members are built in declaration order,
    // so those three already exist when the context is made.
    PropertyCommitContext context{live, buffers, inspected, '.',
                                  DisplayUnits{LengthUnit::Meter, FrequencyUnit::Megahertz, AngleUnit::Degree},
                                  io::UiLanguage::English};

    // What the editor does with an outcome: its last message becomes the
    // status line, the buffers go when asked, the selection follows.
    Outcome show(Outcome outcome) {
        // An outcome with no messages leaves the previous status text, such as "Ready.", on
        // screen.
        if (!outcome.messages.empty())
            status = outcome.last_text();
        if (outcome.clear_property_edits)
            buffers.clear();
        if (outcome.select)
            selected = outcome.select;
        return outcome;
    }
    // Every commit and action passes through show, so status, buffers and selection change only as
    // the editor would change them.
    Outcome commit(const PropertyCommit& value) { return show(dispatch_property_commit(context, value)); }
    Outcome act(const PropertyAction& action) { return show(perform_property_action(context, action)); }

    // What the panel does for a drawn text row: make its buffer and type.
    void type(const PropertyField& field, std::string_view shown, std::string_view typed) {
        // The shown value picks or seeds the buffer; the typed text then replaces its contents, as
        // if the user had edited the row.
        find_or_create_edit_buffer(buffers, field, shown).text = typed;
    }
};

TEST_F(PropertyRouting, SuccessReportsAndDropsEveryBuffer) {
    type({F::SimulationFrequency{}}, "14.2", "7.1");
    // This field is never committed, yet the successful frequency commit must drop its buffer too.
    type({F::DocumentName{}}, "Untitled Antenna", "x");
    commit(PropertyCommit{{F::SimulationFrequency{}}, "7.1"});
    EXPECT_EQ(status, "Property committed; Undo is available.");
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(live.undo_count(), 1u);

    // "7.1 MHz" equals the 7.1 MHz already stored, so nothing is recorded, yet the buffers still
    // go.
    type({F::SimulationFrequency{}}, "7.1", "7.1 MHz");
    commit(PropertyCommit{{F::SimulationFrequency{}}, "7.1 MHz"});
    EXPECT_EQ(status, "Property value is unchanged.");
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(live.undo_count(), 1u);
}

TEST_F(PropertyRouting, TextFailureGoesUnderTheFieldToggleFailureToTheStatus) {
    type({F::SimulationFrequency{}}, "14.2", "abc");
    // A text field's parse failure stays in its buffer: the error sits under the field, the typed
    // text survives and the status line keeps "Ready.".
    commit(PropertyCommit{{F::SimulationFrequency{}}, "abc"});
    EXPECT_EQ(status, "Ready.");
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].error, "Property input must contain one finite number");
    EXPECT_EQ(buffers[0].text, "abc");

    // A toggle has no text buffer, so its failure goes to the status line and the frequency buffer
    // is left alone.
    commit(PropertyCommit{{F::VisualGroundPlane{}}, "maybe"});
    EXPECT_EQ(status, "Unknown boolean property value");
    EXPECT_EQ(buffers.size(), 1u);

    // Another field's success clears the failure with every buffer.
    commit(PropertyCommit{{F::SimulationReferenceImpedance{}}, "75"});
    EXPECT_TRUE(buffers.empty());
    // Only the impedance commit counts; the two failures added no undo step.
    EXPECT_EQ(live.undo_count(), 1u);
}

TEST_F(PropertyRouting, MaterialInspectionIsNoEdit) {
    type({F::DocumentName{}}, "Untitled Antenna", "x");
    // Choosing a material for inspection is transient state: it moves inspected and drops buffers
    // but records no undo step.
    commit(PropertyCommit{{F::MaterialSelection{}}, ALUMINUM.to_string()});
    EXPECT_EQ(inspected, ALUMINUM);
    EXPECT_EQ(status, "Material selected for inspection.");
    EXPECT_TRUE(buffers.empty());
    EXPECT_EQ(live.undo_count(), 0u);

    type({F::DocumentName{}}, "Untitled Antenna", "x");
    // An unparseable id and an id the document does not hold both give the same warning and keep
    // the inspected material and the buffer.
    for (const std::string& text : {std::string{"not an id"}, CUSTOM.to_string()}) {
        commit(PropertyCommit{{F::MaterialSelection{}}, text});
        EXPECT_EQ(status, "The selected material is no longer available.");
        EXPECT_EQ(inspected, ALUMINUM);
        EXPECT_EQ(buffers.size(), 1u);
    }
}

TEST_F(PropertyRouting, MessagesCarryTheirSeverity) {
    struct Case {
        PropertyCommit commit;
        MessageSeverity severity;
    };
    // The cases run in order on one document, so the second frequency commit finds 7.1 MHz already
    // stored.
    const Case cases[] = {
        {{{F::SimulationFrequency{}}, "7.1"}, MessageSeverity::Info},
        {{{F::SimulationFrequency{}}, "7.1"}, MessageSeverity::Info},  // unchanged
        {{{F::MaterialSelection{}}, ALUMINUM.to_string()}, MessageSeverity::Info},
        {{{F::MaterialSelection{}}, "not an id"}, MessageSeverity::Warning},
        {{{F::VisualGroundPlane{}}, "maybe"}, MessageSeverity::Error},
    };
    for (const Case& c : cases) {
        const Outcome outcome = commit(c.commit);
        ASSERT_EQ(outcome.messages.size(), 1u) << c.commit.text;
        EXPECT_EQ(outcome.messages[0].severity, c.severity) << c.commit.text;
    }

    type({F::DocumentName{}}, "Untitled Antenna", "x");
    // A refused action reports an error only: it sets no selection, clears nothing, and the typed
    // buffer stays.
    const Outcome refused = act(PropertyAction{PropertyAction::RemoveYagiElement{YAGI, DRIVEN}});
    EXPECT_EQ(refused.messages, (std::vector<Message>{{MessageSeverity::Error,
                                                        "The driven Yagi element cannot be removed"}}));
    EXPECT_FALSE(refused.select);
    EXPECT_FALSE(refused.clear_property_edits);
    EXPECT_EQ(buffers.size(), 1u);
}

TEST_F(PropertyRouting, UkrainianOutcome) {
    // Changing the language on the existing context is enough; the next outcome's text comes out
    // in Ukrainian.
    context.language = io::UiLanguage::Ukrainian;
    commit(PropertyCommit{{F::SimulationFrequency{}}, "7.1"});
    EXPECT_EQ(status, "Властивість застосовано; можна відмінити.");
}

TEST_F(PropertyRouting, MaterialActionsFollowTheMaterial) {
    act(PropertyAction{PropertyAction::AddCustomMaterial{}});
    EXPECT_EQ(status, "Material catalog changed; Undo is available.");
    // The sample document holds three materials, so the first custom one is appended at index 3
    // with a conductivity of 1.0e6 S/m and becomes the inspected material.
    ASSERT_EQ(live.document().materials.size(), 4u);
    EXPECT_EQ(live.document().materials[3].name, "Custom Material 1");
    EXPECT_EQ(live.document().materials[3].conductivity->siemens_per_meter(), 1.0e6);
    EXPECT_EQ(inspected, live.document().materials[3].id);
    act(PropertyAction{PropertyAction::AddCustomMaterial{}});
    EXPECT_EQ(live.document().materials[4].name, "Custom Material 2");

    act(PropertyAction{PropertyAction::RemoveCustomMaterial{COPPER}});
    // Removing a built-in material is refused with this status text.
    EXPECT_EQ(status, "Built-in materials cannot be removed");
    const ObjectId first = live.document().materials[3].id;
    act(PropertyAction{PropertyAction::RemoveCustomMaterial{first}});
    // Removing the inspected custom material sends inspection back to COPPER.
    EXPECT_EQ(inspected, COPPER);
    act(PropertyAction{PropertyAction::AddCustomMaterial{}});
    // With Custom Material 1 removed, the next added material takes that freed number again, not
    // 3.
    EXPECT_EQ(live.document().materials.back().name, "Custom Material 1");
    // None of the material actions sets a selection.
    EXPECT_FALSE(selected);
}

}  // namespace
}  // namespace orvex::app
