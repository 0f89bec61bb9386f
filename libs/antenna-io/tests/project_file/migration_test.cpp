/*
 * Tests the one-step-at-a-time migration of project JSON from format 1 to 15, and the helper that
 * renames legacy identifiers. Inputs go through the same size-limited reader as real decoding, and
 * results are compared as dump() text, which keeps integer and floating-point forms apart.
 * migrate_to_current chains migrate_project_one_version the way the decoder does, while
 * expect_steps and expect_failures run single steps against expected JSON or an expected refusal
 * detail. Per-step tests cover what each change adds, what it leaves alone and the order in which
 * it reports problems.
 */
#include "orvex/io/project_file/migration.hpp"

#include "orvex/io/storage/json_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using orvex::domain::DomainError;
using orvex::domain::DomainErrorCode;
using orvex::io::LEGACY_COMPONENT_TYPES;
using orvex::io::LEGACY_DIPOLE_MODES;
using orvex::io::LEGACY_MATERIAL_KINDS;
using orvex::io::map_legacy_identifier;
using orvex::io::migrate_project_one_version;
using orvex::io::parse_json_with_limits;
using orvex::io::PROJECT_FILE_LIMITS;
using nlohmann::json;

// Values come from the strict reader, as in the decoding driver, so number
// forms are the reader's: 5 is unsigned, -1 signed, 5.0 floating-point.
json parse(std::string_view text) {
    // A reader failure marks the test failed, but a null json is still returned so the caller gets
    // a value to work with.
    auto parsed = parse_json_with_limits(text, PROJECT_FILE_LIMITS);
    EXPECT_TRUE(parsed) << text << ": " << parsed.error().detail;
    return parsed ? *parsed : json();
}

json load_fixture(std::string_view name) {
    // Fixtures sit in the migration subfolder of the test-data directory; an open failure is
    // reported with the full path.
    const std::string path = std::string(ORVEX_TEST_DATA_DIR) + "/migration/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse(text);
}

// dump() keeps the number form (5 vs 5.0), so equal texts mean equal values and forms.
std::string text_of(const json& value) {
    return value.dump();
}

// Outcome of a full chain: on success root holds the migrated document and error is empty; on
// failure root is null and last_version names the refusing step.
struct ChainOutcome {
    json root;
    std::uint64_t last_version = 0;  // the version reached, or the one whose step failed
    std::optional<DomainError> error;
};

// Calls the steps the way the decoding driver does: one version at a time,
// each result advancing exactly one version.
ChainOutcome migrate_to_current(json root) {
    // Reads the starting version from the root; every caller here passes an unsigned
    // formatVersion.
    const json& stated = root["formatVersion"];
    EXPECT_TRUE(stated.is_number_unsigned());
    std::uint64_t version = stated.get<std::uint64_t>();
    // Runs the steps in turn up to 14: a file at 1 goes through fourteen steps and ends at 15,
    // while a file starting at 5 runs ten.
    while (version <= 14) {
        // root is moved into the step; stated was only read before this point.
        auto step = migrate_project_one_version(version, std::move(root));
        if (!step)
            return {json(), version, step.error()};
        const json& reached = (*step)["formatVersion"];
        EXPECT_TRUE(reached.is_number_unsigned()) << version;
        // After every step formatVersion must be unsigned and exactly one higher, so no step may
        // skip or repeat a version.
        EXPECT_EQ(reached.get<std::uint64_t>(), version + 1);
        root = std::move(*step);
        ++version;
    }
    return {std::move(root), version, std::nullopt};
}

// One single-step case: the version whose step runs, the input JSON, and the JSON the step must
// return.
struct StepCase {
    std::uint64_t version;
    std::string_view input;
    std::string_view expected;
};

// Input and expected both go through the same reader and are compared as dump() text. Key order in
// the literals does not matter because keys print sorted, but 5 versus 5.0 does.
void expect_steps(std::initializer_list<StepCase> cases) {
    for (const auto& c : cases) {
        auto result = migrate_project_one_version(c.version, parse(c.input));
        ASSERT_TRUE(result) << c.input << ": " << result.error().detail;
        EXPECT_EQ(text_of(*result), text_of(parse(c.expected))) << c.input;
    }
}

// One refusal case: the version whose step runs, the input JSON, and the exact detail text
// expected.
struct FailureCase {
    std::uint64_t version;
    std::string_view input;
    std::string_view detail;
};

