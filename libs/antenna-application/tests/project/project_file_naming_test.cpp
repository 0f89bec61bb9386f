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

}  // namespace
}  // namespace orvex::app
