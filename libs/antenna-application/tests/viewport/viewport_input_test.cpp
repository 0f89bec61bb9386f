/*
 * Tests for respond_to_viewport_input and click_with_tool, which take one frame's ViewportInput
 * and update the ViewportUiState, the live document and the returned ViewportFrame. A fixed
 * workspace holds a fed dipole under an orthographic camera, so world points map to screen pixels
 * by a linear rule and helpers can aim clicks and drags at known places. Input helpers build a
 * frame in stages, from hover to click, press-and-drag and release. A drag spans two respond
 * calls, with the drag held in the workspace's state between them. Other tests cover the
 * orientation cube capturing gestures, feed point drags, handle commits and fit requests.
 */
#include "orvex/app/viewport/viewport_input.hpp"

#include "orvex/domain/generation/generation.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace orvex::app {
namespace {

using namespace viewport_testing;

constexpr double PI = 3.141592653589793;
// The workspace rectangle on the screen.
constexpr double LEFT = 100.0;
constexpr double TOP = 40.0;
constexpr double WIDTH = 800.0;
constexpr double HEIGHT = 600.0;

const ObjectId DIPOLE = nth_id(0xd1);
const ObjectId FEED = nth_id(0xf1);

struct Screen {
    double x = 0.0;
    double y = 0.0;
};

// A 10 m Dipole along X at 10 m height, fed at its centre, seen from the
// front: the world point (x, 0, z) shows at (400 + 30 x, 600 - 30 z) in the
// workspace.
struct Workspace {
    domain::LiveDocument live;
    ViewportScene scene;
    // State persists across respond calls, which lets a drag begin in one frame and finish in a
    // later one.
    ViewportUiState state;

    Workspace() : live(domain::new_live_document(fed_dipole())) {
        scene = build_viewport_lines(live.document(), domain::generate_geometry(live.document()).value(), nullptr)
                    .value();
        // Target (0, 0, 10) with yaw π/2 looks along +Y with +X to the right. 20 m over 600 px
        // gives 30 px per metre, and the target lands at workspace (400, 300), so z maps to 300 +
        // 30 (10 - z) = 600 - 30 z.
        state.camera = ViewportCamera{pt(0, 0, 10), PI / 2, 0.0, 20.0, 20.0, CameraProjection::Orthographic};
        // Cleared so that no fit request is pending against this hand-set camera.
        state.fit_requested = false;
    }

    static domain::AntennaDocument fed_dipole() {
        domain::AntennaDocument document = document_of({dipole(DIPOLE, 0.0, 10.0)});
        // The feed sits at the dipole's "Center" location, which at() places at (0, 10).
        document.feed_points = {feed(FEED, named(DIPOLE, "Center"))};
        return document;
    }

