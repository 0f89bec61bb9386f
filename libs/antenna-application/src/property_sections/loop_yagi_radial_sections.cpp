/*
 * Finds the loop-array or Yagi component that owns an element id and builds that element's
 * selection view with the matching section builder. The scan walks document.components in order
 * and returns the first match, or nullopt when no element of either kind matches.
 */
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"

namespace orvex::app {

std::optional<PropertyView> build_element_selection_view(const domain::AntennaDocument& document,
                                                         const domain::ObjectId& id, char separator,
                                                         const ObjectDisplayNames& names) {
    for (const domain::ComponentPtr& component : document.components) {
        const domain::ComponentView view = component->as_any();
        if (const auto* array = view.get<domain::LoopArrayComponent>()) {
            for (const domain::LoopArrayElement& element : array->elements())
                if (element.id == id)
                    return build_loop_array_element_selection_sections(document, *array, element, separator, names);
        } else if (const auto* yagi = view.get<domain::YagiComponent>()) {
            for (const domain::YagiElement& element : yagi->elements())
                if (element.id() == id)
                    return build_yagi_element_selection_sections(document, *yagi, element, separator, names);
        }
    }
    // Also reached when the id belongs to a component of another kind, or to no element at all.
    return std::nullopt;
}

}  // namespace orvex::app
