#pragma once

// The type-specific sections of Delta and Quad loops, Loop Arrays, Yagis and
// Radial Systems, and the views of one selected Loop Array or Yagi element.
// Pure functions of the document (already carrying the display units); they
// build rows and draw nothing.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/app/text/display_names.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"

#include <optional>
#include <vector>

namespace orvex::app {

// Geometry, Advanced Segmentation, derived vertices and, when the perimeter
// is finite, Electrical Size Adjustment.
[[nodiscard]] std::vector<PropertySection> build_loop_property_sections(const domain::AntennaDocument& document,
                                                                        const domain::LoopComponent& loop,
                                                                        char separator);

// Boom frame, one section per element, Add Passive Element, Advanced
// Segmentation and the Driven element's feed.
[[nodiscard]] std::vector<PropertySection> build_loop_array_property_sections(
    const domain::AntennaDocument& document, const domain::LoopArrayComponent& array, char separator,
    const ObjectDisplayNames& names, SectionRowsGate* gate = nullptr);
[[nodiscard]] std::vector<PropertyRow> build_loop_array_element_rows(const domain::AntennaDocument& document,
                                                                     const domain::LoopArrayComponent& array,
                                                                     const domain::LoopArrayElement& element,
                                                                     char separator, const ObjectDisplayNames& names);
[[nodiscard]] PropertyView build_loop_array_element_selection_sections(const domain::AntennaDocument& document,
                                                                       const domain::LoopArrayComponent& array,
                                                                       const domain::LoopArrayElement& element,
                                                                       char separator,
                                                                       const ObjectDisplayNames& names);

// The beam builders pass every section they make through the gate, when
// given, and build an element's rows only when it admits the section.

// Boom frame, Matching System, one section per element, Add Passive Element
// and Advanced Segmentation. Without backend support for matching networks
// the Type choice offers no network the Yagi does not already have.
[[nodiscard]] std::vector<PropertySection> build_yagi_property_sections(const domain::AntennaDocument& document,
                                                                        const domain::YagiComponent& yagi,
                                                                        char separator,
                                                                        bool matching_networks_supported,
                                                                        const ObjectDisplayNames& names,
                                                                        SectionRowsGate* gate = nullptr);
[[nodiscard]] std::vector<PropertyRow> build_yagi_element_rows(const domain::AntennaDocument& document,
                                                               const domain::YagiComponent& yagi,
                                                               const domain::YagiElement& element, char separator,
                                                               const ObjectDisplayNames& names);
[[nodiscard]] PropertyView build_yagi_element_selection_sections(const domain::AntennaDocument& document,
                                                                 const domain::YagiComponent& yagi,
                                                                 const domain::YagiElement& element, char separator,
                                                                 const ObjectDisplayNames& names);

// Geometry, Advanced Segmentation, Derived and Electrical Size Adjustment.
[[nodiscard]] std::vector<PropertySection> build_radial_system_property_sections(
    const domain::AntennaDocument& document, const domain::RadialSystemComponent& radial, char separator);

// The type sections of a loop, Loop Array, Yagi or Radial System; none for
// the other component types.
[[nodiscard]] std::optional<PropertyView> build_element_selection_view(const domain::AntennaDocument& document,
                                                                       const domain::ObjectId& id, char separator,
                                                                       const ObjectDisplayNames& names);

}  // namespace orvex::app
