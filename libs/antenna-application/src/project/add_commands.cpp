/*
 * Implements the Add menu's commands, which place antenna templates and feed points in a live
 * document. Each command builds or places a component, applies it through the document's edit
 * functions, and turns the success or failure into an Outcome. The Outcome carries a status text,
 * and on success a selection of the new object; template commands also ask for the view to be
 * fitted. Template statuses are English only, while the feed-point command uses the caller's
 * language.
 */
#include "orvex/app/project/add_commands.hpp"

#include "orvex/app/project/document_edits.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/material.hpp"

#include <initializer_list>
#include <utility>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::fail;
using domain::Result;

// The Add menu's statuses exist in English only.
std::string english(TextId id, std::initializer_list<std::string_view> values = {}) {
    return text(id, UiLanguage::English, values);
}

// The new antenna selected and the scene framed.
Outcome added_antenna(std::string_view status, const domain::ObjectId& antenna) {
    Outcome outcome = Outcome::info(status);
    outcome.select = EditorSelection{EditorSelection::Component{antenna}};
    outcome.fit_view = true;
    return outcome;
}

}  // namespace

// Uses built-in copper and estimates the length from the document's active simulation frequency,
// since manual_length_set is false.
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

// HalfWaveDipole and InvertedV take the dipole path, with inverted_v set only for InvertedV. Every
// other kind takes the vertical path, with radials only for GroundPlaneVertical. A template with
// no components is still committed, but it yields a warning and selects nothing.
Outcome run_simple_template_command(domain::LiveDocument& live, SimpleTemplateKind kind) {
    const auto failed = [](const domain::DomainError& error) {
        return Outcome::error(english(TextId::TemplateNotApplied, {error.detail}));
    };
    const domain::AntennaDocument& document = live.document();
    const bool dipole = kind == SimpleTemplateKind::HalfWaveDipole || kind == SimpleTemplateKind::InvertedV;
    const Result<TemplateAntenna> antenna =
        dipole ? place_dipole_template(document, add_menu_dipole_request(document, kind == SimpleTemplateKind::InvertedV))
               : place_vertical_template(document, add_menu_vertical_request(
                                                       document, kind == SimpleTemplateKind::GroundPlaneVertical));
    Outcome outcome = [&] {
        if (!antenna)
            return failed(antenna.error());
        // The first component id is read before committing, since commit_antenna_template receives
        // the whole placed template.
        const std::optional<domain::ObjectId> first =
            antenna->component_ids.empty() ? std::nullopt : std::optional{antenna->component_ids.front()};
        if (const auto committed = commit_antenna_template(live, *antenna); !committed)
            return failed(committed.error());
        if (!first)
            return Outcome::warning(english(TextId::TemplateWithoutComponent));
        return added_antenna(english(TextId::TemplateAdded), *first);
    }();
    // This is set on failures as well as on success.
    outcome.clear_property_edits = true;
    return outcome;
}

// Creates the component, then adds it with a single AddComponent edit described as "Add <name>". A
// failure at either step is reported with the template's name.
Outcome run_loop_or_beam_template_command(domain::LiveDocument& live, TemplateAntennaKind kind) {
    const std::string_view name = template_antenna_base_name(kind);
    const auto failed = [name](const domain::DomainError& error) {
        return Outcome::error(english(TextId::NamedTemplateNotAdded, {name, error.detail}));
    };
    Outcome outcome = [&] {
        auto created = create_template_antenna(live.document(), kind);
        if (!created)
            return failed(created.error());
        // Copied before the component is moved into the edit command below.
        const domain::ObjectId id = created->id;
        const std::string description = "Add " + std::string{name};
        domain::EditCommand add{domain::EditCommand::AddComponent{std::move(created->component)}};
        const auto applied = domain::apply_edit(live, domain::new_edit_request(std::move(add), description));
        if (!applied)
            return failed(applied.error());
        return added_antenna(english(TextId::NamedTemplateAdded, {name}), id);
    }();
    outcome.clear_property_edits = true;
    return outcome;
}

// Maps the selected component's type to where a feed attaches: a straight wire at 0.5 along
// "Wire", a vertical at "Base", a dipole or radial system at "Center", either loop type at "Feed",
// and a Yagi through yagi_feed_attachment. The checks run in order and the first match wins. No
// selection, or an id that matches no component, gives AttachmentTargetNotFound; any other type
// gives UnsupportedAttachment.
Result<domain::SemanticAttachment> feed_attachment_for_component(const domain::AntennaDocument& document,
                                                                 const domain::ObjectId* selected) {
    if (selected == nullptr)
        return fail(DomainErrorCode::AttachmentTargetNotFound,
                    std::string{text(TextId::FeedPointDisabledHint, UiLanguage::English)});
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
    // A matched Driven is one conductor fed through its network's input.
    if (const auto* yagi = view.get<domain::YagiComponent>())
        return domain::yagi_feed_attachment(*yagi);
    if (view.is<domain::RadialSystemComponent>())
        return domain::new_named_attachment_reference_from_text(id, "Center");
    return fail(DomainErrorCode::UnsupportedAttachment,
                "The selected component does not support a Feed Point attachment");
}

Outcome run_feed_point_command(domain::LiveDocument& live, const domain::ObjectId* selected, UiLanguage language) {
    const auto added = [&]() -> Result<std::optional<domain::ObjectId>> {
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
        // An edit that leaves the document unchanged turns into a warning with no selection,
        // rather than an error.
        if (applied.is_unchanged())
            return std::nullopt;
        return id;
    }();
    if (!added)
        return Outcome::error(text(TextId::FeedPointNotAdded, language, {added.error().detail}));
    if (!*added)
        return Outcome::warning(text(TextId::FeedPointUnchanged, language));
    Outcome outcome = Outcome::info(text(TextId::FeedPointAdded, language));
    // The new feed point's id is selected on success.
    outcome.select = EditorSelection{EditorSelection::Component{**added}};
    outcome.clear_property_edits = true;
    return outcome;
}

}  // namespace orvex::app
