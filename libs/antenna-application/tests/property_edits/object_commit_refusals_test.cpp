/*
 * Checks that bad input in every kind of object field is refused without touching the document.
 * cases() pairs each field with how it is entered and with the texts it must refuse. The first
 * test pushes each text through dispatch_property_commit and checks the revision, the undo count
 * and where the error is shown. The second test shows that "-0" is a valid angle, even though
 * positive fields refuse it.
 */
#include "object_commit_fixture.hpp"

#include "orvex/app/property_edits/property_commit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;

// How a field is entered: typed into a text field, or picked from a list or
// a check box (which have no text buffer of their own).
enum class Entry { Text, Pick };

// One field, whether it is typed or picked, and every text it must refuse.
struct FieldCase {
    PropertyField field;
    Entry entry;
    std::vector<std::string> refused;
};

// Ten thousand characters each, one all digits and one all letters, for input far beyond any real
// value or name.
const std::string HUGE_NUMBER(10000, '7');
const std::string HUGE_WORD(10000, 'x');

// Texts no number field takes; a length, ratio or count also refuses zero
// and negative values.
std::vector<std::string> bad_numbers(bool positive) {
    // Empty, non-numeric, overflowing, not-a-number, infinite, two-number and double-sign texts.
    // Positive fields add "-0", "-5" and "0", because "-0" counts as zero there.
    std::vector<std::string> texts{"", "abc", "1e400", "NaN", "nan", "inf", HUGE_NUMBER, HUGE_WORD, "1 2", "--1"};
    if (positive) {
        texts.insert(texts.end(), {"-0", "-5", "0"});
    }
    return texts;
}

std::vector<FieldCase> cases() {
    // Names that are empty, only blanks or oversized; keys are texts handed to the pick fields
    // that each of them must refuse.
    const std::vector<std::string> names{"", "   ", "\t\n", HUGE_WORD};
    const std::vector<std::string> keys{"", "abc", "-0", "1e400", "NaN", HUGE_WORD, "TRUE"};
    const PropertyTarget dipole = object_target(DIPOLE);
    // Angles take bad_numbers(false) because zero and negative angles are valid. The segmentation
    // distribution and control fields point at RADIAL, the one automatically segmented component.
    return {
        {{F::ComponentName{DIPOLE}}, Entry::Text, names},
        {{F::ComponentVisibility{DIPOLE}}, Entry::Pick, keys},
        {{F::ComponentEnabled{DIPOLE}}, Entry::Pick, keys},
        {{F::ComponentMaterial{DIPOLE}}, Entry::Pick, keys},
        {{F::ComponentRoll{DIPOLE}}, Entry::Text, bad_numbers(false)},
        {{F::ComponentPitch{DIPOLE}}, Entry::Text, bad_numbers(false)},
        {{F::ComponentYaw{DIPOLE}}, Entry::Text, bad_numbers(false)},
        {{F::ComponentSegmentationMode{DIPOLE}}, Entry::Pick, keys},
        {{F::ComponentSegmentationDistribution{RADIAL}}, Entry::Pick, keys},
        {{F::ComponentManualSegmentCount{DIPOLE}}, Entry::Text, bad_numbers(true)},
        {{F::ComponentFineDenominator{RADIAL}}, Entry::Text, bad_numbers(true)},
        {{F::ComponentCoarseDenominator{RADIAL}}, Entry::Text, bad_numbers(true)},
        {{F::ComponentGrowthMultiplier{RADIAL}}, Entry::Text, bad_numbers(true)},
        {{F::ComponentFineEndCount{RADIAL}}, Entry::Text, bad_numbers(true)},
        {{F::RadialCount{RADIAL}}, Entry::Text, bad_numbers(true)},
        {{F::DipoleMode{DIPOLE}}, Entry::Pick, keys},
        {{F::DipoleSymmetry{DIPOLE}}, Entry::Pick, keys},
        {{F::StraightWireTargetRatio{WIRE}}, Entry::Text, bad_numbers(true)},
        {{F::VerticalTargetRatio{VERTICAL}}, Entry::Text, bad_numbers(true)},
        {{F::DipoleTargetRatio{DIPOLE}}, Entry::Text, bad_numbers(true)},
        {{F::RadialTargetRatio{RADIAL}}, Entry::Text, bad_numbers(true)},
        {{F::LoopTargetRatio{LOOP}}, Entry::Text, bad_numbers(true)},
        {{F::LoopArrayElementName{LOOP_ARRAY, ARRAY_DIRECTOR}}, Entry::Text, names},
        {{F::LoopArrayTargetRatio{LOOP_ARRAY, ARRAY_DIRECTOR}}, Entry::Text, bad_numbers(true)},
        {{F::YagiElementName{YAGI, DIRECTOR}}, Entry::Text, names},
        {{F::YagiElementTargetRatio{YAGI, DIRECTOR}}, Entry::Text, bad_numbers(true)},
        {{F::YagiProfileHalfLength{YAGI, DIRECTOR, 0}}, Entry::Text, bad_numbers(true)},
        {{F::YagiProfileDiameter{YAGI, DIRECTOR, 0}}, Entry::Text, bad_numbers(true)},
        {{F::YagiMatchingKind{YAGI}}, Entry::Pick, keys},
        {{F::NamedParameter{PARAM_LEN}}, Entry::Text, bad_numbers(true)},
        {{F::SemanticProperty{dipole, "dipole.diameter", ParameterDimension::Length}}, Entry::Text,
         bad_numbers(true)},
    };
}

