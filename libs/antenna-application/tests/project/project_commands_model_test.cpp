// What the project commands report, without a window: the session and the
// live document answer, the outcome says it in the interface language.

#include "orvex/app/project/project_commands_model.hpp"

#include "orvex/app/project/autosave.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace orvex::app {
namespace {

namespace fs = std::filesystem;
using io::UiLanguage;

// Each test gets a fresh temporary folder and a session whose recovery store and settings file
// both sit inside it. Autosave and recovery checks therefore see only the files the test itself
// made.
class ProjectCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is created first because the session's recovery store and settings location
        // are paths inside it.
        dir_.emplace(platform::create_temp_dir({}, "orvex-commands-").value());
        // A null first argument means no write fault hook, so no write is made to fail here.
        session.emplace(create_project_session(nullptr, io::RecoveryStore{folder() / "recovery", nullptr},
                                               io::EditorSettingsLocation{folder() / "settings.json", nullptr}));
    }

    // Dereferences dir_, so it is usable only after SetUp has run.
    fs::path folder() const { return dir_->path(); }
    // Dereferences the optional session, so it is valid only after SetUp.
    ProjectSession& s() { return *session; }

    // One undoable edit of the project name.
    void rename(std::string name) {
        // The current description is passed back unchanged, so only the name differs. The new
        // metadata is validated, which is why the result is asserted.
        auto metadata = domain::new_document_metadata(std::move(name), s().live_document.document().description);
        ASSERT_TRUE(metadata);
        // The label "Edit project name" is what the undo and redo outcomes quote later, as the
        // first test checks.
        ASSERT_TRUE(domain::apply_edit(s().live_document,
                                       domain::new_edit_request(
                                           domain::EditCommand{domain::EditCommand::SetDocumentMetadata{*metadata}},
                                           "Edit project name")));
    }

    // A project file named `name` that another editor wrote.
    fs::path project_file(const std::string& file, std::string name) {
        // The second session needs neither a recovery store nor a settings file, so it gets failed
        // results for both. A session built this way records them as problems and can still save.
        const auto nowhere = domain::fail(domain::DomainErrorCode::InvalidArgument, "not needed");
        // A separate session stands for another editor, so writing the file leaves this fixture's
        // session and its recent list untouched.
        ProjectSession other = create_project_session(nullptr, nowhere, nowhere);
        domain::AntennaDocument document = other.live_document.document();
        document.name = std::move(name);
        // The renamed document is installed in the other session before the save, so the file
        // carries the given name.
        EXPECT_TRUE(domain::replace_live_document(other.live_document, std::move(document), true));
        // EXPECT rather than ASSERT, because the helper must still return the path.
        EXPECT_TRUE(save_project_as(other, folder() / file));
        return folder() / file;
    }

    // Optional so that SetUp can build it once the temporary folder exists.
    std::optional<ProjectSession> session;

private:
    std::optional<platform::TempDir> dir_;
};

// With an empty history, undo reports an error and restores nothing. After one edit, undo and redo
// each succeed once and ask for half-typed property texts to be dropped. A second redo then has
// nothing left.
TEST_F(ProjectCommandsTest, UndoAndRedoNameTheStepOrSayWhyNot) {
    const Outcome nothing = undo_last_edit(s().live_document, UiLanguage::English);
    EXPECT_EQ(nothing.messages,
              (std::vector<Message>{{MessageSeverity::Error, "Document history has no edit to undo"}}));
    EXPECT_FALSE(nothing.clear_property_edits) << "nothing was restored over the half-typed texts";

    rename("Beam");
    const Outcome undone = undo_last_edit(s().live_document, UiLanguage::Ukrainian);
    // Only the prefix is translated; the edit's own label stays as it was written.
    EXPECT_EQ(undone.last_text(), "Відмінено: Edit project name");
    EXPECT_TRUE(undone.clear_property_edits);
    const Outcome redone = redo_last_edit(s().live_document, UiLanguage::English);
    EXPECT_EQ(redone.last_text(), "Redid: Edit project name");
    EXPECT_TRUE(redone.clear_property_edits);
    EXPECT_EQ(redo_last_edit(s().live_document, UiLanguage::English).last_text(),
              "Document history has no edit to redo");
}

