// The layering the README promises, checked on the sources and binaries
// themselves: nothing below the window includes or links a GUI toolkit, no
// two modules of a library include each other, directly or round a loop, and
// the role folders of the libraries and of the window form layers.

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
// belongs to the header of the same name, else to the first header of its
// own library that it includes.
class ModuleGraph {
public:
    explicit ModuleGraph(const Library& library) {
        const fs::path root = source_root / library.folder;
        const fs::path public_root = root / "include" / "orvex" / library.namespace_;
        const fs::path private_root = root / "src";
        for (const fs::path& file : sources_under(public_root))
            if (file.extension() == ".hpp") add_header(file, module_name(file, public_root), "orvex/" + library.namespace_ + "/");
        for (const fs::path& file : sources_under(private_root))
            if (file.extension() == ".hpp") add_header(file, module_name(file, private_root), "");
        for (const fs::path& file : sources_under(private_root))
            if (file.extension() == ".cpp") add_source(file, module_name(file, private_root));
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

    // The same graph seen one folder up: folder -> folders it includes from.
    [[nodiscard]] std::map<std::string, std::set<std::string>> folder_edges() const {
        std::map<std::string, std::set<std::string>> folders;
        for (const auto& [module, targets] : edges_)
            for (const std::string& target : targets)
                if (folder_of(module) != folder_of(target)) folders[folder_of(module)].insert(folder_of(target));
        return folders;
    }

    [[nodiscard]] std::size_t module_count() const { return files_.size(); }

private:
    static std::string module_name(const fs::path& file, const fs::path& root) {
        return fs::relative(file, root).replace_extension().generic_string();
    }
    static std::string folder_of(const std::string& module) {
        const auto slash = module.find('/');
        return slash == std::string::npos ? std::string{} : module.substr(0, slash);
    }

    void add_header(const fs::path& file, const std::string& module, const std::string& include_prefix) {
        header_modules_[include_prefix + module + ".hpp"] = module;
        files_[module].push_back(file);
    }

    void add_source(const fs::path& file, const std::string& name) {
        if (files_.contains(name)) {
            files_[name].push_back(file);
            return;
        }
        for (const std::string& include : includes_of(file))
            if (const auto owner = header_modules_.find(include); owner != header_modules_.end()) {
                files_[owner->second].push_back(file);
                return;
            }
        files_[name].push_back(file);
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

// The window's modules all draw one application object, so its files include
// that object's header and the frame includes every panel; its role folders
// still form layers (floor, panels, roof), checked below.
const Library window{"apps/antenna-editor", "editor"};

std::vector<Library> every_library() {
    std::vector<Library> all = libraries_below_window;
    all.push_back(dialogs);
    return all;
}

// The role folders that reach back to themselves through the others.
std::vector<std::string> folders_in_loops(const Library& library) {
    const auto edges = ModuleGraph(library).folder_edges();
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

TEST(Architecture, NoIncludeCycleBetweenModulesOfALibrary) {
    for (const Library& library : every_library()) {
        const ModuleGraph graph(library);
        EXPECT_GT(graph.module_count(), 0U) << library.folder;
        for (const auto& loop : graph.cycles()) ADD_FAILURE() << library.folder << ": " << joined(loop);
    }
}

// Read top-down, the role folders of a library are its layers: no folder
// reaches back to itself through the others.
TEST(Architecture, RoleFoldersOfALibraryFormLayers) {
    for (const Library& library : every_library())
        for (const std::string& folder : folders_in_loops(library))
            ADD_FAILURE() << library.folder << ": " << folder << "/ includes from a folder that includes from it";
}

// The same for the window: the floor (ui/) knows no panel, the panels use the
// floor and never reach back, the roof (frame/) calls the panels.
TEST(Architecture, RoleFoldersOfTheWindowFormLayers) {
    const ModuleGraph graph(window);
    EXPECT_GT(graph.module_count(), 0U);
    EXPECT_FALSE(graph.folder_edges().empty());
    for (const std::string& folder : folders_in_loops(window))
        ADD_FAILURE() << window.folder << ": " << folder << "/ includes from a folder that includes from it";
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
