/*
 * Tests the text and chart helpers of the pattern and current views. These cover record labels
 * taken from the history position, tab-separated exports of cuts, meshes and currents, localized
 * summaries, headings, captions, status lines and warnings, the splitting of cut curves into
 * drawable runs, hover picking and tooltips, and the order of component labels. A three-record
 * history comes from capture_measurement with a fixture snapshot. Series, meshes and samples are
 * built with explicit fields, so each expected string can be traced to its inputs. Strings are
 * compared exactly, so number formatting is part of what is checked: 17 decimals in the TSV
 * exports and fixed decimals in prose.
 */
#include "orvex/app/pattern/pattern_view_text.hpp"

#include "orvex/domain/components/basic_components.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

// A default document with free-space ground, the fixture frequency and reference resistance, and
// the fixture revision. Each .value() requires that constructor to succeed.
domain::AntennaDocument snapshot() {
    auto document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.simulation = domain::new_simulation_settings(domain::new_free_space_ground_settings(),
                                                          domain::new_frequency(FREQUENCY).value(),
                                                          domain::new_resistance(REFERENCE_OHMS).value())
                              .value();
    document.revision = REVISION;
    return document;
}

// Three recorded measurements, R1 to R3 by their place in the history.
MeasurementHistory three_records() {
    // Each loop pass captures one record. The result is discarded, but .value() still requires
    // every capture to succeed.
    MeasurementHistory history;
    for (std::uint64_t session = 1; session <= 3; ++session)
        (void)capture_measurement(history, session, calculation_output(context_at(), {feed_result(FEED_A, 50.0)}),
                                  snapshot())
            .value();
    return history;
}

// Physical by default. Tests that need another result nature change the field on the copy.
RfProvenance provenance(domain::ResultNature nature = domain::ResultNature::PhysicalCalculation) {
    return RfProvenance{.backend_id = "test",
                        .backend_version = "1",
                        .document_instance_id = CONTEXT_ID,
                        .source_revision = REVISION,
                        .result_nature = nature,
                        .operation = AnalysisOperation::SingleFrequency};
}

// A series with no points and no peak, open, and with status Ok. Callers fill in only what each
// test checks.
PatternCutSeries empty_series(const ObjectId& record, double frequency_hz = FREQUENCY) {
    return PatternCutSeries{.peak = std::nullopt,
                            .front_to_back_db = std::nullopt,
                            .provenance = provenance(),
                            .record_id = record,
                            .frequency_hz = frequency_hz,
                            .points = {},
                            .max_gap_deg = 360.0,
                            .closed = false,
                            .status = PatternCutStatus::Ok};
}

// A mesh with no vertices or triangles and both grid counts at zero.
PatternMesh empty_mesh() {
    return PatternMesh{.provenance = provenance(),
                       .vertices = {},
                       .triangles = {},
                       .frequency_hz = FREQUENCY,
                       .azimuth_count = 0,
                       .elevation_count = 0,
                       .closed = false};
}

// Only the ordinal, names and label vary. Every other field starts at zero, false or empty, so
// each test sets just the values it checks.
CurrentSample current_sample(std::uint64_t ordinal, std::string component, std::string label) {
    return CurrentSample{.phase_deg = std::nullopt,
                         .absolute_available = false,
                         .magnitude = 0.0,
                         .display_valid = false,
                         .display_magnitude = 0.0,
                         .component_name = std::move(component),
                         .label = std::move(label),
                         .ordinal = ordinal,
                         .record_id = CONTEXT_ID,
                         .position = 0.5,
                         .segment_index = 0,
                         .wire_position = 0.0,
                         .component_id = FEED_A,
                         .conductor_position = 0.0,
                         .point_x = 0.0,
                         .point_y = 0.0,
                         .point_z = 0.0,
                         .current_real = 0.0,
                         .current_imag = 0.0,
                         .normalized_magnitude = 0.0,
                         .wire_index = 0};
}

// The radius goes into both radius and value, and the angle into both plot angle and azimuth. The
// elevation is always 30, which is why the TSV shows 30 as the native elevation.
PatternCutPoint cut_point(std::uint64_t kind, double gain, std::optional<double> radius, double angle,
                          double relative) {
    PatternCutPoint p;
    p.kind = kind;
    p.gain_db = gain;
    p.radius = radius;
    p.value = radius;
    p.angle_deg = angle;
    p.azimuth_deg = angle;
    p.elevation_deg = 30.0;
    p.relative_db = relative;
    return p;
}

