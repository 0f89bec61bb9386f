// One edit of a 1,000-component document, as while a user drags a handle:
// every frame replaces one component. The baseline is one validate_document of
// the same document, which every component replacement must pay at least once.

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/validation.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using namespace orvex::domain;

constexpr int COMPONENTS = 1000;

ObjectId nth_id(int n) {
    // Clear of the built-in materials' IDs.
    std::string text = "e0000000-0000-4000-8000-000000000000";
    const std::string digits = std::to_string(n + 1);
    text.replace(text.size() - digits.size(), digits.size(), digits);
    return parse_object_id(text).value();
}

ComponentPtr vertical_at(int n, double x) {
    return std::make_shared<const VerticalComponent>(
        new_vertical_component(nth_id(n), "Vertical " + std::to_string(n + 1), new_vector3(x, 0, 0).value(),
                               new_length(10).value(), new_length(0.01).value(), new_builtin_copper().id,
                               Rotation::identity(), true, true, new_manual_segmentation(11).value())
            .value());
}

AntennaDocument large_document() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    for (int n = 0; n < COMPONENTS; ++n)
        d.components.push_back(vertical_at(n, 2.0 * n));
    d.feed_points.push_back(new_feed_point(nth_id(COMPONENTS), "Feed Point 1", true,
                                           new_named_attachment_reference(nth_id(0), "Base").value(),
                                           new_voltage(1).value(), new_angle(0).value())
                                .value());
    return d;
}

void BM_ValidateDocument(benchmark::State& state) {
    const AntennaDocument d = large_document();
    if (!validate_document(d))
        state.SkipWithError(validate_document(d).error().detail.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(validate_document(d));
}
BENCHMARK(BM_ValidateDocument)->Unit(benchmark::kMicrosecond);

void BM_ApplyEditMoveComponent(benchmark::State& state) {
    LiveDocument live = new_live_document(large_document());
    constexpr int dragged = COMPONENTS / 2;
    // Two positions of the dragged component, so every edit changes something.
    const std::array<ComponentPtr, 2> positions{vertical_at(dragged, 2.0 * dragged + 0.5),
                                                vertical_at(dragged, 2.0 * dragged + 1.0)};
    std::size_t frame = 0;
    for (auto _ : state) {
        auto outcome =
            apply_edit(live, new_edit_request({EditCommand::ReplaceComponent{nth_id(dragged), positions[frame++ % 2]}},
                                              "Move Vertical"));
        if (!outcome || !outcome->is_applied())
            state.SkipWithError(outcome ? "edit changed nothing" : outcome.error().detail.c_str());
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_ApplyEditMoveComponent)->Unit(benchmark::kMicrosecond);

void BM_ApplyEditRename(benchmark::State& state) {
    LiveDocument live = new_live_document(large_document());
    const std::array<std::string, 2> names{"Beam A", "Beam B"};
    std::size_t frame = 0;
    for (auto _ : state) {
        auto outcome =
            apply_edit(live, new_edit_request({EditCommand::SetDocumentMetadata{{names[frame++ % 2], ""}}}, "Rename"));
        if (!outcome || !outcome->is_applied())
            state.SkipWithError(outcome ? "edit changed nothing" : outcome.error().detail.c_str());
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(BM_ApplyEditRename)->Unit(benchmark::kMicrosecond);

}  // namespace
