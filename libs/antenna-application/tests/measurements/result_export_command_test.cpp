// The bytes behind Export Results: which Feed a snapshot takes and every
// reason it refuses, the proposed names and status texts, the shared text
// helpers, and a real NEC-2 dipole exported to CSV.

#include "orvex/app/measurements/result_export_command.hpp"

#include "dispatch_fixture.hpp"
#include "orvex/app/measurements/results_export.hpp"
#include "orvex/app/results/result_card_model.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/io/storage/atomic_file.hpp"
#include "orvex/io/storage/json_limits.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/solver/backends/opennec.hpp"
#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;
using domain::DomainError;
using domain::DomainErrorCode;
using Kind = ResultExportKind;
namespace fs = std::filesystem;

// Labels keyed by Feed ID; snapshots take the Feed name from here.
const std::vector<FeedLabel> LABELS{{FEED_A, "Feed · F1"}, {FEED_B, "Second · F2"}};

// A published single-frequency result with both Feeds.
RfResultView two_feed_view() {
    // Feed B's sample is appended before Feed A's, so picking FEED_A below does not come from
    // sample order.
    RfResultView view;
    view.operation = AnalysisOperation::SingleFrequency;
    view.has_result = true;
    view.complete = true;
    view.result_context = context_at();
    // Provenance is derived from the fixture context, which is where the backend ID, version and
    // revision checked later come from.
    view.result_provenance = make_rf_provenance(*view.result_context, AnalysisOperation::SingleFrequency);
    view.frequencies = {FREQUENCY};
    append_rf_feed_samples(view.samples, FREQUENCY, {feed_result(FEED_B, 30.0, 40.0), feed_result(FEED_A, 50.0)},
                           std::nullopt);
    return view;
}

// value() on both calls means the bytes must build and also parse within the project-file JSON
// limits.
nlohmann::json snapshot_of(const RfResultView& view, const std::optional<ResultCursor>& cursor,
                           const std::vector<FeedLabel>& labels = LABELS) {
    const std::string bytes = build_result_export_bytes(view, Kind::RfSnapshot, labels, cursor).value();
    return io::parse_json_with_limits(bytes, io::PROJECT_FILE_LIMITS).value();
}

TEST(ResultExport, NamesAndStatusTexts) {
    // The proposed file name depends only on the export kind.
    EXPECT_EQ(result_export_file_name(Kind::CsvTable), "orvex-antenna-results.csv");
    EXPECT_EQ(result_export_file_name(Kind::TsvTable), "orvex-antenna-results.tsv");
    EXPECT_EQ(result_export_file_name(Kind::RfSnapshot), "orvex-antenna-results.json");
    EXPECT_EQ(result_export_filter_name(UiLanguage::English), "Result export");
    EXPECT_EQ(result_export_filter_name(UiLanguage::Ukrainian), "Експорт результатів");

    EXPECT_EQ(result_export_nothing_text(), "No calculation result is available to export.");
    // The byte count and path are inserted as given.
    EXPECT_EQ(result_export_written_text(1234, "/tmp/out.csv"), "Exported 1234 bytes to /tmp/out.csv.");
    EXPECT_EQ(result_export_canceled_text(), "Result export canceled; no destination changed.");
    // Only the error detail is shown, not the error code.
    EXPECT_EQ(result_export_failed_text(DomainError{DomainErrorCode::InvalidRfSeries, "No samples"}),
              "Result export failed: No samples");
}

TEST(ResultExport, NothingToExportBeforeAnyCalculation) {
    // A default view holds no result, so export has nothing to offer.
    EXPECT_FALSE(has_exportable_result(RfResultView{}));
    EXPECT_TRUE(has_exportable_result(two_feed_view()));
}

TEST(ResultExport, TablesAreTheFormattedResultTable) {
    const RfResultView view = two_feed_view();
    const ResultsTable table = format_exact_result_table(view, LABELS);
    // Whole Result values are compared, so the table kinds give exactly the bytes the table writer
    // gives for the formatted table.
    EXPECT_EQ(build_result_export_bytes(view, Kind::CsvTable, LABELS, std::nullopt),
              write_results_table(table, TableDelimiter::Comma));
    EXPECT_EQ(build_result_export_bytes(view, Kind::TsvTable, LABELS, std::nullopt),
              write_results_table(table, TableDelimiter::Tab));
}

