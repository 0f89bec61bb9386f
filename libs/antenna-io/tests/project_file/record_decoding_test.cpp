/*
 * Tests for the record decoders that turn nlohmann::json records into domain values: feed points,
 * lumped loads, junctions, materials, property bindings and parameters, plus their list decoders.
 * Success tests compare the decoded value with what the matching domain constructor gives for the
 * same inputs. Failure tests start from a record that decodes, apply one edit, and expect an exact
 * code and detail. Cases that make two edits pin down which check runs first. Small lambda
 * builders such as `set`, `remove`, `edit_in` and `then` produce those edits.
 */
#include "orvex/io/project_file/record_decoding.hpp"

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace d = orvex::domain;
using d::DomainErrorCode;
using nlohmann::json;
using namespace orvex::io;

constexpr std::string_view COMPONENT_ID = "6f1c2d3e-4a5b-4c6d-8e7f-0a1b2c3d4e5f";
constexpr std::string_view OTHER_COMPONENT_ID = "7a2b3c4d-5e6f-4a7b-9c8d-1e2f3a4b5c6d";
constexpr std::string_view RECORD_ID = "0d9e8f7a-6b5c-4d3e-af1a-2b3c4d5e6f70";
constexpr std::string_view PARAMETER_ID = "3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f";
constexpr std::string_view NIL_ID = "00000000-0000-0000-0000-000000000000";
// The custom-material tests show these three IDs are reserved for the built-in materials.
constexpr std::string_view COPPER_ID = "00000000-0000-4000-8000-000000000001";
constexpr std::string_view ALUMINUM_ID = "00000000-0000-4000-8000-000000000002";
constexpr std::string_view PERFECT_ID = "00000000-0000-4000-8000-000000000003";

// These are the exact detail texts the domain rules report; the tests compare whole strings.
constexpr std::string_view FEED_RULE = "Feed Point requires a visible bounded name and non-negative voltage magnitude";
constexpr std::string_view SERIES_RULE = "Series RLC requires at least one non-negative R, L or C";
constexpr std::string_view LCQ_RULE = "LC-with-Q requires positive L or C, Q and reference frequency";
constexpr std::string_view FIXED_RULE =
    "Fixed impedance requires non-negative R, finite X and positive reference frequency";
constexpr std::string_view LAPLACE_RULE =
    "Laplace load requires bounded finite arrays, non-zero denominator and positive reference frequency";
constexpr std::string_view LOAD_NAME_RULE = "Lumped Load requires a visible name of at most 256 bytes";
constexpr std::string_view JUNCTION_RULE = "Junction requires a visible name and 2..4096 unique attachment members";
constexpr std::string_view BUILTIN_RULE = "Material identity, kind or built-in value is invalid";
constexpr std::string_view PROPERTY_ID_RULE = "Property ID must be bounded lowercase/camel-case dotted ASCII text";

// Used only with the valid ID constants above, so `.value()` is taken without a check.
d::ObjectId id_of(std::string_view text) {
    return d::parse_object_id(text).value();
}

// JSON form of a named attachment. It matches `named_attachment` for the same arguments.
json named_target(std::string_view component, std::string_view name) {
    return json{{"componentId", component}, {"kind", "named"}, {"name", name}};
}

// JSON form of a normalized conductor location, the counterpart of `conductor_attachment`.
json conductor_target(std::string_view component, std::string_view label, double position) {
    return json{{"componentId", component},
                {"kind", "normalizedConductor"},
                {"normalizedPosition", position},
                {"subElementId", label}};
}

// The domain values the JSON helpers must decode to, built by the attachment constructors.
d::SemanticAttachment named_attachment(std::string_view component, std::string_view name) {
    return d::new_named_attachment_reference(id_of(component), std::string(name)).value();
}

d::SemanticAttachment conductor_attachment(std::string_view component, std::string_view label, double position) {
    return d::new_normalized_conductor_location(id_of(component), label, position).value();
}

// A change to a valid record and the failure it must give.
struct FailureCase {
    std::string_view label;
    std::function<void(json&)> edit;
    DomainErrorCode code;
    std::string detail;
};

// Checks first that the unedited record decodes, so each later failure is caused by its edit
// alone. Each case edits a fresh copy, and the streamed message is only built when the assertion
// fails.
template <class Decode>
void expect_failures(const json& valid, std::span<const FailureCase> cases, Decode decode) {
    ASSERT_TRUE(decode(valid)) << decode(valid).error().display();
    for (const auto& c : cases) {
        json record = valid;
        c.edit(record);
        const auto result = decode(record);
        ASSERT_FALSE(result) << c.label;
        EXPECT_EQ(result.error().code, c.code) << c.label << ": " << result.error().display();
        EXPECT_EQ(result.error().detail, c.detail) << c.label;
    }
}

auto remove(std::string_view key) {
    // Removes the key from the record. A key that is absent is left as it is.
    return [key](json& record) { record.erase(std::string(key)); };
}

template <class Value>
auto set(std::string_view key, Value value) {
    // operator[] adds the key when it is missing and replaces it otherwise.
    return [key, value](json& record) { record[std::string(key)] = value; };
}

auto replace_with(json value) {
    // Swaps the whole record, used for records that are not objects.
    return [value](json& record) { record = value; };
}

auto edit_in(std::string_view object, std::function<void(json&)> edit) {
    // Applies the edit to a nested member, for example `target` or `model`.
    return [object, edit](json& record) { edit(record[std::string(object)]); };
}

auto then(std::function<void(json&)> first, std::function<void(json&)> second) {
    // Runs both edits in order. Cases built with it show which of two faults a decoder reports
    // first.
    return [first, second](json& record) {
        first(record);
        second(record);
    };
}

// Short name for the generic shape error, used by most failure cases.
constexpr DomainErrorCode DATA = DomainErrorCode::InvalidProjectData;

// ---------------------------------------------------------------------------
// Feed Points

json valid_feed_point() {
    // A voltage feed with a named target. Each success case changes this record.
    return json{{"enabled", true},
                {"id", RECORD_ID},
                {"magnitudeVolts", 1.0},
                {"name", "Feed"},
                {"phaseRadians", 0.0},
                {"sourceType", "voltage"},
                {"target", named_target(COMPONENT_ID, "feed")}};
}

