// What the editor writes must open again, stay private, survive a second
// running editor and leave no copies behind after a killed save.

#include "orvex/io/project_file/encoder.hpp"
#include "orvex/io/project_file/project_file.hpp"
#include "orvex/io/recovery/recovery.hpp"
#include "orvex/io/settings/editor_settings.hpp"
#include "orvex/io/storage/atomic_file.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/values/segmentation.hpp"
#include "orvex/platform/file_lock.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvex::domain;
using namespace orvex::io;

// Builds an identity whose last group holds n in hex, padded with zeros to 12 digits. For example,
// n = 0x10000 gives "10000", so seven zeros go in front, ending in "-000000010000". The value()
// call throws if the text does not parse.
ObjectId nth_id(std::uint64_t n) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, n, 16);
    std::string text = "00000000-0000-4000-8000-";
    text.append(12 - static_cast<std::size_t>(r.ptr - digits), '0');
    text.append(digits, r.ptr);
    return parse_object_id(text).value();
}

// Reads the whole file as raw bytes so binary content compares exactly. A file that cannot be
// opened reads as an empty string.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes with a plain truncating stream, with no temporary file, rename or mode change. The tests
// use it to plant files exactly as named, next to what the code under test writes.
void write_plain(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Uses lstat, so a link reports its own mode rather than its target's. The 07777 mask drops the
// file type and keeps the permission, setuid, setgid and sticky bits. A failed call is recorded
// without stopping the test, and the zeroed struct then yields 0.
mode_t permissions_of(const fs::path& path) {
    struct stat meta {};
    EXPECT_EQ(::lstat(path.c_str(), &meta), 0) << path;
    return meta.st_mode & 07777;
}

// Lists one folder, not its subfolders, and includes dot files. Keeping the names in a set makes
// comparisons independent of directory order.
std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().native());
    return names;
}

// `count` straight wires of fixed-width names and identities: every wire adds
// the same structure, so the encoded size grows in equal steps.
AntennaDocument wires_document(std::size_t count) {
    // Every wire gets its own identity, 0x10000 + i. All wires pass the same nth_id(1) as their
    // second identity and use 11 manual segments. Wire i runs from (i, 0, 0) to (i, 0, 1).
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    document.name = "Limits";
    document.revision = 3;
    for (std::size_t i = 0; i < count; ++i) {
        const auto x = static_cast<double>(i);
        auto wire = new_local_straight_wire_component(nth_id(0x10000 + i), "Wire", true, true, Transform::identity(),
                                                      nth_id(1), new_manual_segmentation(11).value(),
                                                      new_point3(x, 0, 0).value(), new_point3(x, 0, 1).value(),
                                                      new_length(0.002).value());
        document.components.push_back(std::make_shared<const StraightWireComponent>(std::move(wire).value()));
    }
    return document;
}

// Commas, colons and opening brackets: what the reader's pre-scan counts
// against max_value_count (besides the 1 it starts from).
std::size_t structural_marks(std::size_t wires) {
    // Counts on the encoded text itself, so the figure follows whatever layout the encoder
    // produces. value() throws if encoding fails.
    const auto text = encode_project(wires_document(wires)).value();
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == ',' || c == ':' || c == '[' || c == '{'; }));
}

// The largest wire count whose text stays within the pre-scan's structural
// limit once `extra` marks are added around it. Each wire adds the same
// marks, so the count follows from two small documents.
std::size_t largest_wire_count(std::size_t extra) {
    // The budget is max_value_count minus the pre-scan's starting 1, minus `extra`, minus the
    // marks of a one-wire document; what is left is divided into whole steps. Say base were 40 and
    // step 30, with extra 0: (100000 - 1 - 40) / 30 = 3331 more wires, so 3332 in all. Those use 1
    // + 40 + 3331·30 = 99971 marks, while 3333 wires would use 100001.
    const std::size_t base = structural_marks(1);
    const std::size_t step = structural_marks(2) - base;
    return 1 + (PROJECT_FILE_LIMITS.max_value_count - 1 - extra - base) / step;
}

