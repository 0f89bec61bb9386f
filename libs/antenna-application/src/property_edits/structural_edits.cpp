/*
 * Adds and removes passive elements of Loop Array and Yagi components by building a complete new
 * element list and replacing the component in the live document. Each edit looks the component up
 * by id, rejects any change to the Driven element, derives or filters the element list, and
 * rebuilds the component through the domain replace function. It then hands the result to
 * followed, which commits it under a description text. apply_element_action is the one entry point
 * and picks one of the four edits from the action variant. Any failing step returns its error at
 * once through ORVEX_TRY, so nothing is committed unless every step succeeded.
 */
#include "orvex/app/property_edits/property_actions.hpp"

#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/text.hpp"
#include "property_edits/commit_support.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::ElementRole;
using domain::fail;
using domain::Length;
using domain::LiveDocument;
using domain::LoopArrayComponent;
using domain::LoopArrayElement;
using domain::ObjectId;
using domain::Result;
using domain::YagiComponent;
using domain::YagiElement;

namespace {

// Where a new passive element goes and how large it is against the Driven
// element: a step of 1 m beyond the outermost element on its side.
struct NewElementPlace {
    // Boom coordinate in meters for the new element, checked through new_length.
    Length boom_position;
    // Factor applied to the Driven element's size: 0.95 for a Director and 1.05 for any other
    // role.
    double scale = 1.0;
    // The role name followed by the next number for that role.
    std::string name;
};

// Scans every element once for the lowest and highest boom positions and for the count of elements
// already holding role. A Director goes past the highest and any other role goes before the
// lowest. For example, with booms at -0.5, 0 and 0.8 and two Directors present, a new Director
// gets 1.8 m, scale 0.95 and the role name followed by 3. A new Reflector gets -1.5 m and scale
// 1.05. The two accessors let the same code read both element types.
template <class Element, class BoomOf, class RoleOf>
Result<NewElementPlace> place_new_element(const std::vector<Element>& elements, ElementRole role, BoomOf boom_of,
                                          RoleOf role_of) {
    // Both extremes are seeded from the first element, so elements must not be empty. The Loop
    // Array caller ensures this by finding a Driven element first.
    double lowest = boom_of(elements.front());
    double highest = lowest;
    std::uint64_t same_role = 0;
    for (const Element& element : elements) {
        lowest = std::min(lowest, boom_of(element));
        highest = std::max(highest, boom_of(element));
        if (role_of(element) == role)
            ++same_role;
    }
    const bool director = role == ElementRole::Director;
    NewElementPlace place;
    // If new_length rejects the position, the failure returns here and no edit happens.
    place.boom_position = ORVEX_TRY(domain::new_length(director ? highest + 1.0 : lowest - 1.0));
    place.scale = director ? 0.95 : 1.05;
    place.name = std::string{domain::element_role_name(role)} + " " + domain::decimal_text(same_role + 1);
    return place;
}

// Narrows the component with this id to a Loop Array. The text is the error reported when the
// component is of another kind.
Result<const LoopArrayComponent*> find_loop_array(const LiveDocument& live, const ObjectId& id) {
    return detail::find_component_as<LoopArrayComponent>(live.document().components, id,
                                                         "Selected component is not a Loop Array");
}

Result<const YagiComponent*> find_yagi(const LiveDocument& live, const ObjectId& id) {
    return detail::find_component_as<YagiComponent>(live.document().components, id,
                                                    "Selected component is not a Yagi");
}

// Commits the replacement over component_id through replace_component and pairs the resulting
// outcome with that same id. All four edits end here.
Result<PropertyActionOutcome> followed(LiveDocument& live, const ObjectId& component_id,
                                       domain::ComponentPtr replacement, std::string_view description) {
    domain::EditOutcome outcome =
        ORVEX_TRY(detail::replace_component(live, component_id, std::move(replacement), description));
    return PropertyActionOutcome{std::move(outcome), component_id};
}

Result<PropertyActionOutcome> add_loop_array_element(LiveDocument& live, const ObjectId& component_id,
                                                     ElementRole role) {
    const LoopArrayComponent* array = ORVEX_TRY(find_loop_array(live, component_id));
    // Only non-Driven roles may be added. This check runs before any element lookup.
    if (role == ElementRole::Driven)
        return fail(DomainErrorCode::InvalidDocumentSettings, "Only passive Loop Array elements can be added");
    const auto& elements = array->elements();
    // The Driven element is the size reference for the new loop.
    const auto driven = std::find_if(elements.begin(), elements.end(),
                                     [](const LoopArrayElement& e) { return e.role == ElementRole::Driven; });
    if (driven == elements.end())
        return fail(DomainErrorCode::InvalidComponent, "Loop Array has no Driven element");  // validated arrays do
    const NewElementPlace place = ORVEX_TRY(place_new_element(
        elements, role, [](const LoopArrayElement& e) { return e.boom_position.meters(); },
        [](const LoopArrayElement& e) { return e.role; }));
    // Width and height use the same factor. For example, a Driven loop of 1.0 by 1.2 m gives a
    // Director of 0.95 by 1.14 m. The new element copies the Driven diameter and gets a fresh
    // random id.
    const Length width = ORVEX_TRY(domain::new_length(driven->width.meters() * place.scale));
    const Length height = ORVEX_TRY(domain::new_length(driven->height.meters() * place.scale));
    LoopArrayElement added = ORVEX_TRY(domain::new_loop_array_element(
        domain::new_random_object_id(), place.name, role, place.boom_position, width, height, driven->diameter));
    // The existing elements are cloned and the new one is appended at the end. The list is not
    // reordered by boom position here.
    std::vector<LoopArrayElement> list = domain::clone_loop_array_elements(elements);
    list.push_back(std::move(added));
    // replace_loop_array_elements may reject the new list, and then nothing is committed.
    LoopArrayComponent replaced = ORVEX_TRY(domain::replace_loop_array_elements(*array, std::move(list)));
    return followed(live, component_id, detail::share(std::move(replaced)), "Add Loop Array element");
}

Result<PropertyActionOutcome> remove_loop_array_element(LiveDocument& live, const ObjectId& component_id,
                                                        const ObjectId& element_id) {
    const LoopArrayComponent* array = ORVEX_TRY(find_loop_array(live, component_id));
    const auto& elements = array->elements();
    // A stale element id, such as one whose element is already gone, fails with
    // AttachmentTargetNotFound.
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [&](const LoopArrayElement& e) { return e.id == element_id; });
    if (found == elements.end())
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Selected Loop Array element no longer exists");
    // Refusing the Driven element means the rebuilt list always still contains it.
    if (found->role == ElementRole::Driven)
        return fail(DomainErrorCode::InvalidDocumentSettings, "The driven Loop Array element cannot be removed");
    // Copies every element except the one whose id matches element_id.
    std::vector<LoopArrayElement> list;
    for (const LoopArrayElement& element : elements)
        if (element.id != element_id)
            list.push_back(element);
    LoopArrayComponent replaced = ORVEX_TRY(domain::replace_loop_array_elements(*array, std::move(list)));
    return followed(live, component_id, detail::share(std::move(replaced)), "Remove Loop Array element");
}

