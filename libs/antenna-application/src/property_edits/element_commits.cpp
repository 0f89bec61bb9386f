#include "orvex/app/property_edits/object_commits.hpp"

#include "orvex/app/properties/property_value_text.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/resolution.hpp"
#include "property_edits/commit_support.hpp"
#include "text/unicode_properties.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::EditOutcome;
using domain::fail;
using domain::LiveDocument;
using domain::LoopArrayComponent;
using domain::LoopArrayElement;
using domain::ObjectId;
using domain::ParameterDimension;
using domain::Result;
using domain::YagiComponent;
using domain::YagiElement;

namespace {

constexpr std::string_view NOT_A_LOOP_ARRAY = "Selected component is not a Loop Array";
constexpr std::string_view NOT_A_YAGI = "Selected component is not a Yagi";

Result<const LoopArrayComponent*> find_loop_array(const LiveDocument& live, const ObjectId& id) {
    return detail::find_component_as<LoopArrayComponent>(live.document().components, id, NOT_A_LOOP_ARRAY);
}

Result<const YagiComponent*> find_yagi(const LiveDocument& live, const ObjectId& id) {
    return detail::find_component_as<YagiComponent>(live.document().components, id, NOT_A_YAGI);
}

template <class Element>
Result<std::size_t> element_index(const std::vector<Element>& elements, const ObjectId& id,
                                  std::string_view refusal) {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if constexpr (std::is_same_v<Element, YagiElement>) {
            if (elements[i].id() == id)
                return i;
        } else if (elements[i].id == id) {
            return i;
        }
    }
    return fail(DomainErrorCode::AttachmentTargetNotFound, std::string{refusal});
}

Result<std::size_t> loop_array_element_index(const LoopArrayComponent& array, const ObjectId& id) {
    return element_index(array.elements(), id, "Selected Loop Array element no longer exists");
}

Result<std::size_t> yagi_element_index(const YagiComponent& yagi, const ObjectId& id) {
    return element_index(yagi.elements(), id, "Selected Yagi element no longer exists");
}

Result<EditOutcome> commit_loop_array_elements(LiveDocument& live, const LoopArrayComponent& array,
                                               std::vector<LoopArrayElement> elements) {
    LoopArrayComponent replaced = ORVEX_TRY(domain::replace_loop_array_elements(array, std::move(elements)));
    return detail::replace_component(live, array.id(), detail::share(std::move(replaced)), "Edit Loop Array element");
}

// One element replaced; the matching system stays.
Result<EditOutcome> commit_yagi_element(LiveDocument& live, const YagiComponent& yagi, std::size_t index,
                                        Result<YagiElement> element) {
    if (!element)
        return fail(std::move(element).error());
    std::vector<YagiElement> elements = domain::clone_yagi_elements(yagi.elements());
    elements[index] = std::move(*element);
    YagiComponent replaced = ORVEX_TRY(domain::replace_yagi_elements(yagi, std::move(elements), yagi.matching()));
    return detail::replace_component(live, yagi.id(), detail::share(std::move(replaced)), "Edit Yagi element");
}

bool has_visible_byte(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
}

// Rod, tap and series values carry over from a present network; a new one
// starts from the Driven element's size.
Result<domain::YagiMatchingValues> matching_values(const domain::YagiMatchingSystem& current, domain::MatchingKind kind,
                                                   const YagiElement& driven) {
    const double length = driven.total_length().meters();
    const double diameter = driven.diameter_profile().front().diameter.meters();
    const domain::YagiMatchingValues* existing = current.values ? &*current.values : nullptr;
    const auto fresh = [&]() -> Result<domain::YagiMatchingValues> {
        return domain::YagiMatchingValues{
            .rod_id = domain::new_random_object_id(),
            .tap_id = domain::new_random_object_id(),
            .series_capacitor_id = domain::new_random_object_id(),
            .input_id = domain::new_random_object_id(),
            .shunt_capacitor_id = std::nullopt,
            .rod_length = ORVEX_TRY(domain::new_length(0.12 * length)),
            .rod_spacing = ORVEX_TRY(domain::new_length(std::max(2.0 * diameter, 0.15))),
            .rod_diameter = driven.diameter_profile().front().diameter,
            .tap_position = ORVEX_TRY(domain::new_length(-0.1 * length)),
            .series_capacitance = ORVEX_TRY(domain::new_capacitance(3e-11)),
            .shunt_capacitance = std::nullopt,
        };
    };
    domain::YagiMatchingValues values = existing != nullptr ? *existing : ORVEX_TRY(fresh());
    if (kind == domain::MatchingKind::Omega) {
        const bool keeps_shunt = existing != nullptr && existing->shunt_capacitor_id.has_value();
        values.shunt_capacitor_id = keeps_shunt ? *existing->shunt_capacitor_id : domain::new_random_object_id();
        const bool was_omega = current.kind == domain::MatchingKind::Omega && existing != nullptr &&
                               existing->shunt_capacitance.has_value();
        values.shunt_capacitance =
            was_omega ? *existing->shunt_capacitance : ORVEX_TRY(domain::new_capacitance(2e-11));
    } else {
        values.shunt_capacitor_id.reset();
        values.shunt_capacitance.reset();
    }
    return values;
}

