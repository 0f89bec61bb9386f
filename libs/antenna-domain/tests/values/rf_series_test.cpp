/*
 * Checks validate_rf_series, which returns provenance, feed id, feed name, reference impedance and
 * samples as one series only when every rule holds, and also checks
 * validate_rf_reference_impedance. The helpers build samples that differ only in frequency, and
 * provenance records that differ in backend name and a fresh random id. The failure table fixes
 * the order of checks: sample-count limit, at least one sample, name length, strictly ascending
 * frequencies over the whole series, then finite positive frequencies. An accepted series returns
 * each input field equal to what was passed.
 */
#include "orvex/domain/values/rf_series.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvex::domain {
namespace {

// Every field but the frequency is fixed, so a series built from these varies only in
// frequency_hz.
RfSnapshotSample at(double hz) {
    return RfSnapshotSample{true, 50.0, 0.0, hz, ResultAvailability::Available};
}

// Each call draws a new random id, so the acceptance test builds one provenance and compares the
// result against that same value.
RfSnapshotProvenance provenance_of(std::string backend) {
    return RfSnapshotProvenance{"Orvex Antenna Editor", "0.163.0", std::move(backend), "1", new_random_object_id(), 3,
                                ResultNature::SyntheticNonPhysical, false, false};
}

std::vector<RfSnapshotSample> series(std::initializer_list<double> frequencies) {
    std::vector<RfSnapshotSample> samples;
    for (const double f : frequencies)
        samples.push_back(at(f));
    return samples;
}

TEST(RfSeries, ChecksInOrder) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string_view label;
        std::vector<RfSnapshotSample> samples;
        std::string name;
        DomainErrorCode code;
        std::string_view detail;
    };
    // 100002 samples at 1 Hz with an empty name still report the resource limit, so the count is
    // checked first; the acceptance test passes 100001, so that count is allowed. Names pass at
    // 4096 characters and fail at 4097. {0, 1e6} and {1e6, Inf} are ascending, so they get past
    // the order test and fail on sign or finiteness; a lone NaN has no neighbour to be out of
    // order with.
    const Case cases[] = {
        {"too many, checked before the name", std::vector<RfSnapshotSample>(100002, at(1)), "",
         DomainErrorCode::RfResourceLimitExceeded, "RF series sample limit exceeded"},
        {"none", {}, "Feed", DomainErrorCode::InvalidRfSeries, "RF series must contain at least one sample"},
        {"empty name", series({1e6}), "", DomainErrorCode::InvalidRfSeries,
         "RF Feed name must be non-empty and within the documented limit"},
        {"long name", series({1e6}), std::string(4097, 'f'), DomainErrorCode::InvalidRfSeries,
         "RF Feed name must be non-empty and within the documented limit"},
        {"equal", series({1e6, 1e6}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be ascending and unique"},
        {"descending", series({2e6, 1e6}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be ascending and unique"},
        // A NaN fails the order test wherever it stands in a longer series.
        {"NaN last", series({1e6, NaN}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be ascending and unique"},
        {"NaN first", series({NaN, 1e6}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be ascending and unique"},
        // The order is judged over the whole series before any frequency's sign.
        {"negative, then out of order", series({-1e6, 2e6, 1e6}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be ascending and unique"},
        {"zero", series({0.0, 1e6}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be finite and positive"},
        {"negative", series({-1e6, 1e6}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be finite and positive"},
        {"lone NaN", series({NaN}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be finite and positive"},
        {"infinite last", series({1e6, Inf}), "Feed", DomainErrorCode::InvalidRfSeries,
         "RF series frequencies must be finite and positive"},
    };
    for (const auto& c : cases) {
        // Fresh provenance and feed ids and a valid impedance of 50, so only the samples and name
        // decide the outcome.
        const auto r = validate_rf_series(provenance_of("fake"), new_random_object_id(), c.name, 50.0, c.samples);
        ASSERT_FALSE(r) << c.label;
        EXPECT_EQ(r.error().code, c.code) << c.label;
        EXPECT_EQ(r.error().detail, c.detail) << c.label;
    }
}

TEST(RfSeries, AcceptedSeriesIsKeptUnchanged) {
    const RfSnapshotProvenance provenance = provenance_of("fake");
    const ObjectId feed = new_random_object_id();
    // Two accepted extremes: one sample with a 4096-character name, and 100001 samples named with
    // two spaces, which shows the name rule does not demand visible characters.
    for (const auto& [samples, name] : {std::pair{series({7e6}), std::string(4096, 'f')},
                                        std::pair{std::vector<RfSnapshotSample>(100001, at(1)), std::string("  ")}}) {
        std::vector<RfSnapshotSample> ascending = samples;
        // The bulk case starts as copies at 1 Hz, which would fail the order rule; 1e6 + i gives
        // strictly rising doubles, because steps of 1 are exact at this size.
        for (std::size_t i = 0; i < ascending.size(); ++i)
            ascending[i].frequency_hz = 1e6 + static_cast<double>(i);
        const auto r = validate_rf_series(provenance, feed, name, 75.0, ascending);
        // The streamed message is evaluated only when the assertion fails, so error() is read only
        // from a failed result.
        ASSERT_TRUE(r) << r.error().detail;
        EXPECT_EQ(r->provenance, provenance);
        EXPECT_EQ(r->feed_id, feed);
        EXPECT_EQ(r->feed_name, name);
        EXPECT_EQ(r->reference_impedance_ohms, 75.0);
        // Samples come back equal element by element, so validation neither reorders nor alters
        // them.
        EXPECT_EQ(r->samples, ascending);
    }
}

// 5e-324, the smallest positive subnormal double, is accepted, so there is no floor above zero.
// -0.0 fails like 0.0 because it is not greater than zero.
TEST(RfSeries, ReferenceImpedance) {
    EXPECT_EQ(validate_rf_reference_impedance(5e-324).value(), 5e-324);
    for (const double bad : {0.0, -0.0, -50.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        const auto r = validate_rf_reference_impedance(bad);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidRfValue);
        EXPECT_EQ(r.error().detail, "Reference impedance must be positive and finite");
    }
}

}  // namespace
}  // namespace orvex::domain
