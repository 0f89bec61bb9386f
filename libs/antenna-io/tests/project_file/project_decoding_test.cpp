/*
 * Exercises project decoding end to end: each test builds or edits a JSON project tree, serializes
 * it, decodes the text with the project limits, and checks either the decoded document or the
 * exact error code and detail. Fixtures are read as raw bytes, so whole documents can be compared
 * with what encode_project writes back, which pins both round-trip output and migration from older
 * format versions. Most error tests rely on the order in which the decoder checks things: root and
 * version first, then sections in a fixed sequence, then fields within each record. Breaking one
 * spot must therefore report exactly that spot. Helpers return empty values after a failed
 * expectation, so a test keeps running and can report more than one mismatch.
 */
#include "orvex/io/project_file/project_decoding.hpp"

#include "orvex/domain/document/validation.hpp"
#include "orvex/io/project_file/encoder.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using orvex::domain::AntennaDocument;
using orvex::domain::DomainErrorCode;
using orvex::domain::Result;
using orvex::io::decode_project_value;
using orvex::io::DecodedProject;
using orvex::io::encode_project;
using orvex::io::PROJECT_FILE_LIMITS;

// Must equal the ID of the first component in the full fixture: groups built here list it as a
// member, and the grouping test compares it with that component's decoded ID.
constexpr std::string_view WIRE_ID = "00000000-0000-4000-8000-000000000021";
// Every group record built below uses this ID; the own-ID case also puts it in the member list to
// reach the self-reference check.
constexpr std::string_view GROUP_ID = "00000000-0000-4000-8000-000000000081";

