// How the 3-D pattern painter routes a frame (copy what it remembers,
// remember a view at rest, or write a moving view straight out) and that
// every route paints the same vertices.
#include "orvex/app/pattern/pattern.hpp"
#include "orvex/app/pattern/pattern_view_state.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/editor/analysis/pattern_views.hpp"
#include "orvex/editor/ui/fonts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace orvex::editor {
namespace {

SurfacePaintCache::View view_at(double yaw) {
    SurfacePaintCache::View view;
    view.camera.yaw = yaw;
    view.surface_scale = 1.0;
    view.opacity = 0.72;
    view.max = ImVec2(400.0F, 300.0F);
    view.offsets = true;
    return view;
}

// The route depends on the view painted in the previous frame and the view the cache remembers. A
// view that differs from the previous frame's goes Direct. A view equal to the previous frame's
// but not remembered goes Remember. A view equal to the remembered one goes Remembered.
TEST(SurfacePaintRoute, AMovingViewGoesStraightOutAndAViewAtRestIsRemembered) {
    const SurfacePaintCache::View here = view_at(0.3);
    const SurfacePaintCache::View there = view_at(0.4);
    struct Case {
        std::optional<SurfacePaintCache::View> previous;
        std::optional<SurfacePaintCache::View> remembered;
        SurfacePaintRoute route;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, SurfacePaintRoute::Direct},  // a new mesh
        {there, std::nullopt, SurfacePaintRoute::Direct},  // still turning
        {here, std::nullopt, SurfacePaintRoute::Remember},  // has come to rest
        {here, here, SurfacePaintRoute::Remembered},
        {there, there, SurfacePaintRoute::Direct},  // turned away from the remembered view
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh cache, so no case leaks into the next.
        SurfacePaintCache cache;
        cache.previous = c.previous;
        cache.view = c.remembered;
        EXPECT_EQ(surface_paint_route(cache, here), c.route);
    }
}

// A small lobe on a 24 x 12 grid.
solver::RadiationPattern small_lobe() {
    // This is the degrees-to-radians factor, pi / 180.
    constexpr double rad = 0.017453292519943295;
    solver::RadiationPattern pattern;
    for (int e = 0; e < 12; ++e)
        for (int a = 0; a < 24; ++a) {
            // Azimuth steps by 15 degrees over 0..345. Elevation spans -90..90 in 11 steps; for
            // example, e = 6 gives about 8.18 degrees.
            const double az = 15.0 * a;
            const double el = -90.0 + 180.0 * e / 11;
            // The relative level is 0 dB where |sin(az)| is 1 (az 90 or 270) and -10 dB at az 0 or
            // 180, less 0.1 dB per degree of elevation. At az 90, el 8.18, it is about -0.82 dB.
            const double rel = -10.0 * (1.0 - std::abs(std::sin(az * rad))) - 0.1 * std::abs(el);
            pattern.samples.push_back({true, 6.0 + rel, az * rad, el * rad, rel, false});
        }
    // 6 * 24 + 6 = 150 selects row e = 6, column a = 6: az 90, el about 8.18.
    pattern.peak_index = 6 * 24 + 6;
    return pattern;
}

struct Painted {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
};

TEST(SurfacePaintRoute, EveryRoutePaintsTheSameVertices) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null IniFilename stops ImGui from reading or writing an ini file between runs.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(640.0F, 480.0F);
    io.DeltaTime = 1.0F / 60.0F;
    // With this flag, ImGui may split large draw lists by vertex offset, so a mesh of many
    // vertices still fits 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ASSERT_TRUE(load_editor_fonts(*io.Fonts, 1.0F));
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // The font atlas must be built before NewFrame, which is why its pixels are requested here
    // even though they are unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    const solver::RadiationPattern pattern = small_lobe();
    const auto id = *domain::parse_object_id("40000000-0000-4000-8000-000000000001");
    const app::MeasurementEntry source{app::RfProvenance{.backend_id = "test",
                                                         .backend_version = "1",
                                                         .document_instance_id = id,
                                                         .source_revision = 1,
                                                         .result_nature = domain::ResultNature::PhysicalCalculation,
                                                         .operation = app::AnalysisOperation::SingleFrequency},
                                       id, 14.2e6, &pattern};
    const auto mesh = app::build_pattern_mesh(source, false, false, -40.0);
    ASSERT_TRUE(mesh);
    app::PatternViewState view;
    // The view is reset to the same 400 x 300 area the surface is painted into.
    ASSERT_TRUE(app::reset_pattern_view(view, 400.0, 300.0));
    const std::vector<app::AntennaOverlaySegment> wires{{id, -0.5, 0, 0, 0.5, 0, 0}};

    // The lambda runs one whole ImGui frame and copies the window's vertex and index buffers
    // before Render, which is the point after which the buffers are no longer used.
    const auto paint = [&](SurfacePaintCache& cache) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
        ImGui::SetNextWindowSize(ImVec2(640.0F, 480.0F));
        ImGui::Begin("surface");
        const ImVec2 min = ImGui::GetCursorScreenPos();
        EXPECT_TRUE(paint_pattern_surface(min, ImVec2(min.x + 400.0F, min.y + 300.0F), *mesh, wires, view, true,
                                          cache));
        const ImDrawList* list = ImGui::GetWindowDrawList();
        Painted painted{{list->VtxBuffer.begin(), list->VtxBuffer.end()},
                        {list->IdxBuffer.begin(), list->IdxBuffer.end()}};
        ImGui::End();
        ImGui::Render();
        return painted;
    };
    // Vertices are compared byte for byte, so position, UV and colour must all match.
    const auto same = [](const Painted& a, const Painted& b) {
        return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
               std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(ImDrawVert)) == 0;
    };

    // The first frames move and size the window. A throwaway cache each time keeps any of those
    // views from being remembered.
    for (int frame = 0; frame < 3; ++frame) {  // until the window has settled
        SurfacePaintCache warm_up;
        (void)paint(warm_up);
    }
    SurfacePaintCache cache;
    (void)app::orbit_camera(view.camera, 40.0, 10.0);
    const Painted moving = paint(cache);
    EXPECT_FALSE(cache.view);
    const Painted resting = paint(cache);
    EXPECT_TRUE(cache.view);
    const Painted remembered = paint(cache);
    // Over 1000 vertices ensures the comparisons are not between near-empty lists.
    EXPECT_GT(moving.vertices.size(), 1000U);
    EXPECT_TRUE(same(moving, resting));
    EXPECT_TRUE(same(moving, remembered));
    ImGui::DestroyContext(context);
}

}  // namespace
}  // namespace orvex::editor
