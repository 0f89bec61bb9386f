/*
 * Defines the antenna document as a plain value: simulation settings, name and description,
 * display units, the material catalog, components, electrical objects, parameters with their
 * property bindings, groups, and a revision stamp. Components are held through pointers to const,
 * so copying a document copies pointers rather than component data. The index-based list
 * operations below insert, remove or replace one entry and hand back whatever they displaced. The
 * size limits for names, descriptions and group membership are defined here beside the factories
 * that return Result.
 */
#pragma once

#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::domain {

// Each enumerator has an explicit value, so adding a unit never renumbers the existing ones; these
// choose how values are shown, while bound values are written in SI units.
enum class LengthUnit : std::uint8_t { Millimeter = 0, Centimeter = 1, Meter = 2, Kilometer = 3, Inch = 4, Foot = 5 };
enum class FrequencyUnit : std::uint8_t { Hertz = 0, Kilohertz = 1, Megahertz = 2, Gigahertz = 3 };
enum class AngleUnit : std::uint8_t { Degree = 0, Radian = 1 };

struct DisplayUnits {
    LengthUnit length = LengthUnit::Meter;
    FrequencyUnit frequency = FrequencyUnit::Megahertz;
    AngleUnit angle = AngleUnit::Degree;
    // The defaulted comparison checks all three units, so two settings are equal only when length,
    // frequency and angle all match.
    friend bool operator==(const DisplayUnits&, const DisplayUnits&) = default;
};

// The units every caller creates a new document with.
inline constexpr DisplayUnits DEFAULT_DISPLAY_UNITS{LengthUnit::Meter, FrequencyUnit::Megahertz, AngleUnit::Degree};

// Created is the value a new document starts with; the edit module's change summaries report Edit,
// Undo or Redo.
enum class RevisionSource : std::uint8_t { Created = 0, Edit = 1, Undo = 2, Redo = 3 };

inline constexpr std::size_t COMPONENT_GROUP_MAX_MEMBERS = 10000;

struct ComponentGroup {
    ObjectId id;
    std::string name;
    std::vector<ObjectId> member_ids;
    friend bool operator==(const ComponentGroup&, const ComponentGroup&) = default;
};

Result<ComponentGroup> new_component_group(ObjectId id, std::string name, std::vector<ObjectId> member_ids);

// Components are immutable, so documents share them: copying a document for
// history or for a worker costs a pointer per component.
using ComponentPtr = std::shared_ptr<const SemanticComponent>;

// Copying this aggregate duplicates every vector except the components' contents, which stay
// shared.
struct AntennaDocument {
    SimulationSettings simulation;
    std::string name;
    std::string description;
    DisplayUnits display_units;
    bool visual_ground_plane_visible = true;
    std::vector<Material> materials;
    std::vector<ComponentPtr> components;
    std::vector<FeedPoint> feed_points;
    std::vector<LumpedLoad> lumped_loads;
    std::vector<ElectricalJunction> junctions;
    std::vector<Parameter> parameters;
    // Bindings are written in list order, so when two of them target the same property, the later
    // one's value is the one that remains.
    std::vector<PropertyBinding> property_bindings;
    std::vector<ComponentGroup> component_groups;
    // The revision fields describe where this state came from rather than what it contains.
    std::uint64_t revision = 0;
    RevisionSource revision_source = RevisionSource::Created;
};

inline constexpr std::string_view DEFAULT_DOCUMENT_NAME = "Untitled Antenna";
// 14'200'000 Hz shows as 14.2 under the default Megahertz display unit.
inline constexpr double DEFAULT_ACTIVE_FREQUENCY_HZ = 14'200'000.0;
inline constexpr double DEFAULT_REFERENCE_IMPEDANCE_OHMS = 50.0;
// These limits count bytes, not characters, so multibyte text fits fewer characters.
inline constexpr std::size_t DOCUMENT_NAME_MAX_BYTES = 256;
inline constexpr std::size_t DOCUMENT_DESCRIPTION_MAX_BYTES = 4096;

AntennaDocument new_default_document(DisplayUnits display_units);

struct DocumentMetadata {
    std::string name;
    std::string description;
};
Result<DocumentMetadata> new_document_metadata(std::string name, std::string description);

// Components are shared immutable values, so the copy is independent.
AntennaDocument clone_document(const AntennaDocument& document);

// Lookups and list operations; an index outside the list is a caller error
// (std::out_of_range).
[[nodiscard]] const SemanticComponent* find_component_by_id(const AntennaDocument& document, const ObjectId& id);
// This is empty when no component has the ID; a returned index is valid for the remove and replace
// calls below.
[[nodiscard]] std::optional<std::size_t> find_component_index(const AntennaDocument& document, const ObjectId& id);
void insert_component_at(AntennaDocument& document, std::size_t index, ComponentPtr component);
// The displaced entry is returned so that a caller can keep it and later restore it at the same
// position.
ComponentPtr remove_component_at(AntennaDocument& document, std::size_t index);
ComponentPtr replace_component_at(AntennaDocument& document, std::size_t index, ComponentPtr component);
void insert_material_at(AntennaDocument& document, std::size_t index, Material material);
Material remove_material_at(AntennaDocument& document, std::size_t index);
Material replace_material_at(AntennaDocument& document, std::size_t index, Material material);
// Exchanges every field except revision and revision source.
void swap_document_content(AntennaDocument& a, AntennaDocument& b) noexcept;

Result<std::string> pick_default_component_name(const AntennaDocument& document, std::string_view base);
Result<std::string> pick_default_feed_point_name(const AntennaDocument& document);

}  // namespace orvex::domain