Result<PropertyActionOutcome> add_yagi_element(LiveDocument& live, const ObjectId& component_id, ElementRole role) {
    const YagiComponent* yagi = ORVEX_TRY(find_yagi(live, component_id));
    if (role == ElementRole::Driven)
        return fail(DomainErrorCode::InvalidDocumentSettings, "Only passive Yagi elements can be added");
    // The Driven element comes from the domain helper rather than a search here. Its total length
    // and the first entry of its diameter profile size the new element.
    const YagiElement& driven = domain::yagi_driven_element(*yagi);
    const NewElementPlace place = ORVEX_TRY(place_new_element(
        yagi->elements(), role, [](const YagiElement& e) { return e.boom_position().meters(); },
        [](const YagiElement& e) { return e.role(); }));
    // For example, a 10 m Driven element gives a 9.5 m Director or a 10.5 m element of any other
    // role.
    const Length total_length = ORVEX_TRY(domain::new_length(driven.total_length().meters() * place.scale));
    YagiElement added = ORVEX_TRY(domain::new_passive_yagi_element(domain::new_random_object_id(), place.name, role,
                                                                   place.boom_position, total_length,
                                                                   driven.diameter_profile().front().diameter));
    std::vector<YagiElement> list = domain::clone_yagi_elements(yagi->elements());
    list.push_back(std::move(added));
    // The matching is passed on unchanged, so only the element list differs.
    YagiComponent replaced = ORVEX_TRY(domain::replace_yagi_elements(*yagi, std::move(list), yagi->matching()));
    return followed(live, component_id, detail::share(std::move(replaced)), "Add Yagi element");
}

Result<PropertyActionOutcome> remove_yagi_element(LiveDocument& live, const ObjectId& component_id,
                                                  const ObjectId& element_id) {
    const YagiComponent* yagi = ORVEX_TRY(find_yagi(live, component_id));
    const auto& elements = yagi->elements();
    // The search is the same as for Loop Arrays, but through the Yagi id accessor.
    const auto found =
        std::find_if(elements.begin(), elements.end(), [&](const YagiElement& e) { return e.id() == element_id; });
    if (found == elements.end())
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Selected Yagi element no longer exists");
    if (found->role() == ElementRole::Driven)
        return fail(DomainErrorCode::InvalidDocumentSettings, "The driven Yagi element cannot be removed");
    // Copies every element except the one whose id matches element_id.
    std::vector<YagiElement> list;
    for (const YagiElement& element : elements)
        if (element.id() != element_id)
            list.push_back(element);
    // The matching is kept as it was, as in the add path.
    YagiComponent replaced = ORVEX_TRY(domain::replace_yagi_elements(*yagi, std::move(list), yagi->matching()));
    return followed(live, component_id, detail::share(std::move(replaced)), "Remove Yagi element");
}

}  // namespace

// Dispatches on the alternative the action variant holds, and each branch forwards only its own
// fields. Any other alternative fails with InvalidArgument and leaves the document untouched.
Result<PropertyActionOutcome> apply_element_action(LiveDocument& live, const PropertyAction& action) {
    using A = PropertyAction;
    if (const auto* add = std::get_if<A::AddLoopArrayElement>(&action.value))
        return add_loop_array_element(live, add->component_id, add->role);
    if (const auto* remove = std::get_if<A::RemoveLoopArrayElement>(&action.value))
        return remove_loop_array_element(live, remove->component_id, remove->element_id);
    if (const auto* add = std::get_if<A::AddYagiElement>(&action.value))
        return add_yagi_element(live, add->component_id, add->role);
    if (const auto* remove = std::get_if<A::RemoveYagiElement>(&action.value))
        return remove_yagi_element(live, remove->component_id, remove->element_id);
    return fail(DomainErrorCode::InvalidArgument, "Not an antenna element action");
}

}  // namespace orvex::app
