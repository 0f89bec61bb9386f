#include "orvex/platform/url_launcher.hpp"

#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace orvex::platform {
namespace {

using namespace std::chrono_literals;
using Kind = LaunchFailure::Kind;

std::filesystem::path write_script(const std::filesystem::path& path, const std::string& body) {
    std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls until the verdict of `id` comes, for at most `patience`.
std::optional<LaunchVerdict> verdict_within(UrlLauncher& launcher, LaunchId id, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    do {
        for (LaunchVerdict& verdict : launcher.poll())
            if (verdict.id == id) return verdict;
        std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

TEST(UrlLauncher, HandsTheUrlOverAsOneArgumentAndReportsTheVerdictWhenItComes) {
    const auto folder = create_temp_dir({}, "orvex-launcher-");
    ASSERT_TRUE(folder);
    const auto seen = folder->path() / "seen.txt";
    const auto go = folder->path() / "go";
    struct Case {
        std::string body;
        std::optional<LaunchFailure> failure;
    };
    const Case cases[] = {
        {"exit 0\n", std::nullopt},
        {"exit 2\n", LaunchFailure{Kind::Exited, 2, {}}},
        {"exit 3\n", LaunchFailure{Kind::Exited, 3, {}}},
        // An opener that waits for the test's word: the hand-over cannot have
        // waited for it, and a verdict long after counts as a quick one does.
        {"for i in $(seq 3000); do [ -e '" + go.string() + "' ] && exit 3; sleep 0.01; done\nexit 7\n",
         LaunchFailure{Kind::Exited, 3, {}}},
        {"exit 9\n", LaunchFailure{Kind::Exited, 9, {}}},
        {"kill -9 $$\n", LaunchFailure{Kind::Signaled, 9, {}}},
    };
    const std::string url = "file:///tmp/a%20b/$(x);'q'.pdf";
    for (const Case& c : cases) {
        const auto script = write_script(folder->path() / "opener",
                                         "printf '%s|%s' \"$#\" \"$1\" > '" + seen.string() + "'\n" + c.body);
        const auto launcher = make_program_url_launcher(script);
        std::filesystem::remove(go);
        const auto id = launcher->open(url);
        ASSERT_TRUE(id) << c.body;
        std::ofstream(go).close();
        const auto verdict = verdict_within(*launcher, *id, 60s);
        ASSERT_TRUE(verdict) << c.body;
        EXPECT_EQ(verdict->failure, c.failure) << c.body;
        EXPECT_TRUE(launcher->poll().empty()) << "each verdict comes once: " << c.body;
        EXPECT_EQ(read_all(seen), "1|" + url) << c.body;
    }
}

TEST(UrlLauncher, SeveralLaunchesAreToldApart) {
    const auto folder = create_temp_dir({}, "orvex-launcher-");
    ASSERT_TRUE(folder);
    const auto script = write_script(folder->path() / "opener", "case \"$1\" in *fail*) exit 4;; esac\nexit 0\n");
    const auto launcher = make_program_url_launcher(script);
    const LaunchId good = launcher->open("file:///good.pdf").value();
    const LaunchId bad = launcher->open("file:///fail.pdf").value();
    EXPECT_NE(good, bad);
    std::vector<LaunchVerdict> verdicts;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (verdicts.size() < 2 && std::chrono::steady_clock::now() < until) {
        for (LaunchVerdict& verdict : launcher->poll()) verdicts.push_back(std::move(verdict));
        std::this_thread::sleep_for(5ms);
    }
    std::ranges::sort(verdicts, {}, &LaunchVerdict::id);
    EXPECT_EQ(verdicts, (std::vector<LaunchVerdict>{{good, std::nullopt}, {bad, LaunchFailure{Kind::Exited, 4, {}}}}));
}

TEST(UrlLauncher, AMissingOpenerFailsAtOnce) {
    EXPECT_EQ(make_program_url_launcher({})->open("file:///x.pdf").error(),
              (LaunchFailure{Kind::OpenerMissing, 0, {}}));
    const auto missing = make_program_url_launcher("/nonexistent/xdg-open")->open("file:///x.pdf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, Kind::NotStarted);
    EXPECT_FALSE(missing.error().detail.empty());
}

}  // namespace
}  // namespace orvex::platform
