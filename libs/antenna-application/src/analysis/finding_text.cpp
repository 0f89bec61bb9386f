#include "orvex/app/analysis/finding_text.hpp"

#include "orvex/app/properties/property_model.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"

#include <optional>

namespace orvex::app {

namespace {

std::string_view english(TextId id) noexcept { return text(id, UiLanguage::English); }

// The name of whatever document object carries the ID, or none.
std::optional<std::string_view> object_name(const domain::AntennaDocument& document, const domain::ObjectId& id) {
    if (const domain::SemanticComponent* component = domain::find_component_by_id(document, id))
        return component->name();
    for (const domain::FeedPoint& feed : document.feed_points)
        if (feed.id == id) return feed.name;
    for (const domain::LumpedLoad& load : document.lumped_loads)
        if (load.id == id) return load.name;
    for (const domain::ElectricalJunction& junction : document.junctions)
        if (junction.id == id) return junction.name;
    return std::nullopt;
}

std::string coordinate_text(double metres, const TextUnits& units) {
    const domain::Result<std::string> text =
        format_length_for_locale(metres / length_unit_size(units.length), units.separator);
    return text ? *text : std::string(english(TextId::CellUnavailable));
}

// With a decimal comma the coordinates are set apart by semicolons. A line
// may break between coordinates, never inside one, and the last keeps the
// unit with it.
MarkedText point_text(const domain::Point3& point, const TextUnits& units) {
    const TextId pattern = units.separator == ',' ? TextId::FindingPointDecimalComma : TextId::FindingPoint;
    const auto coordinate = [&units](double metres) { return unbroken_text(coordinate_text(metres, units)); };
    const MarkedText unit = unbroken_text(length_unit_symbol(units.length));
    MarkedText text =
        fill_marked(english(pattern), {coordinate(point.x()), coordinate(point.y()), coordinate(point.z()), unit});
    if (text.unbroken.size() == 4) {
        text.unbroken[2].end = text.unbroken[3].end;
        text.unbroken.pop_back();
    }
    return text;
}

}  // namespace

MarkedText finding_place_text(const domain::ValidationDiagnostic& finding, const FindingReader& reader) {
    MarkedText objects;
    const auto add = [&](const std::optional<domain::ObjectId>& id) {
        if (!id) return;
        const std::optional<std::string_view> name = object_name(reader.document, *id);
        if (!name) return;
        // The name and its reference read as one, whatever spaces the name has.
        const MarkedText label = unbroken_text(designated_label(*name, *id, reader.names));
        objects = objects.text.empty() ? label : fill_marked(english(TextId::FindingObjectPair), {objects, label});
    };
    add(finding.subject);
    // A pair within one object names it once.
    if (finding.partner != finding.subject) add(finding.partner);
    MarkedText place = objects;
    if (finding.point) {
        const MarkedText point = point_text(*finding.point, reader.units);
        place = objects.text.empty() ? point : fill_marked(english(TextId::FindingObjectsAtPoint), {objects, point});
    }
    if (!finding.segment_lengths || place.text.empty()) return place;
    return fill_marked(english(TextId::FindingSegmentLengths),
                       {place, unbroken_text(coordinate_text((*finding.segment_lengths)[0], reader.units)),
                        unbroken_text(coordinate_text((*finding.segment_lengths)[1], reader.units) + " " +
                                      std::string{length_unit_symbol(reader.units.length)})});
}

MarkedText finding_message_text(const domain::ValidationDiagnostic& finding, const FindingReader& reader) {
    const bool error = finding.severity == domain::DiagnosticSeverity::Error;
    const MarkedText severity = plain_text(english(error ? TextId::FindingError : TextId::DiagnosticWarning));
    const MarkedText problem = plain_text(finding.problem);
    const MarkedText correction = plain_text(finding.correction.value_or(std::string{}));
    MarkedText aside = plain_text(finding.detail.value_or(std::string{}));
    if (MarkedText place = finding_place_text(finding, reader); !place.text.empty())
        aside = aside.text.empty() ? std::move(place)
                                   : fill_marked(english(TextId::FindingDetailAndPlace), {aside, place});
    if (aside.text.empty()) return fill_marked(english(TextId::ModelFinding), {severity, problem, correction});
    return fill_marked(english(TextId::ModelFindingWithDetail), {severity, problem, aside, correction});
}

MarkedText refusal_detail_text(std::string_view detail, std::span<const domain::ValidationDiagnostic> findings,
                               const FindingReader& reader) {
    // The detail is the findings' problems joined with "; ": the first of
    // them with a place gets it, as a clean validation's note has none.
    std::size_t at = 0;
    for (const domain::ValidationDiagnostic& finding : findings) {
        if (detail.substr(at).substr(0, finding.problem.size()) != finding.problem) break;
        const std::size_t after = at + finding.problem.size();
        if (const MarkedText place = finding_place_text(finding, reader); !place.text.empty()) {
            MarkedText text = plain_text(detail.substr(0, after));
            append_marked(text, fill_marked(english(TextId::FindingPlaceAside), {place}));
            append_marked(text, plain_text(detail.substr(after)));
            return text;
        }
        if (!detail.substr(after).starts_with("; ")) break;
        at = after + 2;
    }
    return plain_text(detail);
}

}  // namespace orvex::app
