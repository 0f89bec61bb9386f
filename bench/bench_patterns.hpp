#pragma once

// Radiation patterns shared by the pattern benchmarks.

#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/solver/contract/results.hpp"

#include <cmath>
#include <cstddef>

namespace orvex::bench {

inline constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

// The largest grid the mesh admits: 400 azimuths x 250 elevations, 100,000
// samples and 199,200 triangles. `azimuth_lobe` gives the level in dB (at
// most 0) of an azimuth in radians; the level also falls off with elevation.
template <typename Lobe>
solver::RadiationPattern largest_pattern_grid(Lobe azimuth_lobe, std::size_t peak_azimuth_index) {
    constexpr int azimuths = 400;
    constexpr int elevations = 250;
    solver::RadiationPattern pattern;
    pattern.samples.reserve(azimuths * elevations);
    for (int e = 0; e < elevations; ++e)
        for (int a = 0; a < azimuths; ++a) {
            const double az = 360.0 * a / azimuths * RADIANS_PER_DEGREE;
            const double el = -90.0 + 180.0 * e / (elevations - 1);
            const double rel = azimuth_lobe(az) - 0.1 * std::abs(el);
            pattern.samples.push_back({true, 6.0 + rel, az, el * RADIANS_PER_DEGREE, rel, false});
        }
    pattern.peak_index = (elevations / 2) * azimuths + peak_azimuth_index;
    return pattern;
}

// A recorded physical calculation at 14.2 MHz showing `pattern`.
inline app::MeasurementEntry pattern_entry(const solver::RadiationPattern& pattern) {
    const auto id = *domain::parse_object_id("40000000-0000-4000-8000-000000000001");
    return app::MeasurementEntry{app::RfProvenance{.backend_id = "bench",
                                                   .backend_version = "1",
                                                   .document_instance_id = id,
                                                   .source_revision = 1,
                                                   .result_nature = domain::ResultNature::PhysicalCalculation,
                                                   .operation = app::AnalysisOperation::SingleFrequency},
                                 id, 14.2e6, &pattern};
}

}  // namespace orvex::bench
