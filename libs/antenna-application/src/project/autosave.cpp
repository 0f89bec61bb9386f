/*
 * Writes a recovery snapshot of an unsaved project once the editor's autosave interval has passed
 * since the last attempt, and reports a failed snapshot as a warning.
 */
#include "orvex/app/project/autosave.hpp"

#include "orvex/app/text/texts.hpp"

namespace orvex::app {

Outcome autosave_when_due(ProjectSession& session, std::chrono::steady_clock::time_point& last_attempt,
                          std::chrono::steady_clock::time_point now) {
    if (!session.recovery_storage) return Outcome::none();
    if (is_project_clean(session)) return Outcome::none();
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - last_attempt);
    const auto interval = std::chrono::minutes(session.editor_settings.autosave_interval_minutes());
    if (elapsed < interval) return Outcome::none();
    // The attempt is stamped before writing, so a failing snapshot also waits a full interval
    // instead of warning on every call.
    last_attempt = now;
    if (auto snapshot = autosave_recovery_snapshot(session); !snapshot)
        return Outcome::warning(text(TextId::RecoveryWarning, UiLanguage::English, {snapshot.error().detail}));
    return Outcome::none();
}

}  // namespace orvex::app
