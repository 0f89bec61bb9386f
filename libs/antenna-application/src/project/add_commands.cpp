#include "orvex/app/project/add_commands.hpp"

#include "orvex/app/project/document_edits.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/material.hpp"

#include <utility>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::fail;
using domain::Result;

std::string with_detail(std::string_view prefix, const domain::DomainError& error) {
    std::string text{prefix};
    text += error.detail;
    return text;
}

}  // namespace

DipoleTemplateRequest add_menu_dipole_request(const domain::AntennaDocument& document, bool inverted_v) {
    return DipoleTemplateRequest{.material = domain::new_builtin_copper().id,
                                 .estimate_frequency_hz = document.simulation.active_frequency.hertz(),
                                 .manual_length_m = TEMPLATE_UNUSED_MANUAL_LENGTH_M,
                                 .center_height_m = TEMPLATE_DIPOLE_CENTER_HEIGHT_M,
                                 .diameter_m = TEMPLATE_CONDUCTOR_DIAMETER_M,
                                 .included_angle_rad = TEMPLATE_INCLUDED_ANGLE_RAD,
                                 .manual_length_set = false,
                                 .inverted_v = inverted_v};
}

VerticalTemplateRequest add_menu_vertical_request(const domain::AntennaDocument& document, bool with_radials) {
    return VerticalTemplateRequest{.material = domain::new_builtin_copper().id,
                                   .estimate_frequency_hz = document.simulation.active_frequency.hertz(),
                                   .manual_length_m = TEMPLATE_UNUSED_MANUAL_LENGTH_M,
                                   .base_height_m = 0.0,
                                   .diameter_m = TEMPLATE_CONDUCTOR_DIAMETER_M,
                                   .radial_manual_length_m = TEMPLATE_UNUSED_MANUAL_LENGTH_M,
                                   .radial_elevation_rad = TEMPLATE_RADIAL_ELEVATION_RAD,
                                   .radial_count = TEMPLATE_RADIAL_COUNT,
                                   .manual_length_set = false,
                                   .with_radials = with_radials,
                                   .radial_manual_length_set = false};
}

AddCommandReport run_simple_template_command(domain::LiveDocument& live, SimpleTemplateKind kind) {
    constexpr std::string_view FAILED = "Template was not applied: ";
    AddCommandReport report{.clear_property_edits = true};
    const domain::AntennaDocument& document = live.document();
    const bool dipole = kind == SimpleTemplateKind::HalfWaveDipole || kind == SimpleTemplateKind::InvertedV;
    const Result<TemplateAntenna> antenna =
        dipole ? place_dipole_template(document, add_menu_dipole_request(document, kind == SimpleTemplateKind::InvertedV))
               : place_vertical_template(document, add_menu_vertical_request(
                                                       document, kind == SimpleTemplateKind::GroundPlaneVertical));
    if (!antenna) {
        report.status_line = with_detail(FAILED, antenna.error());
        return report;
    }
    const std::optional<domain::ObjectId> first =
        antenna->component_ids.empty() ? std::nullopt : std::optional{antenna->component_ids.front()};
    const auto committed = commit_antenna_template(live, *antenna);
    if (!committed) {
        report.status_line = with_detail(FAILED, committed.error());
        return report;
    }
    if (!first) {
        report.status_line = "Template produced no semantic component.";
        return report;
    }
    report.status_line = "Antenna template added as one undoable semantic edit.";
    report.select = first;
    report.fit_view = true;
    return report;
}

