#pragma once

// The Properties view of the current selection: the project, environment and
// simulation views built here, object views by the component sections.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/app/text/display_names.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <optional>
#include <string_view>

namespace orvex::app {

inline constexpr std::string_view COPPER_MATERIAL_ID_TEXT = "00000000-0000-4000-8000-000000000001";

// Builds the view from a throwaway copy of the live document that carries the
// given display units; the project's document, history, revision and saved
// state are never touched. Called once per frame. Only the sections that
// rows_wanted accepts get their rows.
[[nodiscard]] PropertyView build_property_sections_in_display_units(
    const domain::LiveDocument& live, const PropertySelection& selection, char separator,
    const std::optional<domain::ObjectId>& inspected_material, bool matching_networks_supported,
    const domain::DisplayUnits& display_units, const SectionRowsWanted& rows_wanted = {});

// Builds the view from a document that already carries the display units. The
// display-name index is built once here and handed to every section builder.
[[nodiscard]] PropertyView build_property_sections(const domain::AntennaDocument& document,
                                                   const PropertySelection& selection, char separator,
                                                   const std::optional<domain::ObjectId>& inspected_material,
                                                   bool matching_networks_supported,
                                                   const SectionRowsWanted& rows_wanted = {});

// The three document-level views.
[[nodiscard]] PropertyView build_project_property_view(const domain::AntennaDocument& document, char separator,
                                                       const std::optional<domain::ObjectId>& inspected_material,
                                                       const ObjectDisplayNames& names);
[[nodiscard]] PropertyView build_environment_property_view(const domain::AntennaDocument& document,
                                                           char separator);
[[nodiscard]] PropertyView build_simulation_property_view(const domain::AntennaDocument& document,
                                                          char separator);

// The view of one document object (component, element, Feed Point, Lumped
// Load, Junction, parameter or group); "Unavailable selection" when the ID
// names nothing.
[[nodiscard]] PropertyView build_component_property_sections(const domain::AntennaDocument& document,
                                                             const domain::ObjectId& id, char separator,
                                                             bool matching_networks_supported,
                                                             const ObjectDisplayNames& names,
                                                             const SectionRowsWanted& rows_wanted = {});

}  // namespace orvex::app