    ViewportFrame respond(const ViewportInput& input) {
        return respond_to_viewport_input(state, live, scene, input);
    }
};

// Adds the workspace corner, so at(0, 10) is screen (500, 340).
Screen at(double x, double z) { return {LEFT + 400.0 + 30.0 * x, TOP + 600.0 - 30.0 * z}; }

// Workspace (20, 20), near the top-left corner, maps to about x = -12.7 m and z = 19.3 m. That is
// clear of the dipole and of the cube, which sits at the bottom-right corner.
const Screen EMPTY{LEFT + 20.0, TOP + 20.0};

// The pointer resting at p, where the last press also began.
ViewportInput hover_at(Screen p, std::optional<ObjectId> selected = std::nullopt) {
    ViewportInput input;
    input.left = LEFT;
    input.top = TOP;
    input.right = LEFT + WIDTH;
    input.bottom = TOP + HEIGHT;
    input.width = WIDTH;
    input.height = HEIGHT;
    input.hovered = true;
    input.pointer_x = p.x;
    input.pointer_y = p.y;
    input.press_x = p.x;
    input.press_y = p.y;
    input.selected = selected;
    return input;
}

ViewportInput click_at(Screen p, std::optional<ObjectId> selected = std::nullopt) {
    ViewportInput input = hover_at(p, selected);
    // Click and release are reported in the same frame.
    input.primary_click = true;
    input.primary_released = true;
    return input;
}

// The primary button pressed at `from` and already dragged to the pointer.
ViewportInput drag_start(Screen from, Screen pointer, std::optional<ObjectId> selected = std::nullopt) {
    ViewportInput input = hover_at(pointer, selected);
    input.press_x = from.x;
    input.press_y = from.y;
    // The press stays at `from` while the pointer is elsewhere, and every drag flag is set for
    // this first frame of the drag.
    input.primary_held = true;
    input.dragged = true;
    input.drag_started = true;
    return input;
}

ViewportInput drag_end(Screen pointer, std::optional<ObjectId> selected = std::nullopt) {
    ViewportInput input = click_at(pointer, selected);  // a click reported with it is ignored
    input.drag_stopped = true;
    return input;
}

Screen cube_centre(const Workspace& w) {
    // Uses the same rectangle that hover_at reports as the workspace.
    const CubeLayout cube = layout_orientation_cube(w.state.camera, {{static_cast<float>(LEFT), static_cast<float>(TOP)},
                                                                     {static_cast<float>(LEFT + WIDTH),
                                                                      static_cast<float>(TOP + HEIGHT)}})
                                .value();
    return {(cube.rect.min.x + cube.rect.max.x) * 0.5, (cube.rect.min.y + cube.rect.max.y) * 0.5};
}

TEST(ViewportInput, CameraGesturesMoveTheCameraExceptOverTheCube) {
    struct Case {
        const char* name;
        std::function<void(ViewportInput&)> gesture;
        std::function<bool(const ViewportCamera&, const ViewportCamera&)> moved;
    };
    const Case cases[] = {
        {"wheel zooms",
         [](ViewportInput& in) { in.wheel = 2.0; },
         [](const ViewportCamera& before, const ViewportCamera& after) {
             // A wheel value of 2 is expected to zoom like a delta of 100: 20 m × exp(-0.15) ≈
             // 17.2 m.
             return std::abs(after.orthographic_height - before.orthographic_height * std::exp(-0.0015 * 100.0)) <
                    1e-9;
         }},
        {"middle drag orbits",
         [](ViewportInput& in) {
             in.dragged = in.middle_held = true;
             in.move_x = 40.0;
         },
         [](const ViewportCamera& before, const ViewportCamera& after) {
             // Orbit turns the view without moving the target; pan does the reverse.
             return after.yaw != before.yaw && after.target == before.target;
         }},
        {"secondary drag pans",
         [](ViewportInput& in) {
             in.dragged = in.secondary_held = true;
             in.move_y = 30.0;
         },
         [](const ViewportCamera& before, const ViewportCamera& after) {
             return after.target != before.target && after.yaw == before.yaw;
         }},
    };
    for (const Case& c : cases) {
        Workspace w;
        for (const bool over_cube : {false, true}) {
            // at(-8, 5) is workspace (160, 450), away from both the dipole and the cube.
            ViewportInput input = hover_at(over_cube ? cube_centre(w) : at(-8, 5));
            c.gesture(input);
            const ViewportCamera before = w.state.camera;
            const ViewportFrame frame = w.respond(input);
            EXPECT_TRUE(frame.outcome.messages.empty()) << c.name;
            // Over the cube, every gesture must leave the camera exactly as it was.
            if (over_cube)
                EXPECT_EQ(w.state.camera, before) << c.name;
            else
                EXPECT_TRUE(c.moved(before, w.state.camera)) << c.name;
        }
    }
}

TEST(ViewportInput, ASecondaryClickCancelsTheToolExceptOverTheCube) {
    Workspace w;
    w.state.tool = ViewportTool::Measure;
    // A pending first point, which a cancel must also clear.
    w.state.pending_point = SnappedPoint{};
    ViewportInput input = hover_at(cube_centre(w));
    input.secondary_click = true;
    (void)w.respond(input);
    EXPECT_EQ(w.state.tool, ViewportTool::Measure);
    EXPECT_TRUE(w.state.pending_point.has_value());
    input = hover_at(EMPTY);
    input.secondary_click = true;
    (void)w.respond(input);
    EXPECT_EQ(w.state.tool, ViewportTool::Select);
    EXPECT_FALSE(w.state.pending_point.has_value());
}

TEST(ViewportInput, ACubeFaceClickTurnsTheViewAndSelectsNothing) {
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        Workspace w;
        w.state.camera = ViewportCamera{};
        // Same rectangle as the input's workspace; with the default camera the TOP face, id 4, is
        // among the faces shown.
        const CubeLayout cube = layout_orientation_cube(w.state.camera, {{100.0F, 40.0F}, {900.0F, 640.0F}}).value();
        Screen top;
        for (const CubeFace& face : cube.faces) {
            // Averages TOP's four corners to aim at its middle.
            if (face.face != 4) continue;
            for (const ScreenPointF& corner : face.corners) {
                top.x += corner.x * 0.25;
                top.y += corner.y * 0.25;
            }
        }
        ViewportInput input = click_at(top);
        input.language = language;
        const ViewportFrame frame = w.respond(input);
        // The face label stays "TOP" in both languages.
        EXPECT_EQ(frame.outcome.last_text(), language == UiLanguage::English ? "TOP view: scene framed."
                                                                              : "Вигляд TOP: сцену відцентровано.");
        EXPECT_FALSE(frame.outcome.select.has_value());
        EXPECT_TRUE(frame.pointing_hand);
        // These are the yaw and pitch that show TOP alone in the orientation cube tests.
        EXPECT_DOUBLE_EQ(w.state.camera.yaw, PI / 2);
        EXPECT_DOUBLE_EQ(w.state.camera.pitch, -PI / 2);
        ASSERT_TRUE(frame.cube.has_value());
        EXPECT_EQ(frame.cube->faces.size(), 1u);  // laid out again for the turned camera
    }
}