// Every refusal must carry ProjectMigrationFailed and the exact detail text.
void expect_failures(std::initializer_list<FailureCase> cases) {
    for (const auto& c : cases) {
        auto result = migrate_project_one_version(c.version, parse(c.input));
        ASSERT_FALSE(result) << c.input;
        EXPECT_EQ(result.error().code, DomainErrorCode::ProjectMigrationFailed) << c.input;
        EXPECT_EQ(result.error().detail, c.detail) << c.input;
    }
}

TEST(Migration, FormatOneReachesFormat15WithEveryChange) {
    // End-to-end run from format 1: fourteen steps, and the result must match the stored migrated
    // fixture, number forms included.
    const auto outcome = migrate_to_current(load_fixture("format-01.json"));
    ASSERT_FALSE(outcome.error) << outcome.error->detail;
    EXPECT_EQ(outcome.last_version, 15u);
    EXPECT_EQ(text_of(outcome.root), text_of(load_fixture("format-01-migrated.json")));
}

TEST(Migration, FormatFiveFeedsLoadsAndJunctionsReachFormat15) {
    // Starts at format 5, so only steps 5 to 14 run.
    const auto outcome = migrate_to_current(load_fixture("format-05.json"));
    ASSERT_FALSE(outcome.error) << outcome.error->detail;
    EXPECT_EQ(text_of(outcome.root), text_of(load_fixture("format-05-migrated.json")));
}

TEST(Migration, MinimalFormatOneFileGainsBindingsAndNewKinds) {
    // The reserved arrays are present and empty, so steps 2, 3, 4 and 10 accept them. Step 10 adds
    // propertyBindings and step 14 renames both material kinds; the empty components list gives
    // the other steps nothing to change.
    const auto outcome = migrate_to_current(parse(R"({
        "formatVersion": 1, "feedPoints": [], "loads": [], "connections": [], "parameters": [], "components": [],
        "materials": [{"kind": "z5ka.material.copper"}, {"kind": "z5ka.material.perfect-conductor"}]})"));
    ASSERT_FALSE(outcome.error) << outcome.error->detail;
    EXPECT_EQ(text_of(outcome.root), text_of(parse(R"({
        "formatVersion": 15, "feedPoints": [], "loads": [], "connections": [], "parameters": [], "components": [],
        "propertyBindings": [],
        "materials": [{"kind": "wyro.material.copper"}, {"kind": "wyro.material.perfect-conductor"}]})")));
}

TEST(Migration, ChainStopsAtTheStepThatRefusesTheFile) {
    struct Case {
        std::string_view input;
        std::uint64_t failing_version;
        std::string_view detail;
    };
    // The first two cases fail at 2 because feedPoints is missing or null. The third starts at 1,
    // passes step 1, which only advances the version, and fails at 2. The last case needs no
    // connections key, because starting at 7 skips step 4.
    const Case cases[] = {
        {R"({"formatVersion": 2, "loads": [], "connections": []})", 2, "v2 reserved feedPoints must be an empty array"},
        {R"({"formatVersion": 2, "feedPoints": null})", 2, "v2 reserved feedPoints must be an empty array"},
        {R"({"formatVersion": 1, "feedPoints": [{}]})", 2, "v2 reserved feedPoints must be an empty array"},
        // A text segmentation is left alone going to format 6 but refused once it must become explicit.
        {R"({"formatVersion": 5, "feedPoints": [], "loads": [], "connections": [], "parameters": [],
             "components": [{"type": "z5ka.dipole", "properties": {"segmentation": "automatic"}}]})",
         13, "v13 conductive component needs segmentation"},
        // Going to formats 8 and 12 skips a component without a text type; going to 14 does not.
        {R"({"formatVersion": 7, "feedPoints": [], "loads": [], "parameters": [], "components": [{"type": 7}]})",
         13, "v13 component type must be a string"},
    };
    for (const auto& c : cases) {
        const auto outcome = migrate_to_current(parse(c.input));
        ASSERT_TRUE(outcome.error) << c.input;
        EXPECT_EQ(outcome.last_version, c.failing_version) << c.input;
        EXPECT_EQ(outcome.error->code, DomainErrorCode::ProjectMigrationFailed) << c.input;
        EXPECT_EQ(outcome.error->detail, c.detail) << c.input;
    }
}

TEST(Migration, OnlyVersionsOneToFourteenHaveAStep) {
    // Version 0, the current 15, the next one and the largest value all get the same refusal,
    // whatever the root holds.
    for (const std::uint64_t version : {std::uint64_t{0}, std::uint64_t{15}, std::uint64_t{16},
                                        std::numeric_limits<std::uint64_t>::max()}) {
        auto result = migrate_project_one_version(version, parse(R"({"formatVersion": 15})"));
        ASSERT_FALSE(result) << version;
        EXPECT_EQ(result.error().code, DomainErrorCode::ProjectMigrationFailed);
        EXPECT_EQ(result.error().detail, "No adjacent migration is registered");
    }
}

