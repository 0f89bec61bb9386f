/*
 * Checks the project-file component decoders against JSON fixtures: attachments, Yagi elements and
 * matching, Loop Array elements, the small u32, point and rotation readers, the common component
 * keys and whole component records. Fixtures are parsed under the project file limits, changed
 * through Edit lists of JSON pointers, and decoded. Successes are compared with values built by
 * the domain constructors, and failures with exact DomainError values. Most rejection cases break
 * one key and also remove or spoil a key read later, so the expected error shows which check runs
 * first. Where a list holds several bad items, only the first failure is expected.
 */
#include "orvex/io/project_file/component_decoding.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/segmentation.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace orvex::io {
namespace {

using domain::DomainError;
using domain::DomainErrorCode;
using nlohmann::json;

// Fixed IDs let decoded and expected components compare equal. REFLECTOR_ID through SHUNT_ID
// repeat the literal id text inside the element and matching fixtures below, so any change to one
// must be made in both.
constexpr std::string_view COMPONENT_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000001";
constexpr std::string_view PARENT_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000002";
constexpr std::string_view MATERIAL_ID = "00000000-0000-4000-8000-000000000001";
constexpr std::string_view REFLECTOR_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000011";
constexpr std::string_view DRIVEN_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000012";
constexpr std::string_view ROD_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000021";
constexpr std::string_view TAP_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000022";
constexpr std::string_view SERIES_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000023";
constexpr std::string_view INPUT_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000024";
constexpr std::string_view SHUNT_ID = "5b0c6a52-1d2e-4f3a-9b4c-000000000025";

// Parses with PROJECT_FILE_LIMITS so fixtures pass the same gate as stored files. On failure the
// test is marked failed and a null json is returned, so the next step reports a decode error
// instead of dereferencing an empty result.
json parse(std::string_view text) {
    auto parsed = parse_json_with_limits(text, PROJECT_FILE_LIMITS);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : json();
}

// Only for IDs known to parse, because value() is taken without a check.
domain::ObjectId id_of(std::string_view text) { return domain::parse_object_id(text).value(); }

// A JSON pointer and the JSON text to put there; an empty text removes the key.
struct Edit {
    // An empty pointer names the whole document, so a value there replaces the record entirely, as
    // in the cases that turn it into [] or null.
    std::string pointer;
    // JSON text, parsed with the same limits as the fixtures.
    std::string value;
};

json with_edits(json value, const std::vector<Edit>& edits) {
    for (const Edit& edit : edits) {
        const json::json_pointer pointer(edit.pointer);
        // Edits apply in order. A removal erases the last token from its parent, which is found
        // with at() and so must exist. A write through the pointer adds the key, and any missing
        // objects on its path, when they are absent. This is how unknown keys such as /extra get
        // in.
        if (edit.value.empty())
            value.at(pointer.parent_pointer()).erase(pointer.back());
        else
            value[pointer] = parse(edit.value);
    }
    return value;
}

// Expected error for a malformed shape: a wrong JSON type, a missing key, or enum text the decoder
// does not support.
DomainError project_data(std::string detail) {
    return domain::make_error(DomainErrorCode::InvalidProjectData, std::move(detail));
}

// Expected error for a well-shaped value that a domain rule rejects, such as a non-positive
// dimension.
DomainError component_error(std::string detail) {
    return domain::make_error(DomainErrorCode::InvalidComponent, std::move(detail));
}

// When the result holds a value, marks the test failed and returns a default DomainError. The
// comparison that follows then fails as well, instead of reading error() of a success.
template <class T>
DomainError error_of(const domain::Result<T>& result) {
    EXPECT_FALSE(result);
    return result ? DomainError{} : result.error();
}

// ---------------------------------------------------------------------------
// Fixtures

std::string id_json(std::string_view id) { return "\"" + std::string(id) + "\""; }

// Builds a complete component record with every common key filled: enabled true, visible false,
// name Radiator, position (1.5, -2, 3) and a rotation equal to ROTATION. It also puts materialId
// and manual 12-segment segmentation inside properties.
json record(std::string_view type, std::string_view properties) {
    json value = parse(R"({
        "enabled": true,
        "id": )" + id_json(COMPONENT_ID) + R"(,
        "name": "Radiator",
        "placement": {"positionMeters": [1.5, -2, 3], "rotationMatrix": [0, -1, 0, 1, 0, 0, 0, 0, 1]},
        "properties": {"materialId": )" + id_json(MATERIAL_ID) + R"(,
                       "segmentation": {"mode": "manual", "segmentCount": 12}},
        "visibleInDesignView": false
    })");
    // Set after parsing so the type text needs no escaping inside the template.
    value["type"] = std::string(type);
    // update merges only top-level keys. Type keys join materialId and segmentation, and a
    // segmentation object given here would replace the default one whole.
    value["properties"].update(parse(properties));
    return value;
}

// Per-type properties that are merged into record(). Each one decodes to the matching expected
// component in DecodesEveryType.
constexpr std::string_view STRAIGHT_WIRE_PROPERTIES =
    R"({"localStartMeters": [0, 0, 0], "localEndMeters": [0, 0, 10.5], "diameterMeters": 0.002})";
constexpr std::string_view VERTICAL_PROPERTIES = R"({"heightMeters": 10, "diameterMeters": 0.02})";
constexpr std::string_view DIPOLE_PROPERTIES = R"({"totalLengthMeters": 20.0, "diameterMeters": 0.002,
    "mode": "wyro.dipole.inverted-v", "invertedVIncludedAngleRadians": 2.0, "symmetryEnabled": false})";
// A null centerAttachment leaves the radial system unattached, so its stored position is kept;
// RadialParentReplacesTheTranslation sets a named attachment instead.
constexpr std::string_view RADIAL_PROPERTIES = R"({"count": 4, "lengthMeters": 5.0, "startAzimuthRadians": 0.25,
    "elevationRadians": -0.5, "diameterMeters": 0.002, "centerAttachment": null})";
constexpr std::string_view LOOP_PROPERTIES = R"({"widthMeters": 3, "heightMeters": 2.5, "diameterMeters": 0.002})";

// Builds one Loop Array element whose name is "Loop " plus the role. std::to_string writes the
// boom with six decimals, e.g. -1.5 as -1.500000, which still parses to -1.5.
std::string loop_array_element_json(std::string_view id, std::string_view role, double boom) {
    return R"({"id": )" + id_json(id) + R"(, "name": "Loop )" + std::string(role) + R"(", "role": ")" +
           std::string(role) + R"(", "boomPositionMeters": )" + std::to_string(boom) +
           R"(, "widthMeters": 3.1, "heightMeters": 2.9, "diameterMeters": 0.003})";
}

// A reflector at -1.5 m and a driven element at 0 m: two elements with exactly one Driven, which
// the Loop Array rules in RejectsTypePropertiesInOrder require.
std::string loop_array_properties() {
    return R"({"elements": [)" + loop_array_element_json(REFLECTOR_ID, "reflector", -1.5) + ", " +
           loop_array_element_json(DRIVEN_ID, "driven", 0.0) + "]}";
}

// One linearRod section of half-length 5.25 m; per the role_geometry error below, a passive
// element needs linear-rod geometry.
constexpr std::string_view REFLECTOR_ELEMENT = R"({"boomPositionMeters": -2, "diameterProfile":
    [{"diameterMeters": 0.01, "halfLengthMeters": 5.25}], "geometry": "linearRod",
    "id": "5b0c6a52-1d2e-4f3a-9b4c-000000000011", "name": "Reflector", "role": "reflector"})";
// Two continuousLinear sections with half-lengths 2 and 3, so the decoded total length is 2 × (2 +
// 3) = 10 m.
constexpr std::string_view DRIVEN_ELEMENT = R"({"boomPositionMeters": 0, "diameterProfile":
    [{"diameterMeters": 0.012, "halfLengthMeters": 2}, {"diameterMeters": 0.01, "halfLengthMeters": 3}],
    "geometry": "continuousLinear", "id": "5b0c6a52-1d2e-4f3a-9b4c-000000000012", "name": "Driven",
    "role": "driven"})";
