#pragma once

// Rows only the Loop Array and Yagi sections share: element roles and the
// Add Reflector / Add Director section.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/domain/components/element_kinds.hpp"

#include <cstddef>
#include <string_view>

namespace orvex::app::beam_rows {

[[nodiscard]] std::string_view element_role_text(domain::ElementRole role) noexcept;

// The Add Reflector and Add Director rows of a beam with this many elements.
[[nodiscard]] PropertySection build_add_passive_element_section(std::size_t element_count,
                                                                PropertyAction add_reflector,
                                                                PropertyAction add_director);

}  // namespace orvex::app::beam_rows
