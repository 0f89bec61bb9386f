/*
 * Tests the live document's edit history through the free functions apply_edit, undo_edit,
 * redo_edit, mark_saved and replace_live_document. Each test checks what a call returns and what
 * it leaves behind: the document, the undo and redo counts, the current state ID and the saved
 * marker. Helpers build an opened document whose state 0 counts as saved, rename and ground-plane
 * requests, and a vertical component. The cases cover description limits, the 256-step cap, saved
 * tracking by state ID rather than content, unchanged edits, owner-thread refusal, replacement,
 * and exhaustion of both the revision and state-ID counters.
 */
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/validation.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>

namespace orvex::domain {

// Reaches the states that take 2^64 edits to reach honestly.
struct LiveDocumentTestAccess {
    // Writes the counter from which the next recorded edit takes its state ID. StateIdOverflow
    // sets it to U64_MAX - 1, so one edit gets that ID and the next edit is refused.
    static void set_next_state_id(LiveDocument& live, std::uint64_t id) { live.next_state_id_ = id; }
};

namespace {

using test_support::id_of;

// Shared upper bound for the revision and state-ID overflow tests.
constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

// Builds a one-command request that sets the name and leaves the second metadata field empty. The
// default description "Rename" is what EditUndoRedoReportTheSameStep expects to see echoed in the
// summaries.
EditRequest rename(std::string name, std::string_view description = "Rename") {
    return new_edit_request({EditCommand::SetDocumentMetadata{{std::move(name), ""}}}, description);
}

// The default document shows the ground plane, so show_ground(true) on a fresh document changes
// nothing; UnchangedRecordsNothingAndKeepsRedo relies on this.
EditRequest show_ground(bool visible) {
    return new_edit_request({EditCommand::SetVisualGroundPlane{visible}}, "Ground plane");
}

// Only the ID and material vary between calls; the geometry and the 11 manual segments are fixed,
// and each factory Result is unwrapped with value().
ComponentPtr vertical(const ObjectId& id, const ObjectId& material) {
    return std::make_shared<const VerticalComponent>(
        new_vertical_component(id, "Vertical", new_vector3(0, 0, 0).value(), new_length(10).value(),
                               new_length(0.01).value(), material, Rotation::identity(), true, true,
                               new_manual_segmentation(11).value())
            .value());
}

// Passing false to replace_live_document leaves state 0 marked as saved. Later tests observe this
// as saved_state() == 0 and has_unsaved_changes() false right after opening.
LiveDocument opened() {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    EXPECT_TRUE(replace_live_document(live, new_default_document(DEFAULT_DISPLAY_UNITS), false));
    return live;
}

// The returned reference points into the outcome, which callers get as a temporary from
// apply_edit. Callers must therefore copy the summary in the same full expression, as `const
// ChangeSummary x = applied(...)` does, and never hold the reference.
const ChangeSummary& applied(const Result<EditOutcome>& outcome) {
    EXPECT_TRUE(outcome) << outcome.error().display();
    EXPECT_TRUE(outcome->is_applied());
    return *outcome->summary();
}

// Compares both the error code and the exact detail text, so any rewording of a message fails
// these tests.
void expect_error(const DomainError& error, DomainErrorCode code, std::string_view detail) {
    EXPECT_EQ(error.code, code);
    EXPECT_EQ(error.detail, detail);
}

// new_live_document keeps the document's own revision (9 here). It sets no saved state, so a fresh
// live document counts as having unsaved changes until it is marked or replaced.
TEST(LiveDocument, NewLiveDocumentStartsUnsavedWithEmptyHistory) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.revision = 9;
    const LiveDocument live = new_live_document(d);
    EXPECT_EQ(live.document().revision, 9u);
    EXPECT_EQ(live.undo_count(), 0u);
    EXPECT_EQ(live.redo_count(), 0u);
    EXPECT_EQ(live.current_state_id(), 0u);
    EXPECT_FALSE(live.saved_state());
    EXPECT_TRUE(has_unsaved_changes(live));
}

TEST(LiveDocument, DescriptionRule) {
    struct Case {
        std::string description;
        bool accepted;
    };
    // The limit is 256 bytes, not characters: 255 spaces plus "x" is exactly 256 and passes, while
    // 257 fails. A form feed passes, but space, tab, CR and LF alone do not. A two-byte sequence
    // above ASCII passes.
    const Case cases[] = {
        {std::string(255, ' ') + "x", true}, {"\f", true}, {"\xD0\x9F", true},
        {std::string(257, 'x'), false},      {"", false},  {" \t\r\n", false},
    };
    for (const Case& c : cases) {
        LiveDocument live = opened();
        const auto r = apply_edit(live, rename("Other", c.description));
        if (c.accepted) {
            ASSERT_TRUE(r) << c.description;
            EXPECT_EQ(r->summary()->description, c.description);
            continue;
        }
        ASSERT_FALSE(r) << c.description;
        expect_error(r.error(), DomainErrorCode::InvalidEditCommand,
                     "Edit description must contain visible text and be at most 256 bytes");
        // A refused description records no step and leaves the name at the default.
        EXPECT_EQ(live.undo_count(), 0u);
        EXPECT_EQ(live.document().name, "Untitled Antenna");
    }
}

// Each step advances the revision by one (edit 1, undo 2, redo 3) and tags it with its source.
// Undo and redo repeat the original step's description, impact and component IDs rather than
// computing new ones.
TEST(LiveDocument, EditUndoRedoReportTheSameStep) {
    LiveDocument live = opened();
    const ChangeSummary edit = applied(apply_edit(live, rename("Beam")));
    EXPECT_EQ(edit.revision, 1u);
    EXPECT_EQ(edit.source, RevisionSource::Edit);
    EXPECT_EQ(edit.impact, 0x003u);
    EXPECT_EQ(edit.description, "Rename");
    EXPECT_EQ(live.document().revision_source, RevisionSource::Edit);

    const auto undo = undo_edit(live);
    ASSERT_TRUE(undo);
    EXPECT_EQ(live.document().name, "Untitled Antenna");
    EXPECT_EQ(undo->revision, 2u);
    EXPECT_EQ(undo->source, RevisionSource::Undo);
    EXPECT_EQ(live.document().revision_source, RevisionSource::Undo);
    EXPECT_EQ(undo->description, edit.description);
    EXPECT_EQ(undo->impact, edit.impact);
    EXPECT_EQ(undo->component_ids, edit.component_ids);

    const auto redo = redo_edit(live);
    ASSERT_TRUE(redo);
    EXPECT_EQ(live.document().name, "Beam");
    EXPECT_EQ(redo->revision, 3u);
    EXPECT_EQ(redo->source, RevisionSource::Redo);
    EXPECT_EQ(live.document().revision, 3u);
    EXPECT_EQ(redo->description, edit.description);
    EXPECT_EQ(redo->impact, edit.impact);
}

// The summary's component_ids names the added component. Redo restores that component under the
// same ID, not a fresh one.
TEST(LiveDocument, SummaryListsTheAffectedObjects) {
    LiveDocument live = opened();
    const ObjectId wire = id_of("00000000-0000-4000-8000-0000000000a1");
    const ChangeSummary added = applied(apply_edit(
        live, new_edit_request({EditCommand::AddComponent{vertical(wire, new_builtin_copper().id)}}, "Add")));
    EXPECT_EQ(added.component_ids, std::vector<ObjectId>{wire});
    EXPECT_EQ(added.impact, 0x0F2u);
    ASSERT_TRUE(undo_edit(live));
    EXPECT_TRUE(live.document().components.empty());
    const auto redo = redo_edit(live);
    ASSERT_TRUE(redo);
    EXPECT_EQ(redo->component_ids, std::vector<ObjectId>{wire});
    ASSERT_EQ(live.document().components.size(), 1u);
    EXPECT_EQ(live.document().components[0]->id(), wire);
}

// State IDs come from a counter that only moves forward. Undo returns to the earlier ID 0, the
// next edit takes 2 rather than reusing 1, and recording that edit discards the redo stack.
TEST(LiveDocument, NewEditAfterUndoTakesAFreshStateId) {
    LiveDocument live = opened();
    applied(apply_edit(live, rename("One")));
    EXPECT_EQ(live.current_state_id(), 1u);
    ASSERT_TRUE(undo_edit(live));
    EXPECT_EQ(live.current_state_id(), 0u);
    applied(apply_edit(live, rename("Two")));
    EXPECT_EQ(live.current_state_id(), 2u);
    EXPECT_EQ(live.redo_count(), 0u);
    const auto redo = redo_edit(live);
    ASSERT_FALSE(redo);
    expect_error(redo.error(), DomainErrorCode::NothingToRedo, "Document history has no edit to redo");
}

// Of 257 edits only the newest 256 steps are kept. Undoing all of them lands on the result of edit
// 1 (state ID 1), and the oldest edit can no longer be undone.
TEST(LiveDocument, HistoryKeepsTheNewest256Steps) {
    LiveDocument live = opened();
    for (int i = 1; i <= 257; ++i)
        applied(apply_edit(live, rename("Name " + std::to_string(i))));
    EXPECT_EQ(live.undo_count(), 256u);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(undo_edit(live)) << i;
    // The first edit was dropped, so its result is where undo stops.
    EXPECT_EQ(live.document().name, "Name 1");
    EXPECT_EQ(live.current_state_id(), 1u);
    EXPECT_EQ(live.redo_count(), 256u);
    const auto extra = undo_edit(live);
    ASSERT_FALSE(extra);
    expect_error(extra.error(), DomainErrorCode::NothingToUndo, "Document history has no edit to undo");
    // 257 edits plus 256 undos give revision 513; the refused 257th undo does not advance it.
    EXPECT_EQ(live.document().revision, 257u + 256u);

    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(redo_edit(live)) << i;
    EXPECT_EQ(live.document().name, "Name 257");
    EXPECT_EQ(live.undo_count(), 256u);
}

// Unsaved status compares the current state ID with the saved one. Undoing back to state 0 makes
// the document clean again, and after mark_saved at state 5 the undo/redo pair toggles it.
TEST(LiveDocument, SavedMarkerFollowsTheStates) {
    LiveDocument live = opened();
    EXPECT_FALSE(has_unsaved_changes(live));
    applied(apply_edit(live, rename("One")));
    EXPECT_TRUE(has_unsaved_changes(live));
    ASSERT_TRUE(undo_edit(live));
    EXPECT_FALSE(has_unsaved_changes(live));
    ASSERT_TRUE(redo_edit(live));
    EXPECT_TRUE(has_unsaved_changes(live));

    for (int i = 2; i <= 5; ++i)
        applied(apply_edit(live, rename("Name " + std::to_string(i))));
    ASSERT_EQ(live.current_state_id(), 5u);
    ASSERT_TRUE(mark_saved(live));
    EXPECT_FALSE(has_unsaved_changes(live));
    ASSERT_TRUE(undo_edit(live));
    EXPECT_TRUE(has_unsaved_changes(live));
    ASSERT_TRUE(redo_edit(live));
    EXPECT_FALSE(has_unsaved_changes(live));

    // A state that merely looks like the saved one is not it.
    ASSERT_TRUE(undo_edit(live));
    // Undo to state 4, then an edit recreating "Name 5" gets the fresh ID 6. Its content matches
    // the saved state 5, but its ID does not, so it counts as unsaved.
    applied(apply_edit(live, rename("Name 5")));
    EXPECT_TRUE(has_unsaved_changes(live));
}

TEST(LiveDocument, UnchangedRecordsNothingAndKeepsRedo) {
    LiveDocument live = opened();
    applied(apply_edit(live, show_ground(false)));
    ASSERT_TRUE(undo_edit(live));
    const std::uint64_t revision = live.document().revision;

    // An edit that changes nothing returns no summary. It keeps the revision, records no undo step
    // and leaves the redo stack, so the undone hidden ground plane can still be redone.
    const auto same = apply_edit(live, show_ground(true));
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->is_unchanged());
    EXPECT_EQ(same->summary(), nullptr);
    EXPECT_EQ(live.document().revision, revision);
    EXPECT_EQ(live.undo_count(), 0u);
    EXPECT_EQ(live.redo_count(), 1u);
    EXPECT_FALSE(has_unsaved_changes(live));
    ASSERT_TRUE(redo_edit(live));
    EXPECT_FALSE(live.document().visual_ground_plane_visible);
}

