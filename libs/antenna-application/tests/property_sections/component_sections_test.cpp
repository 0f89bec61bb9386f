/*
 * Tests the Properties view built from an antenna document: which sections appear and in what
 * order, each row's label, formatted value, unit, note, and the kind of editor it carries with its
 * PropertyField. Helpers at the top find a section or row by title and label, and build rotated
 * dipoles and parameter bindings. A binding alone is enough to turn an editable row read-only with
 * an explanatory note. One test commits an edit through dispatch_property_commit on a LiveDocument
 * and rebuilds the view, checking that the edit is stored and shown again as one undoable step.
 */
#include "orvex/app/property_sections/component_sections.hpp"

#include "orvex/app/property_edits/property_commit.hpp"
#include "orvex/app/property_sections/component_rows.hpp"
#include "orvex/app/property_sections/property_sections.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "property_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;

// Ids only these tests use. OTHER serves both as a component id and as the id of the bindings made
// by binding_of.
const ObjectId LOAD = id("10000000-0000-4000-8000-0000000000b1");
const ObjectId JUNCTION = id("10000000-0000-4000-8000-0000000000b2");
const ObjectId GROUP = id("10000000-0000-4000-8000-0000000000b3");
const ObjectId PARAMETER = id("10000000-0000-4000-8000-0000000000b4");
const ObjectId OTHER = id("10000000-0000-4000-8000-0000000000c1");

// Views one object with '.' as the decimal separator; every test here builds its view through this
// call.
PropertyView view_of(const AntennaDocument& d, const ObjectId& object) {
    return build_property_sections(d, PropertySelection::object(object), '.', std::nullopt, true);
}

// Returns the first section with that title, or null. Callers that dereference the result assume
// the section exists.
const PropertySection* section_of(const PropertyView& view, std::string_view title) {
    for (const PropertySection& s : view.sections)
        if (s.title == title)
            return &s;
    return nullptr;
}

// On a miss this records a failure and returns a static default row, so the test runs on and its
// later expectations fail against empty values.
const PropertyRow& row_of(const PropertyView& view, std::string_view section, std::string_view label) {
    if (const PropertySection* s = section_of(view, section))
        for (const PropertyRow& r : s->rows)
            if (r.label == label)
                return r;
    ADD_FAILURE() << "no row " << section << " / " << label;
    static const PropertyRow none;
    return none;
}

std::vector<std::string> titles_of(const PropertyView& view) {
    std::vector<std::string> out;
    for (const PropertySection& s : view.sections)
        out.push_back(s.title);
    return out;
}

std::vector<std::string> labels_of(const PropertySection& section) {
    std::vector<std::string> out;
    for (const PropertyRow& r : section.rows)
        out.push_back(r.label);
    return out;
}

// R = Rz(yaw) · Ry(pitch) · Rx(roll), angles in degrees.
Rotation rotation_zyx(double roll_deg, double pitch_deg, double yaw_deg) {
    // The inputs are in degrees; std::sin and std::cos need radians.
    const double r = roll_deg * RADIANS_PER_DEGREE, p = pitch_deg * RADIANS_PER_DEGREE,
                 y = yaw_deg * RADIANS_PER_DEGREE;
    const double cr = std::cos(r), sr = std::sin(r), cp = std::cos(p), sp = std::sin(p), cy = std::cos(y),
                 sy = std::sin(y);
    // Rows of Rz·Ry·Rx. At pitch 90, cp = 0 and sp = 1, so the remaining entries reduce to sin and
    // cos of (yaw − roll). Only that difference survives in the matrix: roll 20 with yaw 50 gives
    // the same matrix as roll 0 with yaw 30.
    return must(new_rotation(cy * cp, cy * sp * sr - sy * cr, cy * sp * cr + sy * sr,  //
                             sy * cp, sy * sp * sr + cy * cr, sy * sp * cr - cy * sr,  //
                             -sp, cp * sr, cp * cr));
}

