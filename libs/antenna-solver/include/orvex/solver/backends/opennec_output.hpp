#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// Reading OpenNEC's listing (output.out) back into a BackendOutput. The
// listing is never trusted as a whole: every value is tied to the deck that
// was written through the two mappings below, so a listing of another deck,
// or a reordered or truncated one, is refused instead of misread.
// ---------------------------------------------------------------------------

// One Feed's source in the deck: the EX card's wire tag and the NEC-2
// segment number the listing prints for segment 1 of that tag.
struct NecFeedPort {
    domain::ObjectId feed_id;
    std::uint32_t tag = 0;
    std::uint32_t row = 0;
    friend bool operator==(const NecFeedPort&, const NecFeedPort&) = default;
};

// One NEC-2 segment of the deck, in deck order.
struct NecSegmentMapping {
    std::uint32_t kind = 0;  // 0 source branch (not a Solver segment), 1 Solver segment
    std::uint32_t solver_segment = 0;
    double position = 0.0;  // along the Solver segment, copied from the wire
    domain::Point3 centre;  // metres
    double length = 0.0;    // metres
    double orientation = 1.0;  // +1 or -1: the listing's current direction against the segment's
    std::uint32_t row = 0;     // NEC-2 segment number, 1-based over the whole deck
    std::uint32_t tag = 0;
    std::uint32_t segment_number = 0;  // 1-based within the tag
    friend bool operator==(const NecSegmentMapping&, const NecSegmentMapping&) = default;
};

// A further current sample: the current of the deck segment in row, at the
// place on a Solver segment.
struct NecCurrentSample {
    std::uint32_t row = 0;
    std::uint32_t solver_segment = 0;
    double position = 0.0;
    double orientation = 1.0;
    friend bool operator==(const NecCurrentSample&, const NecCurrentSample&) = default;
};

inline constexpr std::size_t OPENNEC_OUTPUT_MAX_BYTES = 8388608;
inline constexpr std::size_t OPENNEC_OUTPUT_MAX_LINES = 100000;
inline constexpr std::size_t OPENNEC_OUTPUT_MAX_LINE_BYTES = 65536;
inline constexpr std::size_t OPENNEC_OUTPUT_MAX_FIELDS = 64;
// 37 theta x 72 phi (full sphere); 19 x 72 is the upper hemisphere.
inline constexpr std::size_t OPENNEC_PATTERN_FULL_ROWS = 2664;
inline constexpr std::size_t OPENNEC_PATTERN_UPPER_ROWS = 1368;
inline constexpr std::size_t OPENNEC_OUTPUT_MAX_CURRENT_ROWS = 100000;

enum class OutputSection : std::uint8_t {
    None = 0,
    InputParameters = 1,    // "ANTENNA INPUT PARAMETERS"
    Currents = 2,           // "CURRENTS AND LOCATION"
    RadiationPatterns = 3,  // "RADIATION PATTERNS"
    PowerBudget = 4,        // "POWER BUDGET"
};

struct OutputParserState {
    OutputSection current = OutputSection::None;
    std::vector<OutputSection> entered;  // in the order first entered
};

// Input power, radiated power, structure loss, network loss (watts),
// efficiency (percent).
using PowerSlots = std::array<std::optional<double>, 5>;

struct PowerBudgetRows {
    double input_power = 0.0;
    double radiated_power = 0.0;
    double structure_loss = 0.0;
    double network_loss = 0.0;
    double efficiency_percent = 0.0;
};

// The numbers of one line, left to right, at most 64. Tokens are found
// anywhere, also inside words; Fortran D exponents are read as E.
[[nodiscard]] Result<std::vector<double>> scan_numeric_fields(std::string_view line);

// Makes the section current; a section is entered at most once.
[[nodiscard]] Status enter_output_section(OutputParserState& state, OutputSection section);

// One line of the power budget section: fills at most one slot.
[[nodiscard]] Status parse_power_budget_rows(std::string_view line, PowerSlots& slots);

// The five values, or the error for the first missing one.
[[nodiscard]] Result<PowerBudgetRows> finish_power_budget_rows(const PowerSlots& slots);

// A current row (segment, tag, centre x y z and length in wavelengths,
// current real, imaginary, magnitude, phase in degrees) against its deck
// segment.
[[nodiscard]] Status check_current_row(std::span<const double> fields, const NecSegmentMapping& mapping,
                                       double frequency_hz);

// An available term; finite watts of 0 or more (-0 included).
[[nodiscard]] Result<PowerTerm> make_power_term(double watts);

// model is required when currents or a power budget are requested.
[[nodiscard]] Result<BackendOutput> parse_opennec_output(std::string_view listing,
                                                         const std::vector<NecFeedPort>& feed_ports,
                                                         const RunSettings& settings,
                                                         const std::vector<NecSegmentMapping>& segments,
                                                         const SolverModel* model,
                                                         const std::vector<NecCurrentSample>& extra_samples = {});

}  // namespace orvex::solver
