/*
 * Builds property text and rows shared by beam components: the display text for an element role,
 * and a section with Add Reflector and Add Director action rows. Both rows are enabled or disabled
 * together, based on the element count.
 */
#include "beam_section_rows.hpp"

#include <optional>
#include <string>
#include <utility>

namespace orvex::app::beam_rows {

std::string_view element_role_text(domain::ElementRole role) noexcept {
    switch (role) {
        case domain::ElementRole::Reflector: return property_text(TextId::ElementRoleReflector);
        case domain::ElementRole::Driven: return property_text(TextId::ElementRoleDriven);
        case domain::ElementRole::Director: return property_text(TextId::ElementRoleDirector);
    }
    // A role value outside the three listed cases also reads as Director.
    return property_text(TextId::ElementRoleDirector);
}

PropertySection build_add_passive_element_section(std::size_t element_count, PropertyAction add_reflector,
                                                  PropertyAction add_director) {
    // One more element must still fit under the 1,024 bound.
    const bool room = element_count <= 1023;
    // Stays empty while there is room, so the rows carry no disabled reason; when the beam is
    // full, both rows share the limit text. For example, 1,023 elements still allows adding, and
    // 1,024 disables both rows.
    std::optional<std::string_view> reason;
    if (!room)
        reason = property_text(TextId::ElementLimitReached);
    PropertySection section = titled_section(TextId::PropertySectionAddPassiveElement);
    section.rows.push_back(make_action_property_row(property_text(TextId::ElementRoleReflector),
                                                    property_text(TextId::AddReflectorButton),
                                                    std::move(add_reflector), room, reason));
    section.rows.push_back(make_action_property_row(property_text(TextId::ElementRoleDirector),
                                                    property_text(TextId::AddDirectorButton),
                                                    std::move(add_director), room, reason));
    return section;
}

}  // namespace orvex::app::beam_rows