TEST(Migration, RefusesARootThatIsNoObject) {
    // Even step 1, which otherwise only advances the version, refuses arrays, null, strings and
    // numbers as the root.
    for (const std::string_view text : {"[]", "null", "\"text\"", "1"}) {
        auto result = migrate_project_one_version(1, parse(text));
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().code, DomainErrorCode::ProjectMigrationFailed);
        EXPECT_EQ(result.error().detail, "Project root must be an object");
    }
}

// Steps 1, 6, 8 and 9 write the new version from the step number: step 8 adds the key to an empty
// object, and step 9 replaces the float 9.0 with unsigned 10.
TEST(Migration, PlainStepsOnlyAdvanceTheVersion) {
    // Whatever else the root holds stays as written, also keys no format knows.
    expect_steps({
        {1, R"({"formatVersion": 1, "x": [1, -2, 3.0], "feedPoints": null})",
         R"({"formatVersion": 2, "x": [1, -2, 3.0], "feedPoints": null})"},
        {6, R"({"formatVersion": 6, "components": "anything"})", R"({"formatVersion": 7, "components": "anything"})"},
        {8, R"({})", R"({"formatVersion": 9})"},
        {9, R"({"formatVersion": 9.0})", R"({"formatVersion": 10})"},
    });
}

// Step 2 checks only feedPoints, so loads set to 1 passes it; steps 3, 4 and 10 each check only
// their own array. Missing, null, object, string "[]" and non-empty values are all refused.
TEST(Migration, ReservedArraysMustBeEmpty) {
    expect_steps({
        {2, R"({"formatVersion": 2, "feedPoints": [], "loads": 1})", R"({"formatVersion": 3, "feedPoints": [], "loads": 1})"},
        {3, R"({"formatVersion": 3, "loads": []})", R"({"formatVersion": 4, "loads": []})"},
        {4, R"({"formatVersion": 4, "connections": []})", R"({"formatVersion": 5, "connections": []})"},
    });
    expect_failures({
        {2, R"({"formatVersion": 2})", "v2 reserved feedPoints must be an empty array"},
        {2, R"({"feedPoints": null})", "v2 reserved feedPoints must be an empty array"},
        {2, R"({"feedPoints": [{}]})", "v2 reserved feedPoints must be an empty array"},
        {2, R"({"feedPoints": {}})", "v2 reserved feedPoints must be an empty array"},
        {3, R"({"loads": [null]})", "v3 reserved loads must be an empty array"},
        {4, R"({"connections": "[]"})", "v4 reserved connections must be an empty array"},
        {10, R"({"parameters": [1]})", "v10 reserved parameters must be an empty array"},
    });
}

// A straight wire or vertical without a segmentation key gets {"mode": "automatic"}, while any
// value already present, even text or null, is kept. The radial system only needs the key to
// exist. The Yagi, the group and the empty type pass untouched.
TEST(Migration, StepFiveMakesStraightComponentsAutomatic) {
    expect_steps({
        {5, R"({"formatVersion": 5, "components": [
                {"type": "z5ka.straight-wire", "properties": {"diameterMeters": 0.002}},
                {"type": "z5ka.vertical", "properties": {}},
                {"type": "z5ka.dipole", "properties": {"segmentation": "text stays"}},
                {"type": "z5ka.radial-system", "properties": {"segmentation": null}},
                {"type": "z5ka.yagi", "properties": {}},
                {"type": "z5ka.component-group", "properties": {"memberIds": []}},
                {"type": "", "properties": {}}]})",
         R"({"formatVersion": 6, "components": [
                {"type": "z5ka.straight-wire", "properties": {"diameterMeters": 0.002, "segmentation": {"mode": "automatic"}}},
                {"type": "z5ka.vertical", "properties": {"segmentation": {"mode": "automatic"}}},
                {"type": "z5ka.dipole", "properties": {"segmentation": "text stays"}},
                {"type": "z5ka.radial-system", "properties": {"segmentation": null}},
                {"type": "z5ka.yagi", "properties": {}},
                {"type": "z5ka.component-group", "properties": {"memberIds": []}},
                {"type": "", "properties": {}}]})"},
    });
    // Checks run in this order: components must be an array, each entry an object with a string
    // type, then object properties. The group case shows that properties are required even for
    // types the step does not change.
    expect_failures({
        {5, R"({"components": {}})", "components must be an array"},
        {5, R"({})", "components must be an array"},
        {5, R"({"components": [[]]})", "v5 component must be an object"},
        {5, R"({"components": [{}]})", "v5 component type must be a string"},
        {5, R"({"components": [{"type": null, "properties": {}}]})", "v5 component type must be a string"},
        {5, R"({"components": [{"type": "z5ka.component-group"}]})", "v5 component properties must be an object"},
        {5, R"({"components": [{"type": "z5ka.vertical", "properties": []}]})", "v5 component properties must be an object"},
        {5, R"({"components": [{"type": "z5ka.radial-system", "properties": {}}]})",
         "v5 Radial System must contain segmentation"},
        // The first refused component wins; later ones are not looked at.
        {5, R"({"components": [{"type": "z5ka.radial-system", "properties": {}}, 1]})",
         "v5 Radial System must contain segmentation"},
    });
}