// All five mutating calls, including mark_saved and replace_live_document, are refused off the
// owner thread with the same error. None of them may change the revision, the stacks, the state ID
// or the saved marker.
TEST(LiveDocument, OtherThreadsAreRefused) {
    LiveDocument live = opened();
    applied(apply_edit(live, rename("One")));
    applied(apply_edit(live, rename("Two")));
    ASSERT_TRUE(undo_edit(live));
    const std::uint64_t revision = live.document().revision;

    std::vector<DomainError> errors;
    std::thread other([&] {
        const auto collect = [&errors](const auto& result) {
            if (!result)
                errors.push_back(result.error());
        };
        collect(apply_edit(live, rename("Three")));
        collect(undo_edit(live));
        collect(redo_edit(live));
        collect(mark_saved(live));
        collect(replace_live_document(live, new_default_document(DEFAULT_DISPLAY_UNITS), true));
    });
    // The vector is written only by the other thread, and join completes before it is read here.
    other.join();

    ASSERT_EQ(errors.size(), 5u);
    for (const DomainError& error : errors)
        expect_error(error, DomainErrorCode::WrongThread,
                     "The live Antenna document can only be edited on its owner thread");
    EXPECT_EQ(live.document().name, "One");
    EXPECT_EQ(live.document().revision, revision);
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(live.redo_count(), 1u);
    EXPECT_EQ(live.current_state_id(), 1u);
    // The saved marker is still the state 0 set by opened().
    EXPECT_EQ(live.saved_state(), std::optional<std::uint64_t>{0});
}

