#pragma once

#include "orvex/app/shell/outcome.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace orvex::app {

// The first status line: the recovery count or the ready text, then at most
// one start-up problem of the session (the recovery folder's first), then
// the suite settings' load error, each after one space. English only; a
// problem makes it a warning.
[[nodiscard]] Outcome startup_status(std::size_t recovery_candidate_count,
                                     const std::optional<std::string>& recovery_problem,
                                     const std::optional<std::string>& editor_settings_problem,
                                     const std::optional<std::string>& suite_settings_error);

}  // namespace orvex::app
