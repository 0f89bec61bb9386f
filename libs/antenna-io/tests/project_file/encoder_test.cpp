/*
 * Checks the project encoder at three levels. The first is the number and pretty-text primitives.
 * The second is whole-document encoding, compared byte for byte with stored fixtures. The third is
 * save_project_file writing into a temporary directory. Small helpers unwrap validated domain
 * values so documents can be built inline, full_document builds one document that reaches every
 * record kind, and MysteryComponent supplies a component the encoder cannot handle. The saving
 * tests inject failures through an AtomicWriteFaultHook and check that the target file keeps its
 * earlier bytes.
 */
#include "orvex/io/project_file/encoder.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/io/project_file/project_file.hpp"
#include "orvex/io/storage/atomic_file.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace orvex::io {
namespace {

namespace fs = std::filesystem;
using namespace orvex::domain;
using nlohmann::json;

// "00000000-0000-4000-8000-" followed by n in twelve hexadecimal digits.
ObjectId nth_id(std::uint64_t n) {
    char digits[12];
    // Base 16 writes lowercase hex with no leading zeros; the ids used here have at most three hex
    // digits, far below the twelve-digit buffer.
    const auto r = std::to_chars(digits, digits + sizeof digits, n, 16);
    std::string text = "00000000-0000-4000-8000-";
    // r.ptr - digits is the number of hex digits written: for n = 0x10 that is 2, so ten '0's go
    // in before "10" and the tail becomes 000000000010.
    text.append(12 - static_cast<std::size_t>(r.ptr - digits), '0');
    text.append(digits, r.ptr);
    return parse_object_id(text).value();
}

// Material ids given to components in full_document; STAINLESS is also the id of the custom
// material that full_document adds to the document.
const ObjectId COPPER = nth_id(1);
const ObjectId ALUMINUM = nth_id(2);
const ObjectId STAINLESS = nth_id(0x10);

// Each helper unwraps the validating factory's Result with value(), so documents can be built from
// plain numbers.
Length m(double meters) { return new_length(meters).value(); }
Angle rad(double radians) { return new_angle(radians).value(); }
Point3 pt(double x, double y, double z) { return new_point3(x, y, z).value(); }
Vector3 vec(double x, double y, double z) { return new_vector3(x, y, z).value(); }
SegmentationPreference manual(std::uint32_t count) { return new_manual_segmentation(count).value(); }
// Controls are built first, then the preference. Argument order is fine, coarse, growth, fine-end
// count: the TaperAtEnd call in SegmentationWritesOnlyTheActiveMode with 12, 6, 1.1, 4 encodes as
// fineDenominator 12, coarseDenominator 6, growthMultiplier 1.1, fineEndCount 4.
SegmentationPreference automatic(SegmentDistribution distribution, std::uint32_t fine, std::uint32_t coarse,
                                 double growth, std::uint32_t fine_ends) {
    return new_automatic_segmentation(distribution,
                                      new_automatic_segmentation_controls(fine, coarse, growth, fine_ends).value())
        .value();
}
YagiDiameterSection section(double half_length, double diameter) { return {m(half_length), m(diameter)}; }
// Refers to an attachment point of a component by its name, as the feed at the dipole's "Center"
// does.
SemanticAttachment named(const ObjectId& component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}
// Refers to a normalized position along a labelled conductor; 0.5 is its midpoint and 1.0 its far
// end, as the cap hat and the junction use.
SemanticAttachment along(const ObjectId& component, std::string_view label, double position) {
    return new_normalized_conductor_location(component, label, position).value();
}
template <class T>
ComponentPtr share(Result<T> component) {
    return std::make_shared<const T>(std::move(component).value());
}

// Non-identity rotations given to several components in full_document, so encoded transforms are
// not all identity.
const Rotation QUARTER_TURN_Z = new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();
const Rotation QUARTER_TURN_X = new_rotation(1, 0, 0, 0, 0, -1, 0, 1, 0).value();

std::string read_fixture(std::string_view name) {
    // Reads a stored expected-output file whole and in binary, so comparisons are byte-exact with
    // no newline translation; a file that cannot be opened yields an empty string, which then
    // fails the comparison.
    std::ifstream in(fs::path(ORVEX_TEST_DATA_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_file(const fs::path& path) {
    // Same whole-file binary read, for files the saving tests wrote.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One of each component type (both loop shapes, both loop-array shapes, a
// gamma, an omega and an unmatched Yagi, a radial system standing on the
// vertical), every material kind, both attachment kinds, each load model, a
// junction, literal and expression parameters, the three binding targets and
// a group.
AntennaDocument full_document() {
    AntennaDocument document = new_default_document(
        DisplayUnits{LengthUnit::Foot, FrequencyUnit::Kilohertz, AngleUnit::Radian});
    document.name = "Field Day Array";
    // Holds quotes, a backslash, a slash, a tab, line breaks, other control bytes and non-ASCII
    // bytes, so the fixture fixes how each kind is written inside a string.
    document.description = "Line 1\nLine 2\t\"quoted\" back\\slash /path \x01\x1f \xce\xa9\xce\xbc\r\x08\x0c";
    document.visual_ground_plane_visible = false;
    // Real ground is the only ground mode that writes values beyond its mode, as
    // GroundModesWriteOnlyTheirKeys shows, so the fixture covers both of them.
    document.simulation =
        new_simulation_settings(new_real_ground_settings(13.0, new_conductivity(0.005).value()).value(),
                                new_frequency(14.2e6).value(), new_resistance(75.0).value())
            .value();
    document.materials.push_back(
        new_custom_material(STAINLESS, "Stainless Steel", new_conductivity(1.45e6).value()).value());

    // The ids kept in locals are the ones that attachments, bindings or the group refer to. Nested
    // elements and matching parts reuse the parent's id with one more hex digit, for example 0x291
    // under 0x29.
    const ObjectId wire = nth_id(0x21);
    const ObjectId vertical = nth_id(0x22);
    const ObjectId dipole = nth_id(0x23);
    const ObjectId radials = nth_id(0x24);
    const ObjectId delta_loop = nth_id(0x25);
    const ObjectId gamma_yagi = nth_id(0x29);

    auto& components = document.components;
    components.push_back(share(new_local_straight_wire_component(
        wire, "Draht \xc3\x84", true, true, Transform{Rotation::identity(), vec(1, 2, 3)}, COPPER, manual(21),
        pt(0, 0, 0), pt(0, 0, 10.5), m(0.002))));
    // Automatic segmentation tapering at both ends puts a record with every control key into the
    // fixture.
    components.push_back(share(new_vertical_component(vertical, "Vertical", vec(1, 2, -7), m(10), m(0.025), ALUMINUM,
                                                      Rotation::identity(), false, true,
                                                      automatic(SegmentDistribution::TaperBothEnds, 40, 10, 1.5, 3))));
    components.push_back(share(new_dipole_component(dipole, "Dipole", true, true, vec(0, 0, 12), m(10.06), m(0.002),
                                                    STAINLESS, DipoleGeometryMode::InvertedV,
                                                    rad(2.0943951023931953), true, QUARTER_TURN_Z, manual(31))));
    // Attached by name to the vertical's "Base" point, making the radial system stand on the
    // vertical; rad(-0.0) makes negative zero reach the encoder.
    components.push_back(share(new_radial_system_component(
        radials, "Ground Radials", true, true, Transform{Rotation::identity(), vec(0, 0, 0)}, 4, m(5), rad(-0.0),
        rad(-0.25), m(0.002), COPPER, manual(5),
        NamedAttachmentReference{vertical, new_attachment_name("Base").value()})));
    components.push_back(share(new_loop_component(delta_loop, "Delta Loop", true, true, LoopShape::Delta,
                                                  vec(0, 20, 10), m(7), m(6.0625), m(0.003), COPPER,
                                                  Rotation::identity(), manual(33))));
    components.push_back(share(new_loop_component(nth_id(0x26), "Quad Loop", true, false, LoopShape::Quad,
                                                  vec(0, -20, 10), m(5.25), m(5.25), m(0.003), ALUMINUM,
                                                  QUARTER_TURN_X,
                                                  automatic(SegmentDistribution::Uniform, 20, 20, 2.0, 1))));
    components.push_back(share(new_loop_array_component(
        nth_id(0x27), "Quad Array", true, true, LoopShape::Quad, vec(30, 0, 15),
        {new_loop_array_element(nth_id(0x271), "Reflector", ElementRole::Reflector, m(0), m(5.5), m(5.5), m(0.002))
             .value(),
         new_loop_array_element(nth_id(0x272), "Driven", ElementRole::Driven, m(2.5), m(5.25), m(5.25), m(0.002))
             .value()},
        COPPER, Rotation::identity(), manual(11))));
    components.push_back(share(new_loop_array_component(
        nth_id(0x28), "Delta Array", true, true, LoopShape::Delta, vec(-30, 0, 15),
        {new_loop_array_element(nth_id(0x281), "Driven", ElementRole::Driven, m(0), m(7), m(6.0625), m(0.0025))
             .value(),
         new_loop_array_element(nth_id(0x282), "Director", ElementRole::Director, m(3.125), m(6.5), m(5.625),
                                m(0.0025))
             .value()},
        COPPER, Rotation::identity(), automatic(SegmentDistribution::TaperAtStart, 30, 10, 1.25, 2))));
    // Gamma matching leaves shunt_capacitor_id and shunt_capacitance empty. The omega Yagi below
    // fills both, and the split-dipole Yagi uses a default-constructed YagiMatchingSystem, so all
    // three matching shapes are encoded.
    components.push_back(share(new_yagi_component(
        gamma_yagi, "Gamma Yagi", true, true, vec(10, 20, 30), QUARTER_TURN_Z,
        {new_passive_yagi_element(nth_id(0x291), "Reflector", ElementRole::Reflector, m(-2), m(10.5), m(0.015625))
             .value(),
         new_yagi_element(nth_id(0x292), "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                          m(0.25), {section(2.5, 0.015625), section(2.5, 0.03125)})
             .value(),
         new_passive_yagi_element(nth_id(0x293), "Director", ElementRole::Director, m(1.5), m(9.5), m(0.015625))
             .value()},
        YagiMatchingSystem{MatchingKind::Gamma,
                           YagiMatchingValues{.rod_id = nth_id(0x294),
                                              .tap_id = nth_id(0x295),
                                              .series_capacitor_id = nth_id(0x296),
                                              .input_id = nth_id(0x297),
                                              .shunt_capacitor_id = std::nullopt,
                                              .rod_length = m(0.375),
                                              .rod_spacing = m(0.0625),
                                              .rod_diameter = m(0.015625),
                                              .tap_position = m(0.5),
                                              .series_capacitance = new_capacitance(50e-12).value(),
                                              .shunt_capacitance = std::nullopt}},
        ALUMINUM, manual(11))));
    components.push_back(share(new_yagi_component(
        nth_id(0x2a), "Omega Yagi", true, true, vec(1, 2, 3), QUARTER_TURN_X,
        {new_passive_yagi_element(nth_id(0x2a1), "Reflector", ElementRole::Reflector, m(-2.5), m(8.5), m(0.015625))
             .value(),
         new_yagi_element(nth_id(0x2a2), "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                          m(-0.5), {section(4, 0.03125)})
             .value(),
         new_passive_yagi_element(nth_id(0x2a3), "Director", ElementRole::Director, m(1), m(7.5), m(0.015625))
             .value()},
        YagiMatchingSystem{MatchingKind::Omega,
                           YagiMatchingValues{.rod_id = nth_id(0x2a4),
                                              .tap_id = nth_id(0x2a5),
                                              .series_capacitor_id = nth_id(0x2a6),
                                              .input_id = nth_id(0x2a7),
                                              .shunt_capacitor_id = nth_id(0x2a8),
                                              .rod_length = m(0.5),
                                              .rod_spacing = m(0.125),
                                              .rod_diameter = m(0.015625),
                                              .tap_position = m(-0.75),
                                              .series_capacitance = new_capacitance(50e-12).value(),
                                              .shunt_capacitance = new_capacitance(20e-12).value()}},
        ALUMINUM, manual(11))));
    components.push_back(share(new_yagi_component(
        nth_id(0x2b), "Split Yagi", true, true, vec(0, 0, 40), Rotation::identity(),
        {new_passive_yagi_element(nth_id(0x2b1), "Reflector", ElementRole::Reflector, m(-2), m(10.5), m(0.015625))
             .value(),
         new_uniform_yagi_element(nth_id(0x2b2), "Driven", ElementRole::Driven, YagiElementGeometry::SplitDipole,
                                  m(0), m(10), m(0.015625))
             .value()},
        YagiMatchingSystem{}, ALUMINUM, manual(11))));

    // Feed 1 attaches to a named point and Feed 2 to the midpoint of a labelled conductor of the
    // delta loop, covering both attachment kinds.
    document.feed_points = {
        new_feed_point(nth_id(0x31), "Feed 1", true, named(dipole, "Center"), new_voltage(1).value(), rad(0))
            .value(),
        new_feed_point(nth_id(0x32), "Feed 2", false, along(delta_loop, "FeedToLeft", 0.5),
                       new_voltage(2.5).value(), rad(-0.5))
            .value(),
    };
    // One load per model: series RLC with only a capacitance, LC with Q, fixed impedance, and a
    // Laplace model given as two coefficient lists.
    document.lumped_loads = {
        new_lumped_load(nth_id(0x41), "Cap Hat", true, along(wire, "Wire", 0.5),
                        new_series_rlc_model(std::nullopt, std::nullopt, new_capacitance(1e-10).value()).value())
            .value(),
        new_lumped_load(nth_id(0x42), "Trap", true, along(vertical, "Radiator", 0.75),
                        new_lc_with_q_model(new_inductance(2.2e-6).value(), std::nullopt, 200,
                                            new_frequency(14.2e6).value())
                            .value())
            .value(),
        new_lumped_load(nth_id(0x43), "Resistor", false, named(wire, "End"),
                        new_fixed_impedance_model(new_resistance(50).value(), -25.5, new_frequency(7.1e6).value())
                            .value())
            .value(),
        new_lumped_load(nth_id(0x44), "Network", true, named(dipole, "LeftEnd"),
                        new_laplace_load_model({1.0, 0.001}, {1.0, 0.0, 1e-12}, new_frequency(1e6).value()).value())
            .value(),
    };
    // The junction joins a named point on the wire to the far end, at position 1.0, of the
    // vertical's radiator, mixing both attachment kinds in one list.
    document.junctions = {
        new_electrical_junction(nth_id(0x51), "Tie", {named(wire, "Start"), along(vertical, "Radiator", 1.0)})
            .value(),
    };
    // span and driven_boom hold SI values with different unit texts, while freq holds expression
    // text instead of an SI value.
    document.parameters = {
        new_parameter(nth_id(0x61), "span", ParameterDimension::Length,
                      ParameterSource::SiValue{new_parameter_value(10.06, ParameterDimension::Length).value()},
                      "Dipole span", "m")
            .value(),
        new_parameter(nth_id(0x62), "freq", ParameterDimension::Frequency, ParameterSource::Expression{"14.2 MHz"},
                      "")
            .value(),
        new_parameter(nth_id(0x63), "driven_boom", ParameterDimension::Length,
                      ParameterSource::SiValue{new_parameter_value(0.25, ParameterDimension::Length).value()}, "",
                      "cm")
            .value(),
    };
    // The three binding targets are the document itself, a whole component with no sub-object, and
    // driven element 0x292 inside the gamma Yagi. Each binding points at a parameter defined above
    // by its id.
    document.property_bindings = {
        PropertyBinding{nth_id(0x71), PropertyTarget{PropertyTarget::Document{}}, "simulation.activeFrequency",
                        nth_id(0x62)},
        PropertyBinding{nth_id(0x72), PropertyTarget{PropertyTarget::SemanticObject{dipole, std::nullopt}},
                        "dipole.totalLength", nth_id(0x61)},
        PropertyBinding{nth_id(0x73), PropertyTarget{PropertyTarget::SemanticObject{gamma_yagi, nth_id(0x292)}},
                        "yagi.element.boomPosition", nth_id(0x63)},
    };
    // The group lists the vertical and the radials; GroupsFollowEveryComponent checks that group
    // records come after component records.
    document.component_groups = {new_component_group(nth_id(0x81), "Mast", {vertical, radials}).value()};
    return document;
}

// A component of a type the file format does not know.
class MysteryComponent final : public SemanticComponent {
public:
    explicit MysteryComponent(ComponentCommon common) : SemanticComponent(std::move(common)) {}
    void fmt_debug(std::string& sink) const override { sink += "MysteryComponent"; }
    std::unique_ptr<SemanticComponent> clone_boxed() const override {
        return std::make_unique<MysteryComponent>(*this);
    }
    Result<std::unique_ptr<SemanticComponent>> with_common(ComponentCommon common) const override {
        return std::make_unique<MysteryComponent>(std::move(common));
    }
    bool same_semantics(const SemanticComponent&) const override { return false; }
    Result<Point3> named_attachment_point(const AttachmentName&) const override {
        return fail(DomainErrorCode::AttachmentTargetNotFound, "none");
    }
    ComponentKind kind() const noexcept override { return static_cast<ComponentKind>(200); }
};

ComponentPtr mystery_component() {
    // Common data is ordinary (id 0x99, copper, one manual segment), so only the type is unusual.
    return std::make_shared<const MysteryComponent>(
        new_component_common(nth_id(0x99), new_component_type_id("wyro.mystery").value(), "Mystery", true, true,
                             Transform::identity(), COPPER, manual(1))
            .value());
}

// ---------------------------------------------------------------------------
// Number form

TEST(Encoder, NumbersUseTheFixedShortestForm) {
    struct Case {
        double value;
        std::string_view text;
    };
    // Cases show fixed notation from 1e-5 up to just below 1e16 and exponent form outside it:
    // 0.00001 stays fixed but 0.000001 becomes 1e-6, and 1e15 is fixed but 1e16 becomes 1e+16.
    // Integral values get ".0", and non-finite values become null. The literal 9007199254740993.0
    // already rounds to 2^53 when compiled, hence ...992.0.
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {-1.0, "-1.0"},
        {0.5, "0.5"},
        {-0.25, "-0.25"},
        {2.0, "2.0"},
        {50.0, "50.0"},
        {1000000.0, "1000000.0"},
        {14200000.0, "14200000.0"},
        {123.456, "123.456"},
        {0.00125, "0.00125"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.000001, "1e-6"},
        {-0.0000015, "-1.5e-6"},
        {2.2e-12, "2.2e-12"},
        {1e15, "1000000000000000.0"},
        {1234567890123456.0, "1234567890123456.0"},
        {1e16, "1e+16"},
        {2.5e16, "2.5e+16"},
        {12345678901234567.0, "1.2345678901234568e+16"},
        {1e21, "1e+21"},
        {-1e21, "-1e+21"},
        {9007199254740993.0, "9007199254740992.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {5e-324, "5e-324"},
        {-5e-324, "-5e-324"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {1e100, "1e+100"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_json_number(c.value), c.text) << c.text;
}

TEST(Encoder, EveryNumberTextReadsBackToTheSameDouble) {
    // Shortest round-trip output: each text must parse back to the exact double, including the
    // smallest subnormal and 9.999999999999999e-6, a value just below the fixed-notation range.
    const double values[] = {0.1, 1.0 / 3.0, 2.0 / 3.0, 6.02214076e23, 1.602176634e-19, 299792458.0,
                             0.30000000000000004, 4.9406564584124654e-324, 123456.789e10, 1e-5, 9.999999999999999e-6};
    for (const double value : values) {
        const std::string text = format_json_number(value);
        double back = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // from_chars must consume every character, so no part of the text is left over.
        EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
        EXPECT_EQ(back, value) << text;
        // Always marked as a floating-point number, never a bare integer.
        EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text;
    }
}

// ---------------------------------------------------------------------------
// Pretty text form

TEST(Encoder, PrettyTextLayout) {
    // Members b, a, c, d are inserted out of order. The expected text shows four-space indentation
    // per level, one entry per line, empty containers as {} and [], integers without a fraction,
    // 2.0 kept as 2.0, sorted keys and a final newline.
    json value = json::object();
    value["b"] = json::array({1u, -2, 2.0, true, false, nullptr});
    value["a"] = json::object();
    value["c"] = json::array();
    value["d"] = json::object({{"inner", json::array({json::object({{"x", 0.5}})})}});
    EXPECT_EQ(serialize_pretty_json(value),
              "{\n"
              "    \"a\": {},\n"
              "    \"b\": [\n"
              "        1,\n"
              "        -2,\n"
              "        2.0,\n"
              "        true,\n"
              "        false,\n"
              "        null\n"
              "    ],\n"
              "    \"c\": [],\n"
              "    \"d\": {\n"
              "        \"inner\": [\n"
              "            {\n"
              "                \"x\": 0.5\n"
              "            }\n"
              "        ]\n"
              "    }\n"
              "}\n");
    // A scalar or empty root still ends with a newline.
    EXPECT_EQ(serialize_pretty_json(json::object()), "{}\n");
    EXPECT_EQ(serialize_pretty_json(json(3.0)), "3.0\n");
}

TEST(Encoder, KeysFollowTheirBytesNotInsertionOrder) {
    json value = json::object();
    value["\xc3\xa9"] = 1u;  // é, above every ASCII byte
    value["b"] = 2u;
    value["B"] = 3u;
    value["a"] = 4u;
    value["_"] = 5u;
    // Keys sort by raw byte value: "B" (0x42) before "_" (0x5F) before "a" and "b", and the
    // multibyte UTF-8 key comes last.
    EXPECT_EQ(serialize_pretty_json(value),
              "{\n    \"B\": 3,\n    \"_\": 5,\n    \"a\": 4,\n    \"b\": 2,\n    \"\xc3\xa9\": 1\n}\n");
}

TEST(Encoder, StringsEscapeOnlyWhatJsonRequires) {
    struct Case {
        std::string_view text;
        std::string_view written;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"\"", "\"\\\"\""},
        {"\\", "\"\\\\\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {std::string_view("\x00\x01\x0b\x1f", 4), "\"\\u0000\\u0001\\u000b\\u001f\""},
        {"a/b", "\"a/b\""},
        {"\x7f", "\"\x7f\""},
        {"\xce\xa9 \xf0\x9f\x93\xa1", "\"\xce\xa9 \xf0\x9f\x93\xa1\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serialize_pretty_json(json(std::string(c.text))), std::string(c.written) + "\n") << c.written;
}

// ---------------------------------------------------------------------------
// Whole documents

TEST(Encoder, DefaultDocumentBytes) {
    // The whole default document is compared byte for byte with a stored fixture, so any change to
    // key names, order, spacing or number text shows up here.
    const auto text = encode_project(new_default_document(DEFAULT_DISPLAY_UNITS));
    ASSERT_TRUE(text) << text.error().display();
    EXPECT_EQ(*text, read_fixture("default_document.wyro"));
}

TEST(Encoder, FullDocumentBytes) {
    const AntennaDocument document = full_document();
    // The document is validated first, so a failure here points at the test document rather than
    // at the encoder.
    ASSERT_TRUE(validate_document(document)) << validate_document(document).error().display();
    const auto text = encode_project(document);
    ASSERT_TRUE(text) << text.error().display();
    EXPECT_EQ(*text, read_fixture("full_document.wyro"));
    // The same document, the same bytes.
    EXPECT_EQ(encode_project(document).value(), *text);
}

TEST(Encoder, TextReadBackAndWrittenAgainIsUnchanged) {
    // The recovery envelope stores the project as a parsed value and writes it
    // with serialize_pretty_json: the bytes must survive that round trip.
    const std::string text = encode_project(full_document()).value();
    // The strict reader keeps unsigned, signed and floating-point forms apart, so 2.0 is written
    // back as 2.0 and integers stay bare. Key order comes back through the writer's byte sort.
    const auto value = parse_json_with_limits(text, PROJECT_FILE_LIMITS);
    ASSERT_TRUE(value) << value.error().display();
    EXPECT_EQ(serialize_pretty_json(*value), text);
}

TEST(Encoder, GroundModesWriteOnlyTheirKeys) {
    struct Case {
        GroundSettings ground;
        std::string_view expected;
    };
    // The library's dump() gives compact text with sorted keys. Free space and perfect ground
    // write only their mode; real ground adds its two values, with conductivity 0 written as 0.0.
    const Case cases[] = {
        {new_free_space_ground_settings(), R"({"mode":"freeSpace"})"},
        {new_perfect_ground_settings(), R"({"mode":"perfectGround"})"},
        {new_real_ground_settings(1.0, new_conductivity(0).value()).value(),
         R"({"conductivitySiemensPerMeter":0.0,"mode":"realGround","relativePermittivity":1.0})"},
    };
    for (const Case& c : cases) {
        AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
        document.simulation.ground = c.ground;
        // The library's own parser is enough for reading one nested record out of the encoded
        // text.
        const json root = json::parse(encode_project(document).value());
        EXPECT_EQ(root["simulation"]["ground"].dump(), c.expected);
    }
}

TEST(Encoder, SegmentationWritesOnlyTheActiveMode) {
    EXPECT_EQ(encode_segmentation(manual(7)).dump(), R"({"mode":"manual","segmentCount":7})");
    EXPECT_EQ(encode_segmentation(automatic(SegmentDistribution::TaperAtEnd, 12, 6, 1.1, 4)).dump(),
              R"({"coarseDenominator":6,"distribution":"taperAtEnd","fineDenominator":12,"fineEndCount":4,)"
              R"("growthMultiplier":1.1,"mode":"automatic"})");
    // A manual preference that still carries controls writes only its count.
    SegmentationPreference leftover = manual(9);
    // The fields are set directly, past new_manual_segmentation, to show that the encoder chooses
    // keys from the mode alone.
    leftover.distribution = SegmentDistribution::Uniform;
    leftover.controls = new_automatic_segmentation_controls(10, 10, 2.0, 1).value();
    EXPECT_EQ(encode_segmentation(leftover).dump(), R"({"mode":"manual","segmentCount":9})");
}

TEST(Encoder, DipoleKeepsItsAngleInEitherMode) {
    // reshape_dipole changes only the mode and keeps length, diameter and the 2.5 rad angle. The
    // straight record still stores invertedVIncludedAngleRadians, and once mode is removed both
    // records are equal.
    const DipoleComponent inverted =
        new_dipole_component(nth_id(0x23), "Dipole", true, true, vec(0, 0, 12), m(10), m(0.002), COPPER,
                             DipoleGeometryMode::InvertedV, rad(2.5), false, Rotation::identity(), manual(11))
            .value();
    const DipoleComponent straight =
        reshape_dipole(inverted, m(10), m(0.002), DipoleGeometryMode::Straight, rad(2.5), false).value();
    json a = encode_component(inverted).value();
    json b = encode_component(straight).value();
    EXPECT_EQ(a["properties"]["mode"], "wyro.dipole.inverted-v");
    EXPECT_EQ(b["properties"]["mode"], "wyro.dipole.straight");
    EXPECT_EQ(b["properties"]["invertedVIncludedAngleRadians"], 2.5);
    a["properties"].erase("mode");
    b["properties"].erase("mode");
    EXPECT_EQ(a, b);
}

TEST(Encoder, GroupsFollowEveryComponent) {
    // Expects three records: the two verticals in insertion order, then the group record after
    // every component, though the group was assigned before Second was added.
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    document.components.push_back(share(new_vertical_component(nth_id(0x21), "First", vec(0, 0, 0), m(5), m(0.01),
                                                               COPPER, Rotation::identity(), true, true,
                                                               manual(5))));
    document.component_groups = {new_component_group(nth_id(0x81), "Early", {nth_id(0x21)}).value()};
    // A component added after the group was made.
    document.components.push_back(share(new_vertical_component(nth_id(0x22), "Second", vec(1, 0, 0), m(5), m(0.01),
                                                               COPPER, Rotation::identity(), true, true,
                                                               manual(5))));
    const json root = json::parse(encode_project(document).value());
    const json& records = root["components"];
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["name"], "First");
    EXPECT_EQ(records[1]["name"], "Second");
    EXPECT_EQ(records[2]["type"], "wyro.component-group");
}

TEST(Encoder, UnknownComponentTypeFailsTheWholeEncoding) {
    const ComponentPtr mystery = mystery_component();
    const auto record = encode_component(*mystery);
    ASSERT_FALSE(record);
    EXPECT_EQ(record.error().code, DomainErrorCode::InvalidProjectData);
    EXPECT_EQ(record.error().detail, "Cannot encode unsupported component type wyro.mystery");

    AntennaDocument document = full_document();
    // Inserted at index 3 among valid components; encode_project then returns the same error, code
    // and detail, as encode_component, and no text.
    document.components.insert(document.components.begin() + 3, mystery);
    const auto text = encode_project(document);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), record.error());
}

// ---------------------------------------------------------------------------
// Saving

class FailAt final : public AtomicWriteFaultHook {
public:
    explicit FailAt(AtomicWritePhase phase) : phase_(phase) {}
    bool should_fail(AtomicWritePhase phase) override { return phase == phase_; }

private:
    AtomicWritePhase phase_;
};

class SaveProjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place and creates a fresh directory, so the
        // string must be writable; each test gets its own folder.
        std::string pattern = (fs::temp_directory_path() / "orvex-encoder-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps cleanup from throwing if removal fails.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::vector<std::string> entries() const {
        // Sorted names of the directory's direct entries, used to show that no temporary or extra
        // file remains.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().native());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(SaveProjectFile, WritesTheEncodedTextToTheNormalizedPath) {
    const AntennaDocument document = full_document();
    fs::create_directory(dir_ / "sub");
    // No fault hook is passed, and the path goes through sub/..; the report gives it back
    // normalized to dir_/Demo.wyro.
    const auto report = save_project_file(nullptr, dir_ / "sub" / ".." / "Demo.wyro", document);
    ASSERT_TRUE(report) << report.error().display();
    const std::string expected = encode_project(document).value();
    EXPECT_EQ(report->path, dir_ / "Demo.wyro");
    EXPECT_EQ(report->bytes_written, expected.size());
    // target_existed is false for a new file and becomes true on the second save below.
    EXPECT_FALSE(report->target_existed);
    EXPECT_EQ(read_file(dir_ / "Demo.wyro"), expected);

    // A second save replaces the file whole.
    const auto again = save_project_file(nullptr, dir_ / "Demo.wyro", new_default_document(DEFAULT_DISPLAY_UNITS));
    ASSERT_TRUE(again) << again.error().display();
    EXPECT_TRUE(again->target_existed);
    EXPECT_EQ(read_file(dir_ / "Demo.wyro"), read_fixture("default_document.wyro"));
    // Only the project and the sub folder remain after two saves, so nothing is left beside the
    // target.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Demo.wyro", "sub"}));
}

TEST_F(SaveProjectFile, ExtensionMatchesWithoutRegardToCase) {
    // The extension check ignores case: .WYRO is accepted and the file keeps the name as given.
    const auto report = save_project_file(nullptr, dir_ / "Demo.WYRO", new_default_document(DEFAULT_DISPLAY_UNITS));
    ASSERT_TRUE(report) << report.error().display();
    EXPECT_EQ(read_file(dir_ / "Demo.WYRO"), read_fixture("default_document.wyro"));
}

TEST_F(SaveProjectFile, RefusesAPathWithoutTheProjectExtension) {
    const AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Refused names: no extension, a suffix after .wyro, a bare .wyro name, and near misses one
    // letter short or long. All share one code and detail.
    for (const std::string_view name : {"Demo", "Demo.wyro.bak", ".wyro", "Demo.wyr", "Demo.wyroo"}) {
        const auto report = save_project_file(nullptr, dir_ / name, document);
        ASSERT_FALSE(report) << name;
        EXPECT_EQ(report.error().code, DomainErrorCode::InvalidProjectPath) << name;
        EXPECT_EQ(report.error().detail, "Project requires a .wyro file path") << name;
    }
    // An empty path gets its own detail, distinct from the extension error.
    const auto empty = save_project_file(nullptr, "", document);
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), (DomainError{DomainErrorCode::InvalidProjectPath, "Path is empty"}));
    // None of the refused saves creates a file.
    EXPECT_TRUE(entries().empty());
}

TEST_F(SaveProjectFile, FailuresLeaveTheOldFileAsItWas) {
    const fs::path target = dir_ / "Demo.wyro";
    // A first, successful save gives the bytes that must survive every later failure.
    ASSERT_TRUE(save_project_file(nullptr, target, new_default_document(DEFAULT_DISPLAY_UNITS)));
    const std::string before = read_file(target);

    AntennaDocument unencodable = full_document();
    unencodable.components.push_back(mystery_component());
    // An unencodable document is refused with the encoder's InvalidProjectData code.
    const auto refused = save_project_file(nullptr, target, unencodable);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, DomainErrorCode::InvalidProjectData);

    struct Case {
        AtomicWritePhase phase;
        DomainErrorCode code;
    };
    // Each injected phase maps to its own error code: open, write and commit.
    const Case cases[] = {
        {AtomicWritePhase::BeforeOpen, DomainErrorCode::ProjectFileOpenFailed},
        {AtomicWritePhase::DuringWrite, DomainErrorCode::ProjectFileWriteFailed},
        {AtomicWritePhase::BeforeCommit, DomainErrorCode::ProjectFileCommitFailed},
    };
    for (const Case& c : cases) {
        const auto failed = save_project_file(std::make_shared<FailAt>(c.phase), target, full_document());
        ASSERT_FALSE(failed) << phase_name(c.phase);
        EXPECT_EQ(failed.error().code, c.code) << phase_name(c.phase);
    }
    // After one refused save and three faulted saves, the target still holds the first save's
    // bytes.
    EXPECT_EQ(read_file(target), before);
}

}  // namespace
}  // namespace orvex::io
