#pragma once

// The one way a committed Properties value changes the project: the text is
// read for its field, checked against the current document and applied as
// exactly one named undoable edit.

#include "orvex/app/properties/property_model.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <string_view>

namespace orvex::app {

// The outcome of apply_edit, or the reason nothing was applied. Reads the live
// document at the moment of the commit, never the display copy.
domain::Result<domain::EditOutcome> apply_property_edit(domain::LiveDocument& live, const PropertyField& field,
                                                        std::string_view text, char separator,
                                                        const domain::DisplayUnits& display_units);

// A new ground with the current frequency and impedance unchanged.
domain::Result<domain::EditOutcome> commit_ground_settings(domain::LiveDocument& live,
                                                           domain::Frequency active_frequency,
                                                           domain::Resistance reference_impedance,
                                                           domain::GroundSettings ground);

// The component, segmentation, element, matching and parameter fields, which
// apply_property_edit forwards here.
domain::Result<domain::EditOutcome> apply_object_property_edit(domain::LiveDocument& live,
                                                               const PropertyField& field, std::string_view text,
                                                               char separator,
                                                               const domain::DisplayUnits& display_units);

}  // namespace orvex::app
