#pragma once

#include "orvex/app/editor/editor_state.hpp"
#include "orvex/app/properties/property_model.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/editor/ui/editor_app.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvex::editor {

// The Properties view of one frame: built once, filtered for Basic mode, and
// each section's occurrence among sections of the same title. Only the
// sections open when it was built have their rows.
struct PropertiesFrame {
    app::PropertySelection selection;
    app::PropertyView view;
    std::vector<std::size_t> occurrences;
    bool matching_networks_supported = false;
};

using app::property_display_units;

[[nodiscard]] app::PropertySelection property_selection_of(const EditorSelection& selection);

[[nodiscard]] PropertiesFrame prepare_properties_frame(const EditorApp& app, bool matching_networks_supported);

// The panel's heading, the fold buttons and one collapsible block per section.
void show_properties_panel_body(EditorApp& app, const PropertiesFrame& frame);

// The rows of the section with this key (property_section_key); commits and
// actions go to the commit routing as they happen.
void show_properties_panel(EditorApp& app, const std::vector<app::PropertyRow>& rows, std::uint64_t section);

}  // namespace orvex::editor
