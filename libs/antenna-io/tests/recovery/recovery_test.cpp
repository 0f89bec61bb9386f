/*
 * Exercises the recovery snapshot store end to end: envelope file names built from canonical
 * lower-case UUIDs, conversion of Unix milliseconds to file-time ticks, locating the root under
 * the XDG data folder, atomic envelope writes, handle validation, removal, and listing. Most tests
 * run under RecoveryTest, which gives each test a fresh temporary directory in which the recovery
 * root does not exist until a write creates it. Helpers plant envelopes either through
 * write_recovery_snapshot itself or as raw bytes, then set their modification times, because
 * listing orders files by that time. A listing comes back as a RecoveryScan with separate
 * candidates and problems, and several tests assert the exact order, code and detail text of those
 * problems.
 */
#include "orvex/io/recovery/recovery.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/values/segmentation.hpp"
#include "orvex/io/project_file/encoder.hpp"
#include "orvex/testing/permission_bits.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvex::domain;
using orvex::io::AtomicWriteFaultHook;
using orvex::io::AtomicWritePhase;
using orvex::io::convert_unix_millis_to_filetime;
using orvex::io::encode_project;
using orvex::io::FileTime;
using orvex::io::list_recovery_snapshots;
using orvex::io::locate_recovery_root;
using orvex::io::make_recovery_scan_with_problem;
using orvex::io::parse_recovery_file_name;
using orvex::io::RecoveryHandle;
using orvex::io::RecoveryScan;
using orvex::io::RecoveryStore;
using orvex::io::remove_recovery_snapshot;
using orvex::io::take_recovery_candidates;
using orvex::io::UNIX_EPOCH_FILETIME;
using orvex::io::validate_recovery_handle;
using orvex::io::write_recovery_snapshot;
using json = nlohmann::json;

// Highest millisecond count that still converts. The tests below show 0 ms maps to the epoch value
// and 1 ms adds 10'000 ticks, so this value gives 116'444'736'000'000'000 +
// 9'106'927'300'854'770'000 = 9'223'372'036'854'770'000 ticks. One more millisecond would be
// 9'223'372'036'854'780'000, which is past the signed 64-bit maximum of 9'223'372'036'854'775'807.
constexpr std::uint64_t LARGEST_CONVERTIBLE_MILLIS = 910'692'730'085'477;

// Builds a version-4-shaped id whose last group is `n` in lower-case hex, left-padded with zeros
// to 12 digits; for example, 0x21 gives 00000000-0000-4000-8000-000000000021. Callers keep `n`
// within 12 hex digits. Because the digits are lower case, the resulting names sort bytewise by
// value only while the digit counts match.
ObjectId nth_id(std::uint64_t n) {
    char digits[16];
    // to_chars writes no terminator, so r.ptr marks the end of the digits and r.ptr - digits is
    // their count, which sets the padding width.
    const auto r = std::to_chars(digits, digits + sizeof digits, n, 16);
    std::string text = "00000000-0000-4000-8000-";
    text.append(12 - static_cast<std::size_t>(r.ptr - digits), '0');
    text.append(digits, r.ptr);
    // value() throws if parsing fails, so a malformed id turns into a test error rather than a
    // silently wrong id.
    return parse_object_id(text).value();
}

// Canonical envelope name: the id's text form plus the recovery extension.
// parse_recovery_file_name accepts exactly this form.
std::string envelope_name(const ObjectId& id) {
    return id.to_string() + ".wyro-recovery";
}

// Reads the whole file as bytes with no newline translation, so tests can compare envelope text
// exactly. A missing file yields an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates any existing file, so planting over an envelope replaces it completely.
void write_file(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Sets both access and modification time to the same instant. AT_SYMLINK_NOFOLLOW makes a link get
// its own time rather than its target's. The ASSERT returns only from this helper, so callers keep
// running after a failure.
void set_modified(const fs::path& path, std::int64_t seconds, long nanoseconds = 0) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Wall-clock milliseconds since the Unix epoch. Tests take one reading before a write and one
// after, to bracket the snapshot time that the envelope records.
std::uint64_t now_unix_millis() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Default settings, a name that needs escaping, one straight wire whose
// numbers exercise the fixed number form, and a revision of its own.
AntennaDocument sample_document(std::uint64_t revision = 7) {
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    // The embedded quotes need JSON escaping. The UTF-8 en dash must pass through unescaped, as
    // the expected envelope text shows.
    document.name = "Wire \"40 m\" \xe2\x80\x93 test";
    document.revision = revision;
    // The position has a negative zero and a tiny value, which the expected text renders as -0.0
    // and 1e-7. Id 0x21 and material id 1 appear verbatim in that text.
    auto wire = new_local_straight_wire_component(
        nth_id(0x21), "Wire", true, true, Transform{Rotation::identity(), new_vector3(0.1, -0.0, 1e-7).value()},
        nth_id(1), new_manual_segmentation(21).value(), new_point3(0, 0, 0).value(), new_point3(0, 0, 10.5).value(),
        new_length(0.002).value());
    // value() throws if the factory rejected the wire, so a sample document always holds exactly
    // one component.
    document.components.push_back(std::make_shared<const StraightWireComponent>(std::move(wire).value()));
    return document;
}

// A component of a type the file format does not know.
class MysteryComponent final : public SemanticComponent {
public:
    // Each override does only what the interface demands. The component exists so that
    // encode_project fails on an unknown kind.
    explicit MysteryComponent(ComponentCommon common) : SemanticComponent(std::move(common)) {}
    void fmt_debug(std::string& sink) const override { sink += "MysteryComponent"; }
    std::unique_ptr<SemanticComponent> clone_boxed() const override {
        return std::make_unique<MysteryComponent>(*this);
    }
    Result<std::unique_ptr<SemanticComponent>> with_common(ComponentCommon common) const override {
        return std::make_unique<MysteryComponent>(std::move(common));
    }
    // Never equal to anything, so no comparison can treat it as a known component.
    bool same_semantics(const SemanticComponent&) const override { return false; }
    Result<Point3> named_attachment_point(const AttachmentName&) const override {
        return fail(DomainErrorCode::AttachmentTargetNotFound, "none");
    }
    // Casts a number to the kind enum so the encoder meets a kind it has no mapping for. The test
    // relies on that encoder failure.
    ComponentKind kind() const noexcept override { return static_cast<ComponentKind>(200); }
};

// Fault hook that reports failure only at one chosen write phase. This lets a test stop an atomic
// write at exactly that point.
class FailAt final : public AtomicWriteFaultHook {
public:
    explicit FailAt(AtomicWritePhase phase) : phase_(phase) {}
    bool should_fail(AtomicWritePhase phase) override { return phase == phase_; }

private:
    AtomicWritePhase phase_;
};

// Fixture for tests that touch the file system. Each test gets its own directory, and the recovery
// root sits three levels below it.
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the string must be writable.
        // pattern.data() gives that writable buffer.
        std::string pattern = (fs::temp_directory_path() / "orvex-recovery-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        // Only base_ exists after setup. Tests that expect the root to be created, or to be
        // missing, rely on this.
        store_.root = base_ / "local" / "data" / "recovery";
    }
    void TearDown() override {
        // Cleanup errors are swallowed so that a directory left unwritable or odd by a test does
        // not fail TearDown.
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }

    fs::path in_root(std::string_view name) const { return store_.root / name; }

    // Handle in canonical form: a direct child of the root, named after `id`, with the id
    // repeated. validate_recovery_handle accepts this form.
    RecoveryHandle handle_for(const ObjectId& id) const { return RecoveryHandle{in_root(envelope_name(id)), id}; }

    // A valid envelope for `id` written by the store itself, then given a
    // last-write time so that listings sort it where a test wants it.
    void plant(const ObjectId& id, std::int64_t modified_seconds, std::uint64_t revision = 7) {
        // Source format version 15 is a value the envelope reader accepts. Writing through the
        // store keeps the envelope valid by construction.
        ASSERT_TRUE(write_recovery_snapshot(store_, sample_document(revision), handle_for(id), std::nullopt, 15));
        // Runs after the write, because the write itself sets the file time. Listing sorts on this
        // value.
        set_modified(in_root(envelope_name(id)), modified_seconds);
    }

    // An envelope with arbitrary bytes under a well-formed name.
    void plant_text(const ObjectId& id, std::string_view text, std::int64_t modified_seconds) {
        // plant_text skips the store, so it has to create the root itself.
        fs::create_directories(store_.root);
        write_file(in_root(envelope_name(id)), text);
        set_modified(in_root(envelope_name(id)), modified_seconds);
    }

    fs::path base_;
    RecoveryStore store_;
};