// Gamma parts, each with its own ID. There is no shuntCapacitor, which only the omega type reads.
constexpr std::string_view GAMMA_MATCHING = R"({"type": "gamma",
    "rod": {"id": "5b0c6a52-1d2e-4f3a-9b4c-000000000021", "lengthMeters": 1.0, "spacingMeters": 0.15,
            "diameterMeters": 0.006},
    "tap": {"id": "5b0c6a52-1d2e-4f3a-9b4c-000000000022", "positionMeters": 1.0},
    "seriesCapacitor": {"id": "5b0c6a52-1d2e-4f3a-9b4c-000000000023", "capacitanceFarads": 1e-10},
    "input": {"id": "5b0c6a52-1d2e-4f3a-9b4c-000000000024"}})";
// Added when a case turns the gamma fixture into omega.
constexpr std::string_view SHUNT_CAPACITOR =
    R"({"id": "5b0c6a52-1d2e-4f3a-9b4c-000000000025", "capacitanceFarads": 2e-10})";

// Reflector, driven and gamma matching under the keys the Yagi decoder reads.
std::string yagi_properties() {
    return R"({"elements": [)" + std::string(REFLECTOR_ELEMENT) + ", " + std::string(DRIVEN_ELEMENT) +
           R"(], "matching": )" + std::string(GAMMA_MATCHING) + "}";
}

// The values the fixtures hold, built by the domain constructors.
const domain::Vector3 POSITION = domain::new_vector3(1.5, -2.0, 3.0).value();
// Holds the same nine numbers as the record's rotationMatrix, in the same order.
const domain::Rotation ROTATION = domain::new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();
// Equals the default segmentation object: manual mode, 12 segments.
const domain::SegmentationPreference MANUAL_12 = domain::new_manual_segmentation(12).value();

domain::Length meters(double value) { return domain::new_length(value).value(); }

// Mirrors loop_array_properties(), built through the domain constructors with the same order and
// values.
std::vector<domain::LoopArrayElement> expected_loop_array_elements() {
    return {
        domain::new_loop_array_element(id_of(REFLECTOR_ID), "Loop reflector", domain::ElementRole::Reflector,
                                       meters(-1.5), meters(3.1), meters(2.9), meters(0.003))
            .value(),
        domain::new_loop_array_element(id_of(DRIVEN_ID), "Loop driven", domain::ElementRole::Driven, meters(0.0),
                                       meters(3.1), meters(2.9), meters(0.003))
            .value(),
    };
}

// Mirrors REFLECTOR_ELEMENT and DRIVEN_ELEMENT. Each diameter section takes the half-length first
// and then the diameter.
std::vector<domain::YagiElement> expected_yagi_elements() {
    return {
        domain::new_yagi_element(id_of(REFLECTOR_ID), "Reflector", domain::ElementRole::Reflector,
                                 domain::YagiElementGeometry::LinearRod, meters(-2.0),
                                 {domain::new_yagi_diameter_section(meters(5.25), meters(0.01)).value()})
            .value(),
        domain::new_yagi_element(id_of(DRIVEN_ID), "Driven", domain::ElementRole::Driven,
                                 domain::YagiElementGeometry::ContinuousLinear, meters(0.0),
                                 {domain::new_yagi_diameter_section(meters(2.0), meters(0.012)).value(),
                                  domain::new_yagi_diameter_section(meters(3.0), meters(0.01)).value()})
            .value(),
    };
}

// The values GAMMA_MATCHING holds. Both shunt fields stay empty; the omega case fills them from
// SHUNT_CAPACITOR's ID and capacitance.
domain::YagiMatchingValues gamma_values() {
    return domain::YagiMatchingValues{
        .rod_id = id_of(ROD_ID),
        .tap_id = id_of(TAP_ID),
        .series_capacitor_id = id_of(SERIES_ID),
        .input_id = id_of(INPUT_ID),
        .shunt_capacitor_id = std::nullopt,
        .rod_length = meters(1.0),
        .rod_spacing = meters(0.15),
        .rod_diameter = meters(0.006),
        .tap_position = meters(1.0),
        .series_capacitance = domain::new_capacitance(1e-10).value(),
        .shunt_capacitance = std::nullopt,
    };
}

// Moves a built component onto the heap as its base type; only for builds known to succeed, since
// value() is unchecked.
template <class Component>
std::unique_ptr<domain::SemanticComponent> boxed(domain::Result<Component> built) {
    return std::make_unique<Component>(std::move(built).value());
}

// Compares a decoded record with an expected component by same_semantics and type_id. A decode
// failure stops here with its display text, and a semantic mismatch prints both debug strings.
void expect_same_component(const domain::Result<std::unique_ptr<domain::SemanticComponent>>& decoded,
                           const domain::SemanticComponent& expected, std::string_view what) {
    ASSERT_TRUE(decoded) << what << ": " << decoded.error().display();
    EXPECT_TRUE((*decoded)->same_semantics(expected)) << what << "\n"
                                                      << (*decoded)->debug_string() << "\n"
                                                      << expected.debug_string();
    EXPECT_EQ((*decoded)->type_id(), expected.type_id()) << what;
}

// ---------------------------------------------------------------------------
// Attachments

TEST(AttachmentDecoding, DecodesBothKinds) {
    // For the named kind, subElementId and normalizedPosition are not read, even when their types
    // are wrong.
    const auto named = decode_attachment(parse(R"({"componentId": ")" + std::string(PARENT_ID) +
                                               R"(", "kind": "named", "name": "Top",
        "subElementId": 5, "normalizedPosition": "not read"})"));
    ASSERT_TRUE(named);
    EXPECT_EQ(*named, domain::new_named_attachment_reference(id_of(PARENT_ID), "Top").value());

    // 124 visible bytes with two spaces at each end make 128 bytes. The label is kept untrimmed,
    // while the 129-byte label in RejectsInOrder is refused.
    const std::string label = "  " + std::string(124, 'w') + "  ";
    struct Case {
        std::string position;
        double expected;
    };
    // "-0.0" is accepted and comes back as +0.0. signbit checks this separately, because -0.0 ==
    // 0.0 is true.
    const Case cases[] = {{"0", 0.0}, {"1", 1.0}, {"0.25", 0.25}, {"-0.0", 0.0}};
    for (const Case& c : cases) {
        // name holds a number here, because the conductor kind does not read it.
        json value = parse(R"({"componentId": ")" + std::string(PARENT_ID) + R"(", "kind": "normalizedConductor",
            "name": 7, "normalizedPosition": )" + c.position + "}");
        value["subElementId"] = label;
        const auto decoded = decode_attachment(value);
        ASSERT_TRUE(decoded) << c.position;
        // The conductor kind yields a NormalizedConductorLocation in the location variant.
        const auto* location = std::get_if<domain::NormalizedConductorLocation>(&decoded->location);
        ASSERT_NE(location, nullptr);
        EXPECT_EQ(decoded->component_id, id_of(PARENT_ID));
        EXPECT_EQ(location->sub_element_id, label);
        EXPECT_EQ(location->normalized_position, c.expected) << c.position;
        EXPECT_FALSE(std::signbit(location->normalized_position)) << c.position;
    }
}

