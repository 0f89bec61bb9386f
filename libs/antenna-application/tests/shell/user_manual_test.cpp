/*
 * Tests the user-manual feature against a throwaway installation tree. It covers the manual file
 * names and the folders searched beside an executable, which folder and language open_user_manual
 * picks, how a manual path becomes a percent-encoded file URL, and how open_user_manual_command
 * and poll_user_manual_launches report results through a stub launcher. The ManualLookup fixture
 * builds <root>/prefix/bin in a new temporary folder for each test, and place() writes one manual
 * into one of three candidate folders. The launch tests pass one pending-launch vector from the
 * command to later polls, so a failure can only be reported by a poll made after the command that
 * started the launch.
 */
#include "orvex/app/shell/user_manual.hpp"

#include "orvex/platform/temp_dir.hpp"
#include "orvex/testing/stub_url_launcher.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

namespace fs = std::filesystem;

constexpr UiLanguage en = UiLanguage::English;
constexpr UiLanguage uk = UiLanguage::Ukrainian;

// Expected English status texts, compared verbatim with the messages the command returns;
// missing_text is the report when no English manual can be found.
constexpr std::string_view opened_text = "User manual opened in the default PDF viewer.";
constexpr std::string_view fallback_text =
    "The selected manual is unavailable; opened the English user manual instead.";
constexpr std::string_view missing_text =
    "The user manual could not be opened because the mandatory English PDF is missing or invalid. Reinstall the "
    "complete application package.";

using StubLauncher = orvex::testing::StubUrlLauncher;

// An installation: <root>/prefix/bin/editor with manuals placed by each test.
class ManualLookup : public ::testing::Test {
protected:
    // A fatal ASSERT failure here stops the test before its body runs, so root_ is only
    // dereferenced once it holds a folder.
    void SetUp() override {
        auto folder = platform::create_temp_dir({}, "orvex-manual-");
        ASSERT_TRUE(folder);
        root_.emplace(std::move(*folder));
        // Only bin is created, so every test starts with no manual folders until place() adds
        // them.
        fs::create_directories(bin());
    }
    [[nodiscard]] fs::path prefix() const { return root_->path() / "prefix"; }
    [[nodiscard]] fs::path bin() const { return prefix() / "bin"; }
    // The editor binary itself is never written; lookups only use its path to derive the folders.
    [[nodiscard]] fs::path executable() const { return bin() / "OrvexAntennaEditor"; }
    // "X", "P" or "R" (P/Resources) and the language.
    fs::path place(std::string_view where, UiLanguage language) {
        // Any code other than "X" or "P" selects prefix/Resources/Manuals.
        const fs::path folder = where == "X"   ? bin() / "Manuals"
                                : where == "P" ? prefix() / "Manuals"
                                               : prefix() / "Resources" / "Manuals";
        fs::create_directories(folder);
        const fs::path file = folder / manual_file_name(language);
        // Writes a PDF header line so the manual is a regular file; a later test shows that a
        // directory with the same name does not count.
        std::ofstream(file) << "%PDF-1.7\n";
        return file;
    }

private:
    // Kept in an optional so the TempDir can be moved in inside SetUp, after create_temp_dir has
    // succeeded.
    std::optional<platform::TempDir> root_;
};

// Candidate folders are bin/Manuals, then the prefix's Manuals, then prefix/Resources/Manuals, in
// that order. Near the filesystem root the list shrinks: "/editor" has only "/Manuals", and a bare
// relative name has no folders at all.
TEST(ManualNames, FileNamesAndCandidateFolders) {
    EXPECT_EQ(manual_file_name(en), "OrvexAntennaEditor.en.pdf");
    EXPECT_EQ(manual_file_name(uk), "OrvexAntennaEditor.uk.pdf");
    struct Case {
        fs::path executable;
        std::vector<fs::path> candidates;
    };
    const Case cases[] = {
        {"/opt/orvex/bin/editor", {"/opt/orvex/bin/Manuals", "/opt/orvex/Manuals", "/opt/orvex/Resources/Manuals"}},
        {"/bin/editor", {"/bin/Manuals", "/Manuals", "/Resources/Manuals"}},
        {"/editor", {"/Manuals"}},
        {"editor", {}},
    };
    // Streaming the executable path names the failing case.
    for (const Case& c : cases) EXPECT_EQ(manual_folder_candidates(c.executable), c.candidates) << c.executable;
}

