#include "orvex/app/properties/property_commit.hpp"

#include "orvex/app/properties/property_actions.hpp"
#include "orvex/app/properties/property_edit.hpp"

#include <variant>

namespace orvex::app {

namespace {

std::string_view text_in(io::UiLanguage language, std::string_view english, std::string_view ukrainian) {
    return language == io::UiLanguage::Ukrainian ? ukrainian : english;
}

void inspect_material(PropertyCommitContext& context, std::string_view text) {
    const auto id = domain::parse_object_id(text);
    bool found = false;
    if (id)
        for (const domain::Material& material : context.live.document().materials)
            if (material.id == *id)
                found = true;
    if (!found) {
        context.status_line = text_in(context.language, "The selected material is no longer available.",
                                      "Вибраний матеріал більше недоступний.");
        return;
    }
    context.inspected_material = *id;
    context.edit_buffers.clear();
    context.status_line =
        text_in(context.language, "Material selected for inspection.", "Матеріал вибрано для перегляду.");
}

bool is_material_action(const PropertyAction& action) {
    return std::holds_alternative<PropertyAction::AddCustomMaterial>(action.value) ||
           std::holds_alternative<PropertyAction::RemoveCustomMaterial>(action.value);
}

}  // namespace

void dispatch_property_commit(PropertyCommitContext& context, const PropertyCommit& commit) {
    if (commit.field.is<PropertyField::MaterialSelection>()) {
        inspect_material(context, commit.text);
        return;
    }
    auto result = apply_property_edit(context.live, commit.field, commit.text, context.decimal_separator,
                                      context.display_units);
    if (!result) {
        if (PropertyEditBuffer* buffer = find_edit_buffer(context.edit_buffers, commit.field))
            buffer->error = result.error().detail;
        else
            context.status_line = result.error().detail;
        return;
    }
    context.status_line =
        result->is_unchanged()
            ? text_in(context.language, PROPERTY_UNCHANGED_TEXT, "Значення властивості не змінено.")
            : text_in(context.language, PROPERTY_COMMITTED_TEXT, "Властивість застосовано; доступне скасування.");
    context.edit_buffers.clear();
}

void perform_property_action(PropertyCommitContext& context, const PropertyAction& action) {
    auto result = apply_properties_action(context.live, action);
    if (!result) {
        context.status_line = result.error().detail;
        return;
    }
    const bool changed = result->outcome.is_applied();
    if (is_material_action(action)) {
        context.inspected_material = result->follow_id;
        context.status_line =
            changed ? text_in(context.language, "Material catalog changed; Undo is available.",
                              "Каталог матеріалів змінено; доступне скасування.")
                    : text_in(context.language, "Material catalog is unchanged.", "Каталог матеріалів не змінено.");
    } else {
        context.select_component = result->follow_id;
        context.status_line =
            changed ? "Antenna element changed; Undo is available." : "Antenna element is unchanged.";
    }
    context.edit_buffers.clear();
}

}  // namespace orvex::app
