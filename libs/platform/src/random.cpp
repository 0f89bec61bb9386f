/*
 * Fills buffers from the kernel's getrandom source until every byte is written, and builds 64-bit
 * values from eight such bytes.
 */
#include "orvex/platform/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvex::platform {

void fill_os_random(std::span<std::byte> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // A call may return fewer bytes than asked, so each pass asks only for what is still
        // missing, starting at the offset already filled.
        const ssize_t got = ::getrandom(buffer.data() + filled, buffer.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "Orvex Antenna Editor: the operating system's random source failed: %s\n",
                         std::strerror(errno));
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
}

std::uint64_t os_random_u64() {
    const auto bytes = os_random_bytes<8>();
    std::uint64_t value = 0;
    for (const std::byte b : bytes)
        value = (value << 8) | static_cast<std::uint64_t>(b);
    return value;
}

}  // namespace orvex::platform
