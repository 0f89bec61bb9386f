// Saving and reopening the largest project the reader's limits allow: as many
// straight wires as the structural limit admits (a 2.4 MB file). The save
// includes the check that the text will open again and the syncs to disk.

#include "orvex/io/project_file/encoder.hpp"
#include "orvex/io/project_file/project_file.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace orvex::domain;
using namespace orvex::io;

// Builds an ID from a fixed prefix plus n in lowercase hex, left-padded with zeros to 12 digits;
// for example, n = 0x10000 gives a last group of 000000010000.
ObjectId nth_id(std::uint64_t n) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, n, 16);
    std::string text = "00000000-0000-4000-8000-";
    text.append(12 - static_cast<std::size_t>(r.ptr - digits), '0');
    text.append(digits, r.ptr);
    return parse_object_id(text).value();
}

// Wire i runs upright from z = 0 to z = 1.5 at x = i × 0.37 and y = 0.25, with 11 segments and
// radius 0.002. Wire IDs start at 0x10000, so they stay distinct from ID 1, which every wire is
// given.
AntennaDocument wires_document(std::size_t count) {
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    document.name = "Limits";
    for (std::size_t i = 0; i < count; ++i) {
        const auto x = static_cast<double>(i) * 0.37;
        auto wire = new_local_straight_wire_component(nth_id(0x10000 + i), "Wire", true, true, Transform::identity(),
                                                      nth_id(1), new_manual_segmentation(11).value(),
                                                      new_point3(x, 0.25, 0).value(), new_point3(x, 0.25, 1.5).value(),
                                                      new_length(0.002).value());
        document.components.push_back(std::make_shared<const StraightWireComponent>(std::move(wire).value()));
    }
    return document;
}

// Runs the same check on the pretty-printed text that a save makes, so this is true exactly when a
// document of this many wires can be saved.
bool saveable(std::size_t wires) {
    const auto value = encode_project_value(wires_document(wires)).value();
    return check_encoded_json_limits(serialize_pretty_json(value), value, PROJECT_FILE_LIMITS).has_value();
}

// The largest wire count that still saves, found by halving.
std::size_t largest_wire_count() {
    // Halving keeps low at a count that saves; high is only ever set to a count that failed, and
    // 10'000 itself is never tried. The first probe is 5000: a failure sets high = 5000 and the
    // next probe is 2500. About 13 probes are made, and each one builds and encodes a whole
    // document.
    std::size_t low = 1;
    std::size_t high = 10'000;
    while (low + 1 < high) {
        const std::size_t middle = (low + high) / 2;
        (saveable(middle) ? low : high) = middle;
    }
    return low;
}

struct Fixture {
    AntennaDocument document;
    fs::path path;
    // The search runs once, here, before the first save. mkdtemp rewrites the XXXXXX in place, so
    // it is given a mutable buffer. The first save makes sure the file exists for reopening and
    // for reading its size.
    Fixture() : document(wires_document(largest_wire_count())) {
        std::string pattern = (fs::temp_directory_path() / "orvex-bench-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = fs::path(pattern) / "Largest.wyro";
        if (!save_project_file(nullptr, path, document))
            std::abort();
    }
    // Removes the whole temporary folder. The error_code overload keeps the destructor from
    // throwing.
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(path.parent_path(), ignored);
    }
};

// A function-local static, built by whichever benchmark runs first and shared by all three, so the
// search and set-up fall outside every timed loop.
const Fixture& fixture() {
    static const Fixture instance;
    return instance;
}

void BM_SaveLargestProject(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        // Each iteration saves over the same file.
        auto report = save_project_file(nullptr, f.path, f.document);
        benchmark::DoNotOptimize(report);
    }
    // Set after the loop, from the file that the last save wrote.
    state.counters["wires"] = static_cast<double>(f.document.components.size());
    state.counters["bytes"] = static_cast<double>(fs::file_size(f.path));
}

void BM_ReopenLargestProject(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        // A failed load marks the run as errored rather than timing a failure.
        auto loaded = load_project_file(f.path, PROJECT_FILE_LIMITS);
        if (!loaded)
            state.SkipWithError("reopen failed");
        benchmark::DoNotOptimize(loaded);
    }
}

// The part of a save spent on making sure the text will open again.
void BM_CheckLargestProjectAgainstTheLimits(benchmark::State& state) {
    const Fixture& f = fixture();
    // Encoding and serialization happen before the loop, so only the limits check is timed.
    const auto value = encode_project_value(f.document).value();
    const std::string text = serialize_pretty_json(value);
    for (auto _ : state) {
        auto status = check_encoded_json_limits(text, value, PROJECT_FILE_LIMITS);
        benchmark::DoNotOptimize(status);
    }
}

// The save and the reopen run a fixed ten iterations each, while the check keeps the library's
// automatic count.
BENCHMARK(BM_SaveLargestProject)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReopenLargestProject)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_CheckLargestProjectAgainstTheLimits)->Unit(benchmark::kMillisecond);

}  // namespace