// Integer JSON numbers are accepted as doubles, a negative-zero magnitude is accepted, and unknown
// keys are ignored. The 256-byte name is the longest allowed, since 257 fails below.
TEST(RecordDecoding, FeedPointDecodesToTheConstructorsValue) {
    struct Case {
        std::string_view label;
        std::function<void(json&)> edit;
        std::string name;
        bool enabled;
        d::SemanticAttachment target;
        double magnitude;
        double phase;
    };
    const Case cases[] = {
        {"as written", [](json&) {}, "Feed", true, named_attachment(COMPONENT_ID, "feed"), 1.0, 0.0},
        {"zero magnitude, unusual phase, integer forms",
         then(set("magnitudeVolts", 0u), set("phaseRadians", 100)), "Feed", true,
         named_attachment(COMPONENT_ID, "feed"), 0.0, 100.0},
        {"negative zero magnitude, negative integer phase",
         then(set("magnitudeVolts", -0.0), set("phaseRadians", -3)), "Feed", true,
         named_attachment(COMPONENT_ID, "feed"), -0.0, -3.0},
        {"256-byte name, disabled, conductor target",
         then(set("name", std::string(256, 'n')),
              then(set("enabled", false), set("target", conductor_target(OTHER_COMPONENT_ID, "wire", 0.5)))),
         std::string(256, 'n'), false, conductor_attachment(OTHER_COMPONENT_ID, "wire", 0.5), 1.0, 0.0},
        {"unknown keys ignored", set("comment", json::array({1, 2})), "Feed", true,
         named_attachment(COMPONENT_ID, "feed"), 1.0, 0.0},
    };
    for (const auto& c : cases) {
        json record = valid_feed_point();
        c.edit(record);
        const auto decoded = decode_feed_point(record);
        ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().display();
        // Building the expected value with the domain constructors shows decoding adds no rules of
        // its own beyond them.
        const auto expected = d::new_feed_point(id_of(RECORD_ID), c.name, c.enabled, c.target,
                                                d::new_voltage(c.magnitude).value(), d::new_angle(c.phase).value());
        EXPECT_EQ(*decoded, expected.value()) << c.label;
        // -0.0 == 0.0 compares true, so the sign is checked separately to show the decoder keeps
        // it.
        EXPECT_EQ(std::signbit(decoded->voltage_magnitude.volts()), std::signbit(c.magnitude)) << c.label;
    }
}

// The cases show the check order. sourceType is read before id, and "Voltage" is refused, so the
// match is case-sensitive. Then come id, name and enabled (a strict boolean, not 1 or "true"),
// then target, then magnitude and phase types. The Feed Point rule comes last, after a blank name
// with no magnitude reports the missing magnitude.
TEST(RecordDecoding, FeedPointFailuresInOrder) {
    const FailureCase cases[] = {
        {"array", replace_with(json::array()), DATA, "Feed Point must be an object"},
        {"null", replace_with(json()), DATA, "Feed Point must be an object"},
        {"no sourceType", remove("sourceType"), DATA, "sourceType must be a string"},
        {"current source without id", then(set("sourceType", "current"), remove("id")), DATA,
         "Unsupported Feed source"},
        {"source word case", set("sourceType", "Voltage"), DATA, "Unsupported Feed source"},
        {"no id", remove("id"), DATA, "id must be a string"},
        {"nil id", set("id", NIL_ID), DomainErrorCode::InvalidObjectId, "The nil Object ID is reserved as invalid"},
        {"no name before no target", then(remove("name"), remove("target")), DATA, "name must be a string"},
        {"enabled as number", set("enabled", 1), DATA, "enabled must be boolean"},
        {"enabled as text", set("enabled", "true"), DATA, "enabled must be boolean"},
        {"no target", remove("target"), DATA, "Feed target required"},
        {"null target", set("target", json()), DATA, "Attachment must be an object"},
        {"target kind", edit_in("target", set("kind", "Named")), DATA, "Unsupported attachment kind"},
        {"target name", edit_in("target", set("name", "   ")), DomainErrorCode::InvalidAttachment,
         "Attachment name must contain visible text and be at most 64 bytes"},
        {"blank name and no magnitude", then(set("name", ""), remove("magnitudeVolts")), DATA,
         "magnitudeVolts must be finite number"},
        {"phase as text", set("phaseRadians", "0.5"), DATA, "phaseRadians must be finite number"},
        {"negative magnitude", set("magnitudeVolts", -0.001), DomainErrorCode::InvalidFeedPoint,
         std::string(FEED_RULE)},
        {"257-byte name", set("name", std::string(257, 'n')), DomainErrorCode::InvalidFeedPoint,
         std::string(FEED_RULE)},
        {"empty name", set("name", ""), DomainErrorCode::InvalidFeedPoint, std::string(FEED_RULE)},
        {"blank name", set("name", " \t \r\n"), DomainErrorCode::InvalidFeedPoint, std::string(FEED_RULE)},
    };
    expect_failures(valid_feed_point(), cases, decode_feed_point);
}

// ---------------------------------------------------------------------------
// Lumped Loads

json load_with_model(json model) {
    // A load on a conductor at position 0.25. Only the model changes between success cases.
    return json{{"enabled", true},
                {"id", RECORD_ID},
                {"model", std::move(model)},
                {"name", "Load"},
                {"target", conductor_target(COMPONENT_ID, "wire", 0.25)}};
}

json series_model() {
    // Gives all three series components, so the series rule's "at least one" is easily met.
    return json{{"type", "seriesRlc"}, {"resistanceOhms", 10.0}, {"inductanceHenries", 1e-6},
                {"capacitanceFarads", 1e-12}};
}

json quality_model() {
    // Gives capacitance alone, which is enough since the rule needs positive L or C.
    return json{{"type", "qualityFactorLc"}, {"capacitanceFarads", 1e-12}, {"qualityFactor", 50.0},
                {"referenceFrequencyHz", 14e6}};
}

json fixed_model() {
    return json{{"type", "fixedImpedance"}, {"resistanceOhms", 50.0}, {"reactanceOhms", -50.0},
                {"referenceFrequencyHz", 14e6}};
}