// Dipole at the origin, so tests control only its rotation, configuration, included angle and
// total length.
ComponentPtr placed_dipole(const ObjectId& component_id, std::string name, const Rotation& rotation,
                           DipoleGeometryMode mode = DipoleGeometryMode::Straight, double angle_deg = 120,
                           double length = 10) {
    return std::make_shared<const DipoleComponent>(must(new_dipole_component(
        component_id, std::move(name), new_vector3(0, 0, 0).value(), metres(length), metres(0.002), COPPER, mode,
        angle_from_degrees(angle_deg).value(), rotation, new_manual_segmentation(21).value())));
}

// A fixed SI value as a parameter source; must aborts if the value is rejected for its dimension.
ParameterSource literal(double value, ParameterDimension dimension) {
    return ParameterSource::SiValue{must(new_parameter_value(value, dimension))};
}

// Binds the property of object to PARAMETER. In these tests the binding's presence alone makes the
// row read-only with the named-parameter note.
PropertyBinding binding_of(const ObjectId& object, std::string property) {
    return PropertyBinding{OTHER, PropertyTarget{PropertyTarget::SemanticObject{object, std::nullopt}},
                           std::move(property), PARAMETER};
}

// ---------------------------------------------------------------------------

TEST(ComponentView, HeadingCommonRowsAndTypeSections) {
    // Inserting at index 1 makes this the second component, and the view names it C2. References
    // follow position in the component list.
    AntennaDocument d = sample_document();
    d.components.insert(d.components.begin() + 1, placed_dipole(OTHER, "Driven", Rotation::identity()));
    const PropertyView view = view_of(d, OTHER);
    // The heading uses the component's name, "Driven", followed by its reference.
    EXPECT_EQ(view.heading, "Driven \u00b7 C2");
    EXPECT_EQ(titles_of(view),
              (std::vector<std::string>{"Common", "Orientation (Z-Y-X)", "Dipole Geometry", "Advanced Segmentation",
                                        "Derived", "Electrical Size Adjustment"}));
    EXPECT_EQ(labels_of(view.sections[0]),
              (std::vector<std::string>{"Name", "Type", "Reference", "Display", "Calculation", "Material"}));
    EXPECT_EQ(row_of(view, "Common", "Reference").value, "C2");
    EXPECT_EQ(row_of(view, "Common", "Type").value, "wyro.dipole");
    EXPECT_EQ(row_of(view, "Common", "Name").editor.get<PropertyEditor::Text>()->field, F{F::ComponentName{OTHER}});
    const PropertyRow& display = row_of(view, "Common", "Display");
    EXPECT_EQ(display.value, "Visible in design view");
    EXPECT_TRUE(display.editor.get<PropertyEditor::Toggle>()->checked);
    EXPECT_EQ(row_of(view, "Common", "Calculation").value, "Enabled for calculation");
    const PropertyRow& material = row_of(view, "Common", "Material");
    EXPECT_EQ(material.value, "Copper \u00b7 M1");
    const auto* choice = material.editor.get<PropertyEditor::Choice>();
    EXPECT_EQ(choice->current, COPPER.to_string());
    // The material choice offers one entry per material in the document.
    EXPECT_EQ(choice->choices.size(), d.materials.size());
    EXPECT_EQ(choice->field, F{F::ComponentMaterial{OTHER}});
}

TEST(ComponentView, EveryStraightTypeHasItsSections) {
    const AntennaDocument d = sample_document();
    EXPECT_EQ(titles_of(view_of(d, WIRE)),
              (std::vector<std::string>{"Common", "Orientation (Z-Y-X)", "Straight Wire Geometry",
                                        "Advanced Segmentation", "Derived", "Electrical Size Adjustment"}));
}

TEST(ComponentView, RemovedObjectIsAnUnavailableSelection) {
    AntennaDocument d = sample_document();
    // The first component is DIPOLE; selecting it after removal must give an empty view, not an
    // error.
    d.components.erase(d.components.begin());
    const PropertyView view = view_of(d, DIPOLE);
    EXPECT_EQ(view.heading, "Unavailable selection");
    EXPECT_TRUE(view.sections.empty());
}

