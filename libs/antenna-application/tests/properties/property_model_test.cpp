/*
 * Tests the property model's number and row helpers. It checks format_dimension_value and
 * dimension_unit_symbol over each dimension and display unit, the "Unavailable" text that row
 * builders show for non-finite values, and snap_angle's tolerance. It also covers the row
 * constructors, how a property binding locks only its exact target, and that property_field_text
 * tells fields apart. Values go in as SI numbers and come out as display text with the caller's
 * decimal separator.
 */
#include "orvex/app/properties/property_model.hpp"

#include "property_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvex::app {
namespace {

using namespace testing;
using D = ParameterDimension;

// Non-finite inputs that the formatters and row builders must refuse.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Hertz and degrees are defaults, so a case names only the units it varies.
DisplayUnits units(LengthUnit length, FrequencyUnit frequency = FrequencyUnit::Hertz,
                   AngleUnit angle = AngleUnit::Degree) {
    return DisplayUnits{length, frequency, angle};
}

TEST(PropertyNumbers, FormatByDimensionAndDisplayUnit) {
    // One expected rendering: an SI value, its dimension, the display units and separator, and the
    // expected text and unit symbol.
    struct Case {
        double si;
        D dimension;
        DisplayUnits units;
        char separator;
        std::string_view text;
        std::string_view unit;
    };
    const DisplayUnits metre = units(LengthUnit::Meter);
    // Traced examples. 0.004 m shown in mm scales to 4 and is padded to 4.00. 0.3048 m in feet is
    // 1.00. 14.2e6 Hz is 14.2 in MHz and 0,0142 in GHz, with no padding. π/6 rad shows as 30 deg,
    // and negative zero shows as plain 0.
    const Case cases[] = {
        // Two decimals, and more where those would read zero.
        {0.004, D::Length, metre, '.', "0.004", "m"},
        {0.004, D::Length, units(LengthUnit::Millimeter), '.', "4.00", "mm"},
        {-0.004, D::Length, metre, '.', "-0.004", "m"},
        {0.002, D::Length, units(LengthUnit::Kilometer), ',', "0,000002", "km"},
        {1.5, D::Length, metre, ',', "1,50", "m"},
        {0.3048, D::Length, units(LengthUnit::Foot), '.', "1.00", "ft"},
        {14.2e6, D::Frequency, units(LengthUnit::Meter, FrequencyUnit::Megahertz), '.', "14.2", "MHz"},
        {14.2e6, D::Frequency, units(LengthUnit::Meter, FrequencyUnit::Hertz), '.', "14200000", "Hz"},
        {14.2e6, D::Frequency, units(LengthUnit::Meter, FrequencyUnit::Gigahertz), ',', "0,0142", "GHz"},
        {0.5235987755982988, D::Angle, metre, '.', "30", "deg"},
        {0.5235987755982988, D::Angle, units(LengthUnit::Meter, FrequencyUnit::Hertz, AngleUnit::Radian), '.',
         "0.5235987755982988", "rad"},
        {1.5707963267948966, D::Angle, metre, '.', "90", "deg"},
        {1.5707963267948966, D::Angle, units(LengthUnit::Meter, FrequencyUnit::Hertz, AngleUnit::Radian), '.',
         "1.5707963267948966", "rad"},
        {-0.0, D::Angle, metre, '.', "0", "deg"},
        {-0.0, D::Angle, units(LengthUnit::Meter, FrequencyUnit::Hertz, AngleUnit::Radian), '.', "0", "rad"},
        {50, D::Resistance, metre, '.', "50", "\u03a9"},
        {1e-10, D::Capacitance, metre, '.', "0.0000000001", "F"},
        {2.5e-6, D::Inductance, metre, ',', "0,0000025", "H"},
        {0.75, D::Scalar, metre, '.', "0.75", ""},
    };
    // Each case checks both the number text and the unit symbol; the symbol is asked for from the
    // dimension and units alone.
    for (const Case& c : cases) {
        const auto text = format_dimension_value(c.si, c.dimension, c.units, c.separator);
        ASSERT_TRUE(text) << c.text;
        EXPECT_EQ(*text, c.text);
        EXPECT_EQ(dimension_unit_symbol(c.dimension, c.units), c.unit) << c.text;
    }
    // NaN and both infinities give no text in any dimension, so callers must handle an empty
    // result.
    for (const double bad : {NaN, INF, -INF})
        for (const D dimension : {D::Scalar, D::Length, D::Angle, D::Frequency, D::Resistance})
            EXPECT_FALSE(format_dimension_value(bad, dimension, units(LengthUnit::Meter), '.'));
}

// Number, readout and bound rows all show "Unavailable" for a non-finite value, whatever unit or
// binding they have.
TEST(PropertyNumbers, UnavailableInEveryRowKind) {
    const PropertyField field{PropertyField::SimulationFrequency{}};
    for (const double bad : {NaN, INF}) {
        EXPECT_EQ(make_number_property_row("A", bad, "MHz", field, '.').value, "Unavailable");
        EXPECT_EQ(make_number_property_row("A", bad, "m", field, '.').value, "Unavailable");
        EXPECT_EQ(make_number_readout_row("A", bad, "S/m", '.').value, "Unavailable");
        EXPECT_EQ(make_bound_property_row(new_default_document(DEFAULT_DISPLAY_UNITS), {PropertyTarget::Document{}},
                                          "A", "simulation.activeFrequency", D::Frequency, bad, '.')
                      .value,
                  "Unavailable");
    }
}

// The padding to two decimals follows the unit text passed in. "m" gives 1,50, "mm" gives 1,5, and
// an empty unit leaves 0.125 as it is.
TEST(PropertyNumbers, ShownUnitMetreMeansTwoDecimals) {
    const PropertyField field{PropertyField::SimulationFrequency{}};
    EXPECT_EQ(make_number_property_row("A", 1.5, "m", field, ',').value, "1,50");
    EXPECT_EQ(make_number_property_row("A", 1.5, "mm", field, ',').value, "1,5");
    EXPECT_EQ(make_number_readout_row("A", 0.125, "", '.').value, "0.125");
}

// 29.999999999999996 snaps to 30, but 29.9999 is kept. Negative zero and -1e-17 both come back
// with a cleared sign bit.
TEST(PropertyNumbers, AngleSnapTolerance) {
    EXPECT_EQ(snap_angle(29.999999999999996), 30.0);
    EXPECT_EQ(snap_angle(29.9999), 29.9999);
    EXPECT_FALSE(std::signbit(snap_angle(-0.0)));
    EXPECT_FALSE(std::signbit(snap_angle(-1e-17)));
    EXPECT_EQ(snap_angle(2.5), 2.5);
}

// A choice row shows the label of the matching option ("b" gives "B"), or the raw value when no
// option matches.
TEST(PropertyRows, ConstructorsFillTheRow) {
    const PropertyField name{PropertyField::DocumentName{}};
    const PropertyRow choice = make_choice_property_row("Ground", "unknown", {{"a", "A"}, {"b", "B"}}, name);
    EXPECT_EQ(choice.value, "unknown");
    EXPECT_EQ(make_choice_property_row("Ground", "b", {{"a", "A"}, {"b", "B"}}, name).value, "B");

    // The note given to an action row is also its editor's disabled reason, and action rows have
    // empty value text.
    const PropertyRow action = make_action_property_row("Remove", "Remove It",
                                                        PropertyAction{PropertyAction::AddCustomMaterial{}}, false,
                                                        "Because");
    EXPECT_EQ(action.note, "Because");
    ASSERT_NE(action.editor.get<PropertyEditor::Action>(), nullptr);
    EXPECT_EQ(action.editor.get<PropertyEditor::Action>()->disabled_reason, "Because");
    EXPECT_TRUE(action.value.empty());

    // The second argument becomes the row's value, and true makes the toggle editor checked.
    const PropertyRow toggle = make_property_row("Plane", "Show", true, name);
    EXPECT_EQ(toggle.value, "Show");
    EXPECT_TRUE(toggle.editor.get<PropertyEditor::Toggle>()->checked);
}

// Two bindings are added: the whole dipole's total length, and the total length of the yagi's
// driven element.
TEST(PropertyRows, BindingLocksOnlyTheExactTarget) {
    AntennaDocument d = sample_document();
    d.property_bindings.push_back(PropertyBinding{new_random_object_id(),
                                                  PropertyTarget{PropertyTarget::SemanticObject{DIPOLE, std::nullopt}},
                                                  "dipole.totalLength", new_random_object_id()});
    d.property_bindings.push_back(PropertyBinding{
        new_random_object_id(), PropertyTarget{PropertyTarget::SemanticObject{YAGI, DRIVEN}},
        "yagi.element.totalLength", new_random_object_id()});
    // Builds a 10 m length row for one object, an optional sub-object and a property id against
    // the bound document.
    const auto row = [&](const ObjectId& object, std::optional<ObjectId> sub, std::string_view property) {
        return make_bound_property_row(d, PropertyTarget{PropertyTarget::SemanticObject{object, sub}}, "Length",
                                       property, D::Length, 10.0, '.');
    };
    // An exact match of object, sub-object and property makes the row read-only, with a note. It
    // still shows the formatted value and unit.
    const PropertyRow bound = row(DIPOLE, std::nullopt, "dipole.totalLength");
    EXPECT_NE(bound.editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_EQ(bound.note, "Controlled by a named parameter; edit that parameter instead.");
    EXPECT_EQ(bound.value, "10.00");
    EXPECT_EQ(bound.unit, "m");

    // The same property id on a different object stays an editable text row, whose field names
    // this object as its target and which has no note.
    const PropertyRow other = row(WIRE, std::nullopt, "dipole.totalLength");
    ASSERT_NE(other.editor.get<PropertyEditor::Text>(), nullptr);
    EXPECT_EQ(other.editor.get<PropertyEditor::Text>()->field,
              (PropertyField{PropertyField::SemanticProperty{
                  PropertyTarget{PropertyTarget::SemanticObject{WIRE, std::nullopt}}, "dipole.totalLength",
                  D::Length}}));
    EXPECT_FALSE(other.note);

    // For the yagi only the driven element is locked. The component alone and another element stay
    // editable.
    EXPECT_NE(row(YAGI, DRIVEN, "yagi.element.totalLength").editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_NE(row(YAGI, std::nullopt, "yagi.element.totalLength").editor.get<PropertyEditor::Text>(), nullptr);
    EXPECT_NE(row(YAGI, DIRECTOR, "yagi.element.totalLength").editor.get<PropertyEditor::Text>(), nullptr);
}

// Fields that differ only in material id, element index, field kind or dimension must still get
// distinct texts, so diagnostics can tell any two fields apart.
TEST(PropertyFields, DiagnosticTextsDifferForUnequalFields) {
    const std::vector<PropertyField> fields = {
        {PropertyField::DocumentName{}},
        {PropertyField::MaterialName{COPPER}},
        {PropertyField::MaterialName{ALUMINUM}},
        {PropertyField::MaterialConductivity{COPPER}},
        {PropertyField::YagiProfileDiameter{YAGI, DRIVEN, 0}},
        {PropertyField::YagiProfileDiameter{YAGI, DRIVEN, 1}},
        {PropertyField::YagiProfileHalfLength{YAGI, DRIVEN, 1}},
        {PropertyField::SemanticProperty{PropertyTarget{PropertyTarget::Document{}}, "a", D::Length}},
        {PropertyField::SemanticProperty{PropertyTarget{PropertyTarget::Document{}}, "a", D::Angle}},
    };
    // Compares every ordered pair: two texts are equal exactly when the indices are equal.
    for (std::size_t i = 0; i < fields.size(); ++i)
        for (std::size_t j = 0; j < fields.size(); ++j)
            EXPECT_EQ(property_field_text(fields[i]) == property_field_text(fields[j]), i == j) << i << ' ' << j;
    EXPECT_EQ(property_field_text(fields[0]), "DocumentName");
    // A field that carries an id shows it in parentheses after the field kind.
    EXPECT_EQ(property_field_text(fields[1]), "MaterialName(00000000-0000-4000-8000-000000000001)");
}

}  // namespace
}  // namespace orvex::app