// The first candidate folder that holds the English manual decides. The requested language is
// opened from that folder if it is there, otherwise English is opened; with no English manual in
// any folder the lookup fails even when Ukrainian copies exist.
TEST_F(ManualLookup, TheFirstFolderWithTheEnglishManualDecides) {
    struct Case {
        std::vector<std::pair<std::string_view, UiLanguage>> installed;
        UiLanguage requested;
        std::optional<std::pair<std::string_view, UiLanguage>> expected;  // folder and language found
    };
    const Case cases[] = {
        {{{"X", en}, {"X", uk}}, en, {{"X", en}}},
        {{{"X", en}, {"X", uk}}, uk, {{"X", uk}}},
        {{{"X", en}}, uk, {{"X", en}}},
        {{{"X", uk}, {"P", uk}, {"R", uk}}, uk, std::nullopt},
        {{{"X", uk}, {"P", uk}, {"R", uk}}, en, std::nullopt},
        // The Ukrainian manual of a later folder is never used.
        {{{"X", en}, {"R", uk}}, uk, {{"X", en}}},
        {{{"R", en}, {"R", uk}}, uk, {{"R", uk}}},
        {{{"R", en}, {"R", uk}}, en, {{"R", en}}},
        // A folder without the English manual is passed over for the next one.
        {{{"X", uk}, {"P", en}}, uk, {{"P", en}}},
        {{}, en, std::nullopt},
    };
    for (const Case& c : cases) {
        // All cases share one fixture root, so the three manual folders are emptied before each
        // case installs its own files.
        fs::remove_all(bin() / "Manuals");
        fs::remove_all(prefix() / "Manuals");
        fs::remove_all(prefix() / "Resources");
        for (const auto& [where, language] : c.installed) place(where, language);
        const auto found = open_user_manual(executable(), c.requested);
        // The pointer difference gives the index of the case in the array, which labels any
        // failure.
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found) continue;
        const fs::path folder = c.expected->first == "X"   ? bin() / "Manuals"
                                : c.expected->first == "P" ? prefix() / "Manuals"
                                                           : prefix() / "Resources" / "Manuals";
        // The result holds the path, the requested language and the language actually found. For
        // example, installing only X/en and asking for uk yields
        // bin/Manuals/OrvexAntennaEditor.en.pdf with requested uk and found en.
        EXPECT_EQ(*found, (ManualLookupResult{folder / manual_file_name(c.expected->second), c.requested,
                                              c.expected->second}));
    }
}

// A directory named like the English manual is not accepted, so the lookup fails; once a real file
// sits in prefix/Manuals, that later folder is used.
TEST_F(ManualLookup, AFolderNamedLikeTheManualIsNotTheManual) {
    fs::create_directories(bin() / "Manuals" / manual_file_name(en));
    EXPECT_FALSE(open_user_manual(executable(), en));
    const fs::path later = place("P", en);
    EXPECT_EQ(open_user_manual(executable(), en)->path, later);
}

