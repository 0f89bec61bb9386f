/*
 * Exercises apply_property_edit directly on a LiveDocument. Each call parses the typed text for
 * one property field, using the given decimal separator and the MHZ display units. It then applies
 * the value as one named undo step, reports it unchanged, or returns a DomainError with a code and
 * an exact detail text. The PropertyEdit fixture starts each test from sample_document and wraps
 * the call in commit, and real_ground installs real-ground settings first where a case needs them.
 * The tests cover trimming, unit handling, ground settings, custom materials, Feed Point positions
 * and refusals raised while building the solver model, and they check revision, undo count and
 * undo descriptions afterwards.
 */
#include "orvex/app/property_edits/property_edit.hpp"

#include "property_fixture.hpp"

#include "orvex/domain/parameters/binding.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;

// Display units for bare numbers: a frequency typed without a unit is read in megahertz and a
// length in metres.
const DisplayUnits MHZ{LengthUnit::Meter, FrequencyUnit::Megahertz, AngleUnit::Degree};

struct PropertyEdit : ::testing::Test {
    LiveDocument live = new_live_document(sample_document());

    // Most cases use '.' as the decimal separator; the frequency cases pass ',' to test the other
    // one.
    Result<EditOutcome> commit(PropertyField field, std::string_view text, char separator = '.') {
        return apply_property_edit(live, field, text, separator, MHZ);
    }
    void real_ground(double permittivity, double conductivity) {
        // Both factories return results that value() unwraps, so the given permittivity and
        // conductivity must already be valid.
        const auto g = new_real_ground_settings(permittivity, new_conductivity(conductivity).value()).value();
        const SimulationSettings& s = live.document().simulation;
        // Frequency and impedance are passed back unchanged, so only the ground moves.
        ASSERT_TRUE(commit_ground_settings(live, s.active_frequency, s.reference_impedance, g));
    }
    const AntennaDocument& doc() const { return live.document(); }
};

// Every rejected commit leaves the document and its history exactly as they were.
TEST_F(PropertyEdit, RejectionsInOrderChangeNothing) {
    struct Case {
        PropertyField field;
        std::string text;
        DomainErrorCode code;
        std::string_view detail;
    };
    // Lengths are checked in bytes: 256 name bytes and 4096 description bytes pass, and one more
    // fails. Mode names and booleans are matched exactly, so "True" and "Free Space" fail, and
    // "14,2" is refused while the separator is '.'. NAMED_FEED is not in the sample document, so
    // it is not found rather than refused for its attachment.
    const Case cases[] = {
        {{F::DocumentName{}}, "   ", DomainErrorCode::InvalidDocumentMetadata,
         "Document name must contain visible text and be at most 256 bytes"},
        {{F::DocumentName{}}, std::string(257, 'n'), DomainErrorCode::InvalidDocumentMetadata,
         "Document name must contain visible text and be at most 256 bytes"},
        {{F::DocumentDescription{}}, std::string(4097, 'd'), DomainErrorCode::InvalidDocumentMetadata,
         "Document description must be at most 4096 bytes"},
        {{F::VisualGroundPlane{}}, "True", DomainErrorCode::InvalidDocumentSettings, "Unknown boolean property value"},
        {{F::GroundMode{}}, "Free Space", DomainErrorCode::InvalidDocumentSettings,
         "Unknown electromagnetic ground mode"},
        {{F::RealGroundPermittivity{}}, "5", DomainErrorCode::InvalidDocumentSettings,
         "Real-ground conductivity is unavailable for the current mode"},
        {{F::RealGroundConductivity{}}, "0.01", DomainErrorCode::InvalidDocumentSettings,
         "Real-ground permittivity is unavailable for the current mode"},
        {{F::SimulationFrequency{}}, "0", DomainErrorCode::InvalidDocumentSettings,
         "Active simulation frequency must be positive"},
        {{F::SimulationFrequency{}}, "abc", DomainErrorCode::InvalidArgument,
         "Property input must contain one finite number"},
        {{F::SimulationFrequency{}}, "14,2", DomainErrorCode::InvalidArgument,
         "Property input has an ambiguous decimal separator"},
        {{F::SimulationReferenceImpedance{}}, "-50", DomainErrorCode::InvalidDocumentSettings,
         "Reference impedance must be positive"},
        {{F::MaterialSelection{}}, COPPER.to_string(), DomainErrorCode::InvalidArgument,
         "Material selection is transient UI state, not a document edit"},
        {{F::MaterialName{COPPER}}, "Bronze", DomainErrorCode::InvalidMaterial,
         "Custom material ID must not use a reserved built-in identity"},
        {{F::MaterialName{PERFECT}}, "Ideal", DomainErrorCode::InvalidMaterial,
         "Built-in Perfect Conductor has no editable conductivity"},
        {{F::MaterialConductivity{PERFECT}}, "1", DomainErrorCode::InvalidMaterial,
         "Custom material ID must not use a reserved built-in identity"},
        {{F::MaterialName{CUSTOM}}, "Steel", DomainErrorCode::MaterialNotFound, "Selected material no longer exists"},
        {{F::MaterialConductivity{CUSTOM}}, "x", DomainErrorCode::MaterialNotFound,
         "Selected material no longer exists"},
        {{F::FeedPointPosition{FEED}}, "100.5", DomainErrorCode::InvalidArgument,
         "Feed Point position must be between 0 and 100 percent"},
        {{F::FeedPointPosition{NAMED_FEED}}, "50", DomainErrorCode::AttachmentTargetNotFound,
         "Selected Feed Point no longer exists"},
    };
    // Taken once before the loop: a single applied case would raise the revision and make the
    // final check fail.
    const auto revision = doc().revision;
    for (const Case& c : cases) {
        const auto r = commit(c.field, c.text);
        // The field text and input are streamed so that a failure names its case.
        ASSERT_FALSE(r) << property_field_text(c.field) << " " << c.text;
        EXPECT_EQ(r.error().code, c.code) << c.text;
        EXPECT_EQ(r.error().detail, c.detail) << c.text;
    }
    EXPECT_EQ(doc().revision, revision);
    EXPECT_EQ(live.undo_count(), 0u);
}

