/*
 * Builds the startup status text: a ready message or a count of recovery snapshots, in English,
 * followed by any problem details.
 */
#include "orvex/app/shell/startup_status.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"

namespace orvex::app {

Outcome startup_status(std::size_t recovery_candidate_count, const std::optional<std::string>& recovery_problem,
                       const std::optional<std::string>& editor_settings_problem,
                       const std::optional<std::string>& suite_settings_error) {
    const std::string count = domain::decimal_text(recovery_candidate_count);
    std::string status = recovery_candidate_count > 0
                             ? text(TextId::StartupRecoverySnapshots, UiLanguage::English, {count})
                             : std::string{text(TextId::StartupReady, UiLanguage::English)};
    bool problem = false;
    const auto append = [&](const std::string& detail) {
        status += ' ';
        status += detail;
        problem = true;
    };
    // Only one of the recovery and editor-settings problems is shown, and recovery wins when both
    // are present. The suite settings error is added independently of them.
    if (recovery_problem) {
        append(*recovery_problem);
    } else if (editor_settings_problem) {
        append(*editor_settings_problem);
    }
    if (suite_settings_error) append(*suite_settings_error);
    // Any appended detail makes the status a warning rather than info.
    return problem ? Outcome::warning(status) : Outcome::info(status);
}

}  // namespace orvex::app
