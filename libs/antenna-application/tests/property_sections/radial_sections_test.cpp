/*
 * Tests the property sections of a radial system, built straight from the radial component against
 * a document that may hold its parent vertical. The radials helper fixes the placement at (3, 4,
 * 0), four radials, a start azimuth of π/6 and seven segments per radial, with an optional
 * attachment to the vertical's base. Tests cover how the centre rows depend on attachment:
 * read-only and taken from the parent when attached, a single unavailable row when the parent is
 * absent, and bindable semantic fields when detached. They then check angle formatting, derived
 * counts and the electrical size rows.
 */
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"
#include "orvex/app/property_sections/property_sections.hpp"

#include "../property_fixture.hpp"
#include "section_lookup.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace orvex::app {
namespace {

using namespace testing;

const ObjectId VERTICAL = id("60000000-0000-4000-8000-000000000001");
const ObjectId RADIALS = id("60000000-0000-4000-8000-000000000002");
const ObjectId PARAMETER = id("60000000-0000-4000-8000-0000000000b1");

// Vertical at (x, y, 1); the tests vary x to show attached radials take their centre from it.
ComponentPtr vertical_at(double x, double y) {
    return std::make_shared<const VerticalComponent>(
        must(new_vertical_component(VERTICAL, "Vertical", new_vector3(x, y, 1).value(), metres(5), metres(0.01),
                                    COPPER, Rotation::identity(), true, true, new_manual_segmentation(11).value())));
}

// The placement translation (3, 4, 0) is the centre a detached system shows; an attached one
// reports its parent's position instead.
RadialSystemComponent radials(std::optional<NamedAttachmentReference> parent, double length = 5) {
    Transform placement = Transform::identity();
    placement.translation = new_vector3(3, 4, 0).value();
    return must(new_radial_system_component(RADIALS, "Radials", placement, 4, metres(length),
                                            new_angle(std::numbers::pi / 6).value(), new_angle(0).value(),
                                            metres(0.002), COPPER, new_manual_segmentation(7).value(),
                                            std::move(parent)));
}

AntennaDocument document_with(std::vector<ComponentPtr> components) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    return d;
}

TEST(RadialSections, AttachedCenterIsReadOnlyAndFollowsItsParent) {
    const RadialSystemComponent attached = radials(base_attachment_of(VERTICAL));
    // For both x values, Center X tracks the vertical's x and Center Y shows its −1 rather than
    // the placement's 4.
    for (const double x : {0.0, 2.0}) {
        const AntennaDocument d = document_with({vertical_at(x, -1), std::make_shared<const RadialSystemComponent>(attached)});
        const auto sections = build_radial_system_property_sections(d, attached, '.');
        EXPECT_EQ(titles_of(sections), (std::vector<std::string>{"Radial System Geometry", "Advanced Segmentation",
                                                                 "Derived", "Electrical Size Adjustment"}));
        const PropertySection& geometry = section_of(sections, "Radial System Geometry");
        EXPECT_EQ(labels_of(geometry),
                  (std::vector<std::string>{"Center X", "Center Y", "Center Z", "Radial count", "Length",
                                            "Start azimuth", "Elevation", "Diameter"}));
        for (const std::string_view axis : {"Center X", "Center Y", "Center Z"})
            EXPECT_NE(row_in(geometry, axis).editor.get<PropertyEditor::ReadOnly>(), nullptr);
        EXPECT_EQ(row_in(geometry, "Center X").value, x == 0.0 ? "0.00" : "2.00");
        EXPECT_EQ(row_in(geometry, "Center Y").value, "-1.00");
        // The attachment row names the parent by its ID and the attachment point.
        EXPECT_EQ(row_of(sections, "Derived", "Center attachment").value,
                  "Attached to " + VERTICAL.to_string() + " / Base");
    }
}

TEST(RadialSections, UnresolvableParentShowsOneUnavailableRow) {
    const RadialSystemComponent orphan = radials(base_attachment_of(VERTICAL));
    // The radials refer to VERTICAL, which this document does not contain.
    const AntennaDocument d = document_with({std::make_shared<const RadialSystemComponent>(orphan)});
    const auto sections = build_radial_system_property_sections(d, orphan, '.');
    const PropertySection& geometry = section_of(sections, "Radial System Geometry");
    // A single Center row leads the section in place of the three axis rows.
    EXPECT_EQ(labels_of(geometry).front(), "Center");
    EXPECT_EQ(row_in(geometry, "Center").value, "Unavailable");
    EXPECT_FALSE(has_row(geometry, "Center X"));
}

