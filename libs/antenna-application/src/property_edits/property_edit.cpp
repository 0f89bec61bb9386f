/*
 * Applies one typed property value to a live document as an edit. apply_property_edit first runs
 * the edit on a cloned trial document. When the trial changes something, it checks that the
 * trial's generated geometry has no calculation-stopping error that the current document lacks;
 * only then is the same edit applied to the live document. apply_field_edit dispatches on the
 * PropertyField alternative to document metadata, the visual ground plane, ground and simulation
 * settings, feed point positions and custom materials, and hands any other field to
 * apply_object_property_edit. Each editor parses the text with the given decimal separator and
 * display units, rebuilds the value through a validating domain constructor, and commits it
 * through apply.
 */
#include "orvex/app/property_edits/property_edit.hpp"

#include "orvex/app/project/document_edits.hpp"
#include "orvex/app/properties/property_value_text.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/generation/model_validation.hpp"
#include "text/unicode_properties.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::EditCommand;
using domain::EditOutcome;
using domain::fail;
using domain::LiveDocument;
using domain::ParameterDimension;
using domain::Result;

namespace {

// Every edit in this file passes through this wrapper, so each command is committed together with
// its description.
Result<EditOutcome> apply(LiveDocument& live, EditCommand command, std::string_view description) {
    return domain::apply_edit(live, domain::new_edit_request(std::move(command), description));
}

Result<EditOutcome> apply_simulation(LiveDocument& live, domain::SimulationSettings settings,
                                     std::string_view description) {
    return apply(live, EditCommand{EditCommand::SetSimulationSettings{std::move(settings)}}, description);
}

// Searches by ID. A missing ID gives MaterialNotFound instead of a null pointer.
Result<const domain::Material*> find_material(const domain::AntennaDocument& document, const domain::ObjectId& id) {
    for (const domain::Material& material : document.materials)
        if (material.id == id)
            return &material;
    return fail(DomainErrorCode::MaterialNotFound, "Selected material no longer exists");
}

Result<EditOutcome> edit_document_name(LiveDocument& live, std::string_view text) {
    // Only the name is trimmed, of Unicode white space. The description below is kept exactly as
    // typed.
    const std::string_view trimmed = detail::trim_unicode_white_space(text);
    domain::DocumentMetadata metadata =
        ORVEX_TRY(domain::new_document_metadata(std::string{trimmed}, live.document().description));
    return apply(live, EditCommand{EditCommand::SetDocumentMetadata{std::move(metadata)}}, "Edit project name");
}

Result<EditOutcome> edit_document_description(LiveDocument& live, std::string_view text) {
    domain::DocumentMetadata metadata =
        ORVEX_TRY(domain::new_document_metadata(live.document().name, std::string{text}));
    return apply(live, EditCommand{EditCommand::SetDocumentMetadata{std::move(metadata)}},
                 "Edit project description");
}

Result<EditOutcome> edit_ground_mode(LiveDocument& live, std::string_view key) {
    domain::GroundSettings ground;
    if (key == "free-space") {
        ground = domain::new_free_space_ground_settings();
    } else if (key == "perfect-ground") {
        ground = domain::new_perfect_ground_settings();
    } else if (key == "real-ground") {
        // Switching to real ground always starts from the fixed values 13.0 and 0.005, never from
        // values used earlier.
        ground = ORVEX_TRY(domain::new_real_ground_settings(13.0, ORVEX_TRY(domain::new_conductivity(0.005))));
    } else {
        return fail(DomainErrorCode::InvalidDocumentSettings, "Unknown electromagnetic ground mode");
    }
    const domain::SimulationSettings& current = live.document().simulation;
    // Frequency and reference impedance are carried over, so only the ground changes.
    return commit_ground_settings(live, current.active_frequency, current.reference_impedance, std::move(ground));
}

Result<EditOutcome> edit_permittivity(LiveDocument& live, std::string_view text, char separator) {
    // Permittivity is parsed as a plain scalar, so no unit is added to the text.
    const double value = ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Scalar));
    const domain::SimulationSettings& current = live.document().simulation;
    // Permittivity can be edited only while the ground has a conductivity, and that conductivity
    // is kept unchanged.
    if (!current.ground.conductivity)
        return fail(DomainErrorCode::InvalidDocumentSettings,
                    "Real-ground conductivity is unavailable for the current mode");
    domain::GroundSettings ground = ORVEX_TRY(domain::new_real_ground_settings(value, *current.ground.conductivity));
    return commit_ground_settings(live, current.active_frequency, current.reference_impedance, std::move(ground));
}

