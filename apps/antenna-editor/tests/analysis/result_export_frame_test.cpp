// Application > Export Results as a user works it: a real calculation of a
// dipole written as a CSV table, and the destinations that must fail whole.

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"
#include "scripted_file_dialogs.hpp"

#include "orvex/app/results/result_card_model.hpp"
#include "orvex/editor/frame/frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace orvex::editor {
namespace {

namespace fs = std::filesystem;
using testing::FrameHarness;
using testing::ScriptedFileDialogs;

// Reads in binary mode, so the string's size is the byte count on disk that the status line
// reports. A file that cannot be opened yields an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// std::getline drops a trailing empty field, so the next step adds it back. For example, "a,b,"
// gives {"a","b",""}, which keeps the column count right for a row that ends in an empty field.
// Empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// Each click is followed by a frame, so the next menu level is drawn and recorded before it is
// looked up and clicked.
void export_from_menu(FrameHarness& h, std::string_view entry) {
    h.click_item("Application");
    h.frame();
    h.click_item("Export Results");
    h.frame();
    h.click_item(entry);
    h.frame();
}

// SetUp installs the scripted dialogs before the dipole is opened, so no export in these tests
// opens a real chooser. The test reads back what the app asked of the dialogs through the shared
// pointer.
class ResultExportFrame : public ::testing::Test {
protected:
    void SetUp() override {
        h.frame();
        h.app().file_dialogs = dialogs;
        open_dipole(h);
    }
    // With the real engine, as Basic mode calculates; Export Results is an
    // Engineer mode entry.
    void calculate() {
        h.click_menu("Simulation", "Calculate Antenna");
        ASSERT_EQ(frames_until_idle(h).back(), "single-frequency result published.");
        set_ui_mode(h.app(), UiMode::Engineer);
        h.frame();
    }
    FrameHarness h;
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
};

// Without a calculation, each of the three entries stops with the same status before any file name
// is proposed.
TEST_F(ResultExportFrame, NothingToExportAsksForNoFile) {
    set_ui_mode(h.app(), UiMode::Engineer);
    for (const char* entry : {"CSV table…", "TSV table…", "RF snapshot…"}) {
        export_from_menu(h, entry);
        EXPECT_EQ(h.app().status_line, "No calculation result is available to export.") << entry;
    }
    EXPECT_TRUE(dialogs->proposed_names.empty());
}

TEST_F(ResultExportFrame, RealCalculationAsACsvTable) {
    calculate();
    const fs::path target = h.folder() / "dipole.csv";
    // The scripted dialog answers the next save request with this path.
    dialogs->save_picks = {target};
    export_from_menu(h, "CSV table…");

    EXPECT_EQ(dialogs->proposed_names, std::vector<std::string>{"orvex-antenna-results.csv"});
    ASSERT_EQ(dialogs->filters.size(), 1U);
    EXPECT_EQ(dialogs->filters[0].name, "Result export");
    EXPECT_EQ(dialogs->filters[0].extension, "csv");
    const std::string text = read_file(target);
    // The reported byte count must equal the size of the file read back in binary.
    EXPECT_EQ(h.app().status_line, "Exported " + std::to_string(text.size()) + " bytes to " + target.string() + ".");

    // The text ends with a newline, and dropping it avoids an empty last line. For example,
    // "h\nr\n" becomes "h\nr", which splits into {"h","r"}.
    const std::vector<std::string> lines = split(text.substr(0, text.size() - 1), '\n');
    ASSERT_GE(lines.size(), 2U);
    // Every row, header included, holds 19 comma-separated fields.
    for (const std::string& line : lines) EXPECT_EQ(split(line, ',').size(), 19U) << line;
    const std::vector<std::string> header = split(lines[0], ',');
    const std::vector<std::string> sample = split(lines[1], ',');
    EXPECT_EQ(header[12], "resistance_ohms");
    EXPECT_EQ(sample[0], "sample");
    EXPECT_EQ(sample[2], "single-frequency");
    EXPECT_EQ(sample[9], "Feed · F1");

    // The same impedance as the result the card shows.
    const app::RfResultView view =
        app::build_shown_result_view(h.app().analysis, h.app().session.live_document.document().revision);
    ASSERT_EQ(view.samples.size(), 1U);
    EXPECT_EQ(std::stod(sample[12]), view.samples[0].resistance_ohms);
    EXPECT_EQ(std::stod(sample[13]), view.samples[0].reactance_ohms);

    // A name typed without an extension gets the kind's own.
    dialogs->save_picks = {h.folder() / "snapshot"};
    // "snapshot" has no extension, so the RF snapshot kind must add ".json" itself.
    export_from_menu(h, "RF snapshot…");
    EXPECT_TRUE(fs::exists(h.folder() / "snapshot.json")) << h.app().status_line;
    // Only the opening of the JSON is compared, up to the schema field.
    EXPECT_EQ(read_file(h.folder() / "snapshot.json").substr(0, 37), R"({"schema":"z5ka.rf.impedance-series",)");
}

TEST_F(ResultExportFrame, FailedDestinationsLeaveNoFile) {
    calculate();
    // This directory has the same name as a target file, so writing the table there has to fail.
    fs::create_directory(h.folder() / "taken.tsv");
    struct Case {
        const char* name;
        fs::path target;
    };
    const std::vector<Case> cases = {
        {"missing folder", h.folder() / "absent" / "results.tsv"},
        {"directory", h.folder() / "taken.tsv"},
    };
    for (const Case& c : cases) {
        dialogs->save_picks = {c.target};
        // The answer is used only by the directory case, where the target already exists. Even
        // after agreeing to replace it, the export must still fail.
        dialogs->replace_answers = {true};  // asked about the directory only
        export_from_menu(h, "TSV table…");
        EXPECT_TRUE(h.app().status_line.starts_with("Result export failed: ")) << c.name << ": " << h.app().status_line;
        // Neither a partial file nor a replacement may appear at the target.
        EXPECT_FALSE(fs::is_regular_file(c.target)) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(h.folder() / "taken.tsv"));
    EXPECT_TRUE(fs::is_empty(h.folder() / "taken.tsv"));
    std::vector<fs::path> left;
    // Only the top level of the test folder is scanned. Any entry whose name holds ".orvex-tmp-"
    // would be a temporary file left by a failed export.
    for (const auto& entry : fs::directory_iterator(h.folder()))
        if (entry.path().filename().string().find(".orvex-tmp-") != std::string::npos) left.push_back(entry.path());
    EXPECT_TRUE(left.empty());
}

// An existing file is replaced only when the user agrees; declining or
// closing the chooser leaves it as it was.
TEST_F(ResultExportFrame, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    calculate();
    const fs::path target = h.folder() / "kept.csv";
    // The temporary stream closes at the end of this statement, so "earlier" is on disk before the
    // export runs.
    std::ofstream(target) << "earlier";

    dialogs->save_picks = {target};
    dialogs->replace_answers = {false};
    export_from_menu(h, "CSV table…");
    EXPECT_EQ(h.app().status_line, "Result export canceled; no destination changed.");
    EXPECT_EQ(read_file(target), "earlier");

    // The previous export used up save_picks, so the chooser returns no path here, as if it were
    // closed.
    export_from_menu(h, "CSV table…");
    EXPECT_EQ(h.app().status_line, "Result export canceled; no destination changed.");
    EXPECT_EQ(read_file(target), "earlier");

    dialogs->save_picks = {target};
    dialogs->replace_answers = {true};
    export_from_menu(h, "CSV table…");
    // Two questions were asked: the declined one and this accepted one. The closed chooser asked
    // none.
    EXPECT_EQ(dialogs->replace_questions.size(), 2U);
    EXPECT_TRUE(read_file(target).starts_with("record_type,schema_version,")) << h.app().status_line;
}

}  // namespace
}  // namespace orvex::editor
