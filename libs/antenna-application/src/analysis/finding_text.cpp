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

// With a decimal comma the coordinates are set apart by semicolons.
std::string point_text(const domain::Point3& point, const TextUnits& units) {
    return fill_text(english(units.separator == ',' ? TextId::FindingPointDecimalComma : TextId::FindingPoint),
                     {coordinate_text(point.x(), units), coordinate_text(point.y(), units),
                      coordinate_text(point.z(), units), length_unit_symbol(units.length)});
}

}  // namespace

std::string finding_place_text(const domain::ValidationDiagnostic& finding, const FindingReader& reader) {
    std::string objects;
    const auto add = [&](const std::optional<domain::ObjectId>& id) {
        if (!id) return;
        const std::optional<std::string_view> name = object_name(reader.document, *id);
        if (!name) return;
        const std::string label = designated_label(*name, *id, reader.names);
        objects = objects.empty() ? label : fill_text(english(TextId::FindingObjectPair), {objects, label});
    };
    add(finding.subject);
    // A pair within one object names it once.
    if (finding.partner != finding.subject) add(finding.partner);
    std::string place = objects;
    if (finding.point) {
        const std::string point = point_text(*finding.point, reader.units);
        place = objects.empty() ? point : fill_text(english(TextId::FindingObjectsAtPoint), {objects, point});
    }
    if (!finding.segment_lengths || place.empty()) return place;
    return fill_text(english(TextId::FindingSegmentLengths),
                     {place, coordinate_text((*finding.segment_lengths)[0], reader.units),
                      coordinate_text((*finding.segment_lengths)[1], reader.units), length_unit_symbol(reader.units.length)});
}

std::string finding_message_text(const domain::ValidationDiagnostic& finding, const FindingReader& reader) {
    const bool error = finding.severity == domain::DiagnosticSeverity::Error;
    const std::string_view severity = english(error ? TextId::FindingError : TextId::DiagnosticWarning);
    const std::string_view correction = finding.correction ? std::string_view{*finding.correction} : std::string_view{};
    std::string aside = finding.detail.value_or(std::string{});
    if (const std::string place = finding_place_text(finding, reader); !place.empty())
        aside = aside.empty() ? place : fill_text(english(TextId::FindingDetailAndPlace), {aside, place});
    if (aside.empty()) return fill_text(english(TextId::ModelFinding), {severity, finding.problem, correction});
    return fill_text(english(TextId::ModelFindingWithDetail), {severity, finding.problem, aside, correction});
}

std::string refusal_detail_text(std::string_view detail, std::span<const domain::ValidationDiagnostic> findings,
                                const FindingReader& reader) {
    std::string text(detail);
    if (findings.empty() || !detail.starts_with(findings.front().problem)) return text;
    const std::string place = finding_place_text(findings.front(), reader);
    if (!place.empty())
        text.insert(findings.front().problem.size(), fill_text(english(TextId::FindingPlaceAside), {place}));
    return text;
}

}  // namespace orvex::app
