/*
 * Shared builders for RF test data: fixed object ids, a calculation context, feed results, power
 * budgets, calculation outputs and sweep plans. The helpers that call a validating library
 * function unwrap its result with value(), so a rejected input throws inside the test instead of
 * yielding partial data. Tests combine context_at with feed_result or power_budget to assemble a
 * calculation output, or plan sweeps with sweep_plan.
 */
#pragma once

// Hand-built calculation results for the projection and measurement tests:
// a backend "test.backend" version "1.2", a 50 ohm reference, and results
// computed at revision 7 in the analysis context CONTEXT_ID.

#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/session/sweep.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvex::app::testing {

using domain::ObjectId;

// Unwraps the parse, so a malformed literal fails at static initialisation.
inline ObjectId object_id(std::string_view text) { return domain::parse_object_id(text).value(); }

inline const ObjectId FEED_A = object_id("20000000-0000-4000-8000-00000000000a");
inline const ObjectId FEED_B = object_id("20000000-0000-4000-8000-00000000000b");
inline const ObjectId CONTEXT_ID = object_id("30000000-0000-4000-8000-000000000001");
// OTHER_CONTEXT_ID gives tests a second document instance id that differs from CONTEXT_ID.
inline const ObjectId OTHER_CONTEXT_ID = object_id("30000000-0000-4000-8000-000000000002");

inline constexpr std::uint64_t REVISION = 7;
inline constexpr double FREQUENCY = 14.2e6;
inline constexpr double REFERENCE_OHMS = 50.0;

// The one frequency argument fills both the run settings and segmented_frequency_hz, so the two
// always agree. The reference is always REFERENCE_OHMS, and all four boolean run flags are false.
inline solver::CalculationContext context_at(double frequency_hz = FREQUENCY, std::uint64_t revision = REVISION,
                                             const ObjectId& context_id = CONTEXT_ID,
                                             domain::ResultNature nature = domain::ResultNature::PhysicalCalculation) {
    return solver::CalculationContext{
        .capabilities = solver::new_backend_capabilities(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                         std::nullopt, {}, std::nullopt)
                            .value(),
        .ground = {},
        .segmentation_metadata = {},
        .identity = solver::validate_backend_identity("test.backend", "Test Backend", "1.2", nature).value(),
        .component_segmentation = {},
        .run_settings = solver::RunSettings{frequency_hz, REFERENCE_OHMS, false, false, false, false},
        .document_instance_id = context_id,
        .source_revision = revision,
        .segmented_frequency_hz = frequency_hz,
        .max_segments = 100000,
        .min_length_to_radius = 2.0,
        .policy_count = 20,
    };
}

// The SWR is computed against REFERENCE_OHMS, so it matches the reference that context_at sets.
inline solver::FeedResult feed_result(const ObjectId& feed, double resistance, double reactance = 0.0) {
    return solver::FeedResult{feed, resistance, reactance,
                              solver::compute_swr(resistance, reactance, REFERENCE_OHMS).value()};
}

// Builds a PowerTerm holding the value, with its middle field always 0.
inline solver::PowerTerm watts(double value, std::uint8_t normalization = 0) {
    return solver::PowerTerm{value, 0, normalization};
}

// The efficiency 0.9 equals the radiated 9 W over the accepted 10 W, and the three losses sum to
// 0.875 W.
inline solver::PowerBudget power_budget(const ObjectId& feed, double frequency_hz) {
    return solver::PowerBudget{
        .feed_id = feed,
        .conductor_loss = watts(0.5),
        .ground_loss = watts(0.25),
        .network_loss = watts(0.125),
        .source_revision = REVISION,
        .frequency_hz = frequency_hz,
        .radiation_efficiency = 0.9,
        .accepted_power = watts(10.0),
        .radiated_power = watts(9.0),
    };
}

// Wraps the context and feed results in a backend output whose other fields are empty.
inline solver::CalculationOutput calculation_output(solver::CalculationContext context,
                                                    std::vector<solver::FeedResult> feeds, bool incomplete = false) {
    return solver::CalculationOutput{
        .context = std::move(context),
        .output = solver::BackendOutput{std::move(feeds), {}, std::nullopt, std::nullopt, std::nullopt},
        .incomplete = incomplete,
    };
}

// Unwraps the planned sweep, so invalid bounds or counts throw.
inline solver::SweepDefinition sweep_plan(double start_hz, double stop_hz, std::uint64_t points) {
    return solver::plan_frequency_sweep(start_hz, stop_hz, points).value();
}

}  // namespace orvex::app::testing
