#include <benchmark/benchmark.h>

#include <imgui.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "bench_documents.hpp"
#include "orvex/app/project/project_session.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/frame/heap_tuning.hpp"
#include "orvex/editor/properties/properties_panel.hpp"
#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/fonts.hpp"
#include "orvex/io/recovery/recovery.hpp"
#include "orvex/platform/temp_dir.hpp"

// One whole editor frame, as the window runs it 60 times a second, with a
// 1,000-component document in the 3-D workspace and the pointer over it:
// geometry, scene, projection, picking, snapping and the painting into
// ImGui's draw lists, then ImGui's own end of frame (no GPU upload). Two
// documents: 1,000 fed dipoles, and 1,000 radial systems of 20 radials each
// (20,000 design lines). The goal is a frame well inside the 16.7 ms of
// 60 Hz; generating the geometry anew, which the workspace does every frame,
// is timed on its own beside it.

namespace {

using namespace orvex;
using namespace orvex::domain;

constexpr std::uint32_t COMPONENTS = 1000;

using bench::bench_id;
using bench::checked;

AntennaDocument radial_field() { return bench::radial_field(COMPONENTS, 20); }

// 1,000 half-wave dipoles for 20 m in a 40 x 25 grid, each fed at its centre.
AntennaDocument dipole_field() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ObjectId copper = new_builtin_copper().id;
    for (std::uint32_t i = 0; i < COMPONENTS; ++i) {
        const ObjectId id = bench_id(i);
        d.components.push_back(std::make_shared<const DipoleComponent>(checked(new_dipole_component(
            id, "Dipole",
            checked(new_vector3(static_cast<double>(i % 40) * 15.0, static_cast<double>(i / 40) * 15.0, 10.0)),
            checked(new_length(10.5)), checked(new_length(0.002)), copper, DipoleGeometryMode::Straight,
            checked(new_angle(2.0)), Rotation::identity(), checked(new_manual_segmentation(21))))));
        d.feed_points.push_back(checked(new_feed_point(bench_id(100'000 + i), "Feed", true,
                                                       checked(new_named_attachment_reference(id, "Center")),
                                                       checked(new_voltage(1)), checked(new_angle(0)))));
    }
    return d;
}

struct EditorWindow {
    platform::TempDir folder = [] {
        auto made = platform::create_temp_dir(std::filesystem::temp_directory_path(), "orvex-frame-bench");
        if (!made) std::abort();
        return std::move(*made);
    }();
    editor::EditorApp app = editor::create_editor_app(app::create_project_session(
        nullptr, io::RecoveryStore{folder.path() / "recovery", nullptr},
        io::EditorSettingsLocation{folder.path() / "settings.json", nullptr}),
        std::nullopt);
    ImGuiContext* context = nullptr;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();

    explicit EditorWindow(AntennaDocument document) {
        editor::keep_freed_memory_between_frames();  // as the editor's main() does
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0F, 800.0F);
        io.DeltaTime = 1.0F / 60.0F;
        if (!editor::load_editor_fonts(*io.Fonts, 1.0F)) std::abort();
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        if (!replace_live_document(app.session.live_document, std::move(document), false)) std::abort();
        app.exit_confirmed = true;
        frame();
        frame();
        io.MousePos = ImVec2(600.0F, 250.0F);  // over the workspace
        frame();
    }
    ~EditorWindow() { ImGui::DestroyContext(context); }
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // Returns the number of vertices ImGui was handed.
    int frame() {
        now += std::chrono::microseconds(16'667);
        ImGui::NewFrame();
        editor::FrameContext frame_context(now, false, 1.0F, std::nullopt);
        editor::update_editor_frame(app, frame_context);
        ImGui::Render();
        return ImGui::GetDrawData()->TotalVtxCount;
    }
};

// Frames of one window until the benchmark has its figure.
void run_frames(benchmark::State& state, EditorWindow& window) {
    int vertices = 0;
    for (auto _ : state) {
        vertices = window.frame();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EditorFrameWithDipoleField(benchmark::State& state) {
    EditorWindow window(dipole_field());
    run_frames(state, window);
}
BENCHMARK(BM_EditorFrameWithDipoleField)->Unit(benchmark::kMillisecond);

void BM_EditorFrameWithLargeDocument(benchmark::State& state) {
    EditorWindow window(radial_field());
    run_frames(state, window);
}
BENCHMARK(BM_EditorFrameWithLargeDocument)->Unit(benchmark::kMillisecond);

void BM_EditorFrameWithLargeDocumentSelected(benchmark::State& state) {
    EditorWindow window(radial_field());
    window.app.selection = editor::EditorSelection{editor::EditorSelection::Component{bench_id(500)}};
    run_frames(state, window);
}
BENCHMARK(BM_EditorFrameWithLargeDocumentSelected)->Unit(benchmark::kMillisecond);

// The Properties panel alone in a panel-sized window, as the frame draws it:
// the view built anew, then its heading and sections. Arg 0 leaves the
// sections closed, as a new selection shows them; arg 1 opens every one.
void open_every_properties_section(editor::EditorApp& app) {
    const editor::PropertiesFrame frame = editor::prepare_properties_frame(app, true);
    for (std::size_t i = 0; i < frame.view.sections.size(); ++i)
        app.section_open_state.insert(
            app::property_section_key(frame.selection, frame.view.sections[i].key, frame.occurrences[i]));
}

void run_properties_panel(benchmark::State& state, EditorWindow& window) {
    if (state.range(0) == 1) open_every_properties_section(window.app);
    std::size_t sections = 0;
    for (auto _ : state) {
        window.now += std::chrono::microseconds(16'667);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(990.0F, 60.0F));
        ImGui::SetNextWindowSize(ImVec2(290.0F, 700.0F));
        ImGui::Begin("properties bench");
        const editor::PropertiesFrame frame = editor::prepare_properties_frame(window.app, true);
        editor::show_properties_panel_body(window.app, frame);
        ImGui::End();
        ImGui::Render();
        sections = frame.view.sections.size();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    state.counters["sections"] = static_cast<double>(sections);
}

void BM_PropertiesPanelYagi1024(benchmark::State& state) {
    EditorWindow window(bench::yagi_beam(1024));
    window.app.selection = editor::EditorSelection{editor::EditorSelection::Component{bench_id(0x10)}};
    run_properties_panel(state, window);
}
BENCHMARK(BM_PropertiesPanelYagi1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PropertiesPanelThousandComponentsProject(benchmark::State& state) {
    EditorWindow window(dipole_field());
    window.app.ui_mode = editor::UiMode::Engineer;
    window.app.selection = editor::EditorSelection{editor::EditorSelection::Project{}};
    run_properties_panel(state, window);
}
BENCHMARK(BM_PropertiesPanelThousandComponentsProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PropertiesPanelThousandComponentsDipole(benchmark::State& state) {
    EditorWindow window(dipole_field());
    window.app.selection = editor::EditorSelection{editor::EditorSelection::Component{bench_id(500)}};
    run_properties_panel(state, window);
}
BENCHMARK(BM_PropertiesPanelThousandComponentsDipole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The part of the frame that the workspace's own pipeline cannot avoid:
// generating the document's geometry anew.
void BM_GeometryOfLargeDocument(benchmark::State& state) {
    const AntennaDocument document = state.range(0) == 0 ? dipole_field() : radial_field();
    for (auto _ : state) {
        auto geometry = generate_geometry(document);
        benchmark::DoNotOptimize(geometry);
    }
}
BENCHMARK(BM_GeometryOfLargeDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