// Each element's totalLengthMeters becomes a one-section diameterProfile whose half length is half
// the total, and diameterMeters moves into it as floating point: 10 gives halfLengthMeters 5.0 and
// diameter 1 gives 1.0. Other element keys stay. Components without a string type, and other
// types, are passed over.
TEST(Migration, StepSevenTurnsYagiLengthsIntoDiameterProfiles) {
    expect_steps({
        {7, R"({"formatVersion": 7, "components": [
                {"type": "z5ka.yagi", "properties": {"elements": [
                    {"role": "driven", "totalLengthMeters": 10, "diameterMeters": 0.01},
                    {"name": "Director", "totalLengthMeters": 9.5, "diameterMeters": 1}]}},
                {"type": "z5ka.yagi", "properties": {"elements": []}},
                {}, {"type": 3}, {"type": "z5ka.dipole", "properties": []}]})",
         R"({"formatVersion": 8, "components": [
                {"type": "z5ka.yagi", "properties": {"elements": [
                    {"role": "driven", "diameterProfile": [{"diameterMeters": 0.01, "halfLengthMeters": 5.0}]},
                    {"name": "Director", "diameterProfile": [{"diameterMeters": 1.0, "halfLengthMeters": 4.75}]}]}},
                {"type": "z5ka.yagi", "properties": {"elements": []}},
                {}, {"type": 3}, {"type": "z5ka.dipole", "properties": []}]})"},
    });
    // An existing diameterProfile is refused before the length is read. Zero, negative zero, text
    // and a missing length are refused; a bad diameter is reported only after the length is valid.
    expect_failures({
        {7, R"({"components": null})", "components must be an array"},
        {7, R"({"components": ["z5ka.yagi"]})", "v7 component must be an object"},
        {7, R"({"components": [{"type": "z5ka.yagi"}]})", "v7 Yagi elements must be an array"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {}}]})", "v7 Yagi elements must be an array"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": []}]})", "v7 Yagi elements must be an array"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": {}}}]})",
         "v7 Yagi elements must be an array"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [null]}}]})",
         "v7 Yagi element must be an object"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [
                {"diameterProfile": [], "totalLengthMeters": "x"}]}}]})",
         "v7 Yagi diameterProfile conflicts with v8"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [{"diameterMeters": 0.01}]}}]})",
         "totalLengthMeters must be finite and positive"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [
                {"totalLengthMeters": 0, "diameterMeters": 0.01}]}}]})",
         "totalLengthMeters must be finite and positive"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [
                {"totalLengthMeters": -0.0, "diameterMeters": 0.01}]}}]})",
         "totalLengthMeters must be finite and positive"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [
                {"totalLengthMeters": "10", "diameterMeters": 0.01}]}}]})",
         "totalLengthMeters must be finite and positive"},
        // The length is checked before the diameter.
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [
                {"totalLengthMeters": -1}]}}]})",
         "totalLengthMeters must be finite and positive"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [{"totalLengthMeters": 10}]}}]})",
         "diameterMeters must be finite and positive"},
        {7, R"({"components": [{"type": "z5ka.yagi", "properties": {"elements": [
                {"totalLengthMeters": 10, "diameterMeters": null}]}}]})",
         "diameterMeters must be finite and positive"},
    });
}

