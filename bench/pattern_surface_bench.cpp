#include <benchmark/benchmark.h>

#include <imgui.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "orvex/app/pattern/pattern.hpp"
#include "orvex/app/pattern/pattern_surface.hpp"
#include "orvex/app/pattern/pattern_view_state.hpp"
#include "orvex/app/pattern/pattern_view_text.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/editor/analysis/pattern_views.hpp"
#include "orvex/editor/frame/heap_tuning.hpp"
#include "orvex/editor/ui/fonts.hpp"

#include "bench_patterns.hpp"

// One frame of the 3-D pattern view on the largest grid the mesh admits
// (400 azimuths x 250 elevations: 100,000 vertices, 199,200 triangles), as
// the tab runs it 60 times a second: the mesh, the projection, the far to
// near sort and the painting into ImGui's draw lists, then ImGui's own end
// of frame (no GPU upload). The goal is a frame within the 16.7 ms of 60 Hz.

namespace {

using namespace orvex;

// A broad lobe with a figure-eight in azimuth, so every triangle has area.
solver::RadiationPattern largest_grid() {
    return bench::largest_pattern_grid([](double az) { return -10.0 * (1.0 - std::abs(std::sin(az))); }, 400 / 4);
}

class SurfaceWindow {
public:
    explicit SurfaceWindow(bool vertex_offsets) {
        editor::keep_freed_memory_between_frames();  // as the editor's main() does
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0F, 800.0F);
        io.DeltaTime = 1.0F / 60.0F;
        // The window's OpenGL 3 renderer offsets vertex indices; without it
        // the painter stacks layers instead.
        if (vertex_offsets) io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        if (!editor::load_editor_fonts(*io.Fonts, 1.0F)) std::abort();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        if (!app::reset_pattern_view(view_, 1200.0, 360.0)) std::abort();
    }
    ~SurfaceWindow() { ImGui::DestroyContext(context_); }
    SurfaceWindow(const SurfaceWindow&) = delete;
    SurfaceWindow& operator=(const SurfaceWindow&) = delete;

    int frame(const app::MeasurementEntry& source, const std::vector<app::AntennaOverlaySegment>& wires) {
        const auto mesh = app::build_pattern_mesh(source, false, false, view_.floor_db);
        if (!mesh) std::abort();
        return frame(*mesh, wires);
    }

    // A new mesh paints without anything remembered.
    int frame(const app::PatternMesh& mesh, const std::vector<app::AntennaOverlaySegment>& wires) {
        editor::SurfacePaintCache fresh;
        return frame(mesh, wires, fresh);
    }

    int frame(const app::PatternMesh& mesh, const std::vector<app::AntennaOverlaySegment>& wires,
              editor::SurfacePaintCache& cache, std::string_view text = {}, app::TextLines* lines = nullptr) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
        ImGui::SetNextWindowSize(ImVec2(1280.0F, 800.0F));
        ImGui::Begin("surface bench");
        const ImVec2 min = ImGui::GetCursorScreenPos();
        if (!editor::paint_pattern_surface(min, ImVec2(min.x + 1200.0F, min.y + 360.0F), mesh, wires, view_, true,
                                           cache))
            std::abort();
        ImGui::Dummy(ImVec2(1200.0F, 360.0F));
        if (lines != nullptr) editor::show_pattern_exact_text("exact", text, "bench_exact", *lines);
        ImGui::End();
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    }

    app::PatternViewState& view() { return view_; }

private:
    ImGuiContext* context_ = nullptr;
    app::PatternViewState view_;
};

void BM_PatternSurfaceFrameLargestGrid(benchmark::State& state) {
    const auto pattern = largest_grid();
    const auto source = bench::pattern_entry(pattern);
    const auto id = source.record_id;
    const std::vector<app::AntennaOverlaySegment> wires{{id, -0.62, 0, 0, 0, 0, 0}, {id, 0, 0, 0, 0.62, 0, 0}};
    SurfaceWindow window(state.range(0) != 0);
    int vertices = 0;
    for (auto _ : state) vertices = window.frame(source, wires);
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_PatternSurfaceFrameLargestGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The frames that follow while the options stay: the view keeps the mesh of
// the measurement it shows, and what the painter remembers of it. Turning:
// the camera moves every frame (a drag or a held arrow key); still: nothing
// changes, the pointer is elsewhere.
void BM_PatternSurfaceRepaintLargestGrid(benchmark::State& state) {
    const bool turning = state.range(0) != 0;
    const auto pattern = largest_grid();
    const auto source = bench::pattern_entry(pattern);
    const auto mesh = app::build_pattern_mesh(source, false, false, -40.0);
    if (!mesh) std::abort();
    const std::vector<app::AntennaOverlaySegment> wires{{source.record_id, -0.62, 0, 0, 0.62, 0, 0}};
    SurfaceWindow window(true);
    editor::SurfacePaintCache cache;
    int vertices = 0;
    for (auto _ : state) {
        if (turning) (void)app::orbit_camera(window.view().camera, 1.0, 0.0);
        vertices = window.frame(*mesh, wires, cache);
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_PatternSurfaceRepaintLargestGrid)->ArgName("turning")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A still frame with the exact text of the largest grid below the canvas,
// as the tab shows it.
void BM_PatternSurfaceWithExactTextLargestGrid(benchmark::State& state) {
    const auto pattern = largest_grid();
    const auto source = bench::pattern_entry(pattern);
    const auto mesh = app::build_pattern_mesh(source, false, false, -40.0);
    if (!mesh) std::abort();
    const std::vector<app::AntennaOverlaySegment> wires{{source.record_id, -0.62, 0, 0, 0.62, 0, 0}};
    const std::string text = app::pattern_mesh_tsv(*mesh, wires);
    SurfaceWindow window(true);
    editor::SurfacePaintCache cache;
    app::TextLines lines;  // kept with the text, as the view keeps it
    for (auto _ : state) benchmark::DoNotOptimize(window.frame(*mesh, wires, cache, text, &lines));
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_PatternSurfaceWithExactTextLargestGrid)->Unit(benchmark::kMillisecond);

// The share of the frame before any drawing: projection, culling and sort.
void BM_PatternSurfaceTrianglesLargestGrid(benchmark::State& state) {
    const auto pattern = largest_grid();
    const auto mesh = app::build_pattern_mesh(bench::pattern_entry(pattern), false, false, -40.0);
    if (!mesh) std::abort();
    app::PatternViewState view;
    if (!app::reset_pattern_view(view, 1200.0, 360.0)) std::abort();
    const app::PatternCanvas canvas{0.0F, 0.0F, 1200.0, 360.0};
    std::size_t kept = 0;
    for (auto _ : state) {
        auto triangles = app::build_surface_triangles(*mesh, view.camera, view.surface_scale, canvas);
        kept = triangles->size();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(kept);
}
BENCHMARK(BM_PatternSurfaceTrianglesLargestGrid)->Unit(benchmark::kMillisecond);

}  // namespace
