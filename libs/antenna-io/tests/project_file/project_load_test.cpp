/*
 * Tests for `load_project_file`, which normalizes the path, requires the .wyro extension, reads
 * the file within the byte limit of the given ProjectLimits, and decodes it. Older format versions
 * are migrated in memory only. A success gives a LoadedProject holding the normalized path, the
 * source format version and the document. Decoding and migration failures keep their code but gain
 * a "Cannot load project '<path>': " prefix, while path and read failures come back unwrapped.
 * Fixtures come from ORVEX_TEST_DATA_DIR.
 */
#include "orvex/io/project_file/project_file.hpp"

#include "orvex/domain/document/validation.hpp"
#include "orvex/io/project_file/encoder.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using orvex::domain::DomainErrorCode;
using orvex::domain::Result;
using orvex::io::load_project_file;
using orvex::io::LoadedProject;
using orvex::io::PROJECT_FILE_LIMITS;

// This is the same detail the bounded reader gives for any non-regular file.
constexpr std::string_view NOT_REGULAR = "Input must be a regular non-symlink file";

// Reads the whole file as raw bytes for exact comparison. A file that cannot be opened gives an
// empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path data_dir() {
    // ORVEX_TEST_DATA_DIR is a macro that must be defined when this test is compiled.
    return fs::path(ORVEX_TEST_DATA_DIR);
}

class ProjectLoadTest : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, removed again in TearDown.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvex-project-load-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path write(const std::string& name, std::string_view content) const {
        const fs::path path = dir_ / name;
        // Binary mode and an explicit size keep the content byte-exact. The stream is closed when
        // the statement ends, so the file is complete before it is loaded.
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return path;
    }

    // Being static and returning void lets the ASSERT leave only this helper. The label tells the
    // cases apart in failure messages.
    static void expect_failure(const Result<LoadedProject>& loaded, DomainErrorCode code, std::string_view detail,
                               std::string_view label = {}) {
        ASSERT_FALSE(loaded) << label;
        EXPECT_EQ(loaded.error().code, code) << label << ": " << loaded.error().display();
        EXPECT_EQ(loaded.error().detail, detail) << label;
    }

    fs::path dir_;
};

TEST_F(ProjectLoadTest, FixturesLoadAndSaveStably) {
    for (const char* name : {"default_document.wyro", "full_document.wyro"}) {
        // A detour through "migration/.." is normalized away.
        const auto loaded = load_project_file(data_dir() / "migration" / ".." / name, PROJECT_FILE_LIMITS);
        ASSERT_TRUE(loaded) << name << ": " << loaded.error().display();
        // The returned path is the normalized one, without the "migration/.." detour.
        EXPECT_EQ(loaded->path, data_dir() / name);
        // Both fixtures are format 15, the newest this reader accepts, since 16 is refused as
        // newer below.
        EXPECT_EQ(loaded->source_format_version, 15u);

        // Saved and loaded again, the document writes the same bytes.
        const fs::path copy = dir_ / name;
        const auto saved = orvex::io::save_project_file(nullptr, copy, loaded->document);
        ASSERT_TRUE(saved) << name << ": " << saved.error().display();
        // The saved bytes must equal the fixture's bytes, so the encoder reproduces the fixture's
        // exact layout.
        EXPECT_EQ(read_file(copy), read_file(data_dir() / name)) << name;
        const auto reloaded = load_project_file(copy, PROJECT_FILE_LIMITS);
        ASSERT_TRUE(reloaded) << name << ": " << reloaded.error().display();
        // Encoding the reloaded document gives the saved bytes again, so a load then encode round
        // trip is stable.
        EXPECT_EQ(orvex::io::encode_project(reloaded->document).value(), read_file(copy)) << name;
    }
}

TEST_F(ProjectLoadTest, OlderFormatsLoadIntoValidDocuments) {
    // The JSON fixtures are copied under .wyro names because the loader refuses any other
    // extension.
    const fs::path format1 = write("Format1.wyro", read_file(data_dir() / "migration" / "format-01.json"));
    const fs::path format5 = write("Format5.wyro", read_file(data_dir() / "migration" / "format-05.json"));
    const std::string format5_bytes = read_file(format5);
    struct Case {
        fs::path file;
        std::uint64_t version;
    };
    // Each migrated document must also pass domain validation, not just decode.
    for (const Case& c : {Case{format1, 1}, Case{format5, 5}}) {
        const auto loaded = load_project_file(c.file, PROJECT_FILE_LIMITS);
        ASSERT_TRUE(loaded) << c.file << ": " << loaded.error().display();
        EXPECT_EQ(loaded->source_format_version, c.version);
        EXPECT_EQ(loaded->path, c.file);
        EXPECT_TRUE(orvex::domain::validate_document(loaded->document)) << c.file;
    }
    // Loading migrates in memory only.
    EXPECT_EQ(read_file(format1), read_file(data_dir() / "migration" / "format-01.json"));
    EXPECT_EQ(read_file(format5), format5_bytes);
}

