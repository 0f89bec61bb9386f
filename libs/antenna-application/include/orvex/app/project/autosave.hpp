#pragma once

#include "orvex/app/project/project_session.hpp"
#include "orvex/app/shell/outcome.hpp"

#include <chrono>

namespace orvex::app {

// The autosave of one frame: once the project has unsaved changes and a whole
// autosave interval of the editor settings has passed since `last_attempt`,
// a recovery snapshot is written and `last_attempt` becomes `now`, so a
// failed snapshot is tried again a full interval later. Without recovery
// storage nothing is tried. Only a failure says something.
[[nodiscard]] Outcome autosave_when_due(ProjectSession& session, std::chrono::steady_clock::time_point& last_attempt,
                                        std::chrono::steady_clock::time_point now);

}  // namespace orvex::app
