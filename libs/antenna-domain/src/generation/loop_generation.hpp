#pragma once

#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/generation/conductor_stations.hpp"
#include "orvex/domain/values/error.hpp"

#include <functional>

namespace orvex::domain {

// Each loop is its four edges, edge k from corner k to corner k + 1 (mod 4),
// handed to `sink` in that order. Consecutive edges name their common corner
// alike, so the four edges of a loop share four corner nodes. The first
// failure of a corner point or of the sink ends the component.
Status loop_conductors(const LoopComponent& loop, const std::function<Status(ConductorRequest)>& sink);

// The elements' loops in element order. Corner names and edge labels carry
// the element ID, except the Driven element's feed corner, named plainly
// "Feed" like a single loop's.
Status loop_array_conductors(const LoopArrayComponent& array, const std::function<Status(ConductorRequest)>& sink);

}  // namespace orvex::domain