// ---------------------------------------------------------------------------
// Orientation: degrees typed as a rotation come back as the same text.

struct OrientationCase {
    // Input angles in degrees, and the exact text each row must show.
    double roll, pitch, yaw;
    const char* roll_text;
    const char* pitch_text;
    const char* yaw_text;
};

TEST(ComponentOrientationRows, AnglesComeBackAsTyped) {
    // In the last case, roll 20 and yaw 50 leave only yaw − roll = 30 in the matrix, so the view
    // reports roll 0 and yaw 30.
    const OrientationCase cases[] = {
        {0, 0, 0, "0", "0", "0"},
        {30, 0, 0, "30", "0", "0"},
        {0, 45, 0, "0", "45", "0"},
        {0, 0, -120, "0", "0", "-120"},
        {10, 20, 30, "10", "20", "30"},
        {-170, -80, 179, "-170", "-80", "179"},
        // |cos pitch| <= 1e-10: roll folds into yaw.
        {0, 90, 0, "0", "90", "0"},
        {0, 90, 30, "0", "90", "30"},
        {0, -90, -45, "0", "-90", "-45"},
        {20, 90, 50, "0", "90", "30"},
    };
    for (const OrientationCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.roll << ' ' << c.pitch << ' ' << c.yaw);
        AntennaDocument d = sample_document();
        // Replacing every component makes OTHER the only one in the document.
        d.components = {placed_dipole(OTHER, "D", rotation_zyx(c.roll, c.pitch, c.yaw))};
        const PropertyView view = view_of(d, OTHER);
        const PropertyRow& roll = row_of(view, "Orientation (Z-Y-X)", "Roll X");
        EXPECT_EQ(roll.value, c.roll_text);
        EXPECT_EQ(roll.unit, "deg");
        EXPECT_EQ(roll.editor.get<PropertyEditor::Text>()->field, F{F::ComponentRoll{OTHER}});
        EXPECT_EQ(row_of(view, "Orientation (Z-Y-X)", "Pitch Y").value, c.pitch_text);
        EXPECT_EQ(row_of(view, "Orientation (Z-Y-X)", "Yaw Z").value, c.yaw_text);
    }
}

TEST(ComponentOrientationRows, IdentityIsZeroInRadiansToo) {
    AntennaDocument d = sample_document();
    // Switching the angle unit checks that zero prints as "0" and the unit symbol changes to
    // "rad".
    d.display_units.angle = AngleUnit::Radian;
    const PropertyView view = view_of(d, DIPOLE);
    for (const char* label : {"Roll X", "Pitch Y", "Yaw Z"}) {
        EXPECT_EQ(row_of(view, "Orientation (Z-Y-X)", label).value, "0");
        EXPECT_EQ(row_of(view, "Orientation (Z-Y-X)", label).unit, "rad");
    }
}

TEST(ComponentOrientationRows, GimbalBranchKeepsTheRemainingTurn) {
    // In the gimbal branch orientation_of puts roll at exactly zero and gives all the turn to yaw,
    // so exact equality is used for roll.
    const ComponentOrientation angles = orientation_of(rotation_zyx(0, 90, 30));
    EXPECT_EQ(angles.roll, 0.0);
    EXPECT_NEAR(angles.pitch * DEGREES_PER_RADIAN, 90.0, 1e-9);
    EXPECT_NEAR(angles.yaw * DEGREES_PER_RADIAN, 30.0, 1e-9);
}

// ---------------------------------------------------------------------------
// Dipole, Straight Wire, Vertical.

