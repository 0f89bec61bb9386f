#pragma once
// Planning state shared by the segment planner and the Gamma/Omega layout.

#include "orvex/domain/generation/generated_geometry.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <cstddef>
#include <span>
#include <vector>

namespace orvex::solver {

// One generated wire as planning sees it.
struct PlannedWire {
    const domain::GeneratedWire* wire = nullptr;
    domain::Point3 start;
    domain::Point3 end;
    double length = 0.0;
    std::vector<double> boundaries;  // local to the wire: 0, ..., exactly 1
};

// NEC-2 loses accuracy where a segment meets one more than about twice as
// long on the same conductor.
inline constexpr double NEIGHBOUR_LENGTH_RATIO_LIMIT = 2.0;

// Halves the longer of two neighbouring intervals between the sorted
// positions until none is more than the limit times its neighbour: a taper
// of halvings towards every short interval. With `limits` (one per
// position), an interval longer than the limit at either of its ends is
// halved too. Positions are only added, never moved, and at most
// `most_intervals` intervals result.
void taper_positions(std::vector<double>& positions, std::size_t most_intervals,
                     std::vector<double> limits = {});

// A plan laid over pieces leaves a sliver where a joint falls just past one
// of its boundaries; each piece's first and last segment shorter than half
// the segment beside it is merged into that one.
void merge_slivers_at_joints(const std::vector<PlannedWire*>& pieces);

// The longest segment allowed beside each end of a piece.
struct PieceCaps {
    double at_start = 0.0;
    double at_end = 0.0;
};

// Halves the longer of two neighbouring segments along the pieces (in
// conductor order) until no segment is more than the limit times its
// neighbour: a taper of halvings towards every short segment. With `caps`
// (one per piece), a segment longer than the cap of a piece end it touches
// is halved too. Boundaries are only added, never moved, and at most
// `most_segments` segments result. Whether any boundary was added.
bool taper_neighbouring_segments(const std::vector<PlannedWire*>& pieces, std::size_t most_segments,
                                 std::span<const PieceCaps> caps = {});

// The largest length ratio of two neighbouring segments along the pieces,
// and the piece holding the longer of that pair; 1 and the first piece when
// there is no pair.
struct NeighbourRatio {
    double ratio = 1.0;
    std::size_t piece = 0;
};
NeighbourRatio largest_neighbour_ratio(const std::vector<PlannedWire*>& pieces);

}  // namespace orvex::solver