// ---------------------------------------------------------------------------
// Names and times

TEST(RecoveryFileName, OnlyTheCanonicalLowerCaseNameIsAccepted) {
    // Lower-case id with a valid version-4 layout, reused as the reference for the file-name
    // checks.
    const ObjectId id = parse_object_id("d04e65bf-b8f3-4f52-80f7-c753fc3fd440").value();
    const auto accepted = parse_recovery_file_name("d04e65bf-b8f3-4f52-80f7-c753fc3fd440.wyro-recovery");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->first, id);
    // The second member is the name exactly as given, with nothing stripped.
    EXPECT_EQ(accepted->second, "d04e65bf-b8f3-4f52-80f7-c753fc3fd440.wyro-recovery");

    // Each entry breaks one rule: letter case of the id or of the extension, a temporary suffix, a
    // missing extension or id, braces, a special id, a non-UTF-8 byte, an unrelated name, or an
    // empty name.
    const std::string_view rejected[] = {
        "D04E65BF-B8F3-4F52-80F7-C753FC3FD440.wyro-recovery",  // the id parser would take it
        "d04e65bf-b8f3-4f52-80f7-c753fc3fd440.WYRO-RECOVERY",
        "d04e65bf-b8f3-4f52-80f7-c753fc3fd440.wyro-recovery.tmp",
        "d04e65bf-b8f3-4f52-80f7-c753fc3fd440",
        ".wyro-recovery",
        "wyro-recovery",
        "{d04e65bf-b8f3-4f52-80f7-c753fc3fd440}.wyro-recovery",
        "00000000-0000-0000-0000-000000000000.wyro-recovery",
        "d04e65bf-b8f3-4f52-80f7-c753fc3fd44\xff.wyro-recovery",
        "notes.txt",
        "",
    };
    for (const std::string_view name : rejected)
        EXPECT_FALSE(parse_recovery_file_name(name)) << name;
}

TEST(RecoveryTime, UnixMillisConvertUpToTheLargestSignedInterval) {
    EXPECT_EQ(convert_unix_millis_to_filetime(0).value(), UNIX_EPOCH_FILETIME);
    // One millisecond past the epoch adds 10'000 ticks.
    EXPECT_EQ(convert_unix_millis_to_filetime(1).value().ticks, 116'444'736'000'010'000);
    EXPECT_EQ(convert_unix_millis_to_filetime(LARGEST_CONVERTIBLE_MILLIS).value().ticks, 9'223'372'036'854'770'000);

    // Values just past the limit, at the sign bit, and at the unsigned maximum all fail the same
    // way. None of them wraps around.
    for (const std::uint64_t millis : {LARGEST_CONVERTIBLE_MILLIS + 1, std::uint64_t{1} << 63, ~std::uint64_t{0}}) {
        const auto r = convert_unix_millis_to_filetime(millis);
        ASSERT_FALSE(r) << millis;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidRecoveryData);
        EXPECT_EQ(r.error().detail, "Recovery timestamp is outside the supported range");
    }
}

// ---------------------------------------------------------------------------
// Locating the folder

class RecoveryLocation : public ::testing::Test {
protected:
    // These tests change the process environment, so SetUp records HOME and XDG_DATA_HOME and
    // TearDown puts them back.
    void SetUp() override {
        save("HOME", home_);
        save("XDG_DATA_HOME", data_home_);
    }
    void TearDown() override {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", data_home_);
    }

private:
    // A variable that is absent stays nullopt, so restore can tell "was unset" apart from "was
    // empty".
    static void save(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name))
            slot = value;
    }
    // Restoring an absent variable unsets it rather than setting it to empty, which would change
    // how the root is located.
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> home_;
    std::optional<std::string> data_home_;
};

TEST_F(RecoveryLocation, RootLiesUnderTheLocalDataFolderAndIsNotCreated) {
    ::setenv("XDG_DATA_HOME", "/nonexistent-orvex/./share/../data", 1);
    // The data home is normalized lexically ("/./share/../data" becomes "/data") before the
    // application folders are appended, and nothing on disk is touched.
    const auto store = locate_recovery_root();
    ASSERT_TRUE(store) << store.error().detail;
    EXPECT_EQ(store->root.native(), "/nonexistent-orvex/data/Velmora/Orvex Antenna Editor/data/recovery");
    // A located store has no fault hook, so real writes run without injected failures.
    EXPECT_EQ(store->fault_hook, nullptr);
    // Locating the root must not create it. Only a write does.
    EXPECT_FALSE(fs::exists("/nonexistent-orvex"));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    // With XDG_DATA_HOME unset, the root falls back to HOME plus .local/share.
    EXPECT_EQ(locate_recovery_root().value().root.native(),
              "/home/someone/.local/share/Velmora/Orvex Antenna Editor/data/recovery");
}