TEST(DipoleSections, InvertedVLegsDroopBelowTheCenter) {
    AntennaDocument d = sample_document();
    // Total length 10 with a 90° included angle gives two 5 m legs, each 45° below horizontal.
    // 5·cos 45° = 3.54 gives the X offsets and −3.54 the Z drop; Y stays 0.
    d.components = {placed_dipole(OTHER, "V", Rotation::identity(), DipoleGeometryMode::InvertedV, 90, 10)};
    const PropertyView view = view_of(d, OTHER);
    EXPECT_EQ(row_of(view, "Derived", "Leg length").value, "5.00");
    EXPECT_EQ(row_of(view, "Derived", "Leg length").unit, "m");
    const struct {
        const char* label;
        const char* value;
    } ends[] = {{"Left end X", "-3.54"}, {"Left end Y", "0.00"},  {"Left end Z", "-3.54"},
                {"Right end X", "3.54"}, {"Right end Y", "0.00"}, {"Right end Z", "-3.54"}};
    for (const auto& end : ends)
        EXPECT_EQ(row_of(view, "Derived", end.label).value, end.value) << end.label;
    EXPECT_EQ(row_of(view, "Dipole Geometry", "Configuration").value, "Inverted V");
    const PropertyRow& angle = row_of(view, "Dipole Geometry", "Included angle");
    EXPECT_EQ(angle.value, "90");
    EXPECT_EQ(angle.unit, "deg");
    EXPECT_NE(angle.editor.get<PropertyEditor::Text>(), nullptr);
}

TEST(DipoleSections, IncludedAngleNeedsInvertedVBeforeItsBinding) {
    // The Straight configuration shows its own note whether or not the angle is bound. Only an
    // unbound Inverted V gets an editable text field.
    struct Case {
        DipoleGeometryMode mode;
        bool bound;
        bool editable;
        std::optional<std::string> note;
    };
    const Case cases[] = {
        {DipoleGeometryMode::Straight, false, false, "Available when Configuration is Inverted V."},
        {DipoleGeometryMode::Straight, true, false, "Available when Configuration is Inverted V."},
        {DipoleGeometryMode::InvertedV, false, true, std::nullopt},
        {DipoleGeometryMode::InvertedV, true, false,
         "Controlled by a named parameter; edit that parameter instead."},
    };
    for (const Case& c : cases) {
        AntennaDocument d = sample_document();
        d.components = {placed_dipole(OTHER, "D", Rotation::identity(), c.mode)};
        if (c.bound)
            d.property_bindings = {binding_of(OTHER, "dipole.includedAngle")};
        const PropertyView view = view_of(d, OTHER);
        const PropertyRow& row = row_of(view, "Dipole Geometry", "Included angle");
        EXPECT_EQ(row.editor.get<PropertyEditor::Text>() != nullptr, c.editable);
        EXPECT_EQ(row.note, c.note);
    }
}

TEST(DipoleSections, GeometryRowsEditTheirSemanticProperties) {
    const PropertyView view = view_of(sample_document(), DIPOLE);
    EXPECT_EQ(labels_of(*section_of(view, "Dipole Geometry")),
              (std::vector<std::string>{"Center X", "Center Y", "Center Z", "Total length", "Diameter",
                                        "Configuration", "Included angle", "Symmetry"}));
    const PropertyRow& length = row_of(view, "Dipole Geometry", "Total length");
    EXPECT_EQ(length.value, "10.00");
    // Geometry rows edit a semantic property by key, not a component-specific field.
    const auto* field = length.editor.get<PropertyEditor::Text>()->field.get<F::SemanticProperty>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property_id, "dipole.totalLength");
    EXPECT_EQ(row_of(view, "Dipole Geometry", "Center Z").value, "10.00");
    EXPECT_EQ(row_of(view, "Dipole Geometry", "Symmetry").value, "Keep legs symmetric");
    EXPECT_EQ(row_of(view, "Advanced Segmentation", "Segments per leg").value, "21");
    const PropertyRow& target = row_of(view, "Electrical Size Adjustment", "Target L / \u03bb\u2080");
    // The target ratio uses the Adjust editor, not a text field.
    EXPECT_EQ(target.editor.get<PropertyEditor::Adjust>()->field, F{F::DipoleTargetRatio{DIPOLE}});
}

