#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/backends/opennec_output.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// The NEC-2 card deck OpenNEC reads, and the mappings that carry its listing
// back to the Solver Model.
// ---------------------------------------------------------------------------

// NecFeedPort and NecSegmentMapping are shared with the listing parser,
// which reads them back; they are declared with it.

// Wire kinds of NecSegmentMapping::kind.
inline constexpr std::uint32_t NEC_WIRE_SOURCE_BRANCH = 0;
inline constexpr std::uint32_t NEC_WIRE_SOLVER_SEGMENT = 1;

struct NecDeck {
    std::string text;  // LF-ended cards
    std::vector<NecFeedPort> feed_ports;      // Feed order
    std::vector<NecSegmentMapping> segments;  // NEC-2 segment order
    // Solver segments under no deck segment's centre, sampled from the deck
    // segment over their middle.
    std::vector<NecCurrentSample> extra_current_samples;
    friend bool operator==(const NecDeck&, const NecDeck&) = default;
};

// The Gamma/Omega network of a model with one two-terminal Feed.
struct GammaOmegaTopology {
    std::uint32_t signal_node = 0;
    std::uint32_t return_node = 0;
    std::uint32_t conductor_terminal = 0;
    std::uint32_t matching_conductor_segment = 0;
    std::uint32_t series_capacitor = 0;                // capacitor_index
    std::optional<std::uint32_t> shunt_capacitor;      // capacitor_index
    friend bool operator==(const GammaOmegaTopology&, const GammaOmegaTopology&) = default;
};

// 17 fraction digits, "e", signed exponent of at least two digits:
// 14.2 -> "1.41999999999999993e+01". Finite values only.
[[nodiscard]] std::string format_nec_real(double value);

// Appends the LF-ended line unless the deck would grow past limit bytes;
// then the deck stays as it was.
[[nodiscard]] Status append_deck_line(std::string& deck, std::string_view line, std::uint64_t limit);

// Precondition: exactly one Feed, two-terminal, and one or two capacitors.
[[nodiscard]] Result<GammaOmegaTopology> check_gamma_omega_topology(const SolverModel& model);

// Two ends of the deck's wires that nec2c would join although the model
// keeps them apart: a segment reaches a thousandth of its length for ends to
// join, so one far longer than its neighbour takes in the neighbour's far end.
struct NecJoinBreak {
    std::uint32_t long_segment = 0;     // Solver segment of the segment that reaches too far
    std::uint32_t reached_segment = 0;  // Solver segment of the shortest segment at the end it reaches
    domain::Point3 at;                  // the end of the long segment
    double long_length = 0.0;           // metres, as the deck writes the two segments
    double reached_length = 0.0;
    friend bool operator==(const NecJoinBreak&, const NecJoinBreak&) = default;
};

// What write_nec_deck answers when its wires would break that rule.
inline constexpr std::string_view NEC_JOIN_BREAK_DETAIL =
    "OpenNEC would join segment ends that the model keeps apart";

// The first such pair in the wires the deck would write for the model, or
// none; the layout's own failures are returned as write_nec_deck returns them.
[[nodiscard]] Result<std::optional<NecJoinBreak>> find_nec_join_break(const SolverModel& model);

// Pure: the same model and settings give the same bytes.
[[nodiscard]] Result<NecDeck> write_nec_deck(const SolverModel& model, const RunSettings& settings,
                                             std::uint64_t byte_limit);

}  // namespace orvex::solver
