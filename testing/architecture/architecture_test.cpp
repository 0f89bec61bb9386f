// The layering the README promises, checked on the sources and binaries
// themselves: nothing below the window includes or links a GUI toolkit, no
// two modules of a library or of the window include each other, directly or
// round a loop, the role folders of the libraries form layers, and the
// window's form its floor (ui/), panels and roof (frame/). Small trees the
// tests write show that each break of these is caught.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path source_root{ORVEX_SOURCE_DIR};

struct Library {
    std::string folder;     // relative to the source root
    std::string namespace_; // the folder under include/orvex/
};

// Everything below the window. The dialogs library is the one place GTK may
// appear, and only the window links it.
const std::vector<Library> libraries_below_window = {
    {"libs/platform", "platform"},          {"libs/antenna-domain", "domain"},
    {"libs/antenna-io", "io"},              {"libs/antenna-solver", "solver"},
    {"libs/antenna-application", "app"},    {"libs/suite-ui", "suite"},
};
const Library dialogs{"libs/dialogs", "dialogs"};

bool is_source(const fs::path& path) {
    return path.extension() == ".cpp" || path.extension() == ".hpp";
}

std::vector<fs::path> sources_under(const fs::path& folder) {
    std::vector<fs::path> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && is_source(entry.path())) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// The text between the quotes or angle brackets of each #include line.
std::vector<std::string> includes_of(const fs::path& file) {
    std::vector<std::string> includes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, 8, "#include") != 0) continue;
        const auto open = line.find_first_of("\"<", first + 8);
        if (open == std::string::npos) continue;
        const auto close = line.find_first_of("\">", open + 1);
        if (close == std::string::npos) continue;
        includes.push_back(line.substr(open + 1, close - open - 1));
    }
    return includes;
}

bool names_gui_header(const std::string& include) {
    static const std::vector<std::string> prefixes = {"imgui", "GLFW/", "gtk/", "gdk/", "glib", "GL/", "backends/imgui"};
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&include](const std::string& prefix) { return include.rfind(prefix, 0) == 0; });
}

TEST(Architecture, NoLibraryBelowTheWindowIncludesAGuiHeader) {
    for (const Library& library : libraries_below_window)
        for (const fs::path& file : sources_under(source_root / library.folder))
            for (const std::string& include : includes_of(file))
                EXPECT_FALSE(names_gui_header(include))
                    << fs::relative(file, source_root).string() << " includes " << include;
}

// A library's modules: a header is a module, named by its path below
// include/orvex/<namespace>/ (or below src/ for a private one). A source file
// belongs to the header of the same name; one without such a header is a
// module of its own, in its own folder.
class ModuleGraph {
public:
    ModuleGraph(const fs::path& tree, const Library& library) {
        const fs::path root = tree / library.folder;
        const fs::path public_root = root / "include" / "orvex" / library.namespace_;
        const fs::path private_root = root / "src";
        for (const fs::path& file : sources_under(public_root))
            if (file.extension() == ".hpp") add_header(file, module_name(file, public_root), "orvex/" + library.namespace_ + "/");
        for (const fs::path& file : sources_under(private_root))
            if (file.extension() == ".hpp") add_header(file, module_name(file, private_root), "");
        for (const fs::path& file : sources_under(private_root))
            if (file.extension() == ".cpp") files_[module_name(file, private_root)].push_back(file);
        for (const auto& [module, files] : files_)
            for (const fs::path& file : files)
                for (const std::string& include : includes_of(file))
                    if (const auto target = header_modules_.find(include);
                        target != header_modules_.end() && target->second != module)
                        edges_[module].insert(target->second);
    }

    // Each set of modules that reach one another, in a stable order.
    [[nodiscard]] std::vector<std::vector<std::string>> cycles() const {
        std::vector<std::vector<std::string>> found;
        std::set<std::string> placed;
        for (const auto& [module, files] : files_) {
            if (placed.contains(module)) continue;
            std::vector<std::string> loop;
            for (const auto& [other, other_files] : files_)
                if (other != module && reaches(module, other) && reaches(other, module)) loop.push_back(other);
            if (loop.empty()) continue;
            loop.insert(loop.begin(), module);
            placed.insert(loop.begin(), loop.end());
            found.push_back(loop);
        }
        return found;
    }

    // Module -> the modules it includes from.
    [[nodiscard]] const std::map<std::string, std::set<std::string>>& edges() const { return edges_; }

