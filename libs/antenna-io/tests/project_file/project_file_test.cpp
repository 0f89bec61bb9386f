/*
 * Tests for the bounded file reader and the project path helpers. Each fixture test gets its own
 * temporary directory from SetUp, which TearDown removes, and `write` puts files into it. The
 * reader tests check an inclusive byte limit, refusal of anything that is not a regular
 * non-symlink file, and error details naming the action, path and system error text. They also
 * check that each FileReadErrorCodes set picks the DomainErrorCode for its caller. The path tests
 * check lexical normalization, the case-insensitive .wyro extension rule, and path equality that
 * resolves existing files but otherwise compares components.
 */
#include "orvex/io/project_file/project_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orvex::domain::DomainErrorCode;
using orvex::io::EDITOR_SETTINGS_READ_CODES;
using orvex::io::FileReadErrorCodes;
using orvex::io::normalize_project_path;
using orvex::io::PROJECT_FILE_READ_CODES;
using orvex::io::read_limited_regular_file;
using orvex::io::RECOVERY_FILE_READ_CODES;
using orvex::io::require_project_extension;
using orvex::io::same_project_path;

// Every kind of refused file gets this one detail, so the refusal tests compare against it
// exactly.
constexpr std::string_view NOT_REGULAR = "Input must be a regular non-symlink file";

// Gives each test a fresh directory, so the same file names (Demo.wyro and others) can be reused
// across tests without collisions.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so after the call `pattern` holds the
        // name of the directory it created. If the call fails, the ASSERT stops the test before
        // `dir_` is used.
        std::string pattern = (fs::temp_directory_path() / "orvex-project-file-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps TearDown from throwing when removal fails or the directory
        // is already gone.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path write(const std::string& name, std::string_view content) const {
        const fs::path path = dir_ / name;
        // Binary mode and an explicit size write embedded NULs and newlines unchanged. The
        // temporary stream is closed at the end of this statement, so the file is complete before
        // the path is returned and read.
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    }

    fs::path dir_;
};

TEST_F(ProjectFileTest, ReadsAWholeFileUpToItsLimit) {
    // The length argument 11 keeps the embedded NUL, which a plain C string would cut off. The
    // total size is 11 + 200000 = 200011 bytes.
    const std::string content = std::string("{\"a\":\0\"b\"}\n", 11) + std::string(200'000, 'x');
    const fs::path file = write("Demo.wyro", content);
    const std::uint64_t size = content.size();

    // A limit equal to the size shows the limit is inclusive. Size + 1 shows spare room is
    // harmless. The largest uint64 value stands for a limit that is never reached.
    for (const std::uint64_t limit : {size, size + 1, std::numeric_limits<std::uint64_t>::max()}) {
        const auto read = read_limited_regular_file(file, limit, PROJECT_FILE_READ_CODES);
        // `read.error()` is only streamed when the assertion fails, that is, when `read` holds an
        // error.
        ASSERT_TRUE(read.has_value()) << limit << ": " << read.error().detail;
        EXPECT_EQ(*read, content) << limit;
    }

    // An empty file is a success with an empty string, not an error.
    const auto empty = read_limited_regular_file(write("Empty.wyro", ""), 1, PROJECT_FILE_READ_CODES);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, "");
}

TEST_F(ProjectFileTest, SizeAboveTheLimitIsRefusedWithTheCallersCode) {
    const fs::path file = write("Demo.wyro", "0123456789");
    // Each code set maps the same limit failure to its own code. For editor settings that code is
    // InvalidApplicationSettings rather than a resource-limit code.
    const std::pair<FileReadErrorCodes, DomainErrorCode> callers[] = {
        {PROJECT_FILE_READ_CODES, DomainErrorCode::ProjectResourceLimitExceeded},
        {RECOVERY_FILE_READ_CODES, DomainErrorCode::RecoveryResourceLimitExceeded},
        {EDITOR_SETTINGS_READ_CODES, DomainErrorCode::InvalidApplicationSettings},
    };
    for (const auto& [codes, expected] : callers) {
        // A limit of 9 against the 10 bytes of "0123456789" is one byte too many.
        const auto read = read_limited_regular_file(file, 9, codes);
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().code, expected);
        // The detail text does not depend on which code set is passed.
        EXPECT_EQ(read.error().detail, "Input exceeds its byte limit");
    }
}

