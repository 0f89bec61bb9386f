/*
 * Exercises the measurement history: capturing a calculation output together with a document
 * snapshot as a record, a bounded capacity with oldest-first eviction, checking and replacing the
 * selection, listing entries in selection order, and restoring a record into a live document. The
 * helpers at the top build a snapshot and an output that agree with the calculation context
 * `context_at()` describes, so capture succeeds unless a case changes one of them. Each test owns
 * a MeasurementHistory and reads its records, selection and capacity fields directly after the
 * free functions act on it. After each new capture the tests expect the selection to hold only the
 * newest record.
 */
#include "orvex/app/measurements/measurement_history.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::DomainErrorCode;

// Simulation settings, revision and name match the fixture context, so capture accepts this
// snapshot; passing another frequency_hz or reference_ohms gives one that capture rejects as not
// matching the calculation metadata.
domain::AntennaDocument snapshot(double frequency_hz = FREQUENCY, double reference_ohms = REFERENCE_OHMS) {
    auto document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.simulation = domain::new_simulation_settings(domain::new_free_space_ground_settings(),
                                                          domain::new_frequency(frequency_hz).value(),
                                                          domain::new_resistance(reference_ohms).value())
                              .value();
    document.revision = REVISION;
    document.name = "Measured dipole";
    return document;
}

// One 50-ohm result for FEED_A; incomplete=true marks the output as not completed, which capture
// refuses for a new session.
solver::CalculationOutput output(bool incomplete = false) {
    auto out = calculation_output(context_at(), {feed_result(FEED_A, 50.0)}, incomplete);
    // A one-sample pattern is stored so that entries have a pattern to point at, as checked in
    // EntriesFollowTheSelection.
    out.output.radiation_pattern = solver::RadiationPattern{{solver::PatternSample{}}, 0};
    return out;
}

// value() means every caller expects this capture to succeed.
ObjectId capture(MeasurementHistory& history, std::uint64_t session_id) {
    return capture_measurement(history, session_id, output(), snapshot()).value();
}

// ASSERT_FALSE returns from this helper on success, so error() is read only when the status holds
// an error.
void expect_invalid(const domain::Status& status, std::string_view detail) {
    ASSERT_FALSE(status) << detail;
    EXPECT_EQ(status.error().code, DomainErrorCode::InvalidArgument);
    EXPECT_EQ(status.error().detail, detail);
}

TEST(MeasurementHistory, FullHistoryEvictsTheOldestRecord) {
    MeasurementHistory history;
    EXPECT_EQ(history.capacity, 32u);
    std::vector<ObjectId> ids;
    // Thirty-three sessions into the default capacity of 32 cause exactly one eviction, of session
    // 1.
    for (std::uint64_t session = 1; session <= 33; ++session)
        ids.push_back(capture(history, session));

    ASSERT_EQ(history.records.size(), 32u);
    EXPECT_EQ(history.records.front().session_id, 2u);
    EXPECT_EQ(history.records.back().session_id, 33u);
    EXPECT_EQ(history.records.back().record_id, ids.back());
    EXPECT_EQ(history.selection, std::vector<ObjectId>{ids.back()});
    // The evicted record's ID no longer resolves, so selecting it fails.
    expect_invalid(resolve_measurement_selection(history, {ids.front()}),
                   "Measurement selection references an absent record");
    // Random version-4 IDs.
    const auto& bytes = ids.back().bytes();
    // Byte 6's high nibble carries the version number 4 and byte 8's top two bits carry the
    // variant bits 10.
    EXPECT_EQ(bytes[6] & 0xf0, 0x40);
    EXPECT_EQ(bytes[8] & 0xc0, 0x80);
    EXPECT_NE(ids.front(), ids.back());

    // With capacity 1 each capture replaces the only record and makes it the selection.
    MeasurementHistory single{.records = {}, .selection = {}, .capacity = 1};
    capture(single, 1);
    const auto newest = capture(single, 2);
    ASSERT_EQ(single.records.size(), 1u);
    EXPECT_EQ(single.records[0].record_id, newest);
    EXPECT_EQ(single.selection, std::vector<ObjectId>{newest});
}

TEST(MeasurementHistory, EvictionDropsTheEvictedIdFromTheSelection) {
    MeasurementHistory history{.records = {}, .selection = {}, .capacity = 2};
    const auto first = capture(history, 1);
    const auto second = capture(history, 2);
    // Duplicates are put in by hand to show how removal treats repeated IDs.
    history.selection = {first, second, first};
    // Eviction returns the removed record but leaves the selection as it was; the caller removes
    // the ID.
    const auto evicted = evict_oldest_measurement(history);
    EXPECT_EQ(evicted.record_id, first);
    // Every occurrence is removed: {first, second, first} becomes {second}.
    remove_selected_id(history.selection, first);
    EXPECT_EQ(history.selection, std::vector<ObjectId>{second});
}

TEST(MeasurementHistory, SameSessionIsRecordedOnce) {
    MeasurementHistory history;
    const auto first = capture(history, 4);
    capture(history, 5);
    // Found before any other check, even with a snapshot that would not match.
    const auto again = capture_measurement(history, 4, output(true), snapshot(14.0e6));
    EXPECT_EQ(again, domain::Result<ObjectId>{first});
    EXPECT_EQ(history.records.size(), 2u);
    // Recapturing a known session does not reselect it; the selection stays on the session 5
    // record.
    EXPECT_EQ(history.selection, std::vector<ObjectId>{history.records[1].record_id});
}