json laplace_model() {
    // The denominator [0, 1] has a zero term but is not all zero, which the Laplace rule needs.
    return json{{"type", "laplacePolynomial"},
                {"numeratorCoefficients", json::array({1.0, 2.0})},
                {"denominatorCoefficients", json::array({0.0, 1.0})},
                {"referenceFrequencyHz", 14e6}};
}

// Wraps the checked quantity in an optional, which is how the series and LC-with-Q constructors
// take their parts.
std::optional<d::Resistance> ohms(double value) {
    return d::new_resistance(value).value();
}
std::optional<d::Inductance> henries(double value) {
    return d::new_inductance(value).value();
}
std::optional<d::Capacitance> farads(double value) {
    return d::new_capacitance(value).value();
}
d::Frequency hertz(double value) {
    return d::new_frequency(value).value();
}

// Missing and null series parts both become nullopt. LC-with-Q never reads resistanceOhms, even as
// text, and -0.0 resistance counts as non-negative. 64 coefficients is the most the Laplace rule
// takes, since 65 fails below.
TEST(RecordDecoding, LumpedLoadDecodesEachModel) {
    struct Case {
        std::string_view label;
        json model;
        d::Result<d::LoadImpedanceModel> expected;
    };
    const std::vector<double> sixty_four(64, 0.5);
    const Case cases[] = {
        {"series, all three", series_model(), d::new_series_rlc_model(ohms(10.0), henries(1e-6), farads(1e-12))},
        {"series, only a zero capacitance",
         json{{"type", "seriesRlc"}, {"capacitanceFarads", 0u}, {"resistanceOhms", nullptr}},
         d::new_series_rlc_model(std::nullopt, std::nullopt, farads(0.0))},
        {"series, integer resistance", json{{"type", "seriesRlc"}, {"resistanceOhms", 50u}},
         d::new_series_rlc_model(ohms(50.0), std::nullopt, std::nullopt)},
        {"quality factor, capacitance only", quality_model(),
         d::new_lc_with_q_model(std::nullopt, farads(1e-12), 50.0, hertz(14e6))},
        {"quality factor, both and an unread resistance",
         json{{"type", "qualityFactorLc"}, {"inductanceHenries", 2e-6}, {"capacitanceFarads", 3e-12},
              {"qualityFactor", 100u}, {"referenceFrequencyHz", 7000000u}, {"resistanceOhms", "unread"}},
         d::new_lc_with_q_model(henries(2e-6), farads(3e-12), 100.0, hertz(7e6))},
        {"fixed, negative reactance", fixed_model(), d::new_fixed_impedance_model(*ohms(50.0), -50.0, hertz(14e6))},
        {"fixed, negative zero resistance",
         json{{"type", "fixedImpedance"}, {"resistanceOhms", -0.0}, {"reactanceOhms", 0u},
              {"referenceFrequencyHz", 1u}},
         d::new_fixed_impedance_model(*ohms(-0.0), 0.0, hertz(1.0))},
        {"laplace", laplace_model(), d::new_laplace_load_model({1.0, 2.0}, {0.0, 1.0}, hertz(14e6))},
        {"laplace, 64 coefficients of integer and float forms",
         json{{"type", "laplacePolynomial"}, {"numeratorCoefficients", sixty_four},
              {"denominatorCoefficients", json::array({-1, 2u, 0.5})}, {"referenceFrequencyHz", 1e3}},
         d::new_laplace_load_model(sixty_four, {-1.0, 2.0, 0.5}, hertz(1e3))},
    };
    for (const auto& c : cases) {
        // The expected model must itself be valid, otherwise the comparison below would mean
        // nothing.
        ASSERT_TRUE(c.expected) << c.label;
        const auto decoded = decode_lumped_load(load_with_model(c.model));
        ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().display();
        const auto expected = d::new_lumped_load(id_of(RECORD_ID), "Load", true,
                                                 conductor_attachment(COMPONENT_ID, "wire", 0.25), *c.expected);
        EXPECT_EQ(*decoded, expected.value()) << c.label;
    }
}

