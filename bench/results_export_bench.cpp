/*
 * Times turning the largest frequency-sweep result into comma-separated text. The result view is
 * built once, with one Feed and a provenance record. Each iteration formats the exact result table
 * with the Feed's label and writes it with a comma delimiter. The label reports the byte size of
 * the last text.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "orvex/app/measurements/results_export.hpp"
#include "orvex/solver/session/sweep.hpp"

namespace {

using namespace orvex;

// These are fixed ids for the single Feed and for the provenance context. The parse results are
// dereferenced, so both strings must parse.
const domain::ObjectId FEED = *domain::parse_object_id("40000000-0000-4000-8000-0000000000f1");
const domain::ObjectId CONTEXT = *domain::parse_object_id("40000000-0000-4000-8000-000000000001");

// The largest sweep, 10001 points from 3 to 30 MHz, with one Feed whose
// impedance changes at every point so no two numbers print alike.
app::RfResultView largest_sweep() {
    const auto plan = solver::plan_frequency_sweep(3.0e6, 30.0e6, 10001).value();
    app::RfResultView view;
    view.operation = app::AnalysisOperation::FrequencySweep;
    view.has_result = true;
    view.complete = true;
    view.result_provenance = app::RfProvenance{"opennec.onec", "2.2.0", CONTEXT, 12,
                                               domain::ResultNature::PhysicalCalculation,
                                               app::AnalysisOperation::FrequencySweep};
    view.frequencies = plan.frequencies();
    for (const double f : view.frequencies) {
        // Resistance rises from 27.5 Ω at 3 MHz to 95 Ω at 30 MHz. Reactance goes from -190.4 Ω at
        // 3 MHz through 0 at 14.2 MHz to 268.6 Ω at 30 MHz.
        const double resistance = 20.0 + f * 2.5e-6;
        const double reactance = (f - 14.2e6) * 1.7e-5;
        // Each frequency appends one Feed sample, whose SWR against 50 is computed here and
        // unwrapped with value().
        app::append_rf_feed_samples(
            view.samples, f,
            {solver::FeedResult{FEED, resistance, reactance, solver::compute_swr(resistance, reactance, 50.0).value()}},
            std::nullopt);
    }
    return view;
}

void BM_ExportLargestSweepCsv(benchmark::State& state) {
    const app::RfResultView view = largest_sweep();
    const std::vector<app::FeedLabel> labels{{FEED, "Feed · F1"}};
    // Holds the size of the last iteration's text, for the label.
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = app::write_results_table(app::format_exact_result_table(view, labels), app::TableDelimiter::Comma);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetLabel("10001 points, 1 Feed, " + std::to_string(bytes) + " bytes");
}
BENCHMARK(BM_ExportLargestSweepCsv)->Unit(benchmark::kMillisecond);

}  // namespace
