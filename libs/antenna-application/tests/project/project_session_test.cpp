/*
 * Tests the project session, which owns the live document, the current path, the recovery snapshot
 * and the editor settings. The fixture builds one session whose atomic writes can be failed before
 * commit, with its recovery store and settings file under a temporary folder. The tests cover the
 * following: mutations off the owner thread fail, and unsaved work needs a decision before a
 * transition. The new file is read before any save or discard. Own snapshots are reused, locked
 * and removed in step with saves and discards. Settings changes stick only once written.
 */
#include "orvex/app/project/project_session.hpp"

#include "orvex/io/project_file/project_file.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orvex::app {
namespace {

using domain::DomainError;
using domain::DomainErrorCode;
namespace fs = std::filesystem;

// A default document that differs from the start document only by name, so installing it leaves
// the project dirty.
domain::AntennaDocument named_document(const std::string& name) {
    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.name = name;
    return document;
}

// Builds a recovery candidate for any path, with a fixed id and the document "Stranger". Only the
// handle's path decides whether a session will accept it.
io::RecoveryCandidate candidate_at(const fs::path& path) {
    const domain::ObjectId id = domain::parse_object_id("40000000-0000-4000-8000-000000000001").value();
    return io::RecoveryCandidate{named_document("Stranger"), io::RecoveryHandle{path, id}, {}, {}, 0, 15, {}};
}

template <class T>
domain::Status as_status(const domain::Result<T>& result) {
    if (!result)
        return domain::fail(result.error());
    return {};
}

// Fails the writes at one phase while armed.
class FailingHook final : public io::AtomicWriteFaultHook {
public:
    // Starts disarmed so that setup and the first saves succeed.
    bool armed = false;
    // Only the BeforeCommit phase fails, so an armed save fails before its file is durable.
    bool should_fail(io::AtomicWritePhase phase) override {
        return armed && phase == io::AtomicWritePhase::BeforeCommit;
    }
};

class ProjectSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.emplace(platform::create_temp_dir({}, "orvex-session-").value());
        // The fixture keeps the hook so that tests can arm it after the session is built.
        hook = std::make_shared<FailingHook>();
        session.emplace(create_project_session(
            hook, io::RecoveryStore{recovery_root(), nullptr},
            io::EditorSettingsLocation{folder() / "config" / "settings.json", nullptr}));
    }

    fs::path folder() const { return dir_->path(); }
    fs::path recovery_root() const { return folder() / "recovery"; }
    fs::path project(const std::string& name) const { return folder() / name; }

    ProjectSession& s() { return *session; }

    // Installs a document with unsaved changes.
    void make_dirty(const std::string& name) {
        // A discard decision lets this replace whatever document is current, dirty or not.
        const TransitionResult r = new_untitled_project(s(), named_document(name), UnsavedChangesDecision::discard());
        ASSERT_TRUE(r && !requires_decision(r));
        ASSERT_FALSE(is_project_clean(s()));
    }

    std::size_t recovery_file_count() const {
        std::error_code ec;
        // Returns zero when the folder does not exist, since a directory iterator on a missing
        // path would fail.
        if (!fs::exists(recovery_root(), ec))
            return 0;
        // Counts every entry, so temporary copies and lock files would show up too.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(recovery_root()), fs::directory_iterator()));
    }

    std::shared_ptr<FailingHook> hook;
    std::optional<ProjectSession> session;

private:
    std::optional<platform::TempDir> dir_;
};