// Reads in binary mode so the string holds the file's exact bytes, which the byte-for-byte
// comparisons with encoder output depend on.
std::string read_fixture(const fs::path& relative) {
    std::ifstream in(fs::path(ORVEX_TEST_DATA_DIR) / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json fixture_json(const fs::path& relative) {
    // Parses with the project limits; a parse failure is recorded against the fixture path, and
    // null JSON is returned so the calling test continues and reports its own mismatch.
    auto parsed = orvex::io::parse_json_with_limits(read_fixture(relative), PROJECT_FILE_LIMITS);
    EXPECT_TRUE(parsed) << relative;
    return parsed ? *parsed : json();
}

// Serializes the edited tree back to text before decoding, so every edited case goes through the
// same text path as a file, including the byte and parser limits.
Result<DecodedProject> decode(const json& root) {
    return decode_project_value(orvex::io::serialize_pretty_json(root), PROJECT_FILE_LIMITS);
}

// On an encoder error the error is recorded and an empty string is returned, so a comparison
// against fixture bytes then fails rather than reading a missing value.
std::string encoded(const AntennaDocument& document) {
    auto text = encode_project(document);
    EXPECT_TRUE(text) << text.error().display();
    return text ? *text : std::string();
}

// The ASSERT returns from this helper when decoding unexpectedly succeeded, so error() is read
// only on a failed result; the label tags every message so table-driven loops show which case
// broke.
void expect_failure(const Result<DecodedProject>& result, DomainErrorCode code, std::string_view detail,
                    std::string_view label = {}) {
    ASSERT_FALSE(result) << label;
    EXPECT_EQ(result.error().code, code) << label << ": " << result.error().display();
    EXPECT_EQ(result.error().detail, detail) << label;
}

// The bytes a fixture saves back to after loading: a Radial System attached
// to a parent follows the parent, so its stored translation is not kept.
std::string as_read_back(const fs::path& relative) {
    // Only radials whose centerAttachment is an object have their position zeroed; unattached
    // radials keep their stored translation.
    json root = fixture_json(relative);
    for (json& component : root["components"]) {
        if (component["type"] == "wyro.radial-system" && component["properties"]["centerAttachment"].is_object())
            component["placement"]["positionMeters"] = {0.0, 0.0, 0.0};
    }
    // Uses the same pretty printer the encoder output is compared against, so this string can be
    // compared byte for byte with encode_project's text.
    return orvex::io::serialize_pretty_json(root);
}

// The first component of the full fixture: a straight wire on built-in copper.
json wire_record() {
    // Loaded fresh on each call, so every caller gets its own copy to edit; index 0 must stay the
    // wire whose ID is WIRE_ID.
    const json full = fixture_json("full_document.wyro");
    return full["components"][0];
}

// Builds a group record that passes every group rule by default: enabled, visible, identity
// placement, a visible name and the given members in order, so each case can break one field at a
// time.
json group_record(std::vector<std::string_view> members) {
    json ids = json::array();
    for (const std::string_view id : members)
        ids.push_back(std::string(id));
    // The rotation matrix is the 3x3 identity written as nine numbers row by row; the group rules
    // below refuse any other rotation and any nonzero translation.
    return json{
        {"enabled", true},
        {"id", std::string(GROUP_ID)},
        {"name", "Mast"},
        {"placement",
         {{"positionMeters", {0.0, 0.0, 0.0}}, {"rotationMatrix", {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}}}},
        {"properties", {{"memberIds", ids}}},
        {"type", "wyro.component-group"},
        {"visibleInDesignView", true},
    };
}

// Keeps every other section of the default fixture and swaps in only the component list, so the
// test decides exactly which components and groups exist and in what order.
json document_with_components(std::vector<json> records) {
    json root = fixture_json("default_document.wyro");
    root["components"] = json(std::move(records));
    return root;
}

// ---------------------------------------------------------------------------
// Whole documents

TEST(ProjectDecoding, CurrentFixturesRoundTripByteForByte) {
    // Both current fixtures are decoded, encoded and compared with their own file bytes; any field
    // the encoder drops, reorders or reformats breaks the equality.
    for (const char* name : {"default_document.wyro", "full_document.wyro"}) {
        const auto decoded = decode_project_value(read_fixture(name), PROJECT_FILE_LIMITS);
        ASSERT_TRUE(decoded) << name << ": " << decoded.error().display();
        // Both fixtures are stored in format 15, the newest this reader accepts (16 is refused
        // below), so no migration step runs.
        EXPECT_EQ(decoded->source_format_version, 15u) << name;
        // Decoding sets the document revision to 0 for both fixtures.
        EXPECT_EQ(decoded->document.revision, 0u) << name;
        const std::string text = encoded(decoded->document);
        EXPECT_EQ(text, read_fixture(name)) << name;  // byte for byte

        // What was read back reads back to itself.
        const auto again = decode_project_value(text, PROJECT_FILE_LIMITS);
        ASSERT_TRUE(again) << name << ": " << again.error().display();
        EXPECT_EQ(encoded(again->document), text) << name;
    }
    // For the default fixture, normalising attached radials changes nothing, which also shows
    // as_read_back serializes in the same layout as the stored file.
    EXPECT_EQ(as_read_back("default_document.wyro"), read_fixture("default_document.wyro"));
}

TEST(ProjectDecoding, AttachedRadialsIgnoreTheirStoredTranslation) {
    json root = fixture_json("full_document.wyro");
    // Index 3 of the full fixture must be an attached radial system; the two asserts stop the test
    // before the edit if that stops holding.
    json& radial = root["components"][3];
    ASSERT_EQ(radial["type"], "wyro.radial-system");
    ASSERT_TRUE(radial["properties"]["centerAttachment"].is_object());
    // An arbitrary nonzero offset; decoding must discard it, leaving a zero translation and
    // identity rotation.
    radial["placement"]["positionMeters"] = {7.0, -8.0, 9.0};
    const auto decoded = decode(root);
    ASSERT_TRUE(decoded) << decoded.error().display();
    const auto& placement = decoded->document.components[3]->placement();
    EXPECT_EQ(placement.translation, orvex::domain::Vector3{});
    EXPECT_EQ(placement.rotation, orvex::domain::Rotation::identity());
}

TEST(ProjectDecoding, FullFixtureKeepsEverySection) {
    const auto decoded = decode_project_value(read_fixture("full_document.wyro"), PROJECT_FILE_LIMITS);
    ASSERT_TRUE(decoded) << decoded.error().display();
    const AntennaDocument& document = decoded->document;
    // Counts of components, parameters and bindings pin the fixture's contents, so a decoder that
    // silently skips a record fails here even when validation still passes.
    EXPECT_EQ(document.components.size(), 11u);
    ASSERT_EQ(document.component_groups.size(), 1u);
    EXPECT_EQ(document.component_groups[0].name, "Mast");
    EXPECT_EQ(document.parameters.size(), 3u);
    EXPECT_EQ(document.property_bindings.size(), 3u);
    EXPECT_FALSE(document.feed_points.empty());
    EXPECT_FALSE(document.lumped_loads.empty());
    EXPECT_FALSE(document.junctions.empty());
    // Beyond decoding, the result must also pass the domain's own document validation.
    EXPECT_TRUE(orvex::domain::validate_document(document));
}

// Decoding format 1 runs the migration chain up to format 15; encoding that result must equal
// encoding the hand-migrated format-15 fixture, so any step that drops or alters a value shows up.
TEST(ProjectDecoding, Format1MigratesToTheSameDocumentAsItsMigratedText) {
    const auto old = decode_project_value(read_fixture("migration/format-01.json"), PROJECT_FILE_LIMITS);
    ASSERT_TRUE(old) << old.error().display();
    EXPECT_EQ(old->source_format_version, 1u);
    EXPECT_TRUE(orvex::domain::validate_document(old->document));
    EXPECT_FALSE(old->document.components.empty());

    const auto current = decode_project_value(read_fixture("migration/format-01-migrated.json"), PROJECT_FILE_LIMITS);
    ASSERT_TRUE(current) << current.error().display();
    EXPECT_EQ(current->source_format_version, 15u);
    EXPECT_EQ(encoded(old->document), encoded(current->document));
}

// Format 5 predates several fields; the checks show which values the migration fills in and which
// it keeps from the file.
TEST(ProjectDecoding, Format5GainsTheLaterFields) {
    using namespace orvex::domain;
    const auto decoded = decode_project_value(read_fixture("migration/format-05.json"), PROJECT_FILE_LIMITS);
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ(decoded->source_format_version, 5u);
    const AntennaDocument& document = decoded->document;
    EXPECT_TRUE(validate_document(document));
    EXPECT_EQ(document.name, "Stub-matched dipole");
    // Centimetre, kilohertz and radian come from the format-5 file, so units stored in the old
    // layout are kept through migration.
    EXPECT_EQ(document.display_units,
              (DisplayUnits{LengthUnit::Centimeter, FrequencyUnit::Kilohertz, AngleUnit::Radian}));
    EXPECT_FALSE(document.visual_ground_plane_visible);
    EXPECT_EQ(document.simulation.ground.mode, GroundMode::RealGround);
    ASSERT_EQ(document.components.size(), 2u);
    // The dipole had no segmentation before format 6; the wire kept its own.
    EXPECT_EQ(document.components[0]->segmentation().mode, SegmentationMode::Automatic);
    EXPECT_EQ(document.components[1]->segmentation().mode, SegmentationMode::Manual);
    EXPECT_EQ(document.components[1]->segmentation().segment_count, 5u);
    ASSERT_EQ(document.lumped_loads.size(), 2u);
    EXPECT_EQ(document.lumped_loads[0].model.kind, LoadModelKind::SeriesRlc);
    EXPECT_EQ(document.feed_points.size(), 1u);
    EXPECT_EQ(document.junctions.size(), 1u);
    // Parameters and bindings are empty after migration from format 5.
    EXPECT_TRUE(document.parameters.empty());
    EXPECT_TRUE(document.property_bindings.empty());
}

// Only the three material kinds differ from the current default fixture; after the last step the
// document must encode to exactly that fixture, so each format-14 kind maps to its current one.
TEST(ProjectDecoding, Format14RunsTheLastStepOnly) {
    json root = fixture_json("default_document.wyro");
    // The version is set as an unsigned integer, which the version check accepts, unlike 15.0 or a
    // string.
    root["formatVersion"] = 14u;
    root["materials"][0]["kind"] = "z5ka.material.copper";
    root["materials"][1]["kind"] = "z5ka.material.aluminum";
    root["materials"][2]["kind"] = "z5ka.material.perfect-conductor";
    const auto decoded = decode(root);
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ(decoded->source_format_version, 14u);
    EXPECT_EQ(encoded(decoded->document), read_fixture("default_document.wyro"));

    // Already-current identifiers are not what a format-14 file holds.
    root["materials"][0]["kind"] = "wyro.material.copper";
    // A current kind inside a format-14 file is refused, and the detail names v14 as the starting
    // version of the failing step.
    expect_failure(decode(root), DomainErrorCode::ProjectMigrationFailed,
                   "Migration from v14 failed: v14 material kind is unsupported");
}

// Values driven by parameters are recomputed on load: the edited frequency and dipole length are
// overwritten, so the decoded frequency is 14.2e6 Hz, not the stored 7.0e6, and the encoding
// matches the unedited fixture.
TEST(ProjectDecoding, BoundValuesAreRecomputedFromTheParameters) {
    json root = fixture_json("full_document.wyro");
    root["simulation"]["activeFrequencyHz"] = 7.0e6;
    for (json& component : root["components"]) {
        if (component["type"] == "wyro.dipole")
            component["properties"]["totalLengthMeters"] = 3.0;
    }
    const auto decoded = decode(root);
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ(decoded->document.simulation.active_frequency.hertz(), 14.2e6);
    EXPECT_EQ(encoded(decoded->document), as_read_back("full_document.wyro"));
}

// Extra keys at the root, inside a section, in a component and in a parameter are all accepted;
// the encoding equals the unedited fixture, so none of them is carried into the saved text.
TEST(ProjectDecoding, UnknownKeysAreIgnored) {
    json root = fixture_json("full_document.wyro");
    root["futureSection"] = {{"anything", json::array({1, "two", nullptr})}};
    root["metadata"]["author"] = "someone";
    root["components"][0]["comment"] = 5;
    root["parameters"][0]["note"] = true;
    const auto decoded = decode(root);
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ(encoded(decoded->document), as_read_back("full_document.wyro"));
}

// ---------------------------------------------------------------------------
// Root and version

TEST(ProjectDecoding, ParserFailuresPassThrough) {
    // Empty input and a repeated key both come through as the parser's malformed-JSON error,
    // unchanged.
    expect_failure(decode_project_value("", PROJECT_FILE_LIMITS), DomainErrorCode::MalformedProjectJson,
                   "Input is not valid duplicate-free UTF-8 JSON");
    expect_failure(decode_project_value(R"({"formatVersion": 15, "formatVersion": 15})", PROJECT_FILE_LIMITS),
                   DomainErrorCode::MalformedProjectJson, "Input is not valid duplicate-free UTF-8 JSON");
    // A copy of the limits with a 4-byte cap: the 21-byte input is well-formed but is refused with
    // the resource-limit error rather than a JSON error.
    orvex::io::ProjectLimits tight = PROJECT_FILE_LIMITS;
    tight.max_input_bytes = 4;
    expect_failure(decode_project_value(R"({"formatVersion": 15})", tight),
                   DomainErrorCode::ProjectResourceLimitExceeded, "Project input exceeds its byte limit");
}

TEST(ProjectDecoding, RootAndFormatVersionAreCheckedFirst) {
    struct Case {
        std::string_view text;
        DomainErrorCode code;
        std::string_view detail;
    };
    // Integral-valued non-integers such as 15.0 and 1.5e1 are refused just like strings, booleans,
    // null, zero and negatives; values above 15, up to the largest unsigned 64-bit value, are
    // reported as unsupported rather than invalid. A bare format 15 passes the version check and
    // fails at metadata, the first section.
    const Case cases[] = {
        {"[]", DomainErrorCode::InvalidProjectData, "Project root must be an object"},
        {"15", DomainErrorCode::InvalidProjectData, "Project root must be an object"},
        {"{}", DomainErrorCode::InvalidProjectData, "formatVersion must be a positive integer"},
        {R"({"formatVersion": 0})", DomainErrorCode::InvalidProjectData, "formatVersion must be a positive integer"},
        {R"({"formatVersion": -1})", DomainErrorCode::InvalidProjectData, "formatVersion must be a positive integer"},
        {R"({"formatVersion": 15.0})", DomainErrorCode::InvalidProjectData, "formatVersion must be a positive integer"},
        {R"({"formatVersion": 1.5e1})", DomainErrorCode::InvalidProjectData,
         "formatVersion must be a positive integer"},
        {R"({"formatVersion": "15"})", DomainErrorCode::InvalidProjectData, "formatVersion must be a positive integer"},
        {R"({"formatVersion": true})", DomainErrorCode::InvalidProjectData, "formatVersion must be a positive integer"},
        {R"({"formatVersion": null})", DomainErrorCode::InvalidProjectData, "formatVersion must be a positive integer"},
        {R"({"formatVersion": 16})", DomainErrorCode::UnsupportedProjectFormat,
         "Project format is newer than this Orvex Antenna Editor reader"},
        {R"({"formatVersion": 18446744073709551615})", DomainErrorCode::UnsupportedProjectFormat,
         "Project format is newer than this Orvex Antenna Editor reader"},
        // Current format: no migration, straight to the sections.
        {R"({"formatVersion": 15})", DomainErrorCode::InvalidProjectData, "metadata must be an object"},
    };
    for (const Case& c : cases)
        expect_failure(decode_project_value(c.text, PROJECT_FILE_LIMITS), c.code, c.detail, c.text);
}

TEST(ProjectDecoding, MigrationFailuresNameTheStartingVersion) {
    struct Case {
        std::string_view text;
        std::string_view detail;
    };
    // The detail names the version at which the failing step starts, not the file's own version:
    // the format-1 file in the second case reports v3.
    const Case cases[] = {
        {R"({"formatVersion": 2, "feedPoints": [{}]})",
         "Migration from v2 failed: v2 reserved feedPoints must be an empty array"},
        // The first step succeeds, the second one fails.
        {R"({"formatVersion": 1, "feedPoints": [], "loads": 5})",
         "Migration from v3 failed: v3 reserved loads must be an empty array"},
    };
    for (const Case& c : cases)
        expect_failure(decode_project_value(c.text, PROJECT_FILE_LIMITS), DomainErrorCode::ProjectMigrationFailed,
                       c.detail, c.text);
}

// ---------------------------------------------------------------------------
// Sections

TEST(ProjectDecoding, SectionsAreReadInOrder) {
    // Removing a section and everything after it must report that section:
    // nothing later is looked at first.
    struct Section {
        std::string_view key;
        std::string_view detail;
    };
    // Listed in the order the decoder reads them; the loop below depends on that order, so a
    // section added to the decoder needs an entry at its matching position here.
    const Section sections[] = {
        {"metadata", "metadata must be an object"},
        {"units", "units must be an object"},
        {"environment", "environment must be an object"},
        {"simulation", "simulation must be an object"},
        {"materials", "materials must be an array"},
        {"components", "components must be an array"},
        {"feedPoints", "feedPoints must be an array"},
        {"loads", "loads must be an array"},
        {"connections", "connections must be an array"},
        {"parameters", "parameters must be an array"},
        {"propertyBindings", "propertyBindings must be an array"},
    };
    const json full = fixture_json("full_document.wyro");
    // Example: first = 4 removes materials through propertyBindings and must report materials,
    // which shows metadata, units, environment and simulation were read and accepted before
    // anything later.
    for (std::size_t first = 0; first < std::size(sections); ++first) {
        json root = full;
        for (std::size_t i = first; i < std::size(sections); ++i)
            root.erase(std::string(sections[i].key));
        expect_failure(decode(root), DomainErrorCode::InvalidProjectData, sections[first].detail,
                       sections[first].key);
    }
}

TEST(ProjectDecoding, FieldAndRecordFailures) {
    struct Case {
        std::string_view label;
        std::function<void(json&)> edit;
        DomainErrorCode code;
        std::string_view detail;
    };
    using enum DomainErrorCode;
    // Each case edits one copy of the full fixture; where two things are wrong, the expected
    // detail shows which is checked first, e.g. an unsupported length word is reported before the
    // missing frequency. Unit words are case-sensitive singular names, so plural, abbreviated and
    // capitalised forms are refused.
    const Case cases[] = {
        {"metadata array", [](json& r) { r["metadata"] = json::array(); }, InvalidProjectData,
         "metadata must be an object"},
        {"name missing", [](json& r) { r["metadata"].erase("name"); }, InvalidProjectData, "name must be a string"},
        {"description number", [](json& r) { r["metadata"]["description"] = 5; }, InvalidProjectData,
         "description must be a string"},
        {"length missing", [](json& r) { r["units"].erase("length"); }, InvalidProjectData,
         "length must be a string"},
        {"length plural", [](json& r) { r["units"]["length"] = "meters"; }, InvalidProjectData,
         "Unsupported length unit"},
        {"bad length before missing frequency",
         [](json& r) {
             r["units"]["length"] = "Meter";
             r["units"].erase("frequency");
         },
         InvalidProjectData, "Unsupported length unit"},
        {"frequency abbreviation", [](json& r) { r["units"]["frequency"] = "MHz"; }, InvalidProjectData,
         "Unsupported frequency unit"},
        {"angle plural", [](json& r) { r["units"]["angle"] = "degrees"; }, InvalidProjectData,
         "Unsupported angle unit"},
        {"ground plane number", [](json& r) { r["environment"]["visualGroundPlaneVisible"] = 1; },
         InvalidProjectData, "visualGroundPlaneVisible must be boolean"},
        {"ground missing", [](json& r) { r["simulation"].erase("ground"); }, InvalidProjectData,
         "ground must be an object"},
        {"mode missing", [](json& r) { r["simulation"]["ground"].erase("mode"); }, InvalidProjectData,
         "mode must be a string"},
        {"mode case", [](json& r) { r["simulation"]["ground"]["mode"] = "RealGround"; }, InvalidProjectData,
         "Unsupported ground mode"},
        {"real ground without permittivity", [](json& r) { r["simulation"]["ground"].erase("relativePermittivity"); },
         InvalidProjectData, "relativePermittivity must be finite number"},
        {"real ground conductivity text",
         [](json& r) {
             r["simulation"]["ground"] = {
                 {"mode", "realGround"}, {"relativePermittivity", 13.0}, {"conductivitySiemensPerMeter", "0.005"}};
         },
         InvalidProjectData, "conductivitySiemensPerMeter must be finite number"},
        {"real ground permittivity below one",
         [](json& r) {
             // Well-typed but out of range: the field reads succeed, and the settings check
             // rejects the value, so only the error code is compared.
             r["simulation"]["ground"] = {
                 {"mode", "realGround"}, {"relativePermittivity", 0.5}, {"conductivitySiemensPerMeter", 0.005}};
         },
         InvalidDocumentSettings, ""},
        {"frequency text", [](json& r) { r["simulation"]["activeFrequencyHz"] = "14e6"; }, InvalidProjectData,
         "activeFrequencyHz must be finite number"},
        {"impedance missing", [](json& r) { r["simulation"].erase("referenceImpedanceOhms"); }, InvalidProjectData,
         "referenceImpedanceOhms must be finite number"},
        {"material not an object", [](json& r) { r["materials"].push_back(5); }, InvalidProjectData,
         "Material must be an object"},
        {"component not an object", [](json& r) { r["components"] = {5}; }, InvalidProjectData,
         "Component must be an object"},
        {"feed point not an object", [](json& r) { r["feedPoints"] = {5}; }, InvalidProjectData,
         "Feed Point must be an object"},
        {"load not an object", [](json& r) { r["loads"] = {5}; }, InvalidProjectData, "Load must be an object"},
        {"junction not an object", [](json& r) { r["connections"] = {5}; }, InvalidProjectData,
         "Junction must be an object"},
        {"parameter not an object", [](json& r) { r["parameters"] = {5}; }, InvalidProjectData,
         "Parameter must be an object"},
        {"binding not an object", [](json& r) { r["propertyBindings"] = {5}; }, InvalidProjectData,
         "Binding must be an object"},
    };
    const json full = fixture_json("full_document.wyro");
    for (const Case& c : cases) {
        json root = full;
        c.edit(root);
        const auto decoded = decode(root);
        // An empty detail means the message comes from a later settings check, whose text these
        // cases do not pin; only the code is compared.
        if (c.detail.empty()) {
            ASSERT_FALSE(decoded) << c.label;
            EXPECT_EQ(decoded.error().code, c.code) << c.label << ": " << decoded.error().display();
        } else {
            expect_failure(decoded, c.code, c.detail, c.label);
        }
    }
}

TEST(ProjectDecoding, SimulationValuesAreCheckedByTheSettings) {
    // One root is reused across the steps, so each decode sees every earlier edit.
    json root = fixture_json("default_document.wyro");
    // Without real ground its values are not read at all.
    for (const char* mode : {"freeSpace", "perfectGround"}) {
        // For free space and perfect ground, wrongly typed permittivity and conductivity are
        // accepted, and the decoded permittivity stays empty.
        root["simulation"]["ground"] = {
            {"mode", mode}, {"relativePermittivity", "13"}, {"conductivitySiemensPerMeter", json::array()}};
        const auto decoded = decode(root);
        ASSERT_TRUE(decoded) << mode << ": " << decoded.error().display();
        EXPECT_FALSE(decoded->document.simulation.ground.relative_permittivity) << mode;
    }

    // The integer 13 is accepted as a finite number and decoded as 13.0.
    root["simulation"]["ground"] = {
        {"mode", "realGround"}, {"relativePermittivity", 13}, {"conductivitySiemensPerMeter", 0.005}};
    const auto real = decode(root);
    ASSERT_TRUE(real) << real.error().display();
    EXPECT_EQ(real->document.simulation.ground.mode, orvex::domain::GroundMode::RealGround);
    EXPECT_EQ(real->document.simulation.ground.relative_permittivity, 13.0);

    // A zero frequency is valid JSON with the right type, so decoding reaches the settings check,
    // which rejects it with a settings error rather than a data error.
    root["simulation"]["activeFrequencyHz"] = 0;
    const auto zero = decode(root);
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().code, DomainErrorCode::InvalidDocumentSettings);
}

TEST(ProjectDecoding, DocumentNameAndDescriptionBounds) {
    struct Case {
        std::string name;
        std::string description;
        std::string_view detail;  // empty: accepted
    };
    // A name must hold a non-whitespace character and be at most 256 bytes; a description at most
    // 4096 bytes. Exactly 256 and 4096 are accepted and one more is refused; a tab before a letter
    // is accepted. The last case, with both bad, reports the name, so the name is checked first.
    const std::string_view bad_name = "Document name must contain visible text and be at most 256 bytes";
    const std::string_view bad_description = "Document description must be at most 4096 bytes";
    const Case cases[] = {
        {std::string(256, 'n'), std::string(4096, 'd'), ""},
        {"\tA", "", ""},
        {std::string(257, 'n'), "", bad_name},
        {"", "", bad_name},
        {"   ", "", bad_name},
        {" \t\r\n", "", bad_name},
        {"Name", std::string(4097, 'd'), bad_description},
        {"   ", std::string(4097, 'd'), bad_name},
    };
    for (const Case& c : cases) {
        json root = fixture_json("default_document.wyro");
        root["metadata"] = {{"name", c.name}, {"description", c.description}};
        const auto decoded = decode(root);
        if (c.detail.empty()) {
            ASSERT_TRUE(decoded) << c.name.size() << ": " << decoded.error().display();
            EXPECT_EQ(decoded->document.name, c.name);
            EXPECT_EQ(decoded->document.description, c.description);
        } else {
            expect_failure(decoded, DomainErrorCode::InvalidDocumentMetadata, c.detail, c.name);
        }
    }
}

TEST(ProjectDecoding, DisplayUnitsMapEveryWord) {
    using namespace orvex::domain;
    json root = fixture_json("default_document.wyro");
    // Lower-case singular words are mapped to their enum values, in contrast to the refused
    // spellings in FieldAndRecordFailures.
    root["units"] = {{"length", "foot"}, {"frequency", "gigahertz"}, {"angle", "radian"}};
    const auto decoded = decode(root);
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ(decoded->document.display_units,
              (DisplayUnits{LengthUnit::Foot, FrequencyUnit::Gigahertz, AngleUnit::Radian}));
}

TEST(ProjectDecoding, ParameterSetIsCheckedBeforeBindingsAreRead) {
    json root = fixture_json("full_document.wyro");
    // The copy gets a new ID but keeps the first parameter's name. Bindings are removed, so
    // reading them would fail on a missing section; getting the uniqueness error instead shows the
    // parameter set is checked before bindings are read.
    json twin = root["parameters"][0];
    twin["id"] = "00000000-0000-4000-8000-000000000069";
    root["parameters"].push_back(twin);
    root.erase("propertyBindings");
    expect_failure(decode(root), DomainErrorCode::InvalidParameter, "Parameter IDs and names must be unique");
}

TEST(ProjectDecoding, DocumentValidationFailuresPassThrough) {
    // The copy keeps the wire's ID with a new name; both records decode on their own, and the
    // collision found by document validation comes through with its own code and detail.
    json duplicate = wire_record();
    duplicate["name"] = "Second wire";
    expect_failure(decode(document_with_components({wire_record(), duplicate})), DomainErrorCode::DuplicateObjectId,
                   "Component ID collides with another persistent document object");
}

// ---------------------------------------------------------------------------
// Component groups

TEST(ProjectDecoding, GroupsNameOnlyPrecedingComponents) {
    // A group listed after its member decodes as one component plus one group, not two components,
    // and its member ID equals the wire's decoded ID.
    const auto after = decode(document_with_components({wire_record(), group_record({WIRE_ID})}));
    ASSERT_TRUE(after) << after.error().display();
    ASSERT_EQ(after->document.components.size(), 1u);
    ASSERT_EQ(after->document.component_groups.size(), 1u);
    const auto& group = after->document.component_groups[0];
    EXPECT_EQ(group.id.to_string(), GROUP_ID);
    EXPECT_EQ(group.name, "Mast");
    ASSERT_EQ(group.member_ids.size(), 1u);
    EXPECT_EQ(group.member_ids[0], after->document.components[0]->id());

    const std::string_view not_preceding = "Component Group members must reference preceding components";
    // The same two records reversed: the group now names a component that has not been read yet.
    expect_failure(decode(document_with_components({group_record({WIRE_ID}), wire_record()})),
                   DomainErrorCode::InvalidProjectData, not_preceding, "group first");

    // A group naming an earlier group is refused with the same message: decoded groups are not
    // added to the component list, so they never count as preceding components.
    json outer = group_record({GROUP_ID});
    outer["id"] = "00000000-0000-4000-8000-000000000082";
    expect_failure(decode(document_with_components({wire_record(), group_record({WIRE_ID}), outer})),
                   DomainErrorCode::InvalidProjectData, not_preceding, "group of a group");
}

TEST(ProjectDecoding, GroupRecordRules) {
    struct Case {
        std::string_view label;
        std::function<void(json&)> edit;
        DomainErrorCode code;
        std::string_view detail;  // empty: accepted
    };
    using enum DomainErrorCode;
    const std::string_view common_state = "Component Group common state must be identity and enabled/visible";
    const std::string_view name_and_count = "Component Group requires a visible name and 1-10000 members";
    const std::string_view unique = "Component Group members must be unique and cannot contain the group ID";
    // Negative zero counts as zero and is accepted, while a translation of 1e-12 is refused, so
    // placement must be exact with no tolerance.
    const Case cases[] = {
        {"negative zero position", [](json& g) { g["placement"]["positionMeters"] = {-0.0, 0.0, -0.0}; },
         InvalidProjectData, ""},
        {"disabled", [](json& g) { g["enabled"] = false; }, InvalidProjectData, common_state},
        {"hidden", [](json& g) { g["visibleInDesignView"] = false; }, InvalidProjectData, common_state},
        {"moved", [](json& g) { g["placement"]["positionMeters"] = {0.0, 0.0, 1e-12}; }, InvalidProjectData,
         common_state},
        {"rotated",
         [](json& g) { g["placement"]["rotationMatrix"] = {0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0}; },
         InvalidProjectData, common_state},
        {"state before members", [](json& g) {
             // Disabled and without memberIds: the common-state error wins, so state is checked
             // before the member list is read.
             g["enabled"] = false;
             g["properties"].erase("memberIds");
         },
         InvalidProjectData, common_state},
        {"placement missing", [](json& g) { g.erase("placement"); }, InvalidProjectData,
         "placement must be an object"},
        {"properties missing", [](json& g) { g.erase("properties"); }, InvalidProjectData,
         "properties must be an object"},
        {"member list missing", [](json& g) { g["properties"].erase("memberIds"); }, InvalidProjectData,
         "memberIds must be an array"},
        {"member not a text", [](json& g) { g["properties"]["memberIds"] = {std::string(WIRE_ID), 5}; },
         InvalidProjectData, "ID must be string"},
        {"member malformed", [](json& g) { g["properties"]["memberIds"] = {"wire"}; }, InvalidObjectId,
         "Object ID must contain exactly 36 characters"},
        {"no members", [](json& g) { g["properties"]["memberIds"] = json::array(); }, InvalidComponentGroup,
         name_and_count},
        {"blank name", [](json& g) { g["name"] = " \t"; }, InvalidComponentGroup, name_and_count},
        {"blank name before bad members",
         [](json& g) {
             // Blank name plus a duplicate member: the name-and-count error wins over the
             // uniqueness error, so those rules run in that order.
             g["name"] = "";
             g["properties"]["memberIds"] = {std::string(WIRE_ID), std::string(WIRE_ID)};
         },
         InvalidComponentGroup, name_and_count},
        {"member twice", [](json& g) { g["properties"]["memberIds"] = {std::string(WIRE_ID), std::string(WIRE_ID)}; },
         InvalidComponentGroup, unique},
        // Its own ID is refused by the group itself, before the preceding test.
        {"own ID", [](json& g) { g["properties"]["memberIds"] = {std::string(WIRE_ID), std::string(GROUP_ID)}; },
         InvalidComponentGroup, unique},
    };
    for (const Case& c : cases) {
        json group = group_record({WIRE_ID});
        c.edit(group);
        // Each group follows the wire so the preceding-component rule holds, leaving only the
        // edited field to fail.
        const auto decoded = decode(document_with_components({wire_record(), group}));
        if (c.detail.empty()) {
            ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().display();
            EXPECT_EQ(decoded->document.component_groups.size(), 1u);
        } else {
            expect_failure(decoded, c.code, c.detail, c.label);
        }
    }
}

TEST(ProjectDecoding, OnlyTheExactGroupTypeIsAGroup) {
    // Any other spelling is an ordinary component record, which has no material.
    json group = group_record({WIRE_ID});
    // Only the first letter's case differs; decoding then fails on the missing materialId, and the
    // test searches the detail for that key without pinning the full message.
    group["type"] = "Wyro.component-group";
    const auto decoded = decode(document_with_components({wire_record(), group}));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().code, DomainErrorCode::InvalidProjectData);
    EXPECT_NE(decoded.error().detail.find("materialId"), std::string::npos) << decoded.error().detail;
}

TEST(ProjectDecoding, ReadMemberIdAcceptsOnlyTexts) {
    // A string yields the parsed ID; a number, null and even an array holding a valid ID string
    // are all refused with the same detail.
    EXPECT_EQ(orvex::io::read_member_id(json(std::string(WIRE_ID)))->to_string(), WIRE_ID);
    for (const json& value : {json(5), json(nullptr), json::array({std::string(WIRE_ID)})}) {
        const auto id = orvex::io::read_member_id(value);
        ASSERT_FALSE(id) << orvex::io::serialize_pretty_json(value);
        EXPECT_EQ(id.error().detail, "ID must be string");
    }
}

}  // namespace