// The measurements R3 (drawn) and R1 (without a pattern), selected in that order.
PatternCut two_series(const MeasurementHistory& history) {
    // The first point is kind 1 with a radius, so its gain and display value print. The second is
    // kind 0 without a radius, so both print as unavailable.
    PatternCutSeries drawn = empty_series(history.records[2].record_id, 14.2e6);
    drawn.points = {cut_point(1, 6.25, 1.0, 90.0, 0.0), cut_point(0, -3.0, std::nullopt, 270.0, -3.5)};
    // The peak fields are positional. The TSV and the prose show their cut gain 6.25, relative
    // 0.00, plot angle 90, pattern gain 6.5, azimuth 90 and elevation 30.
    drawn.peak = PatternCutPeak{1, 6.25, 0.0, 90.0, 1, 6.5, 90.0, 30.0};
    drawn.front_to_back_db = 12.25;
    // Record R1 at 7.1 MHz, marked synthetic and NoPattern. Its text line and TSV row therefore
    // carry no values.
    PatternCutSeries missing = empty_series(history.records[0].record_id, 7.1e6);
    missing.provenance.result_nature = domain::ResultNature::SyntheticNonPhysical;
    missing.status = PatternCutStatus::NoPattern;
    PatternCut cut;
    cut.series = {drawn, missing};
    return cut;
}

// The label is "R" followed by the record's position in the history plus one. An id that is not in
// the history gives "R?".
TEST(PatternRecordLabel, NamesTheRecordByItsPlaceInTheHistory) {
    const MeasurementHistory history = three_records();
    EXPECT_EQ(measurement_record_label(history, history.records[0].record_id), "R1");
    EXPECT_EQ(measurement_record_label(history, history.records[2].record_id), "R3");
    EXPECT_EQ(measurement_record_label(history, FEED_A), "R?");
}

TEST(PatternCutText, TabSeparatedLinesNameRecordsByHistoryPlace) {
    const MeasurementHistory history = three_records();
    const std::string expected =
        "measurement\tfrequency_Hz\tangle_deg\tnative_azimuth_deg\tnative_elevation_deg\trelative_dB\t"
        "absolute_gain_dBi\tdisplay\tavailability\n"
        "R3\t14200000.00000000000000000\t90.00000000000000000\t90.00000000000000000\t30.00000000000000000\t"
        "0.00000000000000000\t6.25000000000000000\t1.00000000000000000\tAvailable\n"
        "R3\t14200000.00000000000000000\t270.00000000000000000\t270.00000000000000000\t30.00000000000000000\t"
        "-3.50000000000000000\tunavailable\tunavailable\tAvailable\n"
        "R1\t7100000.00000000000000000\t\t\t\t\t\t\tMissingPattern\n";
    // The drawn series gives one row per point. The series without a pattern gives a single row
    // with empty value columns and its availability.
    EXPECT_EQ(pattern_cut_tsv(two_series(history), history), expected);

    PatternCut empty;
    // An empty cut yields only the header: its first newline is its last character.
    EXPECT_EQ(pattern_cut_tsv(empty, history).find('\n') + 1, pattern_cut_tsv(empty, history).size());
}

TEST(PatternCutText, AlternativesNameSeriesAsTheHistoryDoes) {
    const MeasurementHistory history = three_records();
    const PatternCut cut = two_series(history);
    const std::vector<std::string> english{
        "Measurement R3 — 14.200000000 MHz — PHYSICAL — Cut max: 6.25 dBi (0.00 dB relative) at plot angle 90.0°; "
        "Gmax: 6.50 dBi at azimuth 90.0°, elevation 30.0°; F/B: 12.25 dB.",
        "Measurement R1 — 7.100000000 MHz — FAKE / NON-PHYSICAL — Cut max, Gmax, and F/B unavailable."};
    // Each series line shows the label, the frequency in MHz to nine decimals and the result
    // nature, and then the peak values or one unavailable phrase.
    EXPECT_EQ(pattern_cut_series_texts(cut, history, UiLanguage::English), english);
    // Two series are selected. Only the first can be drawn, and it holds the two native samples
    // counted.
    EXPECT_EQ(pattern_cut_summary(cut, CutKind::Horizontal, 30.0, UiLanguage::English),
              "Horizontal cut at 30.0°: 2 selected, 1 drawable, 2 exact native samples.");
    // The angle prints with one decimal, so 127.25 shows as 127.2.
    EXPECT_EQ(pattern_cut_summary(cut, CutKind::Vertical, 127.25, UiLanguage::Ukrainian),
              "Вертикальний зріз при 127.2°: вибрано 2, придатних до побудови 1, точних нативних точок 2.");
    // The NoPattern series produces one count-based warning.
    EXPECT_EQ(pattern_cut_warnings(cut, UiLanguage::English),
              std::vector<std::string>{"1 series lack the requested native cut, pattern, or absolute gain."});

    // A relative-only maximum, no Gmax and no F/B.
    PatternCut relative = cut;
    // The unavailable series is dropped, and both peak kinds are set to 0, so the cut gain and
    // Gmax print as unavailable while the relative value and angles stay.
    relative.series.pop_back();
    relative.series[0].peak->cut_kind = 0;
    relative.series[0].peak->pattern_kind = 0;
    relative.series[0].front_to_back_db.reset();
    // BelowFloor status produces the floor warning instead of the missing-pattern warning.
    relative.series[0].status = PatternCutStatus::BelowFloor;
    EXPECT_EQ(pattern_cut_series_texts(relative, history, UiLanguage::English).front(),
              "Measurement R3 — 14.200000000 MHz — PHYSICAL — Cut max: gain unavailable (0.00 dB relative) at plot "
              "angle 90.0°; Gmax: unavailable at azimuth 90.0°, elevation 30.0°; F/B: unavailable.");
    EXPECT_EQ(pattern_cut_warnings(relative, UiLanguage::English),
              std::vector<std::string>{
                  "1 series contain only the solver null floor at this exact cut; choose another native angle."});
}