TEST(AttachmentDecoding, RejectsInOrder) {
    const json named = parse(R"({"componentId": ")" + std::string(PARENT_ID) + R"(", "kind": "named", "name": "Top"})");
    const json conductor = parse(R"({"componentId": ")" + std::string(PARENT_ID) +
                                 R"(", "kind": "normalizedConductor", "subElementId": "Wire",
        "normalizedPosition": 0.5})");
    // Empty, blank or longer-than-64-byte names all fail this rule; the 64-byte name checked after
    // the loop passes.
    const DomainError bad_name = domain::make_error(
        DomainErrorCode::InvalidAttachment, "Attachment name must contain visible text and be at most 64 bytes");
    // One error covers both a position outside 0..1 and a label that is blank or over 128 bytes.
    const DomainError bad_location =
        domain::make_error(DomainErrorCode::InvalidAttachment,
                           "Normalized conductor location requires a bounded label and position in 0..1");
    struct Case {
        const json* base;
        std::vector<Edit> edits;
        DomainError error;
    };
    // Reading order shown by the pairs: the object, componentId, its ID value (the nil ID is
    // refused), kind, then the kind's own keys. Kind text is matched exactly, so "Named" and
    // "named " both fail. When subElementId is empty and normalizedPosition is removed, the
    // position error is reported, so the label's value rule runs after the number is read.
    const Case cases[] = {
        {&named, {{"", "[]"}}, project_data("Attachment must be an object")},
        {&named, {{"", "null"}}, project_data("Attachment must be an object")},
        {&named, {{"/componentId", ""}, {"/kind", R"("other")"}}, project_data("componentId must be a string")},
        {&named, {{"/componentId", "5"}}, project_data("componentId must be a string")},
        {&named,
         {{"/componentId", R"("00000000-0000-0000-0000-000000000000")"}},
         domain::make_error(DomainErrorCode::InvalidObjectId, "The nil Object ID is reserved as invalid")},
        {&named, {{"/kind", ""}}, project_data("kind must be a string")},
        {&named, {{"/kind", R"("Named")"}}, project_data("Unsupported attachment kind")},
        {&named, {{"/kind", R"("named ")"}}, project_data("Unsupported attachment kind")},
        {&named, {{"/name", ""}}, project_data("name must be a string")},
        {&named, {{"/name", "null"}}, project_data("name must be a string")},
        {&named, {{"/name", R"("")"}}, bad_name},
        {&named, {{"/name", R"("   ")"}}, bad_name},
        {&named, {{"/name", "\"" + std::string(65, 'n') + "\""}}, bad_name},
        {&conductor, {{"/subElementId", ""}}, project_data("subElementId must be a string")},
        {&conductor, {{"/subElementId", R"("")"}, {"/normalizedPosition", ""}},
         project_data("normalizedPosition must be finite number")},
        {&conductor, {{"/normalizedPosition", R"("0.5")"}}, project_data("normalizedPosition must be finite number")},
        {&conductor, {{"/normalizedPosition", "1.0000001"}}, bad_location},
        {&conductor, {{"/normalizedPosition", "-0.1"}}, bad_location},
        {&conductor, {{"/subElementId", R"(" \t\r\n")"}}, bad_location},
        {&conductor, {{"/subElementId", "\"" + std::string(129, 'w') + "\""}}, bad_location},
    };
    // Each case edits a copy of its base; the dump shows the input whenever a case fails.
    for (const Case& c : cases) {
        const json value = with_edits(*c.base, c.edits);
        EXPECT_EQ(error_of(decode_attachment(value)), c.error) << value.dump();
    }

    const json longest = with_edits(named, {{"/name", "\"" + std::string(64, 'n') + "\""}});
    EXPECT_TRUE(decode_attachment(longest));
}

// ---------------------------------------------------------------------------
// Yagi elements and matching

TEST(YagiElementDecoding, DecodesElementWithTotalLengthFromProfile) {
    // A stored total length is not read: the profile alone decides it.
    const json item = with_edits(parse(DRIVEN_ELEMENT), {{"/totalLengthMeters", "99"}});
    // The stored totalLengthMeters of 99 is ignored. The result equals the expected driven
    // element, and its length is the 10 m that the profile gives.
    const auto decoded = decode_yagi_element(item);
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ(*decoded, expected_yagi_elements()[1]);
    EXPECT_EQ(decoded->total_length().meters(), 10.0);

    const auto sections = parse(R"([{"halfLengthMeters": 2, "diameterMeters": 0.01},
                                    {"halfLengthMeters": 1, "diameterMeters": 0.008}])");
    const json two = with_edits(parse(DRIVEN_ELEMENT), {{"/diameterProfile", sections.dump()}});
    // Half-lengths 2 and 1 give 2 × (2 + 1) = 6 m.
    EXPECT_EQ(decode_yagi_element(two)->total_length().meters(), 6.0);
}

TEST(YagiElementDecoding, RejectsInOrder) {
    const json base = parse(REFLECTOR_ELEMENT);
    const std::string section = R"({"diameterMeters": 0.01, "halfLengthMeters": 1})";
    // Builds eleven copies of one section, one more than the 10-section limit.
    std::string eleven = "[";
    for (int i = 0; i < 11; ++i)
        eleven += (i == 0 ? "" : ",") + section;
    eleven += "]";
    // Both a passive element with split geometry and a driven element with linear-rod geometry
    // produce this one error.
    const DomainError role_geometry = component_error(
        "Yagi Driven requires split or continuous geometry and passive elements require linear rods");
    struct Case {
        std::vector<Edit> edits;
        DomainError error;
    };
    // Shape order shown: the object, role, geometry, the diameterProfile array, then each
    // section's keys, then id, name and boomPositionMeters. After that come the element rules for
    // name, section count and role/geometry. The total length is checked last. Half-lengths of
    // 1e308 each pass alone, but their sum already exceeds the double range, so the total fails as
    // a non-finite Length.
    const Case cases[] = {
        {{{"", "[1]"}}, project_data("Yagi element must be an object")},
        {{{"/role", ""}, {"/geometry", ""}}, project_data("role must be a string")},
        {{{"/role", R"("Driven")"}, {"/geometry", "1"}}, project_data("Unsupported Yagi role")},
        {{{"/geometry", "5"}, {"/diameterProfile", ""}}, project_data("geometry must be a string")},
        {{{"/geometry", R"("LinearRod")"}}, project_data("Unsupported Yagi geometry")},
        {{{"/diameterProfile", "{}"}, {"/id", ""}}, project_data("diameterProfile must be an array")},
        {{{"/diameterProfile", "[[]]"}}, project_data("Yagi section must be an object")},
        {{{"/diameterProfile/0/halfLengthMeters", ""}, {"/diameterProfile/0/diameterMeters", ""}},
         project_data("halfLengthMeters must be finite number")},
        {{{"/diameterProfile/0/diameterMeters", R"("0.01")"}}, project_data("diameterMeters must be finite number")},
        // The section's value rule comes before the element's own keys are read.
        {{{"/diameterProfile/0/halfLengthMeters", "0"}, {"/id", ""}, {"/name", ""}},
         component_error("Yagi profile half-length and diameter must be positive")},
        {{{"/id", ""}, {"/name", ""}}, project_data("id must be a string")},
        {{{"/id", R"("not-a-uuid")"}}, domain::parse_object_id("not-a-uuid").error()},
        {{{"/name", "7"}, {"/boomPositionMeters", ""}}, project_data("name must be a string")},
        {{{"/boomPositionMeters", "null"}}, project_data("boomPositionMeters must be finite number")},
        {{{"/name", R"("")"}, {"/diameterProfile", "[]"}},
         component_error("Yagi element name must contain bounded visible text")},
        {{{"/diameterProfile", "[]"}}, component_error("Yagi diameter profile requires between 1 and 10 sections")},
        {{{"/diameterProfile", eleven}}, component_error("Yagi diameter profile requires between 1 and 10 sections")},
        {{{"/geometry", R"("splitDipole")"}}, role_geometry},
        {{{"/role", R"("driven")"}}, role_geometry},
        {{{"/diameterProfile",
           R"([{"diameterMeters": 0.01, "halfLengthMeters": 1e308},
                {"diameterMeters": 0.01, "halfLengthMeters": 1e308}])"}},
         domain::make_error(DomainErrorCode::NonFiniteValue, "Length must contain a finite SI value")},
    };
    for (const Case& c : cases) {
        const json item = with_edits(base, c.edits);
        EXPECT_EQ(error_of(decode_yagi_element(item)), c.error) << item.dump();
    }
}

TEST(YagiElementDecoding, ListKeepsOrderAndReportsTheFirstFailure) {
    const json reflector = parse(REFLECTOR_ELEMENT);
    const json driven = parse(DRIVEN_ELEMENT);
    const std::vector<json> good{reflector, driven};
    // Decoded elements keep input order.
    const auto decoded = decode_yagi_elements(good);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, expected_yagi_elements());

    // The second item's role differs only in case and the fourth lacks a name. Only the second
    // item's error comes back, so decoding stops at the first failure.
    const std::vector<json> bad{reflector, with_edits(driven, {{"/role", R"("DRIVEN")"}}), driven,
                                with_edits(driven, {{"/name", ""}})};
    EXPECT_EQ(error_of(decode_yagi_elements(bad)), project_data("Unsupported Yagi role"));
    // An empty span is not an error and yields an empty list. The 2..1024 count rule appears only
    // at component level, in RejectsTypePropertiesInOrder.
    EXPECT_TRUE(decode_yagi_elements(std::span<const json>{})->empty());
}