TEST(ResultExport, SnapshotTakesTheSmallestFeedUnlessTheCursorNamesOne) {
    const RfResultView view = two_feed_view();
    // Without a cursor FEED_A is chosen although Feed B's sample comes first; its resistance is
    // 50.
    const nlohmann::json first = snapshot_of(view, std::nullopt);
    EXPECT_EQ(first.at("feedId"), FEED_A.to_string());
    EXPECT_EQ(first.at("feedName"), "Feed · F1");
    EXPECT_EQ(first.at("samples").at(0).at("resistanceOhms").get<double>(), 50.0);

    // The cursor names FEED_B, whose sample was built with R 30 and X 40.
    const nlohmann::json other = snapshot_of(view, ResultCursor{FEED_B, FREQUENCY});
    EXPECT_EQ(other.at("feedId"), FEED_B.to_string());
    EXPECT_EQ(other.at("feedName"), "Second · F2");
    EXPECT_EQ(other.at("samples").at(0).at("reactanceOhms").get<double>(), 40.0);

    // A Feed Point no longer in the document keeps its place under a stand-in name.
    EXPECT_EQ(snapshot_of(view, std::nullopt, {}).at("feedName"), "Unknown feed");
}

TEST(ResultExport, SnapshotCarriesTheViewsProvenanceAndFlags) {
    RfResultView view = two_feed_view();
    view.stale = true;
    // complete=false appears in the snapshot as incomplete=true.
    view.complete = false;
    const nlohmann::json provenance = snapshot_of(view, std::nullopt).at("provenance");
    EXPECT_EQ(provenance.at("sourceProduct"), "Orvex Antenna Editor");
    EXPECT_EQ(provenance.at("sourceVersion"), "0.163.0");
    EXPECT_EQ(provenance.at("backendId"), "test.backend");
    EXPECT_EQ(provenance.at("backendVersion"), "1.2");
    EXPECT_EQ(provenance.at("documentInstanceId"), CONTEXT_ID.to_string());
    // The source revision is written as a decimal string, not as a JSON number.
    EXPECT_EQ(provenance.at("sourceRevision"), "7");
    EXPECT_EQ(provenance.at("stale"), true);
    EXPECT_EQ(provenance.at("incomplete"), true);
}

TEST(ResultExport, SweepGapsAreSamplesWithoutImpedance) {
    // Five frequencies spaced evenly from 14.0 MHz to 14.4 MHz.
    const solver::SweepDefinition plan = sweep_plan(14.0e6, 14.4e6, 5);
    RfResultView view = two_feed_view();
    view.operation = AnalysisOperation::FrequencySweep;
    view.result_provenance->operation = AnalysisOperation::FrequencySweep;
    view.frequencies = plan.frequencies();
    view.samples.clear();
    // Samples exist only at indices 0 and 3, with resistances 50 and 53.
    for (const std::size_t i : {0u, 3u})
        append_rf_feed_samples(view.samples, plan.frequencies()[i], {feed_result(FEED_A, 50.0 + i)}, std::nullopt);

    const nlohmann::json samples = snapshot_of(view, std::nullopt).at("samples");
    ASSERT_EQ(samples.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const bool measured = i == 0 || i == 3;
        EXPECT_EQ(samples[i].at("frequencyHz").get<double>(), plan.frequencies()[i]);
        EXPECT_EQ(samples[i].at("availability"), measured ? "available" : "missing") << i;
        EXPECT_EQ(samples[i].contains("resistanceOhms"), measured) << i;
        // A missing sample holds only frequencyHz and availability; an available one has two keys
        // more, resistanceOhms among them.
        EXPECT_EQ(samples[i].size(), measured ? 4u : 2u) << i;
    }
}

