// Pictures of the object tree and the toolbar in the real window under a
// virtual display. Runs only when ORVEX_TREE_SCREENSHOT_PATH names the PNG to
// write (ImageMagick's import takes it); each picture is named after it with
// its language and window size.

#include "command_fixture.hpp"

#include "orvex/app/shell/object_tree_model.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/project/object_tree_panel.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

// One Yagi element at `boom` along the boom, with a single section of length `half` and diameter
// 0.01; each `.value()` expects a valid result.
domain::YagiElement element(std::string name, domain::ElementRole role, double boom, double half) {
    using namespace domain;
    // Only the driven element is a split dipole; the others are linear rods.
    const YagiElementGeometry geometry =
        role == ElementRole::Driven ? YagiElementGeometry::SplitDipole : YagiElementGeometry::LinearRod;
    return new_yagi_element(new_random_object_id(), std::move(name), role, geometry, new_length(boom).value(),
                            {new_yagi_diameter_section(new_length(half).value(), new_length(0.01).value()).value()})
        .value();
}

// A fed dipole in a group, a Yagi and a parameter.
void build_scene(EditorApp& app) {
    using namespace domain;
    // The fixture's dipole comes first, so the Yagi appended below is components[1], tagged C2 in
    // the tree.
    AntennaDocument d = testing::fed_dipole_document();
    d.name = "20 m station";
    // Reflector, driven and director sit at boom positions -2, 0 and 2 with lengths 5.3, 5.0 and
    // 4.8, longest to shortest, and the Yagi is raised to z = 15.
    d.components.push_back(std::make_shared<const YagiComponent>(
        new_yagi_component(new_random_object_id(), "Yagi", new_vector3(0, 0, 15).value(), Rotation::identity(),
                           {element("Reflector", ElementRole::Reflector, -2, 5.3),
                            element("Driven", ElementRole::Driven, 0, 5.0),
                            element("Director", ElementRole::Director, 2, 4.8)},
                           YagiMatchingSystem{}, new_builtin_copper().id, new_manual_segmentation(11).value())
            .value()));
    // Mast holds only the dipole, so the dipole is listed under Mast and the Yagi directly under
    // Components.
    d.component_groups.push_back(new_component_group(new_random_object_id(), "Mast", {d.components[0]->id()}).value());
    d.parameters.push_back(new_parameter(new_random_object_id(), "height", ParameterDimension::Length,
                                         ParameterSource::SiValue{
                                             new_parameter_value(10.0, ParameterDimension::Length).value()},
                                         "")
                               .value());
    // The scene is built on a local document and handed over in one replacement, so the app sees
    // it whole.
    ASSERT_TRUE(replace_live_document(app.session.live_document, std::move(d), true));
}

// Opens a header of the tree as a click would, by the path of nodes to it.
void open_tree_header(std::initializer_list<const app::ObjectTreeNode*> path) {
    // The window exists only after the panel's first frame, so until then this call does nothing.
    ImGuiWindow* tree = ImGui::FindWindowByName("antenna_object_tree");
    if (tree == nullptr) return;
    // Rebuilds a nested ImGui id: the window's id, then each node's key hashed with the id so far
    // as seed; it matches only while the panel pushes the same keys level by level.
    ImGuiID id = tree->ID;
    for (const app::ObjectTreeNode* node : path) {
        const std::string key = object_tree_node_key(*node);
        id = ImHashStr(key.data(), key.size(), id);
    }
    // ImGui keeps a tree node's open state as an int under its id; storing 1 draws the header open
    // in the coming frame without a click.
    tree->StateStorage.SetInt(id, 1);
}

// Searches direct children only, by exact label; a miss records a non-fatal failure and returns
// the parent, so the test runs on with a non-null pointer.
const app::ObjectTreeNode* child_labelled(const app::ObjectTreeNode& node, std::string_view label) {
    for (const app::ObjectTreeNode& child : node.children)
        if (child.label == label) return &child;
    ADD_FAILURE() << "no tree node " << label;
    return &node;
}

// The tree and the toolbar in both languages, as the window opens and at its
// smallest size.
TEST(ObjectTreeScreenshot, TreeAndToolbarOfASmallStation) {
    const char* path = std::getenv("ORVEX_TREE_SCREENSHOT_PATH");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "ORVEX_TREE_SCREENSHOT_PATH is not set";
    // Only its folder, stem and extension are used: out/tree.png gives out/tree-<language
    // tag>-<size tag>.png for each picture.
    const std::filesystem::path named{path};
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        for (const testing::ScreenshotSize size : testing::screenshot_sizes) {
            // A fresh folder and app for every picture, so nothing carries over between languages
            // or sizes.
            const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
            EditorApp app = testing::make_screenshot_app(folder.path(), language);
            build_scene(app);
            set_ui_mode(app, UiMode::Engineer);
            app.selection =
                EditorSelection{EditorSelection::Component{app.session.live_document.document().components[1]->id()}};
            // Set up front so the close sent at frame 30 does not stop at the unsaved-changes
            // question.
            app.exit_confirmed = true;
            // Built from the same document only to reach the nodes whose keys are hashed; the
            // frame lambda holds it by reference, so it must outlive the shell run.
            const app::ObjectTreeNode tree = app::build_object_tree(app.session.live_document.document());
            const app::ObjectTreeNode* components = child_labelled(tree, "Components");
            const app::ObjectTreeNode* mast = child_labelled(*components, "Mast \xC2\xB7 G1");
            const app::ObjectTreeNode* yagi = child_labelled(*components, "Yagi \xC2\xB7 C2");
            const std::string picture = named.stem().string() + "-" + testing::language_tag(language) + "-" +
                                        size.tag() + named.extension().string();
            int frames = 0;
            bool shot = false;
            const auto shell = run_window_shell(testing::screenshot_window_of(size), [&](FrameContext& context) {
                // Both paths open Components as well; setting them every frame, before the editor
                // draws, also covers the frames before the window existed.
                open_tree_header({&tree, components, mast});
                open_tree_header({&tree, components, yagi});
                update_editor_frame(app, context);
                context.request_repaint(std::chrono::milliseconds(16));
                // Thirty frames, paced by the repaint request, let the layout settle and the
                // opened headers show before the picture is taken.
                if (++frames == 30) {
                    shot = testing::take_screenshot((named.parent_path() / picture).string(), size);
                    context.send_close();
                }
            });
            ASSERT_TRUE(shell.has_value()) << shell.error();
            EXPECT_TRUE(shot) << picture;
        }
    }
}

}  // namespace
}  // namespace orvex::editor
