/*
 * Checks how project_currents turns a solver current distribution into display rows and per-wire
 * groups. Rows carry magnitude, phase, peak-normalized and display magnitudes; groups list sample
 * indices along each wire. Component names come from the caller's list, staleness from the
 * revision and context, and a sample count bound from CURRENT_PROJECTION_ROW_LIMIT. `current`,
 * `output_with` and `two_wires` build the solver samples. `project` calls project_currents with
 * the record, context, revision and one dipole name, so each case overrides only what it varies.
 */
#include "orvex/app/results/current_projection.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::DomainErrorCode;

// Record id passed to every projection; row 0 and the empty projection both carry it back
// unchanged.
const ObjectId RECORD = object_id("40000000-0000-4000-8000-000000000001");
// Only DIPOLE gets a caller name by default, so rows of RADIAL fall back to RADIAL's own id text
// (see the groups case).
const ObjectId DIPOLE = object_id("50000000-0000-4000-8000-00000000000d");
const ObjectId RADIAL = object_id("50000000-0000-4000-8000-00000000000e");

// Builds one solver sample whose label follows the wire index, 0 giving "Dipole". point_x is 0.1 ×
// segment, so segment 0 sits at x = 0. conductor_position mirrors wire_position, which the
// grouping orders by.
solver::SegmentCurrent current(std::uint32_t segment, std::uint32_t wire, double wire_position, double re,
                               double im, const ObjectId& component = DIPOLE) {
    return solver::SegmentCurrent{
        .label = wire == 0 ? "Dipole" : "Radial",
        .position = 0.5,
        .point_x = 0.1 * segment,
        .point_y = 0.2,
        .point_z = 0.3,
        .wire_position = wire_position,
        .component_id = component,
        .conductor_position = wire_position,
        .current_real = re,
        .current_imag = im,
        .segment_index = segment,
        .wire_index = wire,
    };
}

// Wire 0 runs forward over segments 0..1; wire 1 was numbered against its
// direction, so its segment 2 lies at the far end.
solver::CalculationOutput output_with(std::vector<solver::SegmentCurrent> samples, double peak,
                                      bool relative_only = false) {
    // The distribution is replaced below, so only the context, feed result and provenance of this
    // output matter to the projection.
    auto output = calculation_output(context_at(), {feed_result(FEED_A, 50.0)});
    // The peak is passed in rather than derived from the samples, so each case fixes normalization
    // itself, e.g. peak 5 turns magnitude 1 into 0.2.
    output.output.current_distribution =
        solver::CurrentDistribution{std::move(samples), REVISION, FREQUENCY, peak, relative_only, false};
    return output;
}

// Samples 3+4j, 0, −1 and 2.5j give magnitudes 5, 0, 1 and 2.5 against peak 5, hence normalized 1,
// 0, 0.2 and 0.5. The radial's segment 2 is at wire_position 0.75 and segment 3 at 0.25.
solver::CalculationOutput two_wires(bool relative_only = false) {
    return output_with({current(0, 0, 0.25, 3.0, 4.0), current(1, 0, 0.75, 0.0, 0.0),
                        current(2, 1, 0.75, -1.0, 0.0, RADIAL), current(3, 1, 0.25, 0.0, 2.5, RADIAL)},
                       5.0, relative_only);
}

// Defaults ask for a relative display at the distribution's own REVISION, so the result is not
// stale unless a case passes another revision.
domain::Result<CurrentProjection> project(const solver::CalculationOutput& output, bool absolute = false,
                                          std::uint64_t revision = REVISION,
                                          const std::vector<CurrentComponentName>& names = {{"Main dipole", DIPOLE}}) {
    return project_currents(RECORD, output, CONTEXT_ID, revision, absolute, names);
}

