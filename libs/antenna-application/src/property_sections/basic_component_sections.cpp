/*
 * Builds the property panel sections for straight wire, vertical and dipole components from their
 * stored geometry. Each builder emits a geometry section of rows bound to component parameters by
 * keys such as "wire.diameter", followed by a segmentation section and a Derived section of
 * read-only values computed from geometry and placement. It ends with an electrical size section,
 * which the straight wire builder emits only for a finite length. Local points are turned into
 * world points through the component placement. A point that cannot be formed becomes an empty
 * optional, which is either left out or handed on to the row makers. The separator character is
 * passed unchanged to every row and section maker.
 */
#include "orvex/app/property_sections/component_sections.hpp"

#include "orvex/app/property_sections/component_rows.hpp"

#include <cmath>
#include <optional>

namespace orvex::app {

using domain::ParameterDimension;

namespace {

// Maps a point in the component's local frame to the world frame through placement. point_or_none
// turns the result into an optional.
std::optional<domain::Point3> world_point(const domain::Transform& placement, double x, double y, double z) {
    return point_or_none(domain::local_to_world_point(placement, x, y, z));
}

// A target that names the whole component by id, with the second member left empty.
domain::PropertyTarget target_of(const domain::SemanticComponent& component) {
    return domain::PropertyTarget{domain::PropertyTarget::SemanticObject{component.id(), std::nullopt}};
}

// Moves each row of more onto the end of rows, keeping their order.
void append(std::vector<PropertyRow>& rows, std::vector<PropertyRow> more) {
    for (PropertyRow& row : more)
        rows.push_back(std::move(row));
}

// An angle of the Derived section in the display angle unit, snapped.
PropertyRow angle_readout(const domain::AntennaDocument& document, std::string_view label,
                          const domain::Result<domain::Angle>& angle, char separator) {
    // Any display angle unit other than Radian is shown in degrees.
    const bool radians = document.display_units.angle == domain::AngleUnit::Radian;
    const std::string_view unit = radians ? "rad" : "deg";
    // A failed angle still yields a row with the unavailable text and the unit, so the Derived
    // section keeps the same rows.
    if (!angle)
        return make_text_property_row(label, property_text(TextId::PropertyValueUnavailable), unit);
    // For example, 0.5 rad in degrees is about 28.65 before snap_angle is applied.
    const double shown = radians ? angle->radians() : angle->radians() * domain::DEGREES_PER_RADIAN;
    return make_number_readout_row(label, snap_angle(shown), unit, separator);
}

// Resolves the label text id and forwards everything else to build_electrical_size_section.
PropertySection electrical_size(const domain::AntennaDocument& document, TextId size_label, std::string_view symbol,
                                double size_m, PropertyField field, char separator) {
    return build_electrical_size_section(document, property_text(size_label), symbol, size_m, std::move(field),
                                         separator);
}

}  // namespace

std::vector<PropertySection> build_straight_wire_property_sections(const domain::AntennaDocument& document,
                                                                   const domain::StraightWireComponent& wire,
                                                                   char separator) {
    // The placement is read once and reused for both end points.
    const domain::Transform placement = wire.placement();
    const domain::PropertyTarget target = target_of(wire);
    std::vector<PropertySection> sections;

    PropertySection geometry = titled_section(TextId::PropertySectionStraightWireGeometry);
    const domain::Point3& start = wire.local_start();
    const domain::Point3& end = wire.local_end();
    // A point that cannot be placed in the world leaves out its rows.
    if (const auto world = world_point(placement, start.x(), start.y(), start.z()))
        append(geometry.rows, make_bound_point_rows(document, wire.id(), property_text(TextId::PropertyRowStart),
                                                    "wire.start", world, separator));
    if (const auto world = world_point(placement, end.x(), end.y(), end.z()))
        append(geometry.rows, make_bound_point_rows(document, wire.id(), property_text(TextId::PropertyRowEnd),
                                                    "wire.end", world, separator));
    // The diameter row is always added, unlike the point rows above it.
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowDiameter),
                                                    "wire.diameter", ParameterDimension::Length,
                                                    wire.diameter().meters(), separator));
    sections.push_back(std::move(geometry));
    sections.push_back(build_advanced_segmentation_section(
        wire, property_text(TextId::PropertyRowSegmentsPerConductor), separator));

    // The length comes from nested hypot over the local end points, with no placement applied. For
    // example, start (0,0,0) and end (3,4,12) give hypot(3,4)=5, then hypot(5,12)=13 m.
    const double length = std::hypot(std::hypot(end.x() - start.x(), end.y() - start.y()), end.z() - start.z());
    PropertySection derived = titled_section(TextId::PropertySectionDerived);
    derived.rows.push_back(make_number_readout_row(property_text(TextId::PropertyRowLength), length, "m", separator));
    // Azimuth and elevation come from domain helpers, and a failure shows as unavailable through
    // angle_readout.
    derived.rows.push_back(angle_readout(document, property_text(TextId::PropertyRowAzimuth),
                                         domain::straight_wire_azimuth(wire), separator));
    derived.rows.push_back(angle_readout(document, property_text(TextId::PropertyRowElevation),
                                         domain::straight_wire_elevation(wire), separator));
    sections.push_back(std::move(derived));

    // The electrical size section needs a finite length, but the length readout above is added
    // either way.
    if (std::isfinite(length))
        sections.push_back(electrical_size(document, TextId::PropertyRowLength, "L", length,
                                           PropertyField{PropertyField::StraightWireTargetRatio{wire.id()}},
                                           separator));
    return sections;
}

