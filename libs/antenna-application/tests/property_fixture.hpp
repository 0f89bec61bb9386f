/*
 * Builds the small documents, components and fixed ids that the Properties tests select and
 * inspect. Each helper wraps a domain constructor in must, so a call yields a ready value or stops
 * the test. The component helpers return shared pointers to const components, ready to place in a
 * document's component list. Tests usually start from sample_document and then replace its
 * components, append objects or change display units before building a view. The ids are
 * namespace-scope constants, so any test can select or compare an object by identity.
 */
#pragma once

// Small documents for the Properties tests: a Dipole, a three-element Yagi and
// a Straight Wire, with a Feed Point on the Dipole's conductor.

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::app::testing {

using namespace orvex::domain;

// The value of a result the fixture knows to be valid; a bad literal stops the
// test with the domain's own reason.
template <class T>
T must(Result<T> result) {
    // A failed result is reported through gtest with the domain's display text first, so the
    // reason is printed before abort ends the process; there is no valid T to return instead.
    if (!result) {
        ADD_FAILURE() << result.error().display();
        std::abort();
    }
    // The result is taken by value, so its payload can be moved out rather than copied.
    return std::move(*result);
}

// Parsing goes through must, so a malformed id literal aborts when these constants are initialised
// rather than inside a test.
inline ObjectId id(std::string_view text) { return must(parse_object_id(text)); }

// Fixed ids let tests select objects and compare fields by identity; inline const gives one shared
// instance across every test file that includes this header.
inline const ObjectId DIPOLE = id("10000000-0000-4000-8000-000000000001");
inline const ObjectId YAGI = id("10000000-0000-4000-8000-000000000002");
inline const ObjectId WIRE = id("10000000-0000-4000-8000-000000000003");
inline const ObjectId REFLECTOR = id("10000000-0000-4000-8000-0000000000e1");
inline const ObjectId DRIVEN = id("10000000-0000-4000-8000-0000000000e2");
inline const ObjectId DIRECTOR = id("10000000-0000-4000-8000-0000000000e3");
inline const ObjectId FEED = id("10000000-0000-4000-8000-0000000000f1");
inline const ObjectId NAMED_FEED = id("10000000-0000-4000-8000-0000000000f2");
inline const ObjectId CUSTOM = id("10000000-0000-4000-8000-0000000000a1");
// These ids come from freshly built built-in materials. The test that expects the Material row to
// read "Copper · M1" for COPPER relies on them matching the materials of a new default document.
inline const ObjectId COPPER = new_builtin_copper().id;
inline const ObjectId ALUMINUM = new_builtin_aluminum().id;
inline const ObjectId PERFECT = new_builtin_perfect_conductor().id;

inline Length metres(double v) { return new_length(v).value(); }

// Dipole centred at height 10 m, 10 m long with 2 mm diameter, straight, 21 manual segments. The
// 120° included angle is stored but only offered for editing in Inverted V mode. The tests read
// "Center Z" and "Total length" back as 10.00.
inline ComponentPtr dipole(const ObjectId& component_id, const ObjectId& material = COPPER) {
    return std::make_shared<const DipoleComponent>(must(
        new_dipole_component(component_id, "Dipole", new_vector3(0, 0, 10).value(), metres(10), metres(0.002),
                             material, DipoleGeometryMode::Straight, angle_from_degrees(120).value(),
                             Rotation::identity(), new_manual_segmentation(21).value())));
}

// Only the Driven role gets the SplitDipole geometry; every other role is a LinearRod. Each
// element has one diameter section built from half and a fixed 0.01 m diameter.
inline YagiElement yagi_element(const ObjectId& element_id, ElementRole role, double boom, double half) {
    const YagiElementGeometry geometry =
        role == ElementRole::Driven ? YagiElementGeometry::SplitDipole : YagiElementGeometry::LinearRod;
    return must(new_yagi_element(element_id, "Element", role, geometry, metres(boom),
                                 {new_yagi_diameter_section(metres(half), metres(0.01)).value()}));
}

// Yagi at 5 m height, with a default-constructed matching system and 11 manual segments.
inline ComponentPtr yagi(const ObjectId& component_id, std::vector<YagiElement> elements) {
    return std::make_shared<const YagiComponent>(must(
        new_yagi_component(component_id, "Yagi", new_vector3(0, 0, 5).value(), Rotation::identity(),
                           std::move(elements), YagiMatchingSystem{}, COPPER, new_manual_segmentation(11).value())));
}

// Ids for the parts of the matching network that matched_yagi stores.
inline const ObjectId MATCH_ROD = id("10000000-0000-4000-8000-0000000001c1");
inline const ObjectId MATCH_TAP = id("10000000-0000-4000-8000-0000000001c2");
inline const ObjectId MATCH_SERIES = id("10000000-0000-4000-8000-0000000001c3");
inline const ObjectId MATCH_INPUT = id("10000000-0000-4000-8000-0000000001c4");
inline const ObjectId MATCH_SHUNT = id("10000000-0000-4000-8000-0000000001c5");

// The matched three-element Yagi: a continuous Driven element between a
// reflector and a director, its network with or without the shunt
// capacitor. Built directly: a stored Omega network may lack its shunt.
inline YagiComponent matched_yagi(const ObjectId& component_id, std::string name, double height, MatchingKind kind,
                                  bool shunt) {
    // Elements are listed in boom order: reflector at -2 m, Driven at 0, director at 1.5 m.
    std::vector<YagiElement> elements{
        must(new_passive_yagi_element(REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(10.5),
                                      metres(0.004))),
        must(new_uniform_yagi_element(DRIVEN, "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                                      metres(0), metres(10), metres(0.004))),
        must(new_passive_yagi_element(DIRECTOR, "Director", ElementRole::Director, metres(1.5), metres(9.5),
                                      metres(0.004)))};
    // YagiMatchingValues is filled by position. The shunt id and the shunt capacitance are present
    // or absent together, both driven by the one shunt flag.
    YagiMatchingValues values{MATCH_ROD,
                              MATCH_TAP,
                              MATCH_SERIES,
                              MATCH_INPUT,
                              shunt ? std::optional<ObjectId>{MATCH_SHUNT} : std::nullopt,
                              metres(0.845),
                              metres(0.1),
                              metres(0.004),
                              metres(0.845),
                              new_capacitance(100e-12).value(),
                              shunt ? std::optional<Capacitance>{new_capacitance(20e-12).value()} : std::nullopt};
    // Returned by value rather than as a ComponentPtr, so a caller can read or change its fields
    // before placing it in a document.
    return must(new_yagi_component(component_id, std::move(name), new_vector3(0, 0, height).value(),
                                   Rotation::identity(), std::move(elements), YagiMatchingSystem{kind, values}, COPPER,
                                   new_manual_segmentation(11).value()));
}

// Wire from the origin to (10, 0, 0), 2 mm diameter, identity transform, both boolean flags true,
// 11 manual segments.
inline ComponentPtr wire(const ObjectId& component_id, const ObjectId& material = COPPER) {
    return std::make_shared<const StraightWireComponent>(must(
        new_local_straight_wire_component(component_id, "Wire", true, true, Transform::identity(), material,
                                          new_manual_segmentation(11).value(), new_point3(0, 0, 0).value(),
                                          new_point3(10, 0, 0).value(), metres(0.002))));
}

// Enabled source of 1 V at phase angle 0 on the given attachment.
inline FeedPoint feed_on(const ObjectId& feed_id, SemanticAttachment target) {
    return must(
        new_feed_point(feed_id, "Feed", true, std::move(target), new_voltage(1).value(), new_angle(0).value()));
}

// Dipole, Yagi (reflector, driven, director) and wire; a Feed Point at 25 %
// of the Dipole's conductor.
inline AntennaDocument sample_document() {
    // Starting from the default document supplies the material list that the components' material
    // ids refer to.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {dipole(DIPOLE),
                    yagi(YAGI, {yagi_element(REFLECTOR, ElementRole::Reflector, -2, 5.2),
                                yagi_element(DRIVEN, ElementRole::Driven, 0, 5),
                                yagi_element(DIRECTOR, ElementRole::Director, 2, 4.8)}),
                    wire(WIRE)};
    // Position 0.25 on the left leg is what the Feed Point view shows as "25.00" %.
    d.feed_points = {feed_on(FEED, must(new_normalized_conductor_location(DIPOLE, DIPOLE_LEFT_LEG_LABEL, 0.25)))};
    return d;
}

// The conductivity literal is unwrapped with .value(), not must, so a bad literal gets no domain
// message.
inline Material custom_material(const ObjectId& material_id, std::string name, double conductivity) {
    return must(new_custom_material(material_id, std::move(name), new_conductivity(conductivity).value()));
}

}  // namespace orvex::app::testing
