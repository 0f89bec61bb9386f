#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvex::platform {

// Fills the buffer from the operating system's random source.
// There is no sensible recovery when the kernel cannot give randomness,
// so a failure stops the program with a diagnostic.
void fill_os_random(std::span<std::byte> buffer);

template <std::size_t N>
std::array<std::byte, N> os_random_bytes() {
    std::array<std::byte, N> bytes{};
    fill_os_random(bytes);
    return bytes;
}

// A 64-bit value from the operating system's random source.
std::uint64_t os_random_u64();

}  // namespace orvex::platform
