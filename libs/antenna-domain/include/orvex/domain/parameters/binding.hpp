#pragma once

#include "orvex/domain/components/component.hpp"
#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orvex::domain {

// Which object a bound property belongs to.
struct PropertyTarget {
    struct Document {
        friend bool operator==(const Document&, const Document&) = default;
    };
    struct SemanticObject {
        ObjectId object_id;
        std::optional<ObjectId> sub_object_id;
        friend bool operator==(const SemanticObject&, const SemanticObject&) = default;
    };

    std::variant<Document, SemanticObject> value;

    [[nodiscard]] bool is_document() const noexcept { return std::holds_alternative<Document>(value); }
    [[nodiscard]] const SemanticObject* semantic_object() const noexcept { return std::get_if<SemanticObject>(&value); }

    friend bool operator==(const PropertyTarget&, const PropertyTarget&) = default;
};

// One parameter-driven property; the list order is the order of application.
struct PropertyBinding {
    ObjectId id;
    PropertyTarget target;
    std::string property_id;
    ObjectId parameter_id;
    friend bool operator==(const PropertyBinding&, const PropertyBinding&) = default;
};

// ---------------------------------------------------------------------------
// Catalogue of bindable properties: a closed set, looked up by exact ID text.

inline constexpr std::size_t BINDABLE_PROPERTY_COUNT = 52;

// One enumerator per catalogue entry, in catalogue order, so that code
// writing a bound value can switch on it instead of comparing text again.
enum class BindableProperty : std::uint8_t {
    SimulationActiveFrequency,
    SimulationReferenceImpedance,
    LoadResistance,
    WireStartX,
    WireStartY,
    WireStartZ,
    WireEndX,
    WireEndY,
    WireEndZ,
    WireDiameter,
    VerticalBaseX,
    VerticalBaseY,
    VerticalBaseZ,
    VerticalHeight,
    VerticalDiameter,
    DipoleCenterX,
    DipoleCenterY,
    DipoleCenterZ,
    DipoleTotalLength,
    DipoleDiameter,
    DipoleIncludedAngle,
    RadialCenterX,
    RadialCenterY,
    RadialCenterZ,
    RadialLength,
    RadialDiameter,
    RadialStartAzimuth,
    RadialElevation,
    LoopCenterX,
    LoopCenterY,
    LoopCenterZ,
    LoopWidth,
    LoopHeight,
    LoopDiameter,
    LoopArrayBoomOriginX,
    LoopArrayBoomOriginY,
    LoopArrayBoomOriginZ,
    LoopArrayElementBoomPosition,
    LoopArrayElementWidth,
    LoopArrayElementHeight,
    LoopArrayElementDiameter,
    YagiBoomOriginX,
    YagiBoomOriginY,
    YagiBoomOriginZ,
    YagiElementBoomPosition,
    YagiElementTotalLength,
    YagiElementDiameter,
    YagiMatchingRodLength,
    YagiMatchingRodSpacing,
    YagiMatchingRodDiameter,
    YagiMatchingTapPosition,
    YagiMatchingCapacitorCapacitance,
};

// The leading text of a property ID ("wire.", "loopArray.element.", ...).
// It decides the target object and how the sub-object is addressed.
enum class PropertyFamily : std::uint8_t {
    Simulation,
    Load,
    Wire,
    Vertical,
    Dipole,
    Radial,
    LoopArrayElement,
    LoopArray,
    Loop,
    YagiElement,
    YagiMatching,
    Yagi,
};

enum class BindingTargetKind : std::uint8_t {
    Document,
    LumpedLoad,
    Component,
};

// What the binding target's sub_object_id must be.
enum class BindingSubObject : std::uint8_t {
    None,              // absent
    LoopArrayElement,  // the id of one of the Loop Array's elements
    YagiElement,       // the id of one of the Yagi's elements
    YagiMatchingPart,  // a part of the Yagi's matching network
};

struct BindablePropertyEntry {
    BindableProperty property;
    std::string_view id;
    PropertyFamily family;
    ParameterDimension dimension;
    BindingTargetKind target_kind;
    std::optional<ComponentKind> component_kind;  // present for component properties
    BindingSubObject sub_object;
};

// Every entry, in catalogue order (index == BindableProperty value).
[[nodiscard]] std::span<const BindablePropertyEntry> bindable_property_catalogue() noexcept;
[[nodiscard]] const BindablePropertyEntry& bindable_property_entry(BindableProperty property) noexcept;
// Exact, case-sensitive text; nullptr when the ID is not in the catalogue.
[[nodiscard]] const BindablePropertyEntry* find_bindable_property(std::string_view property_id) noexcept;
[[nodiscard]] std::optional<ParameterDimension> property_dimension(std::string_view property_id) noexcept;

// ---------------------------------------------------------------------------
// Checking one binding against a document.

// How the editor names one bindable property with the dimension its
// parameter must have.
struct SemanticProperty {
    PropertyTarget target;
    std::string property_id;
    ParameterDimension dimension;
    friend bool operator==(const SemanticProperty&, const SemanticProperty&) = default;
};

// What validate_property_binding accepted; property_id is the catalogue's
// own constant text, so it outlives the caller's string.
struct PropertyDescriptor {
    std::string_view property_id;
    ParameterDimension dimension;
    BindableProperty property;
    friend bool operator==(const PropertyDescriptor&, const PropertyDescriptor&) = default;
};

struct LumpedLoad;
class SemanticComponent;
class YagiElement;
class YagiComponent;
struct YagiMatchingValues;

DomainError new_property_binding_error(std::string message);

// Is this property bindable on this target? The target already looked up:
// the first component and the first Lumped Load whose ID is the target's
// (null when none). Documents use their hash indexes to find them.
Result<PropertyDescriptor> validate_property_binding_for(const PropertyTarget& target, std::string_view property_id,
                                                         const SemanticComponent* component, const LumpedLoad* load);

// "Property Binding dimension does not match its semantic property".
Status check_property_binding_dimension(const PropertyDescriptor& descriptor, ParameterDimension dimension);

// Target rules of the Yagi sub-elements.
[[nodiscard]] bool check_yagi_element_binding_target(std::span<const YagiElement> elements,
                                                     std::string_view property_id, const ObjectId& sub_object_id);
[[nodiscard]] bool check_yagi_matching_binding_target(std::string_view property_id,
                                                      const std::optional<ObjectId>& sub_object_id,
                                                      const YagiComponent& yagi);

enum class MatchingCapacitor : std::uint8_t {
    Series,
    Shunt,
};

// The capacitor a capacitance binding drives: the part its sub-object names;
// without a sub-object the series capacitor, but only when the network has no
// shunt capacitor (otherwise the choice would be ambiguous). None otherwise.
[[nodiscard]] std::optional<MatchingCapacitor> bound_matching_capacitor(const YagiMatchingValues& values,
                                                                        const std::optional<ObjectId>& sub_object_id);

}  // namespace orvex::domain
