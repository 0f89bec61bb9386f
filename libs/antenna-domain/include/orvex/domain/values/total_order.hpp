#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace orvex::domain {

// A key whose integer order is the IEEE total order of doubles:
// -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN. Every sort by a
// floating-point key uses it, so NaN and -0 can never break an ordering.
[[nodiscard]] constexpr std::int64_t total_order_key(double value) noexcept {
    const auto bits = std::bit_cast<std::int64_t>(value);
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

}  // namespace orvex::domain
