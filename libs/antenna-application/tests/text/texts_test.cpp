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

// A Ukrainian form takes the same values as the English one.
TEST(Texts, BothFormsHaveTheSamePlaces) {
    const auto places = [](std::string_view pattern) {
        std::size_t count = 0;
        for (std::size_t at = pattern.find("{}"); at != std::string_view::npos; at = pattern.find("{}", at + 2))
            ++count;
        return count;
    };
    for (std::size_t i = 0; i < static_cast<std::size_t>(TextId::Count); ++i) {
        const auto id = static_cast<TextId>(i);
        EXPECT_EQ(places(text(id, UiLanguage::Ukrainian)), places(text(id, UiLanguage::English)))
            << text(id, UiLanguage::English);
    }
}

// Undo and the calculation's Cancel stand side by side on the toolbar.
TEST(Texts, UkrainianUndoReadsApartFromCancel) {
    EXPECT_NE(text(TextId::CommandUndo, UiLanguage::Ukrainian), text(TextId::CommandCancel, UiLanguage::Ukrainian));
    EXPECT_NE(text(TextId::CommandUndo, UiLanguage::Ukrainian), text(TextId::CommandRedo, UiLanguage::Ukrainian));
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
