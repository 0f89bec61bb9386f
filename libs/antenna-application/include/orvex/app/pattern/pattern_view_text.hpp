#pragma once

#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/app/pattern/pattern.hpp"
#include "orvex/app/pattern/pattern_view_state.hpp"
#include "orvex/app/results/antenna_overlay.hpp"
#include "orvex/app/results/current_projection.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/document/document.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the pattern and current views write and plot around their charts: the
// record labels, the words and text alternatives, the exact tab-separated
// texts, the polar curves of a cut with its hovered sample, and the current
// chart's points. Exact numbers are plain decimals with 17 digits after a
// point, whatever the interface language.
// ---------------------------------------------------------------------------

// Available, MissingPattern, MissingNativeCut, MissingAbsoluteGain,
// BackendFloorOnly.
[[nodiscard]] std::string_view cut_availability_word(PatternCutStatus status) noexcept;

// A series' absolute gain and plotted radius, when it has them.
[[nodiscard]] std::optional<double> cut_point_absolute_gain(const PatternCutPoint& point) noexcept;
[[nodiscard]] std::optional<double> cut_point_display_value(const PatternCutPoint& point) noexcept;

// The cut's exact samples, each series named by its record in the history.
[[nodiscard]] std::string pattern_cut_tsv(const PatternCut& cut, const MeasurementHistory& history);

// "Horizontal cut at 12.5°: 2 selected, 1 drawable, 72 exact native samples."
[[nodiscard]] std::string pattern_cut_summary(const PatternCut& cut, CutKind kind, double angle_deg,
                                              UiLanguage language);

// One sentence per series, numbered by its place in the cut.
[[nodiscard]] std::vector<std::string> pattern_cut_series_texts(const PatternCut& cut,
                                                                const MeasurementHistory& history,
                                                                UiLanguage language);

// The floor-only and the missing-data warnings, each only when it counts one.
[[nodiscard]] std::vector<std::string> pattern_cut_warnings(const PatternCut& cut, UiLanguage language);

struct PatternPlotPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PatternPlotPoint&, const PatternPlotPoint&) = default;
};

// The polar curves of one series: runs of two or more neighbouring samples
// with a plotted radius; the single run of a closed series returns to its
// start.
[[nodiscard]] std::vector<std::vector<PatternPlotPoint>> pattern_cut_runs(const PatternCutSeries& series);

struct HoveredPatternSample {
    std::optional<double> absolute_gain_dbi;
    domain::ObjectId record_id;
    PatternPlotPoint position;
    double azimuth_deg = 0.0;
    double elevation_deg = 0.0;
    friend bool operator==(const HoveredPatternSample&, const HoveredPatternSample&) = default;
};

// The plotted sample nearest the pointer (the earlier one on equal distance).
[[nodiscard]] std::optional<HoveredPatternSample> nearest_cut_sample(const PatternCut& cut, PatternPlotPoint pointer);

struct PatternPointTooltip {
    std::string title;
    std::string angle;
    std::string gain;
    friend bool operator==(const PatternPointTooltip&, const PatternPointTooltip&) = default;
};

[[nodiscard]] PatternPointTooltip pattern_point_tooltip(const MeasurementHistory& history,
                                                        const HoveredPatternSample& sample, CutKind kind,
                                                        UiLanguage language);

// The mesh vertices, then an empty line and the antenna's wires.
[[nodiscard]] std::string pattern_mesh_tsv(const PatternMesh& mesh, const std::vector<AntennaOverlaySegment>& wires);

[[nodiscard]] std::string pattern_surface_heading(std::string_view record_label, const PatternMesh& mesh,
                                                  std::size_t wire_count, UiLanguage language);
[[nodiscard]] std::string pattern_surface_status(const PatternViewState& state, std::size_t wire_count,
                                                 UiLanguage language);
[[nodiscard]] std::string pattern_surface_caption(const PatternMesh& mesh, std::size_t wire_count,
                                                  UiLanguage language);

// TAB, CR and LF become spaces, so a name cannot break a tab-separated line.
[[nodiscard]] std::string replace_separator_chars(std::string_view text);

// Available, MissingDistribution, AbsoluteUnavailable.
[[nodiscard]] std::string_view current_status_word(CurrentScaleStatus status) noexcept;

// Every component of the document by name, in document order.
[[nodiscard]] std::vector<CurrentComponentName> current_component_labels(const domain::AntennaDocument& document);

[[nodiscard]] std::string currents_tsv(const CurrentProjection& projection);

[[nodiscard]] std::string currents_caption(const CurrentProjection& projection, UiLanguage language);

// (native sample index, plotted value) of every sample that has one.
[[nodiscard]] std::vector<PatternPlotPoint> current_chart_points(const CurrentProjection& projection);

}  // namespace orvex::app
