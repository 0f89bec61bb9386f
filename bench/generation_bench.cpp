#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_documents.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"

// Generation must grow linearly with the generated nodes: each benchmark runs
// at several sizes and reports its fitted complexity, so a quadratic lookup
// (every conductor scanning every attached object) shows as a failed O(N) fit
// and a per-node time that climbs with the size.

namespace {

using namespace orvex::domain;

using orvex::bench::bench_id;
using orvex::bench::checked;

template <class T>
ComponentPtr share(Result<T> component) {
    return std::make_shared<const T>(checked(std::move(component)));
}

Length metres(double value) { return *new_length(value); }
Angle radians(double value) { return *new_angle(value); }
SegmentationPreference segments() { return *new_manual_segmentation(11); }

FeedPoint feed(std::uint64_t id, SemanticAttachment target) {
    return checked(new_feed_point(bench_id(id), "Feed", true, std::move(target), *new_voltage(1), *new_angle(0)));
}

// `count` fed dipoles in a row, 3 nodes each.
AntennaDocument dipoles(std::uint64_t count) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ObjectId copper = new_builtin_copper().id;
    for (std::uint64_t i = 0; i < count; ++i) {
        const ObjectId id = bench_id(i);
        d.components.push_back(share(new_dipole_component(
            id, "Dipole", *new_vector3(0, static_cast<double>(i) * 3.0, 10), metres(10), metres(0.002), copper,
            DipoleGeometryMode::Straight, radians(2.0), Rotation::identity(), segments())));
        d.feed_points.push_back(feed(1'000'000 + i, center_attachment_of(id)));
    }
    return d;
}

// A vertical with one radial system of `count` radials hung from its base,
// a load halfway along every radial, the base joined to the radials'
// center by a junction: 2 + 2 x count nodes, all on one component. With
// `radials_first`, the radial system comes first and the junction names
// only the base, joining it with a ground wire instead.
AntennaDocument radial_system(std::uint32_t count, bool radials_first = false) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ObjectId copper = new_builtin_copper().id;
    const ObjectId vertical = bench_id(0);
    const ObjectId radials = bench_id(1);
    d.components.push_back(share(new_vertical_component(vertical, "Vertical", *new_vector3(0, 0, 0), metres(10),
                                                        metres(0.01), copper, Rotation::identity(), true, true,
                                                        segments())));
    d.components.push_back(share(new_radial_system_component(radials, "Radials", Transform::identity(), count,
                                                             metres(10), radians(0), radians(0), metres(0.002), copper,
                                                             segments(), base_attachment_of(vertical))));
    d.feed_points.push_back(feed(2, checked(new_named_attachment_reference(vertical, "Base"))));
    const LoadImpedanceModel model = checked(new_series_rlc_model(*new_resistance(10), {}, {}));
    for (std::uint32_t i = 0; i < count; ++i) {
        const SemanticAttachment target =
            checked(new_normalized_conductor_location(radials, "Radial/" + std::to_string(i), 0.5));
        d.lumped_loads.push_back(checked(new_lumped_load(bench_id(1'000'000 + i), "Load", true, target, model)));
    }
    const SemanticAttachment base = checked(new_named_attachment_reference(vertical, "Base"));
    if (!radials_first) {
        d.junctions.push_back(
            checked(new_electrical_junction(bench_id(3), "Ground", {base, center_attachment_of(radials)})));
        return d;
    }
    std::swap(d.components[0], d.components[1]);
    const ObjectId ground = bench_id(4);
    d.components.push_back(share(new_local_straight_wire_component(
        ground, "Ground", true, true, Transform::identity(), copper, segments(), *new_point3(0, 0, 0),
        *new_point3(0, 0, -2), metres(0.01))));
    d.junctions.push_back(checked(new_electrical_junction(
        bench_id(3), "Ground", {base, checked(new_named_attachment_reference(ground, "Start"))})));
    return d;
}

void run(benchmark::State& state, const AntennaDocument& document) {
    std::size_t nodes = 0;
    for (auto _ : state) {
        auto geometry = generate_geometry(document);
        if (!geometry) {
            state.SkipWithError(geometry.error().display().c_str());
            return;
        }
        nodes = geometry->nodes.size();
        benchmark::DoNotOptimize(geometry);
    }
    state.SetComplexityN(static_cast<std::int64_t>(nodes));
    state.counters["nodes"] = static_cast<double>(nodes);
    const double generated_nodes = static_cast<double>(nodes) * static_cast<double>(state.iterations());
    state.counters["per_node"] =
        benchmark::Counter(generated_nodes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GenerateDipoles(benchmark::State& state) {
    const AntennaDocument document = dipoles(static_cast<std::uint64_t>(state.range(0)));
    run(state, document);
}
BENCHMARK(BM_GenerateDipoles)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Complexity(benchmark::oN);

void BM_GenerateRadialSystem(benchmark::State& state) {
    const AntennaDocument document = radial_system(static_cast<std::uint32_t>(state.range(0)));
    run(state, document);
}
BENCHMARK(BM_GenerateRadialSystem)->RangeMultiplier(2)->Range(128, 1024)->Complexity(benchmark::oN);

void BM_GenerateRadialSystemBeforeItsParent(benchmark::State& state) {
    const AntennaDocument document = radial_system(static_cast<std::uint32_t>(state.range(0)), true);
    run(state, document);
}
BENCHMARK(BM_GenerateRadialSystemBeforeItsParent)->RangeMultiplier(2)->Range(128, 1024)->Complexity(benchmark::oN);

}  // namespace