// Step 10 needs an empty parameters array and no propertyBindings key at all, so even null counts
// as a conflict; parameters is checked first.
TEST(Migration, StepTenAddsEmptyPropertyBindings) {
    expect_steps({
        {10, R"({"formatVersion": 10, "parameters": []})",
         R"({"formatVersion": 11, "parameters": [], "propertyBindings": []})"},
    });
    expect_failures({
        {10, R"({})", "v10 reserved parameters must be an empty array"},
        {10, R"({"parameters": [{}], "propertyBindings": []})", "v10 reserved parameters must be an empty array"},
        {10, R"({"parameters": [], "propertyBindings": []})", "v10 propertyBindings conflicts with v11"},
        {10, R"({"parameters": [], "propertyBindings": null})", "v10 propertyBindings conflicts with v11"},
    });
}

TEST(Migration, StepElevenAcceptsOnlyTheOldYagiTopology) {
    // Accepted: a None-matching Yagi with one splitDipole driven element and linearRod reflector
    // and director. Unknown element keys such as extra stay. Components without a string type, and
    // non-Yagi types even with null properties, are passed over, so only formatVersion changes.
    constexpr std::string_view valid = R"({"formatVersion": 11, "components": [
        {"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [
            {"role": "reflector", "geometry": "linearRod"},
            {"role": "driven", "geometry": "splitDipole", "extra": 1},
            {"role": "director", "geometry": "linearRod"}]}},
        {}, {"type": false}, {"type": "z5ka.quad-loop", "properties": null}]})";
    auto result = migrate_project_one_version(11, parse(valid));
    ASSERT_TRUE(result) << result.error().detail;
    json expected = parse(valid);
    // The expected result is the input with only the version changed, stored as unsigned, as the
    // steps write it.
    expected["formatVersion"] = std::uint64_t{12};
    EXPECT_EQ(text_of(*result), text_of(expected));

    // Matching must be exactly {"type": "none"}: a missing type, another type or an extra key is
    // refused. Roles are lowercase only, a reflector may not be splitDipole, a driven may not be
    // continuousLinear, and zero or two driven elements fail.
    expect_failures({
        {11, R"({"components": {}})", "v11 components must be an array"},
        {11, R"({"components": [1]})", "v11 component must be an object"},
        {11, R"({"components": [{"type": "z5ka.yagi"}]})", "v11 Yagi properties must be an object"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": "x"}]})", "v11 Yagi properties must be an object"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {}}]})", "v11 Yagi matching must be an object"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": "none"}}]})",
         "v11 Yagi matching must be an object"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {}}}]})",
         "v11 Yagi supports only None matching"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "gamma"}}}]})",
         "v11 Yagi supports only None matching"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none", "rod": {}}}}]})",
         "v11 Yagi supports only None matching"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}}}]})",
         "v11 Yagi elements must be an array"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [[]]}}]})",
         "v11 Yagi element must be an object"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [{}]}}]})",
         "v11 Yagi role must be a string"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [
                {"role": "driven"}]}}]})",
         "v11 Yagi geometry must be a string"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [
                {"role": "Driven", "geometry": "splitDipole"}]}}]})",
         "v11 Yagi role is unsupported"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [
                {"role": "reflector", "geometry": "splitDipole"}]}}]})",
         "v11 Yagi topology is unsupported"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [
                {"role": "driven", "geometry": "continuousLinear"}]}}]})",
         "v11 Yagi topology is unsupported"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": []}}]})",
         "v11 Yagi requires one Driven"},
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [
                {"role": "driven", "geometry": "splitDipole"}, {"role": "driven", "geometry": "splitDipole"}]}}]})",
         "v11 Yagi requires one Driven"},
        // Element faults are reported before the driven count.
        {11, R"({"components": [{"type": "z5ka.yagi", "properties": {"matching": {"type": "none"}, "elements": [
                {"role": "director", "geometry": "linearRod"}, 5]}}]})",
         "v11 Yagi element must be an object"},
    });
}