    // The same graph seen one folder up: folder -> folders it includes from.
    [[nodiscard]] std::map<std::string, std::set<std::string>> folder_edges() const {
        std::map<std::string, std::set<std::string>> folders;
        for (const auto& [module, targets] : edges_)
            for (const std::string& target : targets)
                if (folder_of(module) != folder_of(target)) folders[folder_of(module)].insert(folder_of(target));
        return folders;
    }

    [[nodiscard]] std::size_t module_count() const { return files_.size(); }

    [[nodiscard]] std::vector<std::string> modules() const {
        std::vector<std::string> names;
        for (const auto& [module, files] : files_) names.push_back(module);
        return names;
    }

    static std::string folder_of(const std::string& module) {
        const auto slash = module.find('/');
        return slash == std::string::npos ? std::string{} : module.substr(0, slash);
    }

private:
    static std::string module_name(const fs::path& file, const fs::path& root) {
        return fs::relative(file, root).replace_extension().generic_string();
    }

    void add_header(const fs::path& file, const std::string& module, const std::string& include_prefix) {
        header_modules_[include_prefix + module + ".hpp"] = module;
        files_[module].push_back(file);
    }

    [[nodiscard]] bool reaches(const std::string& from, const std::string& to) const {
        std::set<std::string> seen;
        std::vector<std::string> stack{from};
        while (!stack.empty()) {
            const std::string next = stack.back();
            stack.pop_back();
            const auto out = edges_.find(next);
            if (out == edges_.end()) continue;
            for (const std::string& target : out->second) {
                if (target == to) return true;
                if (seen.insert(target).second) stack.push_back(target);
            }
        }
        return false;
    }

    std::map<std::string, std::vector<fs::path>> files_;
    std::map<std::string, std::string> header_modules_;
    std::map<std::string, std::set<std::string>> edges_;
};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " <-> ") + name;
    return text;
}

const Library window{"apps/antenna-editor", "editor"};

std::vector<Library> every_library() {
    std::vector<Library> all = libraries_below_window;
    all.push_back(dialogs);
    return all;
}

// The role folders that reach back to themselves through the others.
std::vector<std::string> folders_in_loops(const ModuleGraph& graph) {
    const auto edges = graph.folder_edges();
    std::vector<std::string> looping;
    for (const auto& [folder, targets] : edges) {
        std::set<std::string> reached;
        std::vector<std::string> stack(targets.begin(), targets.end());
        while (!stack.empty()) {
            const std::string next = stack.back();
            stack.pop_back();
            if (!reached.insert(next).second) continue;
            if (const auto out = edges.find(next); out != edges.end())
                stack.insert(stack.end(), out->second.begin(), out->second.end());
        }
        if (reached.contains(folder)) looping.push_back(folder);
    }
    return looping;
}

// The window's role folders. The floor knows no other folder, the panels use
// the floor and never each other, the roof calls the panels and nothing calls
// it. Files at the top of src/ (main) are the program, above the roof.
const std::string window_floor = "ui";
const std::set<std::string> window_panels = {"properties", "analysis", "viewport", "project", "menus"};
const std::string window_roof = "frame";

// Each include that breaks the floor, the panels or the roof.
std::vector<std::string> window_layer_findings(const ModuleGraph& graph) {
    std::vector<std::string> findings;
    std::set<std::string> unknown;
    for (const std::string& module : graph.modules()) {
        const std::string folder = ModuleGraph::folder_of(module);
        if (!folder.empty() && folder != window_floor && folder != window_roof && !window_panels.contains(folder))
            unknown.insert(folder);
    }
    for (const auto& [module, targets] : graph.edges()) {
        const std::string from = ModuleGraph::folder_of(module);
        if (from.empty()) continue;
        for (const std::string& target : targets) {
            const std::string to = ModuleGraph::folder_of(target);
            if (to == from) continue;
            const std::string include = module + " includes " + target;
            if (from == window_floor)
                findings.push_back(include + ": the floor ui/ includes from no other folder");
            else if (to.empty())
                findings.push_back(include + ": nothing includes from the program above the roof");
            else if (to == window_roof)
                findings.push_back(include + ": nothing includes from the roof frame/");
            else if (window_panels.contains(from) && window_panels.contains(to))
                findings.push_back(include + ": panels never include from each other");
        }
    }
    for (const std::string& folder : unknown)
        findings.push_back(folder + "/ is neither the floor, a panel nor the roof");
    return findings;
}

