/*
 * Builds the property sections for a Yagi component and for one of its elements when that element
 * is selected. The Yagi view has these sections in order: boom frame, matching system, one section
 * per element, add-passive-element and advanced segmentation. The optional gate is always told
 * about the frame and matching sections. Each element section gets its rows only when the gate
 * admits its key; otherwise it stays a titled header with no rows. The element rows come from one
 * function shared by the full Yagi view and the element selection view.
 */
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"

#include "beam_section_rows.hpp"
#include "orvex/app/property_sections/component_rows.hpp"

#include "orvex/domain/values/text.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace orvex::app {

using domain::MatchingKind;
using domain::ParameterDimension;
using domain::YagiComponent;
using domain::YagiElement;

namespace {

// The return after the switch covers a value outside the named enumerators and falls back to
// linear rod.
TextId geometry_text(domain::YagiElementGeometry geometry) noexcept {
    switch (geometry) {
        case domain::YagiElementGeometry::LinearRod: return TextId::YagiGeometryLinearRod;
        case domain::YagiElementGeometry::SplitDipole: return TextId::YagiGeometrySplitDipole;
        case domain::YagiElementGeometry::ContinuousLinear: return TextId::YagiGeometryContinuousLinear;
    }
    return TextId::YagiGeometryLinearRod;
}

// Each choice pairs a stable key, used as the selected value, with a localized label; a value
// outside the enumerators falls back to none.
PropertyChoice matching_choice(MatchingKind kind) {
    switch (kind) {
        case MatchingKind::None: return {"none", std::string{property_text(TextId::MatchingNone)}};
        case MatchingKind::Gamma: return {"gamma", std::string{property_text(TextId::MatchingGamma)}};
        case MatchingKind::Omega: return {"omega", std::string{property_text(TextId::MatchingOmega)}};
    }
    return {"none", std::string{property_text(TextId::MatchingNone)}};
}

// Without backend support no new network can be chosen; an existing one can
// still be kept or removed.
PropertyRow matching_type_row(const YagiComponent& yagi, bool matching_networks_supported) {
    // Worked cases: with support, the list is none, gamma and omega; without support, a Gamma
    // network gives none and gamma, and no network gives only none.
    const MatchingKind kind = yagi.matching().kind;
    std::vector<PropertyChoice> choices{matching_choice(MatchingKind::None)};
    if (matching_networks_supported) {
        choices.push_back(matching_choice(MatchingKind::Gamma));
        choices.push_back(matching_choice(MatchingKind::Omega));
    } else if (kind != MatchingKind::None) {
        choices.push_back(matching_choice(kind));
    }
    // The current kind's key marks the selected entry, so that entry is always among the choices.
    PropertyRow row = make_choice_property_row(property_text(TextId::PropertyRowType), matching_choice(kind).key,
                                               std::move(choices),
                                               PropertyField{PropertyField::YagiMatchingKind{yagi.id()}});
    row.note = std::string{property_text(matching_networks_supported ? TextId::MatchingNetworksEditable
                                                                     : TextId::MatchingNetworksUnsupported)};
    return row;
}

PropertySection matching_section(const domain::AntennaDocument& document, const YagiComponent& yagi,
                                 char separator, bool matching_networks_supported, const ObjectDisplayNames& names) {
    PropertySection section = titled_section(TextId::PropertySectionMatchingSystem);
    section.rows.push_back(matching_type_row(yagi, matching_networks_supported));
    const domain::YagiMatchingSystem& matching = yagi.matching();
    // With no network, or with no stored values, the section holds only the type row.
    if (matching.kind == MatchingKind::None || !matching.values)
        return section;

    const domain::YagiMatchingValues& values = *matching.values;
    // The same display reference fills both the reference text and the feed target text.
    const std::string_view reference = names.reference(yagi.id());
    section.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowReference),
                                                  fill_text(property_text(TextId::MatchingReference), {reference}),
                                                  ""));
    section.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowFeedTarget),
                                                  fill_text(property_text(TextId::MatchingFeedTarget), {reference}),
                                                  ""));
    // Builds a target that names one part of this Yagi through its part id.
    const auto part = [&yagi](const domain::ObjectId& part_id) {
        return domain::PropertyTarget{domain::PropertyTarget::SemanticObject{yagi.id(), part_id}};
    };
    // Appends one bound row to the section captured by reference, so rows keep the order of the
    // calls below.
    const auto bound = [&](const domain::ObjectId& part_id, TextId label, std::string_view property_id,
                           ParameterDimension dimension, double value) {
        section.rows.push_back(make_bound_property_row(document, part(part_id), property_text(label), property_id,
                                                       dimension, value, separator));
    };
    bound(values.rod_id, TextId::PropertyRowRodLength, "yagi.matching.rod.length", ParameterDimension::Length,
          values.rod_length.meters());
    bound(values.rod_id, TextId::PropertyRowRodSpacing, "yagi.matching.rod.spacing", ParameterDimension::Length,
          values.rod_spacing.meters());
    bound(values.rod_id, TextId::PropertyRowRodDiameter, "yagi.matching.rod.diameter", ParameterDimension::Length,
          values.rod_diameter.meters());
    bound(values.tap_id, TextId::PropertyRowTapPosition, "yagi.matching.tap.position", ParameterDimension::Length,
          values.tap_position.meters());
    bound(values.series_capacitor_id, TextId::PropertyRowSeriesCapacitance, "yagi.matching.capacitor.capacitance",
          ParameterDimension::Capacitance, values.series_capacitance.farads());
    // The shunt row appears only for an omega network whose shunt id and value are both present.
    // It shares its property id with the series capacitor, and the two are told apart by the part
    // target.
    if (matching.kind == MatchingKind::Omega && values.shunt_capacitor_id && values.shunt_capacitance)
        bound(*values.shunt_capacitor_id, TextId::PropertyRowShuntCapacitance, "yagi.matching.capacitor.capacitance",
              ParameterDimension::Capacitance, values.shunt_capacitance->farads());
    return section;
}