TEST_F(ProjectFileTest, RefusesEverythingButARegularFile) {
    const fs::path regular = write("Real.wyro", "{}");
    // Every refused entry carries the .wyro name, so rejection must come from the file type, not
    // the extension. The kinds are a directory, a symlink to a real file, a dangling symlink, a
    // FIFO, a socket, and /dev/null (a character device).
    fs::create_directory(dir_ / "Folder.wyro");
    fs::create_symlink(regular, dir_ / "Link.wyro");
    fs::create_symlink(dir_ / "Missing.wyro", dir_ / "Dangling.wyro");
    ASSERT_EQ(::mkfifo((dir_ / "Pipe.wyro").c_str(), 0600), 0);

    // Binding the socket creates the Socket.wyro entry in the file system. The listener stays open
    // until the end of the test.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (dir_ / "Socket.wyro").native();
    // sun_path has a fixed size. Because `address` was zero-filled by `{}`, a path shorter than
    // that size stays NUL-terminated even though `copy` writes no terminator.
    ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
    socket_path.copy(address.sun_path, socket_path.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

    const fs::path refused[] = {dir_ / "Folder.wyro", dir_ / "Link.wyro", dir_ / "Dangling.wyro",
                                dir_ / "Pipe.wyro",   dir_ / "Socket.wyro", "/dev/null"};
    for (const fs::path& path : refused) {
        // Run off the test thread: a regression that opens the FIFO would
        // block until a writer appears, and the watchdog below is that writer.
        auto pending = std::async(std::launch::async, [&] {
            // The lambda captures `path` by reference. That is valid because `pending.get()` below
            // waits for the task before the loop moves on.
            return read_limited_regular_file(path, 1'000, PROJECT_FILE_READ_CODES);
        });
        // The 20-second wait is long enough that only a reader that is genuinely blocked triggers
        // the watchdog.
        if (pending.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << path << " blocked the reader";
            // O_NONBLOCK keeps the watchdog's own open from waiting. For a FIFO that the reader
            // has opened, this open succeeds and releases the reader. For other paths it may fail,
            // which is ignored because the failure is already recorded.
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        // get() waits for the task to finish and yields its result, so the checks below see the
        // reader's actual answer.
        const auto read = pending.get();
        ASSERT_FALSE(read.has_value()) << path;
        // Every refusal uses the open-failure code of PROJECT_FILE_READ_CODES, whatever kind of
        // file was refused.
        EXPECT_EQ(read.error().code, DomainErrorCode::ProjectFileOpenFailed) << path;
        EXPECT_EQ(read.error().detail, NOT_REGULAR) << path;
    }
    ::close(listener);
}

TEST_F(ProjectFileTest, InspectionFailuresNameTheActionAndThePath) {
    const fs::path missing = dir_ / "Missing.wyro";
    // Treating a regular file as a directory makes the inspection fail with ENOTDIR.
    const fs::path through_file = write("Plain.wyro", "{}") / "Inner.wyro";
    // The expected details follow the form "Cannot inspect input file '<path>': <system error
    // text>".
    const std::pair<fs::path, std::string> cases[] = {
        {missing, "Cannot inspect input file '" + missing.native() + "': No such file or directory"},
        {through_file, "Cannot inspect input file '" + through_file.native() + "': Not a directory"},
    };
    for (const auto& [path, detail] : cases) {
        const auto read = read_limited_regular_file(path, 1'000, EDITOR_SETTINGS_READ_CODES);
        ASSERT_FALSE(read.has_value()) << path;
        // For the editor settings code set, an inspection failure maps to
        // ApplicationSettingsReadFailed.
        EXPECT_EQ(read.error().code, DomainErrorCode::ApplicationSettingsReadFailed);
        EXPECT_EQ(read.error().detail, detail);
    }
}

TEST_F(ProjectFileTest, APathWithANulByteNeverReachesTheFileSystem) {
    // Cut at the NUL, this path would name a readable file.
    write("Demo.wyro", "{}");
    // The native string keeps the NUL and the ".txt" after it. A C call given this string would
    // see only the prefix, which is the Demo.wyro written above.
    const fs::path sneaky = (dir_ / "Demo.wyro").native() + std::string("\0.txt", 5);
    const auto read = read_limited_regular_file(sneaky, 1'000, PROJECT_FILE_READ_CODES);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().code, DomainErrorCode::ProjectFileOpenFailed);
    EXPECT_TRUE(read.error().detail.starts_with("Cannot inspect input file '")) << read.error().detail;
    // The path fails at inspection with "Invalid argument" instead of reading the file that the
    // shortened name would reach.
    EXPECT_TRUE(read.error().detail.ends_with("': Invalid argument")) << read.error().detail;
}

// Files of /proc report a size of 0 and then deliver their text: a file that
// grows between the size test and the reading.
TEST_F(ProjectFileTest, GrowthWhileReadingIsBoundedByTheLimit) {
    // The test relies on Linux /proc. The limit of 1000000 is far above the text's length, so the
    // whole text comes back.
    const auto within = read_limited_regular_file("/proc/version", 1'000'000, PROJECT_FILE_READ_CODES);
    ASSERT_TRUE(within.has_value()) << within.error().detail;
    EXPECT_TRUE(within->starts_with("Linux version")) << *within;

    // The size check sees 0 and passes. The text then read is longer than 16 bytes, so the read
    // stops with a separate "grew" detail, using the recovery code set's limit code.
    const auto beyond = read_limited_regular_file("/proc/version", 16, RECOVERY_FILE_READ_CODES);
    ASSERT_FALSE(beyond.has_value());
    EXPECT_EQ(beyond.error().code, DomainErrorCode::RecoveryResourceLimitExceeded);
    EXPECT_EQ(beyond.error().detail, "Input grew beyond its byte limit");
}

TEST_F(ProjectFileTest, AFailingReadCarriesTheReadCode) {
    // Reading one's own memory at address 0 fails with an I/O error.
    const auto read = read_limited_regular_file("/proc/self/mem", 1'000, PROJECT_FILE_READ_CODES);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().code, DomainErrorCode::ProjectFileReadFailed);
    EXPECT_EQ(read.error().detail, "Cannot read input file '/proc/self/mem': Input/output error");
}

// Relative paths are made absolute against the current directory. "." and ".." are removed by text
// alone, repeated and trailing separators are dropped, and a backslash stays an ordinary
// character.
TEST(ProjectPath, NormalizesLexically) {
    const std::string cwd = fs::current_path().native();
    const std::pair<std::string, std::string> cases[] = {
        {"/Projects/./old/../Demo.wyro", "/Projects/Demo.wyro"},
        {"Demo.wyro", cwd + "/Demo.wyro"},
        {"./sub/../Demo.wyro", cwd + "/Demo.wyro"},
        {"//Projects//Demo.wyro/", "/Projects/Demo.wyro"},
        {"/a/..", "/"},
        {"/", "/"},
        {"/P/back\\slash.wyro", "/P/back\\slash.wyro"},
        {"/link/../x", "/x"},  // lexical: the link is not followed
    };
    for (const auto& [given, expected] : cases) {
        // The code argument only matters on failure. Every case here succeeds.
        const auto normal = normalize_project_path(given, DomainErrorCode::InvalidProjectPath);
        ASSERT_TRUE(normal.has_value()) << given << ": " << normal.error().detail;
        EXPECT_EQ(normal->native(), expected) << given;
    }
}

// Each failure detail comes back under whichever code the caller passed, checked here for two
// unrelated codes.
TEST(ProjectPath, NormalizationFailuresCarryTheGivenCode) {
    const std::pair<std::string, std::string_view> cases[] = {
        {"", "Path is empty"},
        {"/..", "Path escapes its filesystem root"},
        {"/a/../../b.wyro", "Path escapes its filesystem root"},
    };
    // "/a/../../b.wyro" goes from a back to the root, then one more "..", which would climb above
    // the root. That is the escape reported.
    for (const DomainErrorCode code : {DomainErrorCode::InvalidProjectPath, DomainErrorCode::RecoveryFileReadFailed}) {
        for (const auto& [given, detail] : cases) {
            const auto normal = normalize_project_path(given, code);
            ASSERT_FALSE(normal.has_value()) << given;
            EXPECT_EQ(normal.error().code, code) << given;
            EXPECT_EQ(normal.error().detail, detail) << given;
        }
    }
}

TEST(ProjectPath, RelativePathFailsWhenTheCurrentDirectoryIsGone) {
    // EXPECT_EXIT runs the block in a child process, so chdir and deleting the current directory
    // never affect the test process. _Exit ends the child without running destructors. Code 2
    // marks a setup failure, 1 a wrong result, and only 0 passes.
    EXPECT_EXIT(
        {
            std::string pattern = (fs::temp_directory_path() / "orvex-gone-XXXXXX").native();
            if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0 || ::rmdir(pattern.c_str()) != 0)
                std::_Exit(2);
            const auto normal = normalize_project_path("Demo.wyro", DomainErrorCode::InvalidProjectPath);
            const bool expected = !normal.has_value() && normal.error().code == DomainErrorCode::InvalidProjectPath &&
                                  normal.error().detail == "Cannot normalize path 'Demo.wyro': No such file or directory";
            std::_Exit(expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The extension is compared after normalization and without regard to letter case. "..wyro" passes
// but ".wyro" alone does not, a trailing slash is normalized away, "/" has no extension, and the
// non-ASCII letter in the last refused case is not folded to "y".
TEST(ProjectPath, ExtensionMustBeWyroInAnyCase) {
    for (const std::string_view accepted : {"/p/Demo.wyro", "/p/Demo.WYRO", "/p/Demo.WyRo", "/p/..wyro",
                                            "/p/a.b.wyro", "/p/Demo.wyro/", "/p/x/../Demo.wyro"}) {
        const auto path = require_project_extension(accepted);
        ASSERT_TRUE(path.has_value()) << accepted;
        // On success the result is exactly the normalized path.
        EXPECT_EQ(*path, *normalize_project_path(accepted, DomainErrorCode::InvalidProjectPath)) << accepted;
    }
    for (const std::string_view refused : {"/p/.wyro", "/p/Demo.wyro.bak", "/p/Demo", "/p/Demo.", "/p/Demo.wyr",
                                           "/p/Demo.wyros", "/p/Demo_wyro", "/", "/p/Demo.w\xC3\xBDro"}) {
        const auto path = require_project_extension(refused);
        ASSERT_FALSE(path.has_value()) << refused;
        EXPECT_EQ(path.error().code, DomainErrorCode::InvalidProjectPath) << refused;
        EXPECT_EQ(path.error().detail, "Project requires a .wyro file path") << refused;
    }
    // A normalization failure comes back unchanged.
    const auto empty = require_project_extension("");
    ASSERT_FALSE(empty.has_value());
    // The whole error, code and detail, is compared to the one normalization produces.
    EXPECT_EQ(empty.error(), orvex::domain::make_error(DomainErrorCode::InvalidProjectPath, "Path is empty"));
}

// When both paths exist they are resolved, so "sub/../." and a symlink reach the same file as the
// direct path.
TEST_F(ProjectFileTest, SamePathResolvesExistingFiles) {
    const fs::path file = write("a.wyro", "{}");
    fs::create_directory(dir_ / "sub");
    fs::create_symlink(file, dir_ / "link.wyro");
    write("b.wyro", "{}");

    EXPECT_TRUE(same_project_path(file, dir_ / "sub" / ".." / "." / "a.wyro"));
    EXPECT_TRUE(same_project_path(file, dir_ / "link.wyro"));
    // Two different existing files compare unequal even though their contents match.
    EXPECT_FALSE(same_project_path(file, dir_ / "b.wyro"));
    // Only one of them exists: compared as given.
    EXPECT_FALSE(same_project_path(file, dir_ / "sub" / ".." / "a.wyro" / "missing"));
}

// When a path does not resolve, the equal pairs show that repeated and trailing separators, a
// doubled leading slash and inner "." components are ignored. The unequal pairs show that ".." is
// not resolved, letter case counts, and a leading "." differs from no "." though "./" and "././"
// match. Absolute differs from relative, and an empty path matches nothing here.
TEST(ProjectPath, SamePathComparesComponentsWhenAPathDoesNotResolve) {
    const std::pair<std::string_view, std::string_view> equal[] = {
        {"/nowhere/a.wyro", "/nowhere//a.wyro/"},
        {"/nowhere/./a.wyro", "/nowhere/a.wyro"},
        {"//nowhere/a.wyro", "/nowhere/a.wyro"},
        {"nowhere/a.wyro", "nowhere/./a.wyro"},
        {"./nowhere", "././nowhere"},
    };
    for (const auto& [first, second] : equal)
        EXPECT_TRUE(same_project_path(first, second)) << first << " | " << second;

    const std::pair<std::string_view, std::string_view> different[] = {
        {"/nowhere/x/../a.wyro", "/nowhere/a.wyro"},  // ".." is an ordinary name
        {"/nowhere/A.wyro", "/nowhere/a.wyro"},       // letter case matters
        {"./nowhere/a.wyro", "nowhere/a.wyro"},       // a leading "." counts
        {"/nowhere/a.wyro", "nowhere/a.wyro"},
        {"/nowhere\\a.wyro", "/nowhere/a.wyro"},      // a backslash separates nothing
        {"", "/nowhere/a.wyro"},
    };
    for (const auto& [first, second] : different)
        EXPECT_FALSE(same_project_path(first, second)) << first << " | " << second;
}

}  // namespace
