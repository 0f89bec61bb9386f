// The CSV and TSV tables of a published result: records, number forms,
// quoting, the spreadsheet formula guard and the 64 MiB cap.

#include "orvex/app/measurements/results_export.hpp"

#include "orvex/app/results/result_card_model.hpp"
#include "dispatch_fixture.hpp"
#include "orvex/solver/backends/fake_solver.hpp"
#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

// Nineteen columns; tests index them by position: 10 frequency, 11 availability, 12 to 15
// resistance, reactance, magnitude and SWR, 16 to 18 the diagnostic.
constexpr std::string_view HEADER =
    "record_type,schema_version,operation,document_instance_id,source_revision,backend_id,backend_version,"
    "result_nature,feed_id,feed_name,frequency_hz,availability,resistance_ohms,reactance_ohms,magnitude_ohms,swr,"
    "diagnostic_severity,diagnostic_code,diagnostic_message\n";

// A published result of the fixture's backend with the samples given.
RfResultView view_of(const std::vector<RfFeedSample>& samples, std::vector<double> frequencies,
                     AnalysisOperation operation = AnalysisOperation::SingleFrequency) {
    RfResultView view;
    view.operation = operation;
    view.has_result = true;
    view.complete = true;
    view.result_context = context_at();
    // Provenance comes from the fixture context for the given operation.
    view.result_provenance = make_rf_provenance(*view.result_context, operation);
    view.frequencies = std::move(frequencies);
    view.samples = samples;
    return view;
}

std::vector<RfFeedSample> samples_at(double frequency_hz, const std::vector<solver::FeedResult>& feeds) {
    std::vector<RfFeedSample> samples;
    append_rf_feed_samples(samples, frequency_hz, feeds, std::nullopt);
    return samples;
}