// The role text fills the element section title template.
std::string element_role_title(const YagiElement& element) {
    return fill_text(property_text(TextId::PropertySectionRoleElement), {beam_rows::element_role_text(element.role())});
}

}  // namespace

// Builds the rows for one element: identity text, an editable name, bound position and length
// rows, the diameter rows, rows relative to the wavelength, and a remove action for passive
// elements.
std::vector<PropertyRow> build_yagi_element_rows(const domain::AntennaDocument& document, const YagiComponent& yagi,
                                                 const YagiElement& element, char separator,
                                                 const ObjectDisplayNames& names) {
    const domain::ObjectId& yagi_id = yagi.id();
    const domain::ObjectId& element_id = element.id();
    const domain::PropertyTarget target{domain::PropertyTarget::SemanticObject{yagi_id, element_id}};
    const std::vector<domain::YagiDiameterSection>& profile = element.diameter_profile();
    // An empty profile writes a message to stderr and ends the process, so no element is ever
    // shown without a diameter.
    if (profile.empty()) {
        // A valid element has 1 to 10 profile sections.
        std::fputs("Yagi element without a diameter profile\n", stderr);
        std::abort();
    }

    std::vector<PropertyRow> rows;
    rows.push_back(
        make_text_property_row(property_text(TextId::PropertyRowReference), names.reference(element_id), ""));
    rows.push_back(make_text_property_row(property_text(TextId::PropertyRowRole),
                                          beam_rows::element_role_text(element.role()), ""));
    rows.push_back(make_text_property_row(property_text(TextId::PropertyRowGeometry),
                                          property_text(geometry_text(element.geometry())), ""));
    rows.push_back(make_text_edit_property_row(property_text(TextId::PropertyRowName), element.name(),
                                               PropertyField{PropertyField::YagiElementName{yagi_id, element_id}},
                                               false));
    rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowBoomPosition),
                                           "yagi.element.boomPosition", ParameterDimension::Length,
                                           element.boom_position().meters(), separator));
    rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowTotalLength),
                                           "yagi.element.totalLength", ParameterDimension::Length,
                                           element.total_length().meters(), separator));
    // A single section is shown as one bound diameter; two or more are shown as a section count
    // followed by a half-length and a diameter row for each section.
    if (profile.size() == 1) {
        rows.push_back(make_bound_property_row(document, target, property_text(TextId::PropertyRowDiameter),
                                               "yagi.element.diameter", ParameterDimension::Length,
                                               profile.front().diameter.meters(), separator));
    } else {
        rows.push_back(make_text_property_row(
            property_text(TextId::PropertyRowDiameterProfile),
            fill_text(property_text(TextId::DiameterProfileSections), {domain::decimal_text(profile.size())}), ""));
        // Plain rows in metres: a profile section is never bound.
        for (std::size_t index = 0; index < profile.size(); ++index) {
            // Index 0 is the center section and index n is outer section n; three sections give
            // center, outer 1 and outer 2.
            const std::string prefix =
                index == 0 ? std::string{property_text(TextId::PropertyRowCenterSection)}
                           : fill_text(property_text(TextId::PropertyRowOuterSection), {domain::decimal_text(index)});
            rows.push_back(make_number_property_row(
                fill_text(property_text(TextId::PropertyRowSectionHalfLength), {prefix}),
                profile[index].half_length.meters(), "m",
                PropertyField{PropertyField::YagiProfileHalfLength{yagi_id, element_id, index}}, separator));
            rows.push_back(make_number_property_row(
                fill_text(property_text(TextId::PropertyRowSectionDiameter), {prefix}),
                profile[index].diameter.meters(), "m",
                PropertyField{PropertyField::YagiProfileDiameter{yagi_id, element_id, index}}, separator));
        }
    }
    // These rows relate the element's total length to the wavelength and edit its target ratio
    // under the symbol L.
    append_wavelength_relative_rows(rows, document, property_text(TextId::PropertyRowElementLength), "L",
                                    element.total_length().meters(),
                                    PropertyField{PropertyField::YagiElementTargetRatio{yagi_id, element_id}},
                                    separator);
    // The driven element never gets a remove row.
    if (element.role() != domain::ElementRole::Driven) {
        // Removal needs more than two elements. With a driven element and one reflector, the count
        // is 2, so the button is disabled and a note says that a passive element is required.
        const bool removable = yagi.elements().size() > 2;
        rows.push_back(make_action_property_row(
            property_text(TextId::PropertyRowRemove), property_text(TextId::RemoveElementButton),
            PropertyAction{PropertyAction::RemoveYagiElement{yagi_id, element_id}}, removable,
            removable ? std::nullopt
                      : std::optional<std::string_view>{property_text(TextId::YagiNeedsPassiveElement)}));
    }
    return rows;
}

