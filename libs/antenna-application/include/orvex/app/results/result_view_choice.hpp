#pragma once

#include "orvex/domain/values/object_id.hpp"

#include <cstdint>

namespace orvex::app {

// The view chosen in the analysis area; stored as its byte.
enum class AnalysisTab : std::uint8_t {
    Summary = 0,
    ExactTable = 1,
    Swr = 2,
    ResistanceReactance = 3,
    Smith = 4,
    Pattern2D = 5,
    Pattern3D = 6,
    Currents = 7,
    Power = 8,
    Measurements = 9,
    Optimization = 10,
};

// The shared cursor of the charts and the exact table.
struct ResultCursor {
    domain::ObjectId feed_id;
    double frequency_hz = 0.0;
    friend bool operator==(const ResultCursor&, const ResultCursor&) = default;
};

}  // namespace orvex::app