TEST_F(ProjectLoadTest, DecodingFailuresNameTheNormalizedPathAndKeepTheirCode) {
    struct Case {
        std::string_view content;
        DomainErrorCode code;
        std::string_view detail;
    };
    const Case cases[] = {
        {"", DomainErrorCode::MalformedProjectJson, "Input is not valid duplicate-free UTF-8 JSON"},
        {"[]", DomainErrorCode::InvalidProjectData, "Project root must be an object"},
        {R"({"formatVersion": 16})", DomainErrorCode::UnsupportedProjectFormat,
         "Project format is newer than this Orvex Antenna Editor reader"},
        {R"({"formatVersion": 2, "feedPoints": [{}]})", DomainErrorCode::ProjectMigrationFailed,
         "Migration from v2 failed: v2 reserved feedPoints must be an empty array"},
        {R"({"formatVersion": 15})", DomainErrorCode::InvalidProjectData, "metadata must be an object"},
    };
    fs::create_directory(dir_ / "sub");
    for (const Case& c : cases) {
        // Every case rewrites Broken.wyro; the ofstream truncates the earlier content.
        const fs::path file = write("Broken.wyro", c.content);
        const auto loaded = load_project_file(dir_ / "sub" / ".." / "." / "Broken.wyro", PROJECT_FILE_LIMITS);
        expect_failure(loaded, c.code, "Cannot load project '" + file.native() + "': " + std::string(c.detail),
                       c.content);
    }
}

TEST_F(ProjectLoadTest, PathAndReadFailuresAreNotWrapped) {
    // Each file holds a valid document, so the refusal comes from the name alone, before anything
    // is read.
    for (const char* name : {"Demo", "Demo.wyro.bak", ".wyro", "Demo.json"}) {
        write(name, read_file(data_dir() / "default_document.wyro"));
        expect_failure(load_project_file(dir_ / name, PROJECT_FILE_LIMITS), DomainErrorCode::InvalidProjectPath,
                       "Project requires a .wyro file path", name);
    }
    expect_failure(load_project_file("", PROJECT_FILE_LIMITS), DomainErrorCode::InvalidProjectPath, "Path is empty");

    const fs::path missing = dir_ / "Missing.wyro";
    // The missing file's error has no "Cannot load project" prefix; read failures pass through as
    // they are.
    expect_failure(load_project_file(missing, PROJECT_FILE_LIMITS), DomainErrorCode::ProjectFileOpenFailed,
                   "Cannot inspect input file '" + missing.native() + "': No such file or directory");
}

TEST_F(ProjectLoadTest, OnlyARegularFileIsRead) {
    const fs::path target = write("Real.wyro", read_file(data_dir() / "default_document.wyro"));
    ASSERT_TRUE(load_project_file(target, PROJECT_FILE_LIMITS));

    fs::create_directory(dir_ / "Folder.wyro");
    fs::create_symlink(target, dir_ / "Link.wyro");
    // Nobody ever opens the FIFO for writing: opening it for reading would wait forever.
    ASSERT_EQ(::mkfifo((dir_ / "Pipe.wyro").c_str(), 0600), 0);

    // Pipe.wyro has no writer. This loop would hang if the loader opened it in blocking mode
    // before checking its type.
    for (const char* name : {"Folder.wyro", "Link.wyro", "Pipe.wyro"})
        expect_failure(load_project_file(dir_ / name, PROJECT_FILE_LIMITS), DomainErrorCode::ProjectFileOpenFailed,
                       NOT_REGULAR, name);
}

TEST_F(ProjectLoadTest, TheByteLimitIsAppliedBeforeParsing) {
    const std::uint64_t limit = PROJECT_FILE_LIMITS.max_input_bytes;
    // 16 * 1024 * 1024 = 16777216 bytes.
    ASSERT_EQ(limit, 16u * 1024 * 1024);

    // A file of exactly the limit is read whole and handed to the decoder.
    const std::string head = R"({"formatVersion": 0})";
    // The 20-byte head plus 16777196 spaces is exactly the limit. The formatVersion error shows
    // the content was read and parsed.
    const fs::path exact = write("Exact.wyro", head + std::string(limit - head.size(), ' '));
    expect_failure(load_project_file(exact, PROJECT_FILE_LIMITS), DomainErrorCode::InvalidProjectData,
                   "Cannot load project '" + exact.native() + "': formatVersion must be a positive integer");

    // One byte more is refused by its size alone; the content is never parsed.
    const fs::path large = write("Large.wyro", head);
    // resize_file pads with zero bytes to 16777217. That is not valid JSON, yet the error is the
    // limit, so the size check comes before parsing.
    fs::resize_file(large, limit + 1);
    expect_failure(load_project_file(large, PROJECT_FILE_LIMITS), DomainErrorCode::ProjectResourceLimitExceeded,
                   "Input exceeds its byte limit");
}

TEST_F(ProjectLoadTest, TheGivenLimitsAreTheOnesUsed) {
    const fs::path file = write("Demo.wyro", read_file(data_dir() / "default_document.wyro"));
    // Only the limits passed in are used: a 100-byte input limit refuses the default fixture,
    // which is longer than 100 bytes.
    orvex::io::ProjectLimits small = PROJECT_FILE_LIMITS;
    small.max_input_bytes = 100;
    expect_failure(load_project_file(file, small), DomainErrorCode::ProjectResourceLimitExceeded,
                   "Input exceeds its byte limit");

    small = PROJECT_FILE_LIMITS;
    // max_array_items also reaches the decoder. Only the detail's prefix is fixed here, since the
    // rest is the decoder's own text.
    small.max_array_items = 2;
    const auto loaded = load_project_file(file, small);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, DomainErrorCode::ProjectResourceLimitExceeded);
    EXPECT_TRUE(loaded.error().detail.starts_with("Cannot load project '" + file.native() + "': "))
        << loaded.error().detail;
}

}  // namespace
