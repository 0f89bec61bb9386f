/*
 * Builds property rows and sections shared by many component kinds. These are design-frequency
 * rows, per-axis point rows (editable and bound, or read-only), the advanced segmentation section,
 * and an electrical-size section that compares a size with the free-space wavelength. Several
 * builders come in two overloads: one takes an explicit frequency in hertz plus a display unit,
 * and the other reads the document's active frequency and binds the row to a document-level key.
 * The wavelength-relative append functions build an electrical-size section and flatten it into an
 * existing row list after a heading row. Anonymous helpers supply axis labels, unavailable
 * placeholders and choice keys.
 */
#include "orvex/app/property_sections/component_rows.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <cmath>
#include <string>

namespace orvex::app {

using domain::ParameterDimension;

namespace {

// Labels use upper-case axis letters and binding keys use lower-case ones. For example, label
// "Center" with prefix "loop.center" gives label "Center X" and key "loop.center.x".
constexpr char AXES[3] = {'X', 'Y', 'Z'};
constexpr char KEY_AXES[3] = {'x', 'y', 'z'};

// Shown when a manual segmentation preference has no stored segment count.
constexpr std::uint32_t DEFAULT_MANUAL_SEGMENTS = 11;
// Used in place of automatic controls that the preference does not store, so the four control rows
// still show numbers.
constexpr domain::AutomaticSegmentationControls DEFAULT_CONTROLS{400, 20, 2.0, 1};

// Joins the label and axis with one space; for example, "Feed" and 'Y' give "Feed Y".
std::string axis_label(std::string_view label, char axis) {
    std::string out{label};
    out += ' ';
    out += axis;
    return out;
}

std::string unavailable() { return std::string{property_text(TextId::PropertyValueUnavailable)}; }

// A single placeholder row with no unit. The point builders return just this row instead of three
// when the point is absent.
PropertyRow unavailable_row(std::string_view label) {
    return make_text_property_row(label, property_text(TextId::PropertyValueUnavailable), "");
}

// These keys must stay equal to the choice keys listed in build_advanced_segmentation_section, so
// the current value names one of the offered choices. A value outside the four cases falls back to
// "uniform".
std::string_view distribution_key(domain::SegmentDistribution distribution) noexcept {
    switch (distribution) {
        case domain::SegmentDistribution::Uniform: return "uniform";
        case domain::SegmentDistribution::TaperBothEnds: return "both-ends";
        case domain::SegmentDistribution::TaperAtStart: return "start";
        case domain::SegmentDistribution::TaperAtEnd: return "end";
    }
    return "uniform";
}

// Counts and other whole-number settings go through the ordinary number row with no unit; the
// value arrives as a double.
PropertyRow whole_number_row(std::string_view label, double value, PropertyField field, char separator) {
    return make_number_property_row(label, value, "", std::move(field), separator);
}

}  // namespace

// Without a reference the name is returned unchanged. With one, the name and reference are filled
// into the localized name-with-reference pattern.
std::string name_with_reference(std::string_view name, const std::string* reference) {
    if (!reference)
        return std::string{name};
    return fill_text(property_text(TextId::PropertyNameWithReference), {name, *reference});
}

// Converts hertz into the display unit by dividing by the unit's size. For example, 14,200,000 Hz
// in a unit of size 1,000,000 reads 14.2. Edits go to the simulation frequency field.
PropertyRow make_design_frequency_row(double frequency_hz, domain::FrequencyUnit unit, char separator) {
    return make_number_property_row(property_text(TextId::PropertyRowDesignFrequency),
                                    frequency_hz / frequency_unit_size(unit), frequency_unit_symbol(unit),
                                    PropertyField{PropertyField::SimulationFrequency{}}, separator);
}

// Unlike the unit-based overload, this row targets the document itself under the key
// "simulation.activeFrequency" with the frequency dimension, and it passes the raw hertz value.
PropertyRow make_active_frequency_row(const domain::AntennaDocument& document, std::string_view label,
                                      char separator) {
    return make_bound_property_row(document, domain::PropertyTarget{domain::PropertyTarget::Document{}}, label,
                                   "simulation.activeFrequency", ParameterDimension::Frequency,
                                   document.simulation.active_frequency.hertz(), separator,
                                   PropertyField{PropertyField::SimulationFrequency{}});
}

// The same bound row as make_active_frequency_row, labelled as the design frequency.
PropertyRow make_design_frequency_row(const domain::AntennaDocument& document, char separator) {
    return make_active_frequency_row(document, property_text(TextId::PropertyRowDesignFrequency), separator);
}

// Returns three editable rows, one per axis, or a single unavailable row when the point is absent.
// Every row targets the whole component (no sub-object) and uses the key prefix plus ".x", ".y" or
// ".z".
std::vector<PropertyRow> make_bound_point_rows(const domain::AntennaDocument& document,
                                               const domain::ObjectId& component_id, std::string_view label,
                                               std::string_view key_prefix,
                                               const std::optional<domain::Point3>& point, char separator) {
    std::vector<PropertyRow> rows;
    if (!point) {
        rows.push_back(unavailable_row(label));
        return rows;
    }
    const domain::PropertyTarget target{domain::PropertyTarget::SemanticObject{component_id, std::nullopt}};
    const double coordinates[3] = {point->x(), point->y(), point->z()};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::string key{key_prefix};
        key += '.';
        key += KEY_AXES[axis];
        rows.push_back(make_bound_property_row(document, target, axis_label(label, AXES[axis]), key,
                                               ParameterDimension::Length, coordinates[axis], separator));
    }
    return rows;
}

