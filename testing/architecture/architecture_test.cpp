// The layering the README promises, checked on the sources and binaries
// themselves. Every #include is read as the preprocessor reads it and
// followed to the file the compiler opens; the rules judge that file, never
// its spelling. Each part of the tree builds only on the parts below it,
// nothing below the window includes or links a GUI toolkit, no two modules
// of a library or of the window include each other (directly or round a
// loop), the role folders of a library form layers, property_sections/ and
// property_edits/ stay apart, and the window's folders form its floor (ui/),
// panels and roof (frame/). Small trees the tests write show that each break
// of these is caught, however the include is spelled.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path source_root{ORVEX_SOURCE_DIR};

// ---------------------------------------------------------------------------
// Reading the directives

bool is_source(const fs::path& path) {
    static const std::set<std::string> extensions = {".c",   ".cc",  ".cpp", ".cxx", ".c++", ".h",   ".hh", ".hpp",
                                                     ".hxx", ".h++", ".inc", ".inl", ".ipp", ".tpp", ".ixx", ".cppm"};
    return extensions.contains(path.extension().string());
}

// One #include directive: the header name between its quotes or angle
// brackets, or none when a macro stands there.
struct Directive {
    int line = 0;
    std::optional<std::string> header;
    bool angled = false;
};

bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The #include directives of a source text, read in the preprocessor's order:
// continued lines are joined first, comments are blanks, literals (raw ones
// too) hide what they hold, and a directive is a '#' or "%:" that only blanks
// and comments precede on its line, however it is spaced. Conditionals are
// not evaluated: an include under #if 0 is still judged.
std::vector<Directive> include_directives(const std::string& raw) {
    std::string joined;
    std::vector<std::size_t> line_starts{0};  // where each written line begins in text
    std::size_t copied = 0;
    for (std::size_t slash = raw.find('\\'); slash != std::string::npos; slash = raw.find('\\', slash + 1)) {
        std::size_t next = slash + 1;
        while (next < raw.size() && is_blank(raw[next])) ++next;
        if (next == raw.size() || raw[next] != '\n') continue;
        joined.append(raw, copied, slash - copied);
        line_starts.push_back(joined.size());
        copied = next + 1;
        slash = next;
    }
    if (copied > 0) joined.append(raw, copied);
    const std::string& text = copied > 0 ? joined : raw;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1))
        line_starts.push_back(end + 1);
    if (copied > 0) std::sort(line_starts.begin(), line_starts.end());
    const auto line_of = [&line_starts](std::size_t at) {
        return static_cast<int>(std::upper_bound(line_starts.begin(), line_starts.end(), at) - line_starts.begin());
    };

    const std::size_t n = text.size();
    const char* const t = text.data();
    const auto at = [t, n](std::size_t k) { return k < n ? t[k] : '\0'; };
    const auto after_block_comment = [&text, n](std::size_t k) {
        const auto end = text.find("*/", k + 2);
        return end == std::string::npos ? n : end + 2;
    };
    const auto after_blanks = [&](std::size_t k) {
        while (k < n) {
            if (is_blank(t[k])) ++k;
            else if (t[k] == '/' && at(k + 1) == '*') k = after_block_comment(k);
            else break;
        }
        return k;
    };
    // The word or number that ends just before k.
    const auto token_before = [t](std::size_t k) {
        std::size_t start = k;
        while (start > 0 && (is_identifier_char(t[start - 1]) || t[start - 1] == '.' || t[start - 1] == '\'')) --start;
        return std::string_view(t + start, k - start);
    };
    // A string or character literal ends at its quote, or at the end of the
    // line when it has none (as an apostrophe in #error text).
    const auto after_literal = [&](std::size_t k) {
        const char quote = t[k++];
        while (k < n && t[k] != quote && t[k] != '\n') k += t[k] == '\\' ? 2 : 1;
        return std::min(n, k < n && t[k] == quote ? k + 1 : k);
    };
    // R"delimiter( ... )delimiter", the quote at k.
    const auto after_raw_string = [&](std::size_t k) -> std::optional<std::size_t> {
        const auto open = text.find('(', k + 1);
        if (open == std::string::npos || open - k - 1 > 16) return std::nullopt;
        const std::string delimiter = text.substr(k + 1, open - k - 1);
        if (delimiter.find_first_of(" \t\n\\)") != std::string::npos) return std::nullopt;
        const auto close = text.find(")" + delimiter + "\"", open + 1);
        return close == std::string::npos ? n : close + delimiter.size() + 2;
    };

    std::vector<Directive> found;
    bool line_start = true;
    std::size_t i = 0;
    while (i < n) {
        // Runs without a line end, comment, literal or directive pass at once
        // (up to a stray NUL, which counts as any other character).
        const char* const stop = std::strpbrk(t + i, "\n/\"'#%");
        const std::size_t next = stop != nullptr ? static_cast<std::size_t>(stop - t) : i + std::strlen(t + i);
        if (next > i) {
            if (line_start && std::strspn(t + i, " \t\v\f\r") < next - i) line_start = false;
            i = next;
            continue;
        }
        const char c = t[i];
        if (c == '\n') {
            line_start = true;
            ++i;
        } else if (c == '/' && at(i + 1) == '/') {
            i = std::min(n, text.find('\n', i));
        } else if (c == '/' && at(i + 1) == '*') {
            i = after_block_comment(i);  // the line goes on as before it
        } else if (line_start && (c == '#' || (c == '%' && at(i + 1) == ':'))) {
            line_start = false;
            const int line = line_of(i);
            const std::size_t name = after_blanks(i + (c == '#' ? 1 : 2));
            std::size_t name_end = name;
            while (name_end < n && is_identifier_char(t[name_end])) ++name_end;
            const std::string_view directive(t + name, name_end - name);
            i = name_end;
            if (directive != "include" && directive != "include_next") continue;
            Directive include{line, std::nullopt, false};
            const std::size_t open = after_blanks(name_end);
            if (at(open) == '"' || at(open) == '<') {
                const char close = at(open) == '"' ? '"' : '>';
                const auto end = text.find_first_of(close == '"' ? "\"\n" : ">\n", open + 1);
                if (end != std::string::npos && t[end] == close) {
                    include.header = text.substr(open + 1, end - open - 1);
                    include.angled = close == '>';
                    i = end + 1;
                }
            }
            found.push_back(include);
        } else {
            line_start = false;
            const std::string_view before = token_before(i);
            if (c == '"' && (before == "R" || before == "u8R" || before == "uR" || before == "UR" || before == "LR")) {
                if (const auto end = after_raw_string(i)) i = *end;
                else i = after_literal(i);
            } else if (c == '\'' && !before.empty() && (is_digit(before[0]) || before[0] == '.')) {
                ++i;  // a digit separator
            } else if (c == '"' || c == '\'') {
                i = after_literal(i);
            } else {
                ++i;
            }
        }
    }
    return found;
}

