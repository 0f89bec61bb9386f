#pragma once

#include <cstdint>

namespace orvex::domain {

// Role of an element in a beam (Loop Array or Yagi); one byte, values fixed.
enum class ElementRole : std::uint8_t {
    Reflector = 0,
    Driven = 1,
    Director = 2,
};

}  // namespace orvex::domain
