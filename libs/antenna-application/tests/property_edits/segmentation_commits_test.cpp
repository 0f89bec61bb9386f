/*
 * Covers commits that reach components and named parameters through ObjectCommitTest's commit
 * helper: segmentation mode and controls first, then named parameters and bindable semantic
 * properties. ObjectCommit adds a reader for a component's current segmentation. ParameterCommit
 * swaps in parameter_document, where the parameter len controls the dipole length and the vertical
 * height follows through half = len / 2. Most tests run their cases in order on one document, so
 * each accepted case changes what later cases start from. They then check the stored values, the
 * undo count and the recorded undo descriptions.
 */
#include "object_commit_fixture.hpp"

#include "orvex/app/property_sections/property_sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;

struct ObjectCommit : ObjectCommitTest {
    // Dereferences the lookup without a check, so the component must exist in the document.
    SegmentationPreference segmentation_of(const ObjectId& component_id) const {
        return find_component_by_id(live.document(), component_id)->segmentation();
    }
};

TEST_F(ObjectCommit, ModeInstallsItsDefaults) {
    // Switching to manual installs 11 segments; switching to automatic installs the uniform
    // distribution with controls 400, 20, 2.0 and 1.
    ASSERT_TRUE(commit({F::ComponentSegmentationMode{RADIAL}}, "manual"));
    EXPECT_EQ(segmentation_of(RADIAL), new_manual_segmentation(11).value());
    EXPECT_EQ(last_description(live), "Edit component segmentation");
    ASSERT_TRUE(commit({F::ComponentSegmentationMode{DIPOLE}}, "automatic"));
    EXPECT_EQ(segmentation_of(DIPOLE),
              new_automatic_segmentation(SegmentDistribution::Uniform,
                                         new_automatic_segmentation_controls(400, 20, 2.0, 1).value())
                  .value());
    // An unknown mode name is refused and adds no step, leaving the two mode changes as the only
    // history.
    EXPECT_EQ(commit({F::ComponentSegmentationMode{DIPOLE}}, "fixed").error().detail, "Unknown segmentation mode");
    EXPECT_EQ(live.undo_count(), 2u);
}

TEST_F(ObjectCommit, AutomaticControlsAreCheckedTogether) {
    const std::string invalid =
        "Automatic segmentation requires valid denominators, 1 < growth < 3, and 1..1024 fine-end intervals";
    // The controls are validated as one set, so a value can fail because of another: with coarse
    // 20, fine 10 is refused and fine 20 accepted, after which coarse 21 is refused. Growth must
    // lie strictly between 1 and 3, and the fine-end count within 1..1024.
    const struct {
        PropertyField field;
        std::string_view text;
        std::string_view refusal;  // empty: accepted
    } cases[] = {
        {{F::ComponentFineDenominator{RADIAL}}, "10", invalid},  // below the coarse 20
        {{F::ComponentFineDenominator{RADIAL}}, "20", ""},
        {{F::ComponentCoarseDenominator{RADIAL}}, "21", invalid},
        {{F::ComponentGrowthMultiplier{RADIAL}}, "1", invalid},
        {{F::ComponentGrowthMultiplier{RADIAL}}, "3", invalid},
        {{F::ComponentGrowthMultiplier{RADIAL}}, "1.01", ""},
        {{F::ComponentGrowthMultiplier{RADIAL}}, "2.99", ""},
        {{F::ComponentFineEndCount{RADIAL}}, "1025", invalid},
        {{F::ComponentFineEndCount{RADIAL}}, "1024", ""},
        {{F::ComponentFineEndCount{RADIAL}}, "2.5", "Fine-end segment count must be a positive whole number"},
        {{F::ComponentSegmentationDistribution{RADIAL}}, "end", ""},
        {{F::ComponentSegmentationDistribution{RADIAL}}, "middle", "Unknown segmentation distribution"},
        // The Dipole is manual: its automatic controls are refused first.
        {{F::ComponentGrowthMultiplier{DIPOLE}}, "abc", "Component is not in automatic segmentation mode"},
        {{F::ComponentSegmentationDistribution{DIPOLE}}, "uniform", "Component is not in automatic segmentation mode"},
        {{F::ComponentManualSegmentCount{DIPOLE}}, "100001",
         "Manual segmentation count must be between 1 and 100000 inclusive"},
        {{F::ComponentManualSegmentCount{RADIAL}}, "7", ""},  // and the Radials become manual
    };
    // Each accepted case stays in the document, so the Radials end with controls 20, 20, 2.99 and
    // 1024 and the end distribution before the last case makes them manual.
    for (const auto& c : cases) {
        // Names the field and text in any failure reported from the loop body.
        SCOPED_TRACE(std::string{property_field_text(c.field)} + " " + std::string{c.text});
        const auto result = commit(c.field, c.text);
        if (c.refusal.empty()) {
            // Google Test evaluates the streamed message only when the assertion fails, so error()
            // is read only from a failed result.
            ASSERT_TRUE(result) << result.error().detail;
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().detail, c.refusal);
        }
    }
    // The manual count of 7 switched the Radials to manual.
    EXPECT_EQ(segmentation_of(RADIAL), new_manual_segmentation(7).value());
    // Undoing that last step brings back the automatic settings built up by the cases before it.
    ASSERT_TRUE(undo_edit(live));
    const SegmentationPreference before_manual = segmentation_of(RADIAL);
    EXPECT_EQ(before_manual.distribution, SegmentDistribution::TaperAtEnd);
    EXPECT_EQ(before_manual.controls, new_automatic_segmentation_controls(20, 20, 2.99, 1024).value());
}

