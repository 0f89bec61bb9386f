#pragma once

// The data model of the Properties panel: a heading and titled sections of
// rows, how each row is edited, the editable fields, the structural actions
// and a committed value. Plain values that own their texts; a view is built,
// drawn and dropped within one frame.

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/components/element_kinds.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Fields: the one editable value a commit is written to. Equality is
// structural; the panel finds a row's text buffer by it across frames.

#define ORVEX_FIELD_WITHOUT_PAYLOAD(Name)                             \
    struct Name {                                                     \
        static constexpr std::string_view NAME = #Name;               \
        friend bool operator==(const Name&, const Name&) = default;   \
    };
#define ORVEX_FIELD_WITH_ID(Name, member)                             \
    struct Name {                                                     \
        static constexpr std::string_view NAME = #Name;               \
        domain::ObjectId member;                                      \
        friend bool operator==(const Name&, const Name&) = default;   \
    };
#define ORVEX_FIELD_WITH_ELEMENT(Name)                                \
    struct Name {                                                     \
        static constexpr std::string_view NAME = #Name;               \
        domain::ObjectId component_id;                                \
        domain::ObjectId element_id;                                  \
        friend bool operator==(const Name&, const Name&) = default;   \
    };
#define ORVEX_FIELD_WITH_SECTION(Name)                                \
    struct Name {                                                     \
        static constexpr std::string_view NAME = #Name;               \
        domain::ObjectId component_id;                                \
        domain::ObjectId element_id;                                  \
        std::size_t section_index = 0;                                \
        friend bool operator==(const Name&, const Name&) = default;   \
    };

struct PropertyField {
    ORVEX_FIELD_WITHOUT_PAYLOAD(DocumentName)
    ORVEX_FIELD_WITHOUT_PAYLOAD(DocumentDescription)
    ORVEX_FIELD_WITHOUT_PAYLOAD(VisualGroundPlane)
    ORVEX_FIELD_WITHOUT_PAYLOAD(GroundMode)
    ORVEX_FIELD_WITHOUT_PAYLOAD(SimulationFrequency)
    ORVEX_FIELD_WITHOUT_PAYLOAD(SimulationReferenceImpedance)
    ORVEX_FIELD_WITHOUT_PAYLOAD(RealGroundPermittivity)
    ORVEX_FIELD_WITHOUT_PAYLOAD(RealGroundConductivity)
    ORVEX_FIELD_WITH_ID(FeedPointPosition, feed_point_id)
    ORVEX_FIELD_WITHOUT_PAYLOAD(MaterialSelection)
    ORVEX_FIELD_WITH_ID(MaterialName, material_id)
    ORVEX_FIELD_WITH_ID(MaterialConductivity, material_id)
    ORVEX_FIELD_WITH_ID(ComponentName, component_id)
    ORVEX_FIELD_WITH_ID(ComponentVisibility, component_id)
    ORVEX_FIELD_WITH_ID(ComponentEnabled, component_id)
    ORVEX_FIELD_WITH_ID(ComponentMaterial, component_id)
    ORVEX_FIELD_WITH_ID(ComponentRoll, component_id)
    ORVEX_FIELD_WITH_ID(ComponentPitch, component_id)
    ORVEX_FIELD_WITH_ID(ComponentYaw, component_id)
    ORVEX_FIELD_WITH_ID(ComponentSegmentationMode, component_id)
    ORVEX_FIELD_WITH_ID(ComponentSegmentationDistribution, component_id)
    ORVEX_FIELD_WITH_ID(ComponentManualSegmentCount, component_id)
    ORVEX_FIELD_WITH_ID(ComponentFineDenominator, component_id)
    ORVEX_FIELD_WITH_ID(ComponentCoarseDenominator, component_id)
    ORVEX_FIELD_WITH_ID(ComponentGrowthMultiplier, component_id)
    ORVEX_FIELD_WITH_ID(ComponentFineEndCount, component_id)
    ORVEX_FIELD_WITH_ID(RadialCount, component_id)
    ORVEX_FIELD_WITH_ID(DipoleMode, component_id)
    ORVEX_FIELD_WITH_ID(DipoleSymmetry, component_id)
    ORVEX_FIELD_WITH_ID(StraightWireTargetRatio, component_id)
    ORVEX_FIELD_WITH_ID(VerticalTargetRatio, component_id)
    ORVEX_FIELD_WITH_ID(DipoleTargetRatio, component_id)
    ORVEX_FIELD_WITH_ID(RadialTargetRatio, component_id)
    ORVEX_FIELD_WITH_ID(LoopTargetRatio, component_id)
    ORVEX_FIELD_WITH_ELEMENT(LoopArrayElementName)
    ORVEX_FIELD_WITH_ELEMENT(LoopArrayTargetRatio)
    ORVEX_FIELD_WITH_ELEMENT(YagiElementName)
    ORVEX_FIELD_WITH_ELEMENT(YagiElementTargetRatio)
    ORVEX_FIELD_WITH_SECTION(YagiProfileHalfLength)
    ORVEX_FIELD_WITH_SECTION(YagiProfileDiameter)
    ORVEX_FIELD_WITH_ID(YagiMatchingKind, component_id)
    ORVEX_FIELD_WITH_ID(NamedParameter, parameter_id)
    // One bindable semantic property, such as dipole.totalLength of one Dipole.
    struct SemanticProperty {
        static constexpr std::string_view NAME = "SemanticProperty";
        domain::PropertyTarget target;
        std::string property_id;
        domain::ParameterDimension dimension = domain::ParameterDimension::Scalar;
        friend bool operator==(const SemanticProperty&, const SemanticProperty&) = default;
    };

