#pragma once

// The add and remove buttons of the Properties panel.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

namespace orvex::app {

// The edit outcome and the object the panel follows afterwards: the new
// material, Copper after a removal, or the component of an element action.
struct PropertyActionOutcome {
    domain::EditOutcome outcome;
    domain::ObjectId follow_id;
};

domain::Result<PropertyActionOutcome> apply_properties_action(domain::LiveDocument& live,
                                                              const PropertyAction& action);

// Adds a passive element to, or removes one from, a Loop Array or a Yagi; the
// outcome follows the component.
domain::Result<PropertyActionOutcome> apply_element_action(domain::LiveDocument& live, const PropertyAction& action);

// Binds a property to a new named parameter, unbinds one, or removes a
// parameter nothing binds or names; each is one document edit, and the
// outcome follows the parameter.
[[nodiscard]] bool is_parameter_action(const PropertyAction& action) noexcept;
domain::Result<PropertyActionOutcome> apply_parameter_action(domain::LiveDocument& live,
                                                             const PropertyAction& action);

}  // namespace orvex::app
