/*
 * Builds a normalized 3D overlay of the generated conductors. Geometry is either generated from
 * the document or passed in directly. After the wire count is checked, the endpoints of every wire
 * give a bounding box whose middle is the centre. The extent is the greatest distance from that
 * centre to any endpoint. Each wire becomes one segment, shifted to the centre and scaled so the
 * extent equals ANTENNA_OVERLAY_RADIUS. Empty or oversized input, missing nodes, a degenerate
 * extent and non-finite results each return an error instead of an overlay.
 */
#include "orvex/app/results/antenna_overlay.hpp"

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::make_error;
using Vec = std::array<double, 3>;

// Copies a point's coordinates into a plain array so the loops below can index them by axis.
Vec coordinates(const domain::Point3& point) { return {point.x(), point.y(), point.z()}; }

// The node a wire end names, checked against the node list.
const domain::GeneratedNode* node_at(const domain::GeneratedGeometry& geometry, std::uint32_t index) {
    // A node is valid only if its slot exists and its own index field equals the slot number.
    if (index >= geometry.nodes.size() || geometry.nodes[index].index != index) return nullptr;
    return &geometry.nodes[index];
}

}  // namespace

domain::Result<AntennaOverlay> build_antenna_overlay(const domain::AntennaDocument& document) {
    auto geometry = domain::generate_geometry(document);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    return build_antenna_overlay_from_geometry(*geometry);
}

domain::Result<AntennaOverlay> build_antenna_overlay_from_geometry(const domain::GeneratedGeometry& geometry) {
    if (geometry.wires.empty())
        return std::unexpected(make_error(DomainErrorCode::InvalidGeneratedSource,
                                          "3D antenna overlay requires at least one generated conductor"));
    if (geometry.wires.size() > ANTENNA_OVERLAY_WIRE_LIMIT)
        return std::unexpected(make_error(DomainErrorCode::GeneratedGeometryLimitExceeded,
                                          "3D antenna overlay exceeds its supported conductor bound"));

    // Comparisons leave NaN coordinates out of the box and the extent.
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The low corner starts at plus infinity and the high corner at minus infinity, so the first
    // endpoint sets both.
    Vec low{inf, inf, inf};
    Vec high{-inf, -inf, -inf};
    for (const domain::GeneratedWire& wire : geometry.wires) {
        const domain::GeneratedNode* start = node_at(geometry, wire.start_node);
        const domain::GeneratedNode* end = node_at(geometry, wire.end_node);
        if (start == nullptr || end == nullptr)
            return std::unexpected(make_error(DomainErrorCode::GeneratedGeometryConflict,
                                              "3D antenna overlay conductor references a missing generated node"));
        for (const domain::GeneratedNode* node : {start, end}) {
            const Vec p = coordinates(node->position);
            for (std::size_t k = 0; k < 3; ++k) {
                if (p[k] < low[k]) low[k] = p[k];
                if (p[k] > high[k]) high[k] = p[k];
            }
        }
    }
    Vec centre{};
    // This is the midpoint of each axis; for example, low 0 and high 10 give 5.
    for (std::size_t k = 0; k < 3; ++k) centre[k] = (high[k] - low[k]) * 0.5 + low[k];

    double extent = 0.0;
    // Every wire's nodes were checked in the first pass, so indexing the nodes directly is in
    // range here.
    for (const domain::GeneratedWire& wire : geometry.wires) {
        for (const std::uint32_t index : {wire.start_node, wire.end_node}) {
            const Vec p = coordinates(geometry.nodes[index].position);
            const double distance = std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]);
            if (distance > extent) extent = distance;
        }
    }
    // The extent is zero when all endpoints coincide and non-finite when the coordinates are;
    // neither can be scaled.
    if (!(extent > 0.0) || !std::isfinite(extent))
        return std::unexpected(make_error(DomainErrorCode::DegenerateGeometry,
                                          "3D antenna overlay has a degenerate or non-finite extent"));
    // Worked example: an extent of 5 gives a scale of ANTENNA_OVERLAY_RADIUS / 5, so the farthest
    // endpoint lands exactly at that radius.
    const double scale = ANTENNA_OVERLAY_RADIUS / extent;
    // A very small extent can make the scale overflow to infinity, and a very large one can make
    // it reach zero.
    if (scale == inf || scale == 0.0)
        return std::unexpected(
            make_error(DomainErrorCode::NumericOverflow, "3D antenna overlay normalization scale is not finite"));

    AntennaOverlay overlay{
        .segments = {},
        .centre_x = centre[0],
        .centre_y = centre[1],
        .centre_z = centre[2],
        .extent = extent,
        .scale = scale,
    };
    overlay.segments.reserve(geometry.wires.size());
    for (const domain::GeneratedWire& wire : geometry.wires) {
        std::array<double, 6> ends{};
        const Vec start = coordinates(geometry.nodes[wire.start_node].position);
        const Vec end = coordinates(geometry.nodes[wire.end_node].position);
        for (std::size_t k = 0; k < 3; ++k) {
            ends[k] = (start[k] - centre[k]) * scale;
            ends[k + 3] = (end[k] - centre[k]) * scale;
        }
        // All six scaled coordinates are checked; one non-finite value rejects the whole overlay.
        for (const double value : ends)
            if (!std::isfinite(value))
                return std::unexpected(make_error(DomainErrorCode::NumericOverflow,
                                                  "3D antenna overlay contains a non-finite normalized endpoint"));
        overlay.segments.push_back(AntennaOverlaySegment{wire.source.source_id(), ends[0], ends[1], ends[2], ends[3],
                                                         ends[4], ends[5]});
    }
    return overlay;
}

}  // namespace orvex::app