    std::variant<DocumentName, DocumentDescription, VisualGroundPlane, GroundMode, SimulationFrequency,
                 SimulationReferenceImpedance, RealGroundPermittivity, RealGroundConductivity, FeedPointPosition,
                 MaterialSelection, MaterialName, MaterialConductivity, ComponentName, ComponentVisibility,
                 ComponentEnabled, ComponentMaterial, ComponentRoll, ComponentPitch, ComponentYaw,
                 ComponentSegmentationMode, ComponentSegmentationDistribution, ComponentManualSegmentCount,
                 ComponentFineDenominator, ComponentCoarseDenominator, ComponentGrowthMultiplier,
                 ComponentFineEndCount, RadialCount, DipoleMode, DipoleSymmetry, StraightWireTargetRatio,
                 VerticalTargetRatio, DipoleTargetRatio, RadialTargetRatio, LoopTargetRatio, LoopArrayElementName,
                 LoopArrayTargetRatio, YagiElementName, YagiElementTargetRatio, YagiProfileHalfLength,
                 YagiProfileDiameter, YagiMatchingKind, NamedParameter, SemanticProperty>
        value;

    template <class T>
    [[nodiscard]] bool is() const noexcept {
        return std::holds_alternative<T>(value);
    }
    template <class T>
    [[nodiscard]] const T* get() const noexcept {
        return std::get_if<T>(&value);
    }

    friend bool operator==(const PropertyField&, const PropertyField&) = default;
};

#undef ORVEX_FIELD_WITHOUT_PAYLOAD
#undef ORVEX_FIELD_WITH_ID
#undef ORVEX_FIELD_WITH_ELEMENT
#undef ORVEX_FIELD_WITH_SECTION

static_assert(std::variant_size_v<decltype(PropertyField::value)> == 43);

// Differs for unequal fields: "DocumentName", "MaterialName(<id>)",
// "YagiProfileDiameter{component_id: ..., element_id: ..., section_index: 2}".
[[nodiscard]] std::string property_field_text(const PropertyField& field);

// ---------------------------------------------------------------------------
// Structural actions of the Action rows.