// The whole of a file, read into text (whose room the next file reuses).
void read_text(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    text.resize(fs::file_size(file));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
}

// ---------------------------------------------------------------------------
// The parts of the tree and the include folders the build gives each

// A part of the tree the build compiles with one set of include folders. A
// file belongs to the part with the longest folder that holds it.
struct Part {
    std::string folder;                  // below the root
    std::vector<std::string> own;        // include folders for its own files
    std::vector<std::string> shown;      // its folders that the parts building on it see
    std::vector<std::string> builds_on;  // as it links them; what those build on comes with them
};

Part library_part(const std::string& folder, std::vector<std::string> builds_on) {
    return {folder, {folder + "/include", folder + "/src"}, {folder + "/include"}, std::move(builds_on)};
}

// A library's tests also see its private src/ and the shared test support.
Part tests_part(const std::string& library) {
    return {library + "/tests", {library + "/tests", library + "/src"}, {}, {library, "testing/include"}};
}

// Who builds on whom, as the CMake files link them (orvex_library DEPENDS,
// target_link_libraries). Read top-down this is the README's Layout: the
// window; dialogs, which only the window links; the application library; the
// solver and storage side by side on the domain; suite-ui beside the domain
// on the platform; the platform. Arrows point down only, and side by side
// means neither uses the other: the solver never includes storage, nor
// suite-ui the domain. Around them: the shared test support rests on the
// platform, the engine adapter stands alone, the programs the tests start
// link only what they name, and the benchmarks sit on top.
const std::vector<Part> parts = {
    library_part("libs/platform", {}),
    library_part("libs/suite-ui", {"libs/platform"}),
    library_part("libs/antenna-domain", {"libs/platform"}),
    library_part("libs/antenna-io", {"libs/antenna-domain", "libs/platform"}),
    library_part("libs/antenna-solver", {"libs/antenna-domain", "libs/platform"}),
    library_part("libs/antenna-application", {"libs/antenna-solver", "libs/antenna-io", "libs/antenna-domain",
                                              "libs/suite-ui", "libs/platform"}),
    library_part("libs/dialogs", {"libs/platform"}),
    library_part("apps/antenna-editor", {"libs/antenna-application", "libs/suite-ui", "libs/antenna-domain",
                                         "libs/platform", "libs/dialogs"}),
    {"tools/onec", {"tools/onec/src"}, {"tools/onec/src"}, {}},
    {"testing/include", {"testing/include"}, {"testing/include"}, {"libs/platform"}},
    tests_part("libs/platform"),
    tests_part("libs/suite-ui"),
    tests_part("libs/antenna-domain"),
    tests_part("libs/antenna-io"),
    tests_part("libs/antenna-solver"),
    tests_part("libs/antenna-application"),
    tests_part("libs/dialogs"),
    // The window's tests see its public headers only.
    {"apps/antenna-editor/tests", {"apps/antenna-editor/tests"}, {}, {"apps/antenna-editor", "testing/include"}},
    {"libs/antenna-application/tests/helpers", {}, {}, {"libs/antenna-application"}},
    {"apps/antenna-editor/tests/helpers", {}, {}, {"libs/antenna-solver"}},
    {"tools/onec/tests", {}, {}, {"tools/onec", "libs/antenna-solver"}},
    {"testing/architecture", {}, {}, {}},
    {"bench", {}, {}, {"libs/antenna-application", "apps/antenna-editor", "tools/onec"}},
};

// The folders that hold the sources of the parts.
const std::vector<std::string> source_folders = {"apps", "libs", "tools", "testing", "bench"};

const std::string window_folder = "apps/antenna-editor";

// Paths below the root are written with '/'.
bool is_under(std::string_view file, std::string_view folder) {
    return file.starts_with(folder) && (file.size() == folder.size() || file[folder.size()] == '/');
}

const Part* part_of(std::string_view file) {
    const Part* found = nullptr;
    for (const Part& part : parts)
        if (is_under(file, part.folder) && (found == nullptr || part.folder.size() > found->folder.size()))
            found = &part;
    return found;
}