TEST_F(PropertyEdit, ProjectTextsAreOneNamedUndoStepEach) {
    // Leading and trailing spaces, including the no-break space U+00A0, are trimmed from the name.
    ASSERT_TRUE(commit({F::DocumentName{}}, "  Antenna 2\u00a0 ")->is_applied());
    EXPECT_EQ(doc().name, "Antenna 2");
    // The description is stored as typed, leading spaces included.
    ASSERT_TRUE(commit({F::DocumentDescription{}}, "  spaced"));
    EXPECT_EQ(doc().description, "  spaced");
    EXPECT_TRUE(commit({F::DocumentDescription{}}, std::string(4096, 'd')));
    EXPECT_EQ(live.undo_count(), 3u);
    // Unchanged after trimming: nothing recorded.
    EXPECT_TRUE(commit({F::DocumentName{}}, "Antenna 2 ")->is_unchanged());
    EXPECT_EQ(live.undo_count(), 3u);
    // The last recorded step is the description edit, so its description comes back.
    const auto undone = undo_edit(live);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->description, "Edit project description");
}

TEST_F(PropertyEdit, FrequencyTakesTheDisplayUnitWhenNoneIsTyped) {
    struct Case {
        std::string_view text;
        char separator;
        double hertz;
    };
    // "7.1" takes the MHz display unit (7.1e6 Hz), "7100 kHz" uses its own unit, "3,5" needs ','
    // as the separator, and "50 Hz" stays 50 Hz. Each value differs from the one before, so every
    // case applies.
    const Case cases[] = {{"7.1", '.', 7.1e6}, {"7100 kHz", '.', 7.1e6}, {"3,5", ',', 3.5e6}, {"50 Hz", '.', 50}};
    for (const Case& c : cases) {
        ASSERT_TRUE(commit({F::SimulationFrequency{}}, c.text, c.separator)) << c.text;
        EXPECT_DOUBLE_EQ(doc().simulation.active_frequency.hertz(), c.hertz) << c.text;
    }
    // A bare impedance is read in ohms.
    ASSERT_TRUE(commit({F::SimulationReferenceImpedance{}}, "75"));
    EXPECT_EQ(doc().simulation.reference_impedance.ohms(), 75.0);
}

