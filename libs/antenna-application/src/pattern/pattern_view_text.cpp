#include "orvex/app/pattern/pattern_view_text.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/table_cell_text.hpp"
#include "orvex/domain/values/text.hpp"

#include <cmath>
#include <compare>
#include <cstdint>

namespace orvex::app {

namespace {

constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
constexpr std::string_view UNAVAILABLE = "unavailable";

std::string f17(double value) { return format_fixed_decimal_text(value, 17, '.'); }

std::string f17_or_unavailable(const std::optional<double>& value) {
    return value ? f17(*value) : std::string(UNAVAILABLE);
}

std::string fixed(double value, int decimals) { return format_fixed_decimal_text(value, decimals, '.'); }

std::string count(std::size_t n) { return domain::decimal_text(n); }

std::string_view flag(bool value) { return value ? "true" : "false"; }

void append_fields(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) out += '\t';
        first = false;
        out += field;
    }
    out += '\n';
}

bool is_missing(PatternCutStatus status) {
    return status == PatternCutStatus::NoPattern || status == PatternCutStatus::NoSamples ||
           status == PatternCutStatus::AbsoluteUnavailable;
}

// Named as the legend and the Measurements tab name the record, not by the
// series' place in the cut: with R1 and R3 selected the second line is R3.
std::string series_text(const PatternCutSeries& series, const MeasurementHistory& history, UiLanguage language) {
    const std::string label = measurement_record_label(history, series.record_id);
    const std::string mhz = fixed(series.frequency_hz / 1.0e6, 9);
    const std::string_view nature = text(
        series.provenance.result_nature == domain::ResultNature::PhysicalCalculation ? TextId::PatternPhysical
                                                                                      : TextId::PatternNonPhysical,
        language);
    if (!series.peak) return text(TextId::PatternSeriesWithoutMaximum, language, {label, mhz, nature});
    const PatternCutPeak& peak = *series.peak;
    const std::string cut_max =
        peak.cut_kind == 1 ? fixed(peak.cut_gain_db, 2) + " dBi" : std::string(text(TextId::PatternGainUnavailable, language));
    const std::string gmax = peak.pattern_kind == 1 ? fixed(peak.pattern_gain_db, 2) + " dBi"
                                                    : std::string(text(TextId::PatternValueUnavailable, language));
    const std::string front_to_back = series.front_to_back_db ? fixed(*series.front_to_back_db, 2) + " dB"
                                                              : std::string(text(TextId::PatternValueUnavailable, language));
    return text(TextId::PatternSeriesSummary, language,
                {label, mhz, nature, cut_max, fixed(peak.cut_relative_db, 2), fixed(peak.cut_angle_deg, 1), gmax,
                 fixed(peak.pattern_azimuth_deg, 1), fixed(peak.pattern_elevation_deg, 1), front_to_back});
}

PatternPlotPoint polar(double radius, double angle_deg) {
    const double theta = angle_deg * RADIANS_PER_DEGREE;
    return {radius * std::cos(theta), radius * std::sin(theta)};
}

}  // namespace

std::string_view cut_availability_word(PatternCutStatus status) noexcept {
    switch (status) {
        case PatternCutStatus::Ok: return "Available";
        case PatternCutStatus::NoPattern: return "MissingPattern";
        case PatternCutStatus::NoSamples: return "MissingNativeCut";
        case PatternCutStatus::AbsoluteUnavailable: return "MissingAbsoluteGain";
        case PatternCutStatus::BelowFloor: return "BackendFloorOnly";
    }
    return "MissingPattern";
}

std::optional<double> cut_point_absolute_gain(const PatternCutPoint& point) noexcept {
    if (point.kind != 1) return std::nullopt;
    return point.gain_db;
}

std::optional<double> cut_point_display_value(const PatternCutPoint& point) noexcept { return point.radius; }

std::string pattern_cut_tsv(const PatternCut& cut, const MeasurementHistory& history) {
    std::string out =
        "measurement\tfrequency_Hz\tangle_deg\tnative_azimuth_deg\tnative_elevation_deg\trelative_dB\t"
        "absolute_gain_dBi\tdisplay\tavailability\n";
    for (const PatternCutSeries& series : cut.series) {
        const std::string label = tab_separated_text_field(measurement_record_label(history, series.record_id));
        const std::string frequency = f17(series.frequency_hz);
        const std::string_view word = cut_availability_word(series.status);
        if (series.status != PatternCutStatus::Ok) append_fields(out, {label, frequency, "", "", "", "", "", "", word});
        for (const PatternCutPoint& point : series.points)
            append_fields(out, {label, frequency, f17(point.angle_deg), f17(point.azimuth_deg), f17(point.elevation_deg),
                                f17(point.relative_db), f17_or_unavailable(cut_point_absolute_gain(point)),
                                f17_or_unavailable(cut_point_display_value(point)), word});
    }
    return out;
}

