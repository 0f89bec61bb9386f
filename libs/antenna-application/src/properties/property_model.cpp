#include "orvex/app/properties/property_model.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace orvex::app {

using domain::ParameterDimension;
using domain::Result;

namespace {

void append_id_member(std::string& out, std::string_view name, const domain::ObjectId& id) {
    out += name;
    out += ": ";
    out += id.to_string();
}

std::string target_text(const domain::PropertyTarget& target) {
    if (const auto* object = target.semantic_object()) {
        std::string out = "SemanticObject{object_id: ";
        out += object->object_id.to_string();
        out += ", sub_object_id: ";
        out += object->sub_object_id ? object->sub_object_id->to_string() : std::string{"none"};
        out += '}';
        return out;
    }
    return "Document";
}

}  // namespace

std::string property_field_text(const PropertyField& field) {
    return std::visit(
        [](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            std::string out{F::NAME};
            if constexpr (requires { f.feed_point_id; }) {
                out += '(' + f.feed_point_id.to_string() + ')';
            } else if constexpr (requires { f.material_id; }) {
                out += '(' + f.material_id.to_string() + ')';
            } else if constexpr (requires { f.parameter_id; }) {
                out += '(' + f.parameter_id.to_string() + ')';
            } else if constexpr (requires { f.element_id; }) {
                out += '{';
                append_id_member(out, "component_id", f.component_id);
                out += ", ";
                append_id_member(out, "element_id", f.element_id);
                if constexpr (requires { f.section_index; }) {
                    out += ", section_index: ";
                    out += domain::decimal_text(f.section_index);
                }
                out += '}';
            } else if constexpr (requires { f.component_id; }) {
                out += '(' + f.component_id.to_string() + ')';
            } else if constexpr (requires { f.property_id; }) {
                out += "{target: " + target_text(f.target) + ", property_id: " + f.property_id +
                       ", dimension: " + domain::decimal_text(static_cast<std::uint64_t>(f.dimension)) + '}';
            }
            return out;
        },
        field.value);
}

std::string_view length_unit_symbol(domain::LengthUnit unit) noexcept {
    switch (unit) {
        case domain::LengthUnit::Millimeter: return "mm";
        case domain::LengthUnit::Centimeter: return "cm";
        case domain::LengthUnit::Meter: return "m";
        case domain::LengthUnit::Kilometer: return "km";
        case domain::LengthUnit::Inch: return "in";
        case domain::LengthUnit::Foot: return "ft";
    }
    return "m";
}

std::string_view frequency_unit_symbol(domain::FrequencyUnit unit) noexcept {
    switch (unit) {
        case domain::FrequencyUnit::Hertz: return "Hz";
        case domain::FrequencyUnit::Kilohertz: return "kHz";
        case domain::FrequencyUnit::Megahertz: return "MHz";
        case domain::FrequencyUnit::Gigahertz: return "GHz";
    }
    return "Hz";
}

double length_unit_size(domain::LengthUnit unit) noexcept {
    switch (unit) {
        case domain::LengthUnit::Millimeter: return 0.001;
        case domain::LengthUnit::Centimeter: return 0.01;
        case domain::LengthUnit::Meter: return 1.0;
        case domain::LengthUnit::Kilometer: return 1000.0;
        case domain::LengthUnit::Inch: return 0.0254;
        case domain::LengthUnit::Foot: return 0.3048;
    }
    return 1.0;
}

double frequency_unit_size(domain::FrequencyUnit unit) noexcept {
    switch (unit) {
        case domain::FrequencyUnit::Hertz: return 1.0;
        case domain::FrequencyUnit::Kilohertz: return 1e3;
        case domain::FrequencyUnit::Megahertz: return 1e6;
        case domain::FrequencyUnit::Gigahertz: return 1e9;
    }
    return 1.0;
}

std::string_view dimension_unit_symbol(ParameterDimension dimension, const domain::DisplayUnits& units) noexcept {
    switch (dimension) {
        case ParameterDimension::Scalar: return "";
        case ParameterDimension::Length: return length_unit_symbol(units.length);
        case ParameterDimension::Angle: return units.angle == domain::AngleUnit::Radian ? "rad" : "deg";
        case ParameterDimension::Frequency: return frequency_unit_symbol(units.frequency);
        case ParameterDimension::Resistance: return "\u03a9";
        case ParameterDimension::Capacitance: return "F";
        case ParameterDimension::Inductance: return "H";
    }
    return "";
}

double snap_angle(double value) noexcept {
    if (value == 0.0)
        return 0.0;
    if (!std::isfinite(value))
        return value;
    const double whole = std::round(value);
    constexpr double TOLERANCE = 0x1p-48;
    if (std::fabs(value - whole) <= std::fmax(std::fabs(value), 1.0) * TOLERANCE)
        return whole == 0.0 ? 0.0 : whole;
    return value;
}

