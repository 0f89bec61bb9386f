// Strict bounded JSON reading against a plain nlohmann parse of the same bytes.
// Goal: parse_json_with_limits stays within 1.5x of the plain parse.

#include "orvex/io/storage/json_limits.hpp"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <time.h>

namespace {

using nlohmann::json;

constexpr std::size_t DOCUMENT_BYTES = 16'777'216;  // the project file byte limit

// Deterministic numbers, so every run measures the same document.
class SplitMix {
public:
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_ = 0x5EED;
};

std::string object_id(SplitMix& random) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx";
    for (char& c : id) {
        if (c == 'x')
            c = hex[random.next() & 15];
    }
    return id;
}

// Free text as users write it: words, non-ASCII letters, quotes and line breaks.
std::string note(SplitMix& random, std::size_t bytes) {
    static const char* const words[] = {"antenna", "element", "\xD0\xB0\xD0\xBD\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0",
                                        "boom", "\"driven\"", "reflector\n", "tuned", ("\xC2\xB0" "C"), "gamma", "SWR"};
    std::string text;
    while (text.size() < bytes) {
        text += words[random.next() % std::size(words)];
        text += ' ';
    }
    text.resize(bytes);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();  // keep the UTF-8 whole
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0)
        text.pop_back();
    return text;
}

json component(SplitMix& random, int index, std::size_t note_bytes) {
    json rotation = json::array();
    for (int i = 0; i < 9; ++i)
        rotation.push_back(random.unit() * 2.0 - 1.0);
    return {
        {"id", object_id(random)},
        {"name", "Element " + std::to_string(index)},
        {"typeId", "wyro.straightWire"},
        {"enabled", true},
        {"visibleInDesignView", index % 7 != 0},
        {"materialId", "00000000-0000-4000-8000-000000000001"},
        {"placement",
         {{"positionMeters", {random.unit() * 40.0 - 20.0, random.unit() * 40.0 - 20.0, random.unit() * 30.0}},
          {"rotation", rotation}}},
        {"geometry",
         {{"lengthMeters", random.unit() * 20.0},
          {"radiusMeters", random.unit() * 1e-2},
          {"segmentation", {{"mode", "automatic"}, {"segmentsPerWavelength", 10 + index % 40}}}}},
        {"notes", note(random, note_bytes)},
    };
}

json make_project_document() {
    SplitMix random;
    constexpr int components = 2'100;
    constexpr std::size_t note_bytes = 3'500;
    json groups = json::array();
    for (int g = 0; g < components / 100; ++g) {
        json members = json::array();
        for (int i = 0; i < 100; ++i)
            members.push_back(component(random, g * 100 + i, note_bytes));
        groups.push_back({{"name", "Group " + std::to_string(g)}, {"members", members}});
    }
    return {{"formatVersion", 15},
            {"metadata", {{"name", "Benchmark array"}, {"description", "Benchmark document"}}},
            {"componentGroups", groups}};
}

// About 61,000 values (95,000 structural characters; the limit is 100,000) and
// 7.9 MiB of strings (the limit is 8 MiB). The project limits leave room for
// 16 MiB only with wide indentation: the limit-sized text takes the widest
// indentation that fits (17 spaces) and pads the rest with trailing
// whitespace; the dense text is the same document with four spaces (about 10 MiB).
std::string make_project_text(bool limit_sized) {
    const json document = make_project_document();
    std::string text = document.dump(4) + "\n";
    if (limit_sized) {
        for (int indent = 5;; ++indent) {
            std::string wider = document.dump(indent) + "\n";
            if (wider.size() > DOCUMENT_BYTES)
                break;
            text = std::move(wider);
        }
        text.resize(DOCUMENT_BYTES, ' ');
    }
    if (const auto parsed = orvex::io::parse_json_with_limits(text, orvex::io::PROJECT_FILE_LIMITS); !parsed) {
        std::fprintf(stderr, "benchmark document breaks the project limits: %s\n", parsed.error().detail.c_str());
        std::abort();
    }
    return text;
}

const std::string& project_text(std::int64_t limit_sized) {
    static const std::string dense = make_project_text(false);
    static const std::string full = make_project_text(true);
    return limit_sized != 0 ? full : dense;
}

void BM_ParseJsonWithLimits(benchmark::State& state) {
    const std::string& text = project_text(state.range(0));
    for (auto _ : state) {
        auto parsed = orvex::io::parse_json_with_limits(text, orvex::io::PROJECT_FILE_LIMITS);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_PlainNlohmannParse(benchmark::State& state) {
    const std::string& text = project_text(state.range(0));
    for (auto _ : state) {
        json parsed = json::parse(text.begin(), text.end());
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

double thread_cpu_seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both parsers in turn on the same bytes, timed in thread CPU time, so that a
// busy machine shifts both alike: the counter strict_to_plain is the goal.
void BM_StrictToPlainRatio(benchmark::State& state) {
    const std::string& text = project_text(state.range(0));
    double strict_seconds = 0.0;
    double plain_seconds = 0.0;
    for (auto _ : state) {
        const double start = thread_cpu_seconds();
        {
            json plain = json::parse(text.begin(), text.end());
            benchmark::DoNotOptimize(plain);
        }
        const double middle = thread_cpu_seconds();
        {
            auto strict = orvex::io::parse_json_with_limits(text, orvex::io::PROJECT_FILE_LIMITS);
            benchmark::DoNotOptimize(strict);
        }
        const double end = thread_cpu_seconds();
        plain_seconds += middle - start;
        strict_seconds += end - middle;
        state.SetIterationTime(end - start);
    }
    state.counters["strict_to_plain"] = strict_seconds / plain_seconds;
}

}  // namespace

// Argument 1: the 16 MiB limit-sized text; 0: the dense four-space text.
BENCHMARK(BM_PlainNlohmannParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonWithLimits)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrictToPlainRatio)->Arg(1)->Arg(0)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);