TEST_F(RecoveryLocation, FailuresNameTheMissingFolderOrTheBrokenPath) {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With neither variable set, no base folder can be found.
    auto r = locate_recovery_root();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::InvalidRecoveryData,
                                    "Platform local application-data directory is unavailable"));

    ::setenv("XDG_DATA_HOME", "/../../../../..", 1);
    // So many ".." parts would climb above "/". This is reported as an error instead of being
    // clamped.
    r = locate_recovery_root();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::InvalidRecoveryData, "Path escapes its filesystem root"));
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(RecoveryTest, FirstSnapshotCreatesTheFolderAndLaterOnesReplaceTheSameFile) {
    // No handle means a fresh recovery id is drawn for the session.
    const auto first = write_recovery_snapshot(store_, sample_document(1), std::nullopt, std::nullopt, 15);
    ASSERT_TRUE(first) << first.error().detail;
    EXPECT_TRUE(fs::is_directory(store_.root));
    EXPECT_EQ(first->path, in_root(envelope_name(first->recovery_id)));
    const std::string id_text = first->recovery_id.to_string();
    // Position 14 is the version digit and position 19 is the variant digit of the generated id,
    // so these two checks prove it is a random version-4 UUID.
    EXPECT_EQ(id_text[14], '4');                               // version 4
    EXPECT_NE(std::string_view("89ab").find(id_text[19]), std::string_view::npos);  // RFC 4122 variant

    // Passing the earlier handle rewrites the same file. The directory count shows that no second
    // or temporary file remains.
    const auto second = write_recovery_snapshot(store_, sample_document(2), *first, std::nullopt, 15);
    ASSERT_TRUE(second) << second.error().detail;
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(std::distance(fs::directory_iterator(store_.root), fs::directory_iterator()), 1);
    EXPECT_EQ(json::parse(read_file(first->path)).at("documentRevision"), 2u);

    // A second session without a handle gets its own id and file.
    const auto other = write_recovery_snapshot(store_, sample_document(3), std::nullopt, std::nullopt, 15);
    ASSERT_TRUE(other);
    EXPECT_NE(other->recovery_id, first->recovery_id);
    EXPECT_EQ(std::distance(fs::directory_iterator(store_.root), fs::directory_iterator()), 2);
}

TEST_F(RecoveryTest, EnvelopeHoldsTheEncodedProjectInTheFixedTextForm) {
    // A real file supplies the modification time recorded as originalModifiedUnixMillis.
    const fs::path original = base_ / "antenna.wyro";
    write_file(original, "{}");
    // 1'700'000'000 s plus 123'999'999 ns is recorded as 1700000000123 ms, so the sub-millisecond
    // part is truncated, not rounded.
    set_modified(original, 1'700'000'000, 123'999'999);
    const ObjectId id = parse_object_id("d04e65bf-b8f3-4f52-80f7-c753fc3fd440").value();

    const std::uint64_t before = now_unix_millis();
    // The original path is given with "sub/.." and is recorded normalized as base_/antenna.wyro.
    // Last argument 12 is recorded as sourceProjectFormatVersion, while the embedded project
    // carries the encoder's own formatVersion.
    const auto handle = write_recovery_snapshot(store_, sample_document(), handle_for(id),
                                                base_ / "sub" / ".." / "antenna.wyro", 12);
    const std::uint64_t after = now_unix_millis();
    ASSERT_TRUE(handle) << handle.error().detail;
    EXPECT_EQ(*handle, handle_for(id));

    const std::string text = read_file(handle->path);
    // The snapshot time is read from the file first, because the expected text cannot know it in
    // advance.
    const std::uint64_t snapshot = json::parse(text).at("snapshotUnixMillis").get<std::uint64_t>();
    EXPECT_GE(snapshot, before);
    EXPECT_LE(snapshot, after);

    // Exact byte form: keys in sorted order, four-space indentation, number forms such as 1.0,
    // -0.0 and 1e-7, and a closing newline. Any change to the encoder's layout shows up here.
    const std::string expected = R"({
    "documentRevision": 7,
    "formatVersion": 1,
    "originalModifiedUnixMillis": 1700000000123,
    "originalProjectPath": ")" + original.native() + R"(",
    "project": {
        "components": [
            {
                "enabled": true,
                "id": "00000000-0000-4000-8000-000000000021",
                "name": "Wire",
                "placement": {
                    "positionMeters": [
                        0.1,
                        -0.0,
                        1e-7
                    ],
                    "rotationMatrix": [
                        1.0,
                        0.0,
                        0.0,
                        0.0,
                        1.0,
                        0.0,
                        0.0,
                        0.0,
                        1.0
                    ]
                },
                "properties": {
                    "diameterMeters": 0.002,
                    "localEndMeters": [
                        0.0,
                        0.0,
                        10.5
                    ],
                    "localStartMeters": [
                        0.0,
                        0.0,
                        0.0
                    ],
                    "materialId": "00000000-0000-4000-8000-000000000001",
                    "segmentation": {
                        "mode": "manual",
                        "segmentCount": 21
                    }
                },
                "type": "wyro.straight-wire",
                "visibleInDesignView": true
            }
        ],
        "connections": [],
        "environment": {
            "visualGroundPlaneVisible": true
        },
        "feedPoints": [],
        "formatVersion": 15,
        "loads": [],
        "materials": [
            {
                "conductivitySiemensPerMeter": 58000000.0,
                "id": "00000000-0000-4000-8000-000000000001",
                "kind": "wyro.material.copper",
                "name": "Copper"
            },
            {
                "conductivitySiemensPerMeter": 35000000.0,
                "id": "00000000-0000-4000-8000-000000000002",
                "kind": "wyro.material.aluminum",
                "name": "Aluminum"
            },
            {
                "conductivitySiemensPerMeter": null,
                "id": "00000000-0000-4000-8000-000000000003",
                "kind": "wyro.material.perfect-conductor",
                "name": "Perfect Conductor"
            }
        ],
        "metadata": {
            "description": "",
            "name": "Wire \"40 m\" )" "\xe2\x80\x93" R"( test"
        },
        "parameters": [],
        "propertyBindings": [],
        "simulation": {
            "activeFrequencyHz": 14200000.0,
            "ground": {
                "mode": "freeSpace"
            },
            "referenceImpedanceOhms": 50.0
        },
        "units": {
            "angle": "degree",
            "frequency": "megahertz",
            "length": "meter"
        }
    },
    "recoveryId": "d04e65bf-b8f3-4f52-80f7-c753fc3fd440",
    "snapshotUnixMillis": )" + std::to_string(snapshot) + R"(,
    "sourceProjectFormatVersion": 12
}
)";
    // The comparison is whole-text, so key order, whitespace and number formatting are all under
    // test, not just the parsed values.
    EXPECT_EQ(text, expected);
}