// ---------------------------------------------------------------------------
// Named parameters and bindable properties.

struct ParameterCommit : ObjectCommit {
    // Replaces the document built by the base fixture before any test body runs.
    ParameterCommit() { live = new_live_document(parameter_document()); }

    double dipole_length() const { return component<DipoleComponent>(live, DIPOLE).total_length().meters(); }
    double vertical_height() const { return component<VerticalComponent>(live, VERTICAL).height().meters(); }
    // Dereferences the lookup, so the parameter must exist.
    const Parameter& parameter(const ObjectId& parameter_id) const {
        return *find_parameter_by_id(live.document().parameters, parameter_id);
    }
    // The literal of a parameter, or null for an expression.
    const ParameterSource::SiValue* literal(const ObjectId& parameter_id) const {
        return std::get_if<ParameterSource::SiValue>(&parameter(parameter_id).source().variant());
    }
};

TEST_F(ParameterCommit, ExpressionEditMovesEveryBoundPropertyInOneUndoStep) {
    ASSERT_EQ(dipole_length(), 10.0);
    ASSERT_EQ(vertical_height(), 5.0);
    // One parameter commit re-evaluates every dependent binding: len 12 sets the dipole to 12 m
    // and, through half, the vertical to 6 m.
    const auto result = commit({F::NamedParameter{PARAM_LEN}}, "12");
    ASSERT_TRUE(result) << result.error().detail;
    EXPECT_EQ(dipole_length(), 12.0);
    EXPECT_EQ(vertical_height(), 6.0);  // through half = len / 2
    EXPECT_EQ(live.undo_count(), 1u);

    // A single undo restores both bound properties.
    const auto undone = undo_edit(live);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->description, "Edit named parameter");
    EXPECT_EQ(dipole_length(), 10.0);
    EXPECT_EQ(vertical_height(), 5.0);
}

TEST_F(ParameterCommit, AnExpressionBecomesALiteral) {
    // Writing a number over the expression parameter half turns it into a literal; the vertical
    // follows it to 3 m while the dipole, bound to len, stays at 10 m.
    ASSERT_TRUE(commit({F::NamedParameter{PARAM_HALF}}, "3"));
    ASSERT_NE(literal(PARAM_HALF), nullptr);
    EXPECT_EQ(literal(PARAM_HALF)->value.value(), 3.0);
    EXPECT_EQ(vertical_height(), 3.0);
    EXPECT_EQ(dipole_length(), 10.0);
    // CUSTOM names no parameter here, so the commit is refused.
    EXPECT_EQ(commit({F::NamedParameter{CUSTOM}}, "3").error().detail, "Selected parameter no longer exists");
}

