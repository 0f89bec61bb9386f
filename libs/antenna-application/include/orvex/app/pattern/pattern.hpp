#pragma once

#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the pattern views draw: 2-D polar cuts through one or more radiation
// patterns and a 3-D surface over one pattern's grid. Both scale gains between
// a dB floor and the peak, in dB or linear power. Pure functions; angles are
// degrees in every output field unless the name says radians.
// ---------------------------------------------------------------------------

struct PatternCutRequest {
    double angle_rad = 0.0;  // azimuth for a fixed-azimuth cut, else elevation
    double floor_db = -40.0;  // [-120, -1]
    bool fixed_azimuth = true;  // vertical cut through the zenith; else a cone at fixed elevation
    bool linear = false;  // radii on a linear power scale
    bool absolute = false;  // absolute gains in dBi instead of relative to each peak
    friend bool operator==(const PatternCutRequest&, const PatternCutRequest&) = default;
};

enum class PatternCutStatus : std::uint8_t {
    Ok = 0,
    NoPattern = 1,
    NoSamples = 2,  // no sample lies on the cut
    AbsoluteUnavailable = 3,  // absolute requested, the pattern is relative-only
    BelowFloor = 4,  // every point is below the backend's floor marker
};

struct PatternCutPoint {
    std::uint64_t kind = 0;  // the sample's absolute flag
    double gain_db = 0.0;
    std::optional<double> value;  // plotted level, dB or linear power
    std::optional<double> radius;  // 0..1
    double angle_deg = 0.0;  // position along the cut
    double azimuth_deg = 0.0;
    double elevation_deg = 0.0;
    double relative_db = 0.0;
    bool below_floor = false;
    bool clipped = false;  // below the backend's floor marker or the requested floor
    friend bool operator==(const PatternCutPoint&, const PatternCutPoint&) = default;
};

struct PatternCutPeak {
    // The cut point with the highest relative_db.
    std::uint64_t cut_kind = 0;
    double cut_gain_db = 0.0;
    double cut_relative_db = 0.0;
    double cut_angle_deg = 0.0;
    // The pattern's peak sample.
    std::uint64_t pattern_kind = 0;
    double pattern_gain_db = 0.0;
    double pattern_azimuth_deg = 0.0;
    double pattern_elevation_deg = 0.0;
    friend bool operator==(const PatternCutPeak&, const PatternCutPeak&) = default;
};

struct PatternCutSeries {
    std::optional<PatternCutPeak> peak;
    std::optional<double> front_to_back_db;
    RfProvenance provenance;
    domain::ObjectId record_id;
    double frequency_hz = 0.0;
    std::vector<PatternCutPoint> points;  // ascending angle_deg
    double max_gap_deg = 360.0;  // wrap-around gap included
    bool closed = false;  // drawn as a closed curve
    PatternCutStatus status = PatternCutStatus::Ok;
    friend bool operator==(const PatternCutSeries&, const PatternCutSeries&) = default;
};

struct PatternCut {
    std::vector<PatternCutSeries> series;  // one per source, in source order
    PatternCutRequest request;
    double reference_db = 0.0;  // level at radius 1
    double floor_level_db = 0.0;  // floor_db + reference_db
    friend bool operator==(const PatternCut&, const PatternCut&) = default;
};

struct PatternMeshVertex {
    bool has_radius = false;  // clear below the backend's floor marker
    double radius = 0.0;
    std::uint64_t kind = 0;
    double gain_db = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double azimuth_deg = 0.0;
    double elevation_deg = 0.0;
    double relative_db = 0.0;
    bool below_floor = false;
    friend bool operator==(const PatternMeshVertex&, const PatternMeshVertex&) = default;
};

inline constexpr std::uint64_t PATTERN_MESH_MAX_TRIANGLES = 200000;

struct PatternMesh {
    RfProvenance provenance;
    std::vector<PatternMeshVertex> vertices;  // elevation-major, index = elevation x azimuth_count + azimuth
    std::vector<std::array<std::uint32_t, 3>> triangles;
    double frequency_hz = 0.0;
    std::uint64_t azimuth_count = 0;
    std::uint64_t elevation_count = 0;
    bool closed = false;  // the azimuth ring wraps around
    friend bool operator==(const PatternMesh&, const PatternMesh&) = default;
};

// Fails only on an out-of-range angle or floor; per-source problems are the
// series' status.
[[nodiscard]] domain::Result<PatternCut> build_pattern_cut(const std::vector<MeasurementEntry>& sources,
                                                           const PatternCutRequest& request);

[[nodiscard]] domain::Result<PatternMesh> build_pattern_mesh(const MeasurementEntry& source, bool linear,
                                                             bool absolute, double floor_db);

}  // namespace orvex::app