TEST_F(ProjectCommandsTest, SaveAsksForAPathUntilTheProjectHasOne) {
    rename("Beam");
    // The project is untitled, so a plain save turns into a request for a Save As path.
    EXPECT_EQ(save_or_save_as(s(), false), Outcome::choosing_file(FileChoice::SaveAsPath));
    // std::nullopt stands for a canceled file chooser; the work stays unsaved.
    EXPECT_EQ(save_to_chosen_path(s(), std::nullopt, UiLanguage::Ukrainian).last_text(), "Збереження скасовано.");
    EXPECT_FALSE(is_project_clean(s()));

    // The folder "missing" is never created, so the write fails. The message is an English text
    // even though Ukrainian is asked for.
    const Outcome failed = save_to_chosen_path(s(), folder() / "missing" / "beam.wyro", UiLanguage::Ukrainian);
    ASSERT_EQ(failed.messages.size(), 1U);
    EXPECT_EQ(failed.messages[0].severity, MessageSeverity::Error);
    EXPECT_TRUE(failed.last_text().starts_with("Save failed; dirty state was preserved: ")) << failed.last_text();

    // The success message names only the file name, not the full path.
    EXPECT_EQ(save_to_chosen_path(s(), folder() / "beam.wyro", UiLanguage::Ukrainian).last_text(), "Saved beam.wyro.");
    rename("Beam 2");
    // The project now has a path, so a plain save writes there without asking.
    EXPECT_EQ(save_or_save_as(s(), false).last_text(), "Saved beam.wyro.");
    EXPECT_TRUE(is_project_clean(s()));
    // Passing true asks for a new path even though one is set.
    EXPECT_EQ(save_or_save_as(s(), true), Outcome::choosing_file(FileChoice::SaveAsPath));
}

// Covers four transitions in turn: an undecided decision on unsaved work cancels, a failed open
// keeps the current work, a good open replaces it, and a close ends the window.
TEST_F(ProjectCommandsTest, TransitionsReportTheirEnd) {
    const fs::path other = project_file("other.wyro", "Other");
    rename("Mine");
    // Unsaved work without a decision: nothing changes.
    TransitionReport kept = run_project_transition(s(), ProjectTransition{ProjectTransition::Open{other}},
                                                   UnsavedChangesDecision::undecided(), UiLanguage::English);
    EXPECT_EQ(kept.outcome.last_text(), "Operation canceled; current project preserved.");
    EXPECT_FALSE(kept.project_replaced);

    // A discard decision is given, yet the missing file leaves "Mine" in place. The current work
    // is not thrown away when the new project cannot be loaded.
    TransitionReport failed =
        run_project_transition(s(), ProjectTransition{ProjectTransition::Open{folder() / "absent.wyro"}},
                               UnsavedChangesDecision::discard(), UiLanguage::Ukrainian);
    EXPECT_TRUE(failed.outcome.last_text().starts_with("Помилка переходу проєкту: ")) << failed.outcome.last_text();
    EXPECT_EQ(failed.outcome.messages[0].severity, MessageSeverity::Error);
    EXPECT_FALSE(failed.project_replaced);
    EXPECT_EQ(s().live_document.document().name, "Mine");

    TransitionReport opened = run_project_transition(s(), ProjectTransition{ProjectTransition::Open{other}},
                                                     UnsavedChangesDecision::discard(), UiLanguage::English);
    EXPECT_EQ(opened.outcome.last_text(), "Project transition completed.");
    EXPECT_TRUE(opened.project_replaced);
    // An opened project carries no selection in its outcome.
    EXPECT_FALSE(opened.outcome.select) << "the editor starts its selection over itself";
    EXPECT_EQ(s().live_document.document().name, "Other");

    TransitionReport closed = run_project_transition(s(), ProjectTransition{ProjectTransition::Close{}},
                                                     UnsavedChangesDecision::discard(), UiLanguage::English);
    // Closing yields the closing-window outcome with no message text.
    EXPECT_EQ(closed.outcome, Outcome::closing_window()) << "a closing window says nothing";
    EXPECT_FALSE(closed.project_replaced);
}

TEST_F(ProjectCommandsTest, ANewProjectSelectsItsAntennaAndCarriesItsRange) {
    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    // A random id is used so that the selection check shows the outcome echoes the wizard's
    // antenna id.
    const domain::ObjectId antenna = domain::new_random_object_id();
    TransitionReport created = run_project_transition(
        s(),
        ProjectTransition{ProjectTransition::New{
            WizardProject{std::move(document), antenna, WizardProject::FrequencyRange{14.0e6, 14.35e6}}}},
        UnsavedChangesDecision::discard(), UiLanguage::Ukrainian);
    EXPECT_EQ(created.outcome.last_text(),
              "Нову антену з точкою живлення створено з наближеного шаблону за довжиною хвилі.");
    // The new project's antenna becomes the selected component.
    EXPECT_EQ(created.outcome.select, (EditorSelection{EditorSelection::Component{antenna}}));
    EXPECT_TRUE(created.project_replaced);
    ASSERT_TRUE(created.sweep_range);
    // The wizard's frequency range, 14.0 to 14.35 MHz, comes back unchanged as the sweep range.
    EXPECT_EQ(created.sweep_range->start_hz, 14.0e6);
    EXPECT_EQ(created.sweep_range->stop_hz, 14.35e6);
}