// Row 0 is 3+4j: magnitude √(9+16) = 5 and normalized 5/5 = 1. In relative mode display_magnitude
// equals the normalized value.
TEST(CurrentProjection, RowsCarryDisplayValuesOfEachSample) {
    const auto projection = project(two_wires()).value();
    ASSERT_EQ(projection.rows.size(), 4u);
    const CurrentSample& first = projection.rows[0];
    EXPECT_DOUBLE_EQ(first.magnitude, 5.0);
    // 57.29577951308232 is 180/π, converting atan2's radians to degrees (about 53.13° here).
    EXPECT_DOUBLE_EQ(*first.phase_deg, std::atan2(4.0, 3.0) * 57.29577951308232);
    EXPECT_DOUBLE_EQ(first.normalized_magnitude, 1.0);
    EXPECT_DOUBLE_EQ(first.display_magnitude, 1.0);
    EXPECT_TRUE(first.display_valid);
    EXPECT_TRUE(first.absolute_available);
    EXPECT_EQ(first.component_name, "Main dipole");
    EXPECT_EQ(first.label, "Dipole");
    EXPECT_EQ(first.record_id, RECORD);
    EXPECT_DOUBLE_EQ(first.point_x, 0.0);
    EXPECT_DOUBLE_EQ(first.current_imag, 4.0);

    struct Case {
        std::size_t row;
        double magnitude;
        std::optional<double> phase;
        double normalized;
    };
    // Row 2 is −1+0j, so its phase is 180° and its normalized value 1/5. Row 3 is 2.5j, giving 90°
    // and 2.5/5 = 0.5.
    for (const Case& c : std::vector<Case>{{1, 0.0, std::nullopt, 0.0},  // (0, 0) has no phase
                                           {2, 1.0, 180.0, 0.2},
                                           {3, 2.5, 90.0, 0.5}}) {
        SCOPED_TRACE(c.row);
        const CurrentSample& row = projection.rows[c.row];
        // ordinal is the row's position in the projection, matching the sample order.
        EXPECT_EQ(row.ordinal, c.row);
        EXPECT_DOUBLE_EQ(row.magnitude, c.magnitude);
        EXPECT_DOUBLE_EQ(row.normalized_magnitude, c.normalized);
        ASSERT_EQ(row.phase_deg.has_value(), c.phase.has_value());
        if (c.phase) {
            EXPECT_DOUBLE_EQ(*row.phase_deg, *c.phase);
        }
    }

    // peak_current is copied from the distribution's peak, and the projection is neither
    // relative-only, partial nor stale here.
    EXPECT_EQ(projection.peak_current, 5.0);
    EXPECT_EQ(projection.scale_status, CurrentScaleStatus::Ok);
    EXPECT_EQ(projection.relative_only, false);
    EXPECT_EQ(projection.partial, false);
    EXPECT_FALSE(projection.peak_is_zero);
    EXPECT_FALSE(projection.stale);
    EXPECT_EQ(projection.frequency_hz, FREQUENCY);
    // Provenance must equal what make_rf_provenance builds for a single-frequency run in the same
    // context.
    EXPECT_EQ(projection.provenance, make_rf_provenance(context_at(), AnalysisOperation::SingleFrequency));
}

// A NaN real part makes the magnitude NaN, but the phase is kept. The zero cases show that only an
// exact 0+0j drops the phase.
TEST(CurrentProjection, NaNMagnitudeStillHasAPhase) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto projection = project(output_with({current(0, 0, 0.5, nan, 1.0)}, 1.0)).value();
    EXPECT_TRUE(std::isnan(projection.rows[0].magnitude));
    EXPECT_TRUE(projection.rows[0].phase_deg.has_value());
}

// One group per wire, in wire order. Indices inside a group are sorted by wire_position, not by
// segment number.
TEST(CurrentProjection, GroupsFollowEachWireFromItsStart) {
    const auto projection = project(two_wires()).value();
    ASSERT_EQ(projection.groups.size(), 2u);
    EXPECT_EQ(projection.groups[0], (CurrentWireGroup{"Main dipole", "Dipole", {0, 1}, DIPOLE, 0}));
    // Segment 3 lies nearer the radial's start than segment 2.
    EXPECT_EQ(projection.groups[1], (CurrentWireGroup{RADIAL.to_string(), "Radial", {3, 2}, RADIAL, 1}));
}

// Name lookup for DIPOLE: no entry or an empty name falls back to the id text, and a later
// duplicate overrides an earlier one. A later empty name does not erase an earlier real name. Rows
// and groups must resolve to the same text.
TEST(CurrentProjection, CallerNames) {
    struct Case {
        std::vector<CurrentComponentName> names;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {{}, DIPOLE.to_string()},
             {{{"", DIPOLE}}, DIPOLE.to_string()},
             {{{"First", DIPOLE}, {"Second", DIPOLE}}, "Second"},
             {{{"Named", DIPOLE}, {"", DIPOLE}}, "Named"},
         }) {
        const auto projection = project(two_wires(), false, REVISION, c.names).value();
        EXPECT_EQ(projection.rows[0].component_name, c.expected);
        EXPECT_EQ(projection.groups[0].component_name, c.expected);
    }
    // The fallback name is the id's full 36-character text.
    EXPECT_EQ(DIPOLE.to_string().size(), 36u);
}