Result<EditOutcome> edit_ground_conductivity(LiveDocument& live, std::string_view text, char separator) {
    const double value = ORVEX_TRY(parse_conductivity_text(text, separator));
    const domain::SimulationSettings& current = live.document().simulation;
    // The mirror case: conductivity can be edited only while the ground has a permittivity, and
    // that permittivity is kept.
    if (!current.ground.relative_permittivity)
        return fail(DomainErrorCode::InvalidDocumentSettings,
                    "Real-ground permittivity is unavailable for the current mode");
    const domain::Conductivity conductivity = ORVEX_TRY(domain::new_conductivity(value));
    domain::GroundSettings ground =
        ORVEX_TRY(domain::new_real_ground_settings(*current.ground.relative_permittivity, conductivity));
    return commit_ground_settings(live, current.active_frequency, current.reference_impedance, std::move(ground));
}

// A simulation setting a parameter drives moves only with that parameter,
// whichever field the value was typed into.
domain::Status refuse_bound_setting(const domain::AntennaDocument& document, std::string_view property_id) {
    // Simulation bindings target the document itself, so the check uses a Document PropertyTarget.
    if (is_property_bound(document, domain::PropertyTarget{domain::PropertyTarget::Document{}}, property_id))
        return fail(DomainErrorCode::InvalidPropertyBinding, "This property is controlled by a named parameter");
    return {};
}

Result<EditOutcome> edit_frequency(LiveDocument& live, std::string_view text, char separator,
                                   const domain::DisplayUnits& units) {
    // The text is combined with the display frequency unit by append_frequency_unit before it is
    // parsed as a Frequency.
    const std::string completed = append_frequency_unit(text, units.frequency);
    const double value = ORVEX_TRY(parse_property_number(completed, separator, ParameterDimension::Frequency));
    // The binding check comes after parsing, so malformed text reports its parse error even when
    // the frequency is bound.
    ORVEX_CHECK(refuse_bound_setting(live.document(), "simulation.activeFrequency"));
    const domain::Frequency frequency = ORVEX_TRY(domain::new_frequency(value));
    const domain::SimulationSettings& current = live.document().simulation;
    domain::SimulationSettings settings =
        ORVEX_TRY(domain::new_simulation_settings(current.ground, frequency, current.reference_impedance));
    return apply_simulation(live, std::move(settings), "Edit simulation frequency");
}

Result<EditOutcome> edit_reference_impedance(LiveDocument& live, std::string_view text, char separator) {
    const double value = ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Resistance));
    // As with frequency, a parse error is reported before the binding refusal.
    ORVEX_CHECK(refuse_bound_setting(live.document(), "simulation.referenceImpedance"));
    const domain::Resistance impedance = ORVEX_TRY(domain::new_resistance(value));
    const domain::SimulationSettings& current = live.document().simulation;
    domain::SimulationSettings settings =
        ORVEX_TRY(domain::new_simulation_settings(current.ground, current.active_frequency, impedance));
    return apply_simulation(live, std::move(settings), "Edit reference impedance");
}

Result<EditOutcome> edit_material_name(LiveDocument& live, const domain::ObjectId& id, std::string_view text) {
    const domain::Material* material = ORVEX_TRY(find_material(live.document(), id));
    // A material without a conductivity cannot be renamed here, because the rebuild passes the
    // existing conductivity to new_custom_material.
    if (!material->conductivity)
        return fail(DomainErrorCode::InvalidMaterial, "Built-in Perfect Conductor has no editable conductivity");
    // The name is passed as typed, without trimming, and new_custom_material decides whether it is
    // accepted.
    domain::Material renamed = ORVEX_TRY(domain::new_custom_material(id, std::string{text}, *material->conductivity));
    return apply(live, EditCommand{EditCommand::ReplaceMaterial{std::move(renamed)}}, "Rename custom material");
}