TEST(LiveDocument, ReplaceResetsHistoryOrRefusesAnInvalidDocument) {
    LiveDocument live = opened();
    applied(apply_edit(live, rename("One")));
    applied(apply_edit(live, rename("Two")));
    ASSERT_TRUE(undo_edit(live));

    // Dropping the last built-in material makes the document fail validation, so the replacement
    // is refused and the history with "One" and its redo step stays intact.
    AntennaDocument invalid = new_default_document(DEFAULT_DISPLAY_UNITS);
    invalid.materials.pop_back();
    const Status refused = replace_live_document(live, invalid, false);
    ASSERT_FALSE(refused);
    expect_error(refused.error(), DomainErrorCode::InvalidMaterial,
                 "Document material catalog must begin with the immutable built-ins");
    EXPECT_EQ(live.document().name, "One");
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(live.redo_count(), 1u);

    AntennaDocument loaded = new_default_document(DEFAULT_DISPLAY_UNITS);
    loaded.name = "Loaded";
    loaded.revision = 40;
    // A successful replacement keeps the loaded revision 40 and clears both stacks. It resets the
    // state ID to 0, and with true it leaves the document unsaved. The next edit then gets state 1
    // and revision 41.
    ASSERT_TRUE(replace_live_document(live, loaded, true));
    EXPECT_EQ(live.document().name, "Loaded");
    EXPECT_EQ(live.document().revision, 40u);
    EXPECT_EQ(live.undo_count(), 0u);
    EXPECT_EQ(live.redo_count(), 0u);
    EXPECT_EQ(live.current_state_id(), 0u);
    EXPECT_TRUE(has_unsaved_changes(live));
    applied(apply_edit(live, rename("After")));
    EXPECT_EQ(live.current_state_id(), 1u);
    EXPECT_EQ(live.document().revision, 41u);
}