TEST(Migration, StepTwelveAddsExcitationAndSeriesModels) {
    constexpr const char* DROPPED_VALUE =
        "v12 Load reactance or quality factor cannot be migrated into a series RLC model";
    // Each feed point gains magnitudeVolts 1.0 and phaseRadians 0.0. Each load's RLC values move
    // into a seriesRlc model, and other keys such as name stay. Zero and negative zero are
    // accepted and moved as written.
    expect_steps({
        {12, R"({"formatVersion": 12,
                 "feedPoints": [{"name": "Feed"}, {}],
                 "loads": [
                     {"resistanceOhms": 50, "name": "Load"},
                     {"capacitanceFarads": 0, "inductanceHenries": 1e-6, "resistanceOhms": 0.5},
                     {"inductanceHenries": -0.0}]})",
         R"({"formatVersion": 13,
                 "feedPoints": [{"name": "Feed", "magnitudeVolts": 1.0, "phaseRadians": 0.0},
                                {"magnitudeVolts": 1.0, "phaseRadians": 0.0}],
                 "loads": [
                     {"name": "Load", "model": {"type": "seriesRlc", "resistanceOhms": 50}},
                     {"model": {"type": "seriesRlc", "capacitanceFarads": 0,
                                                      "inductanceHenries": 1e-6, "resistanceOhms": 0.5}},
                     {"model": {"type": "seriesRlc", "inductanceHenries": -0.0}}]})"},
    });
    // Check order: every feed point is checked before the loads, and an existing model is reported
    // before a bad value. A lone reactance hits the dropped-value refusal rather than the
    // empty-load one. Negative values, even tiny ones, as well as null and text, are refused.
    expect_failures({
        {12, R"({"loads": []})", "v12 feedPoints must be an array"},
        {12, R"({"feedPoints": [null], "loads": []})", "v12 Feed must be an object"},
        {12, R"({"feedPoints": [{"magnitudeVolts": 1.0}], "loads": []})", "v12 Feed conflicts with v13 fields"},
        {12, R"({"feedPoints": [{"phaseRadians": null}], "loads": []})", "v12 Feed conflicts with v13 fields"},
        // Every Feed Point is visited before the loads are looked at.
        {12, R"({"feedPoints": [{}, 1]})", "v12 Feed must be an object"},
        {12, R"({"feedPoints": []})", "v12 loads must be an array"},
        {12, R"({"feedPoints": [], "loads": {}})", "v12 loads must be an array"},
        {12, R"({"feedPoints": [], "loads": ["load"]})", "v12 Load must be an object"},
        {12, R"({"feedPoints": [], "loads": [{"model": {}, "resistanceOhms": -1}]})", "v12 Load conflicts with v13 model"},
        {12, R"({"feedPoints": [], "loads": [{"resistanceOhms": -1}]})", "v12 Load contains invalid RLC value"},
        {12, R"({"feedPoints": [], "loads": [{"resistanceOhms": -1e-300}]})", "v12 Load contains invalid RLC value"},
        {12, R"({"feedPoints": [], "loads": [{"inductanceHenries": null}]})", "v12 Load contains invalid RLC value"},
        {12, R"({"feedPoints": [], "loads": [{"capacitanceFarads": "1e-12"}]})", "v12 Load contains invalid RLC value"},
        // A value the series model cannot hold fails the step instead of vanishing.
        {12, R"({"feedPoints": [], "loads": [{"resistanceOhms": 50, "reactanceOhms": 10}]})", DROPPED_VALUE},
        {12, R"({"feedPoints": [], "loads": [{"inductanceHenries": 1e-6, "qualityFactor": 200}]})", DROPPED_VALUE},
        {12, R"({"feedPoints": [], "loads": [{"reactanceOhms": 10}]})", DROPPED_VALUE},
        {12, R"({"feedPoints": [], "loads": [{}]})", "v12 Load requires at least one RLC value"},
        {12, R"({"feedPoints": [], "loads": [{"resistanceOhms": 1}, {}]})", "v12 Load requires at least one RLC value"},
    });
}

TEST(Migration, StepTwelveKeepsTheNumberFormOfMovedValues) {
    // Moved values keep their form: unsigned 50 stays unsigned, and -0.0 stays a float with its
    // sign bit set.
    auto result = migrate_project_one_version(
        12, parse(R"({"feedPoints": [], "loads": [{"resistanceOhms": 50, "capacitanceFarads": -0.0}]})"));
    ASSERT_TRUE(result) << result.error().detail;
    const json& model = (*result)["loads"][0]["model"];
    EXPECT_TRUE(model["resistanceOhms"].is_number_unsigned());
    EXPECT_EQ(model["resistanceOhms"].get<std::uint64_t>(), 50u);
    ASSERT_TRUE(model["capacitanceFarads"].is_number_float());
    EXPECT_TRUE(std::signbit(model["capacitanceFarads"].get<double>()));
}