Result<EditOutcome> edit_material_conductivity(LiveDocument& live, const domain::ObjectId& id, std::string_view text,
                                               char separator) {
    const domain::Material* material = ORVEX_TRY(find_material(live.document(), id));
    const double value = ORVEX_TRY(parse_conductivity_text(text, separator));
    const domain::Conductivity conductivity = ORVEX_TRY(domain::new_conductivity(value));
    // The name is kept and only the conductivity changes.
    domain::Material changed = ORVEX_TRY(domain::new_custom_material(id, material->name, conductivity));
    return apply(live, EditCommand{EditCommand::ReplaceMaterial{std::move(changed)}},
                 "Edit custom material conductivity");
}

Result<EditOutcome> edit_feed_point_position(LiveDocument& live, const domain::ObjectId& id, std::string_view text,
                                             char separator) {
    const double percent = ORVEX_TRY(parse_feed_position_percent(text, separator));
    const domain::FeedPoint* feed = nullptr;
    // Finds the feed point by ID in the current document. The pointer is only used before the edit
    // is committed.
    for (const domain::FeedPoint& candidate : live.document().feed_points)
        if (candidate.id == id) {
            feed = &candidate;
            break;
        }
    if (!feed)
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Selected Feed Point no longer exists");
    // Only attachments given as a normalized conductor location carry a percentage, so named
    // attachments are refused.
    const auto* location = std::get_if<domain::NormalizedConductorLocation>(&feed->target.location);
    if (!location)
        return fail(DomainErrorCode::InvalidAttachment,
                    "Named Feed Point attachments do not have a conductor percentage");
    domain::SemanticAttachment target = ORVEX_TRY(domain::new_normalized_conductor_location(
        feed->target.component_id, location->sub_element_id, percent / 100.0));
    return move_feed_point(live, id, std::move(target));
}

Result<EditOutcome> apply_field_edit(LiveDocument& live, const PropertyField& field, std::string_view text,
                                     char separator, const domain::DisplayUnits& display_units) {
    using F = PropertyField;
    if (field.is<F::DocumentName>())
        return edit_document_name(live, text);
    if (field.is<F::DocumentDescription>())
        return edit_document_description(live, text);
    if (field.is<F::VisualGroundPlane>()) {
        const bool visible = ORVEX_TRY(parse_switch(text));
        return apply(live, EditCommand{EditCommand::SetVisualGroundPlane{visible}}, "Change visual ground plane");
    }
    if (field.is<F::GroundMode>())
        return edit_ground_mode(live, text);
    if (field.is<F::SimulationFrequency>())
        return edit_frequency(live, text, separator, display_units);
    if (field.is<F::SimulationReferenceImpedance>())
        return edit_reference_impedance(live, text, separator);
    if (field.is<F::RealGroundPermittivity>())
        return edit_permittivity(live, text, separator);
    if (field.is<F::RealGroundConductivity>())
        return edit_ground_conductivity(live, text, separator);
    if (const auto* f = field.get<F::FeedPointPosition>())
        return edit_feed_point_position(live, f->feed_point_id, text, separator);
    if (field.is<F::MaterialSelection>())
        return fail(DomainErrorCode::InvalidArgument, "Material selection is transient UI state, not a document edit");
    if (const auto* f = field.get<F::MaterialName>())
        return edit_material_name(live, f->material_id, text);
    if (const auto* f = field.get<F::MaterialConductivity>())
        return edit_material_conductivity(live, f->material_id, text, separator);
    // Any field not matched above is treated as an object property.
    return apply_object_property_edit(live, field, text, separator, display_units);
}