// Check order: id, name type, enabled, target, model shape, then type (case-sensitive). Next come
// each model's field types, then the model rule. The name rule runs last: "bad model before blank
// name" reports the Laplace rule.
TEST(RecordDecoding, LumpedLoadFailuresInOrder) {
    // `model` edits inside the Laplace model of the base record, while `with_model` replaces it
    // with another kind of model.
    const auto model = [](std::function<void(json&)> edit) { return edit_in("model", std::move(edit)); };
    const auto with_model = [](json m) { return set("model", std::move(m)); };
    const auto load = DomainErrorCode::InvalidLumpedLoad;
    // Each model kind has its own rule text, all reported under InvalidLumpedLoad.
    const std::string series(SERIES_RULE), lcq(LCQ_RULE), fixed(FIXED_RULE), laplace(LAPLACE_RULE);
    const FailureCase cases[] = {
        {"text", replace_with("load"), DATA, "Load must be an object"},
        {"no id", remove("id"), DATA, "id must be a string"},
        {"bad id", set("id", "not-a-uuid"), DomainErrorCode::InvalidObjectId,
         "Object ID must contain exactly 36 characters"},
        {"no name", remove("name"), DATA, "name must be a string"},
        {"no enabled", remove("enabled"), DATA, "enabled must be boolean"},
        {"no target before no model", then(remove("target"), remove("model")), DATA, "Load target required"},
        {"target position", edit_in("target", set("normalizedPosition", 1.0000001)),
         DomainErrorCode::InvalidAttachment,
         "Normalized conductor location requires a bounded label and position in 0..1"},
        {"no model", remove("model"), DATA, "model must be an object"},
        {"model array", set("model", json::array()), DATA, "model must be an object"},
        {"no type", model(remove("type")), DATA, "type must be a string"},
        {"type lc", model(set("type", "lc")), DATA, "Unsupported Load model"},
        {"type case", model(set("type", "SeriesRlc")), DATA, "Unsupported Load model"},
        {"series none given", with_model(json{{"type", "seriesRlc"}, {"inductanceHenries", nullptr}}), load, series},
        {"series negative R",
         with_model(json{{"type", "seriesRlc"}, {"resistanceOhms", -1}, {"inductanceHenries", 1e-6}}),
         load, series},
        {"series R as text", with_model(json{{"type", "seriesRlc"}, {"resistanceOhms", "1"}}), DATA,
         "resistanceOhms must be finite number or null"},
        {"series C as boolean",
         with_model(json{{"type", "seriesRlc"}, {"resistanceOhms", 1u}, {"capacitanceFarads", true}}), DATA,
         "capacitanceFarads must be finite number or null"},
        {"quality zero L only", with_model(json{{"type", "qualityFactorLc"}, {"inductanceHenries", 0u},
                                                {"qualityFactor", 50u}, {"referenceFrequencyHz", 14e6}}),
         load, lcq},
        {"quality Q zero", with_model(json{{"type", "qualityFactorLc"}, {"capacitanceFarads", 1e-12},
                                           {"qualityFactor", 0u}, {"referenceFrequencyHz", 14e6}}),
         load, lcq},
        {"quality no Q", with_model(json{{"type", "qualityFactorLc"}, {"capacitanceFarads", 1e-12},
                                         {"referenceFrequencyHz", 14e6}}),
         DATA, "qualityFactor must be finite number"},
        {"quality no frequency", with_model(json{{"type", "qualityFactorLc"}, {"capacitanceFarads", 1e-12},
                                                 {"qualityFactor", 50u}}),
         DATA, "referenceFrequencyHz must be finite number"},
        {"fixed zero frequency", with_model(json{{"type", "fixedImpedance"}, {"resistanceOhms", 50u},
                                                 {"reactanceOhms", 1u}, {"referenceFrequencyHz", 0u}}),
         load, fixed},
        {"fixed negative R", with_model(json{{"type", "fixedImpedance"}, {"resistanceOhms", -1e-9},
                                             {"reactanceOhms", 1u}, {"referenceFrequencyHz", 1u}}),
         load, fixed},
        {"fixed no R", with_model(json{{"type", "fixedImpedance"}, {"reactanceOhms", 1u}}), DATA,
         "resistanceOhms must be finite number"},
        {"fixed no X",
         with_model(json{{"type", "fixedImpedance"}, {"resistanceOhms", 1u}, {"referenceFrequencyHz", 1u}}),
         DATA, "reactanceOhms must be finite number"},
        {"laplace 65 numerators", model(set("numeratorCoefficients", std::vector<double>(65, 1.0))), load, laplace},
        {"laplace no numerators", model(set("numeratorCoefficients", json::array())), load, laplace},
        {"laplace zero denominator", model(set("denominatorCoefficients", json::array({0.0, -0.0}))), load, laplace},
        {"laplace zero frequency", model(set("referenceFrequencyHz", 0.0)), load, laplace},
        {"laplace coefficient text", model(set("numeratorCoefficients", json::array({1, "2"}))), DATA,
         "Expected finite number"},
        {"laplace numerators missing", model(remove("numeratorCoefficients")), DATA,
         "numeratorCoefficients must be an array"},
        {"laplace denominators text", model(set("denominatorCoefficients", "1")), DATA,
         "denominatorCoefficients must be an array"},
        {"bad model before blank name", then(set("name", " "), model(set("referenceFrequencyHz", -1.0))), load,
         laplace},
        {"blank name", set("name", " \t"), load, std::string(LOAD_NAME_RULE)},
        {"257-byte name", set("name", std::string(257, 'x')), load, std::string(LOAD_NAME_RULE)},
    };
    // The base record uses the Laplace model, so every `model(...)` case edits Laplace fields.
    expect_failures(load_with_model(laplace_model()), cases, decode_lumped_load);
}

// ---------------------------------------------------------------------------
// Electrical Junctions

json junction_with(json members) {
    // A junction named "Join". Only the members change between cases.
    return json{{"id", RECORD_ID}, {"members", std::move(members)}, {"name", "Join"}, {"type", "junction"}};
}

json two_named_members() {
    return json::array({named_target(COMPONENT_ID, "end"), named_target(OTHER_COMPONENT_ID, "start")});
}

// Positions i/4096 are distinct and stay within 0..1. For 4096 members the last is 4095/4096. For
// 4097 it is 4096/4096 = 1.0, still in range, so that case fails by count alone.
json conductor_members(std::size_t count) {
    json members = json::array();
    for (std::size_t i = 0; i < count; ++i)
        members.push_back(conductor_target(COMPONENT_ID, "wire", static_cast<double>(i) / 4096.0));
    return members;
}

// Members keep their order, and two positions on the same conductor are different members. 4096 is
// the largest count the rule allows.
TEST(RecordDecoding, JunctionDecodesToTheConstructorsValue) {
    struct Case {
        std::string_view label;
        json members;
        std::vector<d::SemanticAttachment> expected;
    };
    std::vector<d::SemanticAttachment> many;
    for (std::size_t i = 0; i < 4096; ++i)
        many.push_back(conductor_attachment(COMPONENT_ID, "wire", static_cast<double>(i) / 4096.0));
    const Case cases[] = {
        {"two named", two_named_members(),
         {named_attachment(COMPONENT_ID, "end"), named_attachment(OTHER_COMPONENT_ID, "start")}},
        {"same conductor, different positions",
         json::array({conductor_target(COMPONENT_ID, "wire", 0.5), conductor_target(COMPONENT_ID, "wire", 0.25)}),
         {conductor_attachment(COMPONENT_ID, "wire", 0.5), conductor_attachment(COMPONENT_ID, "wire", 0.25)}},
        {"4096 members", conductor_members(4096), many},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_electrical_junction(junction_with(c.members));
        ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().display();
        EXPECT_EQ(*decoded, d::new_electrical_junction(id_of(RECORD_ID), "Join", c.expected).value()) << c.label;
    }
}

