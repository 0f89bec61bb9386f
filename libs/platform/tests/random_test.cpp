#include "orvex/platform/random.hpp"

#include <gtest/gtest.h>

namespace orvex::platform {
namespace {

TEST(OsRandom, TwoDrawsDiffer) {
    // 2^-128 chance of a false failure.
    EXPECT_NE(os_random_bytes<16>(), os_random_bytes<16>());
}

TEST(OsRandom, FillsLargeBuffersCompletely) {
    std::array<std::byte, 4096> buffer{};
    fill_os_random(buffer);
    std::size_t zeros = 0;
    for (const std::byte b : buffer)
        zeros += b == std::byte{0};
    EXPECT_LT(zeros, 64u);  // about 16 expected
}

}  // namespace
}  // namespace orvex::platform
