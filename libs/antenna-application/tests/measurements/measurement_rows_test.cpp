/*
 * Tests the user-facing texts of measurement history: row labels numbered by position, the wording
 * of the result nature in each interface language, a selection that keeps the order of marking,
 * the text summary of the history, and the messages of a restore. The local capture builds a
 * calculation output and a matching document at a chosen frequency, nature and name, so records
 * differ in what their rows and restores show. Records are captured first, then each text function
 * is called on the history.
 */
#include "orvex/app/measurements/measurement_rows.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using io::UiLanguage;

// The document a calculation at `frequency_hz` was set up from.
domain::AntennaDocument named_document(std::string_view name, double frequency_hz = FREQUENCY) {
    // Simulation settings and revision match `context_at`, so capture accepts this document as the
    // snapshot.
    auto document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.simulation = domain::new_simulation_settings(domain::new_free_space_ground_settings(),
                                                          domain::new_frequency(frequency_hz).value(),
                                                          domain::new_resistance(REFERENCE_OHMS).value())
                              .value();
    document.revision = REVISION;
    document.name = std::string(name);
    return document;
}

ObjectId capture(MeasurementHistory& history, std::uint64_t session, double frequency_hz,
                 domain::ResultNature nature = domain::ResultNature::PhysicalCalculation,
                 std::string_view name = "Measured dipole") {
    // Frequency and nature go into the calculation context, which is where the row text reads them
    // from.
    auto output = calculation_output(context_at(frequency_hz, REVISION, CONTEXT_ID, nature), {feed_result(FEED_A, 50.0)});
    return capture_measurement(history, session, std::move(output), named_document(name, frequency_hz)).value();
}

TEST(MeasurementRows, RowsAreNumberedOldestFirstAndRenumberedAfterEviction) {
    MeasurementHistory history{.records = {}, .selection = {}, .capacity = 3};
    // Three captures fill capacity 3, so the fourth one below evicts the first.
    capture(history, 1, 14.2e6);
    capture(history, 2, 7.05e6, domain::ResultNature::SyntheticNonPhysical);
    capture(history, 3, 28.5e6);
    struct Case {
        UiLanguage language;
        std::vector<std::string> rows;
    };
    // Only the nature word changes with the language; 14.2e6 Hz shows as 14.200000000 MHz, nine
    // decimals of MHz.
    const std::vector<Case> cases = {
        {UiLanguage::English,
         {"Measurement R1 · 14.200000000 MHz · physical", "Measurement R2 · 7.050000000 MHz · FAKE / NON-PHYSICAL",
          "Measurement R3 · 28.500000000 MHz · physical"}},
        {UiLanguage::Ukrainian,
         {"Measurement R1 · 14.200000000 MHz · фізичне", "Measurement R2 · 7.050000000 MHz · FAKE / НЕФІЗИЧНЕ",
          "Measurement R3 · 28.500000000 MHz · фізичне"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows;
        for (const MeasurementRecord& record : history.records)
            rows.push_back(measurement_row_text(history, record, c.language));
        EXPECT_EQ(rows, c.rows);
    }

    // The 1.8 MHz capture evicts the 14.2 MHz record, so the former R2 now reads R1: labels come
    // from position, not from a stored number.
    capture(history, 4, 1.8e6);
    EXPECT_EQ(measurement_row_text(history, history.records.front(), UiLanguage::English),
              "Measurement R1 · 7.050000000 MHz · FAKE / NON-PHYSICAL");
    // An ID that no record carries gets the label R?.
    EXPECT_EQ(measurement_record_label(history, FEED_A), "R?");
}

TEST(MeasurementRows, SelectionKeepsTheOrderOfMarking) {
    MeasurementHistory history;
    const ObjectId r1 = capture(history, 1, 14.2e6);
    capture(history, 2, 14.2e6);
    const ObjectId r3 = capture(history, 3, 14.2e6);

    // Toggling appends an ID that is absent and removes one that is present, so marking order is
    // kept.
    std::vector<ObjectId> selection;
    toggle_measurement_selection(selection, r3);
    toggle_measurement_selection(selection, r1);
    EXPECT_EQ(selection, (std::vector<ObjectId>{r3, r1}));
    toggle_measurement_selection(selection, r3);
    EXPECT_EQ(selection, std::vector<ObjectId>{r1});
    EXPECT_TRUE(is_measurement_selected(selection, r1));
    EXPECT_FALSE(is_measurement_selected(selection, r3));

    // Toggling r1 again empties the selection, and the summary then reports 0 selected.
    toggle_measurement_selection(selection, r1);
    ASSERT_TRUE(resolve_measurement_selection(history, selection));
    EXPECT_EQ(measurement_history_alternative(history, UiLanguage::English),
              "Measurement history text alternative: 3 retained record(s), 0 selected for comparison. History is "
              "session-only.");
}

// The message list of an outcome that reports exactly one message.
std::vector<Message> only(MessageSeverity severity, std::string_view text) {
    return {Message{severity, std::string(text)}};
}

// Two calculations, restore the first: the document is the first one again,
// and one Undo returns to the second. Restoring the same one again changes
// nothing and says that no Undo step was added.
TEST(MeasurementRows, RestoreReportsWhatItDid) {
    MeasurementHistory history;
    const ObjectId first = capture(history, 1, 14.2e6, domain::ResultNature::PhysicalCalculation, "First");
    capture(history, 2, 14.2e6, domain::ResultNature::PhysicalCalculation, "Second");
    // The live document starts as the second record's document, so restoring the first one changes
    // it.
    auto live = domain::new_live_document(named_document("Second"));

    const Outcome restored = restore_measurement_with_outcome(history, first, live, UiLanguage::English);
    EXPECT_EQ(restored.messages, only(MessageSeverity::Info, "Measured semantic model restored as one undoable edit."));
    EXPECT_EQ(live.document().name, "First");
    EXPECT_EQ(live.undo_count(), 1u);

    // The document already equals the record's snapshot, so no edit is made and the Undo count
    // stays at 1.
    const Outcome again = restore_measurement_with_outcome(history, first, live, UiLanguage::English);
    EXPECT_EQ(again.messages, only(MessageSeverity::Info,
                                   "Measured semantic model is already the current one; no Undo step was added."));
    EXPECT_EQ(live.undo_count(), 1u);

    // The single Undo step brings the second document back.
    ASSERT_TRUE(domain::undo_edit(live));
    EXPECT_EQ(live.document().name, "Second");

    // The failure message adds a prefix to the error detail from the restore, and the document
    // stays unchanged.
    const Outcome missing = restore_measurement_with_outcome(history, FEED_A, live, UiLanguage::English);
    EXPECT_EQ(missing.messages,
              only(MessageSeverity::Error, "Measurement restore failed: Measurement restore source was not found"));
    EXPECT_EQ(live.document().name, "Second");

    // After the Undo the document differs again, so this restore applies and reports in Ukrainian.
    const Outcome ukrainian = restore_measurement_with_outcome(history, first, live, UiLanguage::Ukrainian);
    EXPECT_EQ(ukrainian.messages, only(MessageSeverity::Info, "Виміряну семантичну модель відновлено однією дією, "
                                                              "яку можна відмінити."));
}

}  // namespace
}  // namespace orvex::app