TEST(LiveDocument, RefusedCommandChangesNothing) {
    LiveDocument live = opened();
    // Removing a component that does not exist fails. The revision stays at 0, no step is recorded
    // and the state ID does not move.
    const auto r = apply_edit(
        live,
        new_edit_request({EditCommand::RemoveComponent{id_of("00000000-0000-4000-8000-0000000000a1")}}, "Remove"));
    ASSERT_FALSE(r);
    expect_error(r.error(), DomainErrorCode::ComponentNotFound, "Component to remove was not found");
    EXPECT_EQ(live.document().revision, 0u);
    EXPECT_EQ(live.undo_count(), 0u);
    EXPECT_EQ(live.current_state_id(), 0u);
}

// Starting at U64_MAX - 1, one edit reaches U64_MAX. After that, unchanged edits and refused
// commands still report their own outcome, because the overflow check runs only once a change
// would be recorded.
TEST(LiveDocument, RevisionOverflowComesAfterTheCommandCheck) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.revision = U64_MAX - 1;
    LiveDocument live = new_live_document(d);
    const ChangeSummary last = applied(apply_edit(live, rename("Last")));
    EXPECT_EQ(last.revision, U64_MAX);

    // No change and a refusal are reported as such, not as an overflow.
    const auto same = apply_edit(live, rename("Last"));
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->is_unchanged());
    const auto missing = apply_edit(
        live, new_edit_request({EditCommand::RemoveMaterial{id_of("00000000-0000-4000-8000-0000000000b1")}}, "Remove"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, DomainErrorCode::MaterialNotFound);

    const auto more = apply_edit(live, rename("More"));
    ASSERT_FALSE(more);
    expect_error(more.error(), DomainErrorCode::RevisionOverflow,
                 "Document revision cannot advance beyond its maximum value");
    // Undo also advances the revision, so at U64_MAX it is refused with the same overflow error
    // and the step stays on the undo stack.
    const auto undo = undo_edit(live);
    ASSERT_FALSE(undo);
    expect_error(undo.error(), DomainErrorCode::RevisionOverflow,
                 "Document revision cannot advance beyond its maximum value");
    EXPECT_EQ(live.document().name, "Last");
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(live.redo_count(), 0u);
    EXPECT_EQ(live.current_state_id(), 1u);
}