Result<domain::MatchingKind> parse_matching_kind(std::string_view key) {
    if (key == "none")
        return domain::MatchingKind::None;
    if (key == "gamma")
        return domain::MatchingKind::Gamma;
    if (key == "omega")
        return domain::MatchingKind::Omega;
    return fail(DomainErrorCode::InvalidDocumentSettings, "Unknown Yagi matching system");
}

}  // namespace

Result<EditOutcome> commit_loop_array_element_name(LiveDocument& live, const ObjectId& component_id,
                                                   const ObjectId& element_id, std::string_view text) {
    const LoopArrayComponent* array = ORVEX_TRY(find_loop_array(live, component_id));
    const std::size_t index = ORVEX_TRY(loop_array_element_index(*array, element_id));
    std::vector<LoopArrayElement> elements = domain::clone_loop_array_elements(array->elements());
    const std::string_view trimmed = detail::trim_unicode_white_space(text);
    if (trimmed.empty() || trimmed.size() > domain::LOOP_ARRAY_ELEMENT_NAME_MAX_BYTES || !has_visible_byte(trimmed))
        return fail(DomainErrorCode::InvalidComponent, "Loop Array element name must contain bounded visible text");
    LoopArrayElement& element = elements[index];
    ORVEX_CHECK(domain::validate_loop_dimensions(element.width, element.height, element.diameter));
    element.name = std::string{trimmed};
    return commit_loop_array_elements(live, *array, std::move(elements));
}

Result<EditOutcome> commit_loop_array_element_size(LiveDocument& live, const ObjectId& component_id,
                                                   const ObjectId& element_id, domain::Frequency active_frequency,
                                                   double target_ratio) {
    const LoopArrayComponent* array = ORVEX_TRY(find_loop_array(live, component_id));
    const std::size_t index = ORVEX_TRY(loop_array_element_index(*array, element_id));
    std::vector<LoopArrayElement> elements = domain::clone_loop_array_elements(array->elements());
    const LoopArrayElement& element = elements[index];
    const domain::LoopDimensions scaled = ORVEX_TRY(domain::scale_loop_to_frequency(
        array->shape(), element.width, element.height, active_frequency, target_ratio));
    const domain::LoopDimensions rounded = ORVEX_TRY(
        domain::round_loop_dimensions(scaled.width, scaled.height, ORVEX_TRY(domain::new_length(0.01))));
    elements[index] = ORVEX_TRY(domain::resize_loop_array_element(element, element.boom_position, rounded.width,
                                                                  rounded.height, element.diameter));
    return commit_loop_array_elements(live, *array, std::move(elements));
}

Result<EditOutcome> commit_yagi_element_name(LiveDocument& live, const ObjectId& component_id,
                                             const ObjectId& element_id, std::string_view text) {
    const YagiComponent* yagi = ORVEX_TRY(find_yagi(live, component_id));
    const std::size_t index = ORVEX_TRY(yagi_element_index(*yagi, element_id));
    const YagiElement& element = yagi->elements()[index];
    return commit_yagi_element(
        live, *yagi, index,
        domain::new_yagi_element(element.id(), std::string{detail::trim_unicode_white_space(text)}, element.role(),
                                 element.geometry(), element.boom_position(), element.diameter_profile()));
}

