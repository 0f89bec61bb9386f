#include "orvex/app/properties/property_edit.hpp"

namespace orvex::app {

// No object rows offer these fields yet; their commits come with the object
// sections.
domain::Result<domain::EditOutcome> apply_object_property_edit(domain::LiveDocument&, const PropertyField& field,
                                                               std::string_view, char, const domain::DisplayUnits&) {
    return domain::fail(domain::DomainErrorCode::InvalidArgument,
                        "Property " + property_field_text(field) + " cannot be edited here");
}

}  // namespace orvex::app
