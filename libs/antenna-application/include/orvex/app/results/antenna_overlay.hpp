#pragma once

#include "orvex/domain/generation/generated_geometry.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <vector>

namespace orvex::domain {
struct AntennaDocument;
}

namespace orvex::app {

// ---------------------------------------------------------------------------
// Antenna overlay: the document's generated wires, centred and scaled so the
// farthest endpoint lies at 0.62 of the unit pattern sphere, for drawing
// inside the 3-D pattern. Built on demand and thrown away.
// ---------------------------------------------------------------------------

inline constexpr std::size_t ANTENNA_OVERLAY_WIRE_LIMIT = 20'000;
inline constexpr double ANTENNA_OVERLAY_RADIUS = 0.62;

struct AntennaOverlaySegment {
    domain::ObjectId component_id;  // the generated wire's source component
    double start_x = 0.0;           // normalised coordinates
    double start_y = 0.0;
    double start_z = 0.0;
    double end_x = 0.0;
    double end_y = 0.0;
    double end_z = 0.0;
    friend bool operator==(const AntennaOverlaySegment&, const AntennaOverlaySegment&) = default;
};

struct AntennaOverlay {
    std::vector<AntennaOverlaySegment> segments;  // one per generated wire, in generation order
    double centre_x = 0.0;  // bounding-box centre of all wire endpoints, metres
    double centre_y = 0.0;
    double centre_z = 0.0;
    double extent = 0.0;  // farthest endpoint from the centre, metres
    double scale = 0.0;   // ANTENNA_OVERLAY_RADIUS / extent
    friend bool operator==(const AntennaOverlay&, const AntennaOverlay&) = default;
};

// Generation errors come back unchanged.
[[nodiscard]] domain::Result<AntennaOverlay> build_antenna_overlay(const domain::AntennaDocument& document);

// The same from geometry already generated.
[[nodiscard]] domain::Result<AntennaOverlay> build_antenna_overlay_from_geometry(
    const domain::GeneratedGeometry& geometry);

}  // namespace orvex::app