TEST(YagiMatchingDecoding, DecodesEachKind) {
    // Type none reads nothing else, so a numeric rod and a tap with a bad ID are ignored and no
    // values are kept.
    const auto none = decode_yagi_matching(parse(R"({"type": "none", "rod": 5, "tap": {"id": "x"}})"));
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, (domain::YagiMatchingSystem{domain::MatchingKind::None, std::nullopt}));

    // A gamma match ignores a shunt capacitor, whatever it holds.
    const auto gamma = decode_yagi_matching(with_edits(parse(GAMMA_MATCHING), {{"/shuntCapacitor", "[]"}}));
    ASSERT_TRUE(gamma) << gamma.error().display();
    // The expected value comes from validate_yagi_matching on the same numbers. The decoder is
    // therefore held to the domain rules rather than to fields set by hand.
    EXPECT_EQ(*gamma, domain::validate_yagi_matching(domain::MatchingKind::Gamma, gamma_values()).value());

    // Omega is the gamma fixture with the type changed and a shunt capacitor added. Its expected
    // values extend gamma_values() with SHUNT_ID and 2e-10 F.
    const json omega_json =
        with_edits(parse(GAMMA_MATCHING), {{"/type", R"("omega")"}, {"/shuntCapacitor", std::string(SHUNT_CAPACITOR)}});
    domain::YagiMatchingValues omega_values = gamma_values();
    omega_values.shunt_capacitor_id = id_of(SHUNT_ID);
    omega_values.shunt_capacitance = domain::new_capacitance(2e-10).value();
    const auto omega = decode_yagi_matching(omega_json);
    ASSERT_TRUE(omega) << omega.error().display();
    EXPECT_EQ(*omega, domain::validate_yagi_matching(domain::MatchingKind::Omega, omega_values).value());

    // A negative tap position is accepted; only zero is refused, as the invalid_matching case with
    // 0 shows.
    const auto negative_tap =
        decode_yagi_matching(with_edits(parse(GAMMA_MATCHING), {{"/tap/positionMeters", "-0.5"}}));
    ASSERT_TRUE(negative_tap);
    EXPECT_EQ(negative_tap->values->tap_position.meters(), -0.5);
}

TEST(YagiMatchingDecoding, RejectsInOrder) {
    const json gamma = parse(GAMMA_MATCHING);
    // One error covers every value rule: duplicate part IDs, non-positive sizes or capacitances,
    // and a zero tap.
    const DomainError invalid_matching = component_error(
        "Yagi matching requires unique part IDs and valid positive dimensions/capacitances with a non-zero tap");
    struct Case {
        std::vector<Edit> edits;
        DomainError error;
    };
    // The type is read before any part object. Among the numbers, rod length comes before spacing
    // and tap position before series capacitance. Giving the tap the rod's ID breaks the unique-ID
    // rule. With type omega a shuntCapacitor object is required, and it needs both an id and a
    // capacitance that passes the value rules.
    const Case cases[] = {
        {{{"/type", ""}, {"/rod", ""}}, project_data("type must be a string")},
        {{{"/type", "1"}}, project_data("type must be a string")},
        {{{"/type", R"("Gamma")"}, {"/rod", ""}}, project_data("Unsupported Yagi matching type")},
        {{{"/rod", ""}, {"/tap", ""}}, project_data("rod must be an object")},
        {{{"/tap", "[]"}, {"/seriesCapacitor", ""}}, project_data("tap must be an object")},
        {{{"/seriesCapacitor", "null"}, {"/input", ""}}, project_data("seriesCapacitor must be an object")},
        // Every part object is checked before any ID is read.
        {{{"/input", R"("x")"}, {"/rod/id", ""}}, project_data("input must be an object")},
        {{{"/rod/id", R"("00000000-0000-0000-0000-000000000000")"}, {"/tap/id", ""}},
         domain::make_error(DomainErrorCode::InvalidObjectId, "The nil Object ID is reserved as invalid")},
        // IDs are read before any number.
        {{{"/input/id", ""}, {"/rod/lengthMeters", ""}}, project_data("id must be a string")},
        {{{"/rod/lengthMeters", ""}, {"/rod/spacingMeters", ""}}, project_data("lengthMeters must be finite number")},
        {{{"/rod/spacingMeters", R"("0.1")"}, {"/tap/positionMeters", ""}},
         project_data("spacingMeters must be finite number")},
        {{{"/rod/diameterMeters", "true"}}, project_data("diameterMeters must be finite number")},
        {{{"/tap/positionMeters", ""}, {"/seriesCapacitor/capacitanceFarads", ""}},
         project_data("positionMeters must be finite number")},
        {{{"/seriesCapacitor/capacitanceFarads", "null"}}, project_data("capacitanceFarads must be finite number")},
        {{{"/tap/positionMeters", "0"}}, invalid_matching},
        {{{"/tap/id", "\"" + std::string(ROD_ID) + "\""}}, invalid_matching},
        {{{"/rod/lengthMeters", "-1"}}, invalid_matching},
        {{{"/type", R"("omega")"}}, project_data("shuntCapacitor must be an object")},
        {{{"/type", R"("omega")"}, {"/shuntCapacitor", R"({"capacitanceFarads": 1e-10})"}},
         project_data("id must be a string")},
        {{{"/type", R"("omega")"}, {"/shuntCapacitor", "{\"id\": \"" + std::string(SHUNT_ID) + "\"}"}},
         project_data("capacitanceFarads must be finite number")},
        {{{"/type", R"("omega")"},
          {"/shuntCapacitor", "{\"id\": \"" + std::string(SHUNT_ID) + "\", \"capacitanceFarads\": 0}"}},
         invalid_matching},
    };
    for (const Case& c : cases) {
        const json value = with_edits(gamma, c.edits);
        EXPECT_EQ(error_of(decode_yagi_matching(value)), c.error) << value.dump();
    }
}

// ---------------------------------------------------------------------------
// Loop Array elements

TEST(LoopArrayElementDecoding, DecodesInOrder) {
    // get_ref hands the decoder the stored array without converting it; at() throws if elements
    // were missing.
    const json items = parse(loop_array_properties()).at("elements");
    const auto decoded = decode_loop_array_elements(items.get_ref<const json::array_t&>());
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ(*decoded, expected_loop_array_elements());
}

TEST(LoopArrayElementDecoding, RejectsInOrder) {
    const json base = parse(loop_array_element_json(DRIVEN_ID, "driven", 0.0));
    struct Case {
        std::vector<Edit> edits;
        DomainError error;
    };
    // Order shown: the object, id, name, role, boomPositionMeters, width, height and diameter.
    // Then the name rule runs before the positive-size rule. Role text must match exactly, so
    // "Driven" fails.
    const Case cases[] = {
        {{{"", R"("element")"}}, project_data("Loop Array element must be an object")},
        {{{"/id", ""}, {"/name", ""}}, project_data("id must be a string")},
        {{{"/name", ""}, {"/role", R"("bad")"}}, project_data("name must be a string")},
        {{{"/role", "null"}}, project_data("role must be a string")},
        {{{"/role", R"("Driven")"}, {"/widthMeters", ""}}, project_data("Unsupported array role")},
        {{{"/boomPositionMeters", R"("0")"}, {"/widthMeters", ""}},
         project_data("boomPositionMeters must be finite number")},
        {{{"/widthMeters", ""}, {"/heightMeters", ""}}, project_data("widthMeters must be finite number")},
        {{{"/heightMeters", "[]"}, {"/diameterMeters", ""}}, project_data("heightMeters must be finite number")},
        {{{"/diameterMeters", ""}}, project_data("diameterMeters must be finite number")},
        {{{"/name", R"(" ")"}, {"/heightMeters", "0"}},
         component_error("Loop Array element name must contain bounded visible text")},
        {{{"/heightMeters", "0"}}, component_error("Loop width, height and diameter must be positive")},
    };
    for (const Case& c : cases) {
        const json item = with_edits(base, c.edits);
        EXPECT_EQ(error_of(decode_loop_array_element(item)), c.error) << item.dump();
    }

    // A negative boom position is accepted as is.
    const auto negative_boom = decode_loop_array_element(with_edits(base, {{"/boomPositionMeters", "-3"}}));
    ASSERT_TRUE(negative_boom);
    EXPECT_EQ(negative_boom->boom_position.meters(), -3.0);

    // The second item's role has a trailing space and the third has no id; only the role error is
    // reported.
    const std::vector<json> items{base, with_edits(base, {{"/role", R"("reflector ")"}}),
                                  with_edits(base, {{"/id", ""}})};
    EXPECT_EQ(error_of(decode_loop_array_elements(items)), project_data("Unsupported array role"));
}

