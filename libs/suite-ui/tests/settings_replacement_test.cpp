// Replacing the suite settings file when other writers are killed halfway or
// are still at work in another process.

#include "orvex/suite/settings_watch.hpp"

#include "orvex/platform/file_lock.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "settings_replacement.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace orvex::suite {
namespace {

namespace fs = std::filesystem;

// One byte through a pipe: a child tells the parent it got somewhere.
class Pipe {
public:
    Pipe() {
        if (::pipe(ends_) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void signal() const {
        const char byte = 1;
        (void)::write(ends_[1], &byte, 1);
    }
    [[nodiscard]] bool wait() const {
        char byte = 0;
        return ::read(ends_[0], &byte, 1) == 1;
    }

private:
    int ends_[2]{};
};

class SuiteSettingsReplacement : public ::testing::Test {
protected:
    platform::TempDir folder_ = [] {
        auto made = platform::create_temp_dir(fs::temp_directory_path(), "orvex-suite-replacement");
        if (!made) throw std::runtime_error("no test folder");
        return std::move(*made);
    }();
    fs::path path_ = folder_.path() / "application-settings.json";

    [[nodiscard]] std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) names.insert(entry.path().filename());
        return names;
    }
    [[nodiscard]] std::set<std::string> temporaries() const {
        std::set<std::string> names;
        for (const std::string& name : entries())
            if (detail::is_settings_temporary_name(name, "application-settings.json")) names.insert(name);
        return names;
    }
    static std::string read_all(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string settings_text(SettingsLengthUnit unit) {
        ApplicationSettingsFile settings;
        settings.length_unit = unit;
        return serialize_application_settings(settings).value();
    }
};

TEST_F(SuiteSettingsReplacement, WritersKilledHalfwayLeaveNothingAfterTheNextWrite) {
    const std::string killed = settings_text(SettingsLengthUnit::Foot);
    constexpr int KILLS = 12;
    for (int i = 0; i < KILLS; ++i) {
        Pipe written;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (void)detail::replace_settings_file(path_, killed, [&] {
                written.signal();
                ::pause();
            });
            ::_exit(1);
        }
        ASSERT_TRUE(written.wait());
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Each writer cleared what the one before it left: only the last
        // killed writer's whole copy is there.
        const std::set<std::string> left = temporaries();
        ASSERT_EQ(left.size(), 1U) << "after kill " << i;
        EXPECT_EQ(read_all(folder_.path() / *left.begin()), killed);
    }
    EXPECT_FALSE(fs::exists(path_));

    const std::string text = settings_text(SettingsLengthUnit::Meter);
    ASSERT_TRUE(write_application_settings(path_, text));
    EXPECT_EQ(entries(), std::set<std::string>{"application-settings.json"});
    EXPECT_EQ(read_all(path_), text);
}

TEST_F(SuiteSettingsReplacement, AWriterStillAtWorkInAnotherProcessIsLeftAloneAndFinishes) {
    const std::string child_text = settings_text(SettingsLengthUnit::Inch);
    Pipe paused;
    Pipe resume;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto written = detail::replace_settings_file(path_, child_text, [&] {
            paused.signal();
            (void)resume.wait();
        });
        ::_exit(written ? 0 : 1);
    }
    ASSERT_TRUE(paused.wait());
    const std::set<std::string> held = temporaries();
    ASSERT_EQ(held.size(), 1U);
    EXPECT_EQ(platform::is_locked_by_other(folder_.path() / *held.begin()), true);

    const std::string own_text = settings_text(SettingsLengthUnit::Centimeter);
    ASSERT_TRUE(write_application_settings(path_, own_text));
    EXPECT_EQ(read_all(path_), own_text);
    EXPECT_EQ(temporaries(), held);
    EXPECT_EQ(read_all(folder_.path() / *held.begin()), child_text);

    resume.signal();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_all(path_), child_text);
    EXPECT_EQ(entries(), std::set<std::string>{"application-settings.json"});
}

TEST_F(SuiteSettingsReplacement, OnlyUnheldFilesOfTheSuitesTemporaryFormAreRemoved) {
    const std::set<std::string> kept = {
        ".application-settings.json.tmp-XYZ",                 // not hexadecimal
        ".application-settings.json.tmp-ABC1",                // upper case
        ".application-settings.json.tmp-0123456789abcdef0",  // seventeen digits
        ".application-settings.json.tmp-",                    // no digits
        "application-settings.json.tmp-1a2b",                 // no leading dot
        ".other-settings.json.tmp-1a2b",                      // another file's
        ".application-settings.json.tmp-dddd",                // a folder
        ".application-settings.json.tmp-eeee",                // a link
        ".application-settings.json.tmp-f00d",                // held by another process
        "other-program.tmp",
    };
    for (const std::string& name : kept) {
        if (name.ends_with("dddd"))
            fs::create_directory(folder_.path() / name);
        else if (name.ends_with("eeee"))
            fs::create_symlink(folder_.path() / "other-program.tmp", folder_.path() / name);
        else
            std::ofstream(folder_.path() / name) << name;
    }
    for (const char* name : {".application-settings.json.tmp-0", ".application-settings.json.tmp-0123456789abcdef"})
        std::ofstream(folder_.path() / name) << "left by a killed writer";

    Pipe locked;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = platform::try_lock_path(folder_.path() / ".application-settings.json.tmp-f00d");
        locked.signal();
        ::pause();
        ::_exit(lock ? 0 : 1);
    }
    ASSERT_TRUE(locked.wait());
    EXPECT_EQ(detail::remove_abandoned_settings_temporaries(folder_.path(), "application-settings.json"), 2U);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(entries(), kept);
}

}  // namespace
}  // namespace orvex::suite
