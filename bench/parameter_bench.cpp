/*
 * Times evaluating lists of length parameters, against the cost of only tokenizing their
 * expressions. The lists come in four generated shapes: forward chains, one backward chain, a
 * fan-out onto one root, and a fan-in of sums over leaves. Every builder gives each parameter an
 * id from bench_id and a zero-padded name, so list order is name order. Lists are built once per
 * size, outside the timed loop. Each benchmark sets N and items to the parameter count, so the
 * library can fit growth across the sizes.
 */
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "orvex/domain/parameters/parameter.hpp"

namespace {

using namespace orvex::domain;

// Writes n + 1 in lower-case hexadecimal over the end of the template, so n = 0 ends in 1 and n =
// 0x1f ends in 20. A size_t needs at most 16 hex digits, which fit in the buffer. The parse result
// is dereferenced, so the edited text must parse.
ObjectId bench_id(std::size_t n) {
    std::string text = "00000000-0000-4000-8000-000000000000";
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n + 1, 16).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    text.replace(text.size() - length, length, digits, length);
    return *parse_object_id(text);
}

// Zero-padded so that list order is name order.
std::string bench_name(std::string_view prefix, std::size_t i) {
    // Fills from the right, so i = 42 gives 00042. An index above 99999 keeps only its low five
    // digits, because the loop stops when k reaches zero; the sizes used here stay below that.
    std::string digits(5, '0');
    for (std::size_t k = digits.size(); i > 0 && k > 0; i /= 10)
        digits[--k] = static_cast<char>('0' + i % 10);
    return std::string{prefix} + digits;
}

// Builds a Length parameter whose source is the unevaluated expression text, with an empty final
// argument; the result is dereferenced.
Parameter expression(std::size_t n, std::string name, std::string text) {
    return *new_parameter(bench_id(n), std::move(name), ParameterDimension::Length,
                          ParameterSource::Expression{std::move(text)}, "");
}

// Builds a Length parameter with a fixed value in metres, checked through new_parameter_value.
Parameter fixed(std::size_t n, std::string name, double meters) {
    return *new_parameter(bench_id(n), std::move(name), ParameterDimension::Length,
                          ParameterSource::SiValue{*new_parameter_value(meters, ParameterDimension::Length)}, "");
}

// Chains of 200 where each names the next in name order: evaluation recurses
// 200 deep, then every later name is already in the table.
std::vector<Parameter> forward_chains(std::size_t count) {
    // Example for count = 256: p00000 to p00198 each name their successor, p00199 is fixed, p00200
    // to p00254 chain on, and p00255 is fixed because it is the last index.
    constexpr std::size_t CHAIN = 200;
    std::vector<Parameter> list;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last_of_chain = (i + 1) % CHAIN == 0 || i + 1 == count;
        if (last_of_chain)
            list.push_back(fixed(i, bench_name("p", i), 0.001));
        else
            list.push_back(expression(i, bench_name("p", i), bench_name("p", i + 1) + " + 1 mm"));
    }
    return list;
}

// Each names the previous one: one long chain whose path never grows.
std::vector<Parameter> backward_chain(std::size_t count) {
    // p00000 is 1 mm and each later parameter is twice its predecessor less 1 mm, so every value
    // stays at 1 mm however long the chain.
    std::vector<Parameter> list{fixed(0, bench_name("p", 0), 0.001)};
    for (std::size_t i = 1; i < count; ++i)
        list.push_back(expression(i, bench_name("p", i), bench_name("p", i - 1) + " * 2 - 1 mm"));
    return list;
}

// Every parameter names one root that sorts last.
std::vector<Parameter> fan_out(std::size_t count) {
    std::vector<Parameter> list;
    // The loop runs count - 1 times and zroot is appended last, so the list holds count entries.
    // With zroot at 1 m, each a-name evaluates to (1 m + 2 cm) / 2 = 0.51 m.
    for (std::size_t i = 0; i + 1 < count; ++i)
        list.push_back(expression(i, bench_name("a", i), "(zroot + 2 cm) / 2"));
    list.push_back(fixed(count - 1, "zroot", 1.0));
    return list;
}

