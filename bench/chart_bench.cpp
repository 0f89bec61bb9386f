#include <benchmark/benchmark.h>

#include <imgui.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "orvex/app/results/result_charts_model.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/editor/analysis/result_charts_view.hpp"
#include "orvex/editor/ui/fonts.hpp"

// One frame of the SWR chart of a 10,001-point sweep, as the window draws it
// 60 times a second: the chart plan, the plot layout with the pointer over
// the curve (hover search), the painting into ImGui's draw list and ImGui's
// end of frame (no GPU upload). The goal is a frame well inside 16.7 ms.

namespace {

using namespace orvex;

constexpr int POINTS = 10'001;

app::SwrChartData sweep_of(int points) {
    app::SwrChartData data;
    const domain::ObjectId feed = domain::parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
    data.series.push_back({"Feed · F1", {}, feed});
    for (int i = 0; i < points; ++i) {
        const double mhz = 10.0 + 10.0 * i / (points - 1);
        // A resonance at 14.2 MHz: SWR from 1.1 up to about 40 at the ends.
        const double swr = 1.1 + 8.0 * std::pow(mhz - 14.2, 2.0) / 2.0;
        data.series[0].points.push_back({swr, mhz * 1e6, i > 0, app::ChartPointKind::Value});
    }
    data.swr_axis = {1.0, app::nice_ceiling(40.0), true};
    return data;
}

class ChartWindow {
public:
    ChartWindow() {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0F, 800.0F);
        io.DeltaTime = 1.0F / 60.0F;
        // As the window's OpenGL 3 renderer says: a draw list may pass 65,536 vertices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        if (!editor::load_editor_fonts(*io.Fonts, 1.0F)) std::abort();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        io.MousePos = ImVec2(640.0F, 200.0F);  // over the chart
    }
    ~ChartWindow() { ImGui::DestroyContext(context_); }
    ChartWindow(const ChartWindow&) = delete;
    ChartWindow& operator=(const ChartWindow&) = delete;

    // Vertices drawn in the frame.
    int frame(const app::SwrChartData& data, const std::optional<app::ResultCursor>& cursor) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
        ImGui::SetNextWindowSize(ImVec2(1280.0F, 800.0F));
        ImGui::Begin("chart");
        editor::draw_swr_chart(views_, {true, true, true}, data, io::UiLanguage::English, cursor);
        ImGui::End();
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    }

private:
    ImGuiContext* context_ = nullptr;
    app::PlotViewMemory views_;
};

void BM_SwrChartFrame10001Points(benchmark::State& state) {
    const app::SwrChartData data = sweep_of(POINTS);
    const app::ResultCursor cursor{data.series[0].feed_id, 14.2e6};
    ChartWindow window;
    int vertices = 0;
    for (auto _ : state) {
        vertices = window.frame(data, cursor);
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwrChartFrame10001Points)->Unit(benchmark::kMillisecond);

// The chart plan alone: the points, runs and items of the frame.
void BM_SwrChartPlan10001Points(benchmark::State& state) {
    const app::SwrChartData data = sweep_of(POINTS);
    for (auto _ : state) {
        app::ChartPlan plan = app::plan_swr_chart({true, true, true}, data, io::UiLanguage::English, std::nullopt);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_SwrChartPlan10001Points)->Unit(benchmark::kMillisecond);

}  // namespace