// ---------------------------------------------------------------------------
// Small readers

TEST(ComponentFieldReaders, U32Field) {
    // The accepted range is 0..4294967295, and one over reports "exceeds u32". 12.0 and 1e1 parse
    // as floats and -1 as a signed integer, so they fail the unsigned-integer test.
    // 18446744073709551616 is 2^64, which does not fit an unsigned 64-bit integer. It therefore
    // parses as a float and fails that test rather than the range test. A missing key gets the
    // same message.
    const json object = parse(R"({"twelve": 12, "max": 4294967295, "over": 4294967296, "float": 12.0,
        "negative": -1, "text": "12", "beyond": 18446744073709551616, "exponent": 1e1})");
    EXPECT_EQ(*read_u32_field(object, "twelve"), 12u);
    EXPECT_EQ(*read_u32_field(object, "max"), 4294967295u);
    struct Case {
        std::string_view key;
        std::string_view detail;
    };
    const Case cases[] = {
        {"over", "over exceeds u32"},
        {"float", "float must be unsigned integer"},
        {"negative", "negative must be unsigned integer"},
        {"text", "text must be unsigned integer"},
        {"beyond", "beyond must be unsigned integer"},
        {"exponent", "exponent must be unsigned integer"},
        {"missing", "missing must be unsigned integer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(read_u32_field(object, c.key)), project_data(std::string(c.detail))) << c.key;
}

TEST(ComponentFieldReaders, PointAndRotationArrays) {
    const auto array = [](std::string_view text) { return parse(text).get<json::array_t>(); };
    EXPECT_EQ(*read_point3_array(array("[1, -2, 3.5]")), domain::new_point3(1, -2, 3.5).value());
    // A point needs exactly three numbers; both two and four fail the count check.
    EXPECT_EQ(error_of(read_point3_array(array("[0, 0]"))), project_data("Point requires three numbers"));
    EXPECT_EQ(error_of(read_point3_array(array("[0, 0, 0, 0]"))), project_data("Point requires three numbers"));
    EXPECT_EQ(error_of(read_point3_array(array(R"([0, "1", 2])"))), project_data("Expected finite number"));

    EXPECT_EQ(*read_rotation_array(array("[1, 0, 0, 0, 1, 0, 0, 0, 1]")), domain::Rotation::identity());
    EXPECT_EQ(error_of(read_rotation_array(array("[1, 0, 0, 0, 1, 0, 0, 0]"))),
              project_data("Rotation requires nine numbers"));
    EXPECT_EQ(error_of(read_rotation_array(array("[]"))), project_data("Rotation requires nine numbers"));
    EXPECT_EQ(error_of(read_rotation_array(array("[1, 0, 0, 0, 1, 0, 0, 0, null]"))),
              project_data("Expected finite number"));
    // Doubling one axis leaves the matrix non-orthonormal. The reader passes on new_rotation's own
    // error, whose code is DegenerateGeometry.
    const auto skewed = read_rotation_array(array("[1, 0, 0, 0, 2, 0, 0, 0, 1]"));
    EXPECT_EQ(error_of(skewed), domain::new_rotation(1, 0, 0, 0, 2, 0, 0, 0, 1).error());
    EXPECT_EQ(error_of(skewed).code, DomainErrorCode::DegenerateGeometry);
}

// ---------------------------------------------------------------------------
// Component records

TEST(ComponentCommonFields, ReadsTheSharedKeys) {
    // The common reader does not check the type text, so any string passes.
    const json value = record("wyro.anything", "{}");
    const auto fields = read_component_common_fields(value);
    ASSERT_TRUE(fields) << fields.error().display();
    EXPECT_EQ(fields->id, id_of(COMPONENT_ID));
    EXPECT_EQ(fields->name, "Radiator");
    EXPECT_TRUE(fields->enabled);
    EXPECT_FALSE(fields->visible_in_design_view);
    EXPECT_EQ(fields->position, domain::new_point3(1.5, -2, 3).value());
    EXPECT_EQ(fields->rotation, ROTATION);
    // properties points into value itself rather than holding a copy, so fields must not outlive
    // the json it was read from.
    EXPECT_EQ(fields->properties, &value.at("properties"));
}

TEST(ComponentCommonFields, RejectsInOrder) {
    const json base = record("wyro.vertical", VERTICAL_PROPERTIES);
    struct Case {
        std::vector<Edit> edits;
        DomainError error;
    };
    // Order shown: the object, the placement object, id, name, enabled, visibleInDesignView,
    // positionMeters, rotationMatrix and properties. A matrix with determinant -1 is a reflection
    // and gets new_rotation's error. decode_component_record is checked on the same inputs, so it
    // runs these reads in the same order when the type is present.
    const Case cases[] = {
        {{{"", "[]"}}, project_data("Component must be an object")},
        {{{"/placement", ""}, {"/id", ""}}, project_data("placement must be an object")},
        {{{"/placement", "[]"}}, project_data("placement must be an object")},
        {{{"/id", ""}, {"/name", ""}}, project_data("id must be a string")},
        {{{"/id", R"("00000000-0000-0000-0000-000000000000")"}, {"/name", ""}},
         domain::make_error(DomainErrorCode::InvalidObjectId, "The nil Object ID is reserved as invalid")},
        {{{"/name", "null"}, {"/enabled", ""}}, project_data("name must be a string")},
        {{{"/enabled", R"("true")"}, {"/visibleInDesignView", ""}}, project_data("enabled must be boolean")},
        {{{"/visibleInDesignView", "0"}, {"/placement/positionMeters", ""}},
         project_data("visibleInDesignView must be boolean")},
        {{{"/placement/positionMeters", "{}"}, {"/placement/rotationMatrix", ""}},
         project_data("positionMeters must be an array")},
        {{{"/placement/positionMeters", "[0, 0]"}, {"/placement/rotationMatrix", ""}},
         project_data("Point requires three numbers")},
        {{{"/placement/positionMeters", R"([0, "1", 2])"}}, project_data("Expected finite number")},
        {{{"/placement/rotationMatrix", ""}, {"/properties", ""}}, project_data("rotationMatrix must be an array")},
        {{{"/placement/rotationMatrix", "[1, 0, 0]"}, {"/properties", ""}},
         project_data("Rotation requires nine numbers")},
        {{{"/placement/rotationMatrix", "[1, 0, 0, 0, 1, 0, 0, 0, -1]"}, {"/properties", ""}},
         domain::new_rotation(1, 0, 0, 0, 1, 0, 0, 0, -1).error()},
        {{{"/properties", "[]"}}, project_data("properties must be an object")},
    };
    for (const Case& c : cases) {
        const json value = with_edits(base, c.edits);
        EXPECT_EQ(error_of(read_component_common_fields(value)), c.error) << value.dump();
        EXPECT_EQ(error_of(decode_component_record(value)), c.error) << value.dump();
    }
}

TEST(ComponentRecordDecoding, DecodesEveryType) {
    using Build = std::function<std::unique_ptr<domain::SemanticComponent>()>;
    // Shared ID, material and placement mean each expected component can differ from the decoded
    // one only through the type properties.
    const domain::ObjectId id = id_of(COMPONENT_ID);
    const domain::ObjectId material = id_of(MATERIAL_ID);
    // The Transform form is for the builders that take one, here the wire and the radial; the
    // other builders take POSITION and ROTATION separately.
    const domain::Transform placement{ROTATION, POSITION};
    struct Case {
        std::string_view type;
        std::string properties;
        Build build;
    };
    const Case cases[] = {
        {"wyro.straight-wire", std::string(STRAIGHT_WIRE_PROPERTIES),
         [&] {
             return boxed(domain::new_local_straight_wire_component(
                 id, "Radiator", true, false, placement, material, MANUAL_12, domain::new_point3(0, 0, 0).value(),
                 domain::new_point3(0, 0, 10.5).value(), meters(0.002)));
         }},
        {"wyro.vertical", std::string(VERTICAL_PROPERTIES),
         [&] {
             return boxed(domain::new_vertical_component(id, "Radiator", POSITION, meters(10), meters(0.02), material,
                                                         ROTATION, true, false, MANUAL_12));
         }},
        {"wyro.dipole", std::string(DIPOLE_PROPERTIES),
         [&] {
             // The mode text selects InvertedV, and the included angle of 2.0 is taken as radians.
             return boxed(domain::new_dipole_component(id, "Radiator", true, false, POSITION, meters(20),
                                                       meters(0.002), material, domain::DipoleGeometryMode::InvertedV,
                                                       domain::new_angle(2.0).value(), false, ROTATION, MANUAL_12));
         }},
        {"wyro.radial-system", std::string(RADIAL_PROPERTIES),
         [&] {
             // A null centerAttachment becomes std::nullopt.
             return boxed(domain::new_radial_system_component(
                 id, "Radiator", true, false, placement, 4, meters(5), domain::new_angle(0.25).value(),
                 domain::new_angle(-0.5).value(), meters(0.002), material, MANUAL_12, std::nullopt));
         }},
        {"wyro.delta-loop", std::string(LOOP_PROPERTIES),
         [&] {
             return boxed(domain::new_loop_component(id, "Radiator", true, false, domain::LoopShape::Delta, POSITION,
                                                     meters(3), meters(2.5), meters(0.002), material, ROTATION,
                                                     MANUAL_12));
         }},
        {"wyro.quad-loop", std::string(LOOP_PROPERTIES),
         [&] {
             return boxed(domain::new_loop_component(id, "Radiator", true, false, domain::LoopShape::Quad, POSITION,
                                                     meters(3), meters(2.5), meters(0.002), material, ROTATION,
                                                     MANUAL_12));
         }},
        {"wyro.delta-loop-array", loop_array_properties(),
         [&] {
             // Both loop array types share one property object; only the type text selects Delta
             // or Quad.
             return boxed(domain::new_loop_array_component(id, "Radiator", true, false, domain::LoopShape::Delta,
                                                           POSITION, expected_loop_array_elements(), material,
                                                           ROTATION, MANUAL_12));
         }},
        {"wyro.quad-loop-array", loop_array_properties(),
         [&] {
             return boxed(domain::new_loop_array_component(id, "Radiator", true, false, domain::LoopShape::Quad,
                                                           POSITION, expected_loop_array_elements(), material,
                                                           ROTATION, MANUAL_12));
         }},
        {"wyro.yagi", yagi_properties(),
         [&] {
             // The matching is built through validate_yagi_matching, the same way as in
             // DecodesEachKind.
             return boxed(domain::new_yagi_component(
                 id, "Radiator", true, false, POSITION, ROTATION, expected_yagi_elements(),
                 domain::validate_yagi_matching(domain::MatchingKind::Gamma, gamma_values()).value(), material,
                 MANUAL_12));
         }},
    };
    for (const Case& c : cases) {
        const auto expected = c.build();
        // The type text labels each failure.
        expect_same_component(decode_component_record(record(c.type, c.properties)), *expected, c.type);
    }
}

TEST(ComponentRecordDecoding, IgnoresKeysItDoesNotRead) {
    // Keys of other types, of the other segmentation mode and unknown keys.
    const json wire = with_edits(record("wyro.straight-wire", STRAIGHT_WIRE_PROPERTIES),
                                 {{"/properties/heightMeters", R"("tall")"},
                                  {"/properties/segmentation/distribution", "[]"},
                                  {"/properties/segmentation/growthMultiplier", "null"},
                                  {"/extra", "{}"},
                                  {"/placement/scale", "2"}});
    // Keys of other types and of the other segmentation mode, plus unknown keys at record and
    // placement level, are all ignored; the segmentation stays manual 12.
    const auto decoded = decode_component_record(wire);
    ASSERT_TRUE(decoded) << decoded.error().display();
    EXPECT_EQ((*decoded)->segmentation(), MANUAL_12);

    const json automatic = with_edits(record("wyro.vertical", VERTICAL_PROPERTIES),
                                      {{"/properties/segmentation",
                                        R"({"mode": "automatic", "distribution": "taperAtEnd", "fineDenominator": 40,
                                            "coarseDenominator": 10, "growthMultiplier": 1.5, "fineEndCount": 3,
                                            "segmentCount": "ignored"})"}});
    // With mode automatic, segmentCount is not read even though it holds a string.
    const auto automatic_decoded = decode_component_record(automatic);
    ASSERT_TRUE(automatic_decoded) << automatic_decoded.error().display();
    // The controls take fineDenominator, coarseDenominator, growthMultiplier and fineEndCount in
    // that order: 40, 10, 1.5, 3.
    const auto controls = domain::new_automatic_segmentation_controls(40, 10, 1.5, 3).value();
    EXPECT_EQ((*automatic_decoded)->segmentation(),
              domain::new_automatic_segmentation(domain::SegmentDistribution::TaperAtEnd, controls).value());
}

TEST(ComponentRecordDecoding, ReadsEverySegmentationDistribution) {
    struct Case {
        std::string_view text;
        domain::SegmentDistribution distribution;
    };
    // Each distribution name is matched exactly.
    const Case cases[] = {
        {"uniform", domain::SegmentDistribution::Uniform},
        {"taperBothEnds", domain::SegmentDistribution::TaperBothEnds},
        {"taperAtStart", domain::SegmentDistribution::TaperAtStart},
        {"taperAtEnd", domain::SegmentDistribution::TaperAtEnd},
    };
    const auto controls = domain::new_automatic_segmentation_controls(40, 10, 1.5, 3).value();
    for (const Case& c : cases) {
        const json value = with_edits(
            record("wyro.vertical", VERTICAL_PROPERTIES),
            {{"/properties/segmentation", R"({"mode": "automatic", "distribution": ")" + std::string(c.text) +
                                              R"(", "fineDenominator": 40, "coarseDenominator": 10,
                                              "growthMultiplier": 1.5, "fineEndCount": 3})"}});
        const auto decoded = decode_component_record(value);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ((*decoded)->segmentation(), domain::new_automatic_segmentation(c.distribution, controls).value());
    }
}

TEST(ComponentRecordDecoding, RejectsInOrder) {
    const json vertical = record("wyro.vertical", VERTICAL_PROPERTIES);
    const json automatic = with_edits(vertical, {{"/properties/segmentation",
                                                  R"({"mode": "automatic", "distribution": "uniform",
                                                      "fineDenominator": 40, "coarseDenominator": 10,
                                                      "growthMultiplier": 1.5, "fineEndCount": 3})"}});
    // Empty or blank names fail this rule (tabs count as blank), as do names over 256 bytes; the
    // 256-byte name checked after the loop passes.
    const DomainError bad_name =
        component_error("Component name must contain visible text and be at most 256 bytes");
    // A growth of 3 fails because both bounds are strict: 1 < growth < 3.
    const DomainError bad_automatic = domain::make_error(
        DomainErrorCode::InvalidSegmentationSettings,
        "Automatic segmentation requires valid denominators, 1 < growth < 3, and 1..1024 fine-end intervals");
    struct Case {
        const json* base;
        std::vector<Edit> edits;
        DomainError error;
    };
    // The type key is checked first, even in an object holding nothing else. Type text is matched
    // exactly, so "wyro.Vertical" fails, and wyro.component-group is not decoded here. A manual
    // count of 0 fails its 1..100000 rule while heightMeters is missing, and a growth of 3 does
    // the same. Segmentation value rules therefore run before the type properties are read. Those
    // properties are then read by shape, and the name rule runs last.
    const Case cases[] = {
        {&vertical, {{"", R"({"type": 7})"}}, project_data("type must be a string")},
        {&vertical, {{"", "{}"}}, project_data("type must be a string")},
        {&vertical, {{"/type", "null"}, {"/placement", ""}}, project_data("type must be a string")},
        // The type text is matched only after the common keys, material and segmentation.
        {&vertical, {{"/type", R"("wyro.unknown")"}, {"/placement", ""}}, project_data("placement must be an object")},
        {&vertical, {{"/type", R"("wyro.unknown")"}, {"/properties/materialId", ""}},
         project_data("materialId must be a string")},
        {&vertical, {{"/type", R"("wyro.unknown")"}, {"/properties/segmentation/mode", R"("Manual")"}},
         project_data("Unsupported segmentation mode")},
        {&vertical, {{"/type", R"("wyro.Vertical")"}}, project_data("Unknown required component type")},
        {&vertical, {{"/type", R"("wyro.component-group")"}}, project_data("Unknown required component type")},
        // materialId and segmentation belong inside properties.
        {&vertical,
         {{"/materialId", "\"" + std::string(MATERIAL_ID) + "\""},
          {"/segmentation", R"({"mode": "manual", "segmentCount": 1})"},
          {"/properties/materialId", ""},
          {"/properties/segmentation", ""}},
         project_data("materialId must be a string")},
        {&vertical, {{"/properties/materialId", R"("00000000-0000-0000-0000-000000000000")"}},
         domain::make_error(DomainErrorCode::InvalidObjectId, "The nil Object ID is reserved as invalid")},
        {&vertical, {{"/properties/segmentation", ""}}, project_data("segmentation must be an object")},
        {&vertical, {{"/properties/segmentation", "12"}}, project_data("segmentation must be an object")},
        {&vertical, {{"/properties/segmentation/mode", ""}}, project_data("mode must be a string")},
        {&vertical, {{"/properties/segmentation/mode", R"("Manual")"}}, project_data("Unsupported segmentation mode")},
        {&vertical, {{"/properties/segmentation/segmentCount", ""}},
         project_data("segmentCount must be unsigned integer")},
        {&vertical, {{"/properties/segmentation/segmentCount", "12.0"}},
         project_data("segmentCount must be unsigned integer")},
        {&vertical, {{"/properties/segmentation/segmentCount", "4294967296"}},
         project_data("segmentCount exceeds u32")},
        {&vertical, {{"/properties/segmentation/segmentCount", "0"}, {"/properties/heightMeters", ""}},
         domain::make_error(DomainErrorCode::InvalidSegmentationSettings,
                            "Manual segmentation count must be between 1 and 100000 inclusive")},
        {&automatic, {{"/properties/segmentation/distribution", ""}, {"/properties/segmentation/fineDenominator", ""}},
         project_data("distribution must be a string")},
        {&automatic,
         {{"/properties/segmentation/distribution", R"("Uniform")"}, {"/properties/segmentation/fineDenominator", ""}},
         project_data("Unsupported segmentation distribution")},
        {&automatic,
         {{"/properties/segmentation/fineDenominator", ""}, {"/properties/segmentation/coarseDenominator", ""}},
         project_data("fineDenominator must be unsigned integer")},
        {&automatic,
         {{"/properties/segmentation/coarseDenominator", "-10"}, {"/properties/segmentation/growthMultiplier", ""}},
         project_data("coarseDenominator must be unsigned integer")},
        {&automatic,
         {{"/properties/segmentation/growthMultiplier", R"("1.5")"}, {"/properties/segmentation/fineEndCount", ""}},
         project_data("growthMultiplier must be finite number")},
        {&automatic, {{"/properties/segmentation/fineEndCount", "3.0"}},
         project_data("fineEndCount must be unsigned integer")},
        {&automatic, {{"/properties/segmentation/fineEndCount", "4294967296"}},
         project_data("fineEndCount exceeds u32")},
        {&automatic, {{"/properties/segmentation/growthMultiplier", "3"}, {"/properties/heightMeters", ""}},
         bad_automatic},
        {&vertical, {{"/properties/heightMeters", ""}, {"/properties/diameterMeters", ""}},
         project_data("heightMeters must be finite number")},
        {&vertical, {{"/properties/diameterMeters", R"("0.02")"}},
         project_data("diameterMeters must be finite number")},
        // The type's value checks come before the name check.
        {&vertical, {{"/properties/heightMeters", "0"}, {"/name", R"("")"}},
         component_error("Vertical height and diameter must be positive")},
        {&vertical, {{"/name", R"("")"}}, bad_name},
        {&vertical, {{"/name", R"(" \t ")"}}, bad_name},
        {&vertical, {{"/name", "\"" + std::string(257, 'n') + "\""}}, bad_name},
    };
    for (const Case& c : cases) {
        const json value = with_edits(*c.base, c.edits);
        EXPECT_EQ(error_of(decode_component_record(value)), c.error) << value.dump();
    }

    // 256 bytes is the longest name accepted.
    const json longest = with_edits(vertical, {{"/name", "\"" + std::string(256, 'n') + "\""}});
    EXPECT_TRUE(decode_component_record(longest));
}

TEST(ComponentRecordDecoding, RejectsTypePropertiesInOrder) {
    // Wire order shown: localStartMeters, localEndMeters and diameterMeters, then the
    // positive-diameter rule before the unequal-ends rule. The wire from 1e308 to -1e308 has a
    // length past the double range. The expected error is taken from validate_straight_wire on the
    // same points.
    const json wire = record("wyro.straight-wire", STRAIGHT_WIRE_PROPERTIES);
    // Dipole order shown: totalLengthMeters before mode, and mode before the included angle. The
    // angle is read and checked even in straight mode, so 0 fails its open 0..180 degree range
    // there.
    const json dipole = record("wyro.dipole", DIPOLE_PROPERTIES);
    // Radial shape reads end with diameterMeters and then centerAttachment, before any value rule.
    // An elevation of 1.6 rad is past π/2 ≈ 1.5708, so it falls outside ±90 degrees.
    const json radial = record("wyro.radial-system", RADIAL_PROPERTIES);
    // Loop value rules run before the name rule, as with the vertical.
    const json loop = record("wyro.quad-loop", LOOP_PROPERTIES);
    // Element errors pass through from the element decoder. Changing the driven element's role to
    // director leaves no Driven element, which the component refuses.
    const json loop_array = record("wyro.delta-loop-array", loop_array_properties());
    // A single Driven element fails the 2..1024 count. None matching fails because this fixture's
    // Driven is continuous, not split.
    const json yagi = record("wyro.yagi", yagi_properties());
    // A conductor-kind attachment is well formed, but a radial refuses it, and that refusal comes
    // before the count rule.
    const std::string conductor_attachment = R"({"componentId": ")" + std::string(PARENT_ID) +
                                             R"(", "kind": "normalizedConductor", "subElementId": "Radiator",
                                               "normalizedPosition": 0})";
    struct Case {
        const json* base;
        std::vector<Edit> edits;
        DomainError error;
    };
    const Case cases[] = {
        {&wire, {{"/properties/localStartMeters", ""}, {"/properties/localEndMeters", ""}},
         project_data("localStartMeters must be an array")},
        {&wire, {{"/properties/localEndMeters", "[0, 0]"}, {"/properties/diameterMeters", ""}},
         project_data("Point requires three numbers")},
        {&wire, {{"/properties/localEndMeters", R"([0, 0, "1"])"}}, project_data("Expected finite number")},
        {&wire, {{"/properties/diameterMeters", ""}}, project_data("diameterMeters must be finite number")},
        {&wire, {{"/properties/diameterMeters", "0"}, {"/properties/localEndMeters", "[0, 0, 0]"}},
         component_error("Straight Wire diameter must be positive")},
        {&wire, {{"/properties/localEndMeters", "[0, 0, 0]"}},
         component_error("Straight Wire start and end must not be equal")},
        {&wire,
         {{"/properties/localStartMeters", "[1e308, 0, 0]"}, {"/properties/localEndMeters", "[-1e308, 0, 0]"}},
         domain::validate_straight_wire(domain::new_point3(1e308, 0, 0).value(),
                                        domain::new_point3(-1e308, 0, 0).value(), meters(0.002))
             .error()},

        {&dipole, {{"/properties/totalLengthMeters", ""}, {"/properties/mode", ""}},
         project_data("totalLengthMeters must be finite number")},
        {&dipole, {{"/properties/mode", "3"}}, project_data("mode must be a string")},
        {&dipole, {{"/properties/mode", R"("wyro.dipole.Straight")"},
          {"/properties/invertedVIncludedAngleRadians", ""}},
         project_data("Unsupported Dipole mode")},
        {&dipole, {{"/properties/mode", R"("wyro.dipole.straight")"},
          {"/properties/invertedVIncludedAngleRadians", ""}},
         project_data("invertedVIncludedAngleRadians must be finite number")},
        {&dipole, {{"/properties/symmetryEnabled", "1"}}, project_data("symmetryEnabled must be boolean")},
        {&dipole, {{"/properties/mode", R"("wyro.dipole.straight")"},
          {"/properties/invertedVIncludedAngleRadians", "0"}},
         component_error("Inverted V included angle must be strictly between 0 and 180 degrees")},
        {&dipole, {{"/properties/totalLengthMeters", "-20"}},
         component_error("Dipole total length and diameter must be positive")},

        {&radial, {{"/properties/count", "-1"}}, project_data("count must be unsigned integer")},
        {&radial, {{"/properties/count", "4294967296"}}, project_data("count exceeds u32")},
        {&radial, {{"/properties/lengthMeters", ""}}, project_data("lengthMeters must be finite number")},
        {&radial, {{"/properties/startAzimuthRadians", "null"}},
         project_data("startAzimuthRadians must be finite number")},
        {&radial, {{"/properties/elevationRadians", R"("0")"}}, project_data("elevationRadians must be finite number")},
        {&radial, {{"/properties/diameterMeters", ""}, {"/properties/centerAttachment", ""}},
         project_data("diameterMeters must be finite number")},
        // Shape before value: a missing parent is reported before a bad count.
        {&radial, {{"/properties/centerAttachment", ""}, {"/properties/count", "0"}},
         project_data("Radial centerAttachment is required")},
        {&radial, {{"/properties/centerAttachment", "[]"}}, project_data("Attachment must be an object")},
        {&radial, {{"/properties/centerAttachment", "false"}}, project_data("Attachment must be an object")},
        {&radial,
         {{"/properties/centerAttachment", R"({"componentId": ")" + std::string(PARENT_ID) + R"(", "kind": "Named"})"}},
         project_data("Unsupported attachment kind")},
        {&radial, {{"/properties/centerAttachment", conductor_attachment}, {"/properties/count", "0"}},
         project_data("Radial centerAttachment must be named")},
        {&radial, {{"/properties/count", "0"}}, component_error("Radial count must be between 1 and 1024 inclusive")},
        {&radial, {{"/properties/count", "1025"}},
         component_error("Radial count must be between 1 and 1024 inclusive")},
        {&radial, {{"/properties/lengthMeters", "0"}}, component_error("Radial length and diameter must be positive")},
        {&radial, {{"/properties/elevationRadians", "1.6"}},
         component_error("Radial elevation must be between -90 and +90 degrees")},

        {&loop, {{"/properties/widthMeters", ""}}, project_data("widthMeters must be finite number")},
        {&loop, {{"/properties/heightMeters", R"("2")"}}, project_data("heightMeters must be finite number")},
        {&loop, {{"/properties/widthMeters", "0"}, {"/name", R"("")"}},
         component_error("Loop width, height and diameter must be positive")},

        {&loop_array, {{"/properties/elements", ""}}, project_data("elements must be an array")},
        {&loop_array, {{"/properties/elements", "{}"}}, project_data("elements must be an array")},
        {&loop_array, {{"/properties/elements/1/role", R"("DRIVEN")"}}, project_data("Unsupported array role")},
        {&loop_array, {{"/properties/elements", "[]"}},
         component_error("Loop Array requires between 2 and 1024 elements")},
        {&loop_array, {{"/properties/elements/1/role", R"("director")"}},
         component_error("Loop Array requires exactly one Driven element")},

        {&yagi, {{"/properties/elements", ""}, {"/properties/matching", ""}},
         project_data("elements must be an array")},
        // Elements are decoded before the matching object is looked at.
        {&yagi, {{"/properties/elements/0/geometry", R"("rod")"}, {"/properties/matching", ""}},
         project_data("Unsupported Yagi geometry")},
        {&yagi, {{"/properties/matching", ""}}, project_data("matching must be an object")},
        {&yagi, {{"/properties/matching", R"("none")"}}, project_data("matching must be an object")},
        {&yagi, {{"/properties/matching/type", R"("Omega")"}}, project_data("Unsupported Yagi matching type")},
        {&yagi, {{"/properties/elements", "[" + std::string(DRIVEN_ELEMENT) + "]"}},
         component_error("Yagi requires between 2 and 1024 elements")},
        {&yagi, {{"/properties/matching", R"({"type": "none"})"}},
         component_error("None matching requires a split Driven and no matching values")},
    };
    for (const Case& c : cases) {
        const json value = with_edits(*c.base, c.edits);
        EXPECT_EQ(error_of(decode_component_record(value)), c.error) << value.dump();
    }
}

