// The rules of the editor that span its panels, run on a headless editor
// state: what each command does to the state and what it says.

#include "orvex/app/editor/editor_commands.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/app/project/project_commands_model.hpp"
#include "orvex/io/project_file/project_file.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

namespace fs = std::filesystem;
using Command = EditorCommand;

class EditorCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.emplace(platform::create_temp_dir({}, "orvex-editor-commands-").value());
        state.emplace(create_editor_state(
            create_project_session(nullptr, io::RecoveryStore{folder() / "recovery", nullptr},
                                   io::EditorSettingsLocation{folder() / "settings.json", nullptr}),
            std::chrono::steady_clock::now()));
    }

    fs::path folder() const { return dir_->path(); }
    EditorState& s() { return *state; }
    const domain::AntennaDocument& document() { return s().session.live_document.document(); }

    Outcome run(Command command) { return run_command(s(), std::move(command)); }

    // One undoable edit of the project name: the project has unsaved work.
    void rename(std::string name) {
        auto metadata = domain::new_document_metadata(std::move(name), document().description);
        ASSERT_TRUE(metadata);
        ASSERT_TRUE(domain::apply_edit(s().session.live_document,
                                       domain::new_edit_request(
                                           domain::EditCommand{domain::EditCommand::SetDocumentMetadata{*metadata}},
                                           "Edit project name")));
    }

    // A project file named `name` that another editor wrote.
    fs::path project_file(const std::string& file, std::string name) {
        const auto nowhere = domain::fail(domain::DomainErrorCode::InvalidArgument, "not needed");
        ProjectSession other = create_project_session(nullptr, nowhere, nowhere);
        domain::AntennaDocument written = other.live_document.document();
        written.name = std::move(name);
        EXPECT_TRUE(domain::replace_live_document(other.live_document, std::move(written), true));
        EXPECT_TRUE(save_project_as(other, folder() / file));
        return folder() / file;
    }

    std::optional<EditorState> state;

private:
    std::optional<platform::TempDir> dir_;
};

enum class Parked : std::uint8_t { Nothing, Open, Close };

Parked parked(const EditorState& state) {
    if (!state.pending_action) return Parked::Nothing;
    if (std::holds_alternative<ProjectTransition::Open>(state.pending_action->value)) return Parked::Open;
    if (std::holds_alternative<ProjectTransition::Close>(state.pending_action->value)) return Parked::Close;
    return Parked::Nothing;
}

TEST_F(EditorCommandsTest, TransitionsRunOnACleanProjectAndWaitOnUnsavedWork) {
    struct Case {
        const char* name;
        bool unsaved;
        bool open_recent;  // else Exit
        Parked parked;
        std::string document_name;
        bool closes;
    };
    const Case cases[] = {
        {"open on a clean project", false, true, Parked::Nothing, "Other", false},
        {"open on unsaved work", true, true, Parked::Open, "Edited", false},
        {"exit on a clean project", false, false, Parked::Nothing, "", true},
        {"exit on unsaved work", true, false, Parked::Close, "Edited", false},
    };
    for (const Case& c : cases) {
        SetUp();
        const fs::path other = project_file("other.wyro", "Other");
        if (c.unsaved) rename("Edited");
        const std::string before = document().name;
        const Outcome outcome =
            c.open_recent ? run({Command::OpenRecent{other}}) : run({Command::Exit{}});
        EXPECT_EQ(parked(s()), c.parked) << c.name;
        EXPECT_EQ(document().name, c.document_name.empty() ? before : c.document_name) << c.name;
        EXPECT_EQ(outcome.close_window, c.closes) << c.name;
        if (c.parked != Parked::Nothing) {
            EXPECT_EQ(outcome, Outcome::none()) << c.name;
        }
    }
}

TEST_F(EditorCommandsTest, ParkingAnotherTransitionDropsTheFirst) {
    rename("Edited");
    EXPECT_EQ(run({Command::Exit{}}), Outcome::none());
    EXPECT_EQ(parked(s()), Parked::Close);
    EXPECT_EQ(run({Command::OpenRecent{project_file("other.wyro", "Other")}}), Outcome::none());
    EXPECT_EQ(parked(s()), Parked::Open);
}

