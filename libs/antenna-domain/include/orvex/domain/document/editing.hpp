#pragma once

#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace orvex::domain {

// ---------------------------------------------------------------------------
// Impact masks: which kinds of downstream state one history step touches.

using ChangeImpact = std::uint32_t;

namespace change_impact {
inline constexpr ChangeImpact METADATA = 0x001;
inline constexpr ChangeImpact PRESENTATION = 0x002;
inline constexpr ChangeImpact GROUND_PLANE_DISPLAY = 0x004;
inline constexpr ChangeImpact SIMULATION_SETTINGS = 0x008;
inline constexpr ChangeImpact COMPONENT_GEOMETRY = 0x010;
inline constexpr ChangeImpact GENERATED_GEOMETRY = 0x020;
inline constexpr ChangeImpact SOLVER_MODEL = 0x040;
inline constexpr ChangeImpact CALCULATION_RESULTS = 0x080;
inline constexpr ChangeImpact MATERIALS = 0x100;
inline constexpr ChangeImpact ELECTRICAL_OBJECTS = 0x200;
inline constexpr ChangeImpact DOCUMENT_REPLACED = 0x400;

// The combinations the edits produce.
inline constexpr ChangeImpact WHOLE_DOCUMENT = 0x7FF;
inline constexpr ChangeImpact METADATA_EDIT = METADATA | PRESENTATION;                                     // 0x003
inline constexpr ChangeImpact GROUND_PLANE_EDIT = GROUND_PLANE_DISPLAY | PRESENTATION;                     // 0x006
inline constexpr ChangeImpact SIMULATION_EDIT = SIMULATION_SETTINGS | SOLVER_MODEL | CALCULATION_RESULTS;  // 0x0C8
inline constexpr ChangeImpact SEGMENTATION_EDIT = SOLVER_MODEL | CALCULATION_RESULTS | PRESENTATION;       // 0x0C2
inline constexpr ChangeImpact COMPONENT_SHAPE_EDIT =
    SEGMENTATION_EDIT | COMPONENT_GEOMETRY | GENERATED_GEOMETRY;                                              // 0x0F2
inline constexpr ChangeImpact MATERIAL_EDIT = SEGMENTATION_EDIT | MATERIALS;                                  // 0x1C2
inline constexpr ChangeImpact ELECTRICAL_EDIT = SEGMENTATION_EDIT | GENERATED_GEOMETRY | ELECTRICAL_OBJECTS;  // 0x2E2
}  // namespace change_impact

static_assert(change_impact::METADATA_EDIT == 0x003 && change_impact::GROUND_PLANE_EDIT == 0x006 &&
              change_impact::SIMULATION_EDIT == 0x0C8 && change_impact::SEGMENTATION_EDIT == 0x0C2 &&
              change_impact::COMPONENT_SHAPE_EDIT == 0x0F2 && change_impact::MATERIAL_EDIT == 0x1C2 &&
              change_impact::ELECTRICAL_EDIT == 0x2E2);

// ---------------------------------------------------------------------------
// Edit commands: the twenty ways to change a document.

struct EditCommand {
    struct ReplaceDocument {
        AntennaDocument document;
    };
    // Built with new_document_metadata.
    struct SetDocumentMetadata {
        DocumentMetadata metadata;
    };
    struct SetDisplayUnits {
        DisplayUnits display_units;
    };
    struct SetVisualGroundPlane {
        bool visible = true;
    };
    struct SetSimulationSettings {
        SimulationSettings settings;
    };
    struct AddComponent {
        ComponentPtr component;
    };
    struct ReplaceComponent {
        ObjectId target_id;
        ComponentPtr replacement;
    };
    struct RemoveComponent {
        ObjectId component_id;
    };
    struct AddMaterial {
        Material material;
    };
    // The material's ID names the catalog entry to replace.
    struct ReplaceMaterial {
        Material material;
    };
    struct RemoveMaterial {
        ObjectId material_id;
    };
    struct AddFeedPoint {
        FeedPoint feed_point;
    };
    struct ReplaceFeedPoint {
        FeedPoint feed_point;
    };
    struct RemoveFeedPoint {
        ObjectId feed_point_id;
    };
    struct AddLumpedLoad {
        LumpedLoad lumped_load;
    };
    struct ReplaceLumpedLoad {
        LumpedLoad lumped_load;
    };
    struct RemoveLumpedLoad {
        ObjectId lumped_load_id;
    };
    struct AddJunction {
        ElectricalJunction junction;
    };
    struct ReplaceJunction {
        ElectricalJunction junction;
    };
    struct RemoveJunction {
        ObjectId junction_id;
    };

