#pragma once

#include "orvex/app/text/display_names.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/components/component.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// What one row of the object tree stands for; the kind also says what a click
// on it selects.
enum class ObjectTreeNodeKind : std::uint8_t {
    ProjectRoot = 0,
    Environment = 1,
    Simulation = 2,
    SectionHeading = 3,
    ComponentGroup = 4,
    Component = 5,
    Element = 6,
    FeedPoint = 7,
    LumpedLoad = 8,
    ElectricalJunction = 9,
    Parameter = 10,
};

// One node of the tree, rebuilt from the live document on every frame.
struct ObjectTreeNode {
    std::string label;
    std::vector<ObjectTreeNode> children;  // display order; empty for a leaf
    ObjectTreeNodeKind kind = ObjectTreeNodeKind::SectionHeading;
    // The document object a click selects (groups down to parameters).
    std::optional<domain::ObjectId> object;
    // A section heading's title by its text identifier: with the kind and
    // the object, what the node stands for whatever its label reads.
    TextId title = TextId::Count;

    friend bool operator==(const ObjectTreeNode&, const ObjectTreeNode&) = default;
};

// Whether a click on the node selects something: every kind but a heading.
[[nodiscard]] bool node_selects(ObjectTreeNodeKind kind) noexcept;

// The root and the section headings start open; everything else closed.
[[nodiscard]] bool node_starts_open(ObjectTreeNodeKind kind) noexcept;

// One component, with a child per element of a Loop Array or a Yagi.
[[nodiscard]] ObjectTreeNode make_component_tree_node(const domain::SemanticComponent& component,
                                                      const ObjectDisplayNames& designators);

// The project, Environment, Simulation, then the sections Components (groups
// first, each component only once), Feed Points, Loads, Junctions and
// Parameters; empty sections are left out.
[[nodiscard]] ObjectTreeNode build_object_tree(const domain::AntennaDocument& document);

}  // namespace orvex::app