TEST(ComponentRecordDecoding, RadialParentReplacesTheTranslation) {
    const std::string named_attachment =
        R"({"componentId": ")" + std::string(PARENT_ID) + R"(", "kind": "named", "name": "Top"})";
    const json with_parent =
        with_edits(record("wyro.radial-system", RADIAL_PROPERTIES),
                   {{"/properties/centerAttachment", named_attachment}});
    const auto decoded = decode_component_record(with_parent);
    ASSERT_TRUE(decoded) << decoded.error().display();
    const auto* radial = (*decoded)->as_any().get<domain::RadialSystemComponent>();
    ASSERT_NE(radial, nullptr);
    // With a parent attachment, the stored position is dropped and the translation is zero, while
    // the rotation is still taken from the placement.
    EXPECT_EQ(radial->placement().translation, domain::Vector3{});
    EXPECT_EQ(radial->placement().rotation, ROTATION);
    ASSERT_TRUE(radial->parent_attachment());
    EXPECT_EQ(radial->parent_attachment()->component_id, id_of(PARENT_ID));
    EXPECT_EQ(radial->parent_attachment()->attachment.text(), "Top");
    // The parent's ID is the only reference the radial reports.
    EXPECT_EQ(radial->referenced_component_ids(), std::vector<domain::ObjectId>{id_of(PARENT_ID)});

    const auto alone = decode_component_record(record("wyro.radial-system", RADIAL_PROPERTIES));
    ASSERT_TRUE(alone);
    // Without an attachment, the record's position (1.5, -2, 3) stays as the translation.
    EXPECT_EQ((*alone)->placement().translation, POSITION);
}