// The window's close button or key keeps Exit's rule: unsaved work refuses
// the close and parks Close in place of what was held, unless the exit was
// confirmed already.
TEST_F(EditorCommandsTest, TheWindowsCloseRequestFollowsExitsRule) {
    struct Case {
        const char* name;
        bool unsaved;
        bool exit_confirmed;
        bool open_held;
        bool refused;
        Parked parked;
    };
    const Case cases[] = {
        {"clean", false, false, false, false, Parked::Nothing},
        {"unsaved", true, false, false, true, Parked::Close},
        {"unsaved with an Open held", true, false, true, true, Parked::Close},
        {"unsaved after a confirmed exit", true, true, false, false, Parked::Nothing},
        {"clean after a confirmed exit", false, true, false, false, Parked::Nothing},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.unsaved) rename("Edited");
        if (c.open_held) {
            ASSERT_EQ(run({Command::OpenRecent{project_file("other.wyro", "Other")}}), Outcome::none()) << c.name;
        }
        s().exit_confirmed = c.exit_confirmed;
        const std::string before = document().name;
        const Outcome outcome = run({Command::WindowCloseRequest{}});
        EXPECT_EQ(outcome.keep_window_open, c.refused) << c.name;
        EXPECT_FALSE(outcome.close_window) << c.name;
        EXPECT_TRUE(outcome.messages.empty()) << c.name;
        EXPECT_EQ(parked(s()), c.parked) << c.name;
        EXPECT_EQ(s().exit_confirmed, c.exit_confirmed) << c.name;
        EXPECT_EQ(document().name, before) << c.name;
    }
}

// Exit on a clean project and a Close that ran both confirm the exit, so the
// close request that follows is let through.
TEST_F(EditorCommandsTest, ClosingTheWindowConfirmsTheExit) {
    struct Case {
        const char* name;
        bool unsaved;
        std::vector<Command> commands;
        bool confirmed;
    };
    const Case cases[] = {
        {"exit on a clean project", false, {{Command::Exit{}}}, true},
        {"exit on unsaved work", true, {{Command::Exit{}}}, false},
        {"exit, then discard", true, {{Command::Exit{}}, {Command::DiscardAndContinue{}}}, true},
        {"exit, then cancel", true, {{Command::Exit{}}, {Command::CancelParkedTransition{}}}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.unsaved) rename("Edited");
        for (Command command : c.commands) (void)run(std::move(command));
        EXPECT_EQ(s().exit_confirmed, c.confirmed) << c.name;
        EXPECT_EQ(run({Command::WindowCloseRequest{}}).keep_window_open, !c.confirmed) << c.name;
    }
}

// The Unsaved changes window's buttons on a parked Open of "Other" over the
// edited, untitled project.
TEST_F(EditorCommandsTest, TheUnsavedChangesButtonsDecideTheParkedTransition) {
    const fs::path kept{"kept.wyro"};  // in the test's folder
    struct Case {
        const char* name;
        std::vector<Command> clicks;
        Parked parked;
        std::string document_name;
        std::string last_text;
        std::optional<FileChoice> asks_for;
        bool kept_written;
    };
    const Case cases[] = {
        {"save asks for a path first", {{Command::SaveAndContinue{}}}, Parked::Open, "Edited", "",
         FileChoice::SavePathForTransition, false},
        {"a closed chooser keeps the question",
         {{Command::SaveAndContinue{}}, {Command::FileChosen{FileChoice::SavePathForTransition, std::nullopt}}},
         Parked::Open, "Edited", "Save path is required; current project preserved.", std::nullopt, false},
        {"a chosen path saves, then opens",
         {{Command::SaveAndContinue{}}, {Command::FileChosen{FileChoice::SavePathForTransition, kept}}},
         Parked::Nothing, "Other", "", std::nullopt, true},
        {"discard opens", {{Command::DiscardAndContinue{}}}, Parked::Nothing, "Other", "", std::nullopt, false},
        {"cancel keeps the project", {{Command::CancelParkedTransition{}}}, Parked::Nothing, "Edited",
         "Operation canceled; current project preserved.", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SetUp();
        const fs::path other = project_file("other.wyro", "Other");
        rename("Edited");
        ASSERT_EQ(run({Command::OpenRecent{other}}), Outcome::none()) << c.name;
        Outcome last;
        for (Command click : c.clicks) {
            if (auto* chosen = std::get_if<Command::FileChosen>(&click.value); chosen && chosen->path)
                chosen->path = folder() / *chosen->path;
            last = run(std::move(click));
        }
        EXPECT_EQ(parked(s()), c.parked) << c.name;
        EXPECT_EQ(document().name, c.document_name) << c.name;
        if (!c.last_text.empty()) {
            EXPECT_EQ(last.last_text(), c.last_text) << c.name;
        }
        EXPECT_EQ(last.choose_file, c.asks_for) << c.name;
        EXPECT_EQ(fs::exists(folder() / kept), c.kept_written) << c.name;
        if (c.document_name == "Other") {
            EXPECT_EQ(s().session.current_path, other) << c.name;
        }
    }
}

TEST_F(EditorCommandsTest, SaveOfTheUnsavedChangesWindowUsesTheProjectsOwnPath) {
    const fs::path own = folder() / "own.wyro";
    ASSERT_TRUE(save_project_as(s().session, own));
    rename("Edited");
    ASSERT_EQ(run({Command::OpenRecent{project_file("other.wyro", "Other")}}), Outcome::none());
    run({Command::SaveAndContinue{}});
    EXPECT_EQ(parked(s()), Parked::Nothing);
    EXPECT_EQ(document().name, "Other");
    const auto saved = io::load_project_file(own, io::PROJECT_FILE_LIMITS);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->document.name, "Edited");
}