TEST_F(ProjectSessionTest, StartsCleanAndUntitled) {
    EXPECT_TRUE(is_project_clean(s()));
    EXPECT_EQ(s().live_document.document().name, "Untitled Antenna");
    EXPECT_FALSE(s().current_path.has_value());
    EXPECT_EQ(s().source_format_version, 15u);
    EXPECT_EQ(s().context_generation, 0u);
    EXPECT_FALSE(s().settings_problem.has_value());

    // Both storage locations are given as failures; the session is still built and keeps the
    // errors as problems.
    const ProjectSession without = create_project_session(
        nullptr, domain::fail(DomainErrorCode::InvalidRecoveryData, "no data folder"),
        domain::fail(DomainErrorCode::InvalidApplicationSettings, "no config folder"));
    EXPECT_EQ(without.recovery_problem, (DomainError{DomainErrorCode::InvalidRecoveryData, "no data folder"}));
    EXPECT_EQ(without.settings_problem,
              (DomainError{DomainErrorCode::InvalidApplicationSettings, "no config folder"}));
    // Without a store, listing returns the stored problem instead of any candidates.
    const io::RecoveryScan scan = list_recovery_candidates(without);
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_EQ(scan.problems.front().error.detail, "no data folder");
}

// Each mutating operation, run on a second thread, returns WrongThread. Afterwards nothing has
// changed: same document, no recovery handle, no target file, no recovery files.
TEST_F(ProjectSessionTest, EveryMutationOffTheOwnerThreadFailsFirst) {
    make_dirty("Dirty");
    const fs::path target = project("other.wyro");
    const std::vector<std::pair<const char*, std::function<domain::Status(ProjectSession&)>>> operations = {
        {"new", [](ProjectSession& x) { return as_status(new_untitled_project(x, named_document("N"), {})); }},
        {"open", [&](ProjectSession& x) { return as_status(open_project_file(x, target, {})); }},
        {"close", [](ProjectSession& x) { return as_status(close_project(x, UnsavedChangesDecision::discard())); }},
        {"restore",
         [&](ProjectSession& x) {
             return as_status(restore_recovery_candidate(x, candidate_at(target), {}));
         }},
        {"save", [](ProjectSession& x) { return as_status(save_to_current_path(x)); }},
        {"save as", [&](ProjectSession& x) { return as_status(save_project_as(x, target)); }},
        {"autosave", [](ProjectSession& x) { return as_status(autosave_recovery_snapshot(x)); }},
        {"settings", [](ProjectSession& x) { return save_editor_settings(x, io::EditorSettings{}); }},
    };
    for (const auto& [name, operation] : operations) {
        domain::Status result;
        // The thread is joined at once, so the only difference from a direct call is the calling
        // thread.
        std::thread([&] { result = operation(s()); }).join();
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error(), (DomainError{DomainErrorCode::WrongThread,
                                               "Project session can only mutate on its owner thread"}))
            << name;
    }
    EXPECT_EQ(s().live_document.document().name, "Dirty");
    EXPECT_FALSE(s().own_recovery_handle.has_value());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(recovery_file_count(), 0u);
}

TEST_F(ProjectSessionTest, UnsavedChangesNeedADecision) {
    // Clean: any decision proceeds, and a Save As path is not used.
    const TransitionResult clean = close_project(s(), UnsavedChangesDecision::save_as(project("unused.wyro")));
    ASSERT_TRUE(clean && !requires_decision(clean));
    EXPECT_TRUE(std::holds_alternative<Proceeded>(std::get<TransitionOutcome>(*clean).unsaved_changes));
    EXPECT_FALSE(fs::exists(project("unused.wyro")));

    make_dirty("Dirty");
    const std::uint64_t generation = s().context_generation;
    // Both an undecided decision and a default-constructed one ask for a decision. The document
    // and the context generation stay as they were.
    EXPECT_TRUE(requires_decision(close_project(s(), UnsavedChangesDecision::undecided())));
    EXPECT_TRUE(requires_decision(new_untitled_project(s(), named_document("Next"), {})));
    EXPECT_EQ(s().live_document.document().name, "Dirty");
    EXPECT_EQ(s().context_generation, generation);

    // Saving to the current path needs a path, and an untitled project has none, so the transition
    // fails and the work stays dirty.
    const TransitionResult untitled = close_project(s(), UnsavedChangesDecision::save_to_current_path());
    ASSERT_FALSE(untitled);
    EXPECT_EQ(untitled.error(),
              (DomainError{DomainErrorCode::ProjectSavePathRequired, "Untitled Antenna project requires Save As"}));
    EXPECT_FALSE(is_project_clean(s()));

    const TransitionResult saved = close_project(s(), UnsavedChangesDecision::save_as(project("a.wyro")));
    ASSERT_TRUE(saved && !requires_decision(saved));
    EXPECT_TRUE(std::holds_alternative<Saved>(std::get<TransitionOutcome>(*saved).unsaved_changes));
    EXPECT_TRUE(is_project_clean(s()));
    // The stored path is absolute and lexically normalized.
    EXPECT_EQ(s().current_path, fs::absolute(project("a.wyro")).lexically_normal());
    // A save during the transition also records the file in the recent projects.
    ASSERT_EQ(s().editor_settings.recent_projects().size(), 1u);
}