// Read-only counterpart of make_bound_point_rows: three metre readouts, or one unavailable row.
// The rows carry no binding key or editable field.
std::vector<PropertyRow> make_point_readout_rows(std::string_view label, const std::optional<domain::Point3>& point,
                                                 char separator) {
    std::vector<PropertyRow> rows;
    if (!point) {
        rows.push_back(unavailable_row(label));
        return rows;
    }
    const double coordinates[3] = {point->x(), point->y(), point->z()};
    for (std::size_t axis = 0; axis < 3; ++axis)
        rows.push_back(make_number_readout_row(axis_label(label, AXES[axis]), coordinates[axis], "m", separator));
    return rows;
}

// Manual mode yields two rows, the mode choice and the segment count, and returns early. Automatic
// mode yields six: the mode, the distribution choice and four control numbers. Missing optional
// values fall back to the defaults above; for example, manual mode with no stored count shows 11.
PropertySection build_advanced_segmentation_section(const domain::SemanticComponent& component,
                                                    std::string_view manual_count_label, char separator) {
    using F = PropertyField;
    const domain::ObjectId& id = component.id();
    const domain::SegmentationPreference segmentation = component.segmentation();
    const bool manual = segmentation.mode == domain::SegmentationMode::Manual;

    PropertySection section = titled_section(TextId::PropertySectionAdvancedSegmentation);
    section.rows.push_back(make_choice_property_row(
        property_text(TextId::PropertyRowSegmentationMode), manual ? "manual" : "automatic",
        {PropertyChoice{"automatic", std::string{property_text(TextId::SegmentationAutomatic)}},
         PropertyChoice{"manual", std::string{property_text(TextId::SegmentationManual)}}},
        F{F::ComponentSegmentationMode{id}}));
    if (manual) {
        section.rows.push_back(whole_number_row(manual_count_label,
                                                segmentation.segment_count.value_or(DEFAULT_MANUAL_SEGMENTS),
                                                F{F::ComponentManualSegmentCount{id}}, separator));
        return section;
    }
    // With no stored distribution the choice shows "uniform".
    section.rows.push_back(make_choice_property_row(
        property_text(TextId::PropertyRowDistribution),
        distribution_key(segmentation.distribution.value_or(domain::SegmentDistribution::Uniform)),
        {PropertyChoice{"uniform", std::string{property_text(TextId::DistributionUniform)}},
         PropertyChoice{"both-ends", std::string{property_text(TextId::DistributionBothEnds)}},
         PropertyChoice{"start", std::string{property_text(TextId::DistributionStart)}},
         PropertyChoice{"end", std::string{property_text(TextId::DistributionEnd)}}},
        F{F::ComponentSegmentationDistribution{id}}));
    const domain::AutomaticSegmentationControls controls = segmentation.controls.value_or(DEFAULT_CONTROLS);
    section.rows.push_back(whole_number_row(property_text(TextId::PropertyRowFineDenominator),
                                            controls.fine_denominator, F{F::ComponentFineDenominator{id}},
                                            separator));
    section.rows.push_back(whole_number_row(property_text(TextId::PropertyRowCoarseDenominator),
                                            controls.coarse_denominator, F{F::ComponentCoarseDenominator{id}},
                                            separator));
    section.rows.push_back(whole_number_row(property_text(TextId::PropertyRowGrowthMultiplier),
                                            controls.growth_multiplier, F{F::ComponentGrowthMultiplier{id}},
                                            separator));
    section.rows.push_back(whole_number_row(property_text(TextId::PropertyRowFineEndCount),
                                            controls.fine_end_count, F{F::ComponentFineEndCount{id}}, separator));
    return section;
}