TEST_F(EditorCommandsTest, AReplacedProjectStartsTheEditorStateOver) {
    s().selection = EditorSelection{EditorSelection::Simulation{}};
    s().viewport.tool = ViewportTool::Measure;
    s().viewport.fit_requested = false;
    run({Command::OpenRecent{project_file("other.wyro", "Other")}});
    EXPECT_EQ(s().selection, EditorSelection{EditorSelection::Project{}});
    EXPECT_EQ(s().viewport.tool, ViewportTool::Select);
    EXPECT_TRUE(s().viewport.fit_requested);

    // A refused open replaces nothing and keeps the state.
    s().selection = EditorSelection{EditorSelection::Simulation{}};
    const Outcome refused = run({Command::OpenRecent{folder() / "missing.wyro"}});
    ASSERT_FALSE(refused.messages.empty());
    EXPECT_EQ(refused.messages.back().severity, MessageSeverity::Error);
    EXPECT_EQ(s().selection, EditorSelection{EditorSelection::Simulation{}});
}

TEST_F(EditorCommandsTest, ModeSwitchClearsTypedTextsAndBasicClosesTheSetupWindow) {
    struct Case {
        UiMode from;
        UiMode to;
        std::string said;
        bool cleared;
        bool setup_open;
    };
    const Case cases[] = {
        {UiMode::Basic, UiMode::Engineer, "Engineer mode selected.", true, true},
        {UiMode::Engineer, UiMode::Basic, "Basic mode selected.", true, false},
        {UiMode::Engineer, UiMode::Engineer, "", false, true},
        {UiMode::Basic, UiMode::Basic, "", false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        s().ui_mode = c.from;
        s().property_edit_buffers.resize(1);
        s().section_open_state.insert(7);
        s().analysis.setup_window_open = true;
        const Outcome outcome = run({Command::SetUiMode{c.to}});
        const int row = static_cast<int>(c.from) * 2 + static_cast<int>(c.to);
        EXPECT_EQ(s().ui_mode, c.to) << row;
        EXPECT_EQ(outcome.last_text(), c.said) << row;
        EXPECT_EQ(s().property_edit_buffers.empty(), c.cleared) << row;
        EXPECT_EQ(s().section_open_state.empty(), c.cleared) << row;
        EXPECT_EQ(s().analysis.setup_window_open, c.setup_open) << row;
    }
}

TEST_F(EditorCommandsTest, CalculateUsesTheEngineOfTheMode) {
    // Without the packaged engine Basic refuses at once; Engineer goes by the
    // chosen backend (the fake one here), which reads the model first.
    const std::pair<UiMode, std::string> cases[] = {
        {UiMode::Basic, "Physical OpenNEC is unavailable."},
        {UiMode::Engineer, "Calculation was not started: The model has no enabled Feed Point"},
    };
    for (const auto& [mode, said] : cases) {
        SetUp();
        s().analysis.packaged_opennec_path.reset();
        s().ui_mode = mode;
        const Outcome outcome = run({Command::Calculate{}});
        ASSERT_FALSE(outcome.messages.empty());
        EXPECT_EQ(outcome.messages.back().severity, MessageSeverity::Error);
        EXPECT_TRUE(outcome.last_text().starts_with(said)) << outcome.last_text();
    }
}

TEST_F(EditorCommandsTest, MeasureStartsAFreshMeasureFromEveryEntryPoint) {
    const Command entry_points[] = {command_for_shortcut(ShortcutAction::MeasureTool), {Command::MeasureTool{}}};
    for (const Command& command : entry_points) {
        SetUp();
        s().viewport.tool = ViewportTool::AddWire;
        s().viewport.drag = ViewportDrag{HandleDrag{}};
        EXPECT_EQ(run(command), Outcome::none());
        EXPECT_EQ(s().viewport.tool, ViewportTool::Measure);
        EXPECT_FALSE(s().viewport.drag);
        EXPECT_FALSE(s().viewport.pending_point);
    }
}

TEST(EditorCommands, EveryShortcutStandsForItsCommand) {
    const std::pair<ShortcutAction, std::size_t> cases[] = {
        {ShortcutAction::NewAntenna, Command{Command::NewAntenna{}}.value.index()},
        {ShortcutAction::Open, Command{Command::Open{}}.value.index()},
        {ShortcutAction::Save, Command{Command::Save{}}.value.index()},
        {ShortcutAction::SaveAs, Command{Command::SaveAs{}}.value.index()},
        {ShortcutAction::Undo, Command{Command::Undo{}}.value.index()},
        {ShortcutAction::Redo, Command{Command::Redo{}}.value.index()},
        {ShortcutAction::ResetTool, Command{Command::ResetTool{}}.value.index()},
        {ShortcutAction::CancelWork, Command{Command::CancelWork{}}.value.index()},
        {ShortcutAction::Calculate, Command{Command::Calculate{}}.value.index()},
        {ShortcutAction::FitView, Command{Command::FitView{}}.value.index()},
        {ShortcutAction::MeasureTool, Command{Command::MeasureTool{}}.value.index()},
    };
    for (const auto& [action, index] : cases)
        EXPECT_EQ(command_for_shortcut(action).value.index(), index) << static_cast<int>(action);
}

TEST_F(EditorCommandsTest, ARestoredModelDropsTheOptimizationOfTheOldOneAFailedOneDoesNot) {
    using namespace orvex::app::testing;
    auto snapshot = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    snapshot.simulation = domain::new_simulation_settings(domain::new_free_space_ground_settings(),
                                                          domain::new_frequency(FREQUENCY).value(),
                                                          domain::new_resistance(REFERENCE_OHMS).value())
                              .value();
    snapshot.revision = REVISION;
    snapshot.name = "Measured dipole";
    const auto captured =
        capture_measurement(s().analysis.measurement_history, 1,
                            calculation_output(context_at(), {feed_result(FEED_A, 50.0)}, false), snapshot);
    ASSERT_TRUE(captured) << captured.error().detail;
    const domain::ObjectId record = *captured;
    const std::uint64_t source = s().analysis.optimization_state.source_revision;

    const domain::ObjectId unknown = domain::parse_object_id("40000000-0000-4000-8000-00000000000a").value();
    const Outcome failed = run({Command::RestoreMeasurement{unknown}});
    ASSERT_EQ(failed.messages.size(), 1U);
    EXPECT_EQ(failed.messages.back().severity, MessageSeverity::Error);
    EXPECT_EQ(s().analysis.optimization_state.source_revision, source);

    const Outcome restored = run({Command::RestoreMeasurement{record}});
    EXPECT_EQ(restored.last_text(), "Measured semantic model restored as one undoable edit.");
    EXPECT_EQ(document().name, "Measured dipole");
    EXPECT_EQ(s().analysis.optimization_state.source_revision, document().revision);
}

}  // namespace
}  // namespace orvex::app
