/*
 * Builds the shared setup for the object-commit tests. every_component_document extends
 * sample_document with four more components, parameter_document adds two named parameters and
 * binds them to properties, and ObjectCommitTest holds a LiveDocument that typed text reaches
 * through apply_property_edit. The helpers turn ids into typed component references, parameters
 * and property targets. last_description reads the newest history entry and leaves the history as
 * it found it.
 */
#pragma once

// The sample document with one component of every other type and two
// parameters, for the commits that change one object: a Vertical, a Quad
// Loop, a Radial System and a Quad Loop Array beside the Dipole, the Yagi
// and the wire.

#include "orvex/app/property_edits/object_commits.hpp"
#include "orvex/app/property_edits/property_edit.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "property_fixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvex::app::testing {

// Fixed ids for the objects this header adds; tests refer to these components, the loop array's
// three elements, the two parameters and the two bindings only through these constants.
inline const ObjectId VERTICAL = id("10000000-0000-4000-8000-000000000004");
inline const ObjectId LOOP = id("10000000-0000-4000-8000-000000000005");
inline const ObjectId RADIAL = id("10000000-0000-4000-8000-000000000006");
inline const ObjectId LOOP_ARRAY = id("10000000-0000-4000-8000-000000000007");
inline const ObjectId ARRAY_REFLECTOR = id("10000000-0000-4000-8000-0000000000b1");
inline const ObjectId ARRAY_DRIVEN = id("10000000-0000-4000-8000-0000000000b2");
inline const ObjectId ARRAY_DIRECTOR = id("10000000-0000-4000-8000-0000000000b3");
inline const ObjectId PARAM_LEN = id("10000000-0000-4000-8000-0000000000c1");
inline const ObjectId PARAM_HALF = id("10000000-0000-4000-8000-0000000000c2");
inline const ObjectId BINDING_A = id("10000000-0000-4000-8000-0000000000d1");
inline const ObjectId BINDING_B = id("10000000-0000-4000-8000-0000000000d2");

// A bare number typed into a commit is read in these units: metres for lengths, megahertz for
// frequencies and degrees for angles.
inline constexpr DisplayUnits METRES_MHZ_DEGREES{LengthUnit::Meter, FrequencyUnit::Megahertz, AngleUnit::Degree};

// The same width fills both size arguments after the boom position, and the last size is a fixed
// 0.002 m, so the reflector at boom -2 m gets 1.05 m for both.
inline LoopArrayElement array_element(const ObjectId& element_id, std::string name, ElementRole role, double boom,
                                      double width) {
    return must(new_loop_array_element(element_id, std::move(name), role, metres(boom), metres(width), metres(width),
                                       metres(0.002)));
}

inline AntennaDocument every_component_document() {
    AntennaDocument d = sample_document();
    d.components.push_back(std::make_shared<const VerticalComponent>(
        must(new_vertical_component(VERTICAL, "Vertical", new_vector3(20, 0, 0).value(), metres(5), metres(0.002),
                                    COPPER, Rotation::identity(), true, true, new_manual_segmentation(11).value()))));
    d.components.push_back(std::make_shared<const LoopComponent>(must(new_loop_component(
        LOOP, "Loop", LoopShape::Quad, new_vector3(30, 0, 5).value(), metres(1), metres(1), metres(0.002), COPPER,
        Rotation::identity(), new_manual_segmentation(11).value()))));
    // The only component here with automatic segmentation, so the refusal tests aim the
    // distribution and the fine, coarse, growth and end-count fields at RADIAL; it shares the
    // vertical's base point at (20, 0, 0).
    d.components.push_back(std::make_shared<const RadialSystemComponent>(must(new_radial_system_component(
        RADIAL, "Radials", Transform{Rotation::identity(), new_vector3(20, 0, 0).value()}, 4, metres(5),
        new_angle(0).value(), new_angle(0).value(), metres(0.002), COPPER,
        must(new_automatic_segmentation(SegmentDistribution::TaperBothEnds,
                                        must(new_automatic_segmentation_controls(400, 20, 2.0, 1)))),
        std::nullopt))));
    // Elements go in boom order at -2, 0 and 1.5 m, with widths shrinking from 1.05 to 0.95 m.
    d.components.push_back(std::make_shared<const LoopArrayComponent>(must(new_loop_array_component(
        LOOP_ARRAY, "Quad Beam", LoopShape::Quad, new_vector3(0, 40, 10).value(),
        {array_element(ARRAY_REFLECTOR, "Reflector 1", ElementRole::Reflector, -2, 1.05),
         array_element(ARRAY_DRIVEN, "Driven", ElementRole::Driven, 0, 1.00),
         array_element(ARRAY_DIRECTOR, "Director 1", ElementRole::Director, 1.5, 0.95)},
        COPPER, Rotation::identity(), new_manual_segmentation(11).value()))));
    return d;
}