Result<std::string> format_dimension_value(double si_value, ParameterDimension dimension,
                                           const domain::DisplayUnits& units, char separator) {
    switch (dimension) {
        case ParameterDimension::Length:
            return format_length_for_locale(si_value / length_unit_size(units.length), separator);
        case ParameterDimension::Angle: {
            const double shown =
                units.angle == domain::AngleUnit::Radian ? si_value : si_value * domain::DEGREES_PER_RADIAN;
            return format_value_for_locale(snap_angle(shown), separator);
        }
        case ParameterDimension::Frequency:
            return format_value_for_locale(si_value / frequency_unit_size(units.frequency), separator);
        case ParameterDimension::Scalar:
        case ParameterDimension::Resistance:
        case ParameterDimension::Capacitance:
        case ParameterDimension::Inductance:
            break;
    }
    return format_value_for_locale(si_value, separator);
}

std::string format_shown_number(double value, std::string_view unit, char separator) {
    Result<std::string> text =
        unit == "m" ? format_length_for_locale(value, separator) : format_value_for_locale(value, separator);
    return text ? std::move(*text) : std::string{property_text(TextId::PropertyValueUnavailable)};
}

PropertyRow make_text_property_row(std::string_view label, std::string_view value, std::string_view unit) {
    return PropertyRow{std::string{label}, std::string{value}, std::string{unit}, std::nullopt,
                       PropertyEditor{PropertyEditor::ReadOnly{}}, std::nullopt};
}

PropertyRow make_property_row(std::string_view label, std::string_view caption, bool checked, PropertyField field) {
    return PropertyRow{std::string{label}, std::string{caption}, {}, std::nullopt,
                       PropertyEditor{PropertyEditor::Toggle{std::move(field), checked}}, std::nullopt};
}

PropertyRow make_choice_property_row(std::string_view label, std::string_view current,
                                     std::vector<PropertyChoice> choices, PropertyField field) {
    std::string value{current};
    for (const PropertyChoice& choice : choices) {
        if (choice.key == current) {
            value = choice.label;
            break;
        }
    }
    return PropertyRow{std::string{label}, std::move(value), {}, std::nullopt,
                       PropertyEditor{PropertyEditor::Choice{std::string{current}, std::move(choices),
                                                             std::move(field)}},
                       std::nullopt};
}

PropertyRow make_text_edit_property_row(std::string_view label, std::string_view text, PropertyField field,
                                        bool multiline) {
    return PropertyRow{std::string{label}, std::string{text}, {}, std::nullopt,
                       PropertyEditor{PropertyEditor::Text{std::move(field), multiline}}, std::nullopt};
}

PropertyRow make_action_property_row(std::string_view label, std::string_view caption, PropertyAction action,
                                     bool enabled, std::optional<std::string_view> disabled_reason) {
    std::optional<std::string> reason;
    if (disabled_reason)
        reason.emplace(*disabled_reason);
    return PropertyRow{std::string{label}, {}, {}, reason,
                       PropertyEditor{PropertyEditor::Action{std::string{caption}, reason, enabled,
                                                             std::move(action)}},
                       std::nullopt};
}

PropertyRow make_number_property_row(std::string_view label, double value, std::string_view unit,
                                     PropertyField field, char separator) {
    return PropertyRow{std::string{label}, format_shown_number(value, unit, separator), std::string{unit},
                       std::nullopt, PropertyEditor{PropertyEditor::Text{std::move(field), false}}, std::nullopt};
}

PropertyRow make_number_readout_row(std::string_view label, double value, std::string_view unit, char separator) {
    return make_text_property_row(label, format_shown_number(value, unit, separator), unit);
}

std::string propose_parameter_name(std::span<const domain::Parameter> parameters, std::string_view property_id) {
    // The family word ("dipole", "yagi") says nothing the row does not.
    const std::size_t family_end = property_id.find('.');
    std::string_view rest = family_end == std::string_view::npos ? property_id : property_id.substr(family_end + 1);
    std::string base;
    bool upper_next = false;
    for (const char c : rest) {
        if (c == '.') {
            upper_next = !base.empty();
            continue;
        }
        const bool word_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word_char)
            continue;
        base += upper_next && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper_next = false;
    }
    if (base.empty() || (base.front() >= '0' && base.front() <= '9'))
        base.insert(0, "p");
    base.resize(std::min(base.size(), domain::PARAMETER_NAME_LIMIT - 8));
    const auto taken = [&](std::string_view name) {
        return std::any_of(parameters.begin(), parameters.end(),
                           [&](const domain::Parameter& p) { return p.name() == name; });
    };
    if (!taken(base))
        return base;
    // The list is bounded, so one of the first size + 1 numbers is free.
    for (std::uint64_t n = 2;; ++n) {
        std::string name = base + domain::decimal_text(n);
        if (!taken(name))
            return name;
    }
}