AddCommandReport run_loop_or_beam_template_command(domain::LiveDocument& live, TemplateAntennaKind kind) {
    AddCommandReport report{.clear_property_edits = true};
    const std::string name{template_antenna_base_name(kind)};
    const auto failed = [&](const domain::DomainError& error) {
        report.status_line = name + " was not added: " + error.detail;
        return report;
    };
    auto created = create_template_antenna(live.document(), kind);
    if (!created)
        return failed(created.error());
    const domain::ObjectId id = created->id;
    std::string description = "Add " + name;
    const auto applied = domain::apply_edit(
        live, domain::new_edit_request(domain::EditCommand{domain::EditCommand::AddComponent{std::move(created->component)}},
                                       description));
    if (!applied)
        return failed(applied.error());
    report.status_line = name + " added as one undoable semantic edit.";
    report.select = id;
    report.fit_view = true;
    return report;
}

Result<domain::SemanticAttachment> feed_attachment_for_component(const domain::AntennaDocument& document,
                                                                 const domain::ObjectId* selected) {
    if (selected == nullptr)
        return fail(DomainErrorCode::AttachmentTargetNotFound, std::string{FEED_POINT_DISABLED_HINT_EN});
    const domain::SemanticComponent* component = domain::find_component_by_id(document, *selected);
    if (component == nullptr)
        return fail(DomainErrorCode::AttachmentTargetNotFound, "The selected object is not a conductive component");
    const domain::ObjectId& id = component->id();
    const domain::ComponentView view = component->as_any();
    if (view.is<domain::StraightWireComponent>())
        return domain::new_normalized_conductor_location(id, "Wire", 0.5);
    if (view.is<domain::VerticalComponent>())
        return domain::new_named_attachment_reference_from_text(id, "Base");
    if (view.is<domain::DipoleComponent>())
        return domain::new_named_attachment_reference_from_text(id, "Center");
    if (view.is<domain::LoopComponent>() || view.is<domain::LoopArrayComponent>())
        return domain::new_named_attachment_reference_from_text(id, "Feed");
    if (const auto* yagi = view.get<domain::YagiComponent>())
        return domain::new_named_attachment_reference(
            id, "Element/" + domain::yagi_driven_element(*yagi).id().to_string() + "/Center");
    if (view.is<domain::RadialSystemComponent>())
        return domain::new_named_attachment_reference_from_text(id, "Center");
    return fail(DomainErrorCode::UnsupportedAttachment,
                "The selected component does not support a Feed Point attachment");
}

AddCommandReport run_feed_point_command(domain::LiveDocument& live, const domain::ObjectId* selected, bool ukrainian) {
    AddCommandReport report;
    const auto outcome = [&]() -> Result<std::optional<domain::ObjectId>> {
        const domain::AntennaDocument& document = live.document();
        domain::SemanticAttachment target = ORVEX_TRY(feed_attachment_for_component(document, selected));
        std::string name = ORVEX_TRY(domain::pick_default_feed_point_name(document));
        const domain::ObjectId id = domain::new_random_object_id();
        domain::FeedPoint feed = ORVEX_TRY(domain::new_feed_point(id, std::move(name), true, std::move(target),
                                                                  ORVEX_TRY(domain::new_voltage(1.0)),
                                                                  ORVEX_TRY(domain::new_angle(0.0))));
        const domain::EditOutcome applied = ORVEX_TRY(domain::apply_edit(
            live, domain::new_edit_request(domain::EditCommand{domain::EditCommand::AddFeedPoint{std::move(feed)}},
                                           "Add Feed Point")));
        if (applied.is_unchanged())
            return std::nullopt;
        return id;
    }();
    if (!outcome) {
        report.status_line = ukrainian ? "Точку живлення не додано" : "Feed Point was not added";
        report.status_line += ": ";
        report.status_line += outcome.error().detail;
    } else if (!*outcome) {
        report.status_line = ukrainian ? "Точку живлення не додано, оскільки документ не змінився."
                                       : "Feed Point was not added because the document is unchanged.";
    } else {
        report.status_line = ukrainian ? "Точку живлення додано; доступне скасування." : "Feed Point added; Undo is available.";
        report.select = **outcome;
        report.clear_property_edits = true;
    }
    return report;
}

}  // namespace orvex::app