// Check order: type (case-sensitive) before id, then name type and members shape. Each member is
// decoded in turn and the first member error wins. The count, duplicate and blank-name checks
// share one rule text and come after every member has decoded.
TEST(RecordDecoding, JunctionFailuresInOrder) {
    const auto junction = DomainErrorCode::InvalidElectricalJunction;
    const std::string rule(JUNCTION_RULE);
    json bad_third = two_named_members();
    // The third member has the unknown kind "pinned", so decoding stops there after two good
    // members.
    bad_third.push_back(json{{"componentId", COMPONENT_ID}, {"kind", "pinned"}});
    // The first two members repeat and the third has an empty name. The attachment error shows
    // members are decoded before repeats are checked.
    json repeated_then_bad = json::array({named_target(COMPONENT_ID, "end"), named_target(COMPONENT_ID, "end")});
    repeated_then_bad.push_back(named_target(COMPONENT_ID, ""));
    const FailureCase cases[] = {
        {"number", replace_with(5), DATA, "Junction must be an object"},
        {"no type", remove("type"), DATA, "type must be a string"},
        {"type case before no id", then(set("type", "Junction"), remove("id")), DATA, "Unsupported connection type"},
        {"no id", remove("id"), DATA, "id must be a string"},
        {"no name", remove("name"), DATA, "name must be a string"},
        {"no members", remove("members"), DATA, "members must be an array"},
        {"members object", set("members", json::object()), DATA, "members must be an array"},
        {"member not object", set("members", json::array({1, 2})), DATA, "Attachment must be an object"},
        {"third member fails", set("members", bad_third), DATA, "Unsupported attachment kind"},
        {"member failure before repetition", set("members", repeated_then_bad), DomainErrorCode::InvalidAttachment,
         "Attachment name must contain visible text and be at most 64 bytes"},
        {"one member", set("members", json::array({named_target(COMPONENT_ID, "end")})), junction, rule},
        {"no members at all", set("members", json::array()), junction, rule},
        {"4097 members", set("members", conductor_members(4097)), junction, rule},
        {"same named point twice",
         set("members", json::array({named_target(COMPONENT_ID, "end"), named_target(OTHER_COMPONENT_ID, "x"),
                                     named_target(COMPONENT_ID, "end")})),
         junction, rule},
        {"same conductor point, -0 and 0",
         set("members", json::array({conductor_target(COMPONENT_ID, "wire", -0.0),
                                     conductor_target(COMPONENT_ID, "wire", 0.0)})),
         junction, rule},
        {"blank name", set("name", "\n"), junction, rule},
    };
    expect_failures(junction_with(two_named_members()), cases, decode_electrical_junction);
}

// ---------------------------------------------------------------------------
// Lists

TEST(RecordDecoding, ListsKeepOrderAndStopAtTheFirstFailure) {
    // A second feed that differs only in name, so the output order can be seen.
    json second_feed = valid_feed_point();
    second_feed["name"] = "Second";
    const std::vector<json> feeds{valid_feed_point(), second_feed};
    const auto decoded = decode_feed_point_list(feeds);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0].name, "Feed");
    EXPECT_EQ((*decoded)[1].name, "Second");
    // An empty input list decodes to an empty list, not an error.
    EXPECT_TRUE(decode_feed_point_list({})->empty());

    json bad_feed = valid_feed_point();
    bad_feed["magnitudeVolts"] = -1.0;
    json bad_load = load_with_model(series_model());
    bad_load["model"]["type"] = "lc";
    // In each failing list a later element would also fail differently (an array, 7, null).
    // Getting the second element's error shows decoding stops at the first failure.
    const std::vector<json> feeds_failing{valid_feed_point(), bad_feed, json::array()};
    const std::vector<json> loads_failing{load_with_model(fixed_model()), bad_load, 7};
    const std::vector<json> junctions_failing{junction_with(two_named_members()), json()};
    EXPECT_EQ(decode_feed_point_list(feeds_failing).error(),
              d::make_error(DomainErrorCode::InvalidFeedPoint, std::string(FEED_RULE)));
    EXPECT_EQ(decode_lumped_load_list(loads_failing).error(), d::make_error(DATA, "Unsupported Load model"));
    EXPECT_EQ(decode_junction_list(junctions_failing).error(), d::make_error(DATA, "Junction must be an object"));
    const std::vector<json> loads{load_with_model(quality_model()), load_with_model(series_model())};
    const auto decoded_loads = decode_lumped_load_list(loads);
    ASSERT_TRUE(decoded_loads);
    // The loads come back in input order with their model kinds.
    EXPECT_EQ((*decoded_loads)[0].model.kind, d::LoadModelKind::LcWithQ);
    EXPECT_EQ((*decoded_loads)[1].model.kind, d::LoadModelKind::SeriesRlc);
}

// ---------------------------------------------------------------------------
// Materials

json material(std::string_view id, std::string_view name, std::string_view kind, json conductivity) {
    // Builds a material record. The conductivity is passed as json so tests can give null,
    // integers or text.
    return json{{"conductivitySiemensPerMeter", std::move(conductivity)}, {"id", id}, {"kind", kind}, {"name", name}};
}

json valid_copper() {
    return material(COPPER_ID, "Copper", "wyro.material.copper", 5.8e7);
}

json valid_custom() {
    return material(RECORD_ID, "Brass", "wyro.material.custom", 1.5e7);
}

// A built-in needs its exact id, name, kind and conductivity, and then equals the built-in
// constructor's value. The integer 58000000 matches 5.8e7, and unknown keys are ignored. An
// upper-case hex ID decodes to the same ID as lower-case.
TEST(RecordDecoding, MaterialDecodesBuiltInsAndCustom) {
    struct Case {
        std::string_view label;
        json record;
        d::Material expected;
    };
    json copper_with_extra = valid_copper();
    copper_with_extra["note"] = "ignored";
    const Case cases[] = {
        {"copper", valid_copper(), d::new_builtin_copper()},
        {"copper written as integer", material(COPPER_ID, "Copper", "wyro.material.copper", 58000000u),
         d::new_builtin_copper()},
        {"copper with an unknown key", copper_with_extra, d::new_builtin_copper()},
        {"aluminum", material(ALUMINUM_ID, "Aluminum", "wyro.material.aluminum", 3.5e7), d::new_builtin_aluminum()},
        {"perfect conductor", material(PERFECT_ID, "Perfect Conductor", "wyro.material.perfect-conductor", nullptr),
         d::new_builtin_perfect_conductor()},
        {"upper-case hex id",
         material("00000000-0000-4000-8000-00000000000A", "Brass", "wyro.material.custom", 1u),
         d::new_custom_material(id_of("00000000-0000-4000-8000-00000000000a"), "Brass",
                                d::new_conductivity(1.0).value())
             .value()},
        {"custom", valid_custom(),
         d::new_custom_material(id_of(RECORD_ID), "Brass", d::new_conductivity(1.5e7).value()).value()},
        {"custom, 256-byte name", material(RECORD_ID, std::string(256, 'b'), "wyro.material.custom", 2u),
         d::new_custom_material(id_of(RECORD_ID), std::string(256, 'b'), d::new_conductivity(2.0).value()).value()},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_material(c.record);
        ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().display();
        EXPECT_EQ(*decoded, c.expected) << c.label;
    }
}

