#pragma once
// Segments of a Gamma or Omega match as NEC-2 needs them.

#include "planned_wire.hpp"

#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/error.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvex::solver {

// The generated wires of a matched Yagi that the match lays out again, each
// list in conductor order and holding the boundaries the wires got as plain
// conductors.
struct MatchingWires {
    std::vector<PlannedWire*> driven;  // every wire of the Driven element
    std::vector<PlannedWire*> rod;
    std::vector<PlannedWire*> strap;
};

// Lays the rod, the part of the Driven element beside it, the strap and the
// source branch out in equal segments: the rod spacing in five (or as many
// as the Driven element's own cut asks for), no shorter than the thin-wire
// model allows, and never in fewer than three, however thick the conductors
// (then no shorter than `short_segment_radii` radii where that leaves room).
// The rod's segment ends line up with the element's across the gap, the
// segments meeting at the centre and at the tap are alike, and the rest of
// the Driven element tapers out to its own segment length. Returns the
// length of the source branch's segments (0 when there is nothing to lay
// out).
domain::Result<double> lay_out_matching_network(const domain::YagiComponent& yagi, MatchingWires& wires,
                                                std::size_t most_segments, double short_segment_radii);

// A matched Yagi's conductors are cut no coarser than this fraction of a
// wavelength, and its Driven element no coarser than half of it: the match
// steps the element's impedance up, and with it the error of a coarse cut.
// No segment is cut shorter than the thin-wire model allows for this.
inline constexpr double MATCHED_YAGI_WAVELENGTH_DIVISOR = 200.0;
// NEC-2's thin-wire model holds for segments of at least this many radii.
inline constexpr double THIN_WIRE_RADII = 8.0;
// The fewest segments across a match's gap: the source sits on the middle one.
inline constexpr std::uint32_t MIN_GAP_SEGMENTS = 3;

}  // namespace orvex::solver