TEST(StraightWireSections, DirectionInDegrees) {
    AntennaDocument d = sample_document();
    // Endpoints (0,0,0) and (1,1,0): azimuth is atan2(1, 1) = 45°, elevation is 0, and length is
    // √2, shown as 1.41.
    d.components = {std::make_shared<const StraightWireComponent>(must(new_local_straight_wire_component(
        WIRE, "Wire", true, true, Transform::identity(), COPPER, new_manual_segmentation(11).value(),
        new_point3(0, 0, 0).value(), new_point3(1, 1, 0).value(), metres(0.002))))};
    const PropertyView view = view_of(d, WIRE);
    EXPECT_EQ(row_of(view, "Derived", "Azimuth").value, "45");
    EXPECT_EQ(row_of(view, "Derived", "Elevation").value, "0");
    EXPECT_EQ(row_of(view, "Derived", "Length").value, "1.41");
    EXPECT_EQ(labels_of(*section_of(view, "Straight Wire Geometry")),
              (std::vector<std::string>{"Start X", "Start Y", "Start Z", "End X", "End Y", "End Z", "Diameter"}));
    EXPECT_EQ(row_of(view, "Advanced Segmentation", "Segments per conductor").value, "11");
}

TEST(VerticalSections, BindingOneDimensionLeavesTheOthersEditable) {
    AntennaDocument d = sample_document();
    d.components = {std::make_shared<const VerticalComponent>(must(new_vertical_component(
        OTHER, "Vertical", new_vector3(1, 2, 0).value(), metres(5), metres(0.01), COPPER, Rotation::identity(),
        true, true, new_manual_segmentation(11).value())))};
    // Binding only vertical.height must leave diameter and base position editable.
    d.property_bindings = {binding_of(OTHER, "vertical.height")};
    const PropertyView view = view_of(d, OTHER);
    EXPECT_EQ(view.sections.size(), 6u);  // Common, Orientation and the four of the Vertical
    const PropertyRow& height = row_of(view, "Vertical Geometry", "Height");
    EXPECT_NE(height.editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_EQ(height.note, "Controlled by a named parameter; edit that parameter instead.");
    for (const char* label : {"Diameter", "Base X", "Base Y", "Base Z"})
        EXPECT_NE(row_of(view, "Vertical Geometry", label).editor.get<PropertyEditor::Text>(), nullptr) << label;
    // Identity rotation: top = base (1, 2, 0) plus height 5 along Z, so Top X reads 1.00 and Top Z
    // reads 5.00.
    EXPECT_EQ(row_of(view, "Derived", "Top X").value, "1.00");
    EXPECT_EQ(row_of(view, "Derived", "Top Z").value, "5.00");
    EXPECT_EQ(row_of(view, "Electrical Size Adjustment", "Height").value, "5.00");
}

// ---------------------------------------------------------------------------
// Shared rows.

TEST(ComponentRows, PointRowsCarryTheirKeys) {
    const AntennaDocument d = sample_document();
    // With no point given, the helper returns a single "Unavailable" row instead of three
    // coordinate rows.
    const std::vector<PropertyRow> missing =
        make_bound_point_rows(d, DIPOLE, "Center", "loop.center", std::nullopt, '.');
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].label, "Center");
    EXPECT_EQ(missing[0].value, "Unavailable");

    const std::vector<PropertyRow> rows =
        make_bound_point_rows(d, DIPOLE, "Center", "loop.center", new_point3(1, 2, 3).value(), '.');
    // Each coordinate row is keyed by the prefix plus ".x", ".y" or ".z", and labelled by the
    // label plus the axis letter.
    ASSERT_EQ(rows.size(), 3u);
    const char* keys[] = {"loop.center.x", "loop.center.y", "loop.center.z"};
    const char* labels[] = {"Center X", "Center Y", "Center Z"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].label, labels[i]);
        EXPECT_EQ(rows[i].editor.get<PropertyEditor::Text>()->field.get<F::SemanticProperty>()->property_id, keys[i]);
    }
    // With ',' as the separator, 0.004 reads "0,004" while 2 reads "2,00"; the small value keeps
    // more digits.
    const std::vector<PropertyRow> readout = make_point_readout_rows("Feed", new_point3(0.004, -1.005, 2).value(), ',');
    ASSERT_EQ(readout.size(), 3u);
    EXPECT_EQ(readout[0].value, "0,004");
    EXPECT_EQ(readout[2].value, "2,00");
    EXPECT_EQ(readout[2].unit, "m");
}