std::string pattern_cut_summary(const PatternCut& cut, CutKind kind, double angle_deg, UiLanguage language) {
    std::size_t drawable = 0;
    std::size_t samples = 0;
    for (const PatternCutSeries& series : cut.series) {
        if (series.status == PatternCutStatus::Ok) ++drawable;
        samples += series.points.size();
    }
    const TextId name =
        kind == CutKind::Horizontal ? TextId::PatternCutSummaryHorizontal : TextId::PatternCutSummaryVertical;
    return text(TextId::PatternCutSummary, language,
                {text(name, language), fixed(angle_deg, 1), count(cut.series.size()), count(drawable), count(samples)});
}

std::vector<std::string> pattern_cut_series_texts(const PatternCut& cut, const MeasurementHistory& history,
                                                  UiLanguage language) {
    std::vector<std::string> texts;
    texts.reserve(cut.series.size());
    for (const PatternCutSeries& series : cut.series) texts.push_back(series_text(series, history, language));
    return texts;
}

std::vector<std::string> pattern_cut_warnings(const PatternCut& cut, UiLanguage language) {
    std::size_t floor_only = 0;
    std::size_t missing = 0;
    for (const PatternCutSeries& series : cut.series) {
        if (series.status == PatternCutStatus::BelowFloor) ++floor_only;
        if (is_missing(series.status)) ++missing;
    }
    std::vector<std::string> warnings;
    if (floor_only > 0) warnings.push_back(text(TextId::PatternFloorOnlyWarning, language, {count(floor_only)}));
    if (missing > 0) warnings.push_back(text(TextId::PatternMissingWarning, language, {count(missing)}));
    return warnings;
}

std::vector<std::vector<PatternPlotPoint>> pattern_cut_runs(const PatternCutSeries& series) {
    std::vector<std::vector<PatternPlotPoint>> runs;
    std::vector<PatternPlotPoint> current;
    const auto close_run = [&] {
        if (current.size() >= 2) runs.push_back(std::move(current));
        current.clear();
    };
    for (const PatternCutPoint& point : series.points) {
        const auto radius = cut_point_display_value(point);
        if (!radius) {
            close_run();
            continue;
        }
        current.push_back(polar(*radius, point.angle_deg));
    }
    close_run();
    if (series.closed && runs.size() == 1) runs.front().push_back(runs.front().front());
    return runs;
}

std::optional<HoveredPatternSample> nearest_cut_sample(const PatternCut& cut, PatternPlotPoint pointer) {
    std::optional<HoveredPatternSample> nearest;
    double best = 0.0;
    for (const PatternCutSeries& series : cut.series)
        for (const PatternCutPoint& point : series.points) {
            const auto radius = cut_point_display_value(point);
            if (!radius) continue;
            const PatternPlotPoint at = polar(*radius, point.angle_deg);
            const double distance = std::hypot(at.x - pointer.x, at.y - pointer.y);
            if (nearest && std::strong_order(distance, best) >= 0) continue;
            best = distance;
            nearest = HoveredPatternSample{cut_point_absolute_gain(point), series.record_id, at, point.azimuth_deg,
                                           point.elevation_deg};
        }
    return nearest;
}

PatternPointTooltip pattern_point_tooltip(const MeasurementHistory& history, const HoveredPatternSample& sample,
                                          CutKind kind, UiLanguage language) {
    const bool horizontal = kind == CutKind::Horizontal;
    const std::string_view angle_name =
        text(horizontal ? TextId::PatternPointAzimuth : TextId::PatternPointElevation, language);
    const double angle = horizontal ? sample.azimuth_deg : sample.elevation_deg;
    const std::string gain = sample.absolute_gain_dbi ? fixed(*sample.absolute_gain_dbi, 2) + " dBi"
                                                      : std::string(text(TextId::PatternPointGainMissing, language));
    return PatternPointTooltip{
        text(TextId::PatternPointTitle, language, {measurement_record_label(history, sample.record_id)}),
        fill_text("{}: {}", {angle_name, fixed(angle, 1) + "°"}),
        fill_text("{}: {}", {text(TextId::PatternPointGain, language), gain})};
}

