/*
 * Keeps a bounded, ordered history of completed calculations, each paired with the document
 * snapshot it was run from, plus a selection of record ids. Capture removes duplicates by session
 * id, checks the output against the snapshot, and evicts the oldest record when full. Records sit
 * oldest first, which is why eviction takes the front and labels are positions. Restore replaces
 * the live document with a copy of a snapshot through the normal edit path.
 */
#include "orvex/app/measurements/measurement_history.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;

// Linear search; the first record with the id wins.
const MeasurementRecord* find_record(const MeasurementHistory& history, const domain::ObjectId& record_id) {
    const auto found = std::find_if(history.records.begin(), history.records.end(),
                                    [&](const MeasurementRecord& record) { return record.record_id == record_id; });
    return found == history.records.end() ? nullptr : &*found;
}

// Exact comparisons: the snapshot must be the very document the run was set up from.
bool snapshot_matches(const domain::AntennaDocument& snapshot, const solver::CalculationOutput& output) {
    const auto& context = output.context;
    return snapshot.revision == context.source_revision &&
           snapshot.simulation.active_frequency.hertz() == context.run_settings.frequency_hz &&
           snapshot.simulation.reference_impedance.ohms() == context.run_settings.reference_impedance_ohms;
}

}  // namespace

domain::Result<domain::ObjectId> capture_measurement(MeasurementHistory& history, std::uint64_t session_id,
                                             solver::CalculationOutput output,
                                             domain::AntennaDocument document_snapshot) {
    // A session already captured returns its existing id before any check runs, so capturing twice
    // never adds a second record.
    for (const auto& record : history.records)
        if (record.session_id == session_id)
            return record.record_id;
    // The capacity must lie between 1 and MEASUREMENT_HISTORY_MAX_CAPACITY. The zero check also
    // keeps eviction from running on an empty history.
    if (history.capacity == 0 || history.capacity > MEASUREMENT_HISTORY_MAX_CAPACITY)
        return domain::fail(DomainErrorCode::InvalidArgument, "Measurement history capacity is outside its bound");
    // Session id 0 and incomplete outputs are both rejected.
    if (session_id == 0 || output.incomplete)
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "A measurement requires a valid completed calculation session");
    if (!snapshot_matches(document_snapshot, output))
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "Measurement document snapshot does not match calculation metadata");

    const domain::ObjectId record_id = domain::new_random_object_id();
    // When full, the front record is the oldest, because records are only appended. Its id is also
    // removed from the selection. With capacity 3 and R1 to R3 stored, a capture drops R1.
    if (history.records.size() >= history.capacity) {
        const MeasurementRecord evicted = evict_oldest_measurement(history);
        remove_selected_id(history.selection, evicted.record_id);
    }
    history.records.push_back(MeasurementRecord{
        .output = std::move(output),
        .document_snapshot = std::move(document_snapshot),
        .record_id = record_id,
        .session_id = session_id,
    });
    // The selection becomes the new record alone.
    history.selection = {record_id};
    return record_id;
}

void clear_measurement_history(MeasurementHistory& history) {
    history.records.clear();
    history.selection.clear();
}

domain::Status resolve_measurement_selection(MeasurementHistory& history, const std::vector<domain::ObjectId>& record_ids) {
    // The size is checked before duplicates are removed. With capacity 2, the ids {a, a, b} are
    // rejected even though only two are distinct.
    if (record_ids.size() > history.capacity)
        return domain::fail(DomainErrorCode::InvalidArgument, "Measurement selection exceeds history capacity");
    std::vector<domain::ObjectId> selection;
    selection.reserve(record_ids.size());
    // Any absent id fails the whole call and leaves the old selection unchanged. Order is kept,
    // and a repeated id keeps its first position.
    for (const auto& record_id : record_ids) {
        if (find_record(history, record_id) == nullptr)
            return domain::fail(DomainErrorCode::InvalidArgument,
                                "Measurement selection references an absent record");
        if (std::find(selection.begin(), selection.end(), record_id) == selection.end())
            selection.push_back(record_id);
    }
    history.selection = std::move(selection);
    return {};
}

std::vector<MeasurementEntry> list_measurement_entries(const MeasurementHistory& history) {
    std::vector<MeasurementEntry> entries;
    // Entries follow the selection order; ids without a record are skipped.
    for (const auto& record_id : history.selection)
        if (const MeasurementRecord* record = find_record(history, record_id))
            entries.push_back(make_measurement_entry(*record));
    return entries;
}

domain::Result<domain::EditOutcome> restore_measurement(const MeasurementHistory& history, const domain::ObjectId& record_id,
                                                domain::LiveDocument& live) {
    const MeasurementRecord* record = find_record(history, record_id);
    if (record == nullptr)
        return domain::fail(DomainErrorCode::InvalidArgument, "Measurement restore source was not found");
    // The snapshot is cloned so the record can be restored again. The edit label is always
    // English.
    auto request = domain::new_edit_request(
        domain::EditCommand{domain::EditCommand::ReplaceDocument{domain::clone_document(record->document_snapshot)}},
        text(TextId::RestoreMeasurementEdit, UiLanguage::English, {record_id.to_string()}));
    return domain::apply_edit(live, std::move(request));
}

std::string measurement_record_label(const MeasurementHistory& history, const domain::ObjectId& record_id) {
    const auto found = std::ranges::find(history.records, record_id, &MeasurementRecord::record_id);
    if (found == history.records.end()) return "R?";
    // Labels are 1-based positions, not stable ids. After R1 is evicted, the record that was R2 is
    // now shown as R1.
    return "R" + domain::decimal_text(static_cast<std::uint64_t>(found - history.records.begin()) + 1);
}

MeasurementEntry make_measurement_entry(const MeasurementRecord& record) {
    const auto& output = record.output;
    return MeasurementEntry{
        .provenance = make_rf_provenance(output.context, AnalysisOperation::SingleFrequency),
        .record_id = record.record_id,
        .frequency_hz = output.context.run_settings.frequency_hz,
        .pattern = output.output.radiation_pattern ? &*output.output.radiation_pattern : nullptr,
    };
}

MeasurementRecord evict_oldest_measurement(MeasurementHistory& history) {
    // Requires at least one record; capture calls this only when the size has reached a capacity
    // of at least 1.
    MeasurementRecord oldest = std::move(history.records.front());
    history.records.erase(history.records.begin());
    return oldest;
}

void remove_selected_id(std::vector<domain::ObjectId>& selection, const domain::ObjectId& record_id) {
    // Removes every occurrence of the id, not just the first.
    std::erase(selection, record_id);
}

}  // namespace orvex::app
