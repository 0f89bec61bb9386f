/*
 * Tests the building of 2D cuts and 3D meshes from solver radiation patterns. build_pattern_cut
 * takes one or more measurement entries and picks the samples in a fixed-azimuth or
 * fixed-elevation plane. It orders them by cut angle and scales each to a value and a radius
 * between the dB floor and the peak, reporting a status, peak, largest gap, closure and
 * front-to-back ratio per source. build_pattern_mesh turns an elevation-major grid into vertices
 * and banded triangles. The grid helper samples a gain function and tracks the peak index; request
 * converts degrees to radians.
 */
#include "orvex/app/pattern/pattern.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::DomainErrorCode;

// The degrees-to-radians factor.
constexpr double RAD = 0.017453292519943295;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const ObjectId RECORD_A = object_id("40000000-0000-4000-8000-00000000000a");
const ObjectId RECORD_B = object_id("40000000-0000-4000-8000-00000000000b");

// Both ends are included. The 1e-9 slack keeps accumulated rounding from dropping the last value:
// steps(0, 355, 5) gives 72 values and steps(-90, 90, 5) gives 37.
std::vector<double> steps(double first, double last, double step) {
    std::vector<double> values;
    for (double v = first; v <= last + 1e-9; v += step)
        values.push_back(v);
    return values;
}

// Relative gain as a function of azimuth and elevation in degrees.
using GainShape = std::function<double(double, double)>;

// Elevation-major grid; the peak is the last sample with the highest gain.
solver::RadiationPattern grid(const std::vector<double>& azimuths, const std::vector<double>& elevations,
                              const GainShape& relative, std::optional<double> peak_dbi = std::nullopt) {
    solver::RadiationPattern pattern;
    for (double el : elevations)
        for (double az : azimuths) {
            const double rel = relative(az, el);
            solver::PatternSample sample;
            sample.absolute = peak_dbi.has_value();
            sample.relative_db = rel;
            sample.gain_db = peak_dbi.value_or(0.0) + rel;
            sample.azimuth_rad = az * RAD;
            sample.elevation_rad = el * RAD;
            // Relative gains at -999.99 dB or lower stand for directions below the solver's floor.
            sample.below_floor = rel <= -999.99;
            // Using >= lets a later tie take over the peak index, and the empty check seats the
            // first sample as the initial peak.
            if (pattern.samples.empty() || rel >= pattern.samples[pattern.peak_index].relative_db)
                pattern.peak_index = pattern.samples.size();
            pattern.samples.push_back(sample);
        }
    return pattern;
}

// Cardioid-like: 0 dB at azimuth 0 on the horizon, -20 dB straight back.
double front_heavy(double az, double el) {
    // Worked values: azimuth 0 on the horizon gives 0 dB, azimuth 90 gives -10 dB and azimuth 180
    // gives -20 dB. Each degree of elevation costs a further 0.1 dB.
    return -10.0 * (1.0 - std::cos(az * RAD)) - 0.1 * std::abs(el);
}

solver::RadiationPattern full_grid(std::optional<double> peak_dbi = std::nullopt) {
    // A full sphere of 72 azimuths by 37 elevations at 5 degree steps.
    return grid(steps(0, 355, 5), steps(-90, 90, 5), front_heavy, peak_dbi);
}

MeasurementEntry entry(const solver::RadiationPattern* pattern, const ObjectId& record = RECORD_A) {
    return MeasurementEntry{make_rf_provenance(context_at(), AnalysisOperation::SingleFrequency), record, FREQUENCY,
                            pattern};
}

PatternCutRequest request(double angle_deg, bool fixed_azimuth = true, double floor_db = -40.0, bool linear = false,
                          bool absolute = false) {
    // The angle is passed in radians; the field order is angle, floor, fixed azimuth, linear,
    // absolute.
    return PatternCutRequest{angle_deg * RAD, floor_db, fixed_azimuth, linear, absolute};
}

std::vector<double> angles(const PatternCutSeries& series) {
    std::vector<double> out;
    for (const auto& point : series.points)
        out.push_back(point.angle_deg);
    return out;
}