TEST(ViewportInput, AClickSelectsWhatIsUnderThePointerOrTheProject) {
    Workspace w;
    // at(2.5, 10) lies on the dipole's right half, at its 10 m height.
    ViewportFrame frame = w.respond(click_at(at(2.5, 10)));
    EXPECT_EQ(frame.outcome.select, (EditorSelection{EditorSelection::Component{DIPOLE}}));
    // The hover is updated during this frame.
    EXPECT_EQ(w.state.hovered, DIPOLE);
    ASSERT_TRUE(frame.drawing.has_value());
    EXPECT_EQ(frame.drawing->hovered, std::nullopt);  // painted as the previous frame left it
    frame = w.respond(click_at(EMPTY));
    // A click on empty space selects the project and reports nothing.
    EXPECT_EQ(frame.outcome.select, (EditorSelection{EditorSelection::Project{}}));
    EXPECT_TRUE(frame.outcome.messages.empty());
}

TEST(ViewportInput, AFeedPointDraggedOffTheConductorsStaysWhereItWas) {
    Workspace w;
    // The feed point at the dipole's centre shows a pointing hand before any press.
    EXPECT_TRUE(w.respond(hover_at(at(0, 10))).pointing_hand);
    // Pressed on the feed and dragged 1 m down: a feed drag starts and the feed is selected.
    ViewportFrame frame = w.respond(drag_start(at(0, 10), at(0, 9)));
    EXPECT_EQ(w.state.drag, ViewportDrag{FeedPointDrag{FEED}});
    EXPECT_EQ(frame.outcome.select, (EditorSelection{EditorSelection::Component{FEED}}));
    EXPECT_EQ(frame.outcome.last_text(),
              "Drag the Feed Point onto the required location on a visible conductor; hold Ctrl to snap in 5% steps.");

    frame = w.respond(drag_end(EMPTY));
    EXPECT_EQ(frame.outcome.messages,
              (std::vector<Message>{{MessageSeverity::Warning,
                                     "Feed Point was not moved; release the marker on a visible conductor."}}));
    EXPECT_FALSE(frame.outcome.select.has_value());  // the release's click selects nothing
    EXPECT_FALSE(w.state.drag.has_value());
    EXPECT_EQ(w.live.undo_count(), 0u);
}

TEST(ViewportInput, AFeedPointDroppedOnAConductorMovesThereWithCtrlInFivePercentSteps) {
    Workspace w;
    (void)w.respond(drag_start(at(0, 10), at(1, 10)));
    // 0.47 × 5 = 2.35 m along the right leg. With Ctrl, the position lands on the 5% step 0.45,
    // counted from the centre end of the 5 m leg.
    ViewportInput release = drag_end(at(0.47 * 5.0, 10));
    release.ctrl = true;
    release.language = UiLanguage::Ukrainian;
    const ViewportFrame frame = w.respond(release);
    EXPECT_EQ(frame.outcome.last_text(), "Feed Point переміщено однією дією; можна відмінити.");
    EXPECT_EQ(w.live.undo_count(), 1u);
    const auto& location =
        std::get<domain::NormalizedConductorLocation>(w.live.document().feed_points.at(0).target.location);
    EXPECT_EQ(location.sub_element_id, "RightLeg");
    EXPECT_NEAR(location.normalized_position, 0.45, 1e-12);
}