struct PropertyAction {
    struct AddCustomMaterial {
        friend bool operator==(const AddCustomMaterial&, const AddCustomMaterial&) = default;
    };
    struct RemoveCustomMaterial {
        domain::ObjectId material_id;
        friend bool operator==(const RemoveCustomMaterial&, const RemoveCustomMaterial&) = default;
    };
    struct AddLoopArrayElement {
        domain::ObjectId component_id;
        domain::ElementRole role = domain::ElementRole::Director;
        friend bool operator==(const AddLoopArrayElement&, const AddLoopArrayElement&) = default;
    };
    struct RemoveLoopArrayElement {
        domain::ObjectId component_id;
        domain::ObjectId element_id;
        friend bool operator==(const RemoveLoopArrayElement&, const RemoveLoopArrayElement&) = default;
    };
    struct AddYagiElement {
        domain::ObjectId component_id;
        domain::ElementRole role = domain::ElementRole::Director;
        friend bool operator==(const AddYagiElement&, const AddYagiElement&) = default;
    };
    struct RemoveYagiElement {
        domain::ObjectId component_id;
        domain::ObjectId element_id;
        friend bool operator==(const RemoveYagiElement&, const RemoveYagiElement&) = default;
    };
    // A new named parameter that holds the property's value and drives it
    // from then on. The row proposes the name; the panel puts in the one the
    // user typed.
    struct BindNewParameter {
        domain::PropertyTarget target;
        std::string property_id;
        domain::ParameterDimension dimension = domain::ParameterDimension::Scalar;
        double value = 0.0;                       // SI, as the row showed it
        std::optional<std::string> display_unit;  // the panel's unit of the dimension, when it has one
        std::string name;
        friend bool operator==(const BindNewParameter&, const BindNewParameter&) = default;
    };
    // The property keeps its current value; the parameter stays.
    struct UnbindProperty {
        domain::PropertyTarget target;
        std::string property_id;
        friend bool operator==(const UnbindProperty&, const UnbindProperty&) = default;
    };
    // Only a parameter that nothing binds or names.
    struct RemoveNamedParameter {
        domain::ObjectId parameter_id;
        friend bool operator==(const RemoveNamedParameter&, const RemoveNamedParameter&) = default;
    };

    std::variant<AddCustomMaterial, RemoveCustomMaterial, AddLoopArrayElement, RemoveLoopArrayElement, AddYagiElement,
                 RemoveYagiElement, BindNewParameter, UnbindProperty, RemoveNamedParameter>
        value;

    friend bool operator==(const PropertyAction&, const PropertyAction&) = default;
};

// ---------------------------------------------------------------------------
// Rows, sections and the view.

struct PropertyChoice {
    std::string key;
    std::string label;
    friend bool operator==(const PropertyChoice&, const PropertyChoice&) = default;
};

struct PropertyEditor {
    // Shown as selectable text.
    struct ReadOnly {
        friend bool operator==(const ReadOnly&, const ReadOnly&) = default;
    };
    // A text field starting with the row's value; multiline only for the
    // project description.
    struct Text {
        PropertyField field;
        bool multiline = false;
        friend bool operator==(const Text&, const Text&) = default;
    };
    // A text field and a button; commits only on the button.
    struct Adjust {
        std::string caption;
        PropertyField field;
        friend bool operator==(const Adjust&, const Adjust&) = default;
    };
    // A check box captioned with the row's value; commits "true" or "false".
    struct Toggle {
        PropertyField field;
        bool checked = false;
        friend bool operator==(const Toggle&, const Toggle&) = default;
    };
    // A drop-down list; commits the chosen key.
    struct Choice {
        std::string current;
        std::vector<PropertyChoice> choices;
        PropertyField field;
        friend bool operator==(const Choice&, const Choice&) = default;
    };
    // A button that hands its action to the commit routing.
    struct Action {
        std::string caption;
        std::optional<std::string> disabled_reason;
        bool enabled = true;
        PropertyAction action;
        friend bool operator==(const Action&, const Action&) = default;
    };

    std::variant<ReadOnly, Text, Adjust, Toggle, Choice, Action> value;

    template <class T>
    [[nodiscard]] const T* get() const noexcept {
        return std::get_if<T>(&value);
    }

    friend bool operator==(const PropertyEditor&, const PropertyEditor&) = default;
};