// Every eighth parameter is a leaf; the others add up eight leaves each.
std::vector<Parameter> fan_in(std::size_t count) {
    // There are count / 8 leaves, and count must be at least 8 so the modulo below has a divisor.
    // For 256 that gives 32 leaves and 224 sums.
    const std::size_t leaves = count / 8;
    std::vector<Parameter> list;
    for (std::size_t i = 0; i < leaves; ++i)
        list.push_back(fixed(i, bench_name("leaf", i), 0.01 * static_cast<double>(i)));
    for (std::size_t i = leaves; i < count; ++i) {
        std::string text;
        for (std::size_t k = 0; k < 8; ++k) {
            if (k > 0)
                text += " + ";
            // The modulo spreads the terms over the leaves. With 32 leaves, sum00032 adds
            // leaf00000 to leaf00007, since 256 to 263 mod 32 is 0 to 7.
            text += bench_name("leaf", (i * 8 + k) % leaves);
        }
        list.push_back(expression(i, bench_name("sum", i), std::move(text)));
    }
    return list;
}

// Baseline: tokenizing every expression once, the least any evaluation must do.
void BM_BaselineTokenizeAll(benchmark::State& state, std::vector<Parameter> (*make)(std::size_t)) {
    // The list is built once, outside the loop, so only tokenizing is timed.
    const auto list = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t tokens = 0;
        for (const auto& parameter : list) {
            // Only expression sources are tokenized; fixed values add nothing. The token total is
            // passed to DoNotOptimize so the work is not dropped.
            if (const auto* text = parameter.source().expression())
                tokens += tokenize_expression(text->text)->size();
        }
        benchmark::DoNotOptimize(tokens);
    }
    // N and the item count are both the parameter count: N feeds the complexity fit, and the item
    // count gives the per-parameter rate.
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_EvaluateParameters(benchmark::State& state, std::vector<Parameter> (*make)(std::size_t)) {
    const auto list = make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto result = evaluate_parameters(list);
        // A failed evaluation ends the run with the error's detail instead of timing a partial
        // result.
        if (!result) {
            state.SkipWithError(result.error().detail.c_str());
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What document validation does: one evaluation, then a lookup per parameter.
void BM_EvaluateOnceLookupEach(benchmark::State& state) {
    const auto list = fan_in(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto evaluated = evaluate_parameters(list);
        if (!evaluated) {
            state.SkipWithError(evaluated.error().detail.c_str());
            return;
        }
        double total = 0.0;
        // Each name is looked up in the evaluated table and its value is dereferenced, so every
        // listed parameter must be present in the result.
        for (const auto& parameter : list)
            total += find_evaluated_parameter(*evaluated, parameter.name())->value();
        benchmark::DoNotOptimize(total);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// RangeMultiplier 4 over 256 to 4096 runs the sizes 256, 1024 and 4096. Complexity fits the
// timings against the N that each benchmark sets.
#define ORVEX_PARAMETER_SIZES RangeMultiplier(4)->Range(256, 4096)->Complexity()

// BENCHMARK_CAPTURE passes the builder as the extra argument and appends its tag to the benchmark
// name. The tokenizing baseline runs on the fan-in lists only.
BENCHMARK_CAPTURE(BM_BaselineTokenizeAll, fan_in, fan_in)->ORVEX_PARAMETER_SIZES;
BENCHMARK_CAPTURE(BM_EvaluateParameters, forward_chains, forward_chains)->ORVEX_PARAMETER_SIZES;
BENCHMARK_CAPTURE(BM_EvaluateParameters, backward_chain, backward_chain)->ORVEX_PARAMETER_SIZES;
BENCHMARK_CAPTURE(BM_EvaluateParameters, fan_out, fan_out)->ORVEX_PARAMETER_SIZES;
BENCHMARK_CAPTURE(BM_EvaluateParameters, fan_in, fan_in)->ORVEX_PARAMETER_SIZES;
BENCHMARK(BM_EvaluateOnceLookupEach)->ORVEX_PARAMETER_SIZES;

}  // namespace