// Each test gets a fresh mkdtemp folder under the system temp directory, and TearDown deletes it.
class StorageSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is kept in a mutable
        // string and read back afterwards.
        std::string pattern = (fs::temp_directory_path() / "orvex-storage-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        // The recovery root sits three levels down and is not created here. Writing a snapshot
        // must create it, and the permission test checks the mode of the folder made with it.
        store_.root = base_ / "local" / "data" / "recovery";
        // A fixed umask of 022 makes the modes of ordinarily created files predictable, such as
        // the 0644 expected for a project file. TearDown restores the previous value.
        previous_umask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(previous_umask_);
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(base_, ignored);
    }

    fs::path base_;
    RecoveryStore store_;
    mode_t previous_umask_ = 0;
};

// ---------------------------------------------------------------------------
// Nothing is saved that could not be opened again

TEST_F(StorageSafetyTest, TheLargestSaveReopensAndTheNextIsRefusedWithTheOldFileKept) {
    // An extra of 0: a project file has no marks around the encoded project.
    const std::size_t largest = largest_wire_count(0);
    const fs::path project = base_ / "Big.wyro";
    // A first small save gives an existing file whose bytes must survive the refused save.
    ASSERT_TRUE(save_project_file(nullptr, project, wires_document(1)));
    const std::string small_file = read_all(project);

    // One wire more than the computed largest pushes the estimate just past the limit.
    const auto refused = save_project_file(nullptr, project, wires_document(largest + 1));
    ASSERT_FALSE(refused) << largest + 1;
    EXPECT_EQ(refused.error(), make_error(DomainErrorCode::ProjectResourceLimitExceeded,
                                          "Cannot write a file that could not be opened again: "
                                          "Project structural value estimate exceeds its limit "
                                          "(max_value_count = 100000)"));
    // The refused save leaves the old bytes unchanged and no temporary file beside them.
    EXPECT_EQ(read_all(project), small_file);
    EXPECT_EQ(entries(base_), (std::set<std::string>{"Big.wyro"}));

    // The exact boundary count must both save and load again under the same PROJECT_FILE_LIMITS.
    const auto saved = save_project_file(nullptr, project, wires_document(largest));
    ASSERT_TRUE(saved) << largest << ": " << saved.error().display();
    const auto reopened = load_project_file(project, PROJECT_FILE_LIMITS);
    ASSERT_TRUE(reopened) << largest << ": " << reopened.error().display();
    EXPECT_EQ(reopened->document.components.size(), largest);
}

TEST_F(StorageSafetyTest, TheLargestSnapshotIsListedAndTheNextIsRefusedWithTheOldOneKept) {
    // The envelope wraps the project in eight members of its own: one brace,
    // eight colons and seven commas more for the listing's pre-scan.
    const std::size_t largest = largest_wire_count(16);
    // No earlier handle means a new snapshot file is created. Later calls pass this handle to
    // replace that same file.
    const RecoveryHandle handle =
        write_recovery_snapshot(store_, wires_document(1), std::nullopt, std::nullopt, 15).value();
    const std::string before = read_all(handle.path);

    const auto refused = write_recovery_snapshot(store_, wires_document(largest + 1), handle, std::nullopt, 15);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), make_error(DomainErrorCode::ProjectResourceLimitExceeded,
                                          "Cannot write a file that could not be opened again: "
                                          "Project structural value estimate exceeds its limit "
                                          "(max_value_count = 100000)"));
    EXPECT_EQ(read_all(handle.path), before);
    // Only the envelope remains in the root, with no temporary file left from the refused write.
    EXPECT_EQ(entries(store_.root), (std::set<std::string>{handle.path.filename().native()}));

    const auto written = write_recovery_snapshot(store_, wires_document(largest), handle, std::nullopt, 15);
    ASSERT_TRUE(written) << largest << ": " << written.error().display();
    // Listing reads the envelope back through the same pre-scan, so the boundary count is checked
    // on the reading side too.
    const RecoveryScan scan = list_recovery_snapshots(store_);
    ASSERT_TRUE(scan.problems.empty()) << scan.problems.front().error.display();
    ASSERT_EQ(scan.candidates.size(), 1u);
    EXPECT_EQ(scan.candidates.front().document.components.size(), largest);
}

// ---------------------------------------------------------------------------
// Two running editors