// The named-parameter button of a bindable row, drawn beside its value:
// bind to a new parameter while unbound, unbind while bound.
struct PropertyRowAction {
    std::string caption;
    std::string tooltip;
    PropertyAction action;
    friend bool operator==(const PropertyRowAction&, const PropertyRowAction&) = default;
};

struct PropertyRow {
    std::string label;
    std::string value;  // number, name or explanation; the current choice's label; the check box caption
    std::string unit;   // empty when the value has no unit
    std::optional<std::string> note;
    PropertyEditor editor;
    std::optional<PropertyRowAction> parameter_action{};
    friend bool operator==(const PropertyRow&, const PropertyRow&) = default;
};

// What a section stands for, whatever its title reads: the text identifier of
// its title and, for the section of one element, that element. The panel
// remembers open sections and Basic mode hides sections by it, never by the
// words, so a renamed element or a title in another language changes nothing.
struct PropertySectionKey {
    TextId title = TextId::Count;
    std::optional<domain::ObjectId> object;
    friend bool operator==(const PropertySectionKey&, const PropertySectionKey&) = default;
};

struct PropertySectionKeyHash {
    [[nodiscard]] std::size_t operator()(const PropertySectionKey& key) const noexcept;
};

struct PropertySection {
    std::string title;  // need not be unique within a view
    std::vector<PropertyRow> rows;
    PropertySectionKey key{};
    friend bool operator==(const PropertySection&, const PropertySection&) = default;
};

// An empty section titled with the text `title` and keyed by it.
[[nodiscard]] PropertySection titled_section(TextId title);

struct PropertyView {
    std::string heading;
    std::vector<PropertySection> sections;
    friend bool operator==(const PropertyView&, const PropertyView&) = default;
};

// A committed value: typed text, "true"/"false" or a chosen key, as given.
struct PropertyCommit {
    PropertyField field;
    std::string text;
    friend bool operator==(const PropertyCommit&, const PropertyCommit&) = default;
};

// What the Properties panel shows: one of the three document-level views or
// one document object. The editor shell maps its own selection onto this.
struct PropertySelection {
    enum class Kind : std::uint8_t { Project, Environment, Simulation, Object };

    Kind kind = Kind::Project;
    std::optional<domain::ObjectId> object_id;  // present exactly for Object

    [[nodiscard]] static PropertySelection project() { return {Kind::Project, std::nullopt}; }
    [[nodiscard]] static PropertySelection environment() { return {Kind::Environment, std::nullopt}; }
    [[nodiscard]] static PropertySelection simulation() { return {Kind::Simulation, std::nullopt}; }
    [[nodiscard]] static PropertySelection object(const domain::ObjectId& id) { return {Kind::Object, id}; }

    friend bool operator==(const PropertySelection&, const PropertySelection&) = default;
};

// ---------------------------------------------------------------------------
// Which sections are built with their rows. A section is asked with its key
// and occurrence number (how many earlier sections of the view have the same
// key); one it rejects keeps its title and gets no rows. The panel asks for
// the open sections only, so a closed section of a large beam costs nothing.
// An empty function wants every section.
using SectionRowsWanted = std::function<bool(const PropertySectionKey& key, std::size_t occurrence)>;

// Counts keys in view order, so that a builder can ask about a section
// before it builds the rows. Every section of the view passes through admit
// exactly once, in order.
class SectionRowsGate {
public:
    explicit SectionRowsGate(const SectionRowsWanted& wanted) : wanted_(wanted) {}
    [[nodiscard]] bool admit(const PropertySectionKey& key);

private:
    const SectionRowsWanted& wanted_;
    std::unordered_map<PropertySectionKey, std::size_t, PropertySectionKeyHash> seen_;
};

// Drops the rows of every section the function rejects.
void keep_wanted_rows(std::vector<PropertySection>& sections, const SectionRowsWanted& wanted);

// ---------------------------------------------------------------------------
// The texts a view is built from: always their English form, so a view reads
// the same in every interface language.
[[nodiscard]] inline std::string_view property_text(TextId id) noexcept { return text(id, UiLanguage::English); }