TEST_F(ProjectSessionTest, BrokenFileChangesNothing) {
    make_dirty("Dirty");
    std::ofstream(project("broken.wyro")) << "{ not a project";
    const std::uint64_t generation = s().context_generation;
    // An unreadable file is an error even with no decision given. The file is checked before
    // unsaved work is considered.
    const TransitionResult undecided = open_project_file(s(), project("broken.wyro"), {});
    ASSERT_FALSE(undecided);  // an error, not a question
    EXPECT_EQ(undecided.error().code, DomainErrorCode::MalformedProjectJson);

    // With a Save As decision the load still fails first, so no save is made and the generation
    // and path stay unchanged.
    const TransitionResult r = open_project_file(s(), project("broken.wyro"),
                                                 UnsavedChangesDecision::save_as(project("saved.wyro")));
    ASSERT_FALSE(r);
    EXPECT_FALSE(fs::exists(project("saved.wyro")));  // nothing was saved first
    EXPECT_EQ(s().live_document.document().name, "Dirty");
    EXPECT_FALSE(is_project_clean(s()));
    EXPECT_EQ(s().context_generation, generation);
    EXPECT_FALSE(s().current_path.has_value());
}

TEST_F(ProjectSessionTest, ReopeningTheFileJustSavedInstallsTheSavedDocument) {
    make_dirty("Old");
    ASSERT_TRUE(save_project_as(s(), project("p.wyro")));
    make_dirty("New");

    // The decision saves "New" to the same path that is being opened. Because the save comes
    // before the read, the file and the installed document both hold "New".
    const TransitionResult r = open_project_file(s(), project("p.wyro"),
                                                 UnsavedChangesDecision::save_as(project("p.wyro")));
    ASSERT_TRUE(r && !requires_decision(r));
    EXPECT_EQ(s().live_document.document().name, "New");
    EXPECT_TRUE(is_project_clean(s()));
    EXPECT_EQ(s().source_format_version, 15u);
    EXPECT_EQ(io::load_project_file(project("p.wyro"), io::PROJECT_FILE_LIMITS)->document.name, "New");

    // An ordinary open installs the file as it is, clean.
    make_dirty("Other");
    // A plain open installs the file's contents and marks the project clean.
    const TransitionResult plain = open_project_file(s(), project("p.wyro"), UnsavedChangesDecision::discard());
    ASSERT_TRUE(plain && !requires_decision(plain));
    EXPECT_EQ(s().live_document.document().name, "New");
    EXPECT_TRUE(is_project_clean(s()));
}