TEST(ViewportInput, FeedPointsAreNotDraggedInTheSolverViewNorUnderAnotherTool) {
    Workspace w;
    ViewportInput solver = drag_start(at(0, 10), at(0, 9));
    // Only the solver view differs from a drag that would otherwise pick up the feed.
    solver.view = ViewportView::Solver;
    (void)w.respond(solver);
    EXPECT_FALSE(w.state.drag.has_value());
    w.state.tool = ViewportTool::Measure;
    (void)w.respond(drag_start(at(0, 10), at(0, 9)));
    EXPECT_FALSE(w.state.drag.has_value());
}

TEST(ViewportInput, ADraggedDipoleEndCommitsWhereItIsReleased) {
    Workspace w;
    (void)w.respond(drag_start(at(5, 10), at(4.5, 10), DIPOLE));
    EXPECT_EQ(w.state.drag, ViewportDrag{HandleDrag{ViewportHandle::DipoleRightEnd}});
    EXPECT_EQ(w.state.tool, ViewportTool::Select);
    // Released at x = 3, which sets a total length of 6 m.
    const ViewportFrame frame = w.respond(drag_end(at(3, 10), DIPOLE));
    EXPECT_EQ(frame.outcome.last_text(), "Dipole resized symmetrically as one undoable edit.");
    EXPECT_FALSE(frame.outcome.select.has_value());
    EXPECT_FALSE(w.state.drag.has_value());
    EXPECT_EQ(w.live.undo_count(), 1u);
    const auto& moved = dynamic_cast<const domain::DipoleComponent&>(*w.live.document().components.front());
    EXPECT_NEAR(moved.total_length().meters(), 6.0, 1e-9);
}

TEST(ViewportInput, AHandleReleasedOutsideTheWorkspaceIsCanceled) {
    Workspace w;
    (void)w.respond(drag_start(at(5, 10), at(4.5, 10), DIPOLE));
    ASSERT_EQ(w.state.drag, ViewportDrag{HandleDrag{ViewportHandle::DipoleRightEnd}});
    ViewportInput release = drag_end(EMPTY, DIPOLE);
    // With the pointer no longer over the workspace, the release cancels the drag.
    release.hovered = false;
    const ViewportFrame frame = w.respond(release);
    EXPECT_EQ(frame.outcome.last_text(), "Handle drag was canceled without changing the project.");
    EXPECT_EQ(w.state.tool, ViewportTool::Select);
    EXPECT_FALSE(w.state.drag.has_value());
    EXPECT_EQ(w.live.undo_count(), 0u);
}