TEST(RecordDecoding, BuiltInMaterialFailures) {
    const std::string builtin(BUILTIN_RULE);
    // ID parsing errors keep their own code, and name is read before kind. Any mismatch in a
    // built-in's identity or value gives the single built-in rule under the generic code. A
    // fraction off copper's value, a changed letter case and the wrong namespace all fail this
    // way.
    const FailureCase cases[] = {
        {"array", replace_with(json::array({1})), DATA, "Material must be an object"},
        {"no id", remove("id"), DATA, "id must be a string"},
        {"malformed id", set("id", "00000000-0000-4000-8000-00000000000g"), DomainErrorCode::InvalidObjectId,
         "Object ID contains a non-hexadecimal character"},
        {"no name and no kind", then(remove("name"), remove("kind")), DATA, "name must be a string"},
        {"no kind", remove("kind"), DATA, "kind must be a string"},
        {"kind as number", set("kind", 1), DATA, "kind must be a string"},
        {"fractional conductivity", set("conductivitySiemensPerMeter", 58000000.5), DATA, builtin},
        {"lower-case name", set("name", "copper"), DATA, builtin},
        {"wrong id", set("id", ALUMINUM_ID), DATA, builtin},
        {"wrong id before a text conductivity", then(set("id", PERFECT_ID), set("conductivitySiemensPerMeter", "x")),
         DATA, builtin},
        {"conductivity as text", set("conductivitySiemensPerMeter", "58000000"), DATA,
         "conductivitySiemensPerMeter must be finite number or null"},
        {"no conductivity", remove("conductivitySiemensPerMeter"), DATA, builtin},
        {"null conductivity", set("conductivitySiemensPerMeter", nullptr), DATA, builtin},
        {"aluminum value under copper", set("conductivitySiemensPerMeter", 3.5e7), DATA, builtin},
        {"older namespace", set("kind", "z5ka.material.copper"), DATA, builtin},
        {"kind case", set("kind", "wyro.material.Copper"), DATA, builtin},
        {"aluminum with copper identity", set("kind", "wyro.material.aluminum"), DATA, builtin},
        {"perfect without conductivity",
         replace_with(
             json{{"id", PERFECT_ID}, {"kind", "wyro.material.perfect-conductor"}, {"name", "Perfect Conductor"}}),
         DATA, builtin},
        {"perfect with a number",
         replace_with(material(PERFECT_ID, "Perfect Conductor", "wyro.material.perfect-conductor", 0u)), DATA,
         builtin},
        {"perfect with a text",
         replace_with(material(PERFECT_ID, "Perfect Conductor", "wyro.material.perfect-conductor", "null")), DATA,
         builtin},
        {"perfect with its name changed",
         replace_with(material(PERFECT_ID, "Perfect conductor", "wyro.material.perfect-conductor", nullptr)), DATA,
         builtin},
    };
    expect_failures(valid_copper(), cases, decode_material);
}

// A custom material needs a numeric conductivity, null being refused. The reserved-ID check comes
// before the name check. An unknown kind with a custom ID falls to the built-in rule.
TEST(RecordDecoding, CustomMaterialFailures) {
    const auto invalid = DomainErrorCode::InvalidMaterial;
    const FailureCase cases[] = {
        {"no conductivity", remove("conductivitySiemensPerMeter"), DATA,
         "conductivitySiemensPerMeter must be finite number"},
        {"null conductivity", set("conductivitySiemensPerMeter", nullptr), DATA,
         "conductivitySiemensPerMeter must be finite number"},
        {"reserved identity with valid values", set("id", ALUMINUM_ID), invalid,
         "Custom material ID must not use a reserved built-in identity"},
        {"reserved identity before blank name", then(set("id", COPPER_ID), set("name", "")), invalid,
         "Custom material ID must not use a reserved built-in identity"},
        {"blank name", set("name", "   "), invalid,
         "Custom material name must contain visible text and be at most 256 bytes"},
        {"257-byte name", set("name", std::string(257, 'b')), invalid,
         "Custom material name must contain visible text and be at most 256 bytes"},
        {"zero conductivity", set("conductivitySiemensPerMeter", 0u), invalid,
         "Custom material conductivity must be positive and finite"},
        {"negative conductivity", set("conductivitySiemensPerMeter", -1), invalid,
         "Custom material conductivity must be positive and finite"},
        {"unknown kind", set("kind", "wyro.material.brass"), DATA, std::string(BUILTIN_RULE)},
    };
    expect_failures(valid_custom(), cases, decode_material);
}

// ---------------------------------------------------------------------------
// Property Bindings

json binding_with(json target, std::string_view property) {
    // A binding to a semantic object by default. The property ID is passed in per case.
    return json{
        {"id", RECORD_ID}, {"parameterId", PARAMETER_ID}, {"propertyId", property}, {"target", std::move(target)}};
}

json object_target() {
    return json{{"kind", "semanticObject"}, {"objectId", COMPONENT_ID}};
}

