/*
 * Keeps one editable antenna document with its undo and redo history and a saved-state marker, all
 * tied to the thread that created it. An edit is built into a HistoryEntry, applied, stamped with
 * before and after state IDs and pushed onto the undo list. Undo and redo move that entry between
 * the two lists and bump the revision each time. State IDs, not revisions, decide whether changes
 * are unsaved, so undoing back to the saved point reads as clean.
 */
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/values/text.hpp"

#include <limits>
#include <utility>
#include <vector>

namespace orvex::domain {

namespace {

// The revision and state-ID counters stop at this value: a step that would pass it is refused
// rather than wrapping to zero.
constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

// No locks anywhere: every change happens on the thread that created the
// live document, and this check is what keeps it so.
Status check_owner_thread(std::thread::id owner) {
    if (std::this_thread::get_id() != owner)
        return fail(DomainErrorCode::WrongThread, "The live Antenna document can only be edited on its owner thread");
    return {};
}

ChangeSummary summarize(const HistoryEntry& entry, std::uint64_t revision, RevisionSource source) {
    return ChangeSummary{
        .component_ids = entry.component_ids,
        .material_ids = entry.material_ids,
        .electrical_ids = entry.electrical_ids,
        .description = entry.description,
        .revision = revision,
        .source = source,
        .impact = entry.impact,
    };
}

// Undo (source Undo) takes back the last entry of `from`, redo applies it
// again; either way it moves to `to`. The entry stays on its list until the
// document has taken it, so a refusal leaves both lists as they were. No
// trimming: undo and redo only move entries between the two lists.
Result<ChangeSummary> move_history_entry(AntennaDocument& document, std::uint64_t& current_state_id,
                                         std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to,
                                         RevisionSource source) {
    // Checked before anything is reverted or applied.
    if (document.revision == U64_MAX)
        return fail(revision_overflow_error());
    HistoryEntry& entry = from.back();
    const bool undo = source == RevisionSource::Undo;
    ORVEX_CHECK(undo ? revert_history_entry(document, entry) : apply_history_entry(document, entry));
    document.revision += 1;
    document.revision_source = source;
    // Restoring the recorded ID lets has_unsaved_changes see a return to the saved point: saved at
    // 4, an edit moves to 5, and undo sets 4 again.
    current_state_id = undo ? entry.state_before : entry.state_after;
    // Summarized before entry is moved from below.
    ChangeSummary summary = summarize(entry, document.revision, source);
    to.push_back(std::move(entry));
    from.pop_back();
    return summary;
}

}  // namespace

LiveDocument new_live_document(AntennaDocument document) {
    return LiveDocument{std::move(document), std::this_thread::get_id()};
}

Status replace_live_document(LiveDocument& live, AntennaDocument document, bool starts_unsaved) {
    ORVEX_CHECK(check_owner_thread(live.owner_thread_));
    ORVEX_CHECK(validate_document(document));
    live.document_ = std::move(document);
    live.undo_entries_.clear();
    live.redo_entries_.clear();
    // Fresh history starts at state 0 with 1 as the next ID. Saved state 0 reads as clean, while
    // starts_unsaved leaves it nullopt, so the document reads as unsaved until mark_saved.
    live.current_state_id_ = 0;
    live.next_state_id_ = 1;
    live.saved_state_ = starts_unsaved ? std::nullopt : std::optional<std::uint64_t>{0};
    return {};
}

Result<EditOutcome> apply_edit(LiveDocument& live, EditRequest request) {
    ORVEX_CHECK(check_owner_thread(live.owner_thread_));
    if (!is_bounded_visible_text(request.description, EDIT_DESCRIPTION_MAX_BYTES))
        return fail(DomainErrorCode::InvalidEditCommand,
                    "Edit description must contain visible text and be at most 256 bytes");
    // A nullopt means the request changes nothing, and no revision, state ID or history is spent
    // on it.
    std::optional<HistoryEntry> built = ORVEX_TRY(build_edit_history_entry(live.document_, std::move(request)));
    if (!built)
        return EditOutcome::unchanged();
    HistoryEntry& entry = *built;
    // Both counters are checked before applying, so a refusal leaves the document and its history
    // untouched.
    if (live.document_.revision == U64_MAX)
        return fail(revision_overflow_error());
    if (live.next_state_id_ == U64_MAX)
        return fail(DomainErrorCode::RevisionOverflow, "Document history state ID cannot advance further");
    entry.state_before = live.current_state_id_;
    entry.state_after = live.next_state_id_;
    ORVEX_CHECK(apply_history_entry(live.document_, entry));

    live.redo_entries_.clear();
    live.document_.revision += 1;
    live.document_.revision_source = RevisionSource::Edit;
    // Every edit takes an ID that no earlier state used, so after an undo and then an edit the new
    // state never matches a saved ID from the abandoned branch.
    live.current_state_id_ = live.next_state_id_;
    live.next_state_id_ += 1;
    ChangeSummary summary = summarize(entry, live.document_.revision, RevisionSource::Edit);
    // Drops the oldest entries down to HISTORY_LIMIT - 1 before the push: with a limit of 3 and 5
    // entries, 3 are erased and the push leaves 3.
    if (live.undo_entries_.size() >= HISTORY_LIMIT)
        live.undo_entries_.erase(live.undo_entries_.begin(),
                                 live.undo_entries_.end() - static_cast<std::ptrdiff_t>(HISTORY_LIMIT - 1));
    live.undo_entries_.push_back(std::move(entry));
    return EditOutcome::applied(std::move(summary));
}

Result<ChangeSummary> undo_edit(LiveDocument& live) {
    ORVEX_CHECK(check_owner_thread(live.owner_thread_));
    if (live.undo_entries_.empty())
        return fail(DomainErrorCode::NothingToUndo, "Document history has no edit to undo");
    return move_history_entry(live.document_, live.current_state_id_, live.undo_entries_, live.redo_entries_,
                              RevisionSource::Undo);
}

Result<ChangeSummary> redo_edit(LiveDocument& live) {
    ORVEX_CHECK(check_owner_thread(live.owner_thread_));
    if (live.redo_entries_.empty())
        return fail(DomainErrorCode::NothingToRedo, "Document history has no edit to redo");
    return move_history_entry(live.document_, live.current_state_id_, live.redo_entries_, live.undo_entries_,
                              RevisionSource::Redo);
}

Status mark_saved(LiveDocument& live) {
    ORVEX_CHECK(check_owner_thread(live.owner_thread_));
    live.saved_state_ = live.current_state_id_;
    return {};
}

// A nullopt saved state always reads as unsaved.
bool has_unsaved_changes(const LiveDocument& live) noexcept {
    return !(live.saved_state_ && *live.saved_state_ == live.current_state_id_);
}

}  // namespace orvex::domain