// Splits on each '\n'; the newline that ends the last record adds no empty trailing entry.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Only for records without quoted fields.
std::vector<std::string> fields_of(std::string_view line, char delimiter = ',') {
    // Empty fields are kept, so a record with blank columns still counts 19.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(delimiter, start);
        fields.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// A missing row of FEED_A; a case sets what it looks at.
ResultRow bare_row() {
    // Positional initialization, so values must follow ResultRow's member order; tests overwrite
    // frequency, reactance, backend texts and the Feed name.
    return ResultRow{std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, "", "", CONTEXT_ID, 0,
                     ResultNature::PhysicalCalculation, AnalysisOperation::None, "", FEED_A, 0.0,
                     ResultAvailability::Missing};
}

// value() means the caller expects the table to fit the size cap.
std::string csv(const ResultsTable& table) { return write_results_table(table, TableDelimiter::Comma).value(); }

TEST(ResultsTable, FakeSolverCalculationGivesOneSampleAndItsMarker) {
    AnalysisRuntime runtime;
    const domain::AntennaDocument document = half_wave_dipole();
    ASSERT_TRUE(start_calculation(
        runtime, document,
        std::make_shared<const solver::FakeSolverBackend>(solver::new_fake_solver_backend({}, {}).value()), {}));
    (void)poll_until_idle(runtime);
    // Revision 0 is the source revision checked in column 4 below.
    const RfResultView view = build_shown_result_view(runtime, 0);
    ASSERT_TRUE(view.has_result);

    const std::string text = csv(format_exact_result_table(view, feed_display_labels(document)));
    EXPECT_TRUE(text.starts_with(HEADER));
    EXPECT_TRUE(text.ends_with("\n"));
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = lines_of(text);
    // Header, one sample record and one diagnostic record.
    ASSERT_EQ(lines.size(), 3u);

    const std::vector<std::string> sample = fields_of(lines[1]);
    ASSERT_EQ(sample.size(), 19u);
    EXPECT_EQ(sample[0], "sample");
    EXPECT_EQ(sample[1], "1");
    EXPECT_EQ(sample[2], "single-frequency");
    EXPECT_EQ(sample[3], runtime.analysis_context_id.to_string());
    EXPECT_EQ(sample[4], "0");
    EXPECT_EQ(sample[5], solver::FAKE_SOLVER_BACKEND_ID);
    EXPECT_EQ(sample[6], solver::FAKE_SOLVER_VERSION);
    EXPECT_EQ(sample[7], "synthetic-non-physical");
    EXPECT_EQ(sample[8], document.feed_points.front().id.to_string());
    EXPECT_EQ(sample[9], "Feed · F1");
    EXPECT_EQ(sample[11], "available");
    // Resistance, reactance, magnitude and SWR are filled; the diagnostic columns stay empty on a
    // sample record.
    for (std::size_t i = 12; i < 16; ++i)
        EXPECT_FALSE(sample[i].empty()) << i;
    for (std::size_t i = 16; i < 19; ++i)
        EXPECT_TRUE(sample[i].empty()) << i;

    const std::vector<std::string> diagnostic = fields_of(lines[2]);
    ASSERT_EQ(diagnostic.size(), 19u);
    EXPECT_EQ(diagnostic[0], "diagnostic");
    EXPECT_EQ(diagnostic[1], "1");
    // A diagnostic record fills only the record type and the schema version before its own three
    // columns.
    for (std::size_t i = 2; i < 16; ++i)
        EXPECT_TRUE(diagnostic[i].empty()) << i;
    EXPECT_EQ(diagnostic[16], "info");
    EXPECT_EQ(diagnostic[17], solver::FAKE_NON_PHYSICAL_CODE);
    EXPECT_EQ(diagnostic[18], solver::FAKE_NON_PHYSICAL_MESSAGE);
}

TEST(ResultsTable, InfiniteMissingAndUndefinedRows) {
    const double f1 = 14.0e6;
    const double f2 = 14.1e6;
    const double f3 = 14.2e6;
    // At f1 R=0 and X=10, so the magnitude is 10 and the SWR is infinite; f2 has no sample and
    // becomes missing.
    std::vector<RfFeedSample> samples = samples_at(f1, {feed_result(FEED_A, 0.0, 10.0)});
    // Two samples of one Feed at one frequency make the row undefined.
    for (const RfFeedSample& sample : samples_at(f3, {feed_result(FEED_A, 50.0), feed_result(FEED_A, 51.0)}))
        samples.push_back(sample);
    const RfResultView view = view_of(samples, {f1, f2, f3}, AnalysisOperation::FrequencySweep);

    const std::vector<std::string> lines = lines_of(csv(format_exact_result_table(view, {{FEED_A, "A"}})));
    ASSERT_EQ(lines.size(), 4u);
    const auto tail = [](const std::string& line) {
        std::vector<std::string> fields = fields_of(line);
        return std::vector<std::string>(fields.begin() + 10, fields.begin() + 16);
    };
    // 14.0e6 Hz is written as 14000000, and SWR is written as the word infinite.
    EXPECT_EQ(tail(lines[1]), (std::vector<std::string>{"14000000", "available", "0", "10", "10", "infinite"}));
    EXPECT_EQ(tail(lines[2]), (std::vector<std::string>{"14100000", "missing", "", "", "", ""}));
    EXPECT_EQ(tail(lines[3]), (std::vector<std::string>{"14200000", "undefined", "", "", "", ""}));
    EXPECT_EQ(fields_of(lines[1])[2], "frequency-sweep");
}

TEST(ResultsTable, FailureOfARetainedResultIsTheLastDiagnostic) {
    RfResultView view = view_of(samples_at(FREQUENCY, {feed_result(FEED_A, 50.0)}), {FREQUENCY});
    view.retained = true;
    view.diagnostics = {{"SEGMENTS", "Short segments", solver::BackendDiagnosticSeverity::Warning}};
    // A retained result can still carry the failure of a later run.
    view.failure = domain::make_error(domain::DomainErrorCode::SolverProcessFailed, "Engine exited with status 3");

    const ResultsTable table = format_exact_result_table(view, {});
    // The failure comes after the backend diagnostics, with the error code's name as its code and
    // severity error.
    EXPECT_EQ(table.diagnostics,
              (std::vector<ResultsDiagnostic>{{"SEGMENTS", "warning", "Short segments"},
                                              {"SolverProcessFailed", "error", "Engine exited with status 3"}}));
    const std::string text = csv(table);
    EXPECT_TRUE(text.ends_with(",,,,,,,,,,,,,,warning,SEGMENTS,Short segments\n"
                               "diagnostic,1,,,,,,,,,,,,,,,error,SolverProcessFailed,Engine exited with status 3\n"));
}

TEST(ResultsTable, WithoutProvenanceOnlyTheDiagnosticsAreListed) {
    RfResultView view;
    view.failure = domain::make_error(domain::DomainErrorCode::SolverExecutableUnavailable, "No engine");
    view.samples = samples_at(FREQUENCY, {feed_result(FEED_A, 50.0)});
    // Without provenance the samples are left out and only the failure becomes a record.
    const std::string text = csv(format_exact_result_table(view, {}));
    EXPECT_EQ(text, std::string(HEADER) +
                        "diagnostic,1,,,,,,,,,,,,,,,error,SolverExecutableUnavailable,No engine\n");
}

TEST(ResultsTable, NumbersAreShortestAndNeverExponential) {
    const struct {
        double value;
        std::string_view text;
    } cases[] = {
        {50.0, "50"},
        {0.1, "0.1"},
        {-12.5, "-12.5"},
        {-0.0, "-0"},
        {14.2e6, "14200000"},
        {1.0e21, "1000000000000000000000"},
        {1.5e-7, "0.00000015"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    // Shortest round-trip digits in fixed notation: 1e21 is written in full, 0.1+0.2 needs 17
    // significant digits, and -0 keeps its sign.
    for (const auto& c : cases) {
        ResultRow row = bare_row();
        row.frequency_hz = c.value;
        row.reactance_ohms = c.value;
        const std::vector<std::string> lines = lines_of(csv(ResultsTable{{row}, {}}));
        ASSERT_EQ(lines.size(), 2u);
        const std::vector<std::string> fields = fields_of(lines[1]);
        EXPECT_EQ(fields[10], c.text) << c.value;
        EXPECT_EQ(fields[13], c.text) << c.value;  // a negative number is not taken for a formula
    }

    ResultRow tiny = bare_row();
    // 5e-324 in fixed form is "0." and 324 decimals, 323 zeros and then 5, giving 326 characters.
    tiny.frequency_hz = 5e-324;
    const std::string field = fields_of(lines_of(csv(ResultsTable{{tiny}, {}}))[1])[10];
    EXPECT_EQ(field.size(), 326u);
    EXPECT_TRUE(field.starts_with("0.0000"));
    EXPECT_TRUE(field.ends_with("5"));
}

TEST(ResultsTable, QuotingFollowsTheDelimiter) {
    const struct {
        std::string_view label;
        std::string_view in_csv;
        std::string_view in_tsv;
    } cases[] = {
        {"Feed, left", "\"Feed, left\"", "Feed, left"},
        {"Feed\tleft", "Feed\tleft", "\"Feed\tleft\""},
        {"Feed \"A\"", "\"Feed \"\"A\"\"\"", "\"Feed \"\"A\"\"\""},
        {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
        {"cr\rinside", "\"cr\rinside\"", "\"cr\rinside\""},
        {"Feed · F1", "Feed · F1", "Feed · F1"},
    };
    // A field is quoted when it holds the active delimiter, a quote, '\n' or '\r', and inner
    // quotes are doubled; a tab needs no quotes in CSV, nor a comma in TSV.
    for (const auto& c : cases) {
        RfResultView view = view_of(samples_at(FREQUENCY, {feed_result(FEED_A, 50.0)}), {FREQUENCY});
        const ResultsTable table = format_exact_result_table(view, {{FEED_A, std::string(c.label)}});
        const std::string in_csv = write_results_table(table, TableDelimiter::Comma).value();
        const std::string in_tsv = write_results_table(table, TableDelimiter::Tab).value();
        // The neighbouring fields show that feed_name comes right before frequency_hz.
        EXPECT_NE(in_csv.find("," + std::string(c.in_csv) + ",14200000,"), std::string::npos) << c.label;
        EXPECT_NE(in_tsv.find("\t" + std::string(c.in_tsv) + "\t14200000\t"), std::string::npos) << c.label;
    }
}

// A text from a project or a backend never reaches a spreadsheet as a formula.
TEST(ResultsTable, TextsThatStartLikeAFormulaGetAQuote) {
    const struct {
        std::string_view text;
        std::string_view in_csv;
        std::string_view in_tsv;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\"", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1", "'+1", "'+1"},
        {"-2", "'-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
        {"\tTab", "'\tTab", "\"'\tTab\""},
        {"\rCR", "\"'\rCR\"", "\"'\rCR\""},
        {"=1,2", "\"'=1,2\"", "'=1,2"},
        {"a=b", "a=b", "a=b"},
        {"'quoted", "'quoted", "'quoted"},
    };
    // A leading =, +, -, @, tab or CR gets an apostrophe, and quoting then applies to the prefixed
    // text; "a=b" and a leading apostrophe are left alone.
    for (const auto& c : cases) {
        const std::string t(c.text);
        ResultRow row = bare_row();
        row.backend_id = t;
        row.backend_version = t;
        row.feed_name = t;
        // The diagnostic's code, severity and message all get the same text.
        const ResultsTable table{{row}, {{t, t, t}}};
        const std::string in_csv = write_results_table(table, TableDelimiter::Comma).value();
        const std::string in_tsv = write_results_table(table, TableDelimiter::Tab).value();
        const std::string csv_cell(c.in_csv);
        const std::string tsv_cell(c.in_tsv);
        // backend id, backend version; feed name; the three diagnostic texts
        EXPECT_NE(in_csv.find("," + csv_cell + "," + csv_cell + ",physical-calculation,"), std::string::npos) << t;
        // The Feed name is followed by frequency 0 and availability missing from bare_row.
        EXPECT_NE(in_csv.find("," + csv_cell + ",0,missing,"), std::string::npos) << t;
        EXPECT_TRUE(in_csv.ends_with("," + csv_cell + "," + csv_cell + "," + csv_cell + "\n")) << t;
        EXPECT_NE(in_tsv.find("\t" + tsv_cell + "\t" + tsv_cell + "\tphysical-calculation\t"), std::string::npos) << t;
        EXPECT_TRUE(in_tsv.ends_with("\t" + tsv_cell + "\t" + tsv_cell + "\t" + tsv_cell + "\n")) << t;
    }
}

TEST(ResultsTable, SixtyFourMebibytesAndNotOneByteMore) {
    ResultsTable table{{}, {{"BIG", "info", ""}}};
    // Size of the header plus one diagnostic record with an empty message.
    const std::size_t empty_size = csv(table).size();
    // The message fills the table exactly to the cap: with an empty size of 300 it would get the
    // cap minus 300 bytes.
    table.diagnostics.front().message.assign(RESULTS_TABLE_MAX_BYTES - empty_size, 'x');
    const domain::Result<std::string> exact = write_results_table(table, TableDelimiter::Comma);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->size(), RESULTS_TABLE_MAX_BYTES);

    // One byte more than the cap gives RfResourceLimitExceeded.
    table.diagnostics.front().message.push_back('x');
    EXPECT_EQ(write_results_table(table, TableDelimiter::Comma).error(),
              domain::make_error(domain::DomainErrorCode::RfResourceLimitExceeded,
                                 "Results tabular export exceeds the 64 MiB output limit"));

    // Quoting counts too: the doubled quote is the byte too many.
    table.diagnostics.front().message.assign(RESULTS_TABLE_MAX_BYTES - empty_size - 2, 'x');
    // Enclosing quotes add 2 bytes and the doubled quote 1, so this message ends one byte over the
    // cap.
    table.diagnostics.front().message.back() = '"';
    EXPECT_FALSE(write_results_table(table, TableDelimiter::Comma).has_value());
    table.diagnostics.front().message.pop_back();
    // One byte shorter with a single quote, 3 bytes are added and the output meets the cap
    // exactly.
    table.diagnostics.front().message.back() = '"';
    EXPECT_EQ(write_results_table(table, TableDelimiter::Comma).value().size(), RESULTS_TABLE_MAX_BYTES);
}

TEST(ResultsTable, SeriesErrorCarriesTheMessage) {
    // The message is kept unchanged as the error detail, under InvalidRfSeries.
    EXPECT_EQ(make_rf_series_error("Published result has no reference impedance"),
              domain::make_error(domain::DomainErrorCode::InvalidRfSeries,
                                 "Published result has no reference impedance"));
}

}  // namespace
}  // namespace orvex::app
