/*
 * Exercises write_file_atomically and check_atomic_output_target, each test in a fresh temporary
 * directory. A ScriptedHook records the fault phases in the order they are asked: BeforeOpen,
 * DuringWrite, BeforeCommit. It can fail one of them, or act on the file system at that moment,
 * which lets tests inspect the temporary file mid-write or swap the target under the writer. Each
 * test then checks the report or the error code and detail, the target's bytes and mode, and that
 * no temporary file is left over. The write-code set passed in decides which DomainErrorCode
 * family a failure reports.
 */
#include "orvex/io/storage/atomic_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex::domain::DomainErrorCode;
using orvex::io::AtomicWriteFaultHook;
using orvex::io::AtomicWritePhase;
using orvex::io::AtomicWriteReport;
using orvex::io::check_atomic_output_target;
using orvex::io::EDITOR_SETTINGS_WRITE_CODES;
using orvex::io::PROJECT_FILE_WRITE_CODES;
using orvex::io::RECOVERY_FILE_WRITE_CODES;
using orvex::io::write_file_atomically;

// Detail expected whenever the target is a directory, a FIFO or a symlink of any kind, whether at
// the first check or at the recheck before commit.
constexpr std::string_view NOT_REGULAR = "Atomic output must be a regular non-symlink file";

// Answers true at one chosen phase and lets a test act at every question.
class ScriptedHook : public AtomicWriteFaultHook {
public:
    // With no phase given, the optional stays empty and never equals a phase, so the hook only
    // records and never fails.
    explicit ScriptedHook(std::optional<AtomicWritePhase> fail_at = std::nullopt) : fail_at_(fail_at) {}

    // Records the phase, runs the test's callback, then fails only when the phase equals fail_at_.
    // The callback runs before the answer, so a test can change the directory at exactly that
    // point of the write.
    bool should_fail(AtomicWritePhase phase) override {
        asked.push_back(phase);
        if (on_ask)
            on_ask(phase);
        return fail_at_ == phase;
    }

    // Every phase asked, in call order; tests compare it to prove which phases were reached before
    // a failure stopped the write.
    std::vector<AtomicWritePhase> asked;
    std::function<void(AtomicWritePhase)> on_ask;

private:
    std::optional<AtomicWritePhase> fail_at_;
};

// Reads raw bytes; a missing file gives an empty string, since a stream that failed to open yields
// an empty range.
std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t permissions_of(const fs::path& path) {
    struct stat meta {};
    // lstat does not follow a symlink; the mask keeps permission, setuid, setgid and sticky bits
    // and drops the file-type bits.
    EXPECT_EQ(::lstat(path.c_str(), &meta), 0) << path;
    return meta.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvex-atomic-file-XXXXXX").native();
        // mkdtemp overwrites the XXXXXX in place, so the buffer must be mutable and is read back
        // as the directory name only after the call succeeded.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        target_ = dir_ / "Demo.wyro";
    }
    void TearDown() override {
        // Errors are swallowed so cleanup never fails a test, even when a test left a FIFO or a
        // non-empty directory behind.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    void write_plain(const fs::path& path, std::string_view content) const {
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }

    // Names of every entry directly in the test directory; tests compare it with just the target
    // to prove nothing else, such as a temporary file, was left.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().native());
        return names;
    }

    // Temporary files of the target beside it.
    std::vector<fs::path> temporaries() const {
        // A hidden name: a dot, the target's file name, the suffix .orvex-tmp- and six letters or
        // digits; regex_match anchors the whole name.
        static const std::regex pattern(R"(\.Demo\.wyro\.orvex-tmp-[A-Za-z0-9]{6})");
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (std::regex_match(entry.path().filename().native(), pattern))
                found.push_back(entry.path());
        }
        return found;
    }

    fs::path dir_;
    fs::path target_;
};

TEST_F(AtomicFileTest, CreatesANewFileWithTheUsualMode) {
    // Umask 027 turns the usual 0666 creation mode into 0640, the mode the test expects; the old
    // umask is restored before any assertion can return early.
    const mode_t previous = ::umask(027);
    const auto report = write_file_atomically(nullptr, target_, "{\n}\n", PROJECT_FILE_WRITE_CODES);
    ::umask(previous);

    ASSERT_TRUE(report.has_value()) << report.error().detail;
    // Expected report: the target path, 4 bytes written, false where no file stood before (the
    // replacing test expects true) and no durability warning.
    EXPECT_EQ(*report, (AtomicWriteReport{target_, 4, false, std::nullopt}));
    EXPECT_EQ(read_all(target_), "{\n}\n");
    EXPECT_EQ(permissions_of(target_), 0640u);
    EXPECT_EQ(entries(), std::set<std::string>{"Demo.wyro"});
}