TEST_F(ProjectSessionTest, AutosaveReusesOneRecoveryFileUntilADurableSave) {
    // A clean project has nothing to recover, so autosave refuses.
    const auto clean = autosave_recovery_snapshot(s());
    ASSERT_FALSE(clean);
    EXPECT_EQ(clean.error(),
              (DomainError{DomainErrorCode::InvalidRecoveryData, "Clean project does not require recovery"}));

    make_dirty("Work");
    const auto first = autosave_recovery_snapshot(s());
    const auto second = autosave_recovery_snapshot(s());
    ASSERT_TRUE(first && second);
    // A second autosave rewrites the same file under the same handle, and the folder holds one
    // file.
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(recovery_file_count(), 1u);

    // A save that fails before it is durable keeps the recovery file.
    hook->armed = true;
    // The armed hook fails the save before commit, so the snapshot and its handle remain.
    ASSERT_FALSE(save_project_as(s(), project("w.wyro")));
    EXPECT_TRUE(fs::exists(first->path));
    EXPECT_EQ(s().own_recovery_handle, *first);
    EXPECT_FALSE(is_project_clean(s()));

    hook->armed = false;
    // A durable save removes the session's own recovery file and forgets the handle.
    const auto saved = save_project_as(s(), project("w.wyro"));
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->recovery_cleanup_problem.has_value());
    EXPECT_FALSE(fs::exists(first->path));
    EXPECT_FALSE(s().own_recovery_handle.has_value());
}

TEST_F(ProjectSessionTest, RestoringOwnSnapshotKeepsItsFileAndOthersAreRemoved) {
    make_dirty("Work");
    const io::RecoveryHandle own = autosave_recovery_snapshot(s()).value();
    // The session's own snapshot is not listed (it holds it), but a candidate
    // of it may still come back, for instance from an earlier listing.
    EXPECT_TRUE(list_recovery_candidates(s()).candidates.empty());
    // A candidate that points at the session's own file, carrying its own handle.
    io::RecoveryCandidate candidate = candidate_at(own.path);
    candidate.handle = own;

    const TransitionResult r = restore_recovery_candidate(s(), std::move(candidate), UnsavedChangesDecision::discard());
    ASSERT_TRUE(r && !requires_decision(r));
    // Restoring the own snapshot keeps its file, its handle and its lock, and leaves the project
    // dirty.
    EXPECT_TRUE(fs::exists(own.path));
    EXPECT_EQ(s().own_recovery_handle, own);
    EXPECT_TRUE(s().own_recovery_lock.held());
    EXPECT_EQ(s().live_document.document().name, "Stranger");
    EXPECT_FALSE(is_project_clean(s()));

    // A candidate outside the recovery folder is refused.
    const TransitionResult refused = restore_recovery_candidate(s(), candidate_at(project("x.wyro-recovery")), {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              (DomainError{DomainErrorCode::InvalidRecoveryData, "Recovery candidate is not owned by this session"}));

    // Discarding the changes of a transition deletes the own file.
    const TransitionResult closed = close_project(s(), UnsavedChangesDecision::discard());
    ASSERT_TRUE(closed && !requires_decision(closed));
    EXPECT_FALSE(fs::exists(own.path));
    EXPECT_FALSE(s().own_recovery_handle.has_value());
}

TEST_F(ProjectSessionTest, AnotherEditorNeitherSeesNorTakesTheOwnSnapshot) {
    // Each call builds another session on the same recovery root, with no settings storage.
    const auto other_editor = [&] {
        return create_project_session(nullptr, io::RecoveryStore{recovery_root(), nullptr},
                                      domain::fail(DomainErrorCode::InvalidApplicationSettings, "none"));
    };
    make_dirty("Work");
    const io::RecoveryHandle own = autosave_recovery_snapshot(s()).value();
    ASSERT_TRUE(autosave_recovery_snapshot(s()));  // the replaced file stays held
    ProjectSession other = other_editor();
    // The first session holds a lock on its snapshot, so the other session does not list it.
    EXPECT_TRUE(list_recovery_candidates(other).candidates.empty());

    io::RecoveryCandidate candidate = candidate_at(own.path);
    candidate.handle = own;
    // Even when handed the handle directly, the other session cannot restore a snapshot held by
    // the first one.
    const TransitionResult taken = restore_recovery_candidate(other, std::move(candidate), {});
    ASSERT_FALSE(taken);
    EXPECT_EQ(other.live_document.document().name, "Untitled Antenna");

    // Once this editor is gone (as after a crash) its snapshot is offered,
    // and the editor that restores it holds it in turn.
    session.reset();
    io::RecoveryScan scan = list_recovery_candidates(other);
    ASSERT_EQ(scan.candidates.size(), 1u);
    const TransitionResult restored =
        restore_recovery_candidate(other, std::move(scan.candidates.front()), UnsavedChangesDecision::discard());
    ASSERT_TRUE(restored && !requires_decision(restored));
    EXPECT_EQ(other.own_recovery_handle, own);
    // After restoring, the second session holds the snapshot, so a third session sees nothing.
    EXPECT_TRUE(list_recovery_candidates(other_editor()).candidates.empty());
}

TEST_F(ProjectSessionTest, StartUpRemovesAbandonedSnapshotCopiesOnly) {
    make_dirty("Work");
    const io::RecoveryHandle own = autosave_recovery_snapshot(s()).value();
    const std::string envelope = own.path.filename().native();
    // A temporary copy named after the own snapshot's envelope file, in the form the cleanup
    // removes.
    const fs::path abandoned = recovery_root() / ("." + envelope + ".orvex-tmp-a1B2c3");
    // A dot file that does not follow that form, which the cleanup must leave.
    const fs::path foreign = recovery_root() / ".notes.txt";
    for (const fs::path& path : {abandoned, foreign})
        std::ofstream(path) << "copy";

    // Building a session on the recovery root is what runs the cleanup.
    const ProjectSession next = create_project_session(nullptr, io::RecoveryStore{recovery_root(), nullptr},
                                                       domain::fail(DomainErrorCode::InvalidApplicationSettings, "none"));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(fs::exists(own.path));  // held by the running session
}

TEST_F(ProjectSessionTest, GenerationOverflowStopsOnlyReplacements) {
    // The generation is set to its largest value, so the next replacement would overflow it.
    s().context_generation = std::numeric_limits<std::uint64_t>::max();
    const TransitionResult r = new_untitled_project(s(), named_document("N"), UnsavedChangesDecision::discard());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (DomainError{DomainErrorCode::RevisionOverflow, "Project context generation overflowed"}));
    // Closing the clean project with a default decision still succeeds at that generation.
    EXPECT_TRUE(close_project(s(), {}).has_value());
}