TEST(ClickWithTool, EachToolsClick) {
    // Two raw points 4 m apart on the X axis, carrying the hand-made snap kind 7.
    const SnappedPoint p0{std::nullopt, pt(-2, 0, 0), 7};
    const SnappedPoint p1{std::nullopt, pt(2, 0, 0), 7};
    const EditorSelection dipole_selected{EditorSelection::Component{DIPOLE}};
    const EditorSelection project{EditorSelection::Project{}};
    struct Case {
        const char* name;
        ViewportTool tool;
        std::optional<SnappedPoint> pending;
        std::optional<ObjectId> hovered;
        std::optional<SnappedPoint> move;
        std::string message;
        ViewportTool tool_after;
        bool pending_after;
        unsigned undo_steps;
    };
    // Add Wire needs two clicks, and without a move nothing happens. Measure's first click is
    // silent, while its second stores a measurement, clears the pending point and keeps the tool.
    // The Move tool moves the dipole to the clicked point and hands back Select.
    const Case cases[] = {
        {"select the hovered", ViewportTool::Select, std::nullopt, DIPOLE, p1, "", ViewportTool::Select, false, 0},
        {"select the project", ViewportTool::Select, std::nullopt, std::nullopt, std::nullopt, "",
         ViewportTool::Select, false, 0},
        {"add wire start", ViewportTool::AddWire, std::nullopt, std::nullopt, p1,
         "Add Wire start fixed; choose the end point.", ViewportTool::AddWire, true, 0},
        {"add wire end", ViewportTool::AddWire, p0, std::nullopt, p1, "Straight Wire committed as one undoable edit.",
         ViewportTool::Select, false, 1},
        {"add wire needs a move", ViewportTool::AddWire, p0, std::nullopt, std::nullopt, "", ViewportTool::AddWire, true,
         0},
        {"measure start says nothing", ViewportTool::Measure, std::nullopt, std::nullopt, p1, "", ViewportTool::Measure,
         true, 0},
        {"measure end", ViewportTool::Measure, p0, std::nullopt, p1,
         "Measurement complete; results opened in a separate window.", ViewportTool::Measure, false, 0},
        {"move tool", ViewportTool::MoveComponent, std::nullopt, std::nullopt,
         SnappedPoint{std::nullopt, pt(1, 0, 11), 7}, "Component moved as one undoable edit.", ViewportTool::Select,
         false, 1},
    };
    for (const Case& c : cases) {
        Workspace w;
        w.state.tool = c.tool;
        w.state.pending_point = c.pending;
        w.state.hovered = c.hovered;
        // DIPOLE is passed as the selection for every case.
        const Outcome outcome = click_with_tool(w.state, w.live, c.move, DIPOLE, w.scene, UiLanguage::English);
        EXPECT_EQ(outcome.last_text(), c.message) << c.name;
        EXPECT_EQ(w.state.tool, c.tool_after) << c.name;
        EXPECT_EQ(w.state.pending_point.has_value(), c.pending_after) << c.name;
        EXPECT_EQ(w.live.undo_count(), c.undo_steps) << c.name;
        // A measurement exists only in the case whose message begins with "Measurement".
        EXPECT_EQ(w.state.measurement.has_value(), c.message.starts_with("Measurement")) << c.name;
        if (c.tool == ViewportTool::Select)
            EXPECT_EQ(outcome.select, c.hovered ? dipole_selected : project) << c.name;
        else if (c.tool == ViewportTool::AddWire && c.undo_steps == 1)
            EXPECT_EQ(outcome.select->object_id(), w.live.document().components.back()->id()) << c.name;
        else
            EXPECT_FALSE(outcome.select.has_value()) << c.name;
    }
}

TEST(ClickWithTool, AFailedAddWireKeepsTheToolWithoutAFirstPoint) {
    Workspace w;
    w.state.tool = ViewportTool::AddWire;
    // Start and end are the same point, so the wire cannot be built.
    const SnappedPoint p{std::nullopt, pt(1, 1, 1), 7};
    w.state.pending_point = p;
    const Outcome outcome = click_with_tool(w.state, w.live, p, std::nullopt, w.scene, UiLanguage::Ukrainian);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0].severity, MessageSeverity::Error);
    // The prefix is expected in English although the language is Ukrainian.
    EXPECT_TRUE(outcome.messages[0].text.starts_with("Add Wire was not committed: ")) << outcome.messages[0].text;
    EXPECT_EQ(w.state.tool, ViewportTool::AddWire);
    // The first point is dropped but the tool stays, ready for a fresh start.
    EXPECT_FALSE(w.state.pending_point.has_value());
    EXPECT_EQ(w.live.undo_count(), 0u);
}

TEST(FitRequest, FramesTheSceneOnceAndDropsAFailureSilently) {
    Workspace w;
    w.state.camera = ViewportCamera{};
    w.state.fit_requested = true;
    apply_fit_request(w.state, w.scene, ViewportView::Design, std::nan(""), 600.0);  // NaN counts as one pixel
    EXPECT_FALSE(w.state.fit_requested);
    // Framing centres the camera on the dipole at its 10 m height.
    EXPECT_NEAR(w.state.camera.target.z(), 10.0, 1e-9);

    const ViewportCamera before = w.state.camera;
    w.state.fit_requested = true;
    // An infinite width fails, yet the request is still consumed and the camera left untouched.
    apply_fit_request(w.state, w.scene, ViewportView::Design, INFINITY, 600.0);
    EXPECT_FALSE(w.state.fit_requested);
    EXPECT_EQ(w.state.camera, before);

    ViewportUiState empty;
    apply_fit_request(empty, ViewportScene{}, ViewportView::Design, 800.0, 600.0);  // nothing to frame
    EXPECT_FALSE(empty.fit_requested);
    EXPECT_EQ(empty.camera, ViewportCamera{});
}

}  // namespace
}  // namespace orvex::app