TEST_F(AtomicFileTest, ReplacesAFileAndKeepsItsMode) {
    // The new content of a private file is never readable by others, not even
    // in the temporary file while it is being written.
    const mode_t previous = ::umask(022);
    for (const mode_t mode : {mode_t{0604}, mode_t{0600}, mode_t{0400}}) {
        // Old content longer than the new shows the result is not an overwrite that leaves a stale
        // tail.
        write_plain(target_, "old content that is longer than the new one");
        ASSERT_EQ(::chmod(target_.c_str(), mode), 0);
        const auto hook = std::make_shared<ScriptedHook>();
        std::vector<mode_t> temporary_modes;
        hook->on_ask = [&](AtomicWritePhase phase) {
            if (phase == AtomicWritePhase::DuringWrite) {
                for (const fs::path& temporary : temporaries())
                    temporary_modes.push_back(permissions_of(temporary));
            }
        };

        // Nine bytes with an embedded NUL, built with an explicit length, so the byte count 9 and
        // the readback prove bytes after a NUL are written too.
        const std::string content("new\0bytes", 9);
        const auto report = write_file_atomically(hook, target_, content, RECOVERY_FILE_WRITE_CODES);

        ASSERT_TRUE(report.has_value()) << report.error().detail;
        EXPECT_EQ(*report, (AtomicWriteReport{target_, 9, true, std::nullopt}));
        EXPECT_EQ(read_all(target_), content);
        EXPECT_EQ(permissions_of(target_), mode);
        // One element means exactly one temporary file stood beside the target at the single
        // DuringWrite question; its mode is the old mode masked by 0644, e.g. 0604 stays 0604 and
        // 0400 stays 0400.
        EXPECT_EQ(temporary_modes, std::vector<mode_t>{mode & 0644}) << std::oct << mode;
        EXPECT_EQ(entries(), std::set<std::string>{"Demo.wyro"});
        // Removed so the next mode starts from a freshly created file.
        fs::remove(target_);
    }
    ::umask(previous);
}

TEST_F(AtomicFileTest, EmptyContentAsksDuringWriteOnce) {
    write_plain(target_, "old");
    const auto hook = std::make_shared<ScriptedHook>();
    // Empty content still passes through DuringWrite once, so the hook sees all three phases and
    // the old file is replaced by zero bytes.
    const auto report = write_file_atomically(hook, target_, "", PROJECT_FILE_WRITE_CODES);

    ASSERT_TRUE(report.has_value()) << report.error().detail;
    EXPECT_EQ(report->bytes_written, 0u);
    EXPECT_EQ(read_all(target_), "");
    EXPECT_EQ(hook->asked, (std::vector{AtomicWritePhase::BeforeOpen, AtomicWritePhase::DuringWrite,
                                        AtomicWritePhase::BeforeCommit}));
}

