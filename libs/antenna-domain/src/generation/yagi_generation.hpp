#pragma once

#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/generation/conductor_stations.hpp"
#include "orvex/domain/generation/generated_geometry.hpp"
#include "orvex/domain/values/error.hpp"

#include <functional>
#include <string_view>

namespace orvex::domain {

inline constexpr std::string_view YAGI_RETURN_TERMINAL = "ReturnTerminal";
inline constexpr std::string_view YAGI_DRIVEN_TERMINAL = "DrivenTerminal";
inline constexpr std::string_view YAGI_ROD_TERMINAL = "RodTerminal";

// The key of one terminal of a matching part, owned by the Yagi:
// "Matching/<part>/<part id>/<terminal>".
Result<GeneratedReuseKey> format_matching_part_label(const YagiComponent& yagi, YagiMatchingPart part,
                                                     const ObjectId& part_id, std::string_view terminal);

// Every conductor of the Yagi in emission order (the elements in element
// order, then the matching rod and the tap strap), as generate_yagi emits
// them, so that whoever looks at them before emission sees the same ones.
// The first failure of a point operation or of the sink ends the listing.
Status yagi_conductors(const YagiComponent& yagi, const std::function<Status(ConductorRequest)>& sink);

// Emits the conductors of yagi_conductors and then the matching network's
// input node, capacitors and feed port, which need the nodes the conductors
// got.
Status generate_yagi(GeometryBuilder& builder, const GenerationContext& context, const YagiComponent& yagi);

}  // namespace orvex::domain