TEST_F(ParameterCommit, ABareLengthTakesTheDisplayUnitOtherBareNumbersAreSi) {
    // units comes from the base fixture; switching it to millimetres makes bare lengths read in
    // millimetres.
    units.length = LengthUnit::Millimeter;
    // "250" is 250 mm = 0.25 m, "25 cm" is 0.25 m, "1,5 m" is refused because the separator is
    // '.', "0.5 m" is 0.5 m, and "2000" is 2000 mm = 2 m. A negative metres value marks a case
    // that must be refused.
    const struct {
        std::string_view text;
        double metres;
    } cases[] = {{"250", 0.25}, {"25 cm", 0.25}, {"1,5 m", -1}, {"0.5 m", 0.5}, {"2000", 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = commit({F::NamedParameter{PARAM_LEN}}, c.text);
        // For an expected refusal, only the failure is checked before moving to the next case.
        if (c.metres < 0) {
            EXPECT_FALSE(result);
            continue;
        }
        ASSERT_TRUE(result) << result.error().detail;
        EXPECT_DOUBLE_EQ(literal(PARAM_LEN)->value.value(), c.metres);
        EXPECT_DOUBLE_EQ(dipole_length(), c.metres);
    }

    // The same for a bindable property; a bare angle is in degrees, a bare
    // resistance in ohms.
    ASSERT_TRUE(commit({F::SemanticProperty{object_target(DIPOLE), "dipole.diameter", ParameterDimension::Length}},
                       "3"));
    // A bare "3" for the dipole diameter is 3 mm, stored as 0.003 m.
    EXPECT_DOUBLE_EQ(component<DipoleComponent>(live, DIPOLE).diameter().meters(), 0.003);
    // The parse returns SI values, so an angle comes back in radians.
    EXPECT_DOUBLE_EQ(parse_value_in_display_unit("90", ParameterDimension::Angle, units, '.').value(),
                     90 * RADIANS_PER_DEGREE);
    EXPECT_DOUBLE_EQ(parse_value_in_display_unit("75", ParameterDimension::Resistance, units, '.').value(), 75.0);
    // A bare frequency takes the frequency display unit of units, which here reads 14.2 as 14.2e6
    // Hz.
    EXPECT_DOUBLE_EQ(parse_value_in_display_unit("14.2", ParameterDimension::Frequency, units, '.').value(), 14.2e6);
}

TEST_F(ParameterCommit, PropertyValueLandsWhereABindingWouldWriteIt) {
    AntennaDocument d = every_component_document();
    // The document already holds scalar parameters with these names; the edit must leave them
    // untouched and add no parameter or binding of its own.
    d.parameters = {literal_parameter(id("10000000-0000-4000-8000-0000000000c7"), "_property_candidate_0",
                                      ParameterDimension::Scalar, 1),
                    literal_parameter(id("10000000-0000-4000-8000-0000000000c8"), "_property_candidate_1",
                                      ParameterDimension::Scalar, 2)};
    live = new_live_document(d);
    // In this document the dipole length is not bound, so the value is written straight to the
    // component.
    const PropertyField field{F::SemanticProperty{object_target(DIPOLE), "dipole.totalLength", ParameterDimension::Length}};
    const auto result = commit(field, "7.5");
    ASSERT_TRUE(result) << result.error().detail;
    EXPECT_EQ(dipole_length(), 7.5);
    // Only the value changed: no candidate parameter or binding stays behind.
    EXPECT_EQ(live.document().parameters, d.parameters);
    EXPECT_TRUE(live.document().property_bindings.empty());
    EXPECT_EQ(live.undo_count(), 1u);
    // The undo description carries the property id.
    EXPECT_EQ(last_description(live), "Edit dipole.totalLength");

    // An element of a Yagi: the target names the element as its sub-object.
    ASSERT_TRUE(commit({F::SemanticProperty{object_target(YAGI, DIRECTOR), "yagi.element.boomPosition",
                                            ParameterDimension::Length}},
                       "2.5"));
    // The director is the element at index 2, and its boom position is now 2.5 m.
    EXPECT_EQ(component<YagiComponent>(live, YAGI).elements()[2].boom_position().meters(), 2.5);
    EXPECT_EQ(live.document().parameters, d.parameters);
}

TEST_F(ParameterCommit, ABoundPropertyIsEditedThroughItsParameter) {
    // A clone taken before the attempt, to compare the parameters against afterwards.
    const AntennaDocument before = clone_document(live.document());
    const PropertyTarget target = object_target(DIPOLE);
    // In parameter_document the dipole length is bound to len, so a direct value is refused and
    // len stays as it was.
    const auto refused =
        commit({F::SemanticProperty{target, "dipole.totalLength", ParameterDimension::Length}}, "7.5");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().detail, "This property is controlled by a named parameter");
    EXPECT_EQ(live.undo_count(), 0u);
    EXPECT_EQ(live.document().parameters, before.parameters);
    EXPECT_EQ(dipole_length(), 10.0);
    // Its row shows the value read-only with the note.
    const PropertyRow row = make_bound_property_row(live.document(), target, "Total length", "dipole.totalLength",
                                                    ParameterDimension::Length, dipole_length(), '.');
    // The row offers a read-only editor, and its note names the controlling parameter.
    EXPECT_NE(row.editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_EQ(row.note, "Controlled by named parameter len; edit that parameter instead.");

    // An unknown property id on the same target is refused and records nothing.
    const auto unknown =
        commit({F::SemanticProperty{target, "dipole.wingspan", ParameterDimension::Length}}, "7.5");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(live.undo_count(), 0u);
}

TEST_F(ParameterCommit, AValueThatBreaksAnotherParameterChangesNothing) {
    AntennaDocument d = parameter_document();
    const ObjectId x = id("10000000-0000-4000-8000-0000000000c9");
    // With x = 2, 1 / (x - 1) stays finite; setting x to 1 makes the denominator zero.
    d.parameters.push_back(literal_parameter(x, "x", ParameterDimension::Scalar, 2));
    d.parameters.push_back(expression_parameter(id("10000000-0000-4000-8000-0000000000ca"), "inverse",
                                                ParameterDimension::Scalar, "1 / (x - 1)"));
    live = new_live_document(d);
    // The whole commit is refused when a dependent expression fails to evaluate, so x keeps its
    // value of 2.
    const auto refused = commit({F::NamedParameter{x}}, "1");
    ASSERT_FALSE(refused);
    // The detail is searched rather than compared, since it only has to contain the evaluation
    // error.
    EXPECT_NE(refused.error().detail.find("Division by zero"), std::string::npos) << refused.error().detail;
    EXPECT_EQ(live.undo_count(), 0u);
    EXPECT_EQ(live.document().parameters, d.parameters);
}

}  // namespace
}  // namespace orvex::app