std::string pattern_mesh_tsv(const PatternMesh& mesh, const std::vector<AntennaOverlaySegment>& wires) {
    std::string out =
        "vertex\tx\ty\tz\tazimuth_deg\televation_deg\trelative_dB\tabsolute_gain_dBi\tbackend_floor\n";
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const PatternMeshVertex& v = mesh.vertices[i];
        const std::optional<double> gain = v.kind == 1 ? std::optional<double>(v.gain_db) : std::nullopt;
        append_fields(out, {count(i), f17(v.x), f17(v.y), f17(v.z), f17(v.azimuth_deg), f17(v.elevation_deg),
                            f17(v.relative_db), f17_or_unavailable(gain), flag(v.below_floor)});
    }
    out += "\nantenna_wire\tstart_x\tstart_y\tstart_z\tend_x\tend_y\tend_z\tsource_component_id\n";
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const AntennaOverlaySegment& w = wires[i];
        append_fields(out, {count(i), f17(w.start_x), f17(w.start_y), f17(w.start_z), f17(w.end_x), f17(w.end_y),
                            f17(w.end_z), w.component_id.to_string()});
    }
    return out;
}

std::string pattern_surface_heading(std::string_view record_label, const PatternMesh& mesh, std::size_t wire_count,
                                    UiLanguage language) {
    return text(TextId::Pattern3dHeading, language,
                {record_label, fixed(mesh.frequency_hz / 1.0e6, 9), count(mesh.vertices.size()),
                 count(mesh.triangles.size()), count(wire_count)});
}

std::string pattern_surface_status(const PatternViewState& state, std::size_t wire_count, UiLanguage language) {
    return text(TextId::Pattern3dStatus, language,
                {fixed(state.opacity, 2), fixed(state.surface_scale, 2), fixed(state.floor_db, 0), count(wire_count),
                 fixed(ANTENNA_OVERLAY_RADIUS, 2)});
}

std::string pattern_surface_caption(const PatternMesh& mesh, std::size_t wire_count, UiLanguage language) {
    return text(TextId::Pattern3dExactCaption, language,
                {count(mesh.vertices.size()), count(mesh.triangles.size()), count(wire_count)});
}

std::string replace_separator_chars(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

std::string_view current_status_word(CurrentScaleStatus status) noexcept {
    switch (status) {
        case CurrentScaleStatus::Ok: return "Available";
        case CurrentScaleStatus::NoDistribution: return "MissingDistribution";
        case CurrentScaleStatus::AbsoluteUnavailable: return "AbsoluteUnavailable";
    }
    return "MissingDistribution";
}

std::vector<CurrentComponentName> current_component_labels(const domain::AntennaDocument& document) {
    std::vector<CurrentComponentName> labels;
    labels.reserve(document.components.size());
    for (const auto& component : document.components)
        if (component) labels.push_back(CurrentComponentName{component->name(), component->id()});
    return labels;
}

std::string currents_tsv(const CurrentProjection& projection) {
    std::string out =
        "index\tcomponent\tsub_element\tx_m\ty_m\tz_m\treal\timaginary\tmagnitude\tphase_deg\tnormalized\t"
        "absolute_A\n";
    for (const CurrentSample& s : projection.rows) {
        const std::optional<double> absolute =
            s.absolute_available ? std::optional<double>(s.magnitude) : std::nullopt;
        append_fields(out, {count(s.ordinal), tab_separated_text_field(s.component_name),
                            tab_separated_text_field(s.label),
                            f17(s.point_x), f17(s.point_y), f17(s.point_z), f17(s.current_real), f17(s.current_imag),
                            f17(s.magnitude), f17_or_unavailable(s.phase_deg), f17(s.normalized_magnitude),
                            f17_or_unavailable(absolute)});
    }
    return out;
}

std::string currents_caption(const CurrentProjection& projection, UiLanguage language) {
    return text(TextId::CurrentsExactCaption, language,
                {current_status_word(projection.scale_status), count(projection.rows.size()), flag(projection.stale),
                 flag(projection.incomplete)});
}

std::vector<PatternPlotPoint> current_chart_points(const CurrentProjection& projection) {
    std::vector<PatternPlotPoint> points;
    points.reserve(projection.rows.size());
    for (const CurrentSample& s : projection.rows)
        if (s.display_valid) points.push_back({static_cast<double>(s.ordinal), s.display_magnitude});
    return points;
}

}  // namespace orvex::app
