#pragma once

#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/results.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Current projection: the segment currents of one single-frequency result as
// rows with their display values, grouped by generated wire. Built on demand
// and thrown away.
// ---------------------------------------------------------------------------

inline constexpr std::size_t CURRENT_PROJECTION_ROW_LIMIT = 100'000;

struct CurrentSample {
    std::optional<double> phase_deg;  // absent when the magnitude is exactly 0
    bool absolute_available = false;  // the distribution is not relative-only
    double magnitude = 0.0;           // amperes
    bool display_valid = false;
    double display_magnitude = 0.0;  // magnitude when absolute, else normalized_magnitude
    std::string component_name;
    std::string label;
    std::uint64_t ordinal = 0;  // index in the distribution
    domain::ObjectId record_id;
    double position = 0.0;  // 0..1 along the segment
    std::uint32_t segment_index = 0;
    double wire_position = 0.0;  // 0..1 along the generated wire
    domain::ObjectId component_id;
    double conductor_position = 0.0;  // 0..1 along the conductor
    double point_x = 0.0;             // metres
    double point_y = 0.0;
    double point_z = 0.0;
    double current_real = 0.0;  // amperes
    double current_imag = 0.0;
    double normalized_magnitude = 0.0;  // magnitude / peak, 0 when the peak is 0
    std::uint32_t wire_index = 0;
    friend bool operator==(const CurrentSample&, const CurrentSample&) = default;
};

// One generated wire; row_indices run along the wire, whatever the segment
// numbering.
struct CurrentWireGroup {
    std::string component_name;
    std::string label;
    std::vector<std::uint64_t> row_indices;
    domain::ObjectId component_id;
    std::uint32_t wire_index = 0;
    friend bool operator==(const CurrentWireGroup&, const CurrentWireGroup&) = default;
};

enum class CurrentScaleStatus : std::uint8_t { Ok = 0, NoDistribution = 1, AbsoluteUnavailable = 2 };

struct CurrentProjection {
    std::optional<double> peak_current;  // present exactly with a distribution
    RfProvenance provenance;
    std::vector<CurrentSample> rows;  // distribution order
    std::vector<CurrentWireGroup> groups;  // in order of each wire's first row
    domain::ObjectId record_id;
    double frequency_hz = 0.0;
    std::uint64_t document_revision = 0;
    bool stale = false;
    bool incomplete = false;
    bool absolute_display = false;
    bool peak_is_zero = false;
    CurrentScaleStatus scale_status = CurrentScaleStatus::NoDistribution;
    std::optional<bool> relative_only;
    std::optional<bool> partial;
    friend bool operator==(const CurrentProjection&, const CurrentProjection&) = default;
};

// The caller's display name of a component.
struct CurrentComponentName {
    std::string name;
    domain::ObjectId component_id;
};

// Components without a non-empty name are shown by their identity text; of
// repeated names for one component the last wins.
[[nodiscard]] domain::Result<CurrentProjection> project_currents(const domain::ObjectId& record_id,
                                                                 const solver::CalculationOutput& output,
                                                                 const domain::ObjectId& document_instance_id,
                                                                 std::uint64_t document_revision,
                                                                 bool absolute_display,
                                                                 const std::vector<CurrentComponentName>& component_names);

}  // namespace orvex::app
