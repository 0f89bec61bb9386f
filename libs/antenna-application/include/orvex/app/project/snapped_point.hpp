#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <cstdint>
#include <optional>

namespace orvex::app {

// A world point chosen with the pointer, perhaps snapped onto an attachment
// of another component.
struct SnappedPoint {
    std::optional<domain::SemanticAttachment> attachment;
    domain::Point3 point;
    std::uint8_t snap_kind = 7;  // the snap candidate's kind; 7 when none was accepted
};

}  // namespace orvex::app