// A fixed azimuth of 0 gives a vertical cut, which also takes the samples at azimuth 180 from
// behind.
TEST(PatternCut, VerticalCutThroughTheFullGridIsClosedWithoutDuplicatePoles) {
    const auto pattern = full_grid();
    const auto cut = build_pattern_cut({entry(&pattern)}, request(0.0)).value();
    ASSERT_EQ(cut.series.size(), 1u);
    const auto& series = cut.series[0];
    EXPECT_EQ(series.status, PatternCutStatus::Ok);
    // 37 front elevations plus 35 from behind; the poles only once.
    ASSERT_EQ(series.points.size(), 72u);
    const auto positions = angles(series);
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i], 5.0 * static_cast<double>(i), 1e-9) << i;
    EXPECT_TRUE(series.closed);
    EXPECT_NEAR(series.max_gap_deg, 5.0, 1e-9);
    EXPECT_EQ(series.record_id, RECORD_A);
    EXPECT_EQ(series.frequency_hz, FREQUENCY);
    EXPECT_EQ(cut.reference_db, 0.0);
    EXPECT_EQ(cut.floor_level_db, -40.0);

    ASSERT_TRUE(series.peak.has_value());
    EXPECT_NEAR(series.peak->cut_relative_db, 0.0, 1e-12);
    EXPECT_NEAR(series.peak->cut_angle_deg, 0.0, 1e-9);
    EXPECT_NEAR(series.peak->pattern_azimuth_deg, 0.0, 1e-9);
    EXPECT_NEAR(series.peak->pattern_elevation_deg, 0.0, 1e-9);
    // Best sample straight back is on the horizon at -20 dB.
    ASSERT_TRUE(series.front_to_back_db.has_value());
    // The front-to-back ratio is 0 dB at the front minus the -20 dB at the back.
    EXPECT_NEAR(*series.front_to_back_db, 20.0, 1e-9);
}

TEST(PatternCut, OutOfRangeRequestsFail) {
    const auto pattern = full_grid();
    struct Case {
        double angle_deg;
        bool fixed_azimuth;
        double floor_db;
        bool ok;
    };
    // Passing cases reach azimuth 359.9 and elevation ±90 with floors of -1 and -120 dB. Azimuth
    // 360 or -0.1, elevation ±90.5, a floor of -0.5 or -120.5, and NaN are rejected.
    const Case cases[] = {
        {0.0, true, -40.0, true},     {359.9, true, -120.0, true}, {90.0, false, -1.0, true},
        {-90.0, false, -40.0, true},  {360.0, true, -40.0, false}, {-0.1, true, -40.0, false},
        {90.5, false, -40.0, false},  {-90.5, false, -40.0, false}, {NaN, true, -40.0, false},
        {NaN, false, -40.0, false},   {0.0, true, -0.5, false},    {0.0, true, -120.5, false},
        {0.0, true, NaN, false},
    };
    for (const auto& c : cases) {
        const auto cut = build_pattern_cut({entry(&pattern)}, request(c.angle_deg, c.fixed_azimuth, c.floor_db));
        EXPECT_EQ(cut.has_value(), c.ok) << c.angle_deg << " " << c.floor_db;
        if (!cut) {
            EXPECT_EQ(cut.error().code, DomainErrorCode::InvalidArgument);
            EXPECT_EQ(cut.error().detail, "Pattern cut angle or dB floor is outside the supported range");
        }
    }
}

TEST(PatternCut, HalfSpaceHorizontalCutIsOpenAtTheWrap) {
    // The grid covers only azimuths 0 to 180, so the cut at elevation 0 has 37 points and a 180
    // degree gap at the wrap, leaving it open.
    const auto pattern = grid(steps(0, 180, 5), steps(-90, 90, 5), front_heavy);
    const auto cut = build_pattern_cut({entry(&pattern)}, request(0.0, false)).value();
    const auto& series = cut.series[0];
    EXPECT_EQ(series.points.size(), 37u);
    EXPECT_NEAR(series.max_gap_deg, 180.0, 1e-9);
    EXPECT_FALSE(series.closed);
}