const Part& part_named(const std::string& folder) {
    return *std::find_if(parts.begin(), parts.end(), [&folder](const Part& part) { return part.folder == folder; });
}

// The parts a part builds on, directly or through others.
std::set<std::string> built_on(const Part& part) {
    std::set<std::string> found;
    std::vector<std::string> stack = part.builds_on;
    while (!stack.empty()) {
        const std::string next = stack.back();
        stack.pop_back();
        if (!found.insert(next).second) continue;
        const Part& below = part_named(next);
        stack.insert(stack.end(), below.builds_on.begin(), below.builds_on.end());
    }
    return found;
}

// The include folders of a part's files: its own first, then those shown by
// the parts it builds on.
std::vector<std::string> include_folders(const Part& part) {
    std::vector<std::string> folders = part.own;
    for (const std::string& below : built_on(part))
        for (const std::string& folder : part_named(below).shown) folders.push_back(folder);
    return folders;
}

// Every include folder some part of the build has: a header compiles in the
// files that include it, so a spelling that only their folders find still
// opens that file.
const std::vector<std::string>& every_include_folder() {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> all;
        for (const Part& part : parts)
            for (const auto* list : {&part.own, &part.shown})
                for (const std::string& folder : *list)
                    if (std::find(all.begin(), all.end(), folder) == all.end()) all.push_back(folder);
        return all;
    }();
    return folders;
}

// Below the window: every part but the window and dialogs (the one place GTK
// may appear) and those that build on them.
bool below_window(const Part& part) {
    const std::set<std::string> drawing = {window_folder, "libs/dialogs"};
    const std::set<std::string> below = built_on(part);
    return !drawing.contains(part.folder) && std::none_of(drawing.begin(), drawing.end(), [&below](const auto& folder) {
               return below.contains(folder);
           });
}

// What the table says of one part, worked out once.
struct PartView {
    std::set<std::string> built_on;
    std::vector<std::string> include_folders;
    bool below_window = false;
};

const PartView& view_of(const Part& part) {
    static const std::map<const Part*, PartView> views = [] {
        std::map<const Part*, PartView> all;
        for (const Part& each : parts) all[&each] = {built_on(each), include_folders(each), below_window(each)};
        return all;
    }();
    return views.at(&part);
}

// ---------------------------------------------------------------------------
// Following the includes

// One #include, followed to the file it opens.
struct Include {
    std::string from;  // the including file, below the root
    const Part* part = nullptr;  // the part of from, if any
    int line = 0;
    std::optional<std::string> header;  // none when a macro names it
    bool angled = false;
    std::optional<std::string> target;  // below the root; none for a file outside the tree (a system header)

    [[nodiscard]] std::string where() const { return from + ":" + std::to_string(line); }
    [[nodiscard]] std::string written() const {
        return header ? (angled ? "<" + *header + ">" : "\"" + *header + "\"") : std::string{"a macro"};
    }
};

// A path with its "." and ".." steps worked out as written.
std::string normalised(std::string_view path) {
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.size(), path.find('/', start));
        const std::string_view step = path.substr(start, end - start);
        start = end + 1;
        if (step.empty() || step == ".") continue;
        if (step == ".." && !steps.empty() && steps.back() != "..") steps.pop_back();
        else if (step != ".." || !absolute) steps.push_back(step);
    }
    std::string joined;
    for (const std::string_view step : steps) (joined += joined.empty() && !absolute ? "" : "/") += step;
    return joined.empty() && absolute ? "/" : joined;
}

// Every source file below the source folders and every file an include
// reaches, whatever its name, with each include followed as the compiler
// follows it: a quoted name first beside the including file, then through the
// include folders of its part; an angled one through those folders only. A
// name none of them holds is looked for in every include folder of the build,
// since a header compiles wherever its includers' folders hold the name. One
// still not found, or found outside the tree, is a system header.
class SourceTree {
public:
    explicit SourceTree(const fs::path& root) : root_(normalised(fs::absolute(root).generic_string())) {
        std::vector<std::string> pending;
        for (const std::string& folder : source_folders) {
            const fs::path top = root_ + "/" + folder;
            if (!fs::is_directory(top)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(top))
                if (entry.is_regular_file() && is_source(entry.path()))
                    pending.push_back(entry.path().generic_string().substr(root_.size() + 1));
        }
        std::set<std::string> seen(pending.begin(), pending.end());
        std::string text;
        while (!pending.empty()) {
            const std::string file = pending.back();
            pending.pop_back();
            files_.push_back(file);
            read_text(root_ + "/" + file, text);
            const Part* part = part_of(file);
            for (const Directive& directive : include_directives(text)) {
                Include include{file, part, directive.line, directive.header, directive.angled, std::nullopt};
                if (directive.header) include.target = opened(include);
                if (include.target && seen.insert(*include.target).second) pending.push_back(*include.target);
                includes_.push_back(std::move(include));
            }
        }
        std::sort(files_.begin(), files_.end());
    }

    [[nodiscard]] const std::vector<std::string>& files() const { return files_; }
    [[nodiscard]] const std::vector<Include>& includes() const { return includes_; }

private:
    [[nodiscard]] std::optional<std::string> opened(const Include& include) {
        const std::string& header = *include.header;
        if (!include.angled) {
            const auto slash = include.from.rfind('/');
            const std::string folder = slash == std::string::npos ? root_ : root_ + "/" + include.from.substr(0, slash);
            if (const std::string beside = in(folder, header); is_file(beside)) return below_root(beside);
        }
        auto& searched = searched_[include.part];
        auto found = searched.find(header);
        if (found == searched.end()) found = searched.emplace(header, search(include.part, header)).first;
        return found->second;
    }