TEST(RadialSections, DetachedCenterIsBindable) {
    const RadialSystemComponent detached = radials(std::nullopt);
    const AntennaDocument d = document_with({std::make_shared<const RadialSystemComponent>(detached)});
    const auto sections = build_radial_system_property_sections(d, detached, '.');
    const char* const keys[] = {"radial.center.x", "radial.center.y", "radial.center.z"};
    const char* const labels[] = {"Center X", "Center Y", "Center Z"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text_field(row_of(sections, "Radial System Geometry", labels[i])),
                  semantic_field(object_target(RADIALS), keys[i]));
    // Center Y 4.00 comes from the placement translation.
    EXPECT_EQ(row_of(sections, "Radial System Geometry", "Center Y").value, "4.00");
    EXPECT_EQ(row_of(sections, "Derived", "Center attachment").value, "Detached");
}

TEST(RadialSections, CountAnglesAndDerivedRows) {
    const RadialSystemComponent detached = radials(std::nullopt);
    AntennaDocument d = document_with({std::make_shared<const RadialSystemComponent>(detached)});
    struct Case {
        AngleUnit unit;
        std::string_view azimuth;
        std::string_view symbol;
    };
    // π/6 shows as 30 in degrees and at full precision in radians, while the field keeps its angle
    // dimension in both cases.
    for (const Case c : {Case{AngleUnit::Degree, "30", "deg"}, Case{AngleUnit::Radian, "0.5235987755982988", "rad"}}) {
        d.display_units.angle = c.unit;
        const auto sections = build_radial_system_property_sections(d, detached, '.');
        const PropertyRow& azimuth = row_of(sections, "Radial System Geometry", "Start azimuth");
        EXPECT_EQ(azimuth.value, c.azimuth);
        EXPECT_EQ(azimuth.unit, c.symbol);
        EXPECT_EQ(text_field(azimuth),
                  semantic_field(object_target(RADIALS), "radial.startAzimuth", ParameterDimension::Angle));
        const PropertyRow& count = row_of(sections, "Radial System Geometry", "Radial count");
        EXPECT_EQ(count.value, "4");
        EXPECT_EQ(text_field(count), (PropertyField{PropertyField::RadialCount{RADIALS}}));
        // Generated conductors equals the radial count of 4, and segments per radial is the 7
        // given at construction.
        EXPECT_EQ(row_of(sections, "Derived", "Generated conductors").value, "4");
        EXPECT_EQ(row_of(sections, "Advanced Segmentation", "Segments per radial").value, "7");
    }
}

TEST(RadialSections, BoundLengthStillSizesTheElectricalSection) {
    // λ₀ at 14.2 MHz is 21.11 m; a radial of that length is one wavelength.
    const RadialSystemComponent long_radials = radials(std::nullopt, 21.11);
    AntennaDocument d = document_with({std::make_shared<const RadialSystemComponent>(long_radials)});
    d.display_units.frequency = FrequencyUnit::Megahertz;
    // Binding the length makes its row read-only, yet the electrical section still uses the 21.11
    // m length, giving a ratio and a target of 1.00.
    d.property_bindings.push_back(PropertyBinding{PARAMETER, object_target(RADIALS), "radial.length", PARAMETER});
    const auto sections = build_radial_system_property_sections(d, long_radials, '.');
    const PropertyRow& length = row_of(sections, "Radial System Geometry", "Length");
    EXPECT_NE(length.editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_EQ(length.note, "Controlled by a named parameter; edit that parameter instead.");
    const PropertySection& size = section_of(sections, "Electrical Size Adjustment");
    EXPECT_EQ(labels_of(size), (std::vector<std::string>{"Design frequency", "Free-space wavelength λ₀",
                                                         "Radial length", "Radial length / λ₀", "Target L / λ₀"}));
    EXPECT_EQ(row_in(size, "Design frequency").value, "14.2");
    EXPECT_EQ(row_in(size, "Free-space wavelength λ₀").value, "21.11");
    EXPECT_EQ(row_in(size, "Radial length").value, "21.11");
    EXPECT_EQ(row_in(size, "Radial length / λ₀").value, "1.00");
    const PropertyRow& target = row_in(size, "Target L / λ₀");
    EXPECT_EQ(target.value, "1.00");
    const auto* adjust = target.editor.get<PropertyEditor::Adjust>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->caption, "Adjust");
    // The Adjust editor targets the radial system's target-ratio field, not the bound length.
    EXPECT_EQ(adjust->field, (PropertyField{PropertyField::RadialTargetRatio{RADIALS}}));
}

}  // namespace
}  // namespace orvex::app
