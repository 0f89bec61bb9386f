#include "orvex/app/shell/object_tree_model.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/project/object_tree_panel.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

using app::ObjectTreeNode;
using app::ObjectTreeNodeKind;

std::optional<EditorSelection> node_selection(const ObjectTreeNode& node) {
    switch (node.kind) {
        case ObjectTreeNodeKind::ProjectRoot:
            return EditorSelection{EditorSelection::Project{}};
        case ObjectTreeNodeKind::Environment:
            return EditorSelection{EditorSelection::Environment{}};
        case ObjectTreeNodeKind::Simulation:
            return EditorSelection{EditorSelection::Simulation{}};
        case ObjectTreeNodeKind::SectionHeading:
            return std::nullopt;
        default:
            break;
    }
    if (!node.object) return std::nullopt;
    return EditorSelection{EditorSelection::Component{*node.object}};
}

// A row that spans the panel and shows `text` verbatim: object names may hold
// "##", which ImGui would otherwise take for an identity suffix.
bool selectable_row(std::string_view key, std::string_view text, bool selected) {
    ImGui::PushID(key.data(), key.data() + key.size());
    const bool clicked = ImGui::Selectable("##row", selected, 0, ImVec2(0.0F, ImGui::GetTextLineHeight()));
    ImGui::GetWindowDrawList()->AddText(ImGui::GetItemRectMin(), ImGui::GetColorU32(ImGuiCol_Text), text.data(),
                                        text.data() + text.size());
    ImGui::PopID();
    ui::record_item(text);
    return clicked;
}

// Highlighted while it is the selection; a click on it selects it, a click
// on the highlighted row changes nothing.
void selectable_for(std::string_view key, std::string_view text, const EditorSelection& target,
                    EditorSelection& selection) {
    const bool current = selection == target;
    if (selectable_row(key, text, current) && !current) selection = target;
}

void show_object_tree_level(const ObjectTreeNode& node, EditorSelection& selection);

void show_object_tree_row(const ObjectTreeNode& node, EditorSelection& selection) {
    if (const auto target = node_selection(node))
        selectable_for("select", app::text(app::TextId::ObjectTreeSelect, UiLanguage::English), *target, selection);
    for (const ObjectTreeNode& child : node.children)
        show_object_tree_level(child, selection);
}

void show_object_tree_level(const ObjectTreeNode& node, EditorSelection& selection) {
    const std::string_view text = node.label;
    const std::string key = object_tree_node_key(node);
    if (!node.children.empty()) {
        // Keyed by what it stands for, its open state survives rebuilds of
        // the tree, a rename and a change of the interface language.
        const ImGuiID id = ImGui::GetID(key.c_str());
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_SpanAvailWidth;
        if (app::node_starts_open(node.kind)) flags |= ImGuiTreeNodeFlags_DefaultOpen;
        const bool open = ImGui::TreeNodeBehavior(id, flags, text.data(), text.data() + text.size());
        ui::record_item(text);
        if (open) {
            show_object_tree_row(node, selection);
            ImGui::TreePop();
        }
        return;
    }
    if (const auto target = node_selection(node)) {
        selectable_for(key, text, *target, selection);
    } else {
        ui::label(text);
    }
}

void show_object_tree_panel(EditorApp& app, const ObjectTreeNode& tree) {
    ui::heading(app::text(app::TextId::ObjectTreeHeading, interface_language(app)));
    const EditorSelection before = app.selection;
    show_object_tree_level(tree, app.selection);
    // Half-typed values belong to the object that was selected.
    if (app.selection != before) clear_property_edits(app);
}

}  // namespace

// Keyed by what it stands for, a header stays open when its object is
// renamed and reads the same in both languages.
std::string object_tree_node_key(const ObjectTreeNode& node) {
    if (node.object) return "object:" + node.object->to_string();
    return "kind:" + std::to_string(static_cast<int>(node.kind)) + ":" + std::to_string(static_cast<int>(node.title));
}

void show_object_tree(EditorApp& app) {
    const ObjectTreeNode tree = app::build_object_tree(live_document(app).document());
    show_object_tree_panel(app, tree);
}

}  // namespace orvex::editor