TEST_F(ProjectSessionTest, SettingsAreKeptOnlyWhenWritten) {
    const io::EditorSettings changed =
        io::make_editor_settings(io::UiLanguage::Ukrainian, io::ThemePreference::Dark, io::EditorScale::Percent200, 9, {})
            .value();
    ASSERT_TRUE(save_editor_settings(s(), changed));
    EXPECT_EQ(s().editor_settings, changed);
    // Reading back from the settings storage shows the change was written, not only kept in
    // memory.
    EXPECT_EQ(io::read_editor_settings(*s().settings_storage).settings, changed);

    ProjectSession without = create_project_session(nullptr, io::RecoveryStore{recovery_root(), nullptr},
                                                    domain::fail(DomainErrorCode::InvalidApplicationSettings, "x"));
    const auto refused = save_editor_settings(without, changed);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().detail, "Application settings storage is unavailable");
    // A refused write leaves the in-memory settings at their defaults.
    EXPECT_EQ(without.editor_settings, io::EditorSettings{});

    // The recent list is kept in memory; the failure becomes the problem.
    ASSERT_TRUE(save_project_as(without, project("r.wyro")).has_value());
    EXPECT_EQ(without.editor_settings.recent_projects().size(), 1u);
    // The write failure replaces the original settings problem "x" with
    // ApplicationSettingsWriteFailed.
    EXPECT_EQ(without.settings_problem,
              (DomainError{DomainErrorCode::ApplicationSettingsWriteFailed, "Settings storage is unavailable"}));
}

}  // namespace
}  // namespace orvex::app
