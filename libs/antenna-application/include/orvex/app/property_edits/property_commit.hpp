#pragma once

// Routing of the Properties panel's decisions: a committed value becomes one
// edit (or a material inspection), an action button one structural edit. The
// outcome comes back as a value; a rejected text stays under its field.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <vector>

namespace orvex::app {

// The editor state the routing reads and writes; the editor shell points it
// at its own fields for the length of one call.
struct PropertyCommitContext {
    domain::LiveDocument& live;
    // A rejected text commit leaves its failure in the field's buffer.
    std::vector<PropertyEditBuffer>& edit_buffers;
    domain::ObjectId& inspected_material;
    char decimal_separator = '.';
    domain::DisplayUnits display_units;
    io::UiLanguage language = io::UiLanguage::English;
};

// Every success asks for the edit buffers to be dropped, so that each field
// shows the document's new value; an element action also selects its
// component. A rejected text of a field with a buffer gives no message: its
// failure shows under the field.
[[nodiscard]] Outcome dispatch_property_commit(PropertyCommitContext& context, const PropertyCommit& commit);
[[nodiscard]] Outcome perform_property_action(PropertyCommitContext& context, const PropertyAction& action);

// Create in the name field: binds the row's property to a new parameter of
// the typed name. A failure stays in the form and gives no message; a
// success asks for the edits, the form among them, to be dropped.
[[nodiscard]] Outcome submit_parameter_name(PropertyCommitContext& context, ParameterNameForm& form,
                                            PropertyAction::BindNewParameter bind);

}  // namespace orvex::app
