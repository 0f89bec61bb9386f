// How the segment planner lays out a Gamma or Omega match.

#include "orvex/solver/contract/segmentation.hpp"

#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/generation/generation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace orvex::solver {
namespace {

using namespace orvex::domain;

// The wavelength is about 21.11 m (299 792 458 / 14.2e6). So the λ/400 cap checked further down is
// about 0.0528 m.
constexpr double FREQUENCY = 14.2e6;
constexpr double WAVELENGTH = 299'792'458.0 / FREQUENCY;

// Unwrap the domain's checked constructors. Every literal passed in this file is meant to be
// valid.
ObjectId id_of(std::string_view text) { return parse_object_id(text).value(); }
Length metres(double value) { return new_length(value).value(); }

const ObjectId YAGI = id_of("00000000-0000-4000-8000-0000000000c1");
const ObjectId DRIVEN = id_of("00000000-0000-4000-8000-0000000000c3");
const ObjectId ROD = id_of("00000000-0000-4000-8000-0000000000c5");
const ObjectId TAP = id_of("00000000-0000-4000-8000-0000000000c6");

// Matching-network sizes in metres. They are given as plain doubles so that each case reads as one
// line of numbers.
struct Match {
    double rod_length;
    double spacing;
    double tap;
    double diameter;  // of every conductor
};

// Reflector, continuous Driven element (10 m) and director along X at
// z = 10, with a Gamma match on the positive side.
AntennaDocument matched_yagi(const Match& m, const SegmentationPreference& segmentation) {
    // The rod sits m.spacing beside the Driven element, with a 100 pF series capacitor and no
    // shunt capacitor. The rod's diameter matches the elements, so one diameter sets the thin-wire
    // limits for all of them.
    const YagiMatchingValues values{
        .rod_id = ROD,
        .tap_id = TAP,
        .series_capacitor_id = id_of("00000000-0000-4000-8000-0000000000c7"),
        .input_id = id_of("00000000-0000-4000-8000-0000000000c9"),
        .shunt_capacitor_id = std::nullopt,
        .rod_length = metres(m.rod_length),
        .rod_spacing = metres(m.spacing),
        .rod_diameter = metres(m.diameter),
        .tap_position = metres(m.tap),
        .series_capacitance = new_capacitance(100e-12).value(),
        .shunt_capacitance = std::nullopt,
    };
    // Reflector 2 m behind and 10.5 m long, Driven at 0 and 10 m long, Director 1.5 m ahead and
    // 9.5 m long. All three share the case's diameter.
    std::vector<YagiElement> elements{
        new_passive_yagi_element(id_of("00000000-0000-4000-8000-0000000000c2"), "Reflector", ElementRole::Reflector,
                                 metres(-2), metres(10.5), metres(m.diameter))
            .value(),
        new_uniform_yagi_element(DRIVEN, "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                                 metres(0), metres(10), metres(m.diameter))
            .value(),
        new_passive_yagi_element(id_of("00000000-0000-4000-8000-0000000000c4"), "Director", ElementRole::Director,
                                 metres(1.5), metres(9.5), metres(m.diameter))
            .value(),
    };
    // The segmentation preference is handed to the Yagi component itself, so it governs the
    // elements, the rod and the strap alike.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {std::make_shared<const YagiComponent>(
        new_yagi_component(YAGI, "Yagi", new_vector3(0, 0, 10).value(), Rotation::identity(), std::move(elements),
                           YagiMatchingSystem{MatchingKind::Gamma, values}, new_builtin_copper().id, segmentation)
            .value())};
    return d;
}

