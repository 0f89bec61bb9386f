#include "orvex/app/text/table_cell_text.hpp"

#include "orvex/app/measurements/results_export.hpp"
#include "orvex/app/pattern/pattern_view_text.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace orvex::app {
namespace {

// A name as a user may type it, and the field every table must hold for it.
struct NameCase {
    std::string_view name;
    std::string_view field;
};

constexpr NameCase NAMES[] = {
    {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
    {"+1+2", "'+1+2"},
    {"-2+3", "'-2+3"},
    {"@SUM(A1)", "'@SUM(A1)"},
    {"\t=1", " =1"},  // the TAB becomes a space, which no spreadsheet runs
    {"Main=Dipole", "Main=Dipole"},
    {"Dipole", "Dipole"},
    {"", ""},
};

// The second line's field at `column` (the first line is the header).
std::string field_of_first_row(const std::string& text, std::size_t column) {
    const std::size_t row = text.find('\n') + 1;
    const std::string line = text.substr(row, text.find('\n', row) - row);
    std::size_t start = 0;
    for (std::size_t i = 0; i < column; ++i) start = line.find('\t', start) + 1;
    return line.substr(start, line.find('\t', start) - start);
}

const domain::ObjectId SOME_ID = domain::parse_object_id("60000000-0000-4000-8000-000000000001").value();

std::string currents_with(std::string_view component, std::string_view sub_element) {
    const CurrentSample sample{.phase_deg = std::nullopt,
                               .absolute_available = false,
                               .magnitude = 0.0,
                               .display_valid = false,
                               .display_magnitude = 0.0,
                               .component_name = std::string(component),
                               .label = std::string(sub_element),
                               .ordinal = 0,
                               .record_id = SOME_ID,
                               .position = 0.5,
                               .segment_index = 0,
                               .wire_position = 0.0,
                               .component_id = SOME_ID,
                               .conductor_position = 0.0,
                               .point_x = 0.0,
                               .point_y = 0.0,
                               .point_z = 0.0,
                               .current_real = 0.0,
                               .current_imag = 0.0,
                               .normalized_magnitude = 0.0,
                               .wire_index = 0};
    const CurrentProjection projection{.peak_current = std::nullopt,
                                       .provenance = {.backend_id = "test",
                                                      .backend_version = "1",
                                                      .document_instance_id = SOME_ID,
                                                      .source_revision = 1,
                                                      .result_nature = domain::ResultNature::PhysicalCalculation,
                                                      .operation = AnalysisOperation::SingleFrequency},
                                       .rows = {sample},
                                       .groups = {},
                                       .record_id = SOME_ID,
                                       .frequency_hz = 14.2e6,
                                       .document_revision = 1,
                                       .stale = false,
                                       .incomplete = false,
                                       .absolute_display = false,
                                       .peak_is_zero = false,
                                       .scale_status = CurrentScaleStatus::Ok,
                                       .relative_only = std::nullopt,
                                       .partial = std::nullopt};
    return currents_tsv(projection);
}

std::string currents_with_component(std::string_view name) { return currents_with(name, "Wire"); }
std::string currents_with_sub_element(std::string_view name) { return currents_with("Dipole", name); }

std::string scene_table_with_source(std::string_view name) {
    ViewportScene scene;
    scene.design_lines.push_back(ViewportLine{std::string(name), std::nullopt, domain::new_point3(0, 0, 0).value(),
                                              domain::new_point3(1, 0, 0).value(), SOME_ID, 0.0, 1.0,
                                              ViewportLineKind::DesignWire});
    return format_scene_table(scene, ViewportView::Design, std::nullopt);
}

TEST(TableCellText, EveryCopyableTableGuardsNamesAsTheExportDoes) {
    struct Table {
        std::string_view what;
        std::function<std::string(std::string_view)> text_with;
        std::size_t column;
    };
    const Table tables[] = {
        {"currents component", currents_with_component, 1},
        {"currents sub-element", currents_with_sub_element, 2},
        {"exact scene table source", scene_table_with_source, 2},
    };
    for (const Table& table : tables)
        for (const NameCase& c : NAMES)
            EXPECT_EQ(field_of_first_row(table.text_with(c.name), table.column), c.field) << table.what << ": "
                                                                                         << c.name;
}

TEST(TableCellText, TheGuardIsTheExportsOwn) {
    struct Case {
        std::string_view text;
        bool formula;
    };
    const Case cases[] = {{"=1", true},  {"+1", true},  {"-1", true}, {"@x", true}, {"\tx", true},
                          {"\rx", true}, {" =1", false}, {"1", false}, {"x=", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(starts_like_formula(c.text), c.formula) << c.text;
        EXPECT_EQ(guard_formula_text(c.text), (c.formula ? "'" : "") + std::string(c.text)) << c.text;
    }
    // A name in the exported file carries the same guard.
    ResultsTable table;
    table.diagnostics.push_back(ResultsDiagnostic{.code = "=code", .severity = "info", .message = "@message"});
    const auto written = write_results_table(table, TableDelimiter::Tab);
    ASSERT_TRUE(written) << written.error().display();
    EXPECT_NE(written->find("'=code"), std::string::npos);
    EXPECT_NE(written->find("'@message"), std::string::npos);
}

}  // namespace
}  // namespace orvex::app
