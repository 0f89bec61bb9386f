#include "orvex/app/analysis/background_poll.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/domain/values/text.hpp"

namespace orvex::app {

std::string analysis_poll_status_text(const AnalysisPollEvent& event) {
    using Type = AnalysisPollEvent::Type;
    const std::string kind(analysis_operation_text(event.operation));
    const auto counts = [&event] {
        return domain::decimal_text(event.completed) + "/" + domain::decimal_text(event.total);
    };
    switch (event.type) {
    case Type::Started:
        return kind + " worker is running.";
    case Type::SweepProgress:
        return "Frequency sweep progress: " + counts() + ".";
    case Type::Completed:
        return kind + " result published.";
    case Type::SweepPartial:
        return "Sweep stopped after " + counts() + "; the completed prefix remains explicit.";
    case Type::Canceled:
        return kind + " was canceled.";
    case Type::Failed:
        return "Calculation failed: " + (event.error ? event.error->detail : std::string());
    case Type::Ignored:
        return "Ignored superseded " + kind + " worker output.";
    }
    return {};
}

bool poll_background_work(AnalysisRuntime& runtime, std::uint64_t document_revision, std::string& status) {
    // The stale optimization check joins here with the optimizer.
    (void)document_revision;
    for (const AnalysisPollEvent& event : poll_calculation_workers(runtime))
        status = analysis_poll_status_text(event);
    return is_analysis_work_running(runtime);
}

}  // namespace orvex::app
