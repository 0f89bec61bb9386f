/*
 * Builds property sections for single loop components and loop arrays, and the view for one
 * selected loop-array element. A loop gets geometry rows bound to "loop.*" keys, advanced
 * segmentation, derived perimeter and vertex readouts, and an Electrical Size section when its
 * perimeter is finite. A loop array gets a boom-frame section, one section per element, the
 * add-element and segmentation sections, and a driven-element feed readout. An element's rows are
 * built only when the optional gate admits its key. build_loop_array_element_rows is shared
 * between the array's sections and the single-element selection view, so both show the same rows.
 */
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"

#include "beam_section_rows.hpp"
#include "orvex/app/property_sections/component_rows.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace orvex::app {

using domain::LoopArrayComponent;
using domain::LoopArrayElement;
using domain::LoopComponent;
using domain::LoopPoint;
using domain::LoopShape;
using domain::ParameterDimension;

namespace {

// Moves the rows of more onto the end of rows, keeping their order.
void append_rows(std::vector<PropertyRow>& rows, std::vector<PropertyRow> more) {
    for (PropertyRow& row : more)
        rows.push_back(std::move(row));
}

// The perimeter in metres when it can be computed and is finite.
std::optional<double> finite_perimeter(LoopShape shape, domain::Length width, domain::Length height) {
    // A failed Result, an infinite length or a NaN length all give nullopt, which hides the
    // size-relative rows for that loop or element.
    const domain::Result<domain::Length> perimeter = domain::loop_perimeter(shape, width, height);
    if (!perimeter || !std::isfinite(perimeter->meters()))
        return std::nullopt;
    return perimeter->meters();
}

// The Apex of a Delta and the Top of a Quad are the same corner.
TextId upper_corner_label(LoopShape shape) noexcept {
    return shape == LoopShape::Delta ? TextId::PropertyRowApex : TextId::PropertyRowTop;
}

// Targets one element inside the array: the array ID plus the element ID as the sub-object.
// Whole-component targets use nullopt there instead.
domain::PropertyTarget element_target(const LoopArrayComponent& array, const LoopArrayElement& element) {
    return domain::PropertyTarget{domain::PropertyTarget::SemanticObject{array.id(), element.id}};
}

// The title fills the role text into the role-element pattern, so elements with equal roles share
// a title; the section key's element ID tells them apart.
std::string element_section_title(const LoopArrayElement& element) {
    return fill_text(property_text(TextId::PropertySectionRoleElement), {beam_rows::element_role_text(element.role)});
}

}  // namespace

std::vector<PropertySection> build_loop_property_sections(const domain::AntennaDocument& document,
                                                          const LoopComponent& loop, char separator) {
    const domain::ObjectId& id = loop.id();
    const domain::PropertyTarget target{domain::PropertyTarget::SemanticObject{id, std::nullopt}};
    const LoopShape shape = loop.shape();
    std::vector<PropertySection> sections;

    // The title names the shape: Delta, or otherwise Quad. The first rows are the center's three
    // coordinates, taken as the world image of the placement's local origin.
    PropertySection geometry{
        fill_text(property_text(TextId::PropertySectionTypeGeometry),
                  {property_text(shape == LoopShape::Delta ? TextId::LoopTypeDelta : TextId::LoopTypeQuad)}),
        make_bound_point_rows(
            document, id, property_text(TextId::PropertyRowCenter), "loop.center",
            point_or_none(domain::local_to_world_point(loop.placement(), 0.0, 0.0, 0.0)), separator)};
    // The brace initializer supplied only the filled title and the rows, so the key's TextId is
    // set here.
    geometry.key.title = TextId::PropertySectionTypeGeometry;
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowWidth),
                                                    "loop.width", ParameterDimension::Length, loop.width().meters(),
                                                    separator));
    geometry.rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowHeight),
                                                    "loop.height", ParameterDimension::Length,
                                                    loop.height().meters(), separator));
    geometry.rows.push_back(make_bound_property_row(document, target,
                                                    property_text(TextId::PropertyRowConductorDiameter),
                                                    "loop.diameter", ParameterDimension::Length,
                                                    loop.diameter().meters(), separator));
    geometry.rows.push_back(make_design_frequency_row(document, separator));
    geometry.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowStartingGeometry),
                                                   property_text(TextId::StartingGeometryNotTuned), ""));
    sections.push_back(std::move(geometry));

    // Loops label the manual count as segments per edge.
    sections.push_back(build_advanced_segmentation_section(
        loop, property_text(TextId::PropertyRowSegmentsPerEdge), separator));

    // Computed once and reused. A missing perimeter shows as unavailable in the readout and also
    // leaves out the Electrical Size section.
    const std::optional<double> perimeter = finite_perimeter(shape, loop.width(), loop.height());
    PropertySection vertices = titled_section(TextId::PropertySectionDerivedVertices);
    vertices.rows.push_back(perimeter ? make_number_readout_row(property_text(TextId::PropertyRowLoopPerimeter),
                                                                *perimeter, "m", separator)
                                      : make_text_property_row(property_text(TextId::PropertyRowLoopPerimeter),
                                                               property_text(TextId::PropertyValueUnavailable), ""));
    // The feed and the upper corner each add three coordinate rows, or one unavailable row when
    // the attachment point is absent.
    append_rows(vertices.rows, make_point_readout_rows(
                                   property_text(TextId::PropertyRowFeed),
                                   point_or_none(domain::loop_attachment_point(loop, LoopPoint::Feed)),
                                   separator));
    append_rows(vertices.rows, make_point_readout_rows(
                                   property_text(upper_corner_label(shape)),
                                   point_or_none(domain::loop_attachment_point(loop, LoopPoint::Top)),
                                   separator));
    sections.push_back(std::move(vertices));

    // The perimeter is compared with the wavelength under the symbol "P"; the Adjust row writes to
    // this loop's target ratio.
    if (perimeter)
        sections.push_back(build_electrical_size_section(
            document, property_text(TextId::PropertyRowPerimeter), "P", *perimeter,
            PropertyField{PropertyField::LoopTargetRatio{id}}, separator));
    return sections;
}

