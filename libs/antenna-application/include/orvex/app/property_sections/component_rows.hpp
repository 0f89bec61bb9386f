#pragma once

// Rows and sections every component view shares: the 3-D point rows, the
// Advanced Segmentation section and the Electrical Size Adjustment section
// (also inline, for an element inside its own section).

#include "orvex/app/properties/property_model.hpp"
#include "orvex/domain/components/component.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// The point, or none when it could not be computed.
[[nodiscard]] inline std::optional<domain::Point3> point_or_none(const domain::Result<domain::Point3>& point) {
    return point ? std::optional<domain::Point3>{*point} : std::nullopt;
}

// "<name> · <display name>", or the name alone when the index has none.
[[nodiscard]] std::string name_with_reference(std::string_view name, const std::string* reference);

// Three bindable length rows "<label> X/Y/Z" for "<prefix>.x/.y/.z" of the
// component; one read-only "Unavailable" row when there is no point.
[[nodiscard]] std::vector<PropertyRow> make_bound_point_rows(const domain::AntennaDocument& document,
                                                             const domain::ObjectId& component_id,
                                                             std::string_view label, std::string_view key_prefix,
                                                             const std::optional<domain::Point3>& point,
                                                             char separator);

// Three read-only rows in metres with two decimals, or one "Unavailable" row.
[[nodiscard]] std::vector<PropertyRow> make_point_readout_rows(std::string_view label,
                                                               const std::optional<domain::Point3>& point,
                                                               char separator);

// Mode, then the manual count (11 when none is stored) or the distribution
// and the four automatic values (all stored or all defaults).
[[nodiscard]] PropertySection build_advanced_segmentation_section(const domain::SemanticComponent& component,
                                                                  std::string_view manual_count_label,
                                                                  char separator);

// The frequency in its display unit, editing SimulationFrequency.
[[nodiscard]] PropertyRow make_design_frequency_row(double frequency_hz, domain::FrequencyUnit unit, char separator);
// The document's active frequency the same way wherever it is shown, with
// the Bind… of `simulation.activeFrequency`; read-only while bound.
[[nodiscard]] PropertyRow make_active_frequency_row(const domain::AntennaDocument& document, std::string_view label,
                                                    char separator);
[[nodiscard]] PropertyRow make_design_frequency_row(const domain::AntennaDocument& document, char separator);

// Design frequency, λ₀, the size, its ratio to λ₀ and the Adjust row of the
// target ratio.
[[nodiscard]] PropertySection build_electrical_size_section(double frequency_hz, domain::FrequencyUnit unit,
                                                            std::string_view size_label,
                                                            std::string_view size_symbol, double size_m,
                                                            PropertyField target_ratio_field, char separator);
// At the document's active frequency, in its display unit; the Design
// frequency row is make_design_frequency_row's.
[[nodiscard]] PropertySection build_electrical_size_section(const domain::AntennaDocument& document,
                                                            std::string_view size_label,
                                                            std::string_view size_symbol, double size_m,
                                                            PropertyField target_ratio_field, char separator);

// The same rows after a "Size adjustment" row, appended to an element's rows.
void append_wavelength_relative_rows(std::vector<PropertyRow>& rows, double frequency_hz,
                                     domain::FrequencyUnit unit, std::string_view size_label,
                                     std::string_view size_symbol, double size_m,
                                     PropertyField target_ratio_field, char separator);
void append_wavelength_relative_rows(std::vector<PropertyRow>& rows, const domain::AntennaDocument& document,
                                     std::string_view size_label, std::string_view size_symbol, double size_m,
                                     PropertyField target_ratio_field, char separator);

}  // namespace orvex::app
