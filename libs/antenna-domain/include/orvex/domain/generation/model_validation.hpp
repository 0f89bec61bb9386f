#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::domain {

// ---------------------------------------------------------------------------
// Model validation: a document and its generated geometry checked together
// before a calculation. Never fails; every finding is a diagnostic.
// ---------------------------------------------------------------------------

// Stored as one byte; never reorder.
enum class DiagnosticSeverity : std::uint8_t {
    Information = 0,
    Warning = 1,
    Error = 2,  // blocks the Solver Model build
};

// Stored as one byte. Validation itself writes Semantic and Geometry; the
// Solver Model builder reports its own findings under the later two.
enum class DiagnosticScope : std::uint8_t {
    Semantic = 0,
    Geometry = 1,
    SolverModel = 2,
    Backend = 3,
};

// Stored as one byte beside the index.
enum class DiagnosticLocationKind : std::uint8_t {
    GeneratedNode = 0,
    GeneratedWire = 1,
    None = 4,
};

// Where a finding lies: nowhere in particular, or one generated node or wire
// by its index.
struct DiagnosticLocation {
    DiagnosticLocationKind kind = DiagnosticLocationKind::None;
    std::uint32_t index = 0;  // 0 when kind is None

    [[nodiscard]] static constexpr DiagnosticLocation none() noexcept { return {}; }
    [[nodiscard]] static constexpr DiagnosticLocation generated_node(std::uint32_t node) noexcept {
        return {DiagnosticLocationKind::GeneratedNode, node};
    }
    [[nodiscard]] static constexpr DiagnosticLocation generated_wire(std::uint32_t wire) noexcept {
        return {DiagnosticLocationKind::GeneratedWire, wire};
    }
    friend bool operator==(const DiagnosticLocation&, const DiagnosticLocation&) = default;
};

struct ValidationDiagnostic {
    std::string problem;                // one sentence, no closing full stop
    std::optional<std::string> detail;  // the display text of an underlying error
    std::optional<std::string> correction;
    DiagnosticLocation location;
    std::optional<ObjectId> subject;
    DiagnosticSeverity severity = DiagnosticSeverity::Error;
    DiagnosticScope scope = DiagnosticScope::Semantic;
    std::uint8_t check_code = 0;
    // Where the finding lies in the world, in metres: its node, or the
    // middle of an overlap. A pair's other member by its source ID: the
    // first member is the subject.
    std::optional<Point3> point{};
    std::optional<ObjectId> partner{};
    // Two segment lengths the finding weighs against each other, in metres:
    // the subject's first.
    std::optional<std::array<double, 2>> segment_lengths{};
    friend bool operator==(const ValidationDiagnostic&, const ValidationDiagnostic&) = default;
};

struct ValidationReport {
    std::vector<ValidationDiagnostic> diagnostics;  // in check order
    std::uint64_t document_revision = 0;
    bool geometry_validated = false;
    friend bool operator==(const ValidationReport&, const ValidationReport&) = default;
};

// The semantic checks only: Feed Points, Lumped Loads, Electrical Junctions
// and simulation settings. Adds no "no findings" diagnostic.
[[nodiscard]] ValidationReport validate_electrical_objects(const AntennaDocument& document);

// The semantic checks, then revision, scale, ground, connectivity and overlap
// checks of the geometry; a single information diagnostic when nothing is
// found. A pure function of its inputs: may run on any thread.
[[nodiscard]] ValidationReport validate_generated_model(const AntennaDocument& document,
                                                        const GeneratedGeometry& geometry);

// One finding, every field given: what kind, where and about which object,
// then its texts. Validation and the Solver Model builder make each of theirs
// here.
[[nodiscard]] ValidationDiagnostic make_diagnostic(DiagnosticSeverity severity, DiagnosticScope scope,
                                                   std::uint8_t check_code, DiagnosticLocation location,
                                                   std::optional<ObjectId> subject, std::string problem,
                                                   std::optional<std::string> detail,
                                                   std::optional<std::string> correction);

// Appends an error of the semantic scope without location.
void push_semantic_diagnostic(std::vector<ValidationDiagnostic>& diagnostics, std::uint8_t check_code,
                              std::string problem, std::optional<std::string> detail,
                              std::optional<ObjectId> subject, std::string correction);

// Appends an error of the geometry scope located at a generated node.
void push_geometry_diagnostic(std::vector<ValidationDiagnostic>& diagnostics, std::uint8_t check_code,
                              std::string problem, std::optional<ObjectId> subject, std::uint32_t node_index,
                              std::string correction);

// Appends a diagnostic without location and without detail.
void push_model_diagnostic(std::vector<ValidationDiagnostic>& diagnostics, DiagnosticSeverity severity,
                           DiagnosticScope scope, std::uint8_t check_code, std::string problem,
                           std::optional<ObjectId> subject, std::string correction);

// The root of `index` in a forest of parent links; every node visited is
// pointed straight at the root. Iterative, so a long chain cannot exhaust the
// stack. `index` must be a position in `parents`.
std::uint32_t find_connectivity_root(std::vector<std::uint32_t>& parents, std::uint32_t index);

}  // namespace orvex::domain