std::vector<PropertySection> build_vertical_property_sections(const domain::AntennaDocument& document,
                                                              const domain::VerticalComponent& vertical,
                                                              char separator) {
    const domain::Transform placement = vertical.placement();
    const domain::PropertyTarget target = target_of(vertical);
    // The height in meters feeds the height row, the top point and the electrical size section.
    const double height = vertical.height().meters();
    std::vector<PropertySection> sections;

    PropertySection geometry = titled_section(TextId::PropertySectionVerticalGeometry);
    std::optional<domain::Point3> base;
    // The base is the placement translation itself. If new_point3 fails, base stays empty and is
    // still passed to make_bound_point_rows.
    if (auto point = domain::new_point3(placement.translation.x(), placement.translation.y(),
                                        placement.translation.z()))
        base = *point;
    append(geometry.rows, make_bound_point_rows(document, vertical.id(), property_text(TextId::PropertyRowBase),
                                                "vertical.base", base, separator));
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowHeight),
                                                    "vertical.height", ParameterDimension::Length, height,
                                                    separator));
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowDiameter),
                                                    "vertical.diameter", ParameterDimension::Length,
                                                    vertical.diameter().meters(), separator));
    sections.push_back(std::move(geometry));
    sections.push_back(build_advanced_segmentation_section(
        vertical, property_text(TextId::PropertyRowSegmentsPerConductor), separator));

    PropertySection derived = titled_section(TextId::PropertySectionDerived);
    // The top is local (0,0,height) mapped to the world. A non-finite height skips the mapping and
    // passes an empty point.
    derived.rows = make_point_readout_rows(property_text(TextId::PropertyRowTop),
                                           std::isfinite(height) ? world_point(placement, 0.0, 0.0, height)
                                                                 : std::nullopt,
                                           separator);
    sections.push_back(std::move(derived));
    // Unlike the straight wire section, this one is always appended, even for a non-finite height.
    sections.push_back(electrical_size(document, TextId::PropertyRowHeight, "H", height,
                                       PropertyField{PropertyField::VerticalTargetRatio{vertical.id()}}, separator));
    return sections;
}