Result<EditOutcome> commit_yagi_element_length(LiveDocument& live, const ObjectId& component_id,
                                               const ObjectId& element_id, domain::Length total_length) {
    const YagiComponent* yagi = ORVEX_TRY(find_yagi(live, component_id));
    const std::size_t index = ORVEX_TRY(yagi_element_index(*yagi, element_id));
    return commit_yagi_element(live, *yagi, index,
                               domain::set_yagi_element_total_length(yagi->elements()[index], total_length));
}

namespace {

Result<EditOutcome> commit_profile_section(LiveDocument& live, const ObjectId& component_id,
                                           const ObjectId& element_id, std::size_t section_index,
                                           std::optional<domain::Length> half_length,
                                           std::optional<domain::Length> diameter) {
    const YagiComponent* yagi = ORVEX_TRY(find_yagi(live, component_id));
    const std::size_t index = ORVEX_TRY(yagi_element_index(*yagi, element_id));
    const YagiElement& element = yagi->elements()[index];
    if (section_index >= element.diameter_profile().size())
        return fail(DomainErrorCode::InvalidDocumentSettings, "Yagi profile section is out of range");
    const domain::YagiDiameterSection& section = element.diameter_profile()[section_index];
    const domain::Length new_half = half_length.value_or(section.half_length);
    const domain::Length new_diameter = diameter.value_or(section.diameter);
    if (!(new_half.meters() > 0.0) || !(new_diameter.meters() > 0.0))
        return fail(DomainErrorCode::InvalidComponent, "Yagi profile half-length and diameter must be positive");
    return commit_yagi_element(live, *yagi, index,
                               domain::set_yagi_diameter_section(element, section_index, new_half, new_diameter));
}

}  // namespace

Result<EditOutcome> commit_yagi_profile_half_length(LiveDocument& live, const ObjectId& component_id,
                                                    const ObjectId& element_id, std::size_t section_index,
                                                    domain::Length half_length) {
    return commit_profile_section(live, component_id, element_id, section_index, half_length, std::nullopt);
}

Result<EditOutcome> commit_yagi_profile_diameter(LiveDocument& live, const ObjectId& component_id,
                                                 const ObjectId& element_id, std::size_t section_index,
                                                 domain::Length diameter) {
    return commit_profile_section(live, component_id, element_id, section_index, std::nullopt, diameter);
}

namespace {

constexpr std::string_view MATCHING_EDIT = "Change Yagi matching system";

std::string_view matching_phrase(domain::MatchingKind kind) noexcept {
    switch (kind) {
        case domain::MatchingKind::None: return "without a matching network";
        case domain::MatchingKind::Gamma: return "with a Gamma match";
        case domain::MatchingKind::Omega: return "with an Omega match";
    }
    return "without a matching network";
}

std::string_view matching_choice(domain::MatchingKind kind) noexcept {
    switch (kind) {
        case domain::MatchingKind::None: return "None";
        case domain::MatchingKind::Gamma: return "Gamma";
        case domain::MatchingKind::Omega: return "Omega";
    }
    return "None";
}

// What the user must move before the Yagi can take the new matching kind:
// every other object still attached to the Yagi must find its point on the
// new topology.
domain::Status check_attachments_kept(const domain::AntennaDocument& next, const YagiComponent& yagi,
                                      domain::MatchingKind kind) {
    const domain::ComponentIndex index(next);
    const auto refuse = [&](std::string_view object, std::string_view name) {
        return fail(DomainErrorCode::UnsupportedAttachment,
                    std::string{object} + " '" + std::string{name} + "' is attached to a point that '" + yagi.name() +
                        "' does not offer " + std::string{matching_phrase(kind)} + "; move or remove it, then choose " +
                        std::string{matching_choice(kind)} + " again");
    };
    const auto lost = [&](const domain::SemanticAttachment& target) {
        return target.component_id == yagi.id() && !domain::resolve_attachment_position(index, target);
    };
    for (const domain::FeedPoint& feed : next.feed_points)
        if (lost(feed.target)) return refuse("Feed Point", feed.name);
    for (const domain::LumpedLoad& load : next.lumped_loads)
        if (lost(load.target)) return refuse("Lumped Load", load.name);
    for (const domain::ElectricalJunction& junction : next.junctions)
        if (std::ranges::any_of(junction.members, lost)) return refuse("Electrical Junction", junction.name);
    return {};
}

}  // namespace

