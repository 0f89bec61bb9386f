#pragma once

#include <string>
#include <vector>

namespace orvex::platform {

// The user's preferred user-interface languages, most preferred first, as
// language tags ("uk-UA", "en"). On Linux: the entries of LANGUAGE, then the
// locale that messages follow (LC_ALL, else LC_MESSAGES, else LANG), with the
// encoding and modifier dropped. The C and POSIX locales name no language;
// an empty list means nothing is known.
[[nodiscard]] std::vector<std::string> preferred_ui_languages();

}  // namespace orvex::platform
