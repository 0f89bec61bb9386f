// The Properties view is rebuilt every frame: copy the document, apply the
// display units to the copy, build the display names and the sections. It
// must stay well inside one 60 fps frame (16.7 ms) for the largest documents.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_documents.hpp"
#include "orvex/app/property_edits/property_edit.hpp"
#include "orvex/app/property_sections/property_sections.hpp"
#include "orvex/app/text/display_names.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/editing.hpp"

namespace {

using namespace orvex::domain;
using orvex::app::PropertySelection;

// Unwraps a Result, or prints the error's display text to stderr and aborts. A fixture that cannot
// be built therefore stops the run instead of timing something else.
template <class T>
T must(Result<T> result) {
    if (!result) {
        std::fputs(result.error().display().c_str(), stderr);
        std::abort();
    }
    return std::move(*result);
}

// Writes n + 1 in hexadecimal over the end of the template, so n = 0x900 ends in 901 and n =
// 0x1000 ends in 1001. A parse failure aborts through must.
ObjectId bench_id(std::size_t n) {
    std::string text = "00000000-0000-4000-8000-000000000000";
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n + 1, 16).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    text.replace(text.size() - length, length, digits, length);
    return must(parse_object_id(text));
}

// Uses plain decimal without padding, so numbered("Dipole ", 12) gives "Dipole 12".
std::string numbered(std::string_view prefix, std::size_t i) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    return std::string{prefix} + std::string(digits, end);
}

// Returns a length in metres, aborting through must if new_length rejects the value.
Length metres(double value) { return must(new_length(value)); }

// 1,000 Dipoles and Straight Wires, half of them on one custom material, with
// a Feed Point on every Dipole.
AntennaDocument thousand_components() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // The custom material takes its id from 0x900, below the 0x1000 run used by components and
    // feeds, so it never collides with them. build_view passes the same id to the panel.
    const ObjectId steel = bench_id(0x900);
    d.materials.push_back(must(new_custom_material(steel, "Steel", must(new_conductivity(1.45e6)))));
    const SegmentationPreference segments = must(new_manual_segmentation(11));
    // Each pass takes three ids in order: Dipole, Straight Wire, then Feed Point. Pass 0 uses
    // 0x1000 to 0x1002, and pass 499 ends at 0x1000 + 1499.
    std::size_t next = 0x1000;
    for (std::size_t i = 0; i < 500; ++i) {
        // Neighbouring pairs sit 20 m apart along x. Each Dipole is 10 m long at height 10 on the
        // steel, and each wire runs 5 m upward at y = 5 on built-in copper.
        const double x = 20.0 * static_cast<double>(i);
        const ObjectId dipole = bench_id(next++);
        d.components.push_back(std::make_shared<const DipoleComponent>(must(new_dipole_component(
            dipole, numbered("Dipole ", i), must(new_vector3(x, 0, 10)), metres(10), metres(0.002), steel,
            DipoleGeometryMode::Straight, must(new_angle(2.0)), Rotation::identity(), segments))));
        d.components.push_back(std::make_shared<const StraightWireComponent>(must(new_local_straight_wire_component(
            bench_id(next++), numbered("Wire ", i), true, true, Transform{Rotation::identity(), must(new_vector3(x, 5, 0))},
            new_builtin_copper().id, segments, must(new_point3(0, 0, 0)), must(new_point3(0, 0, 5)), metres(0.002)))));
        // The Feed Point refers to the same pass's Dipole through its Center attachment, with 1 V
        // at 0 degrees.
        d.feed_points.push_back(must(new_feed_point(bench_id(next++), numbered("Feed Point ", i), true,
                                                    must(new_named_attachment_reference(dipole, "Center")),
                                                    must(new_voltage(1.0)), must(new_angle(0)))));
    }
    return d;
}

// Shows millimetres, megahertz and degrees, and is used by every panel build and every commit.
const DisplayUnits SHOWN{LengthUnit::Millimeter, FrequencyUnit::Megahertz, AngleUnit::Degree};

void build_view(benchmark::State& state, const AntennaDocument& document, const PropertySelection& selection,
                const orvex::app::SectionRowsWanted& rows_wanted = {}) {
    // The document is cloned into a LiveDocument once, before the loop, so only the section build
    // is timed.
    const LiveDocument live = new_live_document(clone_document(document));
    const ObjectId steel = bench_id(0x900);
    for (auto _ : state)
        benchmark::DoNotOptimize(orvex::app::build_property_sections_in_display_units(live, selection, ',', steel,
                                                                                      true, SHOWN, rows_wanted));
}