    [[nodiscard]] std::optional<std::string> search(const Part* part, const std::string& header) const {
        static const std::vector<std::string> none;
        for (const auto* folders : {part != nullptr ? &view_of(*part).include_folders : &none, &every_include_folder()})
            for (const std::string& folder : *folders)
                if (const std::string candidate = in(root_ + "/" + folder, header); is_file(candidate))
                    return below_root(candidate);
        return std::nullopt;
    }

    // An absolute name stands alone.
    static std::string in(const std::string& folder, const std::string& header) {
        return header.starts_with('/') ? header : folder + "/" + header;
    }

    // The file system answers as the compiler's lookup does: a name with
    // ".." opens only through folders that exist.
    static bool is_file(const std::string& candidate) {
        struct stat status {};
        return ::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }

    [[nodiscard]] std::optional<std::string> below_root(const std::string& file) const {
        std::string path = normalised(file);
        if (!is_under(path, root_) || path.size() == root_.size()) return std::nullopt;
        return path.substr(root_.size() + 1);
    }

    std::string root_;
    std::map<const Part*, std::map<std::string, std::optional<std::string>>> searched_;  // part, name -> file
    std::vector<std::string> files_;
    std::vector<Include> includes_;
};

// ---------------------------------------------------------------------------
// The rules

// Each include that reaches a file its part neither holds nor builds on.
std::vector<std::string> part_findings(const SourceTree& tree) {
    std::vector<std::string> findings;
    for (const std::string& file : tree.files())
        if (part_of(file) == nullptr) findings.push_back(file + " belongs to no part of the layering");
    for (const Include& include : tree.includes()) {
        const Part* part = include.part;
        if (part == nullptr) continue;
        if (!include.header) {
            findings.push_back(include.where() + ": an #include the check cannot follow");
            continue;
        }
        if (!include.target) continue;
        const std::string& target = *include.target;
        const PartView& view = view_of(*part);
        if (std::any_of(view.include_folders.begin(), view.include_folders.end(),
                        [&target](const std::string& folder) { return is_under(target, folder); }))
            continue;
        const Part* owner = part_of(target);
        if (owner == part) continue;
        const std::string finding = include.where() + " includes " + target + ": ";
        if (owner == nullptr)
            findings.push_back(finding + "a file of no part");
        else if (view.built_on.contains(owner->folder))
            findings.push_back(finding + owner->folder + " keeps it to itself");
        else
            findings.push_back(finding + part->folder + " does not build on " + owner->folder);
    }
    return findings;
}

// A header of a GUI toolkit, by any folder or file of its name.
bool names_gui_header(const std::string& header) {
    static const std::vector<std::string_view> prefixes = {"imgui", "gtk", "gdk", "glib", "GLES"};
    static const std::set<std::string_view> names = {"GLFW", "GL", "EGL", "X11"};
    const std::string path = normalised(header);
    for (std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.size(), path.find('/', start));
        const std::string_view name = std::string_view(path).substr(start, end - start);
        start = end + 1;
        if (names.contains(name) ||
            std::any_of(prefixes.begin(), prefixes.end(), [name](std::string_view prefix) { return name.starts_with(prefix); }))
            return true;
    }
    return false;
}

// Each system header of a GUI toolkit a file below the window includes.
std::vector<std::string> gui_findings(const SourceTree& tree) {
    std::vector<std::string> findings;
    for (const Include& include : tree.includes()) {
        const Part* part = include.part;
        if (part != nullptr && view_of(*part).below_window && include.header && !include.target &&
            names_gui_header(*include.header))
            findings.push_back(include.where() + " includes " + include.written() + ": a GUI toolkit below the window");
    }
    return findings;
}

struct Library {
    std::string folder;      // relative to the source root
    std::string namespace_;  // the folder under include/orvex/
};

const std::vector<Library> libraries = {
    {"libs/platform", "platform"},       {"libs/antenna-domain", "domain"},      {"libs/antenna-io", "io"},
    {"libs/antenna-solver", "solver"},   {"libs/antenna-application", "app"},    {"libs/suite-ui", "suite"},
    {"libs/dialogs", "dialogs"},
};
const Library window{window_folder, "editor"};