TEST(PatternCut, PerSourceProblemsAreStatusesBesideNormalSeries) {
    const auto relative = full_grid();
    const auto absolute = full_grid(6.0);
    const auto silent = grid(steps(0, 355, 5), steps(-90, 90, 5), [](double, double) { return -999.99; });
    // Azimuths 10 to 20 hold no sample at azimuth 0 or 180, so a vertical cut there finds nothing.
    const auto no_cut = grid(steps(10, 20, 5), steps(0, 10, 5), front_heavy);
    struct Case {
        std::vector<MeasurementEntry> sources;
        bool absolute;
        std::vector<PatternCutStatus> statuses;
        double reference_db;
    };
    // A problem in one source becomes that series' status while the other source still cuts
    // normally. In absolute mode the reference is the absolute source's 6 dBi peak, so the floor
    // level is 6 − 40 = -34.
    const Case cases[] = {
        {{entry(nullptr), entry(&relative, RECORD_B)}, false, {PatternCutStatus::NoPattern, PatternCutStatus::Ok}, 0.0},
        {{entry(&relative), entry(&absolute, RECORD_B)},
         true,
         {PatternCutStatus::AbsoluteUnavailable, PatternCutStatus::Ok},
         6.0},
        {{entry(&silent), entry(&no_cut)}, false, {PatternCutStatus::BelowFloor, PatternCutStatus::NoSamples}, 0.0},
    };
    for (const auto& c : cases) {
        const auto cut = build_pattern_cut(c.sources, request(0.0, true, -40.0, false, c.absolute)).value();
        ASSERT_EQ(cut.series.size(), c.statuses.size());
        for (std::size_t i = 0; i < c.statuses.size(); ++i) {
            EXPECT_EQ(cut.series[i].status, c.statuses[i]) << i;
            EXPECT_EQ(cut.series[i].record_id, c.sources[i].record_id);
            // BelowFloor series may still carry points, so only the other failing statuses must be
            // empty.
            if (c.statuses[i] != PatternCutStatus::Ok && c.statuses[i] != PatternCutStatus::BelowFloor) {
                EXPECT_TRUE(cut.series[i].points.empty());
                EXPECT_FALSE(cut.series[i].peak.has_value());
            }
        }
        EXPECT_NEAR(cut.reference_db, c.reference_db, 1e-12);
        EXPECT_NEAR(cut.floor_level_db, c.reference_db - 40.0, 1e-12);
    }
}

TEST(PatternCut, LevelsScaleBetweenFloorAndPeak) {
    // One ring at elevation 0; azimuth picks the relative gain.
    const std::vector<double> gains = {0.0, -3.0, -30.0, -35.0, -999.99};
    solver::RadiationPattern ring;
    for (std::size_t i = 0; i < gains.size(); ++i) {
        solver::PatternSample sample;
        // The ring lies on the horizon at 60 degree steps; the elevation keeps its default.
        sample.azimuth_rad = 60.0 * static_cast<double>(i) * RAD;
        sample.relative_db = gains[i];
        sample.gain_db = gains[i];
        sample.below_floor = gains[i] <= -999.99;
        ring.samples.push_back(sample);
    }
    const double p = std::pow(10.0, -3.0);  // floor power at -30 dB
    struct Case {
        bool linear;
        std::size_t index;
        std::optional<double> value;
        std::optional<double> radius;
        bool clipped;
    };
    // In dB, radius = (value − floor) / (0 − floor), so -3 dB maps to 27 / 30 = 0.9. -35 dB is
    // clipped to the -30 dB floor at radius 0, and -999.99 has neither a value nor a radius. In
    // linear mode, radius = (P − p) / (1 − p).
    const Case cases[] = {
        {false, 0, 0.0, 1.0, false},
        {false, 1, -3.0, 0.9, false},
        {false, 2, -30.0, 0.0, false},  // exactly at the floor
        {false, 3, -30.0, 0.0, true},
        {false, 4, std::nullopt, std::nullopt, true},
        {true, 0, 1.0, 1.0, false},
        {true, 1, std::pow(10.0, -0.3), (std::pow(10.0, -0.3) - p) / (1.0 - p), false},
        {true, 2, p, 0.0, false},
        {true, 3, p, 0.0, true},
    };
    for (const auto& c : cases) {
        // A fixed elevation of 0 gives a horizontal cut, so the point index follows the azimuth
        // order 0, 60, 120, and so on.
        const auto cut = build_pattern_cut({entry(&ring)}, request(0.0, false, -30.0, c.linear)).value();
        const auto& point = cut.series[0].points.at(c.index);
        ASSERT_EQ(point.value.has_value(), c.value.has_value()) << c.index;
        if (c.value) {
            EXPECT_NEAR(*point.value, *c.value, 1e-12) << c.linear << " " << c.index;
            EXPECT_NEAR(*point.radius, *c.radius, 1e-12) << c.linear << " " << c.index;
        }
        EXPECT_EQ(point.radius.has_value(), c.radius.has_value());
        EXPECT_EQ(point.clipped, c.clipped) << c.linear << " " << c.index;
    }
}