TEST(ResultExport, SnapshotRefusals) {
    // Builders for the two error codes the refusals use besides InvalidArgument.
    const auto series = [](std::string detail) { return DomainError{DomainErrorCode::InvalidRfSeries, detail}; };
    const auto value = [](std::string detail) { return DomainError{DomainErrorCode::InvalidRfValue, detail}; };
    // A label of 4097 characters, which the export rejects as too long.
    const std::vector<FeedLabel> long_label{{FEED_A, std::string(4097, 'n')}};
    const struct {
        const char* name;
        std::function<void(RfResultView&)> change;
        std::optional<ResultCursor> cursor;
        std::vector<FeedLabel> labels;
        DomainError error;
    } cases[] = {
        {"no Feed", [](RfResultView& v) { v.samples.clear(); }, std::nullopt, LABELS,
         {DomainErrorCode::InvalidArgument, "RF snapshot export requires a result Feed"}},
        {"no provenance", [](RfResultView& v) { v.result_provenance.reset(); }, std::nullopt, LABELS,
         series("No immutable published result is available")},
        {"empty label", [](RfResultView&) {}, std::nullopt, {{FEED_A, ""}},
         series("RF projection requires a visible Feed name")},
        {"cursor Feed not in the result", [](RfResultView& v) { std::erase_if(v.samples, [](const RfFeedSample& s) {
             // Feed B's samples are removed while the cursor still names Feed B.
             return s.feed_id == FEED_B; }); },
         ResultCursor{FEED_B, FREQUENCY}, LABELS, series("Published result has no samples for the selected Feed")},
        {"missing row at 0 Hz", [](RfResultView& v) { v.frequencies = {0.0, FREQUENCY}; }, std::nullopt, LABELS,
         series("RF sample frequency must be positive")},
        {"available row at a negative frequency",
         [](RfResultView& v) {
             // Frequency list and samples both move to -1 Hz, so the failing row is an available
             // one.
             v.frequencies = {-1.0};
             for (RfFeedSample& s : v.samples)
                 s.frequency_hz = -1.0;
         },
         std::nullopt, LABELS, series("RF sample frequency must be positive")},
        {"infinite reactance",
         [](RfResultView& v) {
             // Every sample gets an infinite reactance, which fails the finite R and X check.
             for (RfFeedSample& s : v.samples)
                 s.reactance_ohms = std::numeric_limits<double>::infinity();
         },
         std::nullopt, LABELS, value("Complex impedance requires finite R and X")},
        {"no reference impedance", [](RfResultView& v) { v.result_context.reset(); }, std::nullopt, LABELS,
         series("Published result has no reference impedance")},
        {"zero reference impedance", [](RfResultView& v) { v.result_context->run_settings.reference_impedance_ohms = 0.0; },
         std::nullopt, LABELS, value("Reference impedance must be positive and finite")},
        {"empty backend version", [](RfResultView& v) { v.result_provenance->backend_version.clear(); }, std::nullopt,
         LABELS, series("RF provenance text values must be non-empty and within the documented limit")},
        {"Feed name too long", [](RfResultView&) {}, std::nullopt, long_label,
         series("RF Feed name must be non-empty and within the documented limit")},
    };
    // Each case starts from a fresh valid view and changes one thing, so the error it gets comes
    // from that change.
    for (const auto& c : cases) {
        RfResultView view = two_feed_view();
        c.change(view);
        // DomainError equality compares code and detail together.
        EXPECT_EQ(build_result_export_bytes(view, Kind::RfSnapshot, c.labels, c.cursor).error(), c.error) << c.name;
    }
}

TEST(ResultExport, TextHelpersOfTheResultViews) {
    // Each listed character becomes one space, so "\r\n" becomes two spaces.
    EXPECT_EQ(replace_separator_chars("a\tb\r\nc", '\t', '\r', '\n'), "a b  c");
    EXPECT_EQ(replace_separator_chars("plain", '\t', '\r', '\n'), "plain");

    std::string text = "wires";
    append_wire_table_header(text);
    // A newline goes before and after the tab-separated header; with both newlines the header is
    // 76 bytes.
    EXPECT_EQ(text, "wires\nantenna_wire\tstart_x\tstart_y\tstart_z\tend_x\tend_y\tend_z\tsource_component_id\n");
    EXPECT_EQ(text.size() - 5, 76u);
}

TEST(ResultExport, FeedLabelsInDocumentOrder) {
    domain::AntennaDocument document = half_wave_dipole();
    // The second Feed copies the first and gets a new ID and name.
    domain::FeedPoint second = document.feed_points.front();
    second.id = FEED_B;
    second.name = "Second";
    document.feed_points.push_back(second);
    const std::vector<FeedLabel> labels = feed_display_labels(document);
    ASSERT_EQ(labels.size(), 2u);
    // Labels follow document order, and the F number is the Feed's position: the second Feed is
    // F2.
    EXPECT_EQ(labels[0].label, "Feed · F1");
    EXPECT_EQ(labels[1].feed_id, FEED_B);
    EXPECT_EQ(labels[1].label, "Second · F2");
}

// ---------------------------------------------------------------------------
// A real calculation through the NEC-2 engine adapter.
// ---------------------------------------------------------------------------

class EngineExport : public ::testing::Test {
protected:
    // Each test gets its own temporary directory; the optional lets SetUp create it after
    // construction.
    void SetUp() override { dir_.emplace(platform::create_temp_dir({}, "orvex-export-").value()); }

