#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "bench_documents.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"

// The 3-D workspace rebuilds its scene, projects it and picks under the
// pointer every frame, without a cache. These runs time that pipeline on a
// large document (1,000 components, 20,000 design lines) against the
// 16.7 ms of a 60 Hz frame; generation itself is timed in generation_bench.
// glibc's default heap trimming hands a frame's memory back to the system at
// its end, so every frame faults its pages in anew, which costs most of the
// frame on a virtual machine; GLIBC_TUNABLES=glibc.malloc.trim_threshold=...
// (or mallopt at start-up) shows the steady state.

namespace {

using namespace orvex;
using namespace orvex::domain;

constexpr std::uint32_t COMPONENTS = 1000;
constexpr std::uint32_t RADIALS = 20;
constexpr double WIDTH = 1280.0;
constexpr double HEIGHT = 800.0;

using bench::checked;

AntennaDocument radial_field() { return bench::radial_field(COMPONENTS, RADIALS); }

struct Fixture {
    AntennaDocument document = radial_field();
    GeneratedGeometry geometry = checked(generate_geometry(document));
    app::ViewportCamera camera = [this] {
        app::ViewportCamera c;
        const app::ViewportScene scene = checked(app::build_viewport_lines(document, geometry, nullptr));
        const app::SceneBounds bounds = checked(app::bounds_of_points(scene, app::ViewportView::Design, std::nullopt));
        if (!app::fit_camera_to_bounds(c, bounds, WIDTH, HEIGHT))
            std::abort();
        return c;
    }();
};

const Fixture& fixture() {
    static const Fixture f;
    return f;
}

void count_lines(benchmark::State& state, const app::ViewportScene& scene) {
    state.counters["lines"] = static_cast<double>(scene.design_lines.size());
    state.counters["endpoints"] = static_cast<double>(scene.endpoints.size());
}

// Scene, projection and a pick at the centre of the workspace: one frame.
void BM_ViewportFrame(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto scene = app::build_viewport_lines(f.document, f.geometry, nullptr);
        auto projected = app::project_viewport_scene(*scene, f.camera, WIDTH, HEIGHT, app::ViewportView::Design,
                                                     std::nullopt);
        const app::PickHit hit = app::pick_at_pointer(*projected, WIDTH / 2, HEIGHT / 2);
        benchmark::DoNotOptimize(hit);
    }
    count_lines(state, *app::build_viewport_lines(f.document, f.geometry, nullptr));
    state.SetLabel("scene + projection + pick");
}
BENCHMARK(BM_ViewportFrame)->Unit(benchmark::kMillisecond);

void BM_ViewportScene(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        auto scene = app::build_viewport_lines(f.document, f.geometry, nullptr);
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_ViewportScene)->Unit(benchmark::kMillisecond);

void BM_ViewportProjection(benchmark::State& state) {
    const Fixture& f = fixture();
    const app::ViewportScene scene = checked(app::build_viewport_lines(f.document, f.geometry, nullptr));
    for (auto _ : state) {
        auto projected =
            app::project_viewport_scene(scene, f.camera, WIDTH, HEIGHT, app::ViewportView::Design, std::nullopt);
        benchmark::DoNotOptimize(projected);
    }
}
BENCHMARK(BM_ViewportProjection)->Unit(benchmark::kMillisecond);

void BM_ViewportPick(benchmark::State& state) {
    const Fixture& f = fixture();
    const app::ViewportScene scene = checked(app::build_viewport_lines(f.document, f.geometry, nullptr));
    const app::ProjectedScene projected = checked(
        app::project_viewport_scene(scene, f.camera, WIDTH, HEIGHT, app::ViewportView::Design, std::nullopt));
    for (auto _ : state) {
        const app::PickHit hit = app::pick_at_pointer(projected, WIDTH / 2, HEIGHT / 2);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_ViewportPick)->Unit(benchmark::kMillisecond);

// One pointer move of a drag: every endpoint attachment is a candidate.
void BM_ViewportSnap(benchmark::State& state) {
    const Fixture& f = fixture();
    const app::ViewportScene scene = checked(app::build_viewport_lines(f.document, f.geometry, nullptr));
    const Point3 raw = checked(new_point3(500.0, 300.0, 0.0));
    const auto pointer = checked(app::project_world_point(f.camera, raw, WIDTH, HEIGHT));
    for (auto _ : state) {
        auto snapped = app::find_snap_target(raw, pointer->x, pointer->y, f.camera, WIDTH, HEIGHT, scene,
                                             app::SnapSettings{}, false, std::nullopt);
        benchmark::DoNotOptimize(snapped);
    }
    count_lines(state, scene);
}
BENCHMARK(BM_ViewportSnap)->Unit(benchmark::kMillisecond);

}  // namespace