TEST(PatternMesh, FullGridGivesAClosedRingOfTriangles) {
    const auto pattern = full_grid();
    const auto mesh = build_pattern_mesh(entry(&pattern), false, false, -40.0).value();
    EXPECT_EQ(mesh.azimuth_count, 72u);
    EXPECT_EQ(mesh.elevation_count, 37u);
    EXPECT_TRUE(mesh.closed);
    ASSERT_EQ(mesh.vertices.size(), 72u * 37u);
    // 36 elevation bands × 72 columns × 2 triangles = 5184. Vertex indices are row × 72 + column.
    ASSERT_EQ(mesh.triangles.size(), 5184u);
    using Tri = std::array<std::uint32_t, 3>;
    // Each cell splits into (i, i + 72, i + 73) and (i, i + 73, i + 1).
    EXPECT_EQ(mesh.triangles[0], (Tri{0, 72, 73}));
    EXPECT_EQ(mesh.triangles[1], (Tri{0, 73, 1}));
    // The last column of the first band wraps round to azimuth 0.
    EXPECT_EQ(mesh.triangles[142], (Tri{71, 143, 72}));
    EXPECT_EQ(mesh.triangles[143], (Tri{71, 72, 0}));
    EXPECT_EQ(mesh.frequency_hz, FREQUENCY);

    // Elevation 0, azimuth 0 is the peak: radius 1 on the x axis.
    const auto& peak = mesh.vertices[18 * 72 + 0];
    EXPECT_TRUE(peak.has_radius);
    EXPECT_NEAR(peak.radius, 1.0, 1e-12);
    EXPECT_NEAR(peak.x, 1.0, 1e-12);
    EXPECT_NEAR(peak.y, 0.0, 1e-12);
    EXPECT_NEAR(peak.z, 0.0, 1e-12);
    // Azimuth 90 on the horizon: -10 dB, radius 0.75 along y.
    const auto& side = mesh.vertices[18 * 72 + 18];
    EXPECT_NEAR(side.azimuth_deg, 90.0, 1e-9);
    // On a -40 dB floor, -10 dB gives (−10 + 40) / 40 = 0.75.
    EXPECT_NEAR(side.radius, 0.75, 1e-12);
    EXPECT_NEAR(side.y, 0.75, 1e-12);
    EXPECT_NEAR(side.x, 0.0, 1e-12);
}