// Bad input in any object field shows its reason under a text field (or on
// the status line for a pick) and leaves document, history and, for a text
// field, the status line as they were.
TEST(ObjectCommitRefusals, BadInputInEveryFieldKindChangesNothing) {
    // Built from parameter_document so the NamedParameter and dipole.diameter cases have a
    // parameter and a bindable property to aim at. The revision is taken once, because no case may
    // raise it.
    LiveDocument live = new_live_document(parameter_document());
    const std::uint64_t revision = live.document().revision;
    std::vector<PropertyEditBuffer> buffers;
    ObjectId inspected = COPPER;
    PropertyCommitContext context{live, buffers, inspected, '.', METRES_MHZ_DEGREES, io::UiLanguage::English};

    for (const FieldCase& c : cases()) {
        for (const std::string& text : c.refused) {
            SCOPED_TRACE(property_field_text(c.field) + " <- '" + text.substr(0, 20) + "'");
            // Cleared for each text so the buffer check sees only this commit. A typed field gets
            // a buffer holding the text, as the panel would give it, while a pick has none.
            buffers.clear();
            if (c.entry == Entry::Text)
                find_or_create_edit_buffer(buffers, c.field, "shown").text = text;
            const Outcome outcome = dispatch_property_commit(context, PropertyCommit{c.field, text});
            EXPECT_FALSE(outcome.clear_property_edits);
            EXPECT_EQ(live.undo_count(), 0u);
            EXPECT_EQ(live.document().revision, revision);
            // A typed field keeps its text and gets its reason in the buffer with no status
            // message, so it can be corrected in place. A pick has no buffer, so its refusal
            // arrives as exactly one error message.
            if (c.entry == Entry::Text) {
                EXPECT_TRUE(outcome.messages.empty()) << outcome.last_text();
                ASSERT_EQ(buffers.size(), 1u);
                ASSERT_TRUE(buffers[0].error);
                EXPECT_FALSE(buffers[0].error->empty());
                EXPECT_EQ(buffers[0].text, text);
            } else {
                ASSERT_EQ(outcome.messages.size(), 1u);
                EXPECT_EQ(outcome.messages[0].severity, MessageSeverity::Error);
            }
        }
    }
}

// Zero is a fine angle: "-0" is read as 0 and changes nothing.
TEST(ObjectCommitRefusals, NegativeZeroAngleIsZero) {
    LiveDocument live = new_live_document(every_component_document());
    for (const PropertyField& field : {PropertyField{F::ComponentRoll{DIPOLE}}, PropertyField{F::ComponentYaw{DIPOLE}}}) {
        // The result must be unchanged rather than refused: -0 is read as 0, which equals the
        // dipole's present roll and yaw.
        const auto result = apply_property_edit(live, field, "-0", '.', METRES_MHZ_DEGREES);
        ASSERT_TRUE(result) << result.error().detail;
        EXPECT_TRUE(result->is_unchanged());
    }
}

}  // namespace
}  // namespace orvex::app