TEST_F(RecoveryTest, OriginalModifiedTimeIsNullWhenItCannotBeRecorded) {
    const fs::path before_epoch = base_ / "old.wyro";
    write_file(before_epoch, "{}");
    // Set to one nanosecond before the Unix epoch, which cannot be recorded as unsigned
    // milliseconds.
    set_modified(before_epoch, -1, 999'999'999);
    const fs::path at_epoch = base_ / "epoch.wyro";
    write_file(at_epoch, "{}");
    set_modified(at_epoch, 0);

    struct Case {
        fs::path original;
        std::string recorded_path;
        json recorded_millis;
    };
    // The cases are: a missing file, a pre-epoch time, exactly the epoch (recorded as 0), and a
    // nonexistent normalized path. The path is recorded in each case, but the time is null
    // whenever it cannot be read or is negative.
    const Case cases[] = {
        {base_ / "deleted.wyro", (base_ / "deleted.wyro").native(), nullptr},
        {before_epoch, before_epoch.native(), nullptr},
        {at_epoch, at_epoch.native(), 0u},
        {"/nonexistent-orvex/a/./b/../c.wyro", "/nonexistent-orvex/a/c.wyro", nullptr},
    };
    for (const Case& c : cases) {
        const auto handle = write_recovery_snapshot(store_, sample_document(), std::nullopt, c.original, 15);
        ASSERT_TRUE(handle) << c.original;
        const json envelope = json::parse(read_file(handle->path));
        EXPECT_EQ(envelope.at("originalProjectPath"), c.recorded_path);
        EXPECT_EQ(envelope.at("originalModifiedUnixMillis"), c.recorded_millis) << c.original;
    }

    // Without an original path, both original members are present but null, so the envelope still
    // has its full member set.
    const auto without = write_recovery_snapshot(store_, sample_document(), std::nullopt, std::nullopt, 15);
    ASSERT_TRUE(without);
    const json envelope = json::parse(read_file(without->path));
    EXPECT_TRUE(envelope.at("originalProjectPath").is_null());
    EXPECT_TRUE(envelope.at("originalModifiedUnixMillis").is_null());
}

TEST_F(RecoveryTest, RejectedSnapshotsWriteNothing) {
    AntennaDocument mystery = sample_document();
    // Adding an unknown component makes encode_project fail. The expected detail is taken from the
    // encoder so the wrapped message can be matched exactly.
    mystery.components.push_back(std::make_shared<const MysteryComponent>(
        new_component_common(nth_id(0x99), new_component_type_id("wyro.mystery").value(), "Mystery", true, true,
                             Transform::identity(), nth_id(1), new_manual_segmentation(1).value())
            .value()));
    const std::string encoder_detail = encode_project(mystery).error().detail;

    const ObjectId id = nth_id(0x5);
    struct Case {
        std::string_view what;
        AntennaDocument document;
        std::optional<RecoveryHandle> handle;
        std::optional<fs::path> original;
        DomainError error;
    };
    // The cases cover a handle outside the root, an empty original path, an original path above
    // "/", and a project that cannot be encoded. Each one fails before any envelope is written.
    const Case cases[] = {
        {"foreign handle", sample_document(), RecoveryHandle{base_ / envelope_name(id), id}, std::nullopt,
         make_error(DomainErrorCode::InvalidRecoveryData, "Recovery handle is not a normalized direct child")},
        {"empty original", sample_document(), std::nullopt, fs::path(),
         make_error(DomainErrorCode::InvalidRecoveryData, "Path is empty")},
        {"original above the root", sample_document(), std::nullopt, fs::path("/../x.wyro"),
         make_error(DomainErrorCode::InvalidRecoveryData, "Path escapes its filesystem root")},
        {"unknown component", mystery, std::nullopt, std::nullopt,
         make_error(DomainErrorCode::InvalidRecoveryData, "Cannot encode recovery project: " + encoder_detail)},
    };
    for (const Case& c : cases) {
        const auto r = write_recovery_snapshot(store_, c.document, c.handle, c.original, 15);
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error(), c.error) << c.what;
    }
    // The folder is made before anything else is checked, and stays.
    EXPECT_TRUE(fs::is_directory(store_.root));
    // The folder exists but holds no envelope or temporary file. Every rejection happens before
    // the atomic write starts.
    EXPECT_TRUE(fs::is_empty(store_.root));
}

TEST_F(RecoveryTest, RootMustBeARealFolder) {
    fs::create_directories(store_.root.parent_path());
    // Same write each time, so only the store's root differs between the cases.
    const auto attempt = [&](const RecoveryStore& store) {
        return write_recovery_snapshot(store, sample_document(), std::nullopt, std::nullopt, 15);
    };

    // A regular file sitting at the root path is refused as a root.
    write_file(store_.root, "not a folder");
    auto r = attempt(store_);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::RecoveryFileWriteFailed, "Recovery root is not a safe directory"));

    // Under a file, the root cannot even be looked at.
    const RecoveryStore under_file{store_.root / "inner", nullptr};
    r = attempt(under_file);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::RecoveryFileReadFailed,
                                    "Cannot inspect recovery root '" + under_file.root.native() +
                                        "': Not a directory"));

    fs::remove(store_.root);
    fs::create_directory(base_ / "elsewhere");
    // A symlink to a real directory is refused as well. The check below confirms nothing was
    // written through it.
    fs::create_directory_symlink(base_ / "elsewhere", store_.root);
    r = attempt(store_);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::RecoveryFileWriteFailed, "Recovery root is not a safe directory"));
    EXPECT_TRUE(fs::is_empty(base_ / "elsewhere"));

    // A dangling link on the way: nothing can be created through it.
    fs::remove(store_.root);
    // The root is a dangling link, and the store's root lies below it. Creating the directories
    // fails, and the message starts with the path it tried to create.
    fs::create_symlink(base_ / "nowhere", store_.root);
    const RecoveryStore through_link{store_.root / "deeper", nullptr};
    r = attempt(through_link);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::RecoveryFileWriteFailed);
    EXPECT_TRUE(r.error().detail.starts_with("Cannot create recovery root '" + through_link.root.native() + "': "))
        << r.error().detail;
}