TEST_F(AtomicFileTest, DuringWriteIsAskedAfterTheFirstChunk) {
    // Sizes straddle 65,536: at DuringWrite the temporary file holds 1, 65,536, 65,536 and 65,536
    // bytes, so the question is asked once, after a first chunk of at most 65,536 bytes.
    for (const std::size_t size : {std::size_t{1}, std::size_t{65'536}, std::size_t{65'537}, std::size_t{200'000}}) {
        std::string content(size, 'c');
        // A distinct last byte makes a dropped or cut final chunk show up in the readback.
        content.back() = 'z';
        const auto hook = std::make_shared<ScriptedHook>();
        std::vector<std::uintmax_t> temporary_sizes;
        hook->on_ask = [&](AtomicWritePhase phase) {
            if (phase != AtomicWritePhase::DuringWrite)
                return;
            for (const fs::path& temporary : temporaries())
                temporary_sizes.push_back(fs::file_size(temporary));
        };

        const auto report = write_file_atomically(hook, target_, content, PROJECT_FILE_WRITE_CODES);

        ASSERT_TRUE(report.has_value()) << report.error().detail;
        EXPECT_EQ(temporary_sizes, std::vector<std::uintmax_t>{std::min<std::uintmax_t>(size, 65'536)}) << size;
        EXPECT_EQ(read_all(target_), content) << size;
        EXPECT_TRUE(temporaries().empty()) << size;
    }
}

// A failure at any hook point leaves the old file whole and no temporary file.
TEST_F(AtomicFileTest, InjectedFailuresLeaveTheOldFileWhole) {
    std::string old_content;
    for (int i = 0; i < 20'000; ++i)
        old_content += "line " + std::to_string(i) + "\n";
    const std::string new_content(150'000, 'n');

    struct Case {
        AtomicWritePhase phase;
        std::string detail;
        DomainErrorCode code;
        std::vector<AtomicWritePhase> asked;
    };
    const std::string shown = target_.native();
    const Case cases[] = {
        {AtomicWritePhase::BeforeOpen, "Injected BeforeOpen failure for '" + shown + "'",
         DomainErrorCode::ProjectFileOpenFailed, {AtomicWritePhase::BeforeOpen}},
        {AtomicWritePhase::DuringWrite, "Injected DuringWrite failure for '" + shown + "'",
         DomainErrorCode::ProjectFileWriteFailed, {AtomicWritePhase::BeforeOpen, AtomicWritePhase::DuringWrite}},
        {AtomicWritePhase::BeforeCommit, "Injected BeforeCommit failure for '" + shown + "'",
         DomainErrorCode::ProjectFileCommitFailed,
         {AtomicWritePhase::BeforeOpen, AtomicWritePhase::DuringWrite, AtomicWritePhase::BeforeCommit}},
    };
    // Every phase is failed once with an old file present and once without; either way the
    // directory must end as it began.
    for (const bool target_exists : {true, false}) {
        for (const Case& c : cases) {
            std::error_code ignored;
            // Clears the previous case's result; the error_code overload keeps a missing file from
            // throwing.
            fs::remove(target_, ignored);
            if (target_exists)
                write_plain(target_, old_content);
            const auto hook = std::make_shared<ScriptedHook>(c.phase);

            const auto report = write_file_atomically(hook, target_, new_content, PROJECT_FILE_WRITE_CODES);

            ASSERT_FALSE(report.has_value()) << c.detail;
            EXPECT_EQ(report.error().code, c.code);
            EXPECT_EQ(report.error().detail, c.detail);
            // asked stops at the failing phase, so no later phase is reached after an injected
            // failure.
            EXPECT_EQ(hook->asked, c.asked) << c.detail;
            if (target_exists) {
                EXPECT_EQ(read_all(target_), old_content) << c.detail;
                EXPECT_EQ(entries(), std::set<std::string>{"Demo.wyro"}) << c.detail;
            } else {
                // With no old file, neither a target nor a temporary file may remain.
                EXPECT_TRUE(entries().empty()) << c.detail;
            }
        }
    }
}

TEST_F(AtomicFileTest, RefusesATargetThatIsNotARegularFile) {
    write_plain(dir_ / "Other.wyro", "other");
    // Each maker puts a non-regular object at the target; the links point at a real file, at
    // nothing and at a directory, and all are refused alike.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> makers = {
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"link to a file", [this](const fs::path& p) { fs::create_symlink(dir_ / "Other.wyro", p); }},
        {"dangling link", [this](const fs::path& p) { fs::create_symlink(dir_ / "Nothing.wyro", p); }},
        {"link to a directory", [this](const fs::path& p) { fs::create_directory_symlink(dir_, p); }},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : makers) {
        make(target_);
        const auto before = entries();
        const auto hook = std::make_shared<ScriptedHook>();

        // With the settings code set, a non-regular target reports ApplicationSettingsWriteFailed.
        const auto report = write_file_atomically(hook, target_, "new", EDITOR_SETTINGS_WRITE_CODES);

        ASSERT_FALSE(report.has_value()) << name;
        EXPECT_EQ(report.error().code, DomainErrorCode::ApplicationSettingsWriteFailed) << name;
        EXPECT_EQ(report.error().detail, NOT_REGULAR) << name;
        // No phase was asked: the target is refused before BeforeOpen, so nothing is created.
        EXPECT_TRUE(hook->asked.empty()) << name;
        EXPECT_EQ(entries(), before) << name;
        // The file a link points at stays untouched, so the write did not go through the link.
        EXPECT_EQ(read_all(dir_ / "Other.wyro"), "other") << name;
        fs::remove(target_);
    }
}

TEST_F(AtomicFileTest, TargetPathMustNameAFileInADirectory) {
    write_plain(dir_ / "plain", "x");
    const fs::path missing_parent = dir_ / "absent" / "Demo.wyro";
    // Empty, the root, and paths ending in .. or . have no usable file name and share one detail.
    // A missing parent reports the errno text of inspecting it, and a regular file as parent is
    // refused by kind.
    const std::pair<fs::path, std::string> cases[] = {
        {"", "Atomic output path is empty"},
        {"/", "Atomic output path is empty"},
        {dir_ / "..", "Atomic output path is empty"},
        {dir_ / ".", "Atomic output path is empty"},
        {missing_parent,
         "Cannot inspect output directory '" + (dir_ / "absent").native() + "': No such file or directory"},
        {dir_ / "plain" / "Demo.wyro", "Atomic output parent is not a directory"},
    };
    for (const auto& [path, detail] : cases) {
        const auto report = write_file_atomically(nullptr, path, "new", PROJECT_FILE_WRITE_CODES);
        ASSERT_FALSE(report.has_value()) << path;
        EXPECT_EQ(report.error().code, DomainErrorCode::ProjectFileOpenFailed) << path;
        EXPECT_EQ(report.error().detail, detail) << path;

        // The check applies the same path rules as the writer and returns the very same detail
        // under whatever code it is handed.
        const auto check = check_atomic_output_target(path, DomainErrorCode::LineExportOpenFailed);
        ASSERT_FALSE(check.has_value()) << path;
        EXPECT_EQ(check.error(), orvex::domain::make_error(DomainErrorCode::LineExportOpenFailed, detail)) << path;
    }
    // Neither call created the missing parent directory.
    EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

TEST_F(AtomicFileTest, CheckTellsWhetherARegularFileStandsThere) {
    // The check yields false when nothing stands at the path and true for an existing regular
    // file.
    EXPECT_EQ(check_atomic_output_target(target_, DomainErrorCode::ProjectFileOpenFailed), false);
    write_plain(target_, "x");
    EXPECT_EQ(check_atomic_output_target(target_, DomainErrorCode::ProjectFileOpenFailed), true);
    // The parent dir_/sub/.. is inspected as written, without lexical normalisation, so a missing
    // sub fails although dir_ exists; the trailing slash is not part of the reported directory.
    EXPECT_EQ(check_atomic_output_target(dir_ / "sub" / ".." / "Demo.wyro/", DomainErrorCode::ProjectFileOpenFailed),
              std::unexpected(orvex::domain::make_error(
                  DomainErrorCode::ProjectFileOpenFailed,
                  "Cannot inspect output directory '" + (dir_ / "sub" / "..").native() + "': No such file or directory")));
}

TEST_F(AtomicFileTest, ATargetSwappedDuringTheWriteFailsTheSecondCheck) {
    write_plain(target_, "old");
    const auto hook = std::make_shared<ScriptedHook>();
    // A directory swapped in during the write is caught by a second target check with the commit
    // code. In the next test the swap happens at BeforeCommit and the rename fails instead, so
    // this recheck runs after DuringWrite and before the BeforeCommit question.
    hook->on_ask = [&](AtomicWritePhase phase) {
        if (phase == AtomicWritePhase::DuringWrite) {
            fs::remove(target_);
            fs::create_directory(target_);
        }
    };

    const auto report = write_file_atomically(hook, target_, "new", PROJECT_FILE_WRITE_CODES);

    ASSERT_FALSE(report.has_value());
    EXPECT_EQ(report.error().code, DomainErrorCode::ProjectFileCommitFailed);
    EXPECT_EQ(report.error().detail, NOT_REGULAR);
    // The directory put there is left in place and the temporary file is gone.
    EXPECT_TRUE(fs::is_directory(target_));
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(AtomicFileTest, AFailedRenameRemovesTheTemporaryFile) {
    write_plain(target_, "old");
    const std::string content(100'000, 'n');
    const auto hook = std::make_shared<ScriptedHook>();
    hook->on_ask = [&](AtomicWritePhase phase) {
        // A directory that is not empty cannot be renamed over.
        if (phase == AtomicWritePhase::BeforeCommit) {
            fs::remove(target_);
            fs::create_directory(target_);
            write_plain(target_ / "inside", "kept");
        }
    };

    // With the recovery code set, a failed rename reports RecoveryFileCommitFailed with the errno
    // text of the rename.
    const auto report = write_file_atomically(hook, target_, content, RECOVERY_FILE_WRITE_CODES);

    ASSERT_FALSE(report.has_value());
    EXPECT_EQ(report.error().code, DomainErrorCode::RecoveryFileCommitFailed);
    EXPECT_EQ(report.error().detail, "Cannot commit atomic output '" + target_.native() + "': Is a directory");
    // The directory's content survives and only the target name remains, so the temporary file was
    // removed after the failed rename.
    EXPECT_EQ(read_all(target_ / "inside"), "kept");
    EXPECT_EQ(entries(), std::set<std::string>{"Demo.wyro"});
}

// Once renamed, the file is saved: a folder that cannot be synced is a
// warning about durability, not a failure.
TEST_F(AtomicFileTest, AFailedFolderSyncAfterTheRenameIsAWarning) {
    write_plain(target_, "old");
    // Overrides only the folder-sync fault; the three phases are still asked and never fail.
    struct SyncFails : ScriptedHook {
        bool should_fail_folder_sync() override { return true; }
    };
    const auto report = write_file_atomically(std::make_shared<SyncFails>(), target_, "new", PROJECT_FILE_WRITE_CODES);

    ASSERT_TRUE(report.has_value()) << report.error().detail;
    EXPECT_EQ(read_all(target_), "new");
    // The report still succeeds, but carries the commit code and an I/O error text as a warning.
    ASSERT_TRUE(report->durability_warning.has_value());
    EXPECT_EQ(*report->durability_warning,
              orvex::domain::make_error(DomainErrorCode::ProjectFileCommitFailed,
                                        "Cannot sync output directory '" + dir_.native() + "': Input/output error"));
    EXPECT_EQ(entries(), std::set<std::string>{"Demo.wyro"});
}

// Runs in a child process: the file size limit stops the second chunk.
TEST_F(AtomicFileTest, AFailedWriteRemovesTheTemporaryFile) {
    write_plain(target_, "old");
    // EXPECT_EXIT runs the block in a child, so the lowered limit and ignored signal stay out of
    // the runner. SIGXFSZ is ignored so going past 70,000 bytes makes write fail with EFBIG
    // instead of killing the child; the first 65,536-byte chunk fits, the second does not. Exit 2
    // marks a setup failure, 1 a wrong result.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{};
            small.rlim_cur = 70'000;
            small.rlim_max = RLIM_INFINITY;
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                std::_Exit(2);
            const auto report =
                write_file_atomically(nullptr, target_, std::string(140'000, 'n'), PROJECT_FILE_WRITE_CODES);
            const bool expected =
                !report.has_value() && report.error().code == DomainErrorCode::ProjectFileWriteFailed &&
                report.error().detail == "Cannot write temporary output '" + target_.native() + "': File too large" &&
                read_all(target_) == "old" && entries() == std::set<std::string>{"Demo.wyro"};
            std::_Exit(expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs in a child process: no descriptor is left for the temporary file.
TEST_F(AtomicFileTest, AFailedCreationLeavesNothingBehind) {
    write_plain(target_, "old");
    // Opening and closing /dev/null finds the lowest free descriptor; capping RLIMIT_NOFILE at
    // that number makes the next open fail with EMFILE, so creating the temporary file is the step
    // that fails.
    EXPECT_EXIT(
        {
            const int probe = ::open("/dev/null", O_RDONLY);
            if (probe < 0)
                std::_Exit(2);
            ::close(probe);
            rlimit none_free{};
            none_free.rlim_cur = static_cast<rlim_t>(probe);
            none_free.rlim_max = static_cast<rlim_t>(probe);
            if (::setrlimit(RLIMIT_NOFILE, &none_free) != 0)
                std::_Exit(2);
            const auto report = write_file_atomically(nullptr, target_, "new", PROJECT_FILE_WRITE_CODES);
            const bool expected = !report.has_value() && report.error().code == DomainErrorCode::ProjectFileOpenFailed &&
                                  report.error().detail ==
                                      "Cannot create temporary output '" + target_.native() + "': Too many open files";
            std::_Exit(expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child shares the file system, so the parent confirms afterwards that the old file and
    // the listing are unchanged.
    EXPECT_EQ(read_all(target_), "old");
    EXPECT_EQ(entries(), std::set<std::string>{"Demo.wyro"});
}

}  // namespace
