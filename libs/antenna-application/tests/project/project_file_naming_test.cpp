#include "orvex/app/project/project_file_naming.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvex::app {
namespace {

TEST(ProjectFileNaming, AnExtensionIsAFullStopAfterTheFirstByte) {
    struct Case {
        std::string chosen;
        std::string written;
    };
    const Case cases[] = {
        {"/work/design", "/work/design.wyro"},
        {"/work/design.txt", "/work/design.txt"},      // any extension is kept
        {"/work/design.WYRO", "/work/design.WYRO"},
        {"/work/.hidden", "/work/.hidden.wyro"},       // a leading full stop is no extension
        {"/work/design.", "/work/design."},            // a final full stop is one
        {"/work/design. ", "/work/design. "},
        {"/work/a.b.c", "/work/a.b.c"},
        {"/work/x", "/work/x.wyro"},
        {"/work/..", "/work/...wyro"},                // ".." has none
        {"/work/na\xFFme", "/work/na\xFFme.wyro"},     // bytes kept as they are
        {"/work/dir.d/plain", "/work/dir.d/plain.wyro"},  // only the file name counts
        {"/work/", "/work/"},                         // no file name: nothing to name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(complete_project_file_name(c.chosen).native(), c.written) << c.chosen;
        EXPECT_EQ(file_name_has_extension(c.chosen), c.chosen == c.written && !c.chosen.ends_with('/')) << c.chosen;
    }
}

TEST(ProjectFileNaming, ADisplayNameIsTheFileNameAsText) {
    EXPECT_EQ(project_display_name("/home/u/antennas/yagi.wyro"), "yagi.wyro");
    EXPECT_EQ(project_display_name("relative/dipole"), "dipole");
    EXPECT_EQ(project_display_name("/"), "project");
    EXPECT_EQ(project_display_name("/home/u/.."), "project");
    EXPECT_EQ(project_display_name(std::string("/tmp/bad\xFF.wyro")), "bad\xEF\xBF\xBD.wyro");
    EXPECT_EQ(project_file_filter_name(io::UiLanguage::English), "Orvex Antenna Editor project");
    EXPECT_EQ(project_file_filter_name(io::UiLanguage::Ukrainian), "Проєкт Orvex Antenna Editor");
}

TEST(ProjectFileNaming, EachIllFormedSequenceShowsAsOneReplacementCharacter) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\xD0\x94\xD0\xB5", "\xD0\x94\xD0\xB5"},        // well-formed Cyrillic stays
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE2\x82", "\xEF\xBF\xBD"},                  // a cut sequence is one character
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // no surrogates
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // nothing above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(lossy_utf8(c.bytes), c.shown) << c.bytes;
}

}  // namespace
}  // namespace orvex::app