    std::variant<ReplaceDocument, SetDocumentMetadata, SetDisplayUnits, SetVisualGroundPlane, SetSimulationSettings,
                 AddComponent, ReplaceComponent, RemoveComponent, AddMaterial, ReplaceMaterial, RemoveMaterial,
                 AddFeedPoint, ReplaceFeedPoint, RemoveFeedPoint, AddLumpedLoad, ReplaceLumpedLoad, RemoveLumpedLoad,
                 AddJunction, ReplaceJunction, RemoveJunction>
        value;
};

// A command with the text the editor shows for its Undo and Redo.
struct EditRequest {
    EditCommand command;
    std::string description;
};

// Checks nothing: apply_edit judges the description.
[[nodiscard]] EditRequest new_edit_request(EditCommand command, std::string_view description);

// ---------------------------------------------------------------------------
// History entries. Each change holds the version of its content that is not
// in the document, so applying and reverting are exchanges and the same entry
// can travel back and forth without being rebuilt.

struct HistoryChange {
    struct DocumentReplaced {
        AntennaDocument document;  // revision fields unused
    };
    struct MetadataChanged {
        std::string name;
        std::string description;
    };
    struct DisplayUnitsChanged {
        DisplayUnits display_units;
    };
    struct GroundPlaneChanged {
        bool visual_ground_plane_visible = true;
    };
    struct SimulationSettingsChanged {
        SimulationSettings simulation;
    };
    // `component` is non-null exactly while the component is outside the document.
    struct ComponentAdded {
        std::size_t position = 0;
        ObjectId component_id;
        ComponentPtr component;
    };
    struct ComponentReplaced {
        ObjectId component_id;
        std::size_t position = 0;
        ComponentPtr component;  // the version not in the document
    };
    struct ComponentRemoved {
        std::size_t position = 0;
        ObjectId component_id;
        ComponentPtr component;
    };
    struct MaterialReplaced {
        ObjectId material_id;
        std::size_t position = 0;
        Material material;  // the version not in the document
    };
    // `material` is present exactly while the material is outside the document.
    struct MaterialAdded {
        ObjectId material_id;
        std::size_t position = 0;
        std::optional<Material> material;
    };
    struct MaterialRemoved {
        ObjectId material_id;
        std::size_t position = 0;
        std::optional<Material> material;
    };
    struct ElectricalObjectsChanged {
        std::vector<FeedPoint> feed_points;
        std::vector<LumpedLoad> lumped_loads;
        std::vector<ElectricalJunction> junctions;
    };

    std::variant<DocumentReplaced, MetadataChanged, DisplayUnitsChanged, GroundPlaneChanged, SimulationSettingsChanged,
                 ComponentAdded, ComponentReplaced, ComponentRemoved, MaterialReplaced, MaterialAdded, MaterialRemoved,
                 ElectricalObjectsChanged>
        value;
};

// One undo or redo step.
struct HistoryEntry {
    std::string description;
    std::vector<ObjectId> component_ids;
    std::vector<ObjectId> material_ids;
    std::vector<ObjectId> electrical_ids;
    HistoryChange change;
    // History state IDs around the step; set by apply_edit.
    std::uint64_t state_before = 0;
    std::uint64_t state_after = 0;
    ChangeImpact impact = 0;
};

// Checks the command against the document without changing it. An empty
// optional means the command describes the document as it already is.
Result<std::optional<HistoryEntry>> build_edit_history_entry(const AntennaDocument& document, EditRequest request);

// Classifies a replacement of a component by another version of itself (same
// ID and type, not equal by same_semantics).
Result<ChangeImpact> compute_replacement_impact(const SemanticComponent& existing,
                                                const SemanticComponent& replacement);

// IDs of the components whose conductor material is `material_id`, in list order.
[[nodiscard]] std::vector<ObjectId> components_using_material(std::span<const ComponentPtr> components,
                                                              const ObjectId& material_id);

// Forward (edit, redo) and backward (undo). Either the whole exchange happens
// or neither the document nor the entry changes.
Status apply_history_entry(AntennaDocument& document, HistoryEntry& entry);
Status revert_history_entry(AntennaDocument& document, HistoryEntry& entry);

// ---------------------------------------------------------------------------
// The live document: the one place where the open project's document changes.