// A library's modules: a header is a module, named by its path below
// include/orvex/<namespace>/ (or below src/ for a private one). A source file
// belongs to the header of the same name; one without such a header is a
// module of its own, in its own folder. A module includes another when one of
// its files opens one of the other's, however the include is spelled.
class ModuleGraph {
public:
    ModuleGraph(const SourceTree& tree, const Library& library)
        : public_root_(library.folder + "/include/orvex/" + library.namespace_), private_root_(library.folder + "/src") {
        for (const std::string& file : tree.files())
            if (const auto module = module_of(file)) files_[*module].push_back(file);
        for (const Include& include : tree.includes()) {
            if (!include.target) continue;
            const auto from = module_of(include.from);
            const auto to = module_of(*include.target);
            if (from && to && *from != *to) edges_[*from].insert(*to);
        }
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
    [[nodiscard]] std::optional<std::string> module_of(const std::string& file) const {
        for (const std::string* root : {&public_root_, &private_root_})
            if (is_under(file, *root) && file.size() > root->size()) {
                std::string module = file.substr(root->size() + 1);
                const auto dot = module.rfind('.');
                const auto name = module.rfind('/') + 1;  // 0 when there is no slash
                if (dot != std::string::npos && dot > name) module.erase(dot);
                return module;
            }
        return std::nullopt;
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

    std::string public_root_;
    std::string private_root_;
    std::map<std::string, std::vector<std::string>> files_;
    std::map<std::string, std::set<std::string>> edges_;
};

std::string joined(const std::vector<std::string>& names, const std::string& between = " <-> ") {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : between) + name;
    return text;
}

// The folders a role folder reaches through the others, with the way there.
std::map<std::string, std::vector<std::string>> ways_from(const std::map<std::string, std::set<std::string>>& edges,
                                                          const std::string& folder) {
    std::map<std::string, std::vector<std::string>> ways;
    std::vector<std::string> queue{folder};
    std::map<std::string, std::vector<std::string>> way_to{{folder, {folder}}};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const auto out = edges.find(queue[next]);
        if (out == edges.end()) continue;
        for (const std::string& target : out->second) {
            std::vector<std::string> way = way_to[queue[next]];
            way.push_back(target);
            if (!ways.contains(target)) ways[target] = way;
            if (way_to.try_emplace(target, way).second) queue.push_back(target);
        }
    }
    return ways;
}

// The role folders that reach back to themselves through the others.
std::vector<std::string> folders_in_loops(const ModuleGraph& graph) {
    const auto edges = graph.folder_edges();
    std::vector<std::string> looping;
    for (const auto& [folder, targets] : edges)
        if (ways_from(edges, folder).contains(folder)) looping.push_back(folder);
    return looping;
}

// Rooms of one library that build on the same room and never on each other,
// not even through a third.
struct ApartRooms {
    Library library;
    std::string one;
    std::string other;
};
const ApartRooms property_rooms{{"libs/antenna-application", "app"}, "property_sections", "property_edits"};

