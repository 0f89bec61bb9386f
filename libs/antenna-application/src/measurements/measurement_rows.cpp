/*
 * Turns stored measurement records into the lines and messages a measurement list shows, and keeps
 * that list's selection as a vector of record IDs. Row text combines the history's label for a
 * record, its frequency and whether the result was synthetic, all through the localized text
 * table. Restore results are mapped to an error or info Outcome. The selection holds each ID at
 * most once as long as it only changes through the toggle, which either adds or removes.
 */
#include "orvex/app/measurements/measurement_rows.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>

namespace orvex::app {

namespace {

// Measurement rows name their frequency in MHz with nine decimals.
constexpr int MEGAHERTZ_DECIMALS = 9;
constexpr double HERTZ_PER_MEGAHERTZ = 1'000'000.0;

}  // namespace

// The frequency is divided down to MHz and printed with nine decimals, so rows keep Hz resolution:
// 14 200 000 Hz gives "14.200000000". The decimal separator is always '.', whatever the language.
std::string measurement_row_text(const MeasurementHistory& history, const MeasurementRecord& record,
                                 io::UiLanguage language) {
    const MeasurementEntry entry = make_measurement_entry(record);
    // Only SyntheticNonPhysical reads as fake; every other result nature is labeled physical.
    const TextId nature = entry.provenance.result_nature == ResultNature::SyntheticNonPhysical
                              ? TextId::MeasurementNatureFake
                              : TextId::MeasurementNaturePhysical;
    return text(TextId::MeasurementRow, language,
                {measurement_record_label(history, record.record_id),
                 format_fixed_decimal_text(entry.frequency_hz / HERTZ_PER_MEGAHERTZ, MEGAHERTZ_DECIMALS, '.'),
                 std::string(text(nature, language))});
}

bool is_measurement_selected(const std::vector<domain::ObjectId>& selection, const domain::ObjectId& record_id) {
    // Linear search, so the cost grows with the number of selected records.
    return std::ranges::find(selection, record_id) != selection.end();
}

void toggle_measurement_selection(std::vector<domain::ObjectId>& selection, const domain::ObjectId& record_id) {
    // Checking first keeps the vector free of duplicates: a second toggle of the same ID removes
    // it instead of appending it again.
    if (is_measurement_selected(selection, record_id))
        remove_selected_id(selection, record_id);
    else
        selection.push_back(record_id);
}

std::string measurement_history_alternative(const MeasurementHistory& history, io::UiLanguage language) {
    // Reports the total record count and the selection size as plain decimal numbers.
    return text(TextId::MeasurementHistoryAlternative, language,
                {domain::decimal_text(history.records.size()), domain::decimal_text(history.selection.size())});
}

Outcome measurement_restore_outcome(const domain::Result<domain::EditOutcome>& restored, io::UiLanguage language) {
    // Failure is tested first, and the error's detail is passed into the message. An unchanged
    // edit is reported as info, not as an error.
    if (!restored) return Outcome::error(text(TextId::MeasurementRestoreFailed, language, {restored.error().detail}));
    if (restored->is_unchanged()) return Outcome::info(text(TextId::MeasurementRestoreUnchanged, language));
    return Outcome::info(text(TextId::MeasurementRestored, language));
}

Outcome restore_measurement_with_outcome(const MeasurementHistory& history, const domain::ObjectId& record_id,
                                            domain::LiveDocument& live, io::UiLanguage language) {
    return measurement_restore_outcome(restore_measurement(history, record_id, live), language);
}

}  // namespace orvex::app
