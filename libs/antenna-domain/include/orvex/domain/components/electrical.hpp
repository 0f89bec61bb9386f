#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::domain {

inline constexpr std::size_t ELECTRICAL_NAME_MAX_BYTES = 256;
inline constexpr std::size_t JUNCTION_MIN_MEMBERS = 2;
inline constexpr std::size_t JUNCTION_MAX_MEMBERS = 4096;
inline constexpr std::size_t LAPLACE_MAX_COEFFICIENTS = 64;

// A voltage source at one attachment point; the only source kind there is.
struct FeedPoint {
    ObjectId id;
    std::string name;
    bool enabled = true;
    SemanticAttachment target;
    Voltage voltage_magnitude;
    Angle phase;

    friend bool operator==(const FeedPoint&, const FeedPoint&) = default;
};

// Stored as one byte; never reorder.
enum class LoadModelKind : std::uint8_t {
    SeriesRlc,
    LcWithQ,
    FixedImpedance,
    LaplacePolynomial,
};

// One record for every kind; the kind decides which values are present.
// Build it with the model constructors below.
struct LoadImpedanceModel {
    LoadModelKind kind{LoadModelKind::SeriesRlc};
    std::optional<Resistance> resistance;
    std::optional<Inductance> inductance;
    std::optional<Capacitance> capacitance;
    std::optional<double> quality_factor;
    std::optional<double> reactance;  // ohms
    std::optional<Frequency> reference_frequency;
    // Lowest power first: coefficient k multiplies s^k.
    std::vector<double> numerator;
    std::vector<double> denominator;

    friend bool operator==(const LoadImpedanceModel&, const LoadImpedanceModel&) = default;
};

struct LumpedLoad {
    ObjectId id;
    std::string name;
    bool enabled = true;
    SemanticAttachment target;
    LoadImpedanceModel model;

    friend bool operator==(const LumpedLoad&, const LumpedLoad&) = default;
};

// Two or more attachment points of possibly different components joined
// into one electrical node.
struct ElectricalJunction {
    ObjectId id;
    std::string name;
    std::vector<SemanticAttachment> members;

    friend bool operator==(const ElectricalJunction&, const ElectricalJunction&) = default;
};

Result<FeedPoint> new_feed_point(ObjectId id, std::string name, bool enabled, SemanticAttachment target,
                                 Voltage voltage_magnitude, Angle phase);

Result<LumpedLoad> new_lumped_load(ObjectId id, std::string name, bool enabled, SemanticAttachment target,
                                   LoadImpedanceModel model);

// Members must be pairwise distinct by SemanticAttachment equality (exact
// position comparison).
Result<ElectricalJunction> new_electrical_junction(ObjectId id, std::string name,
                                                   std::vector<SemanticAttachment> members);

// The junction made when a moved wire endpoint is connected to another point.
Result<ElectricalJunction> new_endpoint_junction(ObjectId id, std::vector<SemanticAttachment> members);

Result<LoadImpedanceModel> new_series_rlc_model(std::optional<Resistance> resistance,
                                                std::optional<Inductance> inductance,
                                                std::optional<Capacitance> capacitance);

Result<LoadImpedanceModel> new_lc_with_q_model(std::optional<Inductance> inductance,
                                               std::optional<Capacitance> capacitance, double quality_factor,
                                               Frequency reference_frequency);

Result<LoadImpedanceModel> new_fixed_impedance_model(Resistance resistance, double reactance,
                                                     Frequency reference_frequency);

Result<LoadImpedanceModel> new_laplace_load_model(std::vector<double> numerator, std::vector<double> denominator,
                                                  Frequency reference_frequency);

// The load's impedance R + jX in ohms at frequency_hz. LC-with-Q models are
// valid but refused here: there is no agreed solver convention for them.
Result<std::complex<double>> evaluate_load_impedance(const LoadImpedanceModel& model, double frequency_hz);

}  // namespace orvex::domain
