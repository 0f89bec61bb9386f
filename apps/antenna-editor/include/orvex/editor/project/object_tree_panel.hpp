#pragma once

#include "orvex/app/shell/object_tree_model.hpp"
#include "orvex/editor/ui/editor_app.hpp"

#include <string>

namespace orvex::editor {

// The body of the object tree panel.
void show_object_tree(EditorApp& app);

// The identity of a tree node's widgets within its parent: what it stands for
// (its object, or its kind and title), never its label.
[[nodiscard]] std::string object_tree_node_key(const app::ObjectTreeNode& node);

}  // namespace orvex::editor