// Point i sits at plot angle 90·i degrees with the given radius. An empty optional makes a gap.
PatternCutSeries series_of(std::vector<std::optional<double>> radii, bool closed) {
    PatternCutSeries series = empty_series(CONTEXT_ID);
    for (std::size_t i = 0; i < radii.size(); ++i)
        series.points.push_back(cut_point(1, 0.0, radii[i], 90.0 * static_cast<double>(i), 0.0));
    series.closed = closed;
    return series;
}

// The expected run sizes come from the table below. A closed curve with no gaps gets one extra
// point, because its run returns to the start.
TEST(PatternCutChart, CurvesBreakAtGapsAndAClosedCurveReturnsToItsStart) {
    struct Case {
        const char* name;
        std::vector<std::optional<double>> radii;
        bool closed;
        std::vector<std::size_t> run_sizes;
    };
    // Four present points on a closed curve give a run of 5. A sample with no neighbour on either
    // side forms no run, so the isolated case yields none.
    const Case cases[] = {
        {"closed, all present", {1.0, 1.0, 1.0, 1.0}, true, {5}},
        {"closed with one gap", {1.0, 1.0, std::nullopt, 1.0, 1.0}, true, {2, 2}},
        {"closed, one run left", {1.0, 1.0, std::nullopt, 1.0}, true, {3}},
        {"open with one gap", {1.0, 1.0, std::nullopt, 1.0, 1.0}, false, {2, 2}},
        {"isolated samples", {1.0, std::nullopt, 1.0}, true, {}},
        {"no samples", {}, false, {}},
    };
    for (const Case& c : cases) {
        const auto runs = pattern_cut_runs(series_of(c.radii, c.closed));
        std::vector<std::size_t> sizes;
        for (const auto& run : runs) sizes.push_back(run.size());
        EXPECT_EQ(sizes, c.run_sizes) << c.name;
    }
    // For a closed run the first and last points are equal. Radius 0.5 at angle 0 lies at x = 0.5,
    // and radius 1 at 90° lies at (0, 1) up to cosine rounding.
    const auto closed = pattern_cut_runs(series_of({0.5, 1.0, 1.0, 1.0}, true)).front();
    EXPECT_EQ(closed.front(), closed.back());
    EXPECT_DOUBLE_EQ(closed[0].x, 0.5);
    EXPECT_NEAR(closed[1].x, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(closed[1].y, 1.0);
}

TEST(PatternCutChart, TheHoveredSampleIsTheNearestAndTheEarlierOnATie) {
    const MeasurementHistory history = three_records();
    PatternCut cut;
    // Each series is assigned its own history record, so the hit can be identified by record id.
    cut.series = {series_of({1.0, std::nullopt, 1.0}, false), series_of({std::nullopt, 0.5}, false)};
    cut.series[0].record_id = history.records[1].record_id;
    cut.series[1].record_id = history.records[2].record_id;
    // Samples at (1, 0), (-1, 0) and (0, 0.5).
    const auto nearest = nearest_cut_sample(cut, {0.0, 0.0});
    ASSERT_TRUE(nearest);
    // (0, 0.5) is 0.5 from the query, closer than the two points at distance 1, so the R3 series
    // wins.
    EXPECT_EQ(nearest->record_id, history.records[2].record_id);
    // (0, -5): (1, 0) and (-1, 0) tie; the earlier one is kept.
    const auto tie = nearest_cut_sample(cut, {0.0, -5.0});
    ASSERT_TRUE(tie);
    // Both points are √26 away, and the first one met, from the R2 series at (1, 0), is returned.
    EXPECT_EQ(tie->record_id, history.records[1].record_id);
    EXPECT_DOUBLE_EQ(tie->position.x, 1.0);
    // The hit carries the point's gain of 0 as its absolute gain, because kind 1 marks that gain
    // as available.
    EXPECT_EQ(tie->absolute_gain_dbi, 0.0);
    // An empty cut has nothing to hover.
    EXPECT_FALSE(nearest_cut_sample(PatternCut{}, {0.0, 0.0}).has_value());

    // Positional fields: gain 6.02, the R2 record, position, azimuth 127.5 and elevation -12.25.
    const HoveredPatternSample sample{6.02, history.records[1].record_id, {}, 127.5, -12.25};
    // A horizontal cut labels the azimuth.
    EXPECT_EQ(pattern_point_tooltip(history, sample, CutKind::Horizontal, UiLanguage::English),
              (PatternPointTooltip{"Pattern point · R2", "Azimuth: 127.5°", "Gain: 6.02 dBi"}));
    HoveredPatternSample gone = sample;
    gone.record_id = FEED_A;
    gone.absolute_gain_dbi.reset();
    // A vertical cut labels the elevation, -12.25 rounds to -12.2, an unknown record shows as R?,
    // and a missing gain shows the localized unavailable word.
    EXPECT_EQ(pattern_point_tooltip(history, gone, CutKind::Vertical, UiLanguage::Ukrainian),
              (PatternPointTooltip{"Точка діаграми · R?", "Елевація: -12.2°", "Підсилення: Недоступно"}));
}

TEST(PatternSurfaceText, VerticesThenWiresAndTheLabels) {
    PatternMesh mesh = empty_mesh();
    PatternMeshVertex top;
    top.has_radius = true;
    top.radius = 1.0;
    top.kind = 1;
    top.gain_db = 2.5;
    top.z = 1.0;
    top.elevation_deg = 90.0;
    PatternMeshVertex floor;
    // The floor vertex prints its relative value as given, with the absolute gain unavailable and
    // backend_floor true.
    floor.below_floor = true;
    floor.relative_db = -999.5;
    floor.azimuth_deg = 45.0;
    mesh.vertices = {top, floor};
    const ObjectId id = object_id("50000000-0000-4000-8000-00000000000d");
    const std::vector<AntennaOverlaySegment> wires{{id, -0.5, 0.0, 0.25, 0.5, 0.0, 0.25}};
    const std::string expected =
        "vertex\tx\ty\tz\tazimuth_deg\televation_deg\trelative_dB\tabsolute_gain_dBi\tbackend_floor\n"
        "0\t0.00000000000000000\t0.00000000000000000\t1.00000000000000000\t0.00000000000000000\t"
        "90.00000000000000000\t0.00000000000000000\t2.50000000000000000\tfalse\n"
        "1\t0.00000000000000000\t0.00000000000000000\t0.00000000000000000\t45.00000000000000000\t"
        "0.00000000000000000\t-999.50000000000000000\tunavailable\ttrue\n"
        "\n"
        "antenna_wire\tstart_x\tstart_y\tstart_z\tend_x\tend_y\tend_z\tsource_component_id\n"
        "0\t-0.50000000000000000\t0.00000000000000000\t0.25000000000000000\t0.50000000000000000\t"
        "0.00000000000000000\t0.25000000000000000\t50000000-0000-4000-8000-00000000000d\n";
    // Vertices come first, then a blank line, then one row per antenna wire with its source
    // component id.
    EXPECT_EQ(pattern_mesh_tsv(mesh, wires), expected);

    // Only the count of triangles reaches the text, so a triangle with a repeated index is enough
    // here.
    mesh.triangles = {{0, 1, 1}};
    // The third argument is the antenna wire count. The gain used is tagged normalized.
    EXPECT_EQ(pattern_surface_heading("R2", mesh, 1, UiLanguage::English),
              "Measurement R2 · 14.200000000 MHz · 2 vertices · 1 triangles · 1 antenna wires (normalized)");
    EXPECT_EQ(pattern_surface_caption(mesh, 1, UiLanguage::English),
              "3D pattern exact alternative: 2 vertices, 1 triangles, 1 antenna wires");
    PatternViewState state;
    // A default state gives opacity 0.72, surface scale 1.00 and floor -40. The radius value comes
    // from the status function, not from the test.
    EXPECT_EQ(pattern_surface_status(state, 3, UiLanguage::English),
              "Opacity 0.72 · surface 1.00× · floor -40 dB · antenna 3 wires inside radius 0.62");
}

// Names and labels lose their separator characters. Missing phase and absolute values print as
// unavailable, and only rows marked valid for display reach the chart.
TEST(CurrentsText, SamplesWithSeparatorsReplacedAndOnlyPlottedPointsCharted) {
    CurrentProjection projection{.peak_current = 5.0,
                                 .provenance = provenance(),
                                 .rows = {},
                                 .groups = {},
                                 .record_id = CONTEXT_ID,
                                 .frequency_hz = FREQUENCY,
                                 .document_revision = REVISION,
                                 .stale = false,
                                 .incomplete = false,
                                 .absolute_display = false,
                                 .peak_is_zero = false,
                                 .scale_status = CurrentScaleStatus::Ok,
                                 .relative_only = std::nullopt,
                                 .partial = std::nullopt};
    projection.scale_status = CurrentScaleStatus::AbsoluteUnavailable;
    projection.stale = true;
    // The tab in the component name and the newline in the label both become spaces in the TSV.
    CurrentSample first = current_sample(0, "Main\tdipole", "C1\nW1");
    first.point_x = 0.5;
    first.current_real = 3.0;
    first.current_imag = 4.0;
    first.magnitude = 5.0;
    first.phase_deg = 53.125;
    first.normalized_magnitude = 1.0;
    first.display_valid = true;
    first.display_magnitude = 1.0;
    // The copy differs in its ordinal, names, missing phase, available absolute value and being
    // invalid for display.
    CurrentSample second = first;
    second.ordinal = 7;
    second.component_name = "Radial";
    second.label = "C2";
    second.phase_deg.reset();
    // With the absolute value available, absolute_A prints the magnitude 5. The first row prints
    // unavailable.
    second.absolute_available = true;
    second.display_valid = false;
    projection.rows = {first, second};
    const std::string expected =
        "index\tcomponent\tsub_element\tx_m\ty_m\tz_m\treal\timaginary\tmagnitude\tphase_deg\tnormalized\t"
        "absolute_A\n"
        "0\tMain dipole\tC1 W1\t0.50000000000000000\t0.00000000000000000\t0.00000000000000000\t3.00000000000000000\t"
        "4.00000000000000000\t5.00000000000000000\t53.12500000000000000\t1.00000000000000000\tunavailable\n"
        "7\tRadial\tC2\t0.50000000000000000\t0.00000000000000000\t0.00000000000000000\t3.00000000000000000\t"
        "4.00000000000000000\t5.00000000000000000\tunavailable\t1.00000000000000000\t5.00000000000000000\n";
    // The index column shows each row's ordinal, 0 and 7, not its position in the list.
    EXPECT_EQ(currents_tsv(projection), expected);
    EXPECT_EQ(currents_caption(projection, UiLanguage::English),
              "Current text alternative: AbsoluteUnavailable; 2 sample(s); stale=true; incomplete=false");
    // The second row is not valid for display, so only the first row is charted. Its y is its
    // display magnitude, 1.0.
    EXPECT_EQ(current_chart_points(projection), (std::vector<PatternPlotPoint>{{0.0, 1.0}}));
    // Each tab, carriage return and line feed becomes one space.
    EXPECT_EQ(replace_separator_chars("a\tb\rc\nd"), "a b c d");
}

// Labels follow the order of components in the document, not the order of their ids.
TEST(CurrentsText, ComponentLabelsFollowTheDocument) {
    using namespace domain;
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ObjectId a = object_id("50000000-0000-4000-8000-00000000000a");
    const ObjectId b = object_id("50000000-0000-4000-8000-00000000000b");
    // b is added before a, so a label list sorted by id would put "First" first and fail the
    // checks below.
    for (const auto& [id, name] : {std::pair{b, "Second"}, std::pair{a, "First"}})
        document.components.push_back(std::make_shared<const DipoleComponent>(
            new_dipole_component(id, name, new_vector3(0, 0, 10).value(), new_length(10.0).value(),
                                 new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                                 new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(5).value())
                .value()));
    const auto labels = current_component_labels(document);
    ASSERT_EQ(labels.size(), 2U);
    EXPECT_EQ(labels[0].name, "Second");
    EXPECT_EQ(labels[0].component_id, b);
    EXPECT_EQ(labels[1].name, "First");
}

}  // namespace
}  // namespace orvex::app