TEST(ComponentRows, SegmentationShowsItsStoredMode) {
    AntennaDocument d = sample_document();
    const PropertyView manual = view_of(d, DIPOLE);
    EXPECT_EQ(row_of(manual, "Advanced Segmentation", "Mode").editor.get<PropertyEditor::Choice>()->current,
              "manual");

    // The controls 300, 30, 1.5 and 2 must appear in that order in rows 2 to 5 of the section.
    const SegmentationPreference automatic = must(new_automatic_segmentation(
        SegmentDistribution::TaperBothEnds, must(new_automatic_segmentation_controls(300, 30, 1.5, 2))));
    d.components = {std::make_shared<const StraightWireComponent>(must(new_local_straight_wire_component(
        WIRE, "Wire", true, true, Transform::identity(), COPPER, automatic, new_point3(0, 0, 0).value(),
        new_point3(1, 0, 0).value(), metres(0.002))))};
    const PropertyView view = view_of(d, WIRE);
    const PropertySection& section = *section_of(view, "Advanced Segmentation");
    EXPECT_EQ(labels_of(section),
              (std::vector<std::string>{"Mode", "Distribution", "Fine segments / wavelength",
                                        "Coarse segments / wavelength", "Growth multiplier",
                                        "Fine segments at end"}));
    const PropertyRow& distribution = section.rows[1];
    // The choice key and the shown text differ: "both-ends" against "Fine at both ends".
    EXPECT_EQ(distribution.editor.get<PropertyEditor::Choice>()->current, "both-ends");
    EXPECT_EQ(distribution.value, "Fine at both ends");
    EXPECT_EQ(section.rows[2].value, "300");
    EXPECT_EQ(section.rows[3].value, "30");
    EXPECT_EQ(section.rows[4].value, "1.5");
    EXPECT_EQ(section.rows[5].value, "2");
    EXPECT_EQ(section.rows[4].editor.get<PropertyEditor::Text>()->field, F{F::ComponentGrowthMultiplier{WIRE}});
}

TEST(ComponentRows, ElectricalSizeAtTwentyMetres) {
    // At 14.2 MHz, λ₀ = c/f ≈ 299792458 / 14.2e6 ≈ 21.11 m. A 21.11 m perimeter then gives a ratio
    // of 1.00, which also becomes the default target.
    const PropertySection section = build_electrical_size_section(
        14.2e6, FrequencyUnit::Megahertz, "Perimeter", "P", 21.11, F{F::LoopTargetRatio{DIPOLE}}, '.');
    EXPECT_EQ(section.title, "Electrical Size Adjustment");
    EXPECT_EQ(labels_of(section), (std::vector<std::string>{"Design frequency", "Free-space wavelength \u03bb\u2080",
                                                            "Perimeter", "Perimeter / \u03bb\u2080",
                                                            "Target P / \u03bb\u2080"}));
    EXPECT_EQ(section.rows[0].value, "14.2");
    EXPECT_EQ(section.rows[0].unit, "MHz");
    EXPECT_EQ(section.rows[1].value, "21.11");
    EXPECT_EQ(section.rows[3].value, "1.00");
    const PropertyRow& target = section.rows[4];
    EXPECT_EQ(target.value, "1.00");
    const auto* adjust = target.editor.get<PropertyEditor::Adjust>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->caption, "Adjust");
    EXPECT_TRUE(target.note->starts_with("Adjust validates this positive target"));

    // A zero frequency gives no wavelength. The given size is still shown, but both ratios and the
    // target read "Unavailable".
    const PropertySection dead = build_electrical_size_section(0.0, FrequencyUnit::Megahertz, "Perimeter", "P",
                                                               21.11, F{F::LoopTargetRatio{DIPOLE}}, '.');
    EXPECT_EQ(dead.rows[1].value, "Unavailable");
    EXPECT_EQ(dead.rows[2].value, "21.11");
    EXPECT_EQ(dead.rows[3].value, "Unavailable");
    EXPECT_EQ(dead.rows[4].value, "Unavailable");

    std::vector<PropertyRow> rows;
    // The appended form adds a mode row first, then the same five rows as the section.
    append_wavelength_relative_rows(rows, 14.2e6, FrequencyUnit::Megahertz, "Element length", "L", 10.0,
                                    F{F::YagiElementTargetRatio{DIPOLE, DIPOLE}}, '.');
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].label, "Size adjustment");
    EXPECT_EQ(rows[0].value, "Wavelength-relative");
    EXPECT_EQ(rows[5].label, "Target L / \u03bb\u2080");
}