TEST(Migration, StepThirteenMakesAutomaticControlsExplicit) {
    // An automatic preference holding only its mode gets the defaults uniform, 400, 20, 2.0 and 1,
    // and a valid manual preference stays as written. The group without properties, and
    // wyro.dipole with properties 5, pass because only the listed legacy conductive types are
    // checked.
    expect_steps({
        {13, R"({"formatVersion": 13, "components": [
                {"type": "z5ka.straight-wire", "properties": {"segmentation": {"mode": "automatic"}}},
                {"type": "z5ka.quad-loop-array", "properties": {"segmentation": {"mode": "manual", "segmentCount": 100000}}},
                {"type": "z5ka.yagi", "properties": {"segmentation": {"segmentCount": 1, "mode": "manual"}}},
                {"type": "z5ka.component-group"},
                {"type": "wyro.dipole", "properties": 5}]})",
         R"({"formatVersion": 14, "components": [
                {"type": "z5ka.straight-wire", "properties": {"segmentation": {"mode": "automatic",
                    "distribution": "uniform", "fineDenominator": 400, "coarseDenominator": 20,
                    "growthMultiplier": 2.0, "fineEndCount": 1}}},
                {"type": "z5ka.quad-loop-array", "properties": {"segmentation": {"mode": "manual", "segmentCount": 100000}}},
                {"type": "z5ka.yagi", "properties": {"segmentation": {"segmentCount": 1, "mode": "manual"}}},
                {"type": "z5ka.component-group"},
                {"type": "wyro.dipole", "properties": 5}]})"},
    });
    // Every conductive type needs a preference.
    for (const std::string_view type : {"z5ka.straight-wire", "z5ka.vertical", "z5ka.dipole", "z5ka.radial-system",
                                        "z5ka.delta-loop", "z5ka.quad-loop", "z5ka.delta-loop-array",
                                        "z5ka.quad-loop-array", "z5ka.yagi"}) {
        // Empty properties must be refused for each of the nine conductive types, using one fresh
        // root per type.
        json root = parse(R"({"components": [{"properties": {}}]})");
        root["components"][0]["type"] = std::string(type);
        auto result = migrate_project_one_version(13, std::move(root));
        ASSERT_FALSE(result) << type;
        EXPECT_EQ(result.error().detail, "v13 conductive component needs segmentation") << type;
    }
    // Mode must be exactly "automatic" or "manual". Automatic with segmentCount or a lone
    // distribution is refused. Manual needs an unsigned segmentCount from 1 to 100000 and nothing
    // else: 0, 100001, 5.0 and -5 are all refused, and so is an added fineEndCount.
    constexpr std::string_view invalid = "v13 segmentation is invalid or conflicts with v14";
    expect_failures({
        {13, R"({"components": "none"})", "components must be an array"},
        {13, R"({"components": [true]})", "v13 component must be an object"},
        {13, R"({"components": [{}]})", "v13 component type must be a string"},
        {13, R"({"components": [{"type": 7}]})", "v13 component type must be a string"},
        {13, R"({"components": [{"type": "z5ka.vertical"}]})", "v13 conductive component needs segmentation"},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": []}]})",
         "v13 conductive component needs segmentation"},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation": "automatic"}}]})",
         "v13 conductive component needs segmentation"},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation": {}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation": {"mode": 1}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation": {"mode": "Automatic"}}}]})",
         invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "automatic", "segmentCount": 5}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "automatic", "distribution": "uniform"}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation": {"mode": "manual"}}}]})",
         invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "manual", "segmentCount": 100001}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "manual", "segmentCount": 0}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "manual", "segmentCount": 5.0}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "manual", "segmentCount": -5}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "manual", "segmentCount": 5, "fineEndCount": 1}}}]})", invalid},
        {13, R"({"components": [{"type": "z5ka.vertical", "properties": {"segmentation":
                {"mode": "manual", "fineEndCount": 1}}}]})", invalid},
    });
}