// The errors of the generated geometry that would stop a calculation: scale,
// ground, overlapping conductors. The relations between objects (a Feed Point
// on a disabled conductor, a Junction pulled apart) are not among them: a
// second edit elsewhere mends those, and refusing the first would block it.
Result<std::vector<domain::ValidationDiagnostic>> geometry_errors(const domain::AntennaDocument& document) {
    // If the geometry cannot be generated, the generation error is returned instead of a list.
    const domain::GeneratedGeometry geometry = ORVEX_TRY(domain::generate_geometry(document));
    std::vector<domain::ValidationDiagnostic> errors = domain::validate_generated_model(document, geometry).diagnostics;
    // Keeps only diagnostics that are both errors and scoped to geometry. Warnings and other
    // scopes never block an edit.
    std::erase_if(errors, [](const domain::ValidationDiagnostic& d) {
        return d.severity != domain::DiagnosticSeverity::Error || d.scope != domain::DiagnosticScope::Geometry;
    });
    return errors;
}

std::string refusal_text(const domain::ValidationDiagnostic& error) {
    std::string text = error.problem;
    // The correction follows a semicolon, with an ASCII capital first letter made lowercase. A
    // problem "Wire too thick" with the correction "Use a thinner wire" becomes "Wire too thick;
    // use a thinner wire".
    if (error.correction && !error.correction->empty()) {
        std::string correction = *error.correction;
        if (correction.front() >= 'A' && correction.front() <= 'Z')
            correction.front() = static_cast<char>(correction.front() - 'A' + 'a');
        text += "; " + correction;
    }
    return text;
}

// Refuses an edited document that a calculation would refuse for a reason
// the current one does not already have, so a far too large value is turned
// down where it is typed, not at Calculate. A problem the document had before
// never blocks an edit.
domain::Status refuse_new_geometry_errors(const domain::AntennaDocument& current,
                                          const domain::AntennaDocument& edited) {
    auto after = geometry_errors(edited);
    // An edited geometry with no errors is accepted without generating the current document's
    // geometry.
    if (after && after->empty())
        return {};
    const auto before = geometry_errors(current);
    // If the current geometry cannot be generated, there is no baseline and the edit passes, even
    // when the edited geometry fails as well.
    if (!before)
        return {};  // nothing to compare with: judged at Calculate as before
    // If the current geometry generates but the edited one does not, the generation error itself
    // refuses the edit.
    if (!after)
        return std::unexpected(after.error());
    for (const domain::ValidationDiagnostic& error : *after) {
        // An error counts as known only when some old error has the same check code, subject and
        // problem text. Any difference in these makes it new.
        const bool known = std::ranges::any_of(*before, [&](const domain::ValidationDiagnostic& old) {
            return old.check_code == error.check_code && old.subject == error.subject && old.problem == error.problem;
        });
        if (!known)
            return fail(DomainErrorCode::SolverModelBuildFailed, refusal_text(error));
    }
    return {};
}

}  // namespace

Result<EditOutcome> commit_ground_settings(LiveDocument& live, domain::Frequency active_frequency,
                                           domain::Resistance reference_impedance, domain::GroundSettings ground) {
    // Ground, frequency and impedance are validated together as one settings value before the
    // edit.
    domain::SimulationSettings settings =
        ORVEX_TRY(domain::new_simulation_settings(std::move(ground), active_frequency, reference_impedance));
    return apply_simulation(live, std::move(settings), "Edit electromagnetic ground");
}

Result<EditOutcome> apply_property_edit(LiveDocument& live, const PropertyField& field, std::string_view text,
                                        char separator, const domain::DisplayUnits& display_units) {
    // Tried on a copy first: the document changes only when the edited model
    // would still calculate as far as the current one does.
    LiveDocument trial = domain::new_live_document(domain::clone_document(live.document()));
    const EditOutcome tried = ORVEX_TRY(apply_field_edit(trial, field, text, separator, display_units));
    // An edit that changes nothing skips the geometry comparison.
    if (tried.is_applied())
        ORVEX_CHECK(refuse_new_geometry_errors(live.document(), trial.document()));
    // The edit is then applied again to the live document from the same field and text. The
    // outcome returned is that of this second application.
    return apply_field_edit(live, field, text, separator, display_units);
}

}  // namespace orvex::app