// Everything the layering of the window breaks, one line per finding.
std::vector<std::string> window_findings(const fs::path& tree) {
    const ModuleGraph graph(tree, window);
    std::vector<std::string> findings;
    for (const auto& loop : graph.cycles()) findings.push_back("module cycle: " + joined(loop));
    for (const std::string& folder : folders_in_loops(graph))
        findings.push_back(folder + "/ includes from a folder that includes from it");
    for (std::string& finding : window_layer_findings(graph)) findings.push_back(std::move(finding));
    return findings;
}

std::string listed(const std::vector<std::string>& findings) {
    std::string text;
    for (const std::string& finding : findings) text += "\n  " + finding;
    return text;
}

TEST(Architecture, NoIncludeCycleBetweenModulesOfALibrary) {
    for (const Library& library : every_library()) {
        const ModuleGraph graph(source_root, library);
        EXPECT_GT(graph.module_count(), 0U) << library.folder;
        for (const auto& loop : graph.cycles()) ADD_FAILURE() << library.folder << ": " << joined(loop);
    }
}

// Read top-down, the role folders of a library are its layers: no folder
// reaches back to itself through the others.
TEST(Architecture, RoleFoldersOfALibraryFormLayers) {
    for (const Library& library : every_library())
        for (const std::string& folder : folders_in_loops(ModuleGraph(source_root, library)))
            ADD_FAILURE() << library.folder << ": " << folder << "/ includes from a folder that includes from it";
}

// The window's modules form no loop, and its role folders form the floor
// (ui/), the panels and the roof (frame/).
TEST(Architecture, TheWindowHasAFloorPanelsAndARoof) {
    const ModuleGraph graph(source_root, window);
    EXPECT_GT(graph.module_count(), 0U);
    EXPECT_FALSE(graph.folder_edges().empty());
    const std::vector<std::string> findings = window_findings(source_root);
    EXPECT_TRUE(findings.empty()) << window.folder << ":" << listed(findings);
}

// A small window tree written for one test and removed after it.
class WindowTree {
public:
    struct File {
        std::string path;  // below apps/antenna-editor
        std::vector<std::string> includes;
    };

    explicit WindowTree(const std::vector<File>& files) {
        static int trees = 0;
        root_ = fs::temp_directory_path() /
                ("orvex-architecture-" + std::to_string(::getpid()) + "-" + std::to_string(++trees));
        fs::remove_all(root_);
        for (const File& file : files) {
            const fs::path path = root_ / window.folder / file.path;
            fs::create_directories(path.parent_path());
            std::ofstream out(path);
            out << (path.extension() == ".hpp" ? "#pragma once\n" : "");
            for (const std::string& include : file.includes) out << "#include \"" << include << "\"\n";
        }
    }
    ~WindowTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    WindowTree(const WindowTree&) = delete;
    WindowTree& operator=(const WindowTree&) = delete;