// Plans at FREQUENCY for a backend allowing 100000 wires and segments, with a policy of 100000
// segments, ratio 2.0 and count 20. On failure it records the error and returns an empty plan, so
// the ASSERTs on empty conductors stop the case.
SegmentPlan plan_of(const AntennaDocument& document) {
    const auto geometry = generate_geometry(document);
    // The streamed message is only evaluated when the expectation fails, so error() is called only
    // on a failed result.
    EXPECT_TRUE(geometry) << geometry.error().display();
    const BackendIdentity identity = validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0+193bbdae.openblas-0.3.33",
                                                               ResultNature::PhysicalCalculation)
                                         .value();
    const BackendCapabilities capabilities =
        new_backend_capabilities(std::nullopt, 100000, 100000, std::nullopt, std::nullopt, {}, std::nullopt).value();
    const SegmentationPolicy policy = new_segmentation_policy(FREQUENCY, 100000, 2.0, 20).value();
    auto plan = segment_document_geometry(document, *geometry, identity, capabilities, policy);
    EXPECT_TRUE(plan) << plan.error().display();
    return plan ? std::move(*plan) : SegmentPlan{{}, {}, 0, 0, 0, {}, {}, 0, 0.0, policy};
}

// Segment ends along X of one conductor, and its segment lengths in X order.
struct Conductor {
    std::vector<double> ends;
    std::vector<double> lengths;
};

// Collects the segments carrying the label as X intervals, whichever way each segment points, and
// sorts them. Every start becomes an end, and the last interval's far end closes the list. For
// example, spans (0.1, 0.2) and (0, 0.1) give ends {0, 0.1, 0.2} and lengths {0.1, 0.1}. The
// conductor is assumed to lie along X.
Conductor along_x(const SegmentPlan& plan, const std::string& label) {
    std::vector<std::pair<double, double>> spans;
    for (const PlannedSegment& s : plan.segments)
        if (s.label == label)
            spans.emplace_back(std::min(s.start.x(), s.end.x()), std::max(s.start.x(), s.end.x()));
    std::ranges::sort(spans);
    Conductor c;
    for (const auto& [from, to] : spans) {
        c.ends.push_back(from);
        c.lengths.push_back(to - from);
    }
    if (!spans.empty())
        c.ends.push_back(spans.back().second);
    return c;
}

// Uses each segment's planned length in plan order, not its X extent, so it also works for a
// conductor such as the strap.
std::vector<double> lengths_of(const SegmentPlan& plan, const std::string& label) {
    std::vector<double> lengths;
    for (const PlannedSegment& s : plan.segments)
        if (s.label == label)
            lengths.push_back(s.length);
    return lengths;
}