std::vector<std::string> apart_findings(const SourceTree& tree, const ApartRooms& rooms) {
    const auto edges = ModuleGraph(tree, rooms.library).folder_edges();
    std::vector<std::string> findings;
    for (const auto& [from, to] : {std::pair{rooms.one, rooms.other}, std::pair{rooms.other, rooms.one}})
        if (const auto ways = ways_from(edges, from); ways.contains(to))
            findings.push_back(rooms.library.folder + ": " + from + "/ builds on " + to + "/ (" +
                               joined(ways.at(to), " -> ") + "): " + rooms.one + "/ and " + rooms.other +
                               "/ stay apart");
    return findings;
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

// Each loop of modules or of role folders in a library.
std::vector<std::string> loop_findings(const ModuleGraph& graph) {
    std::vector<std::string> findings;
    for (const auto& loop : graph.cycles()) findings.push_back("module cycle: " + joined(loop));
    for (const std::string& folder : folders_in_loops(graph))
        findings.push_back(folder + "/ includes from a folder that includes from it");
    return findings;
}

// Everything the layering of the window breaks, one line per finding.
std::vector<std::string> window_findings(const SourceTree& tree) {
    const ModuleGraph graph(tree, window);
    std::vector<std::string> findings = loop_findings(graph);
    for (std::string& finding : window_layer_findings(graph)) findings.push_back(std::move(finding));
    return findings;
}

std::vector<std::string> window_findings(const fs::path& root) { return window_findings(SourceTree(root)); }

// Everything any rule finds in the tree at root.
std::vector<std::string> findings_in(const fs::path& root) {
    const SourceTree tree(root);
    std::vector<std::string> findings = part_findings(tree);
    const auto add = [&findings](const std::string& prefix, const std::vector<std::string>& more) {
        for (const std::string& finding : more) findings.push_back(prefix + finding);
    };
    add("", gui_findings(tree));
    for (const Library& library : libraries) add(library.folder + ": ", loop_findings(ModuleGraph(tree, library)));
    add(window.folder + ": ", window_findings(tree));
    add("", apart_findings(tree, property_rooms));
    return findings;
}

std::string listed(const std::vector<std::string>& findings) {
    std::string text;
    for (const std::string& finding : findings) text += "\n  " + finding;
    return text;
}

// ---------------------------------------------------------------------------
// The project's own tree

const SourceTree& project_tree() {
    static const SourceTree tree(source_root);
    return tree;
}

// Each part includes only what it holds and what the parts below it show.
TEST(Architecture, EachPartBuildsOnlyOnThoseBelowIt) {
    EXPECT_GT(std::count_if(project_tree().includes().begin(), project_tree().includes().end(),
                            [](const Include& include) { return include.target.has_value(); }),
              1000);
    const std::vector<std::string> findings = part_findings(project_tree());
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST(Architecture, NoLibraryBelowTheWindowIncludesAGuiHeader) {
    // The window itself does, which shows the headers are recognised.
    EXPECT_TRUE(std::any_of(project_tree().includes().begin(), project_tree().includes().end(),
                            [](const Include& include) {
                                return is_under(include.from, window_folder) && include.header &&
                                       names_gui_header(*include.header);
                            }));
    const std::vector<std::string> findings = gui_findings(project_tree());
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST(Architecture, NoIncludeCycleBetweenModulesOfALibrary) {
    for (const Library& library : libraries) {
        const ModuleGraph graph(project_tree(), library);
        EXPECT_GT(graph.module_count(), 0U) << library.folder;
        for (const auto& loop : graph.cycles()) ADD_FAILURE() << library.folder << ": " << joined(loop);
    }
}

// Read top-down, the role folders of a library are its layers: no folder
// reaches back to itself through the others.
TEST(Architecture, RoleFoldersOfALibraryFormLayers) {
    for (const Library& library : libraries)
        for (const std::string& folder : folders_in_loops(ModuleGraph(project_tree(), library)))
            ADD_FAILURE() << library.folder << ": " << folder << "/ includes from a folder that includes from it";
}

// The builders of the Properties views and the edits of the document both
// build on properties/, and neither on the other.
TEST(Architecture, PropertySectionsAndPropertyEditsStayApart) {
    const auto edges = ModuleGraph(project_tree(), property_rooms.library).folder_edges();
    for (const std::string& room : {property_rooms.one, property_rooms.other})
        EXPECT_TRUE(edges.contains(room) && edges.at(room).contains("properties")) << room;
    const std::vector<std::string> findings = apart_findings(project_tree(), property_rooms);
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

// The window's modules form no loop, and its role folders form the floor
// (ui/), the panels and the roof (frame/).
TEST(Architecture, TheWindowHasAFloorPanelsAndARoof) {
    const ModuleGraph graph(project_tree(), window);
    EXPECT_GT(graph.module_count(), 0U);
    EXPECT_FALSE(graph.folder_edges().empty());
    const std::vector<std::string> findings = window_findings(project_tree());
    EXPECT_TRUE(findings.empty()) << window.folder << ":" << listed(findings);
}

// ---------------------------------------------------------------------------
// Small trees

// A tree written for one test and removed after it.
class TempTree {
public:
    struct File {
        std::string path;  // below the root
        std::string text;
    };

    explicit TempTree(const std::vector<File>& files) {
        static int trees = 0;
        root_ = fs::temp_directory_path() /
                ("orvex-architecture-" + std::to_string(::getpid()) + "-" + std::to_string(++trees));
        fs::remove_all(root_);
        for (const File& file : files) write(file);
    }
    ~TempTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    void write(const File& file) {
        const fs::path path = root_ / file.path;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << file.text;
    }

    void remove(const std::string& path) { fs::remove(root_ / path); }

    [[nodiscard]] const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

// The files of base, with those of changes in place of the ones of the same
// path and added after.
template <typename File>
std::vector<File> changed(const std::vector<File>& base, const std::vector<File>& changes) {
    std::vector<File> files;
    for (const File& file : base)
        if (std::none_of(changes.begin(), changes.end(),
                         [&file](const File& change) { return change.path == file.path; }))
            files.push_back(file);
    files.insert(files.end(), changes.begin(), changes.end());
    return files;
}

// A small window tree, each file its includes in the usual spelling.
class WindowTree {
public:
    struct File {
        std::string path;  // below apps/antenna-editor
        std::vector<std::string> includes;
    };

    explicit WindowTree(const std::vector<File>& files) : tree_(written(files)) {}

    [[nodiscard]] const fs::path& root() const { return tree_.root(); }

private:
    static std::vector<TempTree::File> written(const std::vector<File>& files) {
        std::vector<TempTree::File> texts;
        for (const File& file : files) {
            std::string text = fs::path(file.path).extension() == ".hpp" ? "#pragma once\n" : "";
            for (const std::string& include : file.includes) text += "#include \"" + include + "\"\n";
            texts.push_back({window.folder + "/" + file.path, text});
        }
        return texts;
    }

    TempTree tree_;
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
        const WindowTree tree(changed(tidy_window, c.added));
        const std::vector<std::string> findings = window_findings(tree.root());
        EXPECT_TRUE(std::find(findings.begin(), findings.end(), c.finding) != findings.end())
            << c.name << ": " << c.finding << "\nfound:" << listed(findings);
    }
}

// A tidy tree of a few parts: the platform, the domain beside suite-ui,
// storage and the solver side by side, the application library with its
// Properties rooms, the test support and the window. What the preprocessor
// never reads as a directive hides in property_model.cpp.
const std::vector<TempTree::File> tidy_tree = {
    {"libs/platform/include/orvex/platform/files.hpp", "#pragma once\n#include <string>\n"},
    {"libs/suite-ui/include/orvex/suite/suite_settings.hpp", "#pragma once\n#include \"orvex/platform/files.hpp\"\n"},
    {"libs/antenna-domain/include/orvex/domain/values/error.hpp",
     "#pragma once\n#include \"orvex/platform/files.hpp\"\n"},
    {"libs/antenna-domain/src/values/error_text.hpp", "#pragma once\n"},
    {"libs/antenna-domain/src/values/error.cpp",
     "#include \"orvex/domain/values/error.hpp\"\n#include \"error_text.hpp\"\n"},
    {"libs/antenna-io/include/orvex/io/storage/atomic_file.hpp",
     "#pragma once\n#include \"orvex/domain/values/error.hpp\"\n"},
    {"libs/antenna-solver/include/orvex/solver/contract/cancel_flag.hpp",
     "#pragma once\n#include \"orvex/domain/values/error.hpp\"\n"},
    {"libs/antenna-application/include/orvex/app/properties/property_model.hpp",
     "#pragma once\n#include \"orvex/solver/contract/cancel_flag.hpp\"\n"
     "#include <orvex/io/storage/atomic_file.hpp>\n#include \"orvex/suite/suite_settings.hpp\"\n"},
    {"libs/antenna-application/src/properties/property_model.cpp",
     "#include \"orvex/app/properties/property_model.hpp\"\n"
     "// #include \"orvex/app/property_edits/property_commit.hpp\"\n"
     "/* drawn in the window:\n#include <imgui.h>\n*/\n"
     "const char* const sample = R\"text(\n#include \"orvex/editor/ui/editor_app.hpp\"\n)text\";\n"
     "const char* const path = \"//\"; const long big = 1'000'000;\n"
     "#define HEADER \"#include <GLFW/glfw3.h>\"\n"},
    {"libs/antenna-application/include/orvex/app/property_sections/property_sections.hpp",
     "#pragma once\n#include \"orvex/app/properties/property_model.hpp\"\n"},
    {"libs/antenna-application/src/property_sections/section_rows.hpp",
     "#pragma once\n#include \"../../include/orvex/app/properties/property_model.hpp\"\n"},
    {"libs/antenna-application/src/property_sections/property_sections.cpp",
     "#include \"orvex/app/property_sections/property_sections.hpp\"\n#include \"section_rows.hpp\"\n"},
    {"libs/antenna-application/include/orvex/app/property_edits/property_commit.hpp",
     "#pragma once\n#include \"orvex/app/properties/property_model.hpp\"\n"},
    {"libs/antenna-application/src/property_edits/property_commit.cpp",
     "#include \"orvex/app/property_edits/property_commit.hpp\"\n"},
    // Tests may hold the two rooms side by side.
    {"libs/antenna-application/tests/property_edits/property_commit_test.cpp",
     "#include \"orvex/app/property_edits/property_commit.hpp\"\n"
     "#include \"orvex/app/property_sections/property_sections.hpp\"\n"
     "#include \"property_sections/section_rows.hpp\"\n#include \"orvex/testing/scoped_env.hpp\"\n"
     "#include <gtest/gtest.h>\n"},
    {"testing/include/orvex/testing/scoped_env.hpp", "#pragma once\n#include \"orvex/platform/files.hpp\"\n"},
    {"apps/antenna-editor/include/orvex/editor/ui/editor_app.hpp",
     "#pragma once\n#include <imgui.h>\n#include \"orvex/app/property_sections/property_sections.hpp\"\n"},
    {"apps/antenna-editor/src/ui/editor_app.cpp", "#include \"orvex/editor/ui/editor_app.hpp\"\n"},
    {"apps/antenna-editor/include/orvex/editor/menus/menus.hpp",
     "#pragma once\n#include \"orvex/editor/ui/editor_app.hpp\"\n"},
    {"apps/antenna-editor/include/orvex/editor/menus/toolbar.hpp", "#pragma once\n#include \"menus.hpp\"\n"},
    {"apps/antenna-editor/src/menus/menus.cpp", "#include \"orvex/editor/menus/menus.hpp\"\n"},
    {"apps/antenna-editor/include/orvex/editor/frame/frame.hpp",
     "#pragma once\n#include \"orvex/editor/ui/editor_app.hpp\"\n"},
    {"apps/antenna-editor/src/frame/frame.cpp",
     "#include \"orvex/editor/frame/frame.hpp\"\n#include \"orvex/editor/menus/toolbar.hpp\"\n"},
    {"apps/antenna-editor/src/main.cpp", "#include \"orvex/editor/frame/frame.hpp\"\n"},
};

TEST(Architecture, TheCheckAcceptsATidyTree) {
    const TempTree tree(tidy_tree);
    const std::vector<std::string> findings = findings_in(tree.root());
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

// One break per case, written into the tidy tree in a spelling that only a
// check reading the directive as the preprocessor does and judging the file
// it opens can see; the check names it.
TEST(Architecture, TheCheckRefusesEachBreakHoweverSpelled) {
    struct Case {
        const char* name;
        std::vector<TempTree::File> changes;
        std::string finding;
    };
    const std::string domain_source = "libs/antenna-domain/src/values/error.cpp";
    const std::string domain_includes = "#include \"orvex/domain/values/error.hpp\"\n";
    const std::string sections_source = "libs/antenna-application/src/property_sections/property_sections.cpp";
    const std::string sections_includes = "#include \"orvex/app/property_sections/property_sections.hpp\"\n";
    const Case cases[] = {
        {"the floor reaches a panel by a path from its own folder",
         {{"apps/antenna-editor/src/ui/editor_app.cpp",
           "#include \"orvex/editor/ui/editor_app.hpp\"\n#include \"../../include/orvex/editor/menus/menus.hpp\"\n"}},
         "apps/antenna-editor: ui/editor_app includes menus/menus: the floor ui/ includes from no other folder"},
        {"spaces between # and include",
         {{domain_source, domain_includes + "#  include <imgui.h>\n"}},
         domain_source + ":2 includes <imgui.h>: a GUI toolkit below the window"},
        {"a tab and a comment between # and include",
         {{domain_source, domain_includes + "#\t/* drawn */ include <GL/gl.h>\n"}},
         domain_source + ":2 includes <GL/gl.h>: a GUI toolkit below the window"},
        {"an include continued on the next line",
         {{domain_source, "#include \\\n<GLFW/glfw3.h>\n"}},
         domain_source + ":1 includes <GLFW/glfw3.h>: a GUI toolkit below the window"},
        {"an include after a quote in a character literal",
         {{domain_source, "const char quote = '\"';\n#include <gtk/gtk.h>\n"}},
         domain_source + ":2 includes <gtk/gtk.h>: a GUI toolkit below the window"},
        {"a private header beside its includer, named bare, in a loop",
         {{"libs/antenna-application/src/property_sections/section_rows.hpp",
           "#pragma once\n#include \"row_layout.hpp\"\n"},
          {"libs/antenna-application/src/property_sections/row_layout.hpp",
           "#pragma once\n#include \"section_rows.hpp\"\n"}},
         "libs/antenna-application: module cycle: property_sections/row_layout <-> property_sections/section_rows"},
        {"a panel reaches the roof through .. inside the path",
         {{"apps/antenna-editor/src/menus/menus.cpp",
           "#include \"orvex/editor/menus/menus.hpp\"\n#include \"orvex/editor/menus/../frame/frame.hpp\"\n"}},
         "apps/antenna-editor: menus/menus includes frame/frame: nothing includes from the roof frame/"},
        {"a .h header below the window",
         {{"libs/antenna-domain/include/orvex/domain/values/units.h", "#pragma once\n#include <GLFW/glfw3.h>\n"}},
         "libs/antenna-domain/include/orvex/domain/values/units.h:2 includes <GLFW/glfw3.h>: "
         "a GUI toolkit below the window"},
        {"a file only an include reaches",
         {{domain_source, domain_includes + "#include \"error_table.def\"\n"},
          {"libs/antenna-domain/src/values/error_table.def", "#include <imgui.h>\n"}},
         "libs/antenna-domain/src/values/error_table.def:1 includes <imgui.h>: a GUI toolkit below the window"},
        {"a library reaches one above it by a path from its own folder",
         {{domain_source,
           domain_includes + "#include \"../../../antenna-solver/include/orvex/solver/contract/cancel_flag.hpp\"\n"}},
         domain_source + ":2 includes libs/antenna-solver/include/orvex/solver/contract/cancel_flag.hpp: "
                         "libs/antenna-domain does not build on libs/antenna-solver"},
        {"a library header spells one above it as its includers see it",
         {{"libs/antenna-domain/include/orvex/domain/values/error.hpp",
           "#pragma once\n#include <orvex/app/properties/property_model.hpp>\n"}},
         "libs/antenna-domain/include/orvex/domain/values/error.hpp:2 includes "
         "libs/antenna-application/include/orvex/app/properties/property_model.hpp: "
         "libs/antenna-domain does not build on libs/antenna-application"},
        {"the solver includes storage beside it",
         {{"libs/antenna-solver/include/orvex/solver/contract/cancel_flag.hpp",
           "#pragma once\n#include \"orvex/io/storage/atomic_file.hpp\"\n"}},
         "libs/antenna-solver/include/orvex/solver/contract/cancel_flag.hpp:2 includes "
         "libs/antenna-io/include/orvex/io/storage/atomic_file.hpp: "
         "libs/antenna-solver does not build on libs/antenna-io"},
        {"a library includes another's private header",
         {{sections_source, sections_includes + "#include \"../../../antenna-domain/src/values/error_text.hpp\"\n"}},
         sections_source + ":2 includes libs/antenna-domain/src/values/error_text.hpp: "
                           "libs/antenna-domain keeps it to itself"},
        {"a library includes the test support",
         {{domain_source, domain_includes + "#include \"../../../../testing/include/orvex/testing/scoped_env.hpp\"\n"}},
         domain_source + ":2 includes testing/include/orvex/testing/scoped_env.hpp: "
                         "libs/antenna-domain does not build on testing/include"},
        {"property_sections/ includes property_edits/",
         {{sections_source, sections_includes + "#include \"orvex/app/property_edits/property_commit.hpp\"\n"}},
         "libs/antenna-application: property_sections/ builds on property_edits/ "
         "(property_sections -> property_edits): property_sections/ and property_edits/ stay apart"},
        {"property_edits/ reaches property_sections/ through a third room",
         {{"libs/antenna-application/include/orvex/app/property_edits/property_commit.hpp",
           "#pragma once\n#include \"../shell/outcome.hpp\"\n"},
          {"libs/antenna-application/include/orvex/app/shell/outcome.hpp",
           "#pragma once\n#include \"orvex/app/property_sections/property_sections.hpp\"\n"}},
         "libs/antenna-application: property_edits/ builds on property_sections/ "
         "(property_edits -> shell -> property_sections): property_sections/ and property_edits/ stay apart"},
        {"an include a macro names",
         {{domain_source, domain_includes + "#define ERROR_HEADER \"error_text.hpp\"\n#include ERROR_HEADER\n"}},
         domain_source + ":3: an #include the check cannot follow"},
        {"a library of no part",
         {{"libs/antenna-extras/src/extras.cpp", "#include \"orvex/domain/values/error.hpp\"\n"}},
         "libs/antenna-extras/src/extras.cpp belongs to no part of the layering"},
    };
    TempTree tree(tidy_tree);
    for (const Case& c : cases) {
        for (const TempTree::File& change : c.changes) tree.write(change);
        const std::vector<std::string> findings = findings_in(tree.root());
        EXPECT_TRUE(std::find(findings.begin(), findings.end(), c.finding) != findings.end())
            << c.name << ": " << c.finding << "\nfound:" << listed(findings);
        // Back to the tidy tree for the next case.
        for (const TempTree::File& change : c.changes) {
            const auto tidy = std::find_if(tidy_tree.begin(), tidy_tree.end(),
                                           [&change](const TempTree::File& file) { return file.path == change.path; });
            if (tidy != tidy_tree.end()) tree.write(*tidy);
            else tree.remove(change.path);
        }
    }
    EXPECT_TRUE(findings_in(tree.root()).empty());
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
