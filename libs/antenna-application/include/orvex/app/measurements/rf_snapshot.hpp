#pragma once

#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/rf_series.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The RF snapshot: the impedance series of one Feed as compact JSON, schema
// "z5ka.rf.impedance-series" version 1. The parts are checked first (the two
// checks here and domain::validate_rf_series); the writer checks nothing.
// ---------------------------------------------------------------------------

inline constexpr std::string_view RF_SNAPSHOT_SCHEMA = "z5ka.rf.impedance-series";
inline constexpr std::size_t RF_PROVENANCE_TEXT_MAX_BYTES = 4096;

// Who wrote a snapshot.
inline constexpr std::string_view RF_SNAPSHOT_SOURCE_PRODUCT = "Orvex Antenna Editor";
inline constexpr std::string_view RF_SNAPSHOT_SOURCE_VERSION = "0.163.0";

// The shown result's provenance as a snapshot records it: this editor as the
// source, and the stale and incomplete flags of the view that showed it.
[[nodiscard]] domain::RfSnapshotProvenance make_rf_snapshot_provenance(const RfProvenance& provenance, bool stale,
                                                                       bool incomplete);

// Each of the four texts 1 to 4096 bytes, else InvalidRfSeries.
[[nodiscard]] domain::Result<domain::RfSnapshotProvenance> validate_rf_provenance(
    domain::RfSnapshotProvenance provenance);

// Shortest round-trip digits: fixed with at least ".0" for decimal exponents
// -5..15 (14000000.0, -0.0, 0.00001), otherwise scientific with a signed
// exponent (1e-6, 1e+16); a non-finite number is "null".
[[nodiscard]] std::string format_rf_json_number(double value);

// No whitespace, no trailing newline.
[[nodiscard]] domain::Result<std::string> build_rf_snapshot_json(const domain::RfSnapshot& snapshot);

}  // namespace orvex::app
