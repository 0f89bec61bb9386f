/*
 * Builds the small two-wire Solver Model described above and the expected-result values checked
 * against it. Small factories for nodes, segments and feeds fill in fixed defaults, and test_model
 * assembles them into one SolverModel. The id, point and validation helpers unwrap their results
 * with value() rather than checking them, so every literal and argument here has to be valid.
 * feed_result, term and budget_for build result values tied to the same reference impedance and
 * feed ids, and expect_error compares a failed Result with an exact code and detail text.
 */
#pragma once

// A small hand-built Solver Model shared by the output and sweep tests:
//
//   wire 0 ("rod"):      node 0 (0,0,0) -seg 0-> node 1 (1,0,0) -seg 1-> node 2 (2,0,0)
//                        conductor ranges [0, 0.5] and [0.5, 1]
//   wire 1 ("rod:tail"): node 3 (0,1,0) -seg 2-> node 4 (0,1,2)
//                        conductor range [0.25, 0.75]
//
// Feeds A (node 1) and B (node 3); revision 7; 50 ohm reference.

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::solver::testing {

using domain::DomainErrorCode;
using domain::ObjectId;

inline ObjectId object_id(std::string_view text) { return domain::parse_object_id(text).value(); }

inline const ObjectId COMPONENT = object_id("10000000-0000-4000-8000-000000000001");
inline const ObjectId COPPER = object_id("00000000-0000-4000-8000-000000000001");
inline const ObjectId FEED_A = object_id("20000000-0000-4000-8000-00000000000a");
inline const ObjectId FEED_B = object_id("20000000-0000-4000-8000-00000000000b");
// Not among test_model's feeds, so lookups by this id find no feed.
inline const ObjectId FEED_ABSENT = object_id("20000000-0000-4000-8000-00000000000c");
inline const ObjectId CONTEXT_ID = object_id("30000000-0000-4000-8000-000000000001");

inline constexpr std::uint64_t MODEL_REVISION = 7;
inline constexpr double MODEL_FREQUENCY = 14.2e6;
// Used both as the model's reference impedance and as the reference for SWR in feed_result, so the
// expected values agree with the model.
inline constexpr double REFERENCE_OHMS = 50.0;

inline SolverFeatureSet features_of(std::initializer_list<SolverFeature> features) {
    return SolverFeatureSet{features};
}

// Lists five output features. Tests can pass a narrower set to test_model to exercise code paths
// where a feature is missing.
inline SolverFeatureSet all_output_features() {
    return features_of({SolverFeature::FreeSpace, SolverFeature::CurrentDistribution, SolverFeature::RadiationPattern,
                        SolverFeature::AbsoluteGain, SolverFeature::PowerBudget});
}

inline domain::Point3 point(double x, double y, double z) { return domain::new_point3(x, y, z).value(); }

// Nodes carry no sources and no generated node. segments lists the ordinals of the adjoining
// segments, so node 1 in test_model lists {0, 1} because it joins segments 0 and 1.
inline SolverNode node(std::uint32_t ordinal, domain::Point3 position, std::vector<std::uint32_t> segments) {
    return SolverNode{.ordinal = ordinal,
                      .position = position,
                      .generated_node = std::nullopt,
                      .sources = {},
                      .segments = std::move(segments)};
}

// Every segment gets length 1.0, diameter 0.002, copper and the shared component, whatever its
// node positions are.
inline SolverSegment segment(std::uint32_t ordinal, std::uint32_t start, std::uint32_t end, std::string label,
                             ConductorRange range, std::uint32_t wire) {
    return SolverSegment{.ordinal = ordinal,
                         .start_node = start,
                         .end_node = end,
                         .label = std::move(label),
                         .length = 1.0,
                         .diameter = 0.002,
                         .material_id = COPPER,
                         .component_id = COMPONENT,
                         .conductor_range = range,
                         .wire_index = wire};
}

// Each feed drives 1 V at zero phase on the component's center attachment and has no return node.
inline SolverFeed feed(ObjectId id, std::uint32_t node_ordinal) {
    return SolverFeed{.feed_id = id,
                      .target = domain::center_attachment_of(COMPONENT),
                      .magnitude_volts = 1.0,
                      .phase_radians = 0.0,
                      .signal_node = node_ordinal,
                      .return_node = std::nullopt};
}

inline SolverModel test_model(double frequency_hz = MODEL_FREQUENCY,
                              SolverFeatureSet features = all_output_features()) {
    // CurrentDetails is supplied only when CurrentDistribution is in the feature set. Otherwise
    // the capabilities get nullopt.
    const bool currents = features.contains(SolverFeature::CurrentDistribution);
    // The metadata counts match the lists below: 2 wires and 3 segments. frequency_hz is also used
    // as segmented_frequency_hz, so the two always agree.
    return SolverModel{
        .capabilities = new_backend_capabilities(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 std::move(features),
                                                 currents ? std::optional<CurrentDetails>{{true, true}} : std::nullopt)
                            .value(),
        .identity = validate_backend_identity("test.backend", "Test Backend", "1", ResultNature::PhysicalCalculation)
                        .value(),
        .ground = {},
        .segmentation_metadata = {.shortest_segment = 0.5,
                                  .longest_segment = 2.0,
                                  .wire_count = 2,
                                  .segment_count = 3,
                                  .segment_count_copy = 3},
        .component_segmentation = {ComponentSegmentation{COMPONENT, {}}},
        .nodes = {node(0, point(0, 0, 0), {0}), node(1, point(1, 0, 0), {0, 1}), node(2, point(2, 0, 0), {1}),
                  node(3, point(0, 1, 0), {2}), node(4, point(0, 1, 2), {2})},
        .segments = {segment(0, 0, 1, "rod", {0.0, 0.5}, 0), segment(1, 1, 2, "rod", {0.5, 1.0}, 0),
                     segment(2, 3, 4, "rod:tail", {0.25, 0.75}, 1)},
        .materials = {},
        .feeds = {feed(FEED_A, 1), feed(FEED_B, 3)},
        .loads = {},
        .capacitors = {},
        .junctions = {},
        .document_revision = MODEL_REVISION,
        .frequency_hz = frequency_hz,
        .reference_impedance_ohms = REFERENCE_OHMS,
        .segmented_frequency_hz = frequency_hz,
        .max_segments = 100000,
        .min_length_to_radius = 2.0,
        .policy_count = 20,
    };
}

// The default 50 + j0 equals REFERENCE_OHMS, so the default result is a matched feed. Pass other
// values for mismatched cases.
inline FeedResult feed_result(ObjectId id, double resistance = 50.0, double reactance = 0.0) {
    return FeedResult{id, resistance, reactance, compute_swr(resistance, reactance, REFERENCE_OHMS).value()};
}

// kind is always 0. Only watts and normalization vary.
inline PowerTerm term(double watts, std::uint8_t normalization = 0) {
    return PowerTerm{.watts = watts, .kind = 0, .normalization = normalization};
}

// The five terms are 1.0, 0.0, 0.5, 10.0 and 8.5 W, and the last is 10.0 - 1.0 - 0.0 - 0.5. Pass
// other arguments to check rejection of a wrong frequency or feed.
inline Result<PowerBudget> budget_for(const SolverModel& model, double frequency_hz, ObjectId feed_id = FEED_A) {
    return validate_power_budget(model, frequency_hz, feed_id, term(1.0), term(0.0), term(0.5), term(10.0),
                                 term(8.5));
}

template <class T>
void expect_error(const Result<T>& result, DomainErrorCode code, std::string_view detail, std::string_view what) {
    // ASSERT_FALSE returns from this helper on failure, so error() is never read from a successful
    // Result. The calling test keeps running. what labels the failing case in the output.
    ASSERT_FALSE(result) << what;
    EXPECT_EQ(result.error(), (DomainError{code, std::string{detail}})) << what;
}

}  // namespace orvex::solver::testing