std::vector<PropertySection> build_dipole_property_sections(const domain::AntennaDocument& document,
                                                            const domain::DipoleComponent& dipole, char separator) {
    using F = PropertyField;
    const domain::Transform placement = dipole.placement();
    const domain::PropertyTarget target = target_of(dipole);
    const double total = dipole.total_length().meters();
    const bool inverted_v = dipole.mode() == domain::DipoleGeometryMode::InvertedV;
    // The included angle is read in radians in both modes. It feeds the bound row and the leg end
    // computation.
    const double angle = dipole.inverted_v_included_angle().radians();
    std::vector<PropertySection> sections;

    PropertySection geometry = titled_section(TextId::PropertySectionDipoleGeometry);
    // The center is the local origin mapped to the world.
    geometry.rows = make_bound_point_rows(document, dipole.id(), property_text(TextId::PropertyRowCenter),
                                          "dipole.center", world_point(placement, 0.0, 0.0, 0.0), separator);
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowTotalLength),
                                                    "dipole.totalLength", ParameterDimension::Length, total,
                                                    separator));
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowDiameter),
                                                    "dipole.diameter", ParameterDimension::Length,
                                                    dipole.diameter().meters(), separator));
    // The current choice key follows the mode, and the two options pair each key with its display
    // text.
    geometry.rows.push_back(make_choice_property_row(
        property_text(TextId::PropertyRowConfiguration), inverted_v ? "inverted-v" : "straight",
        {PropertyChoice{"straight", std::string{property_text(TextId::DipoleModeStraight)}},
         PropertyChoice{"inverted-v", std::string{property_text(TextId::DipoleModeInvertedV)}}},
        F{F::DipoleMode{dipole.id()}}));
    // The row is built the same way in both modes and is changed afterwards only for a straight
    // dipole.
    PropertyRow included = make_bound_property_row(document, target, property_text(TextId::PropertyRowIncludedAngle),
                                                   "dipole.includedAngle", ParameterDimension::Angle, angle,
                                                   separator);
    if (!inverted_v) {
        // A straight dipole has no angle to bind; a binding made while it was
        // bent can still be undone here.
        if (included.editor.get<PropertyEditor::Text>())
            included.parameter_action.reset();
        included.editor = PropertyEditor{PropertyEditor::ReadOnly{}};
        included.note = std::string{property_text(TextId::DipoleAngleNeedsInvertedV)};
    }
    geometry.rows.push_back(std::move(included));
    // The symmetry row shows the caption text together with the current symmetry flag.
    geometry.rows.push_back(make_property_row(property_text(TextId::PropertyRowSymmetry),
                                              property_text(TextId::DipoleSymmetryCaption),
                                              dipole.symmetry_enabled(), F{F::DipoleSymmetry{dipole.id()}}));
    sections.push_back(std::move(geometry));
    sections.push_back(
        build_advanced_segmentation_section(dipole, property_text(TextId::PropertyRowSegmentsPerLeg), separator));

    // The legs droop below the center in an Inverted V.
    const double half = total * 0.5;
    // For example, an Inverted V with a total of 10 m and an angle of 120 degrees gives half=5,
    // h=5·sin60≈4.33 and z=-5·cos60=-2.5, so its ends sit at local (±4.33, 0, -2.5). A straight 10
    // m dipole gives (±5, 0, 0).
    const double h = inverted_v ? half * std::sin(angle * 0.5) : half;
    const double z = inverted_v ? -half * std::cos(angle * 0.5) : 0.0;
    // If either value is non-finite, both end points become empty instead of being mapped.
    const bool ends_known = std::isfinite(h) && std::isfinite(z);
    PropertySection derived = titled_section(TextId::PropertySectionDerived);
    // The leg length is half the total in both modes, so bending does not shorten the legs.
    derived.rows.push_back(
        make_number_readout_row(property_text(TextId::PropertyRowLegLength), half, "m", separator));
    append(derived.rows, make_point_readout_rows(property_text(TextId::PropertyRowLeftEnd),
                                                 ends_known ? world_point(placement, -h, 0.0, z) : std::nullopt,
                                                 separator));
    append(derived.rows, make_point_readout_rows(property_text(TextId::PropertyRowRightEnd),
                                                 ends_known ? world_point(placement, h, 0.0, z) : std::nullopt,
                                                 separator));
    sections.push_back(std::move(derived));
    // The electrical size uses the total length in both modes, with no finite check here.
    sections.push_back(electrical_size(document, TextId::PropertyRowTotalLength, "L", total,
                                       F{F::DipoleTargetRatio{dipole.id()}}, separator));
    return sections;
}

}  // namespace orvex::app