// Rows in order: reference, role, editable name, and four length rows bound to
// "loopArray.element.*" keys on the element target. Wavelength-relative rows follow when the
// element's perimeter is finite, and passive elements end with a Remove action.
std::vector<PropertyRow> build_loop_array_element_rows(const domain::AntennaDocument& document,
                                                       const LoopArrayComponent& array,
                                                       const LoopArrayElement& element, char separator,
                                                       const ObjectDisplayNames& names) {
    const domain::PropertyTarget target = element_target(array, element);
    std::vector<PropertyRow> rows;
    rows.push_back(
        make_text_property_row(property_text(TextId::PropertyRowReference), names.reference(element.id), ""));
    rows.push_back(make_text_property_row(property_text(TextId::PropertyRowRole),
                                          beam_rows::element_role_text(element.role), ""));
    rows.push_back(make_text_edit_property_row(property_text(TextId::PropertyRowName), element.name,
                                               PropertyField{PropertyField::LoopArrayElementName{array.id(), element.id}},
                                               false));
    rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowBoomPosition),
                                           "loopArray.element.boomPosition", ParameterDimension::Length,
                                           element.boom_position.meters(), separator));
    rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowWidth),
                                           "loopArray.element.width", ParameterDimension::Length,
                                           element.width.meters(), separator));
    rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowHeight),
                                           "loopArray.element.height", ParameterDimension::Length,
                                           element.height.meters(), separator));
    rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowDiameter),
                                           "loopArray.element.diameter", ParameterDimension::Length,
                                           element.diameter.meters(), separator));
    if (const std::optional<double> perimeter = finite_perimeter(array.shape(), element.width, element.height))
        append_wavelength_relative_rows(
            rows, document, property_text(TextId::PropertyRowLoopPerimeter), "P", *perimeter,
            PropertyField{PropertyField::LoopArrayTargetRatio{array.id(), element.id}}, separator);
    // The driven element gets no Remove row. A passive element is removable only while the array
    // has more than two elements. For example, with exactly two elements the button is disabled
    // and shows the needs-passive-element reason.
    if (element.role != domain::ElementRole::Driven) {
        const bool removable = array.elements().size() > 2;
        rows.push_back(make_action_property_row(
            property_text(TextId::PropertyRowRemove), property_text(TextId::RemoveElementButton),
            PropertyAction{PropertyAction::RemoveLoopArrayElement{array.id(), element.id}}, removable,
            removable ? std::nullopt
                      : std::optional<std::string_view>{property_text(TextId::LoopArrayNeedsPassiveElement)}));
    }
    return rows;
}

