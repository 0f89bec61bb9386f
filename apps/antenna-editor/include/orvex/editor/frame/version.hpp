#pragma once

#include <string_view>

namespace orvex::editor {

// The editor's version, as the About window and the native smoke test show it.
inline constexpr std::string_view version_text = "0.163.0";

}  // namespace orvex::editor
