/*
 * Tests for viewport handle logic: which handle the pointer reaches on the selected component, the
 * nearest dipole handle, conversion of screen points into workspace coordinates, validation of a
 * dragged point, and commit_handle_edit, which turns the active drag or the Move tool into one
 * document edit. Scenes are built from real documents through the fixture's dipole and
 * straight_wire builders, so lines carry the ids of their components. The commit tests each check
 * the status text, the undo count, and that the tool returns to Select with the drag cleared.
 */
#include "orvex/app/viewport/viewport_handles.hpp"

#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/parameters/binding.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace viewport_testing;
using domain::LiveDocument;

const ObjectId SELECTED = nth_id(0x51);
const ObjectId OTHER = nth_id(0x52);

// Builds a screen line owned by the given id; between cases only the owner, the two ends and the
// kind vary.
ProjectedLine screen_line(const ObjectId& owner, ScreenPoint start, ScreenPoint end,
                          ViewportLineKind kind = ViewportLineKind::DesignWire) {
    return ProjectedLine{start, end, owner, 1.0, kind, false};
}

// Precedence shown by the cases: a dipole handle wins, and the wire start beats both a nearer wire
// end and the anchor. Wire ends count only when the selected component shows a single design-wire
// line, and with no anchor nothing is returned, even on a wire end.
TEST(ClassifyPickHandle, DipoleHandleThenWireEndsThenAnchor) {
    using H = ViewportHandle;
    // A wire 4 px long on screen: the pointer reaches both of its ends.
    const std::vector<ProjectedLine> short_wire = {screen_line(SELECTED, {100, 100}, {104, 100}),
                                                   screen_line(OTHER, {0, 0}, {50, 50})};
    const std::vector<ProjectedLine> long_wire = {screen_line(SELECTED, {100, 100}, {200, 100})};
    const std::vector<ProjectedLine> two_lines = {screen_line(SELECTED, {100, 100}, {150, 100}),
                                                  screen_line(SELECTED, {150, 100}, {200, 100})};
    const std::vector<ProjectedLine> one_segment = {
        screen_line(SELECTED, {100, 100}, {200, 100}, ViewportLineKind::SolverSegment)};
    struct Case {
        const char* name;
        std::optional<DipoleHandle> dipole;
        std::optional<ScreenPoint> anchor;
        const std::vector<ProjectedLine>* lines;
        ScreenPoint pointer;
        std::optional<H> expected;
    };
    // Worked distances: (205, 104) is √41 ≈ 6.4 px from the end (200, 100); (208, 100) is exactly
    // 8 px away and still reaches; (150, 107) is 7 px from the anchor; (170, 130) is 36 px from
    // the anchor and far from both ends. With two lines, the pointer rests on a line end yet finds
    // nothing, while 2 px from the anchor finds the anchor.
    const Case cases[] = {
        {"dipole handle wins", DipoleHandle::RightEnd, ScreenPoint{100, 100}, &long_wire, {100, 100},
         H::DipoleRightEnd},
        {"no anchor, no handle", std::nullopt, std::nullopt, &long_wire, {100, 100}, std::nullopt},
        {"start wins when both ends reach", std::nullopt, ScreenPoint{102, 100}, &short_wire, {103, 100},
         H::WireStart},
        {"end", std::nullopt, ScreenPoint{150, 100}, &long_wire, {205, 104}, H::WireEnd},
        {"8 px exactly reaches", std::nullopt, ScreenPoint{150, 100}, &long_wire, {208, 100}, H::WireEnd},
        {"anchor of a wire", std::nullopt, ScreenPoint{150, 100}, &long_wire, {150, 107}, H::MoveAnchor},
        {"nothing near", std::nullopt, ScreenPoint{150, 100}, &long_wire, {170, 130}, std::nullopt},
        {"several lines: anchor only", std::nullopt, ScreenPoint{150, 90}, &two_lines, {100, 100}, std::nullopt},
        {"several lines: anchor", std::nullopt, ScreenPoint{150, 90}, &two_lines, {150, 92}, H::MoveAnchor},
        {"solver segment: anchor only", std::nullopt, ScreenPoint{150, 90}, &one_segment, {100, 100}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classify_pick_handle(c.dipole, c.anchor, *c.lines, SELECTED, c.pointer), c.expected) << c.name;
    // Lines of another component are ignored: with the anchor exactly under the pointer, a
    // selection that owns no line still yields nothing.
    const std::vector<ProjectedLine> foreign = {screen_line(OTHER, {100, 100}, {200, 100})};
    EXPECT_EQ(classify_pick_handle(std::nullopt, ScreenPoint{100, 100}, foreign, SELECTED, {100, 100}), std::nullopt);
}

TEST(DipoleHandleAt, NearestWithinTenPixelsFirstOfEqual) {
    const std::vector<ScreenHandle> handles = {{0, 0, DipoleHandle::LeftEnd},
                                               {16, 0, DipoleHandle::RightEnd},
                                               {8, 5, DipoleHandle::IncludedAngle}};
    // (8, 3) is 2 px from the included-angle handle but about 8.5 px from the left end.
    EXPECT_EQ(dipole_handle_at(handles, 8, 3), DipoleHandle::IncludedAngle);
    // (8, -5) is √89 ≈ 9.43 px from both ends and exactly 10 px from the included angle; of the
    // two equally near ends, the earlier entry wins.
    EXPECT_EQ(dipole_handle_at(handles, 8, -5), DipoleHandle::LeftEnd);  // equally near: first
    EXPECT_EQ(dipole_handle_at(handles, 26, 0), DipoleHandle::RightEnd);  // 10 px reaches
    // 10.5 px is past the limit, and a NaN coordinate matches no handle.
    EXPECT_EQ(dipole_handle_at(handles, 26.5, 0), std::nullopt);
    EXPECT_EQ(dipole_handle_at(handles, NAN, 0), std::nullopt);
}

TEST(WorkspacePoint, RelativeToTheCornerAndFiniteOnly) {
    // The corner is subtracted: 110 - 10 = 100 and 250.5 - 50 = 200.5.
    EXPECT_EQ(workspace_point(110.0, 250.5, 10.0, 50.0), (ScreenPoint{100.0, 200.5}));
    EXPECT_EQ(workspace_point(NAN, 1.0, 0.0, 0.0), std::nullopt);
    EXPECT_EQ(workspace_point(1.0, INFINITY, 0.0, 0.0), std::nullopt);
}

// Pairs a live document with the scene drawn from its generated geometry; the scene is built once
// and not refreshed after edits.
struct Workspace {
    LiveDocument live;
    ViewportScene scene;
};

Workspace workspace_of(domain::AntennaDocument document) {
    // The scene starts empty because building it reads the live document, which exists only once w
    // is constructed.
    Workspace w{domain::new_live_document(std::move(document)), {}};
    w.scene = build_viewport_lines(w.live.document(), domain::generate_geometry(w.live.document()).value(), nullptr)
                  .value();
    return w;
}

// A hand-made snapped point with snap kind 7, the same kind that the raw moves in
// ValidateHandleMove report.
SnappedPoint at(double x, double y, double z) { return SnappedPoint{std::nullopt, pt(x, y, z), 7}; }

const domain::DipoleComponent& dipole_in(const LiveDocument& live) {
    // A dynamic_cast to a reference throws std::bad_cast if the first component is not a dipole.
    return dynamic_cast<const domain::DipoleComponent&>(*live.document().components.front());
}

TEST(CommitHandleEdit, DipoleEndDragSetsTwiceTheDistanceAsOneUndoStep) {
    Workspace w = workspace_of(document_of({dipole(SELECTED, 0.0, 10.0)}));
    ViewportUiState state;
    state.drag = HandleDrag{ViewportHandle::DipoleRightEnd};
    // The right end, dropped at x = 3 from a centre at x = 0, gives a total length of twice that
    // distance, 6 m.
    Outcome outcome = commit_handle_edit(state, w.live, SELECTED, w.scene, at(3.0, 0.0, 10.0), UiLanguage::English);
    EXPECT_EQ(outcome.last_text(), "Dipole resized symmetrically as one undoable edit.");
    EXPECT_EQ(w.live.undo_count(), 1u);
    EXPECT_NEAR(dipole_in(w.live).total_length().meters(), 6.0, 1e-9);
    EXPECT_EQ(state.tool, ViewportTool::Select);
    EXPECT_FALSE(state.drag.has_value());

    state.drag = HandleDrag{ViewportHandle::DipoleRightEnd};
    // Dropping at the same point again changes nothing: the status says so in the chosen language,
    // no second undo step is added, and the drag still ends.
    outcome = commit_handle_edit(state, w.live, SELECTED, w.scene, at(3.0, 0.0, 10.0), UiLanguage::Ukrainian);
    EXPECT_EQ(outcome.last_text(), "Геометрія диполя не змінилася; крок відміни не додано.");
    EXPECT_EQ(w.live.undo_count(), 1u);
    EXPECT_EQ(state.tool, ViewportTool::Select);
    EXPECT_FALSE(state.drag.has_value());
}

TEST(CommitHandleEdit, AnEditThatChangesNothingClaimsNoUndoStep) {
    // The Move tool holds the move anchor without a drag; a drag holds a wire end.
    struct Case {
        ViewportTool tool;
        std::optional<ViewportDrag> drag;
        SnappedPoint move;
        std::string status;
    };
    const ViewportDrag wire_end = HandleDrag{ViewportHandle::WireEnd};
    // The wire runs from (0, 0, 5) to (2, 0, 5): its centroid is (1, 0, 5).
    const Case cases[] = {
        {ViewportTool::Select, wire_end, at(2, 0, 5), "Wire end is unchanged; no Undo step was added."},
        {ViewportTool::MoveComponent, std::nullopt, at(1, 0, 5),
         "Direct manipulation was not committed: Component movement requires a non-zero displacement"},
        {ViewportTool::Select, wire_end, at(3, 0, 5), "Wire handle moved as one undoable edit."},
        {ViewportTool::MoveComponent, std::nullopt, at(1, 1, 5), "Component moved as one undoable edit."},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps every undo count starting from zero.
        Workspace w = workspace_of(document_of({straight_wire(SELECTED, pt(0, 0, 5), pt(2, 0, 5))}));
        ViewportUiState state;
        state.tool = c.tool;
        state.drag = c.drag;
        const Outcome outcome = commit_handle_edit(state, w.live, SELECTED, w.scene, c.move, UiLanguage::English);
        EXPECT_EQ(outcome.last_text(), c.status);
        // Only commits that report "as one undoable edit" add an undo step; an unchanged wire end
        // and a zero displacement add none.
        EXPECT_EQ(w.live.undo_count(), c.status.ends_with(" as one undoable edit.") ? 1u : 0u) << c.status;
        EXPECT_EQ(state.tool, ViewportTool::Select);
        EXPECT_FALSE(state.drag.has_value()) << c.status;
    }
}

TEST(CommitHandleEdit, ARefusedEditResetsTheToolAndTheDrag) {
    domain::AntennaDocument document = document_of({dipole(SELECTED, 0.0, 10.0)});
    // Binding the dipole's total length to a parameter makes direct manipulation refuse the edit.
    document.property_bindings.push_back(
        domain::PropertyBinding{.id = nth_id(0xb1),
                                .target = {domain::PropertyTarget::SemanticObject{SELECTED, std::nullopt}},
                                .property_id = "dipole.total_length",
                                .parameter_id = nth_id(0xb2)});
    // No scene is built here; the refusal is still expected with an empty scene.
    Workspace w{domain::new_live_document(std::move(document)), {}};
    ViewportUiState state;
    state.drag = HandleDrag{ViewportHandle::DipoleLeftEnd};
    state.pending_point = at(0, 0, 0);
    const Outcome outcome =
        commit_handle_edit(state, w.live, SELECTED, w.scene, at(-3.0, 0.0, 10.0), UiLanguage::English);
    EXPECT_EQ(outcome.messages,
              (std::vector<Message>{{MessageSeverity::Error,
                                     "Direct manipulation was not committed: Unbind this component's named "
                                     "properties before direct manipulation"}}));
    EXPECT_EQ(state.tool, ViewportTool::Select);
    // A refusal drops the pending point as well as the drag.
    EXPECT_FALSE(state.pending_point || state.drag);
    EXPECT_EQ(w.live.undo_count(), 0u);
}

TEST(CommitHandleEdit, ToolsCommitNothing) {
    Workspace w = workspace_of(document_of({straight_wire(SELECTED, pt(0, 0, 5), pt(2, 0, 5))}));
    // Without a drag, these three tools return Outcome::none and keep their tool, and the document
    // stays untouched.
    for (const ViewportTool tool : {ViewportTool::Select, ViewportTool::AddWire, ViewportTool::Measure}) {
        ViewportUiState state;
        state.tool = tool;
        EXPECT_EQ(commit_handle_edit(state, w.live, SELECTED, w.scene, at(1, 1, 1), UiLanguage::English),
                  Outcome::none());
        EXPECT_EQ(state.tool, tool);
    }
    EXPECT_EQ(w.live.undo_count(), 0u);
}

TEST(ValidateHandleMove, SnapsToolPointsAndLeavesDipoleHandlesRaw) {
    Workspace w = workspace_of(document_of({dipole(SELECTED, 0.0, 10.0), straight_wire(OTHER, pt(4, 4, 0), pt(6, 4, 0))}));
    ViewportUiState state;
    state.fit_requested = false;
    const double width = 800.0;
    const double height = 600.0;
    // The default camera looks at the origin: the screen centre is the origin's snap.
    auto move = validate_handle_move(state, width, height, std::nullopt, w.scene, w.live.document(), false,
                                     {400.0, 300.0});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->snap_kind, static_cast<std::uint8_t>(SnapKind::Origin));
    // With the boolean argument set, a point 1.5 px off centre is not snapped to the origin: it
    // comes back with kind 7 and lies on z = 0.
    move = validate_handle_move(state, width, height, std::nullopt, w.scene, w.live.document(), true, {401.5, 300.0});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->snap_kind, 7);
    EXPECT_NEAR(move->point.z(), 0.0, 1e-9);

    state.drag = HandleDrag{ViewportHandle::DipoleIncludedAngle};  // a straight Dipole has none
    // A handle that the component does not have is rejected.
    EXPECT_FALSE(validate_handle_move(state, width, height, SELECTED, w.scene, w.live.document(), false, {400, 300}));
    state.drag = HandleDrag{ViewportHandle::DipoleRightEnd};
    move = validate_handle_move(state, width, height, SELECTED, w.scene, w.live.document(), false, {400, 300});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->snap_kind, 7);
    // A dipole handle drag is rejected when no component is selected.
    EXPECT_FALSE(validate_handle_move(state, width, height, std::nullopt, w.scene, w.live.document(), false,
                                      {400, 300}));
    state.drag = HandleDrag{ViewportHandle::WireStart};  // a Dipole is more than one line, but has a first one
    EXPECT_TRUE(validate_handle_move(state, width, height, SELECTED, w.scene, w.live.document(), true, {400, 300}));
    // An id that owns no lines in the scene is rejected for a wire handle.
    EXPECT_FALSE(validate_handle_move(state, width, height, nth_id(0x99), w.scene, w.live.document(), true,
                                      {400, 300}));
}

}  // namespace
}  // namespace orvex::app