TEST_F(RecoveryTest, FailedWriteKeepsTheEarlierEnvelope) {
    const auto first = write_recovery_snapshot(store_, sample_document(1), std::nullopt, std::nullopt, 15);
    ASSERT_TRUE(first);
    const std::string before = read_file(first->path);

    struct Case {
        AtomicWritePhase phase;
        DomainErrorCode code;
    };
    // Failing before open or during the write is a write failure. Failing just before the rename
    // is a commit failure.
    for (const Case c : {Case{AtomicWritePhase::BeforeOpen, DomainErrorCode::RecoveryFileWriteFailed},
                         Case{AtomicWritePhase::DuringWrite, DomainErrorCode::RecoveryFileWriteFailed},
                         Case{AtomicWritePhase::BeforeCommit, DomainErrorCode::RecoveryFileCommitFailed}}) {
        // The failing store shares the same root, so any stray file from the interrupted write
        // would show up in the directory count.
        const RecoveryStore failing{store_.root, std::make_shared<FailAt>(c.phase)};
        const auto r = write_recovery_snapshot(failing, sample_document(2), *first, std::nullopt, 15);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, c.code);
        // The earlier envelope is unchanged byte for byte, and exactly one entry remains, so no
        // temporary file was left behind.
        EXPECT_EQ(read_file(first->path), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(store_.root), fs::directory_iterator()), 1);
    }
}

// ---------------------------------------------------------------------------
// Handles and removal

TEST_F(RecoveryTest, HandleMustNameAWellNamedDirectChildOfTheRoot) {
    const ObjectId id = nth_id(0x42);
    const std::string name = envelope_name(id);
    ASSERT_TRUE(validate_recovery_handle(store_.root, handle_for(id)));

    struct Case {
        RecoveryHandle handle;
        std::string_view detail;
    };
    // Checked in this order: emptiness, normalized direct child of the root, canonical file name,
    // and id matching the name. Each case breaks only the rule at its own step.
    const Case cases[] = {
        {{fs::path(), id}, "Path is empty"},
        {{store_.root / "sub" / ".." / name, id}, "Recovery handle is not a normalized direct child"},
        {{store_.root / "sub" / name, id}, "Recovery handle is not a normalized direct child"},
        {{store_.root.parent_path() / name, id}, "Recovery handle is not a normalized direct child"},
        {{fs::path(name), id}, "Recovery handle is not a normalized direct child"},
        {{store_.root / (name + "/"), id}, "Recovery handle is not a normalized direct child"},
        {{store_.root / "00000000-0000-4000-8000-00000000004A.wyro-recovery", nth_id(0x4a)},
         "Recovery handle filename is invalid"},
        {{store_.root / "notes.txt", id}, "Recovery handle filename is invalid"},
        {{store_.root / name, nth_id(0x43)}, "Recovery handle ID does not match its filename"},
    };
    for (const Case& c : cases) {
        const auto r = validate_recovery_handle(store_.root, c.handle);
        ASSERT_FALSE(r) << c.handle.path;
        EXPECT_EQ(r.error(), make_error(DomainErrorCode::InvalidRecoveryData, std::string(c.detail))) << c.handle.path;
    }
}

TEST_F(RecoveryTest, RemovalDeletesOnlyTheOwnFile) {
    const ObjectId id = nth_id(0x1);
    // Removal succeeds when the root does not exist yet, so cleanup needs no earlier write.
    EXPECT_TRUE(remove_recovery_snapshot(store_, handle_for(id)));  // no folder yet

    const auto own = write_recovery_snapshot(store_, sample_document(), std::nullopt, std::nullopt, 15);
    const auto other = write_recovery_snapshot(store_, sample_document(), std::nullopt, std::nullopt, 15);
    ASSERT_TRUE(own && other);
    ASSERT_TRUE(remove_recovery_snapshot(store_, *own));
    EXPECT_FALSE(fs::exists(own->path));
    EXPECT_TRUE(fs::exists(other->path));
    // Removing a file that is already gone counts as success, so repeated cleanup is harmless.
    EXPECT_TRUE(remove_recovery_snapshot(store_, *own));  // already gone

    // A handle outside the root is rejected by validation before anything is deleted.
    const auto foreign = remove_recovery_snapshot(store_, RecoveryHandle{base_ / envelope_name(id), id});
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error().detail, "Recovery handle is not a normalized direct child");
}

TEST_F(RecoveryTest, RemovalRefusesWhatIsNotARegularFile) {
    fs::create_directories(store_.root);
    const ObjectId folder = nth_id(0x1);
    const ObjectId link = nth_id(0x2);
    const ObjectId fifo = nth_id(0x3);
    fs::create_directory(in_root(envelope_name(folder)));
    write_file(base_ / "target", "keep");
    fs::create_symlink(base_ / "target", in_root(envelope_name(link)));
    // The directory, symlink and FIFO each carry a well-formed envelope name, so only the file
    // type check can refuse them.
    ASSERT_EQ(::mkfifo(in_root(envelope_name(fifo)).c_str(), 0600), 0);

    for (const ObjectId& id : {folder, link, fifo}) {
        const auto r = remove_recovery_snapshot(store_, handle_for(id));
        ASSERT_FALSE(r) << id.to_string();
        EXPECT_EQ(r.error(),
                  make_error(DomainErrorCode::InvalidRecoveryData, "Recovery cleanup target is not a regular file"));
        // symlink_status does not follow links, so this confirms the entry itself still exists,
        // including the link whose target is separate.
        EXPECT_TRUE(fs::exists(fs::symlink_status(in_root(envelope_name(id)))));
    }
    // The link's target still holds its contents, so removal did not go through the link.
    EXPECT_EQ(read_file(base_ / "target"), "keep");

    fs::remove_all(store_.root);
    // With the root replaced by a regular file, removal is refused at the root check before the
    // handle's entry is looked at.
    write_file(store_.root, "");
    const auto r = remove_recovery_snapshot(store_, handle_for(folder));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              make_error(DomainErrorCode::InvalidRecoveryData, "Recovery cleanup root is not a safe directory"));
}

// ---------------------------------------------------------------------------
// Listing

