/*
 * Builds the property views for parameters, feed points, lumped loads, electrical junctions and
 * component groups. The simpler objects start from make_object_summary_view, which is a single
 * section holding reference and state rows under a name-with-reference heading; builders then add
 * rows or sections to it. Parameter views carry an editable value, an optional expression row and
 * a remove action, which removal_blocker disables with a reason. Every text comes from
 * property_text lookups, and numbers are formatted with the caller's decimal separator and the
 * document's display units.
 */
#include "orvex/app/property_sections/component_sections.hpp"

#include "orvex/app/property_sections/component_rows.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/values/text.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvex::app {

namespace {

// Joins the object's name with the result of names.find for the id; name_with_reference receives
// that lookup result as is, whether or not a name was found.
std::string heading_of(std::string_view name, const domain::ObjectId& id, const ObjectDisplayNames& names) {
    return name_with_reference(name, names.find(id));
}

// Maps the flag to one of two localized state texts, which the feed point and lumped load
// summaries use.
std::string_view enabled_state(bool enabled) noexcept {
    return property_text(enabled ? TextId::ObjectStateEnabled : TextId::ObjectStateDisabled);
}

// Evaluates the parameter by name against the document's parameter set, then formats the result in
// the parameter's dimension using the document's display units.
std::string parameter_value_text(const domain::AntennaDocument& document, const domain::Parameter& parameter,
                                 char separator) {
    const auto value = domain::evaluate_parameter_by_name(document.parameters, parameter.name());
    if (value)
        if (auto text = format_dimension_value(value->value(), parameter.dimension(), document.display_units,
                                               separator))
            return std::move(*text);
    // Falls back to the unavailable text when evaluation gives no value or when formatting fails.
    return std::string{property_text(TextId::PropertyValueUnavailable)};
}

// Puts a comma and a space between items: {"a", "b", "c"} gives "a, b, c", a single item gives
// itself, and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty())
            out += ", ";
        out += item;
    }
    return out;
}

// Why the parameter cannot go: the properties it drives, else the parameters
// whose expressions name it; none when nothing uses it.
std::optional<std::string> removal_blocker(const domain::AntennaDocument& document,
                                           const domain::Parameter& parameter, const ObjectDisplayNames& names) {
    // Each binding that uses this parameter adds one entry. When the target is a semantic object,
    // the entry is the property id dressed with that object's reference; otherwise it is the bare
    // property id.
    std::vector<std::string> controlled;
    for (const domain::PropertyBinding& binding : document.property_bindings) {
        if (binding.parameter_id != parameter.id())
            continue;
        const auto* object = binding.target.semantic_object();
        controlled.push_back(object ? fill_text(property_text(TextId::BoundPropertyOfObject),
                                                {binding.property_id, names.reference(object->object_id)})
                                    : binding.property_id);
    }
    // Bound properties take precedence, so a parameter that both drives properties and is named in
    // expressions reports only the properties.
    if (!controlled.empty())
        return fill_text(property_text(TextId::ParameterControlsProperties), {joined(controlled)});
    std::vector<std::string> naming;
    // An empty result from collect_parameter_references leaves naming empty. Ids that resolve to
    // no parameter, and the parameter's own id, are dropped before names are gathered.
    if (const auto references = domain::collect_parameter_references(document.parameters, parameter.id()))
        for (const domain::ObjectId& id : *references)
            if (const domain::Parameter* other = domain::find_parameter_by_id(document.parameters, id);
                other != nullptr && id != parameter.id())
                naming.push_back(other->name());
    if (!naming.empty())
        return fill_text(property_text(TextId::ParameterNamedInExpressions), {joined(naming)});
    return std::nullopt;
}

// Builds a feed point's placement section: the owning component, then the conductor and position
// rows, then a move-hint row that always closes the section.
PropertySection placement_section(const domain::AntennaDocument& document, const domain::FeedPoint& feed,
                                  char separator, const ObjectDisplayNames& names) {
    PropertySection section = titled_section(TextId::PropertySectionPlacement);
    const domain::ObjectId& component_id = feed.target.component_id;
    // A component id that no longer resolves shows the unavailable text instead of a heading.
    const domain::SemanticComponent* component = domain::find_component_by_id(document, component_id);
    section.rows.push_back(make_text_property_row(
        property_text(TextId::PropertyRowComponent),
        component ? heading_of(component->name(), component_id, names)
                  : std::string{property_text(TextId::PropertyValueUnavailable)},
        ""));

    const std::string_view position_label = property_text(TextId::PropertyRowPosition);
    // A named attachment has no numeric position, so its position row is fixed text rather than an
    // editable field.
    if (const auto* named = std::get_if<domain::AttachmentName>(&feed.target.location)) {
        section.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowConductor), named->text(), ""));
        section.rows.push_back(
            make_text_property_row(position_label, property_text(TextId::FeedNamedAttachment), ""));
    } else {
        // Any location that is not an AttachmentName is read here as a normalized conductor
        // location.
        const auto& location = std::get<domain::NormalizedConductorLocation>(feed.target.location);
        section.rows.push_back(
            make_text_property_row(property_text(TextId::PropertyRowConductor), location.sub_element_id, ""));
        // The stored fraction is shown as a percentage: 0.25 becomes 25 before it is rounded and
        // formatted with the separator. If formatting fails, the editable field shows the
        // unavailable text.
        auto percent = format_rounded_value_for_locale(location.normalized_position * 100.0, separator);
        PropertyRow position = make_text_edit_property_row(
            position_label,
            percent ? std::move(*percent) : std::string{property_text(TextId::PropertyValueUnavailable)},
            PropertyField{PropertyField::FeedPointPosition{feed.id}}, false);
        position.unit = "%";
        position.note = std::string{property_text(TextId::FeedPositionNote)};
        section.rows.push_back(std::move(position));
    }
    PropertyRow move = make_text_property_row(property_text(TextId::PropertyRowMove),
                                              property_text(TextId::FeedMoveHint), "");
    move.note = std::string{property_text(TextId::FeedMoveNote)};
    section.rows.push_back(std::move(move));
    return section;
}

}  // namespace