namespace {

// Design frequency, λ₀, the size, its ratio to λ₀ and the Adjust row.
PropertySection electrical_size_section(PropertyRow design_frequency, double frequency_hz,
                                        std::string_view size_label, std::string_view size_symbol, double size_m,
                                        PropertyField target_ratio_field, char separator) {
    // Free-space wavelength from the speed of light in m/s; for example, 14.2 MHz gives about
    // 21.11 m. A zero frequency gives infinity and a negative one gives a negative length, and the
    // next line rejects both, as well as NaN.
    const double wavelength = 299792458.0 / frequency_hz;
    const bool wavelength_known = std::isfinite(wavelength) && wavelength > 0.0;
    // The ratio text stays unavailable unless the wavelength is usable, the ratio is finite and
    // locale formatting succeeds. The same text then fills both the ratio row and the target row.
    // For example, a 21.11 m perimeter at a 21.11 m wavelength gives a ratio of about 1.
    std::string ratio = unavailable();
    if (wavelength_known)
        if (const double r = size_m / wavelength; std::isfinite(r))
            if (auto text = format_rounded_value_for_locale(r, separator))
                ratio = std::move(*text);

    PropertySection section = titled_section(TextId::PropertySectionElectricalSize);
    section.rows.push_back(std::move(design_frequency));
    // When the wavelength is unusable, the row shows the unavailable text but still passes "m" as
    // its third argument.
    section.rows.push_back(wavelength_known ? make_number_readout_row(property_text(TextId::PropertyRowWavelength),
                                                                      wavelength, "m", separator)
                                            : make_text_property_row(property_text(TextId::PropertyRowWavelength),
                                                                     unavailable(), "m"));
    // The size readout is always shown, even when the ratio is unavailable.
    section.rows.push_back(make_number_readout_row(size_label, size_m, "m", separator));
    // The ratio label is built by filling the caller's size label into the size-ratio pattern.
    section.rows.push_back(
        make_text_property_row(fill_text(property_text(TextId::PropertyRowSizeRatio), {size_label}), ratio, ""));
    // The target row is built field by field. Its value is the current ratio text, it carries the
    // adjust note text, and its Adjust editor's button writes to the caller's target-ratio field.
    PropertyRow target{fill_text(property_text(TextId::PropertyRowTargetRatio), {size_symbol}),
                       ratio,
                       {},
                       std::string{property_text(TextId::AdjustTargetNote)},
                       PropertyEditor{PropertyEditor::Adjust{std::string{property_text(TextId::AdjustButton)},
                                                             std::move(target_ratio_field)}}};
    section.rows.push_back(std::move(target));
    return section;
}

// Flattens a section into a row list: first a heading row saying sizes are wavelength-relative,
// then the section's rows moved in order. The section's own title is dropped.
void append_size_rows(std::vector<PropertyRow>& rows, PropertySection section) {
    rows.push_back(make_text_property_row(property_text(TextId::PropertyRowSizeAdjustment),
                                          property_text(TextId::WavelengthRelative), ""));
    for (PropertyRow& row : section.rows)
        rows.push_back(std::move(row));
}

}  // namespace

// Explicit-frequency overload: the design frequency row shows the given unit, and the wavelength
// uses the same frequency_hz.
PropertySection build_electrical_size_section(double frequency_hz, domain::FrequencyUnit unit,
                                              std::string_view size_label, std::string_view size_symbol,
                                              double size_m, PropertyField target_ratio_field, char separator) {
    return electrical_size_section(make_design_frequency_row(frequency_hz, unit, separator), frequency_hz,
                                   size_label, size_symbol, size_m, std::move(target_ratio_field), separator);
}

// Document overload: both the design frequency row and the wavelength come from the document's
// active frequency, so the two always agree.
PropertySection build_electrical_size_section(const domain::AntennaDocument& document, std::string_view size_label,
                                              std::string_view size_symbol, double size_m,
                                              PropertyField target_ratio_field, char separator) {
    return electrical_size_section(make_design_frequency_row(document, separator),
                                   document.simulation.active_frequency.hertz(), size_label, size_symbol, size_m,
                                   std::move(target_ratio_field), separator);
}

// Used where wavelength-relative rows sit inside another row list instead of forming their own
// section.
void append_wavelength_relative_rows(std::vector<PropertyRow>& rows, double frequency_hz, domain::FrequencyUnit unit,
                                     std::string_view size_label, std::string_view size_symbol, double size_m,
                                     PropertyField target_ratio_field, char separator) {
    append_size_rows(rows, build_electrical_size_section(frequency_hz, unit, size_label, size_symbol, size_m,
                                                         std::move(target_ratio_field), separator));
}

// Document-frequency form of the append above, with the design frequency row bound to the
// document.
void append_wavelength_relative_rows(std::vector<PropertyRow>& rows, const domain::AntennaDocument& document,
                                     std::string_view size_label, std::string_view size_symbol, double size_m,
                                     PropertyField target_ratio_field, char separator) {
    append_size_rows(rows, build_electrical_size_section(document, size_label, size_symbol, size_m,
                                                         std::move(target_ratio_field), separator));
}

}  // namespace orvex::app