TEST(MeasurementHistory, CaptureRejectsInOrderAndChangesNothing) {
    auto revision_8 = snapshot();
    revision_8.revision = 8;
    struct Case {
        std::uint64_t capacity;
        std::uint64_t session_id;
        bool incomplete;
        domain::AntennaDocument document;
        std::string_view detail;
    };
    // Each case also carries inputs that later checks would reject, which fixes the order:
    // capacity (valid range 1 to 32) first, then session ID 0 or an incomplete output, then
    // revision, frequency or reference resistance against the calculation metadata.
    const Case cases[] = {
        {0, 0, true, snapshot(14.0e6), "Measurement history capacity is outside its bound"},
        {33, 1, false, snapshot(), "Measurement history capacity is outside its bound"},
        {32, 0, false, snapshot(14.0e6), "A measurement requires a valid completed calculation session"},
        {32, 2, true, snapshot(), "A measurement requires a valid completed calculation session"},
        {32, 2, false, revision_8, "Measurement document snapshot does not match calculation metadata"},
        {32, 2, false, snapshot(14.0e6), "Measurement document snapshot does not match calculation metadata"},
        {32, 2, false, snapshot(FREQUENCY, 75.0), "Measurement document snapshot does not match calculation metadata"},
    };
    for (const auto& c : cases) {
        MeasurementHistory history{.records = {}, .selection = {}, .capacity = c.capacity};
        // Records are captured beforehand only where the capacity is valid, since capture fails
        // otherwise; that gives the unchanged-state checks a non-empty history.
        if (c.capacity >= 1 && c.capacity <= 32)
            capture(history, 1);
        const auto before_selection = history.selection;
        const auto before_count = history.records.size();
        // Session 2 is new to the history, so the repeated-session lookup cannot answer before the
        // checks.
        const auto result = capture_measurement(history, c.session_id, output(c.incomplete), c.document);
        ASSERT_FALSE(result) << c.detail;
        EXPECT_EQ(result.error().code, DomainErrorCode::InvalidArgument);
        EXPECT_EQ(result.error().detail, c.detail);
        EXPECT_EQ(history.records.size(), before_count);
        EXPECT_EQ(history.selection, before_selection);
    }
}

TEST(MeasurementHistory, SelectionIsCheckedThenReplaced) {
    MeasurementHistory history;
    const auto a = capture(history, 1);
    const auto b = capture(history, 2);

    // Duplicates collapse to their first occurrence, keeping order: {a, b, a} becomes {a, b}.
    ASSERT_TRUE(resolve_measurement_selection(history, {a, b, a}));
    EXPECT_EQ(history.selection, (std::vector<ObjectId>{a, b}));

    // Thirty-three copies of one ID are rejected, so the length is checked on the list as given,
    // before duplicates collapse.
    expect_invalid(resolve_measurement_selection(history, std::vector<ObjectId>(33, a)),
                   "Measurement selection exceeds history capacity");
    // FEED_A is not the ID of any record.
    expect_invalid(resolve_measurement_selection(history, {b, FEED_A}),
                   "Measurement selection references an absent record");
    // Both failed calls left the earlier selection in place.
    EXPECT_EQ(history.selection, (std::vector<ObjectId>{a, b}));

    // An empty list is valid and clears the selection.
    ASSERT_TRUE(resolve_measurement_selection(history, {}));
    EXPECT_TRUE(history.selection.empty());
}

TEST(MeasurementHistory, EntriesFollowTheSelection) {
    MeasurementHistory history;
    const auto a = capture(history, 1);
    const auto b = capture(history, 2);
    history.selection = {b, FEED_A, a};  // an ID without a record is skipped

    // Entries come in selection order, b then a, with the ID that has no record left out.
    const auto entries = list_measurement_entries(history);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].record_id, b);
    EXPECT_EQ(entries[1].record_id, a);
    EXPECT_EQ(entries[0].provenance, (RfProvenance{"test.backend", "1.2", CONTEXT_ID, REVISION,
                                                   ResultNature::PhysicalCalculation,
                                                   AnalysisOperation::SingleFrequency}));
    EXPECT_EQ(entries[0].frequency_hz, FREQUENCY);
    // The entry points into the stored record's pattern; records[1] is b's record.
    EXPECT_EQ(entries[0].pattern, &*history.records[1].output.output.radiation_pattern);

    // A copy, so resetting its pattern leaves the history untouched.
    auto record = history.records[0];
    record.output.output.radiation_pattern.reset();
    EXPECT_EQ(make_measurement_entry(record).pattern, nullptr);

    // Clearing empties records and selection but keeps the capacity.
    clear_measurement_history(history);
    EXPECT_TRUE(list_measurement_entries(history).empty());
    EXPECT_TRUE(history.records.empty());
    EXPECT_TRUE(history.selection.empty());
    EXPECT_EQ(history.capacity, 32u);
}

TEST(MeasurementHistory, RestoreIsOneUndoableEdit) {
    MeasurementHistory history;
    const auto id = capture(history, 1);
    // The live document starts as the default document, so a changed name shows that the restore
    // took effect.
    auto live = domain::new_live_document(domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS));

    const auto outcome = restore_measurement(history, id, live);
    ASSERT_TRUE(outcome) << outcome.error().display();
    ASSERT_TRUE(outcome->is_applied());
    // The edit summary embeds the record ID as text.
    EXPECT_EQ(outcome->summary()->description, "Restore measurement " + id.to_string());
    EXPECT_EQ(live.document().name, "Measured dipole");
    EXPECT_EQ(live.undo_count(), 1u);
    // Restoring reads the record and leaves the history as it was.
    EXPECT_EQ(history.records.size(), 1u);

    // An ID without a record fails and adds no Undo step.
    const auto missing = restore_measurement(history, FEED_A, live);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, DomainErrorCode::InvalidArgument);
    EXPECT_EQ(missing.error().detail, "Measurement restore source was not found");
    EXPECT_EQ(live.undo_count(), 1u);
}

}  // namespace
}  // namespace orvex::app