    [[nodiscard]] const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// The tidy part every tree below shares: the floor, two panels, the roof and
// the program.
const std::vector<WindowTree::File> tidy_window = {
    {"include/orvex/editor/ui/editor_app.hpp", {"orvex/app/editor/editor_state.hpp"}},
    {"include/orvex/editor/ui/file_choosers.hpp", {}},
    {"src/ui/editor_app.cpp", {"orvex/editor/ui/editor_app.hpp", "orvex/editor/ui/file_choosers.hpp"}},
    {"include/orvex/editor/analysis/analysis_views.hpp", {"orvex/editor/ui/editor_app.hpp"}},
    {"src/analysis/result_export.cpp",
     {"orvex/editor/analysis/analysis_views.hpp", "orvex/editor/ui/file_choosers.hpp"}},
    {"include/orvex/editor/menus/menus.hpp", {"orvex/editor/ui/editor_app.hpp"}},
    {"src/menus/menu_bar.cpp", {"orvex/editor/ui/editor_app.hpp", "orvex/editor/menus/menus.hpp"}},
    {"include/orvex/editor/frame/frame.hpp", {"orvex/editor/ui/editor_app.hpp"}},
    {"src/frame/frame.cpp",
     {"orvex/editor/frame/frame.hpp", "orvex/editor/analysis/analysis_views.hpp", "orvex/editor/menus/menus.hpp"}},
    {"include/orvex/editor/frame/startup.hpp", {"orvex/editor/ui/editor_app.hpp"}},
    {"src/frame/startup.cpp", {"orvex/editor/frame/startup.hpp", "orvex/editor/frame/frame.hpp"}},
    {"src/main.cpp", {"orvex/editor/frame/startup.hpp"}},
};

TEST(Architecture, TheWindowCheckAcceptsATidyTree) {
    const WindowTree tree(tidy_window);
    const std::vector<std::string> findings = window_findings(tree.root());
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

// One break of the layering per case, added to the tidy tree; the check
// names it.
TEST(Architecture, TheWindowCheckRefusesEachBreak) {
    struct Case {
        const char* name;
        std::vector<WindowTree::File> added;
        std::string finding;
    };
    const Case cases[] = {
        {"the floor includes a panel",
         {{"include/orvex/editor/ui/widgets.hpp", {"orvex/editor/menus/menus.hpp"}}},
         "ui/widgets includes menus/menus: the floor ui/ includes from no other folder"},
        {"a panel includes the roof",
         {{"include/orvex/editor/project/new_wizard.hpp", {"orvex/editor/frame/startup.hpp"}}},
         "project/new_wizard includes frame/startup: nothing includes from the roof frame/"},
        {"a panel includes another",
         {{"include/orvex/editor/project/new_wizard.hpp", {"orvex/editor/menus/menus.hpp"}}},
         "project/new_wizard includes menus/menus: panels never include from each other"},
        {"two modules of the floor include each other",
         {{"include/orvex/editor/ui/file_choosers.hpp", {"orvex/editor/ui/editor_app.hpp"}}},
         "module cycle: ui/editor_app <-> ui/file_choosers"},
        {"two modules of the roof reach each other through their sources",
         {{"src/frame/frame.cpp", {"orvex/editor/frame/frame.hpp", "orvex/editor/frame/startup.hpp"}}},
         "module cycle: frame/frame <-> frame/startup"},
        // menu_bar.cpp has no header of its own and includes an analysis
        // header first: it is still a menus module, so the loop shows.
        {"a source without its own header in a loop of two panels",
         {{"src/menus/menu_bar.cpp", {"orvex/editor/analysis/analysis_views.hpp", "orvex/editor/menus/menus.hpp"}},
          {"src/analysis/result_export.cpp",
           {"orvex/editor/analysis/analysis_views.hpp", "orvex/editor/menus/menus.hpp"}}},
         "menus/ includes from a folder that includes from it"},
        {"a panel includes the program",
         {{"include/orvex/editor/program.hpp", {}},
          {"include/orvex/editor/project/new_wizard.hpp", {"orvex/editor/program.hpp"}}},
         "project/new_wizard includes program: nothing includes from the program above the roof"},
        {"a folder outside the layers",
         {{"src/tools/helper.cpp", {"orvex/editor/ui/editor_app.hpp"}}},
         "tools/ is neither the floor, a panel nor the roof"},
    };
    for (const Case& c : cases) {
        std::vector<WindowTree::File> files;
        for (const WindowTree::File& file : tidy_window)
            if (std::none_of(c.added.begin(), c.added.end(),
                             [&file](const WindowTree::File& added) { return added.path == file.path; }))
                files.push_back(file);
        files.insert(files.end(), c.added.begin(), c.added.end());
        const WindowTree tree(files);
        const std::vector<std::string> findings = window_findings(tree.root());
        EXPECT_TRUE(std::find(findings.begin(), findings.end(), c.finding) != findings.end())
            << c.name << ": " << c.finding << "\nfound:" << listed(findings);
    }
}

// The shared libraries a binary asks the loader for.
std::optional<std::vector<std::string>> needed_libraries(const std::string& binary) {
    const std::string command = "readelf -d '" + binary + "' 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::vector<std::string> needed;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        const std::string text(line);
        if (text.find("(NEEDED)") == std::string::npos) continue;
        const auto open = text.find('[');
        const auto close = text.find(']', open);
        if (open != std::string::npos && close != std::string::npos) needed.push_back(text.substr(open + 1, close - open - 1));
    }
    if (::pclose(pipe) != 0) return std::nullopt;
    return needed;
}

TEST(Architecture, NoProgramBelowTheWindowLinksAGuiToolkit) {
    std::istringstream binaries{ORVEX_BINARIES_BELOW_WINDOW};
    std::string binary;
    int checked = 0;
    while (std::getline(binaries, binary, ';')) {
        if (binary.empty()) continue;
        const auto needed = needed_libraries(binary);
        ASSERT_TRUE(needed.has_value()) << "readelf could not read " << binary;
        for (const std::string& library : *needed)
            for (const char* toolkit : {"libgtk", "libgdk", "libglfw", "libGL", "libOpenGL", "libX11"})
                EXPECT_EQ(library.rfind(toolkit, 0), std::string::npos) << binary << " links " << library;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
