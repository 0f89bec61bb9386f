#pragma once

// A NEC-2 deck written by hand, run straight through nec2c: the reference the
// whole road is held to.

#include "orvex/platform/process.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <complex>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvex::testing {

inline constexpr const char* NEC2C = "/usr/bin/nec2c";

// The listing nec2c writes for the deck; empty (and a test failure) when it
// does not run to its end.
inline std::string run_hand_deck(std::string_view deck) {
    auto dir = platform::create_temp_dir({}, "orvex-hand-deck-");
    EXPECT_TRUE(dir);
    if (!dir)
        return {};
    std::ofstream(dir->path() / "hand.nec", std::ios::binary) << deck;
    auto out = platform::create_file_exclusively(dir->path() / "stdout.txt");
    auto err = platform::create_file_exclusively(dir->path() / "stderr.txt");
    EXPECT_TRUE(out && err);
    if (!out || !err)
        return {};
    auto child = platform::spawn_process(NEC2C, {"-ihand.nec", "-ohand.out"}, dir->path(), *out, *err);
    EXPECT_TRUE(child) << child.error().message();
    if (!child)
        return {};
    std::optional<platform::ChildExit> exit;
    while (!exit) {
        const auto status = child->try_wait();
        EXPECT_TRUE(status);
        if (!status)
            return {};
        exit = *status;
        if (!exit)
            (void)child->wait_for_exit(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(exit->code, 0);
    std::ifstream in(dir->path() / "hand.out", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The impedance of the first source in a nec2c listing.
inline std::optional<std::complex<double>> listing_impedance(std::string_view listing) {
    std::size_t at = listing.find("ANTENNA INPUT PARAMETERS");
    while (at != std::string_view::npos && at < listing.size()) {
        const std::size_t next = listing.find('\n', at);
        if (next == std::string_view::npos)
            return std::nullopt;
        const std::size_t end = listing.find('\n', next + 1);
        const std::string_view line = listing.substr(next + 1, end == std::string_view::npos ? end : end - next - 1);
        std::vector<double> fields;  // tag, segment, voltage, current, impedance, admittance, power
        const char* cursor = line.data();
        const char* const stop = line.data() + line.size();
        while (cursor != stop) {
            while (cursor != stop && *cursor == ' ')
                ++cursor;
            double field = 0.0;
            const auto [past, error] = std::from_chars(cursor, stop, field);
            if (cursor == stop || error != std::errc{})
                break;
            fields.push_back(field);
            cursor = past;
        }
        if (cursor == stop && fields.size() == 11)
            return std::complex<double>{fields[6], fields[7]};
        at = next + 1;
    }
    return std::nullopt;
}

}  // namespace orvex::testing