// Relative display shows normalized 1/5 = 0.2, and absolute display shows the raw magnitude 1.
// Asking for absolute on a relative-only distribution gives AbsoluteUnavailable and marks rows
// invalid, while display_magnitude still holds 1.0.
TEST(CurrentProjection, DisplayModes) {
    struct Case {
        bool relative_only;
        bool absolute;
        CurrentScaleStatus status;
        bool valid;
        double shown;  // of the radial's first row: magnitude 1, peak 5
    };
    for (const Case& c : std::vector<Case>{
             {false, false, CurrentScaleStatus::Ok, true, 0.2},
             {false, true, CurrentScaleStatus::Ok, true, 1.0},
             {true, false, CurrentScaleStatus::Ok, true, 0.2},
             {true, true, CurrentScaleStatus::AbsoluteUnavailable, false, 1.0},
         }) {
        // Both flags print as digits, so a failing case reads e.g. "11".
        SCOPED_TRACE(::testing::Message() << c.relative_only << c.absolute);
        const auto projection = project(two_wires(c.relative_only), c.absolute).value();
        EXPECT_EQ(projection.scale_status, c.status);
        EXPECT_EQ(projection.absolute_display, c.absolute);
        EXPECT_EQ(projection.relative_only, c.relative_only);
        for (const CurrentSample& row : projection.rows) {
            EXPECT_EQ(row.display_valid, c.valid);
            // absolute_available depends only on the distribution being relative-only, not on the
            // display mode requested.
            EXPECT_EQ(row.absolute_available, !c.relative_only);
        }
        EXPECT_DOUBLE_EQ(projection.rows[2].display_magnitude, c.shown);
    }
}

// With a zero peak, normalized values are 0 rather than 0/0, and 0+0j samples have no phase.
TEST(CurrentProjection, AllZeroCurrentsHaveAZeroPeak) {
    const auto projection =
        project(output_with({current(0, 0, 0.25, 0.0, 0.0), current(1, 0, 0.75, 0.0, 0.0)}, 0.0)).value();
    EXPECT_TRUE(projection.peak_is_zero);
    EXPECT_EQ(projection.peak_current, 0.0);
    for (const CurrentSample& row : projection.rows) {
        EXPECT_EQ(row.normalized_magnitude, 0.0);
        EXPECT_FALSE(row.phase_deg.has_value());
    }
}

// Without a distribution the call still succeeds. Distribution-derived fields stay unset and rows
// and groups stay empty. incomplete, absolute_display and record_id still come from the inputs.
TEST(CurrentProjection, WithoutDistributionNothingIsListed) {
    auto output = two_wires();
    output.output.current_distribution.reset();
    output.incomplete = true;
    const auto projection = project(output, true).value();
    EXPECT_EQ(projection.scale_status, CurrentScaleStatus::NoDistribution);
    EXPECT_FALSE(projection.peak_current.has_value());
    EXPECT_FALSE(projection.relative_only.has_value());
    EXPECT_FALSE(projection.partial.has_value());
    EXPECT_FALSE(projection.peak_is_zero);
    EXPECT_TRUE(projection.rows.empty());
    EXPECT_TRUE(projection.groups.empty());
    EXPECT_TRUE(projection.incomplete);
    EXPECT_TRUE(projection.absolute_display);
    EXPECT_EQ(projection.record_id, RECORD);
}

// Stale means the requested revision or context differs from the distribution's. Stale projections
// still list every row and echo the requested revision.
TEST(CurrentProjection, StaleAgainstRevisionOrContext) {
    const auto current_rows = project(two_wires()).value().rows;
    struct Case {
        std::uint64_t revision;
        ObjectId context;
        bool stale;
    };
    for (const Case& c : std::vector<Case>{{REVISION, CONTEXT_ID, false},
                                           {REVISION + 1, CONTEXT_ID, true},
                                           {REVISION, OTHER_CONTEXT_ID, true}}) {
        // Called directly with an empty name list so that only context and revision vary.
        const auto projection = project_currents(RECORD, two_wires(), c.context, c.revision, false, {}).value();
        EXPECT_EQ(projection.stale, c.stale);
        EXPECT_EQ(projection.document_revision, c.revision);
        EXPECT_EQ(projection.rows.size(), current_rows.size());
    }
}

// One sample past CURRENT_PROJECTION_ROW_LIMIT makes the whole call fail with
// RfResourceLimitExceeded; no shortened projection is returned.
TEST(CurrentProjection, MoreSamplesThanTheBoundFail) {
    std::vector<solver::SegmentCurrent> samples(CURRENT_PROJECTION_ROW_LIMIT + 1, current(0, 0, 0.5, 1.0, 0.0));
    const auto result = project(output_with(std::move(samples), 1.0));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, DomainErrorCode::RfResourceLimitExceeded);
    EXPECT_EQ(result.error().detail, "Current projection exceeds its sample bound");
}

}  // namespace
}  // namespace orvex::app
