/*
 * Builders for the viewport tests: ids, points, straight-wire and dipole components, named
 * attachments, feed points, documents, and generated sources, nodes and wires. Each helper unwraps
 * its domain factory's result with value(), so it assumes valid arguments. Components come back as
 * shared pointers to const, ready to be placed in a document's component list.
 */
#pragma once

// Small documents and hand-made geometry for the viewport tests.

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app::viewport_testing {

using domain::ObjectId;
using domain::Point3;

// "00000000-0000-4000-8000-" followed by n in twelve hexadecimal digits.
inline ObjectId nth_id(std::uint64_t n) {
    // std::to_chars writes no leading zeros, so the digit count found from r.ptr sets how much
    // padding the next append adds. For example, n = 0xa writes just "a", which gets eleven zeros
    // in front.
    char digits[12];
    // Base 16 gives lower-case hexadecimal digits.
    const auto r = std::to_chars(digits, digits + sizeof digits, n, 16);
    std::string text = "00000000-0000-4000-8000-";
    text.append(12 - static_cast<std::size_t>(r.ptr - digits), '0');
    text.append(digits, r.ptr);
    return domain::parse_object_id(text).value();
}

inline Point3 pt(double x, double y, double z) { return domain::new_point3(x, y, z).value(); }

inline domain::ComponentPtr straight_wire(const ObjectId& id, const Point3& start, const Point3& end,
                                          bool visible = true) {
    // The name takes the id text from position 30 on. The 0.002 length and five manual segments
    // are fixed, and the material is built-in copper.
    return std::make_shared<const domain::StraightWireComponent>(
        domain::new_local_straight_wire_component(id, "Wire " + id.to_string().substr(30), true, visible,
                                                  domain::Transform::identity(), domain::new_builtin_copper().id,
                                                  domain::new_manual_segmentation(5).value(), start, end,
                                                  domain::new_length(0.002).value())
            .value());
}

inline domain::ComponentPtr dipole(const ObjectId& id, double x, double total_length) {
    // The vector places the dipole at x on a line with y of 0 and z of 10. The straight geometry
    // mode and the angle of 2.0 are fixed.
    return std::make_shared<const domain::DipoleComponent>(
        domain::new_dipole_component(id, "Dipole", domain::new_vector3(x, 0, 10).value(),
                                     domain::new_length(total_length).value(), domain::new_length(0.002).value(),
                                     domain::new_builtin_copper().id, domain::DipoleGeometryMode::Straight,
                                     domain::new_angle(2.0).value(), domain::Rotation::identity(),
                                     domain::new_manual_segmentation(5).value())
            .value());
}

inline domain::SemanticAttachment named(const ObjectId& component, std::string name) {
    // Builds a reference to an attachment point of the component by its name.
    return domain::new_named_attachment_reference(component, std::move(name)).value();
}

inline domain::FeedPoint feed(const ObjectId& id, domain::SemanticAttachment target) {
    // The feed is enabled, with a voltage of 1 and an angle of 0.
    return domain::new_feed_point(id, "Feed", true, std::move(target), domain::new_voltage(1).value(),
                                  domain::new_angle(0).value())
        .value();
}

inline domain::AntennaDocument document_of(std::vector<domain::ComponentPtr> components) {
    // The default document's components are replaced, while its other default contents are kept.
    domain::AntennaDocument d = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    return d;
}

inline domain::GeneratedSource source(const ObjectId& owner, std::string label,
                                      std::optional<std::string> part = std::nullopt) {
    // The optional part is passed through to the generated source unchanged.
    return domain::new_generated_source_from_string(owner, std::move(label), std::move(part)).value();
}

inline domain::GeneratedNode node(std::uint32_t index, const Point3& position,
                                  std::vector<domain::GeneratedSource> sources) {
    return domain::GeneratedNode{index, position, std::move(sources)};
}

inline domain::GeneratedWire wire(std::uint32_t index, std::uint32_t start, std::uint32_t end,
                                  domain::GeneratedSource from, double start_position = 0.0,
                                  double end_position = 1.0) {
    // The last two fields are a fixed 0.002 and built-in copper. start_position and end_position
    // default to 0.0 and 1.0.
    return domain::GeneratedWire{index,         start,       end, std::move(from), start_position,
                                 end_position, 0.002, domain::new_builtin_copper().id};
}

}  // namespace orvex::app::viewport_testing