TEST(ComponentRecordDecoding, RadialStartAzimuthIsWrapped) {
    const json value = with_edits(record("wyro.radial-system", RADIAL_PROPERTIES),
                                  {{"/properties/startAzimuthRadians", "-1.5707963267948966"}});
    const auto decoded = decode_component_record(value);
    ASSERT_TRUE(decoded);
    const auto* radial = (*decoded)->as_any().get<domain::RadialSystemComponent>();
    ASSERT_NE(radial, nullptr);
    // -π/2 is wrapped by adding 2π: -π/2 + 2π = 3π/2, about 4.712.
    EXPECT_DOUBLE_EQ(radial->start_azimuth().radians(), 1.5 * std::numbers::pi);
}

TEST(ComponentRecordDecoding, LoopShapeComesFromTheType) {
    // Both types use the same properties, so only the type text decides the shape.
    for (const auto& [type, shape] : {std::pair{"wyro.delta-loop", domain::LoopShape::Delta},
                                      std::pair{"wyro.quad-loop", domain::LoopShape::Quad}}) {
        const auto decoded = decode_component_record(record(type, LOOP_PROPERTIES));
        ASSERT_TRUE(decoded) << type;
        const auto* loop = (*decoded)->as_any().get<domain::LoopComponent>();
        ASSERT_NE(loop, nullptr) << type;
        EXPECT_EQ(loop->shape(), shape) << type;
    }
}

}  // namespace
}  // namespace orvex::io
