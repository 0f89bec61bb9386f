/*
 * Plans segment boundaries along a conductor made of consecutive wire pieces. Each piece stores
 * its boundaries as fractions of its own length. The taper flattens all pieces into one sorted
 * list of conductor positions, inserts midpoints with taper_positions, then maps only the new
 * positions back into the pieces they fall in. merge_slivers_at_joints removes short end segments,
 * and largest_neighbour_ratio measures the worst remaining neighbour ratio across all pieces,
 * joints included.
 */
#include "planned_wire.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace orvex::solver {

namespace {

// Equal lengths computed by two routes may differ in the last bits.
bool exceeds_limit(double longer, double shorter) {
    // With the limit of 2 and a shorter length of 1.0, a longer length of 2.000000001 still
    // passes, because the bound is 2.000000002. A longer length of 2.1 exceeds it.
    return longer > NEIGHBOUR_LENGTH_RATIO_LIMIT * shorter * (1.0 + 1e-9);
}

// Where each piece starts along the conductor.
std::vector<double> piece_starts(const std::vector<PlannedWire*>& pieces) {
    // These are running sums of piece lengths. For lengths 3 and 5 the starts are 0 and 3.
    std::vector<double> starts;
    double at = 0.0;
    for (const PlannedWire* piece : pieces) {
        starts.push_back(at);
        at += piece->length;
    }
    return starts;
}

// Only halvings were added: the boundaries a piece had stay as they were,
// and each added position goes into the piece it falls in.
void add_new_positions(const std::vector<PlannedWire*>& pieces, const std::vector<double>& starts,
                       const std::vector<double>& original, const std::vector<double>& positions) {
    for (const double x : positions) {
        // The original positions were built in ascending order, which binary_search needs. A joint
        // shared by two pieces is an original position, so it is never inserted twice.
        if (std::ranges::binary_search(original, x))
            continue;
        const auto after = std::ranges::upper_bound(starts, x);
        // upper_bound finds the first start past x, and the piece before it holds x. With starts 0
        // and 3 and x = 4, p is 1 and t is (4 - 3) / 5 = 0.2.
        const std::size_t p = static_cast<std::size_t>(after - starts.begin()) - 1;
        std::vector<double>& boundaries = pieces[p]->boundaries;
        const double t = (x - starts[p]) / pieces[p]->length;
        // The search stops before the final boundary, so a new t always lands before the closing
        // 1.
        boundaries.insert(std::ranges::upper_bound(boundaries.begin(), boundaries.end() - 1, t), t);
    }
}

}  // namespace

// Each step looks at interval i: first against the smaller limit of its two end positions, then
// against interval i+1. For example, positions 0, 1, 4 give intervals 1 and 3. Since 3 > 2, the
// second interval is halved at 2.5, and after stepping back all intervals pass.
void taper_positions(std::vector<double>& positions, std::size_t most_intervals, std::vector<double> limits) {
    const bool capped = !limits.empty();
    for (std::size_t i = 0; i + 1 < positions.size() && positions.size() <= most_intervals;) {
        const double a = positions[i + 1] - positions[i];
        std::optional<std::size_t> longer;
        if (capped && a > std::min(limits[i], limits[i + 1]) * (1.0 + 1e-9)) {
            longer = i;
        } else if (i + 2 < positions.size()) {
            const double b = positions[i + 2] - positions[i + 1];
            if (exceeds_limit(std::max(a, b), std::min(a, b)))
                longer = a > b ? i : i + 1;
        }
        if (!longer) {
            ++i;
            continue;
        }
        const auto after = static_cast<std::ptrdiff_t>(*longer) + 1;
        const double middle = positions[*longer] + (positions[*longer + 1] - positions[*longer]) / 2.0;
        positions.insert(positions.begin() + after, middle);
        // A midpoint lies inside an interval, not at a piece end, so it carries no cap of its own.
        if (capped)
            limits.insert(limits.begin() + after, std::numeric_limits<double>::infinity());
        // The halves may now be too long for the interval before them.
        i = i > 0 ? i - 1 : 0;
    }
}

void merge_slivers_at_joints(const std::vector<PlannedWire*>& pieces) {
    for (PlannedWire* piece : pieces) {
        std::vector<double>& t = piece->boundaries;
        // For example, boundaries 0, 0.05, 0.5, 1 lose 0.05, since 0.05 < 0.5 × 0.45. The end
        // check then compares 0.5 with 0.5 and keeps it.
        if (t.size() > 2 && t[1] - t[0] < 0.5 * (t[2] - t[1]))
            t.erase(t.begin() + 1);
        const std::size_t n = t.size();
        if (n > 2 && t[n - 1] - t[n - 2] < 0.5 * (t[n - 2] - t[n - 3]))
            t.erase(t.end() - 2);
    }
}

bool taper_neighbouring_segments(const std::vector<PlannedWire*>& pieces, std::size_t most_segments,
                                 std::span<const PieceCaps> caps) {
    const std::vector<double> starts = piece_starts(pieces);
    std::vector<double> positions;
    std::vector<double> limits;  // with caps: per position, the longest segment allowed beside it
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::vector<double>& t = pieces[p]->boundaries;
        // Every piece after the first skips its own 0, because that position equals the previous
        // piece's end.
        for (std::size_t i = p == 0 ? 0 : 1; i < t.size(); ++i) {
            positions.push_back(starts[p] + t[i] * pieces[p]->length);
            if (!caps.empty())
                limits.push_back(std::numeric_limits<double>::infinity());
        }
        if (caps.empty())
            continue;
        // For the first piece this index is 0. For later pieces it is the previous piece's last
        // position, because one fewer entry was pushed. The start cap therefore tightens the
        // shared joint.
        const std::size_t first = positions.size() - t.size();  // the piece's start, shared with the one before
        limits[first] = std::min(limits[first], caps[p].at_start);
        limits.back() = std::min(limits.back(), caps[p].at_end);
    }
    const std::vector<double> original = positions;
    taper_positions(positions, most_segments + 1, std::move(limits));
    if (positions.size() == original.size())
        return false;
    add_new_positions(pieces, starts, original, positions);
    return true;
}

NeighbourRatio largest_neighbour_ratio(const std::vector<PlannedWire*>& pieces) {
    NeighbourRatio worst;
    double previous = 0.0;
    std::size_t previous_piece = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::vector<double>& t = pieces[p]->boundaries;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            // previous carries over across pieces, so the pair that meets at a joint is compared
            // too. Because of the check on previous > 0, the first segment only serves as a
            // neighbour for the second.
            const double length = (t[i + 1] - t[i]) * pieces[p]->length;
            if (previous > 0.0) {
                const double ratio = std::max(length, previous) / std::min(length, previous);
                if (ratio > worst.ratio)
                    worst = {ratio, length > previous ? p : previous_piece};
            }
            previous = length;
            previous_piece = p;
        }
    }
    return worst;
}

}  // namespace orvex::solver
