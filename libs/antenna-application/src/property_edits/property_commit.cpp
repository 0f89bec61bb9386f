/*
 * Turns property commits and actions from the editor into user-facing Outcomes. Typed text goes
 * through dispatch_property_commit, which sends material selection to inspect_material and every
 * other field to apply_property_edit. A failure is shown in the field's edit buffer when one
 * exists, and otherwise as an error outcome. Actions and the parameter-name form go through
 * apply_properties_action, and the kind of action then decides the message, the inspected material
 * or the new selection. PropertyCommitContext is the shared state: these functions read its live
 * document, language, separator and units, and write its inspected material.
 */
#include "orvex/app/property_edits/property_commit.hpp"

#include "orvex/app/property_edits/property_actions.hpp"
#include "orvex/app/property_edits/property_edit.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/parameters/parameter.hpp"

#include <variant>

namespace orvex::app {

namespace {

// A success: its text, and every field back on the document's value.
Outcome applied(TextId id, io::UiLanguage language) {
    Outcome outcome = Outcome::info(text(id, language));
    outcome.clear_property_edits = true;
    return outcome;
}

Outcome inspect_material(PropertyCommitContext& context, std::string_view text_of_id) {
    const auto id = domain::parse_object_id(text_of_id);
    // An ID that does not parse and an ID that matches no material both end in the same warning,
    // and the inspected material stays as it was.
    bool found = false;
    if (id)
        for (const domain::Material& material : context.live.document().materials)
            if (material.id == *id)
                found = true;
    if (!found)
        return Outcome::warning(text(TextId::SelectedMaterialUnavailable, context.language));
    // id holds a value here, because found can only be set after the ID parsed.
    context.inspected_material = *id;
    return applied(TextId::MaterialSelectedForInspection, context.language);
}

bool is_material_action(const PropertyAction& action) {
    return std::holds_alternative<PropertyAction::AddCustomMaterial>(action.value) ||
           std::holds_alternative<PropertyAction::RemoveCustomMaterial>(action.value);
}

// A parameter edit always changes the document; its text says which one.
Outcome parameter_action_applied(PropertyCommitContext& context, const PropertyAction& action,
                                 const domain::ObjectId& parameter_id) {
    if (std::holds_alternative<PropertyAction::UnbindProperty>(action.value))
        return applied(TextId::PropertyUnbound, context.language);
    if (std::holds_alternative<PropertyAction::RemoveNamedParameter>(action.value)) {
        // The selection named the parameter that is gone.
        Outcome outcome = applied(TextId::NamedParameterRemoved, context.language);
        outcome.select = EditorSelection{EditorSelection::Project{}};
        return outcome;
    }
    // For a bind, parameter_id is the new parameter. It is looked up in the document after the
    // edit so the message can name it, and the name is left empty if it is not found.
    const domain::Parameter* parameter =
        domain::find_parameter_by_id(context.live.document().parameters, parameter_id);
    Outcome outcome = Outcome::info(
        text(TextId::NamedParameterBound, context.language, {parameter ? parameter->name() : std::string{}}));
    outcome.clear_property_edits = true;
    return outcome;
}

}  // namespace

Outcome dispatch_property_commit(PropertyCommitContext& context, const PropertyCommit& commit) {
    if (commit.field.is<PropertyField::MaterialSelection>())
        return inspect_material(context, commit.text);
    auto result = apply_property_edit(context.live, commit.field, commit.text, context.decimal_separator,
                                      context.display_units);
    if (!result) {
        // When the field has an edit buffer, the error is shown beside its text and the text is
        // kept. The outcome itself is then silent.
        if (PropertyEditBuffer* buffer = find_edit_buffer(context.edit_buffers, commit.field)) {
            buffer->error = result.error().detail;
            return Outcome::none();
        }
        return Outcome::error(result.error().detail);
    }
    // An edit that left the document as it was still counts as a success and still clears the
    // field edits.
    return applied(result->is_unchanged() ? TextId::PropertyUnchanged : TextId::PropertyCommitted,
                   context.language);
}

Outcome submit_parameter_name(PropertyCommitContext& context, ParameterNameForm& form,
                              PropertyAction::BindNewParameter bind) {
    // The name typed in the form replaces whatever name the request carried.
    bind.name = form.name;
    const PropertyAction action{std::move(bind)};
    auto result = apply_properties_action(context.live, action);
    if (!result) {
        // On failure the form keeps its text and shows the error, so the name can be corrected and
        // submitted again.
        form.error = result.error().detail;
        return Outcome::none();
    }
    return parameter_action_applied(context, action, result->follow_id);
}

Outcome perform_property_action(PropertyCommitContext& context, const PropertyAction& action) {
    auto result = apply_properties_action(context.live, action);
    if (!result)
        return Outcome::error(result.error().detail);
    if (is_parameter_action(action))
        return parameter_action_applied(context, action, result->follow_id);
    const bool changed = result->outcome.is_applied();
    // For material actions, follow_id is either the added material or the built-in copper after a
    // removal, and it becomes the inspected material.
    if (is_material_action(action)) {
        context.inspected_material = result->follow_id;
        return applied(changed ? TextId::MaterialCatalogChanged : TextId::MaterialCatalogUnchanged,
                       context.language);
    }
    Outcome outcome =
        applied(changed ? TextId::AntennaElementChanged : TextId::AntennaElementUnchanged, context.language);
    // Element actions select the component named by follow_id, whether or not anything changed.
    outcome.select = EditorSelection{EditorSelection::Component{result->follow_id}};
    return outcome;
}

}  // namespace orvex::app