TEST_F(RecoveryTest, ListingGivesBackWhatWasWritten) {
    const fs::path original = base_ / "antenna.wyro";
    write_file(original, "{}");
    // 5'000'000 ns is 5 ms, so the listed original time matches 1'700'000'000'005 ms.
    set_modified(original, 1'700'000'000, 5'000'000);

    const std::uint64_t before = now_unix_millis();
    const auto handle = write_recovery_snapshot(store_, sample_document(41), std::nullopt, original, 9);
    const std::uint64_t after = now_unix_millis();
    ASSERT_TRUE(handle);

    RecoveryScan scan = list_recovery_snapshots(store_);
    EXPECT_TRUE(scan.problems.empty());
    // take_recovery_candidates consumes the scan and hands back its candidate list.
    std::vector candidates = take_recovery_candidates(std::move(scan));
    ASSERT_EQ(candidates.size(), 1u);
    const auto& candidate = candidates.front();
    EXPECT_EQ(candidate.handle, *handle);
    EXPECT_TRUE(validate_recovery_handle(store_.root, candidate.handle));
    // Documents are compared through their encoded form, so the round trip preserves everything
    // the encoder writes.
    EXPECT_EQ(encode_project(candidate.document).value(), encode_project(sample_document(41)).value());
    EXPECT_EQ(candidate.document_revision, 41u);
    EXPECT_EQ(candidate.source_project_format_version, 9u);
    EXPECT_EQ(candidate.original_project_path, original);
    EXPECT_EQ(candidate.original_modified_time, convert_unix_millis_to_filetime(1'700'000'000'005).value());
    EXPECT_GE(candidate.snapshot_time, convert_unix_millis_to_filetime(before).value());
    EXPECT_LE(candidate.snapshot_time, convert_unix_millis_to_filetime(after).value());

    // A restored candidate's handle carries on the session's file.
    ASSERT_TRUE(write_recovery_snapshot(store_, sample_document(42), candidate.handle, std::nullopt, 15));
    EXPECT_EQ(std::distance(fs::directory_iterator(store_.root), fs::directory_iterator()), 1);
}

TEST_F(RecoveryTest, ListingOfAMissingOrBrokenRootReportsAtMostTheRoot) {
    // A missing root is the normal first-run state, so it produces neither candidates nor
    // problems.
    RecoveryScan scan = list_recovery_snapshots(store_);
    EXPECT_TRUE(scan.candidates.empty());
    EXPECT_TRUE(scan.problems.empty());

    fs::create_directories(store_.root.parent_path());
    write_file(store_.root, "");
    scan = list_recovery_snapshots(store_);
    ASSERT_EQ(scan.problems.size(), 1u);
    // The problem's path is the root itself, because no entry inside it could be enumerated.
    EXPECT_EQ(scan.problems[0].path, store_.root);
    EXPECT_EQ(scan.problems[0].error,
              make_error(DomainErrorCode::InvalidRecoveryData, "Recovery root is not a safe directory"));

    const RecoveryStore under_file{store_.root / "inner", nullptr};
    scan = list_recovery_snapshots(under_file);
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_EQ(scan.problems[0].error,
              make_error(DomainErrorCode::RecoveryFileReadFailed,
                         "Cannot inspect recovery root '" + under_file.root.native() + "': Not a directory"));

    // A link to a folder full of envelopes is not the folder.
    fs::remove(store_.root);
    // A separate store writes a valid envelope into a real folder. The link to that folder is then
    // refused, so the envelope is not offered.
    const RecoveryStore real{base_ / "real", nullptr};
    ASSERT_TRUE(write_recovery_snapshot(real, sample_document(), std::nullopt, std::nullopt, 15));
    fs::create_directory_symlink(real.root, store_.root);
    scan = list_recovery_snapshots(store_);
    EXPECT_TRUE(scan.candidates.empty());
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_EQ(scan.problems[0].error.detail, "Recovery root is not a safe directory");
}

TEST_F(RecoveryTest, ListingOffersTheNewestThirtyTwoNewestFirst) {
    // Envelopes 1 to 40 get times 1'600'000'001 to 1'600'000'040, with revision equal to n, so
    // order and revision both identify a file.
    for (std::uint64_t n = 1; n <= 40; ++n)
        plant(nth_id(n), 1'600'000'000 + static_cast<std::int64_t>(n), n);
    // Same time as envelope 40: the bytewise smaller name comes first.
    plant(nth_id(0xa0), 1'600'000'040, 100);

    const RecoveryScan scan = list_recovery_snapshots(store_);
    EXPECT_TRUE(scan.problems.empty());
    ASSERT_EQ(scan.candidates.size(), 32u);
    // Between the two files sharing the newest time, the name ending ...028 comes first, because
    // '2' sorts before 'a' bytewise.
    EXPECT_EQ(scan.candidates[0].handle.recovery_id, nth_id(0x28));
    EXPECT_EQ(scan.candidates[1].handle.recovery_id, nth_id(0xa0));
    for (std::size_t i = 2; i < 32; ++i) {
        // After the two newest, index i holds envelope 41 - i, so index 2 is 39 and index 31 is
        // 10. Envelopes 1 to 9 fall outside the thirty-two.
        EXPECT_EQ(scan.candidates[i].handle.recovery_id, nth_id(41 - i)) << i;
        EXPECT_EQ(scan.candidates[i].document_revision, 41 - i);
    }
}

TEST_F(RecoveryTest, RejectedFilesAmongTheNewestCostTheirPlace) {
    for (std::uint64_t n = 1; n <= 40; ++n) {
        const std::int64_t modified = 1'600'000'000 + static_cast<std::int64_t>(n);
        // Five of the newest are corrupt; the older valid ones are not offered instead.
        if (n % 6 == 0 && n > 8)
            plant_text(nth_id(n), "{", modified);
        else
            plant(nth_id(n), modified, n);
    }
    const RecoveryScan scan = list_recovery_snapshots(store_);
    // Thirty-two files are chosen by time before any is read, and five of those fail, leaving 27.
    // Files 1 to 8 are never considered.
    EXPECT_EQ(scan.candidates.size(), 27u);
    ASSERT_EQ(scan.problems.size(), 5u);
    // Problems come out in the same newest-first order as the chosen files.
    const std::uint64_t corrupt_newest_first[] = {36, 30, 24, 18, 12};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(scan.problems[i].path, in_root(envelope_name(nth_id(corrupt_newest_first[i]))));
        EXPECT_EQ(scan.problems[i].error,
                  make_error(DomainErrorCode::InvalidRecoveryData,
                             "Invalid recovery envelope: Input is not valid duplicate-free UTF-8 JSON"));
    }
    for (const auto& candidate : scan.candidates)
        EXPECT_GE(candidate.document_revision, 9u);
}

TEST_F(RecoveryTest, ProblemsAreCappedAtThirtyTwo) {
    for (std::uint64_t n = 1; n <= 40; ++n)
        plant_text(nth_id(n), "[]", 1'600'000'000 + static_cast<std::int64_t>(n));
    // Badly named entries are met while choosing, before any file is read.
    for (int n = 0; n < 3; ++n)
        write_file(in_root("00000000-0000-4000-8000-00000000FFF" + std::to_string(n) + ".wyro-recovery"), "");

    const RecoveryScan scan = list_recovery_snapshots(store_);
    EXPECT_TRUE(scan.candidates.empty());
    // Three name problems plus twenty-nine content problems reach the cap of thirty-two. The
    // remaining chosen files are not reported.
    ASSERT_EQ(scan.problems.size(), 32u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(scan.problems[i].error.detail, "Recovery filename is not a canonical UUID");
    for (std::size_t i = 3; i < 32; ++i) {
        // Content problems follow newest first: index 3 is file 40 and index 31 is file 12.
        EXPECT_EQ(scan.problems[i].path, in_root(envelope_name(nth_id(40 - (i - 3)))));
        EXPECT_EQ(scan.problems[i].error.detail, "Recovery root must be an object");
    }
}

TEST_F(RecoveryTest, OddEntriesAreSkippedOrReportedWithoutBlocking) {
    plant(nth_id(0x1), 1'600'000'000);
    write_file(in_root("notes.txt"), "hello");
    // An upper-case extension, a non-UTF-8 name and an unrelated file are not recovery names at
    // all. They are skipped silently and appear in neither list.
    write_file(in_root(envelope_name(nth_id(0x2)).substr(0, 36) + ".WYRO-RECOVERY"), "{");
    write_file(in_root(std::string("\xff\xfe") + ".wyro-recovery"), "{");
    // An upper-case id with the right extension is treated as a bad recovery name and reported.
    const std::string upper = "00000000-0000-4000-8000-00000000000A.wyro-recovery";
    write_file(in_root(upper), "{");
    fs::create_directory(in_root(envelope_name(nth_id(0x3))));
    // The link points at a valid envelope but is still reported. Only regular files that are not
    // links are read.
    fs::create_symlink(in_root(envelope_name(nth_id(0x1))), in_root(envelope_name(nth_id(0x4))));
    ASSERT_EQ(::mkfifo(in_root(envelope_name(nth_id(0x5))).c_str(), 0600), 0);

    RecoveryScan scan = list_recovery_snapshots(store_);
    ASSERT_EQ(scan.candidates.size(), 1u);
    EXPECT_EQ(scan.candidates[0].handle.recovery_id, nth_id(0x1));

    std::vector<std::pair<std::string, std::string>> problems;
    for (const auto& problem : scan.problems) {
        EXPECT_EQ(problem.error.code, DomainErrorCode::InvalidRecoveryData);
        problems.emplace_back(problem.path.filename().native(), problem.error.detail);
    }
    // Directory enumeration order is not fixed, so the problems are sorted by name before
    // comparing.
    std::sort(problems.begin(), problems.end());  // enumeration order is the platform's
    const std::vector<std::pair<std::string, std::string>> expected = {
        {envelope_name(nth_id(0x3)), "Recovery entry is not a regular non-symlink file"},
        {envelope_name(nth_id(0x4)), "Recovery entry is not a regular non-symlink file"},
        {envelope_name(nth_id(0x5)), "Recovery entry is not a regular non-symlink file"},
        {upper, "Recovery filename is not a canonical UUID"},
    };
    EXPECT_EQ(problems, expected);
}

TEST_F(RecoveryTest, ByteAndNestingLimitsAreResourceProblems) {
    plant_text(nth_id(0x1), "", 1'600'000'002);
    // Resizing after planting changes the modification time, so it is set again to keep this file
    // the newest.
    fs::resize_file(in_root(envelope_name(nth_id(0x1))), 16'842'753);
    set_modified(in_root(envelope_name(nth_id(0x1))), 1'600'000'002);
    // Nesting of 65 exceeds the limit and is a resource problem. Nesting of 64 passes that check
    // and then fails as a non-object root.
    plant_text(nth_id(0x2), std::string(65, '[') + std::string(65, ']'), 1'600'000'001);
    plant_text(nth_id(0x3), std::string(64, '[') + std::string(64, ']'), 1'600'000'000);

    const RecoveryScan scan = list_recovery_snapshots(store_);
    ASSERT_EQ(scan.problems.size(), 3u);
    // Problems are ordered by file time, so the oversized file (newest) comes first.
    EXPECT_EQ(scan.problems[0].error,
              make_error(DomainErrorCode::RecoveryResourceLimitExceeded, "Input exceeds its byte limit"));
    EXPECT_EQ(scan.problems[1].error, make_error(DomainErrorCode::RecoveryResourceLimitExceeded,
                                                 "Invalid recovery envelope: Project nesting exceeds its limit"));
    EXPECT_EQ(scan.problems[2].error,
              make_error(DomainErrorCode::InvalidRecoveryData, "Recovery root must be an object"));
}

TEST_F(RecoveryTest, UnreadableFileIsAReadProblem) {
    const orvex::testing::ScopedPermissionBits permission_bits;
    plant(nth_id(0x1), 1'600'000'000);
    const fs::path envelope = in_root(envelope_name(nth_id(0x1)));
    fs::permissions(envelope, fs::perms::none);
    // Where permission bits do not stop the open, the failure cannot be produced and the test is
    // skipped.
    if (const int fd = ::open(envelope.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "a file without permissions does not keep this test out";
    }
    const RecoveryScan scan = list_recovery_snapshots(store_);
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_EQ(scan.problems[0].error.code, DomainErrorCode::RecoveryFileReadFailed);
    // The detail ends with the system's error text, so only its ending is fixed here.
    EXPECT_TRUE(scan.problems[0].error.detail.ends_with("Permission denied")) << scan.problems[0].error.detail;
}

TEST_F(RecoveryTest, EnvelopeMembersAreCheckedInOrder) {
    const ObjectId id = nth_id(0x77);
    plant(id, 1'600'000'000);
    const json valid = json::parse(read_file(in_root(envelope_name(id))));

    // Copies the valid envelope and applies changes. A discarded value acts as a marker meaning
    // "remove this member".
    const auto with = [&](std::initializer_list<std::pair<std::string, json>> changes) {
        json envelope = valid;
        for (const auto& [key, value] : changes) {
            if (value.is_discarded())
                envelope.erase(key);
            else
                envelope[key] = value;
        }
        return envelope;
    };
    // The discarded value never appears in valid JSON, so it is free to serve as the removal
    // marker.
    const json erase(json::value_t::discarded);

    struct Case {
        std::string_view what;
        json envelope;
        DomainErrorCode code;
        std::string detail;
    };
    // Many cases also break a member that is checked later. The reported detail shows which check
    // runs first: member set, formatVersion, recoveryId, project, source version, snapshot time,
    // revision, original path, original time.
    const Case cases[] = {
        {"array root", json::array(), DomainErrorCode::InvalidRecoveryData, "Recovery root must be an object"},
        {"ninth member", with({{"extra", 1}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery envelope fields are incomplete or unknown"},
        {"missing member", with({{"documentRevision", erase}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery envelope fields are incomplete or unknown"},
        {"renamed member", with({{"documentRevision", erase}, {"DocumentRevision", 1}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery envelope fields are incomplete or unknown"},
        {"format 1.0", with({{"formatVersion", 1.0}, {"recoveryId", 5}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery formatVersion must be an unsigned integer"},
        {"format text", with({{"formatVersion", "1"}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery formatVersion must be an unsigned integer"},
        {"format 2", with({{"formatVersion", 2u}, {"recoveryId", 5}}), DomainErrorCode::UnsupportedRecoveryFormat,
         "Recovery format version is unsupported"},
        {"id number", with({{"recoveryId", 5}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery recoveryId must be a string"},
        {"id malformed", with({{"recoveryId", "nope"}, {"project", json::object()}}), DomainErrorCode::InvalidObjectId,
         "Object ID must contain exactly 36 characters"},
        {"id of another file", with({{"recoveryId", nth_id(0x78).to_string()}, {"project", json::object()}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery envelope ID does not match its filename"},
        {"project empty", with({{"project", json::object()}, {"sourceProjectFormatVersion", 0u}}),
         DomainErrorCode::InvalidRecoveryData, "Invalid recovery project: formatVersion must be a positive integer"},
        {"source 0", with({{"sourceProjectFormatVersion", 0u}, {"snapshotUnixMillis", -1}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery source project version is invalid"},
        {"source 16", with({{"sourceProjectFormatVersion", 16u}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery source project version is invalid"},
        {"source negative", with({{"sourceProjectFormatVersion", -15}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery sourceProjectFormatVersion must be an unsigned integer"},
        {"snapshot float", with({{"snapshotUnixMillis", 5.0}, {"documentRevision", "x"}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery snapshotUnixMillis must be an unsigned integer"},
        {"snapshot too late", with({{"snapshotUnixMillis", LARGEST_CONVERTIBLE_MILLIS + 1}, {"documentRevision", "x"}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery timestamp is outside the supported range"},
        {"revision text", with({{"documentRevision", "x"}, {"originalProjectPath", 5}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery documentRevision must be an unsigned integer"},
        {"original number", with({{"originalProjectPath", 5}, {"originalModifiedUnixMillis", "x"}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery original project path must be string or null"},
        {"original relative", with({{"originalProjectPath", "a/b.wyro"}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery original project path must be absolute"},
        {"original above the root", with({{"originalProjectPath", "/../b.wyro"}}),
         DomainErrorCode::InvalidRecoveryData, "Path escapes its filesystem root"},
        {"modified negative", with({{"originalModifiedUnixMillis", -1}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery originalModifiedUnixMillis must be unsigned or null"},
        {"modified float", with({{"originalModifiedUnixMillis", 1.5}}), DomainErrorCode::InvalidRecoveryData,
         "Recovery originalModifiedUnixMillis must be unsigned or null"},
        {"modified too late", with({{"originalModifiedUnixMillis", LARGEST_CONVERTIBLE_MILLIS + 1}}),
         DomainErrorCode::InvalidRecoveryData, "Recovery timestamp is outside the supported range"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same single envelope, so the scan sees exactly one file and its
        // one problem.
        write_file(in_root(envelope_name(id)), c.envelope.dump());
        const RecoveryScan scan = list_recovery_snapshots(store_);
        EXPECT_TRUE(scan.candidates.empty()) << c.what;
        ASSERT_EQ(scan.problems.size(), 1u) << c.what;
        EXPECT_EQ(scan.problems[0].path, in_root(envelope_name(id))) << c.what;
        EXPECT_EQ(scan.problems[0].error.code, c.code) << c.what;
        EXPECT_EQ(scan.problems[0].error.detail, c.detail) << c.what;
    }
}

TEST_F(RecoveryTest, EnvelopeEdgeValuesThatAreAccepted) {
    const ObjectId id = parse_object_id("d04e65bf-b8f3-4f52-80f7-c753fc3fd440").value();
    plant(id, 1'600'000'000);
    const json valid = json::parse(read_file(in_root(envelope_name(id))));

    json envelope = valid;
    // Unlike the file name, the recoveryId member is accepted in upper case, because it is parsed
    // as an id and compared with the name's id.
    envelope["recoveryId"] = "D04E65BF-B8F3-4F52-80F7-C753FC3FD440";
    envelope["sourceProjectFormatVersion"] = 14u;
    envelope["snapshotUnixMillis"] = LARGEST_CONVERTIBLE_MILLIS;
    // Normalized to /b.wyro on reading, so a path with ".." that stays below "/" is accepted.
    envelope["originalProjectPath"] = "/a/../b.wyro";
    envelope["originalModifiedUnixMillis"] = 0u;
    envelope["documentRevision"] = ~std::uint64_t{0};
    // Members are looked up by key: their order in the file does not matter.
    std::string text = "{";
    // Writes the members in reverse order. The comma goes before every member except the first,
    // which is when the text is still just "{".
    for (auto it = envelope.rbegin(); it != envelope.rend(); ++it)
        text += (text.size() > 1 ? "," : "") + json(it.key()).dump() + ":" + it.value().dump();
    text += "}";
    write_file(in_root(envelope_name(id)), text);

    const RecoveryScan scan = list_recovery_snapshots(store_);
    ASSERT_TRUE(scan.problems.empty()) << scan.problems[0].error.detail;
    ASSERT_EQ(scan.candidates.size(), 1u);
    const auto& candidate = scan.candidates[0];
    EXPECT_EQ(candidate.handle, handle_for(id));
    EXPECT_EQ(candidate.source_project_format_version, 14u);
    // The largest convertible timestamp round-trips to the tick value checked in RecoveryTime
    // above.
    EXPECT_EQ(candidate.snapshot_time.ticks, 9'223'372'036'854'770'000);
    EXPECT_EQ(candidate.original_project_path, fs::path("/b.wyro"));
    EXPECT_EQ(candidate.original_modified_time, UNIX_EPOCH_FILETIME);
    EXPECT_EQ(candidate.document_revision, ~std::uint64_t{0});
}

TEST(RecoveryScanHelpers, ProblemOnlyScanAndCandidateHandOver) {
    const DomainError error = make_error(DomainErrorCode::InvalidRecoveryData,
                                         "Platform local application-data directory is unavailable");
    // Builds a scan with one problem and no candidates, for failures that happen before any root
    // can be listed.
    RecoveryScan scan = make_recovery_scan_with_problem(fs::path(), error);
    EXPECT_TRUE(scan.candidates.empty());
    ASSERT_EQ(scan.problems.size(), 1u);
    EXPECT_TRUE(scan.problems[0].path.empty());
    EXPECT_EQ(scan.problems[0].error, error);
    // Taking candidates from a problem-only scan yields an empty list.
    EXPECT_TRUE(take_recovery_candidates(std::move(scan)).empty());
}

}  // namespace