TEST_F(PropertyEdit, GroundModeAndRealGroundValues) {
    // Starts from real ground with permittivity 5 and conductivity 0.001.
    real_ground(5, 0.001);
    // Committing the mode installs 13 and 0.005, replacing the 5 and 0.001 set just before.
    ASSERT_TRUE(commit({F::GroundMode{}}, "real-ground"));
    EXPECT_EQ(doc().simulation.ground.relative_permittivity, 13.0);
    EXPECT_EQ(doc().simulation.ground.conductivity->siemens_per_meter(), 0.005);

    // The lower bound is 1, so 0.7 is refused and 1 itself is accepted.
    EXPECT_EQ(commit({F::RealGroundPermittivity{}}, "0.7").error().detail,
              "Real-ground relative permittivity must be finite and at least 1");
    ASSERT_TRUE(commit({F::RealGroundPermittivity{}}, "1"));
    EXPECT_EQ(doc().simulation.ground.relative_permittivity, 1.0);

    ASSERT_TRUE(commit({F::RealGroundConductivity{}}, "0.01 S/m"));
    // A bare conductivity is read in S/m, so "0.01" matches the value just stored and nothing is
    // recorded.
    EXPECT_TRUE(commit({F::RealGroundConductivity{}}, "0.01")->is_unchanged());
    EXPECT_EQ(commit({F::RealGroundConductivity{}}, "-0.01").error().detail,
              "Real-ground conductivity must be non-negative");
    // Zero is allowed; only a negative ground conductivity is refused.
    EXPECT_TRUE(commit({F::RealGroundConductivity{}}, "0"));

    ASSERT_TRUE(commit({F::GroundMode{}}, "perfect-ground"));
    EXPECT_EQ(doc().simulation.ground.mode, GroundMode::PerfectGround);
    // Perfect ground carries no permittivity.
    EXPECT_FALSE(doc().simulation.ground.relative_permittivity);
    const auto undone = undo_edit(live);
    EXPECT_EQ(undone->description, "Edit electromagnetic ground");
}

TEST_F(PropertyEdit, CustomMaterialNameAndConductivity) {
    // CUSTOM is added by a plain edit request, recorded as its own undo step, before any property
    // edit touches it.
    ASSERT_TRUE(apply_edit(live, new_edit_request(EditCommand{EditCommand::AddMaterial{custom_material(
                                                      CUSTOM, "Steel", 1.45e6)}},
                                                  "Add custom material")));
    EXPECT_TRUE(commit({F::MaterialName{CUSTOM}}, "Steel")->is_unchanged());
    ASSERT_TRUE(commit({F::MaterialName{CUSTOM}}, " Stainless "));
    // Unlike the document name, a material name is not trimmed.
    EXPECT_EQ(doc().materials.back().name, " Stainless ");  // kept exactly
    // The unit is matched without regard to case.
    ASSERT_TRUE(commit({F::MaterialConductivity{CUSTOM}}, "58000000 s/m"));
    EXPECT_EQ(doc().materials.back().conductivity->siemens_per_meter(), 58e6);
    // Unlike ground conductivity, a material's conductivity must be positive, so 0 is refused.
    EXPECT_EQ(commit({F::MaterialConductivity{CUSTOM}}, "0").error().detail,
              "Custom material conductivity must be positive and finite");
    // The refused zero added no step, so undo removes the 58e6 conductivity edit.
    EXPECT_EQ(undo_edit(live)->description, "Edit custom material conductivity");
}

TEST_F(PropertyEdit, FeedPointPositionMovesAlongItsConductor) {
    // "50%" and "50" both mean halfway; the second finds 0.5 already stored, so only one undo step
    // is recorded.
    for (const std::string_view text : {"50%", "50"}) {
        ASSERT_TRUE(commit({F::FeedPointPosition{FEED}}, text)) << text;
        const auto& location = std::get<NormalizedConductorLocation>(doc().feed_points[0].target.location);
        EXPECT_EQ(location.normalized_position, 0.5);
        // The move keeps the feed on the same conductor leg.
        EXPECT_EQ(location.sub_element_id, DIPOLE_LEFT_LEG_LABEL);
    }
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(undo_edit(live)->description, "Move Feed Point");
}