// Returns a view with exactly one section whose first two rows are reference and state. The lumped
// load builder relies on this by appending to sections.front().
PropertyView make_object_summary_view(std::string_view name, std::string_view reference, TextId section_title,
                                      std::string_view state) {
    PropertySection section = titled_section(section_title);
    section.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowReference), reference, ""));
    section.rows.push_back(make_text_property_row(property_text(TextId::PropertyRowState), state, ""));
    // The heading fills the name-with-reference template with name and reference, in that order.
    PropertyView view{fill_text(property_text(TextId::PropertyNameWithReference), {name, reference}), {}};
    view.sections.push_back(std::move(section));
    return view;
}

PropertyView build_parameter_property_view(const domain::AntennaDocument& document,
                                           const domain::Parameter& parameter, char separator,
                                           const ObjectDisplayNames& names) {
    PropertySection section = titled_section(TextId::PropertySectionParameter);
    section.rows.push_back(
        make_text_property_row(property_text(TextId::PropertyRowReference), names.reference(parameter.id()), ""));
    // The expression row appears only for parameters whose source carries an expression.
    if (const auto* expression = parameter.source().expression())
        section.rows.push_back(
            make_text_property_row(property_text(TextId::PropertyRowExpression), expression->text, ""));
    // The value row stays editable and shows either the evaluated value or the unavailable text.
    // Its unit symbol follows the parameter's dimension in the document's display units.
    PropertyRow value = make_text_edit_property_row(property_text(TextId::PropertyRowValue),
                                                    parameter_value_text(document, parameter, separator),
                                                    PropertyField{PropertyField::NamedParameter{parameter.id()}},
                                                    false);
    value.unit = std::string{dimension_unit_symbol(parameter.dimension(), document.display_units)};
    value.note = std::string{property_text(TextId::ParameterCommitNote)};
    section.rows.push_back(std::move(value));
    // The remove action is enabled exactly when no blocker exists; when a blocker is present, its
    // text is passed along as the reason.
    const std::optional<std::string> blocker = removal_blocker(document, parameter, names);
    section.rows.push_back(make_action_property_row(
        property_text(TextId::PropertyRowRemove), property_text(TextId::RemoveParameterButton),
        PropertyAction{PropertyAction::RemoveNamedParameter{parameter.id()}}, !blocker.has_value(),
        blocker ? std::optional<std::string_view>{*blocker} : std::nullopt));
    // The view heading uses the same name-with-reference form as other objects, built from the
    // parameter's name and id.
    PropertyView view{heading_of(parameter.name(), parameter.id(), names), {}};
    view.sections.push_back(std::move(section));
    return view;
}

PropertyView build_feed_point_property_view(const domain::AntennaDocument& document, const domain::FeedPoint& feed,
                                            char separator, const ObjectDisplayNames& names) {
    PropertyView view = make_object_summary_view(feed.name, names.reference(feed.id), TextId::PropertySectionFeedPoint,
                                                 enabled_state(feed.enabled));
    // The placement section comes after the summary section, so a feed point view holds two
    // sections in that order.
    view.sections.push_back(placement_section(document, feed, separator, names));
    return view;
}

PropertyView build_lumped_load_property_view(const domain::AntennaDocument& document, const domain::LumpedLoad& load,
                                             char separator, const ObjectDisplayNames& names) {
    PropertyView view = make_object_summary_view(load.name, names.reference(load.id), TextId::PropertySectionLumpedLoad,
                                                 enabled_state(load.enabled));
    // Without a resistance model, the view is just the summary. With one, a bound resistance row
    // is appended to the summary section; it targets the load object under property id
    // load.resistance.
    if (load.model.resistance)
        view.sections.front().rows.push_back(make_bound_property_row(
            document, domain::PropertyTarget{domain::PropertyTarget::SemanticObject{load.id, std::nullopt}},
            property_text(TextId::PropertyRowResistance), "load.resistance", domain::ParameterDimension::Resistance,
            load.model.resistance->ohms(), separator));
    return view;
}

PropertyView build_junction_property_view(const domain::ElectricalJunction& junction,
                                          const ObjectDisplayNames& names) {
    // Junctions have no enabled flag, so their state row shows a fixed junction text.
    return make_object_summary_view(junction.name, names.reference(junction.id),
                                    TextId::PropertySectionElectricalJunction, property_text(TextId::JunctionState));
}

PropertyView build_group_property_view(const domain::ComponentGroup& group, const ObjectDisplayNames& names) {
    // The state row reports the member count: three member ids fill the template with "3".
    return make_object_summary_view(
        group.name, names.reference(group.id), TextId::PropertySectionComponentGroup,
        fill_text(property_text(TextId::GroupMemberCount), {domain::decimal_text(group.member_ids.size())}));
}

}  // namespace orvex::app