// The gate is optional; when it is null, every element section is built in full.
std::vector<PropertySection> build_yagi_property_sections(const domain::AntennaDocument& document,
                                                          const YagiComponent& yagi, char separator,
                                                          bool matching_networks_supported,
                                                          const ObjectDisplayNames& names, SectionRowsGate* gate) {
    const domain::ObjectId& id = yagi.id();
    std::vector<PropertySection> sections;

    PropertySection frame{
        std::string{property_text(TextId::PropertySectionYagiBoomFrame)},
        make_bound_point_rows(
            document, id, property_text(TextId::PropertyRowOrigin), "yagi.boomOrigin",
            point_or_none(domain::local_to_world_point(yagi.placement(), 0.0, 0.0, 0.0)), separator)};
    frame.key.title = TextId::PropertySectionYagiBoomFrame;
    frame.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowLocalAxes),
                                                property_text(TextId::YagiLocalAxes), ""));
    frame.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowConductiveBoom),
                                                property_text(TextId::ConductiveBoomNo), ""));
    sections.push_back(std::move(frame));

    sections.push_back(matching_section(document, yagi, separator, matching_networks_supported, names));
    // The admit results are ignored because these two sections are always built; the calls only
    // report their keys to the gate.
    if (gate) {
        (void)gate->admit(sections[0].key);
        (void)gate->admit(sections[1].key);
    }

    for (const YagiElement& element : yagi.elements()) {
        // The key pairs the role-element title id with the element id, and the same key is used in
        // the element selection view.
        PropertySection section{name_with_reference(element.name(), names.find(element.id())), {},
                                PropertySectionKey{TextId::PropertySectionRoleElement, element.id()}};
        // With a gate, only admitted sections get their rows; the rest are still pushed with empty
        // rows, so the section order never changes.
        if (!gate || gate->admit(section.key))
            section.rows = build_yagi_element_rows(document, yagi, element, separator, names);
        sections.push_back(std::move(section));
    }

    // The add section receives the current element count and one action each to add a reflector
    // and a director.
    sections.push_back(beam_rows::build_add_passive_element_section(
        yagi.elements().size(), PropertyAction{PropertyAction::AddYagiElement{id, domain::ElementRole::Reflector}},
        PropertyAction{PropertyAction::AddYagiElement{id, domain::ElementRole::Director}}));
    sections.push_back(build_advanced_segmentation_section(
        yagi, property_text(TextId::PropertyRowSegmentsPerElementConductor), separator));
    return sections;
}

// The selection view has two sections: the element's rows under a role-based title, and an
// ownership section that names the owning Yagi.
PropertyView build_yagi_element_selection_sections(const domain::AntennaDocument& document, const YagiComponent& yagi,
                                                   const YagiElement& element, char separator,
                                                   const ObjectDisplayNames& names) {
    PropertyView view{name_with_reference(element.name(), names.find(element.id())), {}};
    view.sections.push_back(
        PropertySection{element_role_title(element), build_yagi_element_rows(document, yagi, element, separator, names),
                        PropertySectionKey{TextId::PropertySectionRoleElement, element.id()}});
    PropertySection ownership = titled_section(TextId::PropertySectionOwnership);
    ownership.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowOwner), yagi.name(), ""));
    view.sections.push_back(std::move(ownership));
    return view;
}

}  // namespace orvex::app