// When gate is null, every element section is built with its rows.
std::vector<PropertySection> build_loop_array_property_sections(const domain::AntennaDocument& document,
                                                                const LoopArrayComponent& array, char separator,
                                                                const ObjectDisplayNames& names,
                                                                SectionRowsGate* gate) {
    const domain::ObjectId& id = array.id();
    std::vector<PropertySection> sections;

    PropertySection frame{
        std::string{property_text(TextId::PropertySectionLoopArrayBoomFrame)},
        make_bound_point_rows(
            document, id, property_text(TextId::PropertyRowOrigin), "loopArray.boomOrigin",
            point_or_none(domain::local_to_world_point(array.placement(), 0.0, 0.0, 0.0)), separator)};
    frame.key.title = TextId::PropertySectionLoopArrayBoomFrame;
    frame.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowLocalAxes),
                                                property_text(TextId::LoopArrayLocalAxes), ""));
    frame.rows.push_back(make_design_frequency_row(document, separator));
    frame.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowStartingGeometry),
                                                property_text(TextId::StartingGeometryNotTuned), ""));
    frame.rows.push_back(
        make_text_property_row(property_text(TextId::PropertyRowMatching), property_text(TextId::MatchingNone), ""));
    sections.push_back(std::move(frame));
    // The frame rows are built unconditionally, so the answer is discarded and the call only shows
    // the gate the frame key.
    if (gate)
        (void)gate->admit(sections.back().key);

    // Holds the first Driven element met while the element sections are built.
    const LoopArrayElement* driven = nullptr;
    for (const LoopArrayElement& element : array.elements()) {
        if (!driven && element.role == domain::ElementRole::Driven)
            driven = &element;
        // A section the gate rejects is still pushed, with its title and key but no rows.
        PropertySection section{element_section_title(element), {},
                                PropertySectionKey{TextId::PropertySectionRoleElement, element.id}};
        if (!gate || gate->admit(section.key))
            section.rows = build_loop_array_element_rows(document, array, element, separator, names);
        sections.push_back(std::move(section));
    }

    // Both add buttons are enabled or disabled from the current element count.
    sections.push_back(beam_rows::build_add_passive_element_section(
        array.elements().size(), PropertyAction{PropertyAction::AddLoopArrayElement{id, domain::ElementRole::Reflector}},
        PropertyAction{PropertyAction::AddLoopArrayElement{id, domain::ElementRole::Director}}));
    sections.push_back(build_advanced_segmentation_section(
        array, property_text(TextId::PropertyRowSegmentsPerEdge), separator));

    // Aborts the process instead of returning the sections built so far.
    if (!driven) {
        // Every valid Loop Array has exactly one Driven element.
        std::fputs("Loop Array without a Driven element\n", stderr);
        std::abort();
    }
    // The feed readout of the driven element found above: three rows, or one unavailable row when
    // its feed point is absent.
    sections.push_back(PropertySection{
        std::string{property_text(TextId::PropertySectionDrivenElement)},
        make_point_readout_rows(
            property_text(TextId::PropertyRowFeed),
            point_or_none(domain::loop_array_element_attachment_point(array, driven->id, LoopPoint::Feed)),
            separator),
        PropertySectionKey{TextId::PropertySectionDrivenElement, std::nullopt}});
    return sections;
}

// Selection view for one element. The title is the element name with its reference, followed by
// the same element rows used inside the array (not gated here). An ownership section then names
// the owning array and its Delta or Quad type.
PropertyView build_loop_array_element_selection_sections(const domain::AntennaDocument& document,
                                                         const LoopArrayComponent& array,
                                                         const LoopArrayElement& element, char separator,
                                                         const ObjectDisplayNames& names) {
    PropertyView view{name_with_reference(element.name, names.find(element.id)), {}};
    view.sections.push_back(PropertySection{element_section_title(element),
                                            build_loop_array_element_rows(document, array, element, separator, names),
                                            PropertySectionKey{TextId::PropertySectionRoleElement, element.id}});
    PropertySection ownership = titled_section(TextId::PropertySectionOwnership);
    ownership.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowOwner), array.name(), ""));
    ownership.rows.push_back(make_text_property_row(
        property_text(TextId::PropertyRowArrayType),
        property_text(array.shape() == LoopShape::Delta ? TextId::LoopArrayTypeDelta : TextId::LoopArrayTypeQuad),
        ""));
    view.sections.push_back(std::move(ownership));
    return view;
}

}  // namespace orvex::app