// A document target ignores objectId and subObjectId even when they have the wrong types. A null
// sub-object is the same as a missing one. 127 'a' + "B" is 128 bytes, the longest property ID
// allowed.
TEST(RecordDecoding, BindingDecodesEachTargetForm) {
    using Target = d::PropertyTarget;
    struct Case {
        std::string_view label;
        json record;
        Target target;
        std::string property;
    };
    const std::string longest = std::string(127, 'a') + "B";
    json with_sub = object_target();
    with_sub["subObjectId"] = std::string(OTHER_COMPONENT_ID);
    json with_null_sub = object_target();
    with_null_sub["subObjectId"] = nullptr;
    json document_with_ignored = json{{"kind", "document"}, {"objectId", 5}, {"subObjectId", true}};
    const Case cases[] = {
        {"document target", binding_with(json{{"kind", "document"}}, "simulation.activeFrequency"),
         Target{Target::Document{}}, "simulation.activeFrequency"},
        {"document target ignores object keys", binding_with(document_with_ignored, "wire.start.x"),
         Target{Target::Document{}}, "wire.start.x"},
        {"object without sub-object", binding_with(object_target(), "dipole.totalLength"),
         Target{Target::SemanticObject{id_of(COMPONENT_ID), std::nullopt}}, "dipole.totalLength"},
        {"null sub-object", binding_with(with_null_sub, "dipole.totalLength"),
         Target{Target::SemanticObject{id_of(COMPONENT_ID), std::nullopt}}, "dipole.totalLength"},
        {"sub-object", binding_with(with_sub, "yagi.matching.rod.length"),
         Target{Target::SemanticObject{id_of(COMPONENT_ID), id_of(OTHER_COMPONENT_ID)}}, "yagi.matching.rod.length"},
        {"128-byte property", binding_with(object_target(), longest),
         Target{Target::SemanticObject{id_of(COMPONENT_ID), std::nullopt}}, longest},
        {"camel case and digits", binding_with(object_target(), "loopArray.element2.x9Y"),
         Target{Target::SemanticObject{id_of(COMPONENT_ID), std::nullopt}}, "loopArray.element2.x9Y"},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_property_binding(c.record);
        ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().display();
        const d::PropertyBinding expected{id_of(RECORD_ID), c.target, c.property, id_of(PARAMETER_ID)};
        EXPECT_EQ(*decoded, expected) << c.label;
    }
}

// Check order: target and its kind (case-sensitive) come before id. Then objectId and subObjectId,
// then id, propertyId and parameterId types, and the property-ID syntax last. From the cases, a
// valid ID is 1..128 bytes of dot-separated segments, each starting with a lower-case letter and
// followed by ASCII letters or digits.
TEST(RecordDecoding, BindingFailuresInOrder) {
    const auto target = [](std::function<void(json&)> edit) { return edit_in("target", std::move(edit)); };
    const auto syntax = DomainErrorCode::InvalidPropertyBinding;
    const std::string rule(PROPERTY_ID_RULE);
    const FailureCase cases[] = {
        {"text", replace_with("binding"), DATA, "Binding must be an object"},
        {"no target before no id", then(remove("target"), remove("id")), DATA, "target must be an object"},
        {"target as text", set("target", "document"), DATA, "target must be an object"},
        {"no kind", target(remove("kind")), DATA, "kind must be a string"},
        {"kind case before no id", then(target(set("kind", "Document")), remove("id")), DATA,
         "Unsupported binding target"},
        {"no objectId", target(remove("objectId")), DATA, "objectId must be a string"},
        {"nil objectId", target(set("objectId", NIL_ID)), DomainErrorCode::InvalidObjectId,
         "The nil Object ID is reserved as invalid"},
        {"sub-object as number", target(set("subObjectId", 5)), DATA, "subObjectId must be UUID or null"},
        {"sub-object as object", target(set("subObjectId", json::object())), DATA, "subObjectId must be UUID or null"},
        {"sub-object malformed", target(set("subObjectId", "abc")), DomainErrorCode::InvalidObjectId,
         "Object ID must contain exactly 36 characters"},
        {"no id", remove("id"), DATA, "id must be a string"},
        {"no propertyId", remove("propertyId"), DATA, "propertyId must be a string"},
        {"no parameterId before bad syntax", then(remove("parameterId"), set("propertyId", "Bad")), DATA,
         "parameterId must be a string"},
        {"empty", set("propertyId", ""), syntax, rule},
        {"129 bytes", set("propertyId", std::string(129, 'a')), syntax, rule},
        {"upper-case segment start", set("propertyId", "wire.Start.x"), syntax, rule},
        {"digit segment start", set("propertyId", "wire.1x"), syntax, rule},
        {"two points", set("propertyId", "wire..x"), syntax, rule},
        {"leading point", set("propertyId", ".wire"), syntax, rule},
        {"trailing point", set("propertyId", "wire."), syntax, rule},
        {"underscore", set("propertyId", "wire_start"), syntax, rule},
        {"hyphen", set("propertyId", "wire-start"), syntax, rule},
        {"space", set("propertyId", "wire start"), syntax, rule},
        {"non-ASCII letter", set("propertyId", "w\xC3\xAFre"), syntax, rule},
    };
    expect_failures(binding_with(object_target(), "wire.start.x"), cases, decode_property_binding);
}

// ---------------------------------------------------------------------------
// Parameters

json literal_parameter(std::string_view dimension, json si_number, json display_unit) {
    // A literal parameter whose SI value and display unit the cases choose.
    return json{{"description", "Element length"},
                {"dimension", dimension},
                {"displayUnit", std::move(display_unit)},
                {"id", RECORD_ID},
                {"name", "len"},
                {"source", json{{"kind", "literal"}, {"siValue", std::move(si_number)}}}};
}

json expression_parameter(std::string_view text) {
    // An expression parameter of length dimension with an empty description.
    return json{{"description", ""},
                {"dimension", "length"},
                {"displayUnit", "mm"},
                {"id", RECORD_ID},
                {"name", "half"},
                {"source", json{{"kind", "expression"}, {"text", text}}}};
}

d::ParameterSource literal_source(double value, d::ParameterDimension dimension) {
    // The literal source the decoder must produce, checked against the dimension by the value
    // constructor.
    return d::ParameterSource::SiValue{d::new_parameter_value(value, dimension).value()};
}