TEST(MatchingNetworkLayout, RodAndElementInAlignedEqualStepsTaperingOutward) {
    struct Case {
        std::string what;
        Match match;
        SegmentationPreference segmentation;
        // For example, a 0.1 m spacing in 5 segments gives a 0.02 m step on the rod.
        std::uint32_t gap_segments;  // across the rod spacing
        // With 0.025 m spacing split into 3, each step is about 0.0083 m, shorter than the 0.01 m
        // radius. The plan must warn in that case only.
        bool short_segments = false;  // shorter than the planner's short-segment rule
    };
    // The automatic preference is shared by every case except "thin, manual count". That case uses
    // a manual count of 3 and still expects five segments across the gap.
    const SegmentationPreference automatic =
        new_automatic_segmentation(SegmentDistribution::Uniform, new_automatic_segmentation_controls(400, 20, 2.0, 1).value())
            .value();
    const Case cases[] = {
        {"thin, tapped at the rod end", {0.845, 0.1, 0.845, 0.004}, automatic, 5},
        {"thin, manual count", {0.845, 0.1, 0.845, 0.004}, new_manual_segmentation(3).value(), 5},
        {"tap beyond the rod end", {0.6, 0.1, 0.9, 0.004}, automatic, 5},
        {"tap inside the rod", {0.9, 0.1, 0.6, 0.004}, automatic, 5},
        // A third of the gap would be shorter than eight radii: as short as
        // the short-segment rule allows, and never fewer than three.
        {"thick conductors", {0.5, 0.125, 0.5, 0.02}, automatic, 5},
        {"HF tubing", {0.845, 0.1, 0.845, 0.02}, automatic, 5},
        {"conductors almost touching", {0.5, 0.025, 0.5, 0.02}, automatic, 3, true},
    };
    // Labels carried by the rod's, the strap's and the Driven conductor's planned segments.
    const std::string rod_label = yagi_matching_part_label(YagiMatchingPart::Rod, ROD);
    const std::string strap_label = yagi_matching_part_label(YagiMatchingPart::Tap, TAP);
    const std::string driven_label = element_text(DRIVEN, YAGI_ROD_REST);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SegmentPlan plan = plan_of(matched_yagi(c.match, c.segmentation));
        const Conductor rod = along_x(plan, rod_label);
        const Conductor element = along_x(plan, driven_label);
        ASSERT_FALSE(rod.lengths.empty());
        ASSERT_FALSE(element.lengths.empty());
        // The rod's first segment sets the step that the rest of the layout is measured against.
        const double step = rod.lengths.front();
        // The step is allowed 10 % slack around spacing / gap_segments. For 0.1 / 5 that is 0.02 ±
        // 0.002 m.
        EXPECT_NEAR(step, c.match.spacing / c.gap_segments, 0.1 * step);
        // The count the planner gives the source branch across the gap must follow from the same
        // spacing and step.
        EXPECT_EQ(source_branch_segment_count(c.match.spacing, step), c.gap_segments);

        // Beside each other the rod and the element share their segment ends.
        const double beside = std::min(c.match.rod_length, c.match.tap);
        for (const double x : rod.ends)
            if (x <= beside + 1e-9) {
                const bool shared = std::ranges::any_of(element.ends, [&](double e) { return std::fabs(e - x) < 1e-9; });
                EXPECT_TRUE(shared) << "rod segment end at " << x;
            }
        // The segments meeting the source branch at the centre and the
        // strap at the tap are alike.
        for (const double junction : {0.0, c.match.tap}) {
            const auto at = std::ranges::find_if(element.ends, [&](double e) { return std::fabs(e - junction) < 1e-9; });
            ASSERT_NE(at, element.ends.end()) << junction;
            const auto i = static_cast<std::size_t>(at - element.ends.begin());
            ASSERT_GT(i, 0u);
            ASSERT_LT(i, element.lengths.size());
            EXPECT_NEAR(element.lengths[i - 1], step, 1e-9) << junction;
            EXPECT_NEAR(element.lengths[i], step, 1e-9) << junction;
        }
        // Strap segments only need to be within half a step of the step.
        for (const double length : lengths_of(plan, strap_label))
            EXPECT_NEAR(length, step, 0.5 * step);
        // Along the element no segment is more than twice its neighbour, none
        // longer than a four-hundredth of a wavelength unless the thin-wire
        // limit asks for more.
        const double longest = std::max({WAVELENGTH / 400.0, 4.0 * c.match.diameter, step});
        for (std::size_t i = 0; i < element.lengths.size(); ++i) {
            EXPECT_LE(element.lengths[i], longest * (1 + 1e-9)) << i;
            if (i > 0) {
                const double a = element.lengths[i - 1];
                const double b = element.lengths[i];
                // The 1e-9 relative slack keeps exact factor-of-two tapers from failing on
                // rounding.
                EXPECT_LE(std::max(a, b) / std::min(a, b), 2.0 * (1 + 1e-9)) << i;
            }
        }
        // Only the "almost touching" case may warn. In every other case each warning fails the
        // test and prints its problem, wire and ratio.
        if (c.short_segments)
            EXPECT_FALSE(plan.warnings.empty());
        else
            for (const SegmentationWarning& w : plan.warnings)
                ADD_FAILURE() << w.problem << " on wire " << w.wire_index << ": " << w.ratio;
    }
}

}  // namespace
}  // namespace orvex::solver
