/*
 * Routes a property action to its handler. The two material-catalog actions are handled here,
 * named-parameter actions go to apply_parameter_action, and every other action falls through to
 * apply_element_action. Each handler commits at most one edit and pairs its outcome with the ID to
 * follow next: the new material, or the built-in copper after a removal.
 */
#include "orvex/app/property_edits/property_actions.hpp"

#include "orvex/domain/document/material.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::EditCommand;
using domain::fail;
using domain::LiveDocument;
using domain::Result;

namespace {

// "Custom Material n" with the smallest n no catalog entry is named.
std::string free_custom_material_name(const domain::AntennaDocument& document) {
    // With m materials, at most m of the m + 1 candidate names can be taken, so the loop always
    // returns. For materials named "Custom Material 1" and "Custom Material 3" it returns "Custom
    // Material 2".
    for (std::uint64_t n = 1; n <= document.materials.size() + 1; ++n) {
        std::string name = "Custom Material " + domain::decimal_text(n);
        const bool taken = std::any_of(document.materials.begin(), document.materials.end(),
                                       [&](const domain::Material& m) { return m.name == name; });
        if (!taken)
            return name;
    }
    return "Custom Material " + domain::decimal_text(document.materials.size() + 1);  // unreachable
}

Result<PropertyActionOutcome> add_custom_material(LiveDocument& live) {
    // The ID is made first so it can still be returned as the follow ID after the material has
    // been moved into the edit.
    const domain::ObjectId id = domain::new_random_object_id();
    domain::Material material = ORVEX_TRY(domain::new_custom_material(
        id, free_custom_material_name(live.document()), ORVEX_TRY(domain::new_conductivity(1.0e6))));
    domain::EditOutcome outcome = ORVEX_TRY(domain::apply_edit(
        live, domain::new_edit_request(EditCommand{EditCommand::AddMaterial{std::move(material)}},
                                       "Add custom material")));
    return PropertyActionOutcome{std::move(outcome), id};
}

Result<PropertyActionOutcome> remove_custom_material(LiveDocument& live, const domain::ObjectId& id) {
    domain::EditOutcome outcome = ORVEX_TRY(domain::apply_edit(
        live, domain::new_edit_request(EditCommand{EditCommand::RemoveMaterial{id}}, "Remove custom material")));
    // After a removal the follow ID is the built-in copper's, so the caller moves its inspection
    // away from the removed material.
    return PropertyActionOutcome{std::move(outcome), domain::new_builtin_copper().id};
}

}  // namespace

Result<PropertyActionOutcome> apply_properties_action(LiveDocument& live, const PropertyAction& action) {
    if (std::holds_alternative<PropertyAction::AddCustomMaterial>(action.value))
        return add_custom_material(live);
    if (const auto* remove = std::get_if<PropertyAction::RemoveCustomMaterial>(&action.value))
        return remove_custom_material(live, remove->material_id);
    if (is_parameter_action(action))
        return apply_parameter_action(live, action);
    return apply_element_action(live, action);
}

}  // namespace orvex::app