// The startup open takes no language argument, and its messages are English.
TEST_F(ProjectCommandsTest, TheStartupProjectIsNamedOrRejectedInEnglish) {
    const TransitionReport rejected = open_startup_project(s(), folder() / "absent.wyro");
    EXPECT_TRUE(rejected.outcome.last_text().starts_with(
        "Startup project was rejected; the current project was preserved: "))
        << rejected.outcome.last_text();
    EXPECT_FALSE(rejected.project_replaced);

    // The message names the file, kept byte for byte, not the document name "Delta" stored inside
    // it.
    const TransitionReport opened = open_startup_project(s(), project_file("Дельта 20m.wyro", "Delta"));
    EXPECT_EQ(opened.outcome.last_text(), "Opened Дельта 20m.wyro.");
    EXPECT_TRUE(opened.project_replaced);
}

// An empty store gives an error outcome instead of a candidate. A snapshot written straight to the
// store is then found.
TEST_F(ProjectCommandsTest, WithoutAFreeSnapshotRecoverySaysSo) {
    const auto none = newest_free_recovery_candidate(s(), UiLanguage::Ukrainian);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().last_text(), "Немає придатної копії відновлення.");

    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.name = "Crashed editor's work";
    // Written through the store and not through the session, so the session holds no lock on it
    // and it counts as free, like a snapshot left by another editor.
    ASSERT_TRUE(io::write_recovery_snapshot(io::RecoveryStore{folder() / "recovery", nullptr}, document, std::nullopt,
                                            std::nullopt, 15));
    const auto found = newest_free_recovery_candidate(s(), UiLanguage::English);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->document.name, "Crashed editor's work");
}

TEST_F(ProjectCommandsTest, TheWindowAnswersSpeakTheInterfaceLanguage) {
    EXPECT_EQ(parked_transition_canceled(UiLanguage::Ukrainian).last_text(),
              "Операцію скасовано; поточний проєкт збережено.");
    EXPECT_EQ(save_path_required(UiLanguage::English).last_text(), "Save path is required; current project preserved.");
    EXPECT_EQ(new_antenna_canceled(UiLanguage::Ukrainian).last_text(),
              "Створення нової антени скасовано; поточний проєкт збережено.");
}

// A clean project is never snapshotted. Dirty work is snapshotted only once a full interval has
// passed since the last attempt. A failed attempt still restarts the wait.
TEST_F(ProjectCommandsTest, AutosaveWaitsForUnsavedWorkAndAWholeInterval) {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::now();
    // Ten minutes is past the interval, so only the clean state keeps autosave from running.
    auto last = now - 10min;
    EXPECT_EQ(autosave_when_due(s(), last, now), Outcome::none());
    EXPECT_EQ(last, now - 10min) << "a clean project is never snapshotted";

    rename("Mine");
    last = now - 299s;  // the default interval is five minutes
    EXPECT_EQ(autosave_when_due(s(), last, now), Outcome::none());
    EXPECT_EQ(last, now - 299s);
    last = now - 300s;
    // A successful autosave returns no outcome and only moves the last-attempt time to now.
    EXPECT_EQ(autosave_when_due(s(), last, now), Outcome::none());
    EXPECT_EQ(last, now);
    EXPECT_TRUE(s().own_recovery_handle);

    // A folder that cannot be written: the warning, and the attempt counts.
    fs::remove_all(folder() / "recovery");
    // A plain file now stands where the recovery folder was, so the snapshot write fails.
    std::ofstream(folder() / "recovery") << "in the way";
    last = now - 300s;
    const Outcome failed = autosave_when_due(s(), last, now);
    ASSERT_EQ(failed.messages.size(), 1U);
    EXPECT_EQ(failed.messages[0].severity, MessageSeverity::Warning);
    EXPECT_TRUE(failed.last_text().starts_with("Recovery warning: ")) << failed.last_text();
    // The attempt time still moves on failure, so a call at the same moment would not retry at
    // once.
    EXPECT_EQ(last, now);
}

}  // namespace
}  // namespace orvex::app