Result<EditOutcome> commit_yagi_matching_kind(LiveDocument& live, const ObjectId& component_id,
                                              domain::MatchingKind kind) {
    const YagiComponent* yagi = ORVEX_TRY(find_yagi(live, component_id));
    std::vector<YagiElement> elements = domain::clone_yagi_elements(yagi->elements());
    const auto driven = std::find_if(elements.begin(), elements.end(),
                                     [](const YagiElement& e) { return e.role() == domain::ElementRole::Driven; });
    if (driven == elements.end())
        return fail(DomainErrorCode::InvalidComponent, "Yagi has no Driven element");  // validated Yagis always do
    const domain::YagiElementGeometry geometry = kind == domain::MatchingKind::None
                                                     ? domain::YagiElementGeometry::SplitDipole
                                                     : domain::YagiElementGeometry::ContinuousLinear;
    *driven = ORVEX_TRY(domain::new_yagi_element(driven->id(), driven->name(), domain::ElementRole::Driven, geometry,
                                                 driven->boom_position(), driven->diameter_profile()));
    domain::YagiMatchingSystem matching;
    if (kind != domain::MatchingKind::None)
        matching = ORVEX_TRY(domain::validate_yagi_matching(kind, ORVEX_TRY(matching_values(yagi->matching(), kind, *driven))));
    YagiComponent replaced = ORVEX_TRY(domain::replace_yagi_elements(*yagi, std::move(elements), std::move(matching)));

    // The Feed of the old topology (the Driven centre, or the network input)
    // moves to the new one in the same edit, so a fed Yagi can change its
    // matching too.
    const domain::SemanticAttachment old_feed = ORVEX_TRY(domain::yagi_feed_attachment(*yagi));
    const domain::SemanticAttachment new_feed = ORVEX_TRY(domain::yagi_feed_attachment(replaced));
    const domain::ComponentPtr shared = detail::share(std::move(replaced));
    domain::AntennaDocument next = domain::clone_document(live.document());
    for (domain::ComponentPtr& component : next.components)
        if (component->id() == component_id) {
            component = shared;
            break;
        }
    bool feed_moved = false;
    for (domain::FeedPoint& feed : next.feed_points)
        if (feed.target == old_feed && old_feed != new_feed) {
            feed.target = new_feed;
            feed_moved = true;
        }
    ORVEX_CHECK(check_attachments_kept(next, *yagi, kind));
    if (!feed_moved)
        return detail::replace_component(live, component_id, shared, MATCHING_EDIT);
    return detail::apply_one_edit(live, domain::EditCommand{domain::EditCommand::ReplaceDocument{std::move(next)}},
                                  MATCHING_EDIT);
}

namespace detail {

Result<EditOutcome> commit_loop_array_target_ratio(LiveDocument& live, const ObjectId& component_id,
                                                   const ObjectId& element_id, std::string_view text,
                                                   char separator) {
    const double ratio = ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Scalar));
    return commit_loop_array_element_size(live, component_id, element_id, live.document().simulation.active_frequency,
                                          ratio);
}

Result<EditOutcome> commit_yagi_target_ratio(LiveDocument& live, const ObjectId& component_id,
                                             const ObjectId& element_id, std::string_view text, char separator) {
    const double ratio = ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Scalar));
    const domain::Length length =
        ORVEX_TRY(wavelength_ratio_to_length(ratio, live.document().simulation.active_frequency.hertz()));
    return commit_yagi_element_length(live, component_id, element_id, length);
}

Result<EditOutcome> commit_yagi_profile_value(LiveDocument& live, const ObjectId& component_id,
                                              const ObjectId& element_id, std::size_t section_index,
                                              ProfileValue which, std::string_view text, char separator) {
    // The profile rows show metres, so a bare number is metres.
    const double metres = ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Length));
    const domain::Length length = ORVEX_TRY(domain::new_length(metres));
    if (which == ProfileValue::HalfLength)
        return commit_yagi_profile_half_length(live, component_id, element_id, section_index, length);
    return commit_yagi_profile_diameter(live, component_id, element_id, section_index, length);
}

Result<EditOutcome> commit_yagi_matching_key(LiveDocument& live, const ObjectId& component_id, std::string_view key) {
    return commit_yagi_matching_kind(live, component_id, ORVEX_TRY(parse_matching_kind(key)));
}

}  // namespace detail

}  // namespace orvex::app