TEST(ManualUrl, PercentEncodesEveryByteButTheSafeOnes) {
    struct Case {
        std::string_view path_text;
        std::string_view url;
    };
    const Case cases[] = {
        {"/opt/Orvex Antenna/Manuals/OrvexAntennaEditor.en.pdf",
         "file:///opt/Orvex%20Antenna/Manuals/OrvexAntennaEditor.en.pdf"},
        {"/home/\xD0\xBE\xD0\xBB\xD1\x8F/A-b_c~d:e.pdf", "file:///home/%D0%BE%D0%BB%D1%8F/A-b_c~d:e.pdf"},
        {"//server/share/m.pdf", "file://server/share/m.pdf"},
        {"C:/Program Files/Orvex/m.pdf", "file:///C:/Program%20Files/Orvex/m.pdf"},
        {"/a#b?c%d&e+f'g\\h.pdf", "file:///a%23b%3Fc%25d%26e%2Bf%27g%5Ch.pdf"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_url_from_path_text(c.path_text), c.url) << c.path_text;
}

// manual_file_url gives an empty optional for a relative path and for a path whose bytes are not
// valid UTF-8, such as a lone 0xFF.
TEST(ManualUrl, RefusesRelativeAndNonUtf8Paths) {
    EXPECT_EQ(*manual_file_url("/a b/\xD0\x9F.pdf"), "file:///a%20b/%D0%9F.pdf");
    EXPECT_FALSE(manual_file_url("Manuals/m.pdf"));
    EXPECT_FALSE(manual_file_url("/a/\xFF.pdf"));
}

// Opening the Ukrainian manual hands exactly one file URL to the launcher and reports Info in the
// interface language. It also records a pending launch, so a later poll can still report a
// failure.
TEST_F(ManualLookup, TheCommandOpensTheUrlAndSaysWhatItDid) {
    place("X", en);
    const fs::path ukrainian = place("X", uk);
    StubLauncher launcher;
    std::vector<PendingManualLaunch> pending;
    // Arguments are the executable, the requested manual language, the interface language, the
    // launcher and the pending list.
    const Outcome opened = open_user_manual_command(executable(), uk, en, launcher, pending);
    ASSERT_EQ(launcher.urls.size(), 1U);
    EXPECT_EQ(launcher.urls[0], "file://" + ukrainian.string());
    EXPECT_EQ(opened.messages, (std::vector<Message>{{MessageSeverity::Info, std::string(opened_text)}}));
    // The pending entry pairs a launch number, 1 here, with the path that a later failure report
    // shows.
    EXPECT_EQ(pending, (std::vector<PendingManualLaunch>{{1, ukrainian}}));

    // With the Ukrainian file gone, the same request falls back to the English manual and says so.
    fs::remove(ukrainian);
    EXPECT_EQ(open_user_manual_command(executable(), uk, en, launcher, pending).messages.at(0).text, fallback_text);
    // The status follows the interface language, not the manual's.
    EXPECT_EQ(open_user_manual_command(executable(), en, uk, launcher, pending).messages.at(0).text,
              "Посібник користувача відкрито у стандартному засобі перегляду PDF.");

    // A desktop that cannot even be asked is reported at once, with the path.
    const std::size_t waiting = pending.size();
    // OpenerMissing is refused at once, so the command returns an Error with the full path and
    // adds nothing to pending.
    launcher.refusal = platform::LaunchFailure{platform::LaunchFailure::Kind::OpenerMissing, 0, {}};
    EXPECT_EQ(open_user_manual_command(executable(), en, en, launcher, pending).messages,
              (std::vector<Message>{{MessageSeverity::Error,
                                     "The user manual could not be shown in a PDF viewer: the desktop opener xdg-open "
                                     "is not installed. Open it yourself: " +
                                         (bin() / "Manuals" / "OrvexAntennaEditor.en.pdf").string()}}));
    EXPECT_EQ(pending.size(), waiting);

    // With no executable path, or with one outside any installation, the command reports
    // missing_text and hands no URL to the launcher.
    const std::size_t handed_over = launcher.urls.size();
    EXPECT_EQ(open_user_manual_command(std::nullopt, en, en, launcher, pending).messages.at(0).text, missing_text);
    const fs::path elsewhere = "/nonexistent-orvex/bin/editor";
    EXPECT_EQ(open_user_manual_command(elsewhere, en, en, launcher, pending).messages.at(0).text, missing_text);
    EXPECT_EQ(launcher.urls.size(), handed_over);
}

// Each failure that arrives after the launch maps to a reason in the interface language, set
// between a fixed prefix and the manual's path. Exit codes 1 to 4 and a signal each have their own
// wording; any other exit code quotes its status, as 9 does here.
TEST_F(ManualLookup, ALateFailureOfTheDesktopIsReportedWithThePathInBothLanguages) {
    using Kind = platform::LaunchFailure::Kind;
    const fs::path english = place("X", en);
    struct Case {
        platform::LaunchFailure failure;
        UiLanguage language;
        std::string reason;
    };
    const Case cases[] = {
        {{Kind::Exited, 3, {}}, en, "no application on this desktop opens PDF files"},
        {{Kind::Exited, 3, {}}, uk, "жодна програма цієї стільниці не відкриває PDF-файли"},
        {{Kind::Exited, 1, {}}, en, "the desktop opener refused its command line"},
        {{Kind::Exited, 2, {}}, en, "the desktop reports that the file does not exist"},
        {{Kind::Exited, 4, {}}, uk, "засіб перегляду PDF не зміг відкрити файл"},
        {{Kind::Exited, 9, {}}, en, "the desktop opener ended with status 9"},
        {{Kind::Signaled, 15, {}}, uk, "засіб відкриття стільниці зупинено сигналом 15"},
        {{Kind::NotStarted, 2, "No such file or directory"}, en,
         "the desktop opener could not be started (No such file or directory)"},
        {{Kind::Unwatchable, 10, "No child processes"}, en,
         "the desktop opener's result could not be read (No child processes)"},
    };
    for (const Case& c : cases) {
        // A new launcher and pending list for each case, so every case starts with exactly one
        // launch.
        StubLauncher launcher;
        std::vector<PendingManualLaunch> pending;
        const Outcome opened = open_user_manual_command(executable(), en, c.language, launcher, pending);
        EXPECT_EQ(opened.messages.at(0).severity, MessageSeverity::Info);
        // Nothing has come in yet.
        EXPECT_TRUE(poll_user_manual_launches(launcher, pending, c.language).messages.empty());
        EXPECT_EQ(pending.size(), 1U);

        // Once finish_last records the failure, the next poll turns it into exactly one Error and
        // removes the pending entry.
        launcher.finish_last(c.failure);
        const std::string expected =
            c.language == en ? "The user manual could not be shown in a PDF viewer: " + c.reason +
                                   ". Open it yourself: " + english.string()
                             : "Не вдалося показати посібник користувача у засобі перегляду PDF: " + c.reason +
                                   ". Відкрийте його самостійно: " + english.string();
        EXPECT_EQ(poll_user_manual_launches(launcher, pending, c.language).messages,
                  (std::vector<Message>{{MessageSeverity::Error, expected}}))
            << c.reason;
        EXPECT_TRUE(pending.empty());
    }

    // A viewer that took the manual says nothing; a verdict of an unknown
    // launch is passed over.
    StubLauncher launcher;
    std::vector<PendingManualLaunch> pending;
    (void)open_user_manual_command(executable(), en, en, launcher, pending);
    // Launch 77 was never started here, so its failure verdict is ignored;
    // finish_last(std::nullopt) marks the real launch as successful, and it is dropped without a
    // message.
    launcher.verdicts.push_back(platform::LaunchVerdict{77, platform::LaunchFailure{Kind::Exited, 3, {}}});
    launcher.finish_last(std::nullopt);
    EXPECT_TRUE(poll_user_manual_launches(launcher, pending, en).messages.empty());
    EXPECT_TRUE(pending.empty());
}

}  // namespace
}  // namespace orvex::app