void BM_PanelThousandComponentsProject(benchmark::State& state) {
    build_view(state, thousand_components(), PropertySelection::project());
}
void BM_PanelThousandComponentsSimulation(benchmark::State& state) {
    build_view(state, thousand_components(), PropertySelection::simulation());
}
void BM_PanelThousandComponentsObject(benchmark::State& state) {
    build_view(state, thousand_components(), PropertySelection::object(bench_id(0x1000 + 2997)));
}
void BM_PanelYagiProject(benchmark::State& state) {
    build_view(state, orvex::bench::yagi_beam(1024), PropertySelection::project());
}
void BM_PanelYagiComponent(benchmark::State& state) {
    build_view(state, orvex::bench::yagi_beam(1024), PropertySelection::object(orvex::bench::bench_id(0x10)));
}
// As the panel builds it with every section closed: titles only.
void BM_PanelYagiComponentClosed(benchmark::State& state) {
    build_view(state, orvex::bench::yagi_beam(1024), PropertySelection::object(orvex::bench::bench_id(0x10)),
               [](const orvex::app::PropertySectionKey&, std::size_t) { return false; });
}
void BM_PanelYagiElement(benchmark::State& state) {
    build_view(state, orvex::bench::yagi_beam(1024), PropertySelection::object(orvex::bench::bench_id(0x100 + 1000)));
}

// Baselines in the same run: the copy of the document alone, and the
// display-name index alone.
void BM_CloneThousandComponentsBaseline(benchmark::State& state) {
    // The document is built once, and each iteration times a single clone_document of it.
    const AntennaDocument d = thousand_components();
    for (auto _ : state)
        benchmark::DoNotOptimize(clone_document(d));
}
void BM_DisplayNamesYagiBaseline(benchmark::State& state) {
    const AntennaDocument d = orvex::bench::yagi_beam(1024);
    // The index is built from the whole document in each iteration and then discarded.
    for (auto _ : state)
        benchmark::DoNotOptimize(orvex::app::ObjectDisplayNames{d});
}

// A committed value is tried on a copy of the document and the edited
// geometry is checked before the project changes. A commit is one user
// action, not a frame, but it should still feel instant on the largest
// documents; the thousand components also exceed the connectivity pair limit,
// so the current geometry is generated and checked as well.
void commit_lengths(benchmark::State& state, AntennaDocument document, const ObjectId& object,
                    std::optional<ObjectId> sub_object, std::string property_id) {
    // live is created once from the moved document, and every commit in the loop is made against
    // it.
    LiveDocument live = new_live_document(std::move(document));
    // The field names the object, an optional sub-object and a property id. Its Length dimension
    // means the text is read as a length.
    const orvex::app::PropertyField field{orvex::app::PropertyField::SemanticProperty{
        PropertyTarget{PropertyTarget::SemanticObject{object, sub_object}}, std::move(property_id),
        ParameterDimension::Length}};
    bool longer = false;
    for (auto _ : state) {
        // Flipping first makes the opening commit 10.5 m, then 10 m, then 10.5 m, so consecutive
        // commits never ask for the same length.
        longer = !longer;
        auto outcome = orvex::app::apply_property_edit(live, field, longer ? "10.5 m" : "10 m", ',', SHOWN);
        // A missing outcome, or one that was not applied, ends the run with an error rather than
        // timing a rejected edit.
        if (!outcome || !outcome->is_applied()) {
            state.SkipWithError("the commit was not applied");
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
}

void BM_CommitThousandComponentsDipoleLength(benchmark::State& state) {
    // bench_id(0x1000) is the first Dipole, "Dipole 0", whose length starts at 10 m.
    commit_lengths(state, thousand_components(), bench_id(0x1000), std::nullopt, "dipole.totalLength");
}
void BM_CommitYagiElementLength(benchmark::State& state) {
    commit_lengths(state, orvex::bench::yagi_beam(1024), orvex::bench::bench_id(0x10),
                   orvex::bench::bench_id(0x100 + 1000), "yagi.element.totalLength");
}

}  // namespace

// Panel builds and baselines report in microseconds; the two commit benchmarks report in
// milliseconds.
BENCHMARK(BM_PanelThousandComponentsProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelThousandComponentsSimulation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelThousandComponentsObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelYagiProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelYagiComponent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelYagiComponentClosed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelYagiElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneThousandComponentsBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayNamesYagiBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitThousandComponentsDipoleLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitYagiElementLength)->Unit(benchmark::kMillisecond);
