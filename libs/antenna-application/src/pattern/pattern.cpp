/*
 * Turns solver radiation patterns into two products: a 2D cut across several measurements and a 3D
 * mesh of one measurement. Both use a radius scale on which the floor level maps to 0 and the
 * reference level to 1. build_pattern_cut sends each source through cut_series and cut_point,
 * which keep the samples lying on a fixed-azimuth or fixed-elevation circle. It also gathers the
 * highest absolute gain across every source, and only then scales the points, because the shared
 * reference is known only once every series is built. build_pattern_mesh recovers the azimuth and
 * elevation grid from the samples, bounds its size, places one vertex per grid direction and joins
 * neighbouring rows into triangles, with scale_level shared by both paths.
 */
#include "orvex/app/pattern/pattern.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstddef>
#include <limits>
#include <utility>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
// Angles, in degrees after conversion from radians, match when they are this close: a sample on a
// cut, a back azimuth, a pole.
constexpr double ANGLE_TOLERANCE_DEG = 1e-7;

double degrees(double radians) { return radians * DEGREES_PER_RADIAN; }

// std::strong_order puts -0.0 before +0.0 and NaNs at the ends, so sorts built on it stay well
// defined even when angles or levels are NaN.
bool total_less(double a, double b) { return std::strong_order(a, b) < 0; }

// Accepted floors, in dB below the reference level, for both cuts and meshes.
bool floor_in_range(double floor_db) { return floor_db >= -120.0 && floor_db <= -1.0; }

bool near(double a, double b) { return std::abs(a - b) <= ANGLE_TOLERANCE_DEG; }

// Reference level v and floor level K = floor + v, shared by cut and mesh.
struct LevelScale {
    double reference_db = 0.0;
    double floor_db = 0.0;
    // Must be set to floor_db + reference_db before scale_level runs; both builders first
    // construct the scale with 0 here and fill it in afterwards.
    double floor_level_db = 0.0;
    // linear maps power ratios instead of dB; absolute takes gain_db instead of relative_db as the
    // level.
    bool linear = false;
    bool absolute = false;
};

// value is the level on the chosen scale, dB or power ratio, after raising it to the floor;
// clipped marks a level that was under the floor.
struct ScaledLevel {
    double value = 0.0;
    double radius = 0.0;
    bool clipped = false;
};

// Raises x to the floor level k and maps k..reference onto 0..1. A NaN level becomes k without
// being marked clipped, since k > NaN is false. With floor -40 and reference 0, a level of -10
// gives (-10 + 40) / 40 = 0.75 in dB, but (0.1 - 0.0001) / (1 - 0.0001) ≈ 0.0999 on the linear
// scale.
ScaledLevel scale_level(const LevelScale& scale, double gain_db, double relative_db) {
    const double x = scale.absolute ? gain_db : relative_db;
    const double k = scale.floor_level_db;
    const double y = std::isnan(x) ? k : std::max(x, k);
    ScaledLevel out;
    out.clipped = k > x;
    double radius = 0.0;
    if (scale.linear) {
        const double floor_power = std::pow(10.0, k / 10.0);
        out.value = std::pow(10.0, y / 10.0);
        radius = (out.value - floor_power) / (std::pow(10.0, scale.reference_db / 10.0) - floor_power);
    } else {
        out.value = y;
        // Because k = floor_db + reference_db, dividing by -floor_db puts a level equal to the
        // reference at radius 1.
        radius = (y - k) / -scale.floor_db;
    }
    // max then min, so that a NaN radius stays NaN.
    radius = std::max(0.0, radius);
    out.radius = std::min(1.0, radius);
    return out;
}

// Defaults for too few angles to judge: the whole circle counts as one gap and the set is not
// closed.
struct GapAnalysis {
    double max_gap_deg = 360.0;
    bool closed = false;
};

// angles sorted ascending, at least one.
GapAnalysis analyse_gaps(const std::vector<double>& angles) {
    // One gap per angle, counting the wrap-around gap from the last angle past 360 back to the
    // first, so the median of the n gaps is gaps[n / 2].
    std::vector<double> gaps;
    gaps.reserve(angles.size());
    for (std::size_t i = 1; i < angles.size(); ++i)
        gaps.push_back(angles[i] - angles[i - 1]);
    gaps.push_back(angles.front() + 360.0 - angles.back());
    std::sort(gaps.begin(), gaps.end(), total_less);
    const double max_gap = gaps.back();
    const double median_gap = gaps[angles.size() / 2];
    // Closed means no gap reaches twice the median spacing. Angles 0, 10, ..., 350 have every gap
    // 10, so 20 > 10 and the set is closed. Angles 0 to 180 in steps of 10 leave a wrap gap of 180
    // against a median of 10, so that set is open.
    return {max_gap, 2.0 * median_gap - ANGLE_TOLERANCE_DEG > max_gap};
}

