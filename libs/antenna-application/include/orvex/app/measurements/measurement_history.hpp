#pragma once

#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/results.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Completed single-frequency calculations kept with the exact document they
// were computed from, oldest first, plus the record IDs the Measurements view
// has selected. Main thread only.
// ---------------------------------------------------------------------------

inline constexpr std::uint64_t MEASUREMENT_HISTORY_MAX_CAPACITY = 32;

struct MeasurementRecord {
    solver::CalculationOutput output;  // complete
    domain::AntennaDocument document_snapshot;
    domain::ObjectId record_id;  // random version 4
    std::uint64_t session_id = 0;  // never 0; each session at most once
};

struct MeasurementHistory {
    std::vector<MeasurementRecord> records;  // oldest first, at most capacity
    std::vector<domain::ObjectId> selection;  // no repeats, in the order set
    std::uint64_t capacity = MEASUREMENT_HISTORY_MAX_CAPACITY;  // valid 1 to 32
};

struct MeasurementEntry {
    RfProvenance provenance;  // operation single-frequency
    domain::ObjectId record_id;
    double frequency_hz = 0.0;
    // Points into the history's record; valid until the history changes.
    const solver::RadiationPattern* pattern = nullptr;
};

// Records a completed calculation and selects it alone; a full history drops
// its oldest record first. A session already recorded returns its record's
// ID and changes nothing. Output and snapshot are dropped on failure.
[[nodiscard]] domain::Result<domain::ObjectId> capture_measurement(MeasurementHistory& history, std::uint64_t session_id,
                                                           solver::CalculationOutput output,
                                                           domain::AntennaDocument document_snapshot);

// Drops every record and the selection; the capacity stays.
void clear_measurement_history(MeasurementHistory& history);

// Replaces the selection, repeats removed; on failure the old one stays.
[[nodiscard]] domain::Status resolve_measurement_selection(MeasurementHistory& history,
                                                   const std::vector<domain::ObjectId>& record_ids);

// The selected records that exist, in selection order.
[[nodiscard]] std::vector<MeasurementEntry> list_measurement_entries(const MeasurementHistory& history);

// Replaces the live document by the measured one as one undoable edit; the
// history is not changed.
[[nodiscard]] domain::Result<domain::EditOutcome> restore_measurement(const MeasurementHistory& history,
                                                              const domain::ObjectId& record_id,
                                                              domain::LiveDocument& live);

[[nodiscard]] MeasurementEntry make_measurement_entry(const MeasurementRecord& record);

// "R" and the record's 1-based place in the history, oldest first, or "R?"
// when it is gone: the name every view gives a measurement.
[[nodiscard]] std::string measurement_record_label(const MeasurementHistory& history,
                                                   const domain::ObjectId& record_id);

// Only for a full history.
MeasurementRecord evict_oldest_measurement(MeasurementHistory& history);

void remove_selected_id(std::vector<domain::ObjectId>& selection, const domain::ObjectId& record_id);

}  // namespace orvex::app