// Looks the id up in the live document and narrows it with as_any().get<T>(). A missing id, or a
// component of another type, records a test failure and aborts, because a reference has no empty
// value to hand back.
template <class T>
const T& component(const LiveDocument& live, const ObjectId& component_id) {
    const SemanticComponent* found = find_component_by_id(live.document(), component_id);
    if (found == nullptr || found->as_any().get<T>() == nullptr) {
        ADD_FAILURE() << "component missing or of another type";
        std::abort();
    }
    return *found->as_any().get<T>();
}

inline Parameter literal_parameter(const ObjectId& parameter_id, std::string name, ParameterDimension dimension,
                                   double value) {
    return must(new_parameter(parameter_id, std::move(name), dimension,
                              ParameterSource{ParameterSource::SiValue{must(new_parameter_value(value, dimension))}},
                              ""));
}

inline Parameter expression_parameter(const ObjectId& parameter_id, std::string name, ParameterDimension dimension,
                                      std::string text) {
    return must(new_parameter(parameter_id, std::move(name), dimension,
                              ParameterSource{ParameterSource::Expression{std::move(text)}}, ""));
}

inline PropertyTarget object_target(const ObjectId& object_id, std::optional<ObjectId> sub = std::nullopt) {
    return PropertyTarget{PropertyTarget::SemanticObject{object_id, sub}};
}

// "len" = 10 m drives the Dipole's total length; "half" = len / 2 drives the
// Vertical's height.
inline AntennaDocument parameter_document() {
    AntennaDocument d = every_component_document();
    d.parameters = {literal_parameter(PARAM_LEN, "len", ParameterDimension::Length, 10),
                    expression_parameter(PARAM_HALF, "half", ParameterDimension::Length, "len / 2")};
    d.property_bindings = {PropertyBinding{BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_LEN},
                           PropertyBinding{BINDING_B, object_target(VERTICAL), "vertical.height", PARAM_HALF}};
    // Applying the bindings here makes the built document agree with its parameters: the Dipole's
    // total length becomes 10 m and the Vertical's height len / 2 = 5 m, the starting values the
    // parameter tests check against.
    return must(domain::apply_parameter_bindings(d, d.parameters, d.property_bindings));
}

// The description of the newest history entry, read by undoing and redoing.
inline std::string last_description(LiveDocument& live) {
    // Undo hands back the entry with its description and redo puts it back, so the history ends as
    // it began; an empty history returns a text that no real description equals.
    const auto undone = undo_edit(live);
    if (!undone)
        return "<nothing to undo>";
    std::string description = undone->description;
    EXPECT_TRUE(redo_edit(live));
    return description;
}

// A live copy of the sample document and the edits typed into it.
struct ObjectCommitTest : ::testing::Test {
    // Each test object builds its own fresh live document here, so edits never carry over from one
    // test to the next.
    LiveDocument live = new_live_document(every_component_document());
    DisplayUnits units = METRES_MHZ_DEGREES;

    // Uses '.' as the decimal separator and reads the units member at call time, so a test can
    // switch units before committing.
    Result<EditOutcome> commit(const PropertyField& field, std::string_view text) {
        return apply_property_edit(live, field, text, '.', units);
    }
};

}  // namespace orvex::app::testing
