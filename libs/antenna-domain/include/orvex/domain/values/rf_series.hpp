/*
 * Describes an exported RF series as plain values. A provenance record names the product, the
 * backend and the document revision that produced it. Impedance samples are kept per frequency. A
 * snapshot bundles both with a feed and its reference impedance. validate_rf_series takes every
 * part by value and yields the finished snapshot, so callers move their strings and vectors in;
 * validate_rf_reference_impedance checks the reference impedance on its own.
 */
#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace orvex::domain {

enum class ResultNature : std::uint8_t { PhysicalCalculation = 0, SyntheticNonPhysical = 1 };
enum class ResultAvailability : std::uint8_t { Available = 0, Missing = 1, Undefined = 2 };

// Where the values of an exported RF series come from.
struct RfSnapshotProvenance {
    std::string source_product;
    std::string source_version;
    std::string backend_id;
    std::string backend_version;
    ObjectId document_instance_id;
    std::uint64_t source_revision = 0;
    ResultNature result_nature = ResultNature::PhysicalCalculation;
    bool stale = false;
    bool incomplete = false;
    // The defaulted comparison checks every field in declaration order, including the stale and
    // incomplete flags.
    friend bool operator==(const RfSnapshotProvenance&, const RfSnapshotProvenance&) = default;
};

// resistance_ohms and reactance_ohms hold the two parts of the impedance. A default sample has
// has_impedance false and availability Missing.
struct RfSnapshotSample {
    bool has_impedance = false;
    double resistance_ohms = 0.0;
    double reactance_ohms = 0.0;
    double frequency_hz = 0.0;
    ResultAvailability availability = ResultAvailability::Missing;
    // Doubles compare with ==, so a sample holding NaN never equals itself, and -0 equals +0.
    friend bool operator==(const RfSnapshotSample&, const RfSnapshotSample&) = default;
};

struct RfSnapshot {
    RfSnapshotProvenance provenance;
    std::string feed_name;
    std::vector<RfSnapshotSample> samples;
    ObjectId feed_id;
    double reference_impedance_ohms = 0.0;
};

inline constexpr std::size_t RF_SERIES_MAX_SAMPLES = 100001;
inline constexpr std::size_t RF_FEED_NAME_MAX_BYTES = 4096;

Result<double> validate_rf_reference_impedance(double reference_impedance_ohms);

// Assembles the snapshot the RF export writes; everything is taken over and
// dropped on failure.
Result<RfSnapshot> validate_rf_series(RfSnapshotProvenance provenance, ObjectId feed_id, std::string feed_name,
                                      double reference_impedance_ohms, std::vector<RfSnapshotSample> samples);

}  // namespace orvex::domain
