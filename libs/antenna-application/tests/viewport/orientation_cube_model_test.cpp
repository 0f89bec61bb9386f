#include "orvex/app/viewport/orientation_cube_model.hpp"

#include "orvex/domain/generation/generation.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace orvex::app {
namespace {

constexpr double PI = 3.141592653589793;
constexpr std::uint8_t FRONT = 0, TOP = 4;
const ScreenRectF WORKSPACE{{0, 0}, {800, 600}};

ScreenPointF mean_of(const CubeFace& face) {
    float x = 0.0F;
    float y = 0.0F;
    for (const ScreenPointF& c : face.corners) {
        x += c.x;
        y += c.y;
    }
    return {x / 4.0F, y / 4.0F};
}

TEST(PointInConvexPolygon, EdgesCountAsInsideNaNAsOutside) {
    const std::array<ScreenPointF, 4> square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    struct Case {
        ScreenPointF p;
        bool inside;
    };
    const Case cases[] = {{{5, 5}, true},    {{0, 5}, true},         {{10, 10}, true}, {{10.04F, 5}, true},
                          {{10.2F, 5}, false}, {{-1, 5}, false},     {{5, NAN}, false}};
    for (const Case& c : cases) EXPECT_EQ(point_in_convex_polygon(square, c.p), c.inside) << c.p.x << ',' << c.p.y;
    const std::array<ScreenPointF, 4> collapsed{{{1, 1}, {1, 1}, {1, 1}, {1, 1}}};
    EXPECT_TRUE(point_in_convex_polygon(collapsed, {1, 1}));
}

TEST(HitOrientationCube, NearestFaceFirstAndTabsOnlyWhenActive) {
    const CubeLayout layout = layout_orientation_cube(ViewportCamera{}, WORKSPACE).value();
    for (const CubeFace& face : layout.faces)
        EXPECT_EQ(hit_orientation_cube(layout, mean_of(face), false), (CubeHit{CubeHitKind::Face, face.face}));
    EXPECT_EQ(hit_orientation_cube(layout, {10, 10}, false), CubeHit{});
    // A corner shared by all visible faces hits the nearest one.
    EXPECT_EQ(hit_orientation_cube(layout, layout.faces.back().corners[0], false).face, layout.faces.back().face);

    ViewportCamera top;
    top.yaw = PI / 2;
    top.pitch = -PI / 2;
    const CubeLayout single = layout_orientation_cube(top, WORKSPACE).value();
    ASSERT_EQ(single.tabs.size(), 4u);
    const CubeTab& tab = single.tabs.front();
    const ScreenPointF inside_tab{(tab.base_start.x + tab.base_end.x + tab.tip.x) / 3.0F,
                                  (tab.base_start.y + tab.base_end.y + tab.tip.y) / 3.0F};
    EXPECT_TRUE(cube_tabs_active(single, inside_tab));
    EXPECT_FALSE(cube_tabs_active(single, ScreenPointF{1, 1}));
    EXPECT_FALSE(cube_tabs_active(layout, mean_of(layout.faces.front())));
    EXPECT_EQ(hit_orientation_cube(single, inside_tab, true), (CubeHit{CubeHitKind::Tab, tab.face}));
    EXPECT_EQ(hit_orientation_cube(single, inside_tab, false).kind, CubeHitKind::Nothing);
}

TEST(BuildCubeFill, OneMeshWithTheHoveredFaceInBlue) {
    const CubeLayout layout = layout_orientation_cube(ViewportCamera{}, WORKSPACE).value();
    const CubePalette light = cube_palette(false);
    const CubeFill fill = build_cube_fill(layout, CubeHit{CubeHitKind::Face, TOP}, false, light).value();
    ASSERT_EQ(fill.positions.size(), 12u);
    ASSERT_EQ(fill.indices.size(), 18u);
    EXPECT_EQ((std::array<std::uint32_t, 6>{fill.indices[6], fill.indices[7], fill.indices[8], fill.indices[9],
                                           fill.indices[10], fill.indices[11]}),
              (std::array<std::uint32_t, 6>{4, 5, 6, 4, 6, 7}));
    for (std::size_t f = 0; f < layout.faces.size(); ++f) {
        const Rgba8 expected = layout.faces[f].face == TOP ? Rgba8{0, 100, 255, 255} : Rgba8{216, 220, 227, 245};
        EXPECT_EQ(fill.colours[f * 4], expected);
    }
    ASSERT_EQ(fill.outlines.size(), 3u);
    EXPECT_FLOAT_EQ(fill.outlines[0].width, 1.2F);
    EXPECT_EQ(cube_palette(true).face_label, (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(light.face_label, (Rgba8{35, 35, 35, 255}));
}

TEST(CameraForCubeFace, LooksStraightAtTheFaceAndFramesTheScene) {
    using namespace viewport_testing;
    const domain::AntennaDocument document = document_of({dipole(nth_id(0xd1), 0.0, 10.0)});
    auto geometry = domain::generate_geometry(document);
    ASSERT_TRUE(geometry) << geometry.error().detail;
    const ViewportScene scene = build_viewport_lines(document, *geometry, nullptr).value();
    const ViewportCamera start;
    auto turned = camera_for_cube_face(start, scene, ViewportView::Design, TOP, 800, 600);
    ASSERT_TRUE(turned) << turned.error().detail;
    const ViewportCamera top = *turned;
    EXPECT_DOUBLE_EQ(top.yaw, PI / 2);
    EXPECT_DOUBLE_EQ(top.pitch, -PI / 2);
    EXPECT_NEAR(top.target.z(), 10.0, 1e-9);
    EXPECT_EQ(start, ViewportCamera{});
    const ViewportCamera front = camera_for_cube_face(start, scene, ViewportView::Design, FRONT, 800, 600).value();
    EXPECT_DOUBLE_EQ(front.pitch, 0.0);
    EXPECT_FALSE(camera_for_cube_face(start, scene, ViewportView::Design, 6, 800, 600));
}

}  // namespace
}  // namespace orvex::app
