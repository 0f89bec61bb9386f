// The RF snapshot JSON: its exact text, number and string forms, the
// provenance check, and a read-back by the strict project JSON reader.

#include "orvex/app/measurements/rf_snapshot.hpp"

#include "orvex/io/storage/json_limits.hpp"
#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::RfSnapshotProvenance;
using domain::RfSnapshotSample;

RfSnapshotProvenance provenance() {
    return make_rf_snapshot_provenance(
        RfProvenance{"test.backend", "1.2", CONTEXT_ID, REVISION, ResultNature::PhysicalCalculation,
                     AnalysisOperation::SingleFrequency},
        false, true);
}

domain::RfSnapshot snapshot(std::vector<RfSnapshotSample> samples) {
    return domain::RfSnapshot{provenance(), "Feed · F1", std::move(samples), FEED_A, 50.0};
}

TEST(RfSnapshot, ProvenanceOfTheShownResult) {
    EXPECT_EQ(provenance(), (RfSnapshotProvenance{"Orvex Antenna Editor", "0.163.0", "test.backend", "1.2", CONTEXT_ID,
                                                  REVISION, ResultNature::PhysicalCalculation, false, true}));
}

TEST(RfSnapshot, ExactDocument) {
    const std::string json = build_rf_snapshot_json(snapshot({
                                                        {true, 1e-6, -0.0, 14'000'000.0, ResultAvailability::Available},
                                                        {false, 0.0, 0.0, 14'100'000.0, ResultAvailability::Missing},
                                                    }))
                                 .value();
    EXPECT_EQ(json,
              "{\"schema\":\"z5ka.rf.impedance-series\",\"schemaVersion\":1,\"provenance\":{"
              "\"sourceProduct\":\"Orvex Antenna Editor\",\"sourceVersion\":\"0.163.0\","
              "\"documentInstanceId\":\"30000000-0000-4000-8000-000000000001\",\"sourceRevision\":\"7\","
              "\"backendId\":\"test.backend\",\"backendVersion\":\"1.2\",\"resultNature\":\"physical-calculation\","
              "\"stale\":false,\"incomplete\":true},"
              "\"feedId\":\"20000000-0000-4000-8000-00000000000a\",\"feedName\":\"Feed · F1\","
              "\"referenceImpedanceOhms\":50.0,\"samples\":["
              "{\"frequencyHz\":14000000.0,\"availability\":\"available\",\"resistanceOhms\":1e-6,"
              "\"reactanceOhms\":-0.0},"
              "{\"frequencyHz\":14100000.0,\"availability\":\"missing\"}]}");
}

TEST(RfSnapshot, EmptySampleListEndsTheDocument) {
    const std::string json = build_rf_snapshot_json(snapshot({})).value();
    EXPECT_TRUE(json.ends_with(",\"samples\":[]}"));
}

TEST(RfSnapshot, NumberForms) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {50.0, "50.0"},
        {14'000'000.0, "14000000.0"},
        {1e15, "1000000000000000.0"},
        {0.5, "0.5"},
        {0.00001, "0.00001"},
        {0.000012345, "0.000012345"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-73.25, "-73.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e-6, "1e-6"},
        {0.0000012345, "1.2345e-6"},
        {1.5e-7, "1.5e-7"},
        {1e16, "1e+16"},
        {-1e16, "-1e+16"},
        {2.5e21, "2.5e+21"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_rf_json_number(c.value), c.text) << c.value;
}

TEST(RfSnapshot, StringEscapes) {
    domain::RfSnapshot value = snapshot({});
    value.feed_name = std::string("q\"b\\t\tone\x01 bs\b ff\f lf\n cr\r us\x1f del\x7f \xC3\xA9");
    const std::string json = build_rf_snapshot_json(value).value();
    EXPECT_NE(json.find("\"feedName\":\"q\\\"b\\\\t\\tone\\u0001 bs\\b ff\\f lf\\n cr\\r us\\u001f del\x7f \xC3\xA9\""),
              std::string::npos)
        << json;
}

TEST(RfSnapshot, ReadBackByTheStrictReader) {
    domain::RfSnapshot value = snapshot({
        {true, 73.125, -0.0, 14'000'000.0, ResultAvailability::Available},
        {false, 0.0, 0.0, 14'100'000.0, ResultAvailability::Undefined},
    });
    value.provenance.source_revision = std::numeric_limits<std::uint64_t>::max();
    value.feed_name = std::string("Feed \"A\"\\\t\x01");
    const std::string json = build_rf_snapshot_json(value).value();
    EXPECT_NE(json.find("\"sourceRevision\":\"18446744073709551615\""), std::string::npos);

    const nlohmann::json read = io::parse_json_with_limits(json, io::PROJECT_FILE_LIMITS).value();
    EXPECT_EQ(read.at("schema"), "z5ka.rf.impedance-series");
    EXPECT_TRUE(read.at("schemaVersion").is_number_unsigned());
    EXPECT_EQ(read.at("schemaVersion").get<std::uint64_t>(), 1u);
    EXPECT_EQ(read.at("provenance").at("sourceRevision"), "18446744073709551615");
    EXPECT_EQ(read.at("provenance").at("incomplete"), true);
    EXPECT_EQ(read.at("feedName").get<std::string>(), value.feed_name);
    EXPECT_EQ(read.at("referenceImpedanceOhms").get<double>(), 50.0);
    const nlohmann::json& first = read.at("samples").at(0);
    EXPECT_EQ(first.at("frequencyHz").get<double>(), 14'000'000.0);
    EXPECT_EQ(first.at("resistanceOhms").get<double>(), 73.125);
    EXPECT_TRUE(std::signbit(first.at("reactanceOhms").get<double>()));
    const nlohmann::json& second = read.at("samples").at(1);
    EXPECT_EQ(second.size(), 2u);
    EXPECT_EQ(second.at("availability"), "undefined");
}

TEST(RfSnapshot, ProvenanceTextsFromOneTo4096Bytes) {
    const domain::DomainError refused{domain::DomainErrorCode::InvalidRfSeries,
                                      "RF provenance text values must be non-empty and within the documented limit"};
    std::string RfSnapshotProvenance::* const texts[] = {
        &RfSnapshotProvenance::source_product, &RfSnapshotProvenance::source_version,
        &RfSnapshotProvenance::backend_id, &RfSnapshotProvenance::backend_version};
    for (const auto text : texts) {
        const struct {
            std::size_t bytes;
            bool passes;
        } cases[] = {{0, false}, {1, true}, {4096, true}, {4097, false}};
        for (const auto& c : cases) {
            RfSnapshotProvenance value = provenance();
            value.*text = std::string(c.bytes, 'v');
            const auto checked = validate_rf_provenance(value);
            if (c.passes)
                EXPECT_EQ(checked.value(), value) << c.bytes;
            else
                EXPECT_EQ(checked.error(), refused) << c.bytes;
        }
    }
}

}  // namespace
}  // namespace orvex::app