TEST_F(StorageSafetyTest, AnotherEditorsLiveSnapshotIsNeitherListedRestoredNorRemoved) {
    RecoverySnapshotLock first;
    RecoverySnapshotLock second;
    // Passing `first` makes the write take the lock on the snapshot path, which later calls check.
    const RecoveryHandle first_handle =
        write_recovery_snapshot(store_, wires_document(1), std::nullopt, std::nullopt, 15, first).value();
    ASSERT_TRUE(first.held());
    EXPECT_EQ(first.path(), first_handle.path);
    // A later snapshot replaces the file and keeps it held without a gap.
    ASSERT_EQ(write_recovery_snapshot(store_, wires_document(2), first_handle, std::nullopt, 15, first),
              first_handle);
    const std::string first_content = read_all(first_handle.path);

    // The second editor creates its own, separate snapshot under its own lock.
    const RecoveryHandle second_handle =
        write_recovery_snapshot(store_, wires_document(3), std::nullopt, std::nullopt, 15, second).value();

    // Neither sees the other's (nor its own) live snapshot.
    EXPECT_TRUE(list_recovery_snapshots(store_).candidates.empty());

    const std::string in_use = "Recovery snapshot '" + first_handle.path.native() +
                               "' is in use by another running editor";
    // Claiming another editor's held snapshot fails and leaves the caller's existing lock in
    // place.
    const auto claimed = claim_recovery_snapshot(store_, first_handle, second);
    ASSERT_FALSE(claimed);
    EXPECT_EQ(claimed.error(), make_error(DomainErrorCode::RecoveryFileReadFailed, in_use));
    EXPECT_EQ(second.path(), second_handle.path);  // still holds its own

    const auto removed = remove_recovery_snapshot(store_, first_handle, second);
    ASSERT_FALSE(removed);
    EXPECT_EQ(removed.error(), make_error(DomainErrorCode::RecoveryCleanupFailed, in_use));
    // Removal without any lock is refused just the same.
    EXPECT_FALSE(remove_recovery_snapshot(store_, first_handle));

    // Overwriting through another editor's handle is refused before the file is touched.
    const auto overwritten = write_recovery_snapshot(store_, wires_document(4), first_handle, std::nullopt, 15, second);
    ASSERT_FALSE(overwritten);
    EXPECT_EQ(overwritten.error(), make_error(DomainErrorCode::RecoveryFileWriteFailed, in_use));
    EXPECT_EQ(read_all(first_handle.path), first_content);

    // When the first editor ends without cleaning up, its snapshot is offered,
    // and the second may adopt it, which keeps others off it in turn.
    first.release();
    const RecoveryScan scan = list_recovery_snapshots(store_);
    ASSERT_EQ(scan.candidates.size(), 1u);
    EXPECT_EQ(scan.candidates.front().handle, first_handle);
    RecoverySnapshotLock adopted;
    ASSERT_TRUE(claim_recovery_snapshot(store_, first_handle, adopted));
    EXPECT_TRUE(list_recovery_snapshots(store_).candidates.empty());
    // Once `adopted` holds it, the released `first` cannot take it back.
    EXPECT_FALSE(claim_recovery_snapshot(store_, first_handle, first));

    // Each removes its own.
    ASSERT_TRUE(remove_recovery_snapshot(store_, first_handle, adopted));
    // A successful removal also drops the lock.
    EXPECT_FALSE(adopted.held());
    ASSERT_TRUE(remove_recovery_snapshot(store_, second_handle, second));
    // Both snapshots are gone and nothing else, such as a temporary file, is left in the root.
    EXPECT_TRUE(fs::is_empty(store_.root));
}

