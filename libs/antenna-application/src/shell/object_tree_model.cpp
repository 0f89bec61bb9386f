/*
 * Builds the shell's object tree from an AntennaDocument. The root is named after the document and
 * always has Environment and Simulation nodes. After them come section headings for components,
 * feed points, loads, junctions and parameters, each dropped when it has no children. Every object
 * label comes from designated_label, using one ObjectDisplayNames built per tree. Grouped
 * components sit under their group node, and ungrouped ones sit directly in the section. Loop
 * arrays and Yagis also list their elements. node_selects and node_starts_open give the per-kind
 * selection and expansion rules.
 */
#include "orvex/app/shell/object_tree_model.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"

#include <unordered_set>
#include <utility>

namespace orvex::app {

namespace {

using Kind = ObjectTreeNodeKind;

ObjectTreeNode object_node(std::string_view name, const domain::ObjectId& id, Kind kind,
                           const ObjectDisplayNames& designators) {
    return ObjectTreeNode{designated_label(name, id, designators), {}, kind, id};
}

// The tree's own titles exist in English only.
std::string title(TextId id) { return std::string{text(id, UiLanguage::English)}; }

// Headings carry no object ID but keep their TextId.
ObjectTreeNode section(TextId heading, std::vector<ObjectTreeNode> children) {
    return ObjectTreeNode{title(heading), std::move(children), Kind::SectionHeading, std::nullopt, heading};
}

// The name and ID accessors are passed in because some element types expose fields and others
// expose methods.
template <class List, class NameOf, class IdOf>
std::vector<ObjectTreeNode> leaves(const List& list, Kind kind, const ObjectDisplayNames& designators, NameOf name_of,
                                   IdOf id_of) {
    std::vector<ObjectTreeNode> out;
    out.reserve(list.size());
    for (const auto& object : list)
        out.push_back(object_node(name_of(object), id_of(object), kind, designators));
    return out;
}

std::vector<ObjectTreeNode> component_section(const domain::AntennaDocument& document,
                                              const ObjectDisplayNames& designators) {
    std::vector<ObjectTreeNode> out;
    // Holds every listed member ID, even IDs that name no component. A component listed in two
    // groups appears under both and never at section level.
    std::unordered_set<domain::ObjectId> grouped;
    for (const domain::ComponentGroup& group : document.component_groups) {
        ObjectTreeNode node = object_node(group.name, group.id, Kind::ComponentGroup, designators);
        for (const domain::ObjectId& member : group.member_ids) {
            grouped.insert(member);
            // A member that names no component of the document is skipped.
            if (const domain::SemanticComponent* component = domain::find_component_by_id(document, member))
                node.children.push_back(make_component_tree_node(*component, designators));
        }
        // A group is shown even when none of its members resolve.
        out.push_back(std::move(node));
    }
    for (const domain::ComponentPtr& component : document.components) {
        // Ungrouped components follow the groups, in document order.
        if (!grouped.contains(component->id())) out.push_back(make_component_tree_node(*component, designators));
    }
    return out;
}

}  // namespace

// Every kind except section headings can be selected.
bool node_selects(ObjectTreeNodeKind kind) noexcept { return kind != Kind::SectionHeading; }

// Only the root and section headings start expanded.
bool node_starts_open(ObjectTreeNodeKind kind) noexcept {
    return kind == Kind::ProjectRoot || kind == Kind::SectionHeading;
}

ObjectTreeNode make_component_tree_node(const domain::SemanticComponent& component,
                                        const ObjectDisplayNames& designators) {
    ObjectTreeNode node = object_node(component.name(), component.id(), Kind::Component, designators);
    // Only loop arrays and Yagis get element children; every other component is a leaf.
    const domain::ComponentView view = component.as_any();
    if (const auto* array = view.get<domain::LoopArrayComponent>()) {
        node.children = leaves(
            array->elements(), Kind::Element, designators,
            [](const domain::LoopArrayElement& e) -> const std::string& { return e.name; },
            [](const domain::LoopArrayElement& e) -> const domain::ObjectId& { return e.id; });
    } else if (const auto* yagi = view.get<domain::YagiComponent>()) {
        node.children = leaves(
            yagi->elements(), Kind::Element, designators,
            [](const domain::YagiElement& e) -> const std::string& { return e.name(); },
            [](const domain::YagiElement& e) -> const domain::ObjectId& { return e.id(); });
    }
    return node;
}

ObjectTreeNode build_object_tree(const domain::AntennaDocument& document) {
    const ObjectDisplayNames designators{document};
    const auto name_field = [](const auto& object) -> const std::string& { return object.name; };
    const auto id_field = [](const auto& object) -> const domain::ObjectId& { return object.id; };

    // For lists whose items have plain name and id fields; parameters use accessor methods
    // instead.
    const auto leaves_of = [&](const auto& list, Kind kind) {
        return leaves(list, kind, designators, name_field, id_field);
    };
    std::vector<ObjectTreeNode> sections;
    sections.push_back(section(TextId::ObjectTreeComponents, component_section(document, designators)));
    sections.push_back(section(TextId::ObjectTreeFeedPoints, leaves_of(document.feed_points, Kind::FeedPoint)));
    sections.push_back(section(TextId::ObjectTreeLoads, leaves_of(document.lumped_loads, Kind::LumpedLoad)));
    sections.push_back(section(TextId::ObjectTreeJunctions, leaves_of(document.junctions, Kind::ElectricalJunction)));
    sections.push_back(section(TextId::ObjectTreeParameters,
                               leaves(document.parameters, Kind::Parameter, designators,
                                      [](const domain::Parameter& p) -> const std::string& { return p.name(); },
                                      [](const domain::Parameter& p) -> const domain::ObjectId& { return p.id(); })));

    // The root has no object ID.
    ObjectTreeNode root{document.name, {}, Kind::ProjectRoot, std::nullopt};
    root.children.push_back(ObjectTreeNode{title(TextId::ObjectTreeEnvironment), {}, Kind::Environment, std::nullopt});
    root.children.push_back(ObjectTreeNode{title(TextId::ObjectTreeSimulation), {}, Kind::Simulation, std::nullopt});
    // The components section counts as empty only when the document has neither groups nor
    // components.
    for (ObjectTreeNode& heading : sections) {
        if (!heading.children.empty()) root.children.push_back(std::move(heading));
    }
    return root;
}

}  // namespace orvex::app
