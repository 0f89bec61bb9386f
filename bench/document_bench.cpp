#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/validation.hpp"

namespace {

using namespace orvex::domain;

ObjectId bench_id(std::size_t n) {
    std::string text = "00000000-0000-4000-8000-000000000000";
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n + 1, 16).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    text.replace(text.size() - length, length, digits, length);
    return *parse_object_id(text);
}

std::string numbered(std::string_view prefix, std::size_t i) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    return std::string{prefix} + std::string(digits, end);
}

template <class T>
ComponentPtr share(Result<T> component) {
    if (!component) {
        std::fputs(component.error().display().c_str(), stderr);
        std::abort();
    }
    return std::make_shared<const T>(std::move(*component));
}

Length metres(double value) { return *new_length(value); }
Angle radians(double value) { return *new_angle(value); }
Vector3 vec(double x, double y, double z) { return *new_vector3(x, y, z); }

struct BindableSlot {
    std::size_t component;
    std::string_view property;
    ParameterDimension dimension;
};

// A realistic mix, repeated: a Vertical with ground radials hung from its
// Base (joined by a junction), a fed Dipole and a Straight Wire. Parameters
// are half literals, half expressions of a literal; every binding drives a
// distinct property through its own parameter.
AntennaDocument document_of(std::size_t components, std::size_t bindings) {
    constexpr ParameterDimension L = ParameterDimension::Length;
    constexpr ParameterDimension A = ParameterDimension::Angle;
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ObjectId copper = new_builtin_copper().id;
    const SegmentationPreference segments = *new_manual_segmentation(11);
    std::size_t next_id = 0x1000;

    std::vector<BindableSlot> slots;
    // Whole groups of four only.
    for (std::size_t i = 0; d.components.size() + 4 <= components; ++i) {
        const double x = 20.0 * static_cast<double>(i);
        const ObjectId vertical_id = bench_id(next_id++);
        const ObjectId radials_id = bench_id(next_id++);
        const ObjectId dipole_id = bench_id(next_id++);
        const ObjectId wire_id = bench_id(next_id++);
        const std::size_t first = d.components.size();
        d.components.push_back(share(new_vertical_component(vertical_id, numbered("Vertical ", i), vec(x, 0, 0),
                                                            metres(10), metres(0.01), copper, Rotation::identity(),
                                                            true, true, segments)));
        d.components.push_back(share(new_radial_system_component(
            radials_id, numbered("Radials ", i), Transform{}, 8, metres(5), radians(0), radians(-0.2),
            metres(0.002), copper, segments, NamedAttachmentReference{vertical_id, *new_attachment_name("Base")})));
        d.components.push_back(share(new_dipole_component(dipole_id, numbered("Dipole ", i), vec(x, 10, 10),
                                                          metres(10), metres(0.002), copper,
                                                          DipoleGeometryMode::Straight, radians(2.0),
                                                          Rotation::identity(), segments)));
        d.components.push_back(share(new_local_straight_wire_component(
            wire_id, numbered("Wire ", i), true, true, Transform{Rotation::identity(), vec(x, 20, 0)}, copper,
            segments, *new_point3(0, 0, 0), *new_point3(0, 0, 5), metres(0.002))));
        d.feed_points.push_back(*new_feed_point(bench_id(next_id++), numbered("Feed Point ", i), true,
                                                *new_named_attachment_reference(dipole_id, "Center"),
                                                *new_voltage(1.0), radians(0)));
        d.junctions.push_back(*new_electrical_junction(
            bench_id(next_id++), numbered("Ground ", i),
            {*new_named_attachment_reference(vertical_id, "Base"),
             *new_normalized_conductor_location(radials_id, "Radial/3", 0.0)}));

        for (const auto property : {"vertical.base.x", "vertical.base.y", "vertical.base.z", "vertical.height",
                                    "vertical.diameter"})
            slots.push_back({first, property, L});
        for (const auto property : {"radial.length", "radial.diameter"})
            slots.push_back({first + 1, property, L});
        for (const auto property : {"radial.startAzimuth", "radial.elevation"})
            slots.push_back({first + 1, property, A});
        for (const auto property : {"dipole.center.x", "dipole.center.y", "dipole.center.z", "dipole.totalLength",
                                    "dipole.diameter"})
            slots.push_back({first + 2, property, L});
        slots.push_back({first + 2, "dipole.includedAngle", A});
        for (const auto property : {"wire.start.x", "wire.start.y", "wire.start.z", "wire.end.x", "wire.end.y",
                                    "wire.end.z", "wire.diameter"})
            slots.push_back({first + 3, property, L});
    }
    if (slots.size() < bindings) {
        std::fputs("not enough bindable properties\n", stderr);
        std::abort();
    }

    // Even parameters are literals, odd ones expressions of the latest
    // literal of the same dimension.
    std::string latest_length_literal;
    std::string latest_angle_literal;
    for (std::size_t i = 0; i < bindings; ++i) {
        const BindableSlot& slot = slots[i];
        const ObjectId parameter_id = bench_id(next_id++);
        const std::string name = numbered("p", i);
        std::string& latest = slot.dimension == L ? latest_length_literal : latest_angle_literal;
        const bool literal = i % 2 == 0 || latest.empty();
        const ParameterSource source =
            literal ? ParameterSource{ParameterSource::SiValue{*new_parameter_value(1.0, slot.dimension)}}
                    : ParameterSource{ParameterSource::Expression{latest + " * 1.5"}};
        if (literal)
            latest = name;
        d.parameters.push_back(*new_parameter(parameter_id, name, slot.dimension, source, ""));
        const PropertyTarget target{PropertyTarget::SemanticObject{d.components[slot.component]->id(), {}}};
        d.property_bindings.push_back(
            PropertyBinding{bench_id(next_id++), target, std::string{slot.property}, parameter_id});
    }
    return d;
}

AntennaDocument valid_document_of(std::size_t components, std::size_t bindings) {
    AntennaDocument d = document_of(components, bindings);
    const auto checked = validate_document(d);
    if (!checked) {
        std::fputs(checked.error().display().c_str(), stderr);
        std::abort();
    }
    return d;
}

void BM_ValidateDocument(benchmark::State& state) {
    const auto components = static_cast<std::size_t>(state.range(0));
    const auto bindings = static_cast<std::size_t>(state.range(1));
    const AntennaDocument d = valid_document_of(components, bindings);
    for (auto _ : state)
        benchmark::DoNotOptimize(validate_document(d));
    state.SetComplexityN(static_cast<benchmark::IterationCount>(components + 2 * bindings));
    state.counters["components"] = static_cast<double>(components);
    state.counters["bindings"] = static_cast<double>(bindings);
}

// Baseline for the same run: evaluating the same parameter list alone, which
// every validation does once.
void BM_EvaluateParametersBaseline(benchmark::State& state) {
    const AntennaDocument d = valid_document_of(static_cast<std::size_t>(state.range(0)),
                                                static_cast<std::size_t>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluate_parameters(d.parameters));
}

}  // namespace

// Full size, half size (the time must halve: linear), and a small document.
BENCHMARK(BM_ValidateDocument)
    ->Args({1000, 4096})
    ->Args({500, 2048})
    ->Args({100, 400})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_EvaluateParametersBaseline)->Args({1000, 4096})->Args({500, 2048})->Unit(benchmark::kMillisecond);