    fs::path dir() const { return dir_->path(); }

    std::shared_ptr<const solver::SolverBackend> engine() const {
        solver::OpenNecConfig config = solver::default_opennec_config(ORVEX_ONEC_EXECUTABLE);
        // The engine writes its working files under the test's directory.
        config.temp_root = dir();
        return std::make_shared<const solver::OpenNecBackend>(solver::new_opennec_backend(config).value());
    }

private:
    std::optional<platform::TempDir> dir_;
};

// Splits on every comma with no quote handling and keeps empty fields, so "a,,b" gives three; the
// dipole's records hold no quoted fields.
std::vector<std::string> csv_fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(',', start)) != std::string_view::npos; start = end + 1)
        fields.emplace_back(line.substr(start, end - start));
    fields.emplace_back(line.substr(start));
    return fields;
}

// If from_chars cannot parse the text the value stays NaN, which never compares equal, so the
// later checks fail.
double number(const std::string& text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST_F(EngineExport, DipoleCsvHoldsTheImpedanceOfTheResultCard) {
    AnalysisRuntime runtime;
    const domain::AntennaDocument document = half_wave_dipole();
    ASSERT_TRUE(start_calculation(runtime, document, engine(), {}));
    (void)poll_until_idle(runtime);
    ASSERT_TRUE(runtime.calculation_session.published.has_value());
    const std::uint64_t revision = runtime.calculation_session.published->context.source_revision;
    // The view is built for the published revision, so it shows the engine's result.
    const RfResultView view = build_shown_result_view(runtime, revision);
    ASSERT_TRUE(has_exportable_result(view));
    const std::vector<FeedLabel> labels = feed_display_labels(document);

    const std::string bytes = build_result_export_bytes(view, Kind::CsvTable, labels, std::nullopt).value();
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(bytes);
    for (std::string line; std::getline(lines, line);)
        records.push_back(csv_fields(line));
    ASSERT_GE(records.size(), 2u);
    for (const auto& record : records)
        EXPECT_EQ(record.size(), 19u);
    const std::vector<std::string>& sample = records[1];
    ASSERT_EQ(sample[0], "sample");
    EXPECT_EQ(sample[5], "opennec.onec");
    EXPECT_EQ(sample[7], "physical-calculation");
    EXPECT_EQ(sample[9], "Feed · F1");
    // Columns follow the header: 0 record type, 5 backend ID, 7 nature, 9 Feed name, 10 frequency,
    // 12 resistance, 13 reactance.
    EXPECT_EQ(number(sample[10]), DIPOLE_FREQUENCY);

    const solver::FeedResult& feed = runtime.calculation_session.published->output.feed_results.front();
    const double resistance = number(sample[12]);
    const double reactance = number(sample[13]);
    // Exact equality holds because the number text parses back to the same double the engine
    // returned.
    EXPECT_EQ(resistance, feed.resistance_ohms);
    EXPECT_EQ(reactance, feed.reactance_ohms);
    // The resistance must fall within 70 to 82 ohms.
    EXPECT_GE(resistance, 70.0);
    EXPECT_LE(resistance, 82.0);

    // The card shows the same values, rounded to one decimal.
    std::vector<std::string> shown;
    for (const CardBlock& block : build_basic_result_card(view, labels, '.', UiLanguage::English))
        for (const CardFact& fact : block.facts)
            shown.push_back(fact.caption + "=" + fact.value);
    // Builds the expected card text "caption=value Ω", with the value rounded to one decimal and
    // '.' as the decimal separator.
    const auto fact = [](TextId caption, double ohms) {
        return std::string(text(caption, UiLanguage::English)) + "=" + format_fixed_decimal_text(ohms, 1, '.') + " Ω";
    };
    EXPECT_NE(std::ranges::find(shown, fact(TextId::CardFactResistance, resistance)), shown.end());
    EXPECT_NE(std::ranges::find(shown, fact(TextId::CardFactReactance, reactance)), shown.end());

    // Written as the window writes it, the file holds exactly these bytes.
    const fs::path target = dir() / result_export_file_name(Kind::CsvTable);
    // The bytes read back in binary mode must equal the built bytes, with none added or dropped.
    const auto report = io::write_file_atomically(nullptr, target, bytes, io::RESULT_EXPORT_WRITE_CODES).value();
    EXPECT_EQ(report.bytes_written, bytes.size());
    std::ifstream file(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), bytes);
}

}  // namespace
}  // namespace orvex::app
