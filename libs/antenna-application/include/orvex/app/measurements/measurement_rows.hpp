#pragma once

#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <optional>
#include <string>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the Measurements tab shows and does: one row per recorded
// calculation, the comparison selection the rows edit, and the restore of a
// measured document.
// ---------------------------------------------------------------------------

// The record a "Restore model" click asks for, if any.
using RestoreRequest = std::optional<domain::ObjectId>;

// "Measurement R1 · 14.200000000 MHz · physical".
[[nodiscard]] std::string measurement_row_text(const MeasurementHistory& history, const MeasurementRecord& record,
                                               io::UiLanguage language);

[[nodiscard]] bool is_measurement_selected(const std::vector<domain::ObjectId>& selection,
                                           const domain::ObjectId& record_id);

// A click on a row: a newly marked record goes to the end, so the selection
// keeps the order of marking; an unmarked one leaves every place it had.
void toggle_measurement_selection(std::vector<domain::ObjectId>& selection, const domain::ObjectId& record_id);

// "Measurement history text alternative: ..." with the counts.
[[nodiscard]] std::string measurement_history_alternative(const MeasurementHistory& history, io::UiLanguage language);

// What a restore's result tells the user: the failure, that nothing changed
// (no Undo step exists then), or the restore.
[[nodiscard]] Outcome measurement_restore_outcome(const domain::Result<domain::EditOutcome>& restored,
                                                  io::UiLanguage language);
// Restores the record's document as one undoable edit. A restore that
// changed nothing says so: no Undo step exists then.
[[nodiscard]] Outcome restore_measurement_with_outcome(const MeasurementHistory& history,
                                                          const domain::ObjectId& record_id,
                                                          domain::LiveDocument& live,
                                                          io::UiLanguage language);

}  // namespace orvex::app