// All seven dimensions decode, and a null display unit becomes no unit. A literal ignores `text`,
// an expression ignores `siValue`, and unknown keys are ignored.
TEST(RecordDecoding, ParameterDecodesToTheConstructorsValue) {
    using D = d::ParameterDimension;
    struct Case {
        std::string_view label;
        json record;
        d::Result<d::Parameter> expected;
    };
    json literal_with_text = literal_parameter("length", 1.5, "m");
    literal_with_text["source"]["text"] = "ignored";
    literal_with_text["comment"] = 1;
    json expression_with_value = expression_parameter("len / 2");
    expression_with_value["source"]["siValue"] = "ignored";
    const auto literal = [](std::string_view name, D dimension, double value, std::optional<std::string> unit) {
        return d::new_parameter(id_of(RECORD_ID), std::string(name), dimension, literal_source(value, dimension),
                                "Element length", std::move(unit));
    };
    // The same `literal` helper builds each expected value, so only dimension, value and unit
    // differ.
    const Case cases[] = {
        {"scalar, integer value", literal_parameter("scalar", 5u, nullptr), literal("len", D::Scalar, 5.0, {})},
        {"length with unit", literal_parameter("length", 1.5, "mm"), literal("len", D::Length, 1.5, "mm")},
        {"angle", literal_parameter("angle", -1, "deg"), literal("len", D::Angle, -1.0, "deg")},
        {"frequency", literal_parameter("frequency", 14e6, "MHz"), literal("len", D::Frequency, 14e6, "MHz")},
        {"resistance", literal_parameter("resistance", 50u, nullptr), literal("len", D::Resistance, 50.0, {})},
        {"capacitance", literal_parameter("capacitance", 1e-12, "pF"), literal("len", D::Capacitance, 1e-12, "pF")},
        {"inductance", literal_parameter("inductance", 1e-6, nullptr), literal("len", D::Inductance, 1e-6, {})},
        {"literal ignores text", literal_with_text, literal("len", D::Length, 1.5, "m")},
        {"expression", expression_parameter("len / 2"),
         d::new_parameter(id_of(RECORD_ID), "half", D::Length, d::ParameterSource::Expression{"len / 2"}, "", "mm")},
        {"expression ignores siValue", expression_with_value,
         d::new_parameter(id_of(RECORD_ID), "half", D::Length, d::ParameterSource::Expression{"len / 2"}, "", "mm")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.expected) << c.label << ": " << c.expected.error().display();
        const auto decoded = decode_parameter(c.record);
        ASSERT_TRUE(decoded) << c.label << ": " << decoded.error().display();
        EXPECT_EQ(*decoded, *c.expected) << c.label;
    }
}

TEST(RecordDecoding, ParameterFailuresInOrder) {
    const auto source = [](std::function<void(json&)> edit) { return edit_in("source", std::move(edit)); };
    const auto parameter = DomainErrorCode::InvalidParameter;
    // Check order: dimension (case-sensitive) before everything else, then source shape,
    // displayUnit, source kind, id, name, then siValue or text, then description. The domain rules
    // for name, description length and unit come last. "MM" is unknown, while "deg" exists but
    // belongs to angles.
    const FailureCase cases[] = {
        {"array", replace_with(json::array()), DATA, "Parameter must be an object"},
        {"number", replace_with(3), DATA, "Parameter must be an object"},
        {"no dimension", remove("dimension"), DATA, "dimension must be a string"},
        {"dimension case before everything else",
         then(set("dimension", "Length"), then(remove("source"), then(remove("displayUnit"), remove("id")))), DATA,
         "Unsupported parameter dimension"},
        {"no source before no displayUnit", then(remove("source"), remove("displayUnit")), DATA,
         "source must be an object"},
        {"source as text", set("source", "literal"), DATA, "source must be an object"},
        {"no displayUnit", remove("displayUnit"), DATA, "displayUnit must be string or null"},
        {"displayUnit as number", set("displayUnit", 1), DATA, "displayUnit must be string or null"},
        {"no kind", source(remove("kind")), DATA, "kind must be a string"},
        {"kind case before no id", then(source(set("kind", "Literal")), remove("id")), DATA,
         "Unsupported parameter source"},
        {"no id", remove("id"), DATA, "id must be a string"},
        {"upper-case separators id", set("id", "0d9e8f7a_6b5c-4d3e-af1a-2b3c4d5e6f70"),
         DomainErrorCode::InvalidObjectId, "Object ID separators must use the canonical UUID positions"},
        {"no name", remove("name"), DATA, "name must be a string"},
        {"siValue as text", source(set("siValue", "1")), DATA, "siValue must be finite number"},
        {"no siValue", source(remove("siValue")), DATA, "siValue must be finite number"},
        {"expression without text", source(set("kind", "expression")), DATA, "text must be a string"},
        {"no description", remove("description"), DATA, "description must be a string"},
        {"bad name", set("name", "1len"), parameter,
         "Parameter name must match [A-Za-z_][A-Za-z0-9_]* and be at most 64 bytes"},
        {"long description", set("description", std::string(1025, 'd')), parameter,
         "Parameter description exceeds 1024 bytes"},
        {"unknown unit", set("displayUnit", "MM"), parameter, "Parameter display unit is unsupported"},
        {"unit of another dimension", set("displayUnit", "deg"), parameter,
         "Parameter display unit has the wrong dimension"},
    };
    expect_failures(literal_parameter("length", 1.5, "mm"), cases, decode_parameter);
}

// Expression errors keep the parser's own codes and details with no wrapping. Length is checked
// first: "" and 4097 bytes fail the 1-4096 byte range. "  " passes the length check but is empty
// once blanks are skipped.
TEST(RecordDecoding, ParameterExpressionFailuresPassThroughUnchanged) {
    struct Case {
        std::string text;
        DomainErrorCode code;
        std::string_view detail;
    };
    const Case cases[] = {
        {"", DomainErrorCode::ParameterResourceLimitExceeded, "Expression must contain 1-4096 bytes"},
        {std::string(4097, '1'), DomainErrorCode::ParameterResourceLimitExceeded,
         "Expression must contain 1-4096 bytes"},
        {"len $ 2", DomainErrorCode::ParameterEvaluationFailed, "Expression contains an unsupported token"},
        {"  ", DomainErrorCode::ParameterEvaluationFailed, "Expression is empty"},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_parameter(expression_parameter(c.text));
        ASSERT_FALSE(decoded) << c.text;
        EXPECT_EQ(decoded.error().code, c.code) << c.text;
        EXPECT_EQ(decoded.error().detail, c.detail) << c.text;
    }
}

}  // namespace