inline constexpr std::size_t HISTORY_LIMIT = 256;
inline constexpr std::size_t EDIT_DESCRIPTION_MAX_BYTES = 256;

struct ChangeSummary {
    std::vector<ObjectId> component_ids;
    std::vector<ObjectId> material_ids;
    std::vector<ObjectId> electrical_ids;
    std::string description;
    std::uint64_t revision = 0;
    RevisionSource source = RevisionSource::Edit;
    ChangeImpact impact = 0;
};

// Applied (with its summary) or Unchanged.
class EditOutcome {
public:
    [[nodiscard]] static EditOutcome applied(ChangeSummary summary) { return EditOutcome{std::move(summary)}; }
    [[nodiscard]] static EditOutcome unchanged() { return EditOutcome{std::nullopt}; }

    [[nodiscard]] bool is_applied() const noexcept { return summary_.has_value(); }
    [[nodiscard]] bool is_unchanged() const noexcept { return !summary_.has_value(); }
    // Null for Unchanged.
    [[nodiscard]] const ChangeSummary* summary() const noexcept { return summary_ ? &*summary_ : nullptr; }

private:
    explicit EditOutcome(std::optional<ChangeSummary> summary) : summary_(std::move(summary)) {}
    std::optional<ChangeSummary> summary_;
};

class LiveDocument {
public:
    // Move-only: a copy would duplicate up to 256 history entries by accident.
    LiveDocument(LiveDocument&&) noexcept = default;
    LiveDocument& operator=(LiveDocument&&) noexcept = default;
    LiveDocument(const LiveDocument&) = delete;
    LiveDocument& operator=(const LiveDocument&) = delete;

    [[nodiscard]] const AntennaDocument& document() const noexcept { return document_; }
    [[nodiscard]] std::size_t undo_count() const noexcept { return undo_entries_.size(); }
    [[nodiscard]] std::size_t redo_count() const noexcept { return redo_entries_.size(); }
    // What the next undo (redo) would take back (bring back); none when empty.
    [[nodiscard]] std::optional<std::string> next_undo_description() const {
        if (undo_entries_.empty()) return std::nullopt;
        return undo_entries_.back().description;
    }
    [[nodiscard]] std::optional<std::string> next_redo_description() const {
        if (redo_entries_.empty()) return std::nullopt;
        return redo_entries_.back().description;
    }
    [[nodiscard]] std::uint64_t current_state_id() const noexcept { return current_state_id_; }
    [[nodiscard]] std::optional<std::uint64_t> saved_state() const noexcept { return saved_state_; }

private:
    LiveDocument(AntennaDocument document, std::thread::id owner_thread)
        : document_(std::move(document)), owner_thread_(owner_thread) {}

    AntennaDocument document_;
    std::optional<std::uint64_t> saved_state_;
    std::vector<HistoryEntry> undo_entries_;  // oldest first
    std::vector<HistoryEntry> redo_entries_;  // next to redo last
    std::thread::id owner_thread_;
    std::uint64_t current_state_id_ = 0;
    std::uint64_t next_state_id_ = 1;

    friend LiveDocument new_live_document(AntennaDocument document);
    friend Status replace_live_document(LiveDocument& live, AntennaDocument document, bool starts_unsaved);
    friend Result<EditOutcome> apply_edit(LiveDocument& live, EditRequest request);
    friend Result<ChangeSummary> undo_edit(LiveDocument& live);
    friend Result<ChangeSummary> redo_edit(LiveDocument& live);
    friend Status mark_saved(LiveDocument& live);
    friend bool has_unsaved_changes(const LiveDocument& live) noexcept;
    // Lets tests reach states that take 2^64 edits to reach honestly.
    friend struct LiveDocumentTestAccess;
};

// Owns the document unchecked; the calling thread becomes the owner. No saved
// state until mark_saved.
[[nodiscard]] LiveDocument new_live_document(AntennaDocument document);

// Validates and installs a whole new document; both histories are cleared.
// `starts_unsaved` false (a project just opened) counts the new state as saved.
Status replace_live_document(LiveDocument& live, AntennaDocument document, bool starts_unsaved);

Result<EditOutcome> apply_edit(LiveDocument& live, EditRequest request);
Result<ChangeSummary> undo_edit(LiveDocument& live);
Result<ChangeSummary> redo_edit(LiveDocument& live);

// Records the current state as the saved one.
Status mark_saved(LiveDocument& live);

[[nodiscard]] bool has_unsaved_changes(const LiveDocument& live) noexcept;

}  // namespace orvex::domain
