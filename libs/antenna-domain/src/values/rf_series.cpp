#include "orvex/domain/values/rf_series.hpp"

#include <cmath>

namespace orvex::domain {

Result<double> validate_rf_reference_impedance(double reference_impedance_ohms) {
    if (!(reference_impedance_ohms > 0.0) || !std::isfinite(reference_impedance_ohms))
        return fail(DomainErrorCode::InvalidRfValue, "Reference impedance must be positive and finite");
    return reference_impedance_ohms;
}

Result<RfSnapshot> validate_rf_series(RfSnapshotProvenance provenance, ObjectId feed_id, std::string feed_name,
                                      double reference_impedance_ohms, std::vector<RfSnapshotSample> samples) {
    if (samples.size() > RF_SERIES_MAX_SAMPLES)
        return fail(DomainErrorCode::RfResourceLimitExceeded, "RF series sample limit exceeded");
    if (samples.empty())
        return fail(DomainErrorCode::InvalidRfSeries, "RF series must contain at least one sample");
    if (feed_name.empty() || feed_name.size() > RF_FEED_NAME_MAX_BYTES)
        return fail(DomainErrorCode::InvalidRfSeries, "RF Feed name must be non-empty and within the documented limit");
    // A NaN fails the comparison, so it is reported as out of order.
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (!(samples[i].frequency_hz > samples[i - 1].frequency_hz))
            return fail(DomainErrorCode::InvalidRfSeries, "RF series frequencies must be ascending and unique");
    }
    // Only after the order check, so every series it refuses keeps its
    // message: a zero, negative or infinite frequency (or a lone NaN) would
    // otherwise be exported as if it were a measured point.
    for (const RfSnapshotSample& sample : samples) {
        if (!std::isfinite(sample.frequency_hz) || !(sample.frequency_hz > 0.0))
            return fail(DomainErrorCode::InvalidRfSeries, "RF series frequencies must be finite and positive");
    }
    return RfSnapshot{std::move(provenance), std::move(feed_name), std::move(samples), feed_id,
                      reference_impedance_ohms};
}

}  // namespace orvex::domain