namespace {

// The symbol a new parameter remembers as its display unit: the panel's unit
// of lengths, angles and frequencies; the other dimensions have no choice.
std::optional<std::string> parameter_display_unit(ParameterDimension dimension, const domain::DisplayUnits& units) {
    switch (dimension) {
        case ParameterDimension::Length:
        case ParameterDimension::Angle:
        case ParameterDimension::Frequency: return std::string{dimension_unit_symbol(dimension, units)};
        case ParameterDimension::Scalar:
        case ParameterDimension::Resistance:
        case ParameterDimension::Capacitance:
        case ParameterDimension::Inductance: break;
    }
    return std::nullopt;
}

const domain::PropertyBinding* find_binding(const domain::AntennaDocument& document,
                                            const domain::PropertyTarget& target,
                                            std::string_view property_id) noexcept {
    for (const domain::PropertyBinding& binding : document.property_bindings)
        if (binding.property_id == property_id && binding.target == target)
            return &binding;
    return nullptr;
}

}  // namespace

bool is_property_bound(const domain::AntennaDocument& document, const domain::PropertyTarget& target,
                       std::string_view property_id) noexcept {
    return find_binding(document, target, property_id) != nullptr;
}

PropertyRow make_bound_property_row(const domain::AntennaDocument& document, const domain::PropertyTarget& target,
                                    std::string_view label, std::string_view property_id,
                                    ParameterDimension dimension, double si_value, char separator) {
    return make_bound_property_row(
        document, target, label, property_id, dimension, si_value, separator,
        PropertyField{PropertyField::SemanticProperty{target, std::string{property_id}, dimension}});
}

PropertyRow make_bound_property_row(const domain::AntennaDocument& document, const domain::PropertyTarget& target,
                                    std::string_view label, std::string_view property_id,
                                    ParameterDimension dimension, double si_value, char separator,
                                    PropertyField unbound_field) {
    Result<std::string> text = format_dimension_value(si_value, dimension, document.display_units, separator);
    const bool shown = text.has_value();
    PropertyRow row{std::string{label},
                    shown ? std::move(*text) : std::string{property_text(TextId::PropertyValueUnavailable)},
                    std::string{dimension_unit_symbol(dimension, document.display_units)},
                    std::nullopt,
                    PropertyEditor{PropertyEditor::ReadOnly{}},
                    std::nullopt};
    if (const domain::PropertyBinding* binding = find_binding(document, target, property_id)) {
        const domain::Parameter* parameter = domain::find_parameter_by_id(document.parameters, binding->parameter_id);
        row.note = parameter ? fill_text(property_text(TextId::BoundPropertyNamedNote), {parameter->name()})
                             : std::string{property_text(TextId::BoundPropertyNote)};
        row.parameter_action = PropertyRowAction{
            std::string{property_text(TextId::UnbindParameterButton)},
            std::string{property_text(TextId::UnbindParameterTooltip)},
            PropertyAction{PropertyAction::UnbindProperty{target, std::string{property_id}}}};
        return row;
    }
    row.editor = PropertyEditor{PropertyEditor::Text{std::move(unbound_field), false}};
    // A value that cannot be shown cannot start a parameter either.
    if (shown)
        row.parameter_action = PropertyRowAction{
            std::string{property_text(TextId::BindParameterButton)},
            std::string{property_text(TextId::BindParameterTooltip)},
            PropertyAction{PropertyAction::BindNewParameter{target, std::string{property_id}, dimension, si_value,
                                                            parameter_display_unit(dimension, document.display_units),
                                                            propose_parameter_name(document.parameters, property_id)}}};
    return row;
}

std::size_t PropertySectionKeyHash::operator()(const PropertySectionKey& key) const noexcept {
    std::size_t hash = std::hash<std::uint16_t>{}(static_cast<std::uint16_t>(key.title));
    if (key.object)
        hash ^= std::hash<domain::ObjectId>{}(*key.object) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash;
}

PropertySection titled_section(TextId title) {
    return PropertySection{std::string{property_text(title)}, {}, PropertySectionKey{title, std::nullopt}};
}

bool SectionRowsGate::admit(const PropertySectionKey& key) {
    std::size_t& count = seen_[key];
    const std::size_t occurrence = count++;
    return !wanted_ || wanted_(key, occurrence);
}

void keep_wanted_rows(std::vector<PropertySection>& sections, const SectionRowsWanted& wanted) {
    if (!wanted)
        return;
    SectionRowsGate gate{wanted};
    for (PropertySection& section : sections)
        if (!gate.admit(section.key))
            section.rows = {};
}

}  // namespace orvex::app