TEST(Migration, StepFourteenMovesIdentifiersToTheNewNamespace) {
    // Material kinds, component types and the dipole's mode move to the new prefix. The vertical's
    // mode text, the group's member ids and other property values stay as written, since only
    // those keys on those objects are mapped.
    expect_steps({
        {14, R"({"formatVersion": 14,
                 "materials": [{"kind": "z5ka.material.aluminum", "name": "Al"}, {"kind": "z5ka.material.custom"}],
                 "components": [
                     {"type": "z5ka.dipole", "properties": {"mode": "z5ka.dipole.straight", "materialId": "m"}},
                     {"type": "z5ka.vertical", "properties": {"mode": "z5ka.dipole.straight"}},
                     {"type": "z5ka.delta-loop-array"},
                     {"type": "z5ka.component-group", "properties": {"memberIds": ["z5ka.yagi"]}}]})",
         R"({"formatVersion": 15,
                 "materials": [{"kind": "wyro.material.aluminum", "name": "Al"}, {"kind": "wyro.material.custom"}],
                 "components": [
                     {"type": "wyro.dipole", "properties": {"mode": "wyro.dipole.straight", "materialId": "m"}},
                     {"type": "wyro.vertical", "properties": {"mode": "z5ka.dipole.straight"}},
                     {"type": "wyro.delta-loop-array"},
                     {"type": "wyro.component-group", "properties": {"memberIds": ["z5ka.yagi"]}}]})"},
    });
    // Materials are checked before components. An identifier already under the new prefix, a
    // different case or an unknown name is refused. Every component needs a string type here, and
    // a dipole needs object properties with a known mode string.
    expect_failures({
        {14, R"({"components": []})", "v14 materials must be an array"},
        {14, R"({"materials": [[]], "components": []})", "v14 material must be an object"},
        {14, R"({"materials": [{}], "components": []})", "v14 material kind must be a string"},
        {14, R"({"materials": [{"kind": "wyro.material.copper"}], "components": []})", "v14 material kind is unsupported"},
        // Materials come first, whatever the components hold.
        {14, R"({"materials": [{"kind": null}]})", "v14 material kind must be a string"},
        {14, R"({"materials": []})", "components must be an array"},
        {14, R"({"materials": [], "components": [0]})", "v14 component must be an object"},
        {14, R"({"materials": [], "components": [{}]})", "v14 component type must be a string"},
        {14, R"({"materials": [], "components": [{"type": ["z5ka.yagi"]}]})", "v14 component type must be a string"},
        {14, R"({"materials": [], "components": [{"type": "z5ka.Yagi"}]})", "v14 component type is unsupported"},
        {14, R"({"materials": [], "components": [{"type": "wyro.yagi"}]})", "v14 component type is unsupported"},
        {14, R"({"materials": [], "components": [{"type": "z5ka.dipole"}]})", "v14 Dipole properties must be an object"},
        {14, R"({"materials": [], "components": [{"type": "z5ka.dipole", "properties": []}]})",
         "v14 Dipole properties must be an object"},
        {14, R"({"materials": [], "components": [{"type": "z5ka.dipole", "properties": {}}]})",
         "v14 Dipole mode must be a string"},
        {14, R"({"materials": [], "components": [{"type": "z5ka.dipole", "properties": {"mode": "straight"}}]})",
         "v14 Dipole mode is unsupported"},
    });
}

// map_legacy_identifier builds its detail from the label argument and leaves the object unchanged
// when it refuses. It matches only the exact whole text: case, surrounding spaces, a prefix, or an
// identifier from another table all fail.
TEST(Migration, LegacyIdentifierMatchesWholeTextOnly) {
    struct Case {
        std::string_view object;
        std::string_view detail;
    };
    const Case refused[] = {
        {R"({})", "label must be a string"},
        {R"({"kind": null})", "label must be a string"},
        {R"({"kind": 1})", "label must be a string"},
        {R"({"other": "z5ka.material.copper"})", "label must be a string"},
        {R"({"kind": ""})", "label is unsupported"},
        {R"({"kind": "z5ka.material.Copper"})", "label is unsupported"},
        {R"({"kind": " z5ka.material.copper"})", "label is unsupported"},
        {R"({"kind": "z5ka.material.copper "})", "label is unsupported"},
        {R"({"kind": "z5ka.material"})", "label is unsupported"},
        {R"({"kind": "z5ka.dipole.straight"})", "label is unsupported"},
    };
    for (const auto& c : refused) {
        json object = parse(c.object);
        const std::string before = text_of(object);
        auto status = map_legacy_identifier(object, "kind", LEGACY_MATERIAL_KINDS, "label");
        ASSERT_FALSE(status) << c.object;
        EXPECT_EQ(status.error().code, DomainErrorCode::ProjectMigrationFailed);
        EXPECT_EQ(status.error().detail, c.detail) << c.object;
        EXPECT_EQ(text_of(object), before) << c.object;
    }

    // Only the named key is rewritten; a legacy identifier under another key, here name, stays as
    // it is.
    json component = parse(R"({"type": "z5ka.quad-loop", "name": "z5ka.yagi"})");
    ASSERT_TRUE(map_legacy_identifier(component, "type", LEGACY_COMPONENT_TYPES, "label"));
    EXPECT_EQ(text_of(component), text_of(parse(R"({"type": "wyro.quad-loop", "name": "z5ka.yagi"})")));

    // The dipole-mode table maps the inverted-V mode the same way.
    json properties = parse(R"({"mode": "z5ka.dipole.inverted-v"})");
    ASSERT_TRUE(map_legacy_identifier(properties, "mode", LEGACY_DIPOLE_MODES, "label"));
    EXPECT_EQ(text_of(properties), text_of(parse(R"({"mode": "wyro.dipole.inverted-v"})")));
}

}  // namespace
