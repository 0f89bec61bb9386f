#include "orvex/app/text/texts.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace orvex::app {
namespace {

TEST(Texts, EachIdentifierHasItsFormInBothLanguages) {
    EXPECT_EQ(text(TextId::Saved, UiLanguage::English), "Saved");
    EXPECT_EQ(text(TextId::Saved, UiLanguage::Ukrainian), "Збережено");
    for (std::size_t i = 0; i < static_cast<std::size_t>(TextId::Count); ++i) {
        const auto id = static_cast<TextId>(i);
        EXPECT_FALSE(text(id, UiLanguage::English).empty()) << i;
        // An English-only text reads the same in the Ukrainian interface.
        if (!has_ukrainian_form(id)) {
            EXPECT_EQ(text(id, UiLanguage::Ukrainian), text(id, UiLanguage::English)) << i;
        }
    }
}

TEST(Texts, FillPutsTheValuesInOrder) {
    struct Case {
        std::string_view pattern;
        std::initializer_list<std::string_view> values;
        std::string_view filled;
    };
    const Case cases[] = {
        {"Saved {}.", {"dipole.wyro"}, "Saved dipole.wyro."},
        {"{} of {}", {"3", "51"}, "3 of 51"},
        {"no marks", {"unused"}, "no marks"},
        {"{} and {}", {"one"}, "one and {}"},
        {"{}", {"{}"}, "{}"},  // a value is never filled again
        {"", {}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fill_text(c.pattern, c.values), c.filled) << c.pattern;
}

}  // namespace
}  // namespace orvex::app