TEST(PatternMesh, HalfSpaceGridLeavesTheRingOpen) {
    const auto pattern = grid(steps(0, 180, 5), steps(-90, 90, 5), front_heavy);
    const auto mesh = build_pattern_mesh(entry(&pattern), true, false, -40.0).value();
    EXPECT_FALSE(mesh.closed);
    // 37 azimuths with no wrap leave 36 columns over 36 bands.
    EXPECT_EQ(mesh.triangles.size(), 2u * 36u * 36u);
    const auto two = grid({0.0, 90.0}, {0.0, 45.0}, front_heavy);
    // Azimuths 0 and 90 alone do not close the ring, which leaves one cell of two triangles.
    const auto narrow = build_pattern_mesh(entry(&two), false, false, -40.0).value();
    EXPECT_FALSE(narrow.closed);
    EXPECT_EQ(narrow.triangles.size(), 2u);
}

TEST(PatternMesh, BelowFloorDirectionsHaveNoRadius) {
    const auto pattern = grid(steps(0, 355, 5), steps(-90, 90, 5), [](double az, double el) {
        return az == 180.0 ? -999.99 : front_heavy(az, el);
    });
    const auto mesh = build_pattern_mesh(entry(&pattern), false, false, -40.0).value();
    // Column 36 is azimuth 180, where the gain function returns the below-floor marker.
    const auto& back = mesh.vertices[18 * 72 + 36];
    EXPECT_TRUE(back.below_floor);
    EXPECT_FALSE(back.has_radius);
    EXPECT_EQ(back.radius, 0.0);
    // A vertex with no radius sits at the origin.
    EXPECT_EQ(back.x, 0.0);
}

TEST(PatternMesh, BadRequestsAndShapesFail) {
    const auto relative = full_grid();
    const auto one_elevation = grid(steps(0, 355, 5), {0.0}, front_heavy);
    // 400 azimuths by 252 elevations is rejected by the triangle-count bound.
    const auto too_fine = grid(steps(0, 399, 1), steps(0, 251, 1), [](double, double) { return 0.0; });
    struct Case {
        const solver::RadiationPattern* pattern;
        bool absolute;
        double floor_db;
        DomainErrorCode code;
        std::string detail;
    };
    const Case cases[] = {
        {nullptr, false, -40.0, DomainErrorCode::InvalidSolverResult, "3D pattern source is unavailable"},
        {&relative, false, -0.5, DomainErrorCode::InvalidArgument, "3D pattern request is unavailable or invalid"},
        {&relative, false, NaN, DomainErrorCode::InvalidArgument, "3D pattern request is unavailable or invalid"},
        {&relative, true, -40.0, DomainErrorCode::InvalidArgument, "3D pattern request is unavailable or invalid"},
        {&one_elevation, false, -40.0, DomainErrorCode::InvalidSolverResult,
         "3D pattern requires at least two azimuths and elevations"},
        {&too_fine, false, -40.0, DomainErrorCode::NumericOverflow, "3D pattern triangle count exceeds its bound"},
    };
    for (const auto& c : cases) {
        // Asking for absolute gain from a relative pattern fails the whole mesh here, unlike a
        // cut, where it becomes a series status.
        const auto mesh = build_pattern_mesh(entry(c.pattern), false, c.absolute, c.floor_db);
        ASSERT_FALSE(mesh) << c.detail;
        EXPECT_EQ(mesh.error().code, c.code);
        EXPECT_EQ(mesh.error().detail, c.detail);
    }
}

TEST(PatternMesh, AbsoluteModeScalesAgainstTheHighestGain) {
    const auto pattern = full_grid(8.0);
    // The 8 dBi peak takes radius 1, and the -20 dB floor makes the scale 20 dB wide.
    const auto mesh = build_pattern_mesh(entry(&pattern), false, true, -20.0).value();
    EXPECT_NEAR(mesh.vertices[18 * 72].radius, 1.0, 1e-12);
    EXPECT_EQ(mesh.vertices[18 * 72].kind, 1u);
    EXPECT_NEAR(mesh.vertices[18 * 72].gain_db, 8.0, 1e-12);
    // Azimuth 90 is 10 dB down, so its radius is (20 − 10) / 20 = 0.5.
    EXPECT_NEAR(mesh.vertices[18 * 72 + 18].radius, 0.5, 1e-12);  // -10 dB of a 20 dB range
}

}  // namespace
}  // namespace orvex::app
