/*
 * Checks that preferred_ui_languages reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG in gettext order
 * and turns locale names into language tags.
 */
#include "orvex/platform/languages.hpp"
#include "orvex/testing/scoped_env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace orvex::platform {
namespace {

using orvex::testing::ScopedEnv;

struct Case {
    std::optional<std::string> language;
    std::optional<std::string> lc_all;
    std::optional<std::string> lc_messages;
    std::optional<std::string> lang;
    std::vector<std::string> expected;
};

TEST(Languages, FollowTheLocaleVariablesInGettextOrder) {
    const std::nullopt_t none = std::nullopt;
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG picks the locale, shedding its codeset
    // and modifier, with the underscore turned into a hyphen, so de_DE@euro gives de-DE. LANGUAGE,
    // a colon list, takes precedence and skips empty items, so pl::uk_UA gives pl then uk-UA.
    const Case cases[] = {
        {none, none, none, none, {}},
        {none, none, none, "uk_UA.UTF-8", {"uk-UA"}},
        {none, none, "de_DE@euro", "uk_UA.UTF-8", {"de-DE"}},
        {none, "fr_CA.UTF-8", "de_DE", "uk_UA.UTF-8", {"fr-CA"}},
        {none, "", "", "en_US.UTF-8", {"en-US"}},
        {"uk:en_US", none, none, "en_US.UTF-8", {"uk", "en-US"}},
        {"pl::uk_UA", none, none, "uk_UA.UTF-8", {"pl", "uk-UA"}},
        // LANGUAGE is ignored under the C locale, which names no language.
        {"uk", "C", none, none, {}},
        {"uk", none, none, "C.UTF-8", {}},
        {none, "POSIX", none, "uk_UA.UTF-8", {}},
    };
    for (const Case& c : cases) {
        const ScopedEnv language("LANGUAGE", c.language);
        const ScopedEnv lc_all("LC_ALL", c.lc_all);
        const ScopedEnv lc_messages("LC_MESSAGES", c.lc_messages);
        const ScopedEnv lang("LANG", c.lang);
        // Failure output lists the four variables in order, with a dash for any that is unset.
        EXPECT_EQ(preferred_ui_languages(), c.expected)
            << c.language.value_or("-") << " " << c.lc_all.value_or("-") << " "
            << c.lc_messages.value_or("-") << " " << c.lang.value_or("-");
    }
}

}  // namespace
}  // namespace orvex::platform
