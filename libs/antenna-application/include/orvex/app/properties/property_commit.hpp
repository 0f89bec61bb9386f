#pragma once

// Routing of the Properties panel's decisions: a committed value becomes one
// edit (or a material inspection), an action button one structural edit; the
// outcome goes to the status line or under the field.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// The editor state the routing reads and writes; the editor shell points it
// at its own fields for the length of one call.
struct PropertyCommitContext {
    domain::LiveDocument& live;
    std::vector<PropertyEditBuffer>& edit_buffers;
    domain::ObjectId& inspected_material;
    std::string& status_line;
    char decimal_separator = '.';
    domain::DisplayUnits display_units;
    io::UiLanguage language = io::UiLanguage::English;
    // Set by an element action: the component the shell selects.
    std::optional<domain::ObjectId> select_component;
};

inline constexpr std::string_view PROPERTY_COMMITTED_TEXT = "Property committed; Undo is available.";
inline constexpr std::string_view PROPERTY_UNCHANGED_TEXT = "Property value is unchanged.";

void dispatch_property_commit(PropertyCommitContext& context, const PropertyCommit& commit);
void perform_property_action(PropertyCommitContext& context, const PropertyAction& action);

}  // namespace orvex::app
