#pragma once

#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/values/error.hpp"

#include <nlohmann/json.hpp>

#include <span>
#include <vector>

// Decoders of the document records of a project file: Feed Points, Lumped
// Loads, Electrical Junctions, materials, Property Bindings and parameters.
// They check the JSON shape and the closed vocabularies only; every value rule
// belongs to the domain constructors, whose failures pass on unchanged. No
// detail ever gains a key path or an array index.
namespace orvex::io {

// One element of `feedPoints`.
domain::Result<domain::FeedPoint> decode_feed_point(const nlohmann::json& value);

// One element of `loads`.
domain::Result<domain::LumpedLoad> decode_lumped_load(const nlohmann::json& value);

// One element of `connections`.
domain::Result<domain::ElectricalJunction> decode_electrical_junction(const nlohmann::json& value);

// Element by element in order; the first failing element's error, unchanged.
domain::Result<std::vector<domain::FeedPoint>> decode_feed_point_list(std::span<const nlohmann::json> elements);
domain::Result<std::vector<domain::LumpedLoad>> decode_lumped_load_list(std::span<const nlohmann::json> elements);
domain::Result<std::vector<domain::ElectricalJunction>> decode_junction_list(
    std::span<const nlohmann::json> elements);

// One element of `materials`. A built-in is accepted only as an exact copy of
// its fixed value and comes back as the domain's own built-in.
domain::Result<domain::Material> decode_material(const nlohmann::json& value);

// One element of `propertyBindings`. Whether the property fits its target is
// the document validation's business.
domain::Result<domain::PropertyBinding> decode_property_binding(const nlohmann::json& value);

// One element of `parameters`. The checks over the whole list are the
// caller's (validate_parameter_set).
domain::Result<domain::Parameter> decode_parameter(const nlohmann::json& value);

}  // namespace orvex::io
