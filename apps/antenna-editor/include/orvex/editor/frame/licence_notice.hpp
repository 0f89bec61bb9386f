#pragma once

#include <string_view>

namespace orvex::editor {

// The licence notice of every component the editor is built from or ships,
// put together from the system packages' copyright files when it is built.
[[nodiscard]] std::string_view licence_notice() noexcept;

}  // namespace orvex::editor
