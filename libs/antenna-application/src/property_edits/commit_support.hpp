#pragma once

// Small pieces every object commit shares: one edit through the live
// document, and the component lookups with their fixed failure texts.

#include "orvex/domain/components/component.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::app::detail {

inline domain::Result<domain::EditOutcome> apply_one_edit(domain::LiveDocument& live, domain::EditCommand command,
                                                          std::string_view description) {
    return domain::apply_edit(live, domain::new_edit_request(std::move(command), description));
}

inline domain::Result<domain::EditOutcome> replace_component(domain::LiveDocument& live, const domain::ObjectId& id,
                                                             domain::ComponentPtr replacement,
                                                             std::string_view description) {
    return apply_one_edit(live, domain::EditCommand{domain::EditCommand::ReplaceComponent{id, std::move(replacement)}},
                          description);
}

template <class Concrete>
domain::ComponentPtr share(Concrete component) {
    return std::make_shared<const Concrete>(std::move(component));
}

// The first component with the ID, in document order.
inline domain::Result<const domain::SemanticComponent*> find_component(
    std::span<const domain::ComponentPtr> components, const domain::ObjectId& id) {
    for (const domain::ComponentPtr& component : components)
        if (component->id() == id)
            return component.get();
    return domain::fail(domain::DomainErrorCode::ComponentNotFound, "Selected component no longer exists");
}

// The component as its concrete type; a missing one and one of another type
// are refused alike with the given text.
template <class Concrete>
domain::Result<const Concrete*> find_component_as(std::span<const domain::ComponentPtr> components,
                                                  const domain::ObjectId& id, std::string_view refusal) {
    for (const domain::ComponentPtr& component : components)
        if (component->id() == id) {
            if (const Concrete* concrete = component->as_any().template get<Concrete>())
                return concrete;
            break;
        }
    return domain::fail(domain::DomainErrorCode::InvalidComponent, std::string{refusal});
}

// The per-field commits behind apply_property_edit's dispatch; each reads
// the committed text for its field and applies at most one edit.
using domain::EditOutcome;
using domain::LiveDocument;
using domain::ObjectId;
using domain::Result;

Result<EditOutcome> commit_component_name(LiveDocument& live, const ObjectId& id, std::string_view text);
Result<EditOutcome> commit_component_visibility(LiveDocument& live, const ObjectId& id, std::string_view text);
Result<EditOutcome> commit_component_enabled(LiveDocument& live, const ObjectId& id, std::string_view text);
Result<EditOutcome> commit_component_material(LiveDocument& live, const ObjectId& id, std::string_view text);
Result<EditOutcome> commit_radial_count(LiveDocument& live, const ObjectId& id, std::string_view text,
                                        char separator);
Result<EditOutcome> commit_dipole_mode(LiveDocument& live, const ObjectId& id, std::string_view key);
Result<EditOutcome> commit_dipole_symmetry(LiveDocument& live, const ObjectId& id, std::string_view text);

// The components whose size follows a wavelength ratio.
enum class SizedComponent : std::uint8_t { StraightWire, Vertical, Dipole, RadialSystem, Loop };
Result<EditOutcome> commit_electrical_size(LiveDocument& live, SizedComponent kind, const ObjectId& id,
                                           std::string_view text, char separator);

Result<EditOutcome> commit_segmentation_mode(LiveDocument& live, const ObjectId& id, std::string_view key);
Result<EditOutcome> commit_segmentation_distribution(LiveDocument& live, const ObjectId& id, std::string_view key);
Result<EditOutcome> commit_manual_segment_count(LiveDocument& live, const ObjectId& id, std::string_view text,
                                                char separator);
Result<EditOutcome> commit_semantic_property(LiveDocument& live, const domain::PropertyTarget& target,
                                             std::string_view property_id, domain::ParameterDimension dimension,
                                             std::string_view text, char separator,
                                             const domain::DisplayUnits& units);

Result<EditOutcome> commit_loop_array_target_ratio(LiveDocument& live, const ObjectId& component_id,
                                                   const ObjectId& element_id, std::string_view text,
                                                   char separator);
Result<EditOutcome> commit_yagi_target_ratio(LiveDocument& live, const ObjectId& component_id,
                                             const ObjectId& element_id, std::string_view text, char separator);
enum class ProfileValue : std::uint8_t { HalfLength, Diameter };
Result<EditOutcome> commit_yagi_profile_value(LiveDocument& live, const ObjectId& component_id,
                                              const ObjectId& element_id, std::size_t section_index,
                                              ProfileValue which, std::string_view text, char separator);
Result<EditOutcome> commit_yagi_matching_key(LiveDocument& live, const ObjectId& component_id,
                                             std::string_view key);

}  // namespace orvex::app::detail