// ---------------------------------------------------------------------------
// Numbers by dimension and display unit.

// "mm" .. "ft", "deg"/"rad", "Hz" .. "GHz", "Ω", "F", "H"; empty for a scalar.
[[nodiscard]] std::string_view dimension_unit_symbol(domain::ParameterDimension dimension,
                                                     const domain::DisplayUnits& units) noexcept;
[[nodiscard]] std::string_view length_unit_symbol(domain::LengthUnit unit) noexcept;
[[nodiscard]] std::string_view frequency_unit_symbol(domain::FrequencyUnit unit) noexcept;
// Metres per display length unit, hertz per display frequency unit.
[[nodiscard]] double length_unit_size(domain::LengthUnit unit) noexcept;
[[nodiscard]] double frequency_unit_size(domain::FrequencyUnit unit) noexcept;

// An angle within max(|x|, 1)·2^-48 of a whole number becomes that number;
// zero (also -0) becomes +0.
[[nodiscard]] double snap_angle(double value) noexcept;

// The text of an SI value in the display unit of its dimension: lengths with
// two decimals, everything else in shortest form; fails when not finite.
domain::Result<std::string> format_dimension_value(double si_value, domain::ParameterDimension dimension,
                                                   const domain::DisplayUnits& units, char separator);

// A number already in the unit the row shows: two decimals when the unit is
// exactly "m", else shortest form; "Unavailable" when it cannot be formatted.
[[nodiscard]] std::string format_shown_number(double value, std::string_view unit, char separator);

// ---------------------------------------------------------------------------
// Row constructors.

[[nodiscard]] PropertyRow make_text_property_row(std::string_view label, std::string_view value,
                                                 std::string_view unit);
[[nodiscard]] PropertyRow make_property_row(std::string_view label, std::string_view caption, bool checked,
                                            PropertyField field);
[[nodiscard]] PropertyRow make_choice_property_row(std::string_view label, std::string_view current,
                                                   std::vector<PropertyChoice> choices, PropertyField field);
[[nodiscard]] PropertyRow make_text_edit_property_row(std::string_view label, std::string_view text,
                                                      PropertyField field, bool multiline);
[[nodiscard]] PropertyRow make_action_property_row(std::string_view label, std::string_view caption,
                                                   PropertyAction action, bool enabled,
                                                   std::optional<std::string_view> disabled_reason);
[[nodiscard]] PropertyRow make_number_property_row(std::string_view label, double value, std::string_view unit,
                                                   PropertyField field, char separator);
[[nodiscard]] PropertyRow make_number_readout_row(std::string_view label, double value, std::string_view unit,
                                                  char separator);

// Is this property of this target driven by a Property Binding of the document?
[[nodiscard]] bool is_property_bound(const domain::AntennaDocument& document, const domain::PropertyTarget& target,
                                     std::string_view property_id) noexcept;

// A free parameter name for a property: the property ID without its family,
// in camel case ("dipole.center.x" -> "centerX"), with the smallest number
// from 2 appended when a parameter already has that name.
[[nodiscard]] std::string propose_parameter_name(std::span<const domain::Parameter> parameters,
                                                 std::string_view property_id);

// A value a Property Binding can drive: read-only with a note naming the
// parameter and an Unbind button when bound, else a text field for the
// SemanticProperty field and a button that binds it to a new parameter.
[[nodiscard]] PropertyRow make_bound_property_row(const domain::AntennaDocument& document,
                                                  const domain::PropertyTarget& target, std::string_view label,
                                                  std::string_view property_id,
                                                  domain::ParameterDimension dimension, double si_value,
                                                  char separator);
// The same for a value the document also edits through a field of its own
// (the simulation settings): unbound, the text field commits to that field.
[[nodiscard]] PropertyRow make_bound_property_row(const domain::AntennaDocument& document,
                                                  const domain::PropertyTarget& target, std::string_view label,
                                                  std::string_view property_id,
                                                  domain::ParameterDimension dimension, double si_value,
                                                  char separator, PropertyField unbound_field);

}  // namespace orvex::app
