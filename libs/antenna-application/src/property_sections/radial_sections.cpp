/*
 * Builds the property panel sections for one radial system component. The sections come in this
 * order: geometry, advanced segmentation, derived values and electrical size. Every bound row
 * targets the radial as a whole semantic object with no part id, so each edit addresses the whole
 * radial. The separator character is passed unchanged to each numeric row builder.
 */
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"

#include "orvex/app/property_sections/component_rows.hpp"

#include "orvex/domain/document/resolution.hpp"
#include "orvex/domain/values/text.hpp"

#include <utility>

namespace orvex::app {

using domain::ParameterDimension;
using domain::RadialSystemComponent;

std::vector<PropertySection> build_radial_system_property_sections(const domain::AntennaDocument& document,
                                                                   const RadialSystemComponent& radial,
                                                                   char separator) {
    const domain::ObjectId& id = radial.id();
    // The empty part id makes the target the radial itself rather than any sub-object.
    const domain::PropertyTarget target{domain::PropertyTarget::SemanticObject{id, std::nullopt}};
    const std::optional<domain::NamedAttachmentReference>& parent = radial.parent_attachment();
    const std::string_view center_label = property_text(TextId::PropertyRowCenter);
    std::vector<PropertySection> sections;

    // An attached center follows its parent, so only a detached one is editable.
    PropertySection geometry{
        std::string{property_text(TextId::PropertySectionRadialSystemGeometry)},
        parent ? make_point_readout_rows(
                     center_label, point_or_none(domain::resolve_named_attachment(document, *parent)),
                     separator)
               : make_bound_point_rows(
                     document, id, center_label, "radial.center",
                     point_or_none(domain::local_to_world_point(radial.placement(), 0.0, 0.0, 0.0)),
                     separator)};
    // The section is built from a title string and rows, so its key title is set separately here.
    geometry.key.title = TextId::PropertySectionRadialSystemGeometry;
    // The count is a plain numeric field with no unit and no parameter binding, unlike the bound
    // rows that follow.
    geometry.rows.push_back(make_number_property_row(property_text(TextId::PropertyRowRadialCount), radial.count(),
                                                     "", PropertyField{PropertyField::RadialCount{id}}, separator));
    // Length and diameter are given in metres and the two angles in radians; the dimension passed
    // with each value must match that unit.
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowLength),
                                                    "radial.length", ParameterDimension::Length,
                                                    radial.length().meters(), separator));
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowStartAzimuth),
                                                    "radial.startAzimuth", ParameterDimension::Angle,
                                                    radial.start_azimuth().radians(), separator));
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowElevation),
                                                    "radial.elevation", ParameterDimension::Angle,
                                                    radial.elevation().radians(), separator));
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowDiameter),
                                                    "radial.diameter", ParameterDimension::Length,
                                                    radial.diameter().meters(), separator));
    sections.push_back(std::move(geometry));

    sections.push_back(build_advanced_segmentation_section(
        radial, property_text(TextId::PropertyRowSegmentsPerRadial), separator));

    PropertySection derived = titled_section(TextId::PropertySectionDerived);
    // One conductor is generated per radial, so this row simply shows the count again as text.
    derived.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowGeneratedConductors),
                                                  domain::decimal_text(radial.count()), ""));
    // For an attached center, the text is filled with the parent component id and the attachment's
    // own text, in that order.
    derived.rows.push_back(make_text_property_row(
        property_text(TextId::PropertyRowCenterAttachment),
        parent ? fill_text(property_text(TextId::RadialAttachedTo),
                           {parent->component_id.to_string(), parent->attachment.text()})
               : std::string{property_text(TextId::RadialDetached)},
        ""));
    sections.push_back(std::move(derived));

    // The electrical size section relates the radial length, shown under the symbol L, to the
    // wavelength, and edits its target ratio through the RadialTargetRatio field.
    sections.push_back(build_electrical_size_section(
        document, property_text(TextId::PropertyRowRadialLength), "L", radial.length().meters(),
        PropertyField{PropertyField::RadialTargetRatio{id}}, separator));
    return sections;
}

}  // namespace orvex::app