// ---------------------------------------------------------------------------
// Objects that are not components.

TEST(ObjectViews, FeedPointPositionByAttachment) {
    AntennaDocument d = sample_document();
    // A feed on a named attachment, for comparison with the normalised-position feed FEED.
    d.feed_points.push_back(feed_on(NAMED_FEED, must(new_named_attachment_reference(DIPOLE, "Center"))));
    const PropertyView normal = view_of(d, FEED);
    EXPECT_EQ(normal.heading, "Feed \u00b7 F1");
    EXPECT_EQ(titles_of(normal), (std::vector<std::string>{"Feed Point", "Placement"}));
    EXPECT_EQ(row_of(normal, "Feed Point", "Reference").value, "F1");
    EXPECT_EQ(row_of(normal, "Feed Point", "State").value, "Enabled");
    EXPECT_EQ(labels_of(normal.sections[1]),
              (std::vector<std::string>{"Component", "Conductor", "Position", "Move"}));
    EXPECT_EQ(row_of(normal, "Placement", "Component").value, "Dipole \u00b7 C1");
    const PropertyRow& position = row_of(normal, "Placement", "Position");
    // Normalised position 0.25 is shown as a percentage with two decimals.
    EXPECT_EQ(position.value, "25.00");
    EXPECT_EQ(position.unit, "%");
    EXPECT_EQ(position.note,
              "Enter a value from 0 to 100; the edit is committed on Enter or when the field loses focus.");
    EXPECT_EQ(position.editor.get<PropertyEditor::Text>()->field, F{F::FeedPointPosition{FEED}});

    const PropertyView named = view_of(d, NAMED_FEED);
    // A named attachment has no numeric position, so its row is read-only with no unit and no
    // note.
    EXPECT_EQ(row_of(named, "Placement", "Conductor").value, "Center");
    const PropertyRow& fixed = row_of(named, "Placement", "Position");
    EXPECT_EQ(fixed.value, "Named attachment");
    EXPECT_EQ(fixed.unit, "");
    EXPECT_FALSE(fixed.note);
    EXPECT_NE(fixed.editor.get<PropertyEditor::ReadOnly>(), nullptr);
}

TEST(ObjectViews, FeedPointPositionRowMovesTheFeedInOneStep) {
    LiveDocument live = new_live_document(sample_document());
    std::vector<PropertyEditBuffer> buffers;
    ObjectId inspected = COPPER;
    // The commit context holds references to live, buffers and inspected, so those objects must
    // outlive the dispatch.
    PropertyCommitContext context{live, buffers, inspected, '.', DEFAULT_DISPLAY_UNITS, io::UiLanguage::English};
    const PropertyView view = view_of(live.document(), FEED);
    const PropertyField& field = row_of(view, "Placement", "Position").editor.get<PropertyEditor::Text>()->field;

    // Committing "50" must give a single undoable step and a stored normalised position of 0.5,
    // and a rebuilt view must show it as "50.00".
    const Outcome outcome = dispatch_property_commit(context, PropertyCommit{field, "50"});
    EXPECT_EQ(outcome.last_text(), "Property committed; Undo is available.");
    EXPECT_EQ(live.undo_count(), 1u);
    const auto& location = std::get<NormalizedConductorLocation>(live.document().feed_points[0].target.location);
    EXPECT_EQ(location.normalized_position, 0.5);
    const PropertyView moved = view_of(live.document(), FEED);
    EXPECT_EQ(row_of(moved, "Placement", "Position").value, "50.00");
}