// The edit takes U64_MAX - 1 as its ID, and no further edit gets an ID after it. That refusal
// reuses the RevisionOverflow code with its own detail text.
TEST(LiveDocument, StateIdOverflow) {
    LiveDocument live = opened();
    LiveDocumentTestAccess::set_next_state_id(live, U64_MAX - 1);
    applied(apply_edit(live, rename("Last")));
    EXPECT_EQ(live.current_state_id(), U64_MAX - 1);
    const auto more = apply_edit(live, rename("More"));
    ASSERT_FALSE(more);
    expect_error(more.error(), DomainErrorCode::RevisionOverflow, "Document history state ID cannot advance further");
    EXPECT_EQ(live.document().name, "Last");
    EXPECT_EQ(live.undo_count(), 1u);
    // A command that changes nothing still says so.
    const auto same = apply_edit(live, rename("Last"));
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->is_unchanged());
    // Undo and redo hand out no new IDs, so they still work.
    ASSERT_TRUE(undo_edit(live));
    EXPECT_EQ(live.current_state_id(), 0u);
    ASSERT_TRUE(redo_edit(live));
    EXPECT_EQ(live.current_state_id(), U64_MAX - 1);
}

// A live document wraps its document unchecked, so history can meet a
// document that refuses to take a removed component back. The step must stay
// undoable with the component inside it, not turn into an empty entry.
TEST(LiveDocument, RefusedUndoOfARemovalKeepsTheStep) {
    // The same ID is given to the component and to parameter "h". Removing the component succeeds,
    // but putting it back on undo collides with the parameter.
    const ObjectId shared = id_of("00000000-0000-4000-8000-0000000000a1");
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components.push_back(vertical(shared, new_builtin_copper().id));
    d.parameters.push_back(
        new_parameter(shared, "h", ParameterDimension::Length,
                      ParameterSource::SiValue{new_parameter_value(10, ParameterDimension::Length).value()}, "")
            .value());
    LiveDocument live = new_live_document(d);
    applied(apply_edit(live, new_edit_request({EditCommand::RemoveComponent{shared}}, "Remove")));
    const std::uint64_t revision = live.document().revision;

    // Two attempts show that a refused undo neither consumes nor empties the step: each retry
    // meets the same collision, and the revision, stacks and state ID stay unchanged.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto undo = undo_edit(live);
        ASSERT_FALSE(undo);
        expect_error(undo.error(), DomainErrorCode::DuplicateObjectId,
                     "Component ID collides with another persistent document object");
        EXPECT_EQ(live.undo_count(), 1u);
        EXPECT_EQ(live.redo_count(), 0u);
        EXPECT_EQ(live.document().revision, revision);
        EXPECT_EQ(live.current_state_id(), 1u);
        EXPECT_TRUE(live.document().components.empty());
    }
}

}  // namespace
}  // namespace orvex::domain