// Sort key whose unsigned order is the total order of doubles.
std::uint64_t total_order_key(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // Negative values have every bit flipped, so larger magnitudes sort lower. Non-negative values
    // get the sign bit set, so they sort above every negative; -1.0 keys below -0.0, which keys
    // below +0.0.
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

double from_total_order_key(std::uint64_t key) {
    // Inverts total_order_key: a set top bit marks a non-negative value, so clearing it restores
    // the bits, and otherwise the bits were complemented.
    return std::bit_cast<double>((key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key);
}

// The angles in degrees, sorted by total order, neighbours that compare equal
// removed. Sorting integer keys and skipping runs of one value keeps this
// cheap on the largest grids.
std::vector<double> distinct_angles(const std::vector<solver::PatternSample>& samples,
                                    double solver::PatternSample::*angle_rad) {
    std::vector<std::uint64_t> keys;
    keys.reserve(samples.size());
    for (const auto& sample : samples) {
        const auto key = total_order_key(degrees(sample.*angle_rad));
        // Skipping a key equal to the previous one drops, before the sort, the runs of repeated
        // angles that a regular grid produces.
        if (keys.empty() || keys.back() != key)
            keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<double> values;
    values.reserve(keys.size());
    for (const auto key : keys) {
        const double value = from_total_order_key(key);
        // Distinct keys can still compare equal as doubles: -0.0 and +0.0 both survive unique, and
        // this check keeps only the first, -0.0.
        if (values.empty() || !(values.back() == value))
            values.push_back(value);
    }
    return values;
}

// Gives the sample's position around the cut circle, or nothing when the sample is off the cut.
// Without fixed_azimuth the cut runs at constant elevation and the position is the azimuth. With
// it, samples on the cut azimuth give their elevation, and samples on the opposite azimuth carry
// the circle over the back. For a cut at azimuth 0, azimuth 180 with elevation 30 lands at 150,
// and azimuth 0 with elevation -30 lands at 330.
std::optional<PatternCutPoint> cut_point(const solver::PatternSample& sample, const PatternCutRequest& request,
                                         double angle_deg, double opposite_deg) {
    const double azimuth = degrees(sample.azimuth_rad);
    const double elevation = degrees(sample.elevation_rad);
    double position = 0.0;
    if (!request.fixed_azimuth) {
        if (!near(elevation, angle_deg))
            return std::nullopt;
        position = azimuth;
    } else if (near(azimuth, angle_deg)) {
        position = std::fmod(elevation, 360.0);
        if (position < 0.0)
            position += 360.0;
    } else if (near(azimuth, opposite_deg) && !near(std::abs(elevation), 90.0)) {
        // The poles come from the front half only.
        position = std::fmod(180.0 - elevation, 360.0);
        if (position < 0.0)
            position += 360.0;
    } else {
        return std::nullopt;
    }
    PatternCutPoint point;
    // kind 1 marks an absolute gain and 0 a relative level; in absolute mode build_pattern_cut
    // leaves kind 0 points unscaled.
    point.kind = sample.absolute ? 1 : 0;
    point.gain_db = sample.gain_db;
    point.angle_deg = position;
    point.azimuth_deg = azimuth;
    point.elevation_deg = elevation;
    point.relative_db = sample.relative_db;
    point.below_floor = sample.below_floor;
    return point;
}

// Highest relative_db by total order; the later one among equals.
template <typename Range, typename Accept>
auto best_relative(const Range& range, Accept accept) -> decltype(&*std::begin(range)) {
    // Stays null when no item is accepted, which find_peak uses to skip the peak or the
    // front-to-back value.
    decltype(&*std::begin(range)) best = nullptr;
    for (const auto& item : range)
        if (accept(item) && (best == nullptr || std::strong_order(item.relative_db, best->relative_db) >= 0))
            best = &item;
    return best;
}

// Fills the peak only when the cut has a point above the floor and the pattern's own peak sample
// exists and is above the floor. The peak pairs the cut's highest point with the whole pattern's
// peak direction. Front-to-back compares that peak with the best above-floor sample 180 degrees
// away in azimuth: a peak of 0 dB at 90 against -18 dB at 270 gives 18 dB.
void find_peak(PatternCutSeries& series, const solver::RadiationPattern& pattern) {
    const auto* cut_max = best_relative(series.points, [](const PatternCutPoint& p) { return !p.below_floor; });
    if (cut_max == nullptr || pattern.peak_index >= pattern.samples.size())
        return;
    const auto& peak_sample = pattern.samples[pattern.peak_index];
    if (peak_sample.below_floor)
        return;
    const double peak_azimuth = degrees(peak_sample.azimuth_rad);
    series.peak = PatternCutPeak{cut_max->kind,
                                 cut_max->gain_db,
                                 cut_max->relative_db,
                                 cut_max->angle_deg,
                                 peak_sample.absolute ? 1u : 0u,
                                 peak_sample.gain_db,
                                 peak_azimuth,
                                 degrees(peak_sample.elevation_rad)};
    // Back azimuths at or past 360 wrap, so a peak at azimuth 200 is compared with samples at 20.
    const double back = std::fmod(peak_azimuth + 180.0, 360.0);
    const auto* back_best = best_relative(pattern.samples, [&](const solver::PatternSample& s) {
        return !s.below_floor && near(degrees(s.azimuth_rad), back);
    });
    if (back_best != nullptr)
        series.front_to_back_db = peak_sample.relative_db - back_best->relative_db;
}

// The early returns leave the points empty and set the status to NoPattern or AbsoluteUnavailable.
// Absolute output depends on the first sample being absolute, which is taken to stand for the
// whole pattern. The NoSamples and BelowFloor statuses still go on to sorting, gap analysis and
// the peak search.
PatternCutSeries cut_series(const MeasurementEntry& source, const PatternCutRequest& request, double angle_deg,
                            double opposite_deg, std::optional<double>& running_max) {
    PatternCutSeries series{.peak = std::nullopt,
                            .front_to_back_db = std::nullopt,
                            .provenance = source.provenance,
                            .record_id = source.record_id,
                            .frequency_hz = source.frequency_hz,
                            .points = {},
                            .max_gap_deg = 360.0,
                            .closed = false,
                            .status = PatternCutStatus::Ok};
    if (source.pattern == nullptr) {
        series.status = PatternCutStatus::NoPattern;
        return series;
    }
    const auto& pattern = *source.pattern;
    if (request.absolute && (pattern.samples.empty() || !pattern.samples.front().absolute)) {
        series.status = PatternCutStatus::AbsoluteUnavailable;
        return series;
    }
    series.points.reserve(pattern.samples.size());
    for (const auto& sample : pattern.samples)
        if (auto point = cut_point(sample, request, angle_deg, opposite_deg))
            series.points.push_back(*point);
    if (series.points.empty())
        series.status = PatternCutStatus::NoSamples;
    else if (std::all_of(series.points.begin(), series.points.end(), [](const auto& p) { return p.below_floor; }))
        series.status = PatternCutStatus::BelowFloor;
    // Stable, so samples at the same position keep their order from the pattern.
    std::stable_sort(series.points.begin(), series.points.end(),
                     [](const PatternCutPoint& a, const PatternCutPoint& b) { return total_less(a.angle_deg, b.angle_deg); });

    // running_max is shared by every source, so each absolute series can raise the common
    // reference; NaN gains and below-floor points never count.
    if (request.absolute)
        for (const auto& point : series.points)
            if (point.kind == 1 && !point.below_floor && !std::isnan(point.gain_db))
                running_max = running_max ? std::max(*running_max, point.gain_db) : point.gain_db;

    // With fewer than three points the defaults remain: a 360-degree gap and an open cut.
    if (series.points.size() >= 3) {
        std::vector<double> angles;
        angles.reserve(series.points.size());
        for (const auto& point : series.points)
            angles.push_back(point.angle_deg);
        const auto gaps = analyse_gaps(angles);
        series.max_gap_deg = gaps.max_gap_deg;
        series.closed = gaps.closed;
    }
    find_peak(series, pattern);
    return series;
}

}  // namespace

// A fixed azimuth must lie in [0, 360) degrees and a fixed elevation in [-90, 90]. opposite_deg is
// the azimuth across the origin and only matters for vertical cuts; a cut at 270 gives 90.
domain::Result<PatternCut> build_pattern_cut(const std::vector<MeasurementEntry>& sources,
                                             const PatternCutRequest& request) {
    const double angle_deg = degrees(request.angle_rad);
    const bool angle_ok = request.fixed_azimuth ? (angle_deg >= 0.0 && angle_deg < 360.0) : std::abs(angle_deg) <= 90.0;
    if (!floor_in_range(request.floor_db) || !angle_ok)
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "Pattern cut angle or dB floor is outside the supported range");
    const double opposite_deg = std::fmod(180.0 + angle_deg, 360.0);

    PatternCut cut;
    cut.request = request;
    cut.series.reserve(sources.size());
    std::optional<double> running_max;
    for (const auto& source : sources)
        cut.series.push_back(cut_series(source, request, angle_deg, opposite_deg, running_max));

    // In absolute mode the reference is the highest absolute gain over every series, or 0 if there
    // was none; relative mode always uses 0. With a reference of 8.5 and a floor of -30, the floor
    // level is -21.5, and a point at 2 gets radius (2 + 21.5) / 30 ≈ 0.78.
    const LevelScale scale{request.absolute ? running_max.value_or(0.0) : 0.0, request.floor_db, 0.0, request.linear,
                           request.absolute};
    auto scaled = scale;
    scaled.floor_level_db = request.floor_db + scale.reference_db;
    for (auto& series : cut.series)
        for (auto& point : series.points) {
            // Below-floor points are marked clipped and get no value or radius.
            if (point.below_floor) {
                point.clipped = true;
                continue;
            }
            if (request.absolute && point.kind != 1)
                continue;
            const auto level = scale_level(scaled, point.gain_db, point.relative_db);
            point.value = level.value;
            point.radius = level.radius;
            point.clipped = level.clipped;
        }
    cut.reference_db = scaled.reference_db;
    cut.floor_level_db = scaled.floor_level_db;
    return cut;
}

// A missing pattern fails with InvalidSolverResult, and a bad floor or an absolute request without
// absolute samples fails with InvalidArgument. The grid is every pairing of the distinct azimuths
// with the distinct elevations.
domain::Result<PatternMesh> build_pattern_mesh(const MeasurementEntry& source, bool linear, bool absolute,
                                               double floor_db) {
    if (source.pattern == nullptr)
        return domain::fail(DomainErrorCode::InvalidSolverResult, "3D pattern source is unavailable");
    const auto& samples = source.pattern->samples;
    if (!floor_in_range(floor_db) || (absolute && (samples.empty() || !samples.front().absolute)))
        return domain::fail(DomainErrorCode::InvalidArgument, "3D pattern request is unavailable or invalid");

    std::vector<double> azimuths = distinct_angles(samples, &solver::PatternSample::azimuth_rad);
    std::vector<double> elevations = distinct_angles(samples, &solver::PatternSample::elevation_rad);
    const std::uint64_t h = azimuths.size();
    const std::uint64_t e = elevations.size();
    if (h < 2 || e < 2)
        return domain::fail(DomainErrorCode::InvalidSolverResult,
                            "3D pattern requires at least two azimuths and elevations");

    // Sized before any vertex or triangle is stored, so a malformed grid
    // cannot ask for unbounded memory.
    bool closed = false;
    // With only two azimuths no gap test is made: one column joins them and the mesh stays open.
    // Otherwise a closed set of azimuths gets one extra column, running from the last azimuth back
    // to the first.
    std::uint64_t columns = 1;
    if (h > 2) {
        closed = analyse_gaps(azimuths).closed;
        columns = closed ? h : h - 1;
    }
    std::uint64_t quads = 0;
    std::uint64_t triangle_count = 0;
    // Computes quads = columns × (e - 1) and two triangles per quad, checking each product for
    // overflow. Then the largest vertex index, h × e - 1, must fit the 32-bit indices that
    // triangles store.
    if (__builtin_mul_overflow(columns, e - 1, &quads) || __builtin_mul_overflow(quads, std::uint64_t{2}, &triangle_count))
        return domain::fail(DomainErrorCode::NumericOverflow, "3D pattern triangle count overflowed");
    if (triangle_count > PATTERN_MESH_MAX_TRIANGLES)
        return domain::fail(DomainErrorCode::NumericOverflow, "3D pattern triangle count exceeds its bound");
    if ((e - 1) * h + (h - 1) > std::numeric_limits<std::uint32_t>::max())
        return domain::fail(DomainErrorCode::NumericOverflow, "3D pattern index overflowed");

    LevelScale scale{0.0, floor_db, 0.0, linear, absolute};
    // The absolute reference is the strongest above-floor absolute gain of this mesh alone; the
    // strict > keeps the first of equal gains.
    if (absolute) {
        const solver::PatternSample* best = nullptr;
        for (const auto& sample : samples)
            if (sample.absolute && !sample.below_floor &&
                (best == nullptr || std::strong_order(sample.gain_db, best->gain_db) > 0))
                best = &sample;
        scale.reference_db = best != nullptr ? best->gain_db : 0.0;
    }
    scale.floor_level_db = floor_db + scale.reference_db;

    // The first sample of each grid direction; binary search over the distinct
    // angles finds the same sample as an exact-equality scan.
    constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> first_sample(h * e, NONE);
    // In grid order the next sample's angles are the same or the next ones,
    // so those are tried before searching.
    const auto locate = [](const std::vector<double>& values, std::size_t hint, double value) {
        if (hint < values.size() && values[hint] == value)
            return hint;
        if (hint + 1 < values.size() && values[hint + 1] == value)
            return hint + 1;
        return static_cast<std::size_t>(std::lower_bound(values.begin(), values.end(), value) - values.begin());
    };
    std::size_t az_index = 0;
    std::size_t el_index = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        az_index = locate(azimuths, az_index, degrees(samples[i].azimuth_rad));
        el_index = locate(elevations, el_index, degrees(samples[i].elevation_rad));
        if (az_index >= h || el_index >= e)
            continue;
        // Slots are row-major by elevation, h per row; only the first sample landing in a slot is
        // used, and later duplicates are ignored.
        const auto slot = el_index * h + az_index;
        if (first_sample[slot] == NONE)
            first_sample[slot] = i;
    }
    // Computed once per azimuth and reused in every elevation row.
    std::vector<double> cos_az(h);
    std::vector<double> sin_az(h);
    for (std::size_t l = 0; l < h; ++l) {
        cos_az[l] = std::cos(azimuths[l] * RADIANS_PER_DEGREE);
        sin_az[l] = std::sin(azimuths[l] * RADIANS_PER_DEGREE);
    }

    PatternMesh mesh{.provenance = source.provenance,
                     .vertices = {},
                     .triangles = {},
                     .frequency_hz = source.frequency_hz,
                     .azimuth_count = h,
                     .elevation_count = e,
                     .closed = closed};
    mesh.vertices.reserve(h * e);
    for (std::uint64_t k = 0; k < e; ++k) {
        const double el = elevations[k] * RADIANS_PER_DEGREE;
        const double cos_el = std::cos(el);
        const double sin_el = std::sin(el);
        for (std::uint64_t l = 0; l < h; ++l) {
            PatternMeshVertex vertex;
            vertex.azimuth_deg = azimuths[l];
            vertex.elevation_deg = elevations[k];
            // A slot with no sample keeps a default vertex; a below-floor sample carries its
            // levels but no radius or position.
            const std::size_t index = first_sample[k * h + l];
            if (index != NONE) {
                const auto& sample = samples[index];
                vertex.kind = sample.absolute ? 1 : 0;
                vertex.gain_db = sample.gain_db;
                vertex.relative_db = sample.relative_db;
                vertex.below_floor = sample.below_floor;
                if (!sample.below_floor) {
                    vertex.has_radius = true;
                    vertex.radius = scale_level(scale, sample.gain_db, sample.relative_db).radius;
                    // Spherical to Cartesian, with elevation measured from the x-y plane: azimuth
                    // 90, elevation 0 and radius 0.5 give about (0, 0.5, 0).
                    vertex.x = vertex.radius * (cos_el * cos_az[l]);
                    vertex.y = vertex.radius * (cos_el * sin_az[l]);
                    vertex.z = vertex.radius * sin_el;
                }
            }
            mesh.vertices.push_back(vertex);
        }
    }

    mesh.triangles.reserve(triangle_count);
    // Each quad joins rows k and k + 1 between columns l and l + 1, wrapping to column 0 on a
    // closed mesh. With h = 4, k = 0 and l = 3 the triangles are (3, 7, 4) and (3, 4, 0).
    for (std::uint64_t k = 0; k + 1 < e; ++k)
        for (std::uint64_t l = 0; l < columns; ++l) {
            const auto a = static_cast<std::uint32_t>(k * h + l);
            const auto b = static_cast<std::uint32_t>((k + 1) * h + l);
            const auto c = static_cast<std::uint32_t>((k + 1) * h + (l + 1) % h);
            const auto d = static_cast<std::uint32_t>(k * h + (l + 1) % h);
            mesh.triangles.push_back({a, b, c});
            mesh.triangles.push_back({a, c, d});
        }
    return mesh;
}

}  // namespace orvex::app