TEST(ObjectViews, SummaryStates) {
    AntennaDocument d = sample_document();
    const SemanticAttachment on_dipole = must(new_named_attachment_reference(DIPOLE, "Center"));
    // The false argument is the load's enabled state, which the view shows as "Disabled".
    d.lumped_loads = {must(new_lumped_load(LOAD, "Load", false, on_dipole,
                                           must(new_series_rlc_model(new_resistance(25).value(), std::nullopt,
                                                                     std::nullopt))))};
    d.junctions = {must(new_electrical_junction(
        JUNCTION, "Join", {on_dipole, must(new_named_attachment_reference(WIRE, "Start"))}))};
    // An empty member list must give "0 members", not an error.
    d.component_groups = {ComponentGroup{GROUP, "Group", {}}};  // as a file may hold it

    const PropertyView load = view_of(d, LOAD);
    EXPECT_EQ(load.heading, "Load \u00b7 L1");
    EXPECT_EQ(labels_of(load.sections[0]), (std::vector<std::string>{"Reference", "State", "Resistance"}));
    EXPECT_EQ(row_of(load, "Lumped Load", "State").value, "Disabled");
    EXPECT_EQ(row_of(load, "Lumped Load", "Resistance").value, "25");
    EXPECT_EQ(row_of(load, "Lumped Load", "Resistance").unit, "\u03a9");

    // With only an inductance, the summary drops the Resistance row rather than showing it empty.
    d.lumped_loads[0].model = must(new_series_rlc_model(std::nullopt, new_inductance(1e-6).value(), std::nullopt));
    EXPECT_EQ(labels_of(view_of(d, LOAD).sections[0]), (std::vector<std::string>{"Reference", "State"}));

    const PropertyView junction = view_of(d, JUNCTION);
    EXPECT_EQ(row_of(junction, "Electrical Junction", "State").value, "Explicit connectivity");
    const PropertyView group = view_of(d, GROUP);
    EXPECT_EQ(group.heading, "Group \u00b7 G1");
    EXPECT_EQ(row_of(group, "Component Group", "State").value, "0 members");
}

TEST(ObjectViews, ParameterValueInItsDisplayUnit) {
    struct Case {
        ParameterDimension dimension;
        ParameterSource source;
        LengthUnit unit;
        const char* value;
        const char* symbol;
    };
    // 1.5 m shown in centimetres reads "150.00". A scalar shows no unit symbol. An expression
    // naming an undefined parameter reads "Unavailable" but keeps its length unit.
    const Case cases[] = {
        {ParameterDimension::Length, literal(1.5, ParameterDimension::Length), LengthUnit::Centimeter, "150.00",
         "cm"},
        {ParameterDimension::Scalar, literal(0.25, ParameterDimension::Scalar), LengthUnit::Meter, "0.25", ""},
        {ParameterDimension::Length, ParameterSource::Expression{"missing * 2"}, LengthUnit::Meter, "Unavailable",
         "m"},
    };
    for (const Case& c : cases) {
        AntennaDocument d = sample_document();
        d.display_units.length = c.unit;
        d.parameters = {must(new_parameter(PARAMETER, "span", c.dimension, c.source, ""))};
        const PropertyView view = view_of(d, PARAMETER);
        EXPECT_EQ(view.heading, "span \u00b7 P1");
        const PropertyRow& value = row_of(view, "Parameter", "Value");
        EXPECT_EQ(value.value, c.value);
        EXPECT_EQ(value.unit, c.symbol);
        EXPECT_EQ(value.note,
                  "Enter a number with an optional unit for a fixed value, or an expression of other parameters "
                  "such as 2 * len + 10 cm.");
        EXPECT_EQ(value.editor.get<PropertyEditor::Text>()->field, F{F::NamedParameter{PARAMETER}});
        EXPECT_EQ(row_of(view, "Parameter", "Reference").value, "P1");
    }
}

}  // namespace
}  // namespace orvex::app