TEST(PropertyEditNamedFeed, NamedAttachmentHasNoPercentage) {
    AntennaDocument d = sample_document();
    // NAMED_FEED is attached at the dipole's named centre, not at a conductor percentage, so a
    // position is refused as invalid for that attachment.
    d.feed_points.push_back(feed_on(NAMED_FEED, center_attachment_of(DIPOLE)));
    LiveDocument live = new_live_document(std::move(d));
    const auto r = apply_property_edit(live, {F::FeedPointPosition{NAMED_FEED}}, "50", '.', MHZ);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::InvalidAttachment);
    EXPECT_EQ(r.error().detail, "Named Feed Point attachments do not have a conductor percentage");
}

PropertyField dipole_property(std::string property_id) {
    // Targets the dipole itself, with no sub-object, and reads the text as a length.
    return {F::SemanticProperty{PropertyTarget{PropertyTarget::SemanticObject{DIPOLE, std::nullopt}},
                                std::move(property_id), ParameterDimension::Length}};
}

// A value that a calculation would refuse is refused where it is typed, with
// the calculation's reason, and nothing changes.
TEST_F(PropertyEdit, AValueTheModelCannotTakeIsRefusedWhereTyped) {
    // Real ground makes the below-ground check apply to the second case.
    real_ground(13, 0.005);
    const auto revision = doc().revision;
    const std::size_t undo_count = live.undo_count();
    struct Case {
        PropertyField field;
        std::string_view text;
        std::string_view detail;
    };
    // 1000000 km is 1e9 m, far past the 1000000 m scale; a centre Z of -1 m puts conductor nodes
    // below ground.
    const Case cases[] = {
        {dipole_property("dipole.totalLength"), "1000000 km",
         "Generated coordinate exceeds the supported scale; move or resize the model within 1000000 m"},
        {dipole_property("dipole.center.z"), "-1",
         "A conductor node lies below ground; move the conductor to Z>=0 or select Free Space"},
    };
    for (const Case& c : cases) {
        const auto refused = commit(c.field, c.text);
        ASSERT_FALSE(refused) << c.text;
        EXPECT_EQ(refused.error().code, DomainErrorCode::SolverModelBuildFailed) << c.text;
        EXPECT_EQ(refused.error().detail, c.detail) << c.text;
    }
    EXPECT_EQ(doc().revision, revision);
    EXPECT_EQ(live.undo_count(), undo_count);
    // The dipole keeps its original 10 m length.
    EXPECT_EQ(doc().components.front()->as_any().get<DipoleComponent>()->total_length().meters(), 10.0);
    // Right at the limit it is still a model.
    EXPECT_TRUE(commit(dipole_property("dipole.totalLength"), "2000 km"));
}

// Only a new problem blocks: a project that a calculation refuses already, for
// a reason the edit does not add, stays editable, and so do the steps whose
// problem a second edit mends (a Feed Point's conductor switched off first).
TEST_F(PropertyEdit, AProblemTheDocumentHadBeforeNeverBlocksAnEdit) {
    AntennaDocument far = sample_document();
    // A 3e6 m dipole, which already exceeds the model scale before any edit.
    far.components.front() = std::make_shared<const DipoleComponent>(must(new_dipole_component(
        DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), metres(3e6), metres(0.002), COPPER,
        DipoleGeometryMode::Straight, angle_from_degrees(120).value(), Rotation::identity(),
        new_manual_segmentation(21).value())));
    // Assigning a new LiveDocument replaces the fixture's document and history, so the undo count
    // starts from zero.
    live = new_live_document(std::move(far));
    // None of these edits adds a new problem, not even the 2500 km length, which leaves the scale
    // problem as it was, so all three apply.
    EXPECT_TRUE(commit({F::DocumentName{}}, "Far too long"));
    EXPECT_TRUE(commit({F::SimulationFrequency{}}, "7.1"));
    EXPECT_TRUE(commit(dipole_property("dipole.totalLength"), "2500 km"));
    EXPECT_EQ(live.undo_count(), 3u);

    live = new_live_document(sample_document());
    // Disabling the dipole under the Feed Point is accepted on its own.
    EXPECT_TRUE(commit({F::ComponentEnabled{DIPOLE}}, "false"));
}

}  // namespace
}  // namespace orvex::app