TEST_F(StorageSafetyTest, ASnapshotHeldByAnotherProcessIsLeftAlone) {
    RecoverySnapshotLock unused;
    const RecoveryHandle handle =
        write_recovery_snapshot(store_, wires_document(1), std::nullopt, std::nullopt, 15).value();
    // The pipe makes the parent wait until the child has finished its claim attempt.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child claims, reports '1' or '0', then pauses so that it keeps holding the lock until it
    // is killed. _exit skips the test framework's exit handlers in the child.
    if (child == 0) {
        RecoverySnapshotLock held;
        const char answer = claim_recovery_snapshot(store_, handle, held) ? '1' : '0';
        (void)::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    // The read blocks until the child answers, so every check below runs while the claim is in
    // place.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, '1');
    EXPECT_TRUE(list_recovery_snapshots(store_).candidates.empty());
    EXPECT_FALSE(claim_recovery_snapshot(store_, handle, unused));
    EXPECT_FALSE(remove_recovery_snapshot(store_, handle));
    EXPECT_TRUE(fs::exists(handle.path));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The child's death releases its hold, so the same snapshot is listed again.
    EXPECT_EQ(list_recovery_snapshots(store_).candidates.size(), 1u);
}

// ---------------------------------------------------------------------------
// Private files

TEST_F(StorageSafetyTest, SnapshotsAndSettingsAreOwnerOnlyAndTheRecoveryFolderToo) {
    const RecoveryHandle handle =
        write_recovery_snapshot(store_, wires_document(1), std::nullopt, std::nullopt, 15).value();
    // Snapshot files are owner read and write only, and their folders owner only, despite the 022
    // umask.
    EXPECT_EQ(permissions_of(handle.path), 0600u);
    EXPECT_EQ(permissions_of(store_.root), 0700u);
    EXPECT_EQ(permissions_of(store_.root.parent_path()), 0700u);  // created with it

    // Files and folders from before keep nothing open to others once written.
    ASSERT_EQ(::chmod(handle.path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(store_.root.c_str(), 0755), 0);
    ASSERT_TRUE(write_recovery_snapshot(store_, wires_document(1), handle, std::nullopt, 15));
    EXPECT_EQ(permissions_of(handle.path), 0600u);
    EXPECT_EQ(permissions_of(store_.root), 0700u);

    const EditorSettingsLocation location{base_ / "config" / "settings.json", nullptr};
    ASSERT_TRUE(write_editor_settings(location, EditorSettings{}));
    EXPECT_EQ(permissions_of(location.path), 0600u);
    ASSERT_EQ(::chmod(location.path.c_str(), 0644), 0);
    ASSERT_TRUE(write_editor_settings(location, EditorSettings{}));
    EXPECT_EQ(permissions_of(location.path), 0600u);

    // A project file is the user's own document: the usual mode.
    ASSERT_TRUE(save_project_file(nullptr, base_ / "Demo.wyro", wires_document(1)));
    EXPECT_EQ(permissions_of(base_ / "Demo.wyro"), 0644u);
}

// ---------------------------------------------------------------------------
// Paths the files cannot hold as text

TEST_F(StorageSafetyTest, APathThatIsNotUtf8NeitherEntersTheRecentListNorStopsAutosave) {
    // Byte 0xE9 alone is not valid UTF-8, so this path cannot be stored as UTF-8 text.
    const fs::path odd = base_ / "caf\xe9.wyro";  // Latin-1, not UTF-8
    const EditorSettingsLocation location{base_ / "config" / "settings.json", nullptr};
    const EditorSettings before = remember_recent_project(EditorSettings{}, base_ / "a.wyro").value();

    // Remembering the path succeeds but changes nothing: it is skipped rather than reported as an
    // error.
    const auto after = remember_recent_project(before, odd);
    ASSERT_TRUE(after) << after.error().display();
    EXPECT_EQ(*after, before);
    // A recent list given directly also loses the path that cannot be held as text, and keeps the
    // others in order.
    const auto made = make_editor_settings(UiLanguage::English, ThemePreference::Dark, EditorScale::Percent100, 5,
                                           std::vector<fs::path>{odd, base_ / "a.wyro"});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->recent_projects(), std::vector<fs::path>{base_ / "a.wyro"});
    EXPECT_TRUE(write_editor_settings(location, *made));

    // The file system still takes such a path, both for the project and as a snapshot's original
    // path.
    ASSERT_TRUE(save_project_file(nullptr, odd, wires_document(1)));
    const auto handle = write_recovery_snapshot(store_, wires_document(1), std::nullopt, odd, 15);
    ASSERT_TRUE(handle) << handle.error().display();
    const RecoveryScan scan = list_recovery_snapshots(store_);
    ASSERT_EQ(scan.candidates.size(), 1u);
    // The envelope then records neither an original path nor its modified time, rather than
    // failing to list.
    EXPECT_FALSE(scan.candidates.front().original_project_path.has_value());
    EXPECT_FALSE(scan.candidates.front().original_modified_time.has_value());
}

// ---------------------------------------------------------------------------
// Temporary files of killed saves

class Pipe {
public:
    // Forked processes inherit both ends, so one side's signal() wakes the other side's wait().
    // The destructor closes both ends in whichever process runs it.
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void signal() const {
        const char c = '!';
        (void)::write(fds_[1], &c, 1);
    }
    // The call blocks until a byte arrives, and returns false on end of file or error.
    bool wait() const {
        char c = 0;
        return ::read(fds_[0], &c, 1) == 1;
    }

private:
    int fds_[2] = {-1, -1};
};

// Calls back at one phase, e.g. to stop a child process there.
class AtPhase final : public AtomicWriteFaultHook {
public:
    AtPhase(AtomicWritePhase phase, std::function<void()> action) : phase_(phase), action_(std::move(action)) {}
    // The hook never asks for a failure; it only runs the action when its phase is reached, so the
    // write otherwise proceeds normally.
    bool should_fail(AtomicWritePhase phase) override {
        if (phase == phase_)
            action_();
        return false;
    }

private:
    AtomicWritePhase phase_;
    std::function<void()> action_;
};

// Matches any suffix after the prefix. The writer's own clean-up is stricter about which names it
// removes.
std::vector<std::string> temporaries_of(const fs::path& dir, std::string_view target) {
    std::vector<std::string> found;
    const std::string prefix = "." + std::string(target) + ".orvex-tmp-";
    for (const std::string& name : entries(dir)) {
        if (name.starts_with(prefix))
            found.push_back(name);
    }
    return found;
}

TEST_F(StorageSafetyTest, ASaveKilledBeforeItsRenameLeavesNothingAfterTheNextSave) {
    const fs::path target = base_ / "Demo.wyro";
    write_plain(target, "version 1");
    // The content is large, and the child is stopped at BeforeCommit, after its temporary file is
    // complete but before the rename.
    const std::string killed_content(200'000, 'k');
    Pipe written;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The action signals the parent, then pauses forever, so SIGKILL lands at exactly this
        // phase.
        const auto stop = std::make_shared<AtPhase>(AtomicWritePhase::BeforeCommit, [&] {
            written.signal();
            ::pause();
        });
        (void)write_file_atomically(stop, target, killed_content, PROJECT_FILE_WRITE_CODES);
        ::_exit(1);
    }
    ASSERT_TRUE(written.wait());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const auto left = temporaries_of(base_, "Demo.wyro");
    ASSERT_EQ(left.size(), 1u);
    // The leftover temporary holds the whole killed save, while the target still holds "version
    // 1".
    EXPECT_EQ(read_all(base_ / left.front()), killed_content);  // a whole copy of the work

    // The next save, run without a hook, removes the unheld leftover and commits.
    ASSERT_TRUE(write_file_atomically(nullptr, target, "version 3", PROJECT_FILE_WRITE_CODES));
    EXPECT_EQ(entries(base_), (std::set<std::string>{"Demo.wyro"}));
    EXPECT_EQ(read_all(target), "version 3");
}

TEST_F(StorageSafetyTest, TwoWritersInTwoProcessesLeaveEachOthersTemporaryFileAndBothFinish) {
    const fs::path target = base_ / "Demo.wyro";
    write_plain(target, "old");
    const std::string child_content(150'000, 'c');
    Pipe paused;
    Pipe resume;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child waits inside BeforeCommit until the parent has finished its own whole save.
        const auto hold = std::make_shared<AtPhase>(AtomicWritePhase::BeforeCommit, [&] {
            paused.signal();
            resume.wait();
        });
        const auto report = write_file_atomically(hold, target, child_content, PROJECT_FILE_WRITE_CODES);
        ::_exit(report && report->bytes_written == child_content.size() ? 0 : 1);
    }
    ASSERT_TRUE(paused.wait());
    const auto child_temporary = temporaries_of(base_, "Demo.wyro");
    ASSERT_EQ(child_temporary.size(), 1u);

    // Our save runs the clean-up while the child's temporary file is held.
    const std::string parent_content(120'000, 'p');
    // The parent's save runs its clean-up while the child's temporary file is held, and must leave
    // that file alone.
    ASSERT_TRUE(write_file_atomically(nullptr, target, parent_content, PROJECT_FILE_WRITE_CODES));
    EXPECT_EQ(read_all(target), parent_content);
    EXPECT_EQ(temporaries_of(base_, "Demo.wyro"), child_temporary);
    EXPECT_EQ(read_all(base_ / child_temporary.front()), child_content);

    resume.signal();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child commits last, so its content wins, and its temporary file is gone afterwards.
    EXPECT_EQ(read_all(target), child_content);
    EXPECT_EQ(entries(base_), (std::set<std::string>{"Demo.wyro"}));
}

TEST_F(StorageSafetyTest, OnlyUnheldTemporaryFilesOfTheWritersOwnFormAreRemoved) {
    const fs::path target = base_ / "Demo.wyro";
    // Each kept name breaks one condition for removal. The suffix must be exactly six letters or
    // digits, and the file must be a plain file that is not held, of this target, and with the
    // leading dot.
    const std::set<std::string> kept = {
        "Demo.wyro",
        ".Demo.wyro.k3Rz9Q",                // the form of other programs
        ".Demo.wyro.orvex-tmp-abc12",       // five characters
        ".Demo.wyro.orvex-tmp-abc1234",     // seven
        ".Demo.wyro.orvex-tmp-ab-12c",      // not a letter or digit
        "Demo.wyro.orvex-tmp-abc123",       // no leading dot
        ".Other.wyro.orvex-tmp-abc123",     // another target's
        ".Demo.wyro.orvex-tmp-HELD01",      // held by another process
        ".Demo.wyro.orvex-tmp-DIR001",      // a folder
        ".Demo.wyro.orvex-tmp-LINK01",      // a link
    };
    for (const std::string& name : kept) {
        if (name == ".Demo.wyro.orvex-tmp-DIR001")
            fs::create_directory(base_ / name);
        else if (name == ".Demo.wyro.orvex-tmp-LINK01")
            fs::create_symlink(base_ / "Demo.wyro", base_ / name);
        else
            write_plain(base_ / name, name);
    }
    // The only name matching every condition, so the only one the next write removes.
    write_plain(base_ / ".Demo.wyro.orvex-tmp-Zz9aB1", "left by a killed save");

    Pipe locked;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child takes the lock and reports, then pauses so the lock stays held through the
        // parent's save.
        auto lock = orvex::platform::try_lock_path(base_ / ".Demo.wyro.orvex-tmp-HELD01");
        locked.signal();
        ::pause();
        ::_exit(lock ? 0 : 1);
    }
    ASSERT_TRUE(locked.wait());
    ASSERT_EQ(orvex::platform::is_locked_by_other(base_ / ".Demo.wyro.orvex-tmp-HELD01"), true);

    ASSERT_TRUE(write_file_atomically(nullptr, target, "new", PROJECT_FILE_WRITE_CODES));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    // Every kept entry survives, and the one abandoned temporary file is gone.
    EXPECT_EQ(entries(base_), kept);
    EXPECT_EQ(read_all(target), "new");
    EXPECT_EQ(read_all(base_ / ".Other.wyro.orvex-tmp-abc123"), ".Other.wyro.orvex-tmp-abc123");
}

TEST_F(StorageSafetyTest, StartUpRemovesOnlyAbandonedSnapshotTemporaries) {
    // With no recovery folder yet, the call removes nothing and reports 0.
    EXPECT_EQ(remove_abandoned_recovery_temporaries(store_), 0u);  // no folder yet
    const RecoveryHandle handle =
        write_recovery_snapshot(store_, wires_document(1), std::nullopt, std::nullopt, 15).value();
    const std::string envelope = handle.path.filename().native();
    const std::string abandoned = "." + envelope + ".orvex-tmp-a1B2c3";
    const std::string held = "." + envelope + ".orvex-tmp-HELD01";
    const std::string foreign = ".notes.txt.orvex-tmp-a1B2c3";
    // The foreign name has the writer's suffix but does not belong to a snapshot envelope.
    for (const std::string& name : {abandoned, held, foreign})
        write_plain(store_.root / name, "copy");
    auto lock = orvex::platform::try_lock_path(store_.root / held);  // another open: another holder
    ASSERT_TRUE(lock);

    // Only the abandoned copy of this envelope counts. The held one and the foreign one stay.
    EXPECT_EQ(remove_abandoned_recovery_temporaries(store_), 1u);
    EXPECT_EQ(entries(store_.root), (std::set<std::string>{envelope, held, foreign}));
}

}  // namespace
