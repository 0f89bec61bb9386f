#include "orvex/app/analysis/background_poll.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"

namespace orvex::app {

Message analysis_poll_message(const AnalysisPollEvent& event) {
    using Type = AnalysisPollEvent::Type;
    const std::string_view kind = analysis_operation_text(event.operation);
    const std::string completed = domain::decimal_text(event.completed);
    const std::string total = domain::decimal_text(event.total);
    const auto message = [](MessageSeverity severity, TextId id, std::initializer_list<std::string_view> values) {
        return Message{severity, text(id, UiLanguage::English, values)};
    };
    switch (event.type) {
    case Type::Started:
        return message(MessageSeverity::Info, TextId::WorkerRunning, {kind});
    case Type::SweepProgress:
        return message(MessageSeverity::Info, TextId::SweepProgress, {completed, total});
    case Type::Completed:
        return message(MessageSeverity::Info, TextId::ResultPublished, {kind});
    case Type::SweepPartial:
        return message(MessageSeverity::Warning, TextId::SweepStoppedEarly, {completed, total});
    case Type::Canceled:
        return message(MessageSeverity::Info, TextId::WorkCanceled, {kind});
    case Type::Failed:
        return message(MessageSeverity::Error, TextId::CalculationFailed,
                       {event.error ? std::string_view{event.error->detail} : std::string_view{}});
    case Type::Ignored:
        return message(MessageSeverity::Info, TextId::SupersededOutputIgnored, {kind});
    }
    return {};
}

Outcome poll_background_work(AnalysisRuntime& runtime, std::uint64_t document_revision) {
    // The stale optimization check joins here with the optimizer.
    (void)document_revision;
    Outcome outcome;
    for (const AnalysisPollEvent& event : poll_calculation_workers(runtime))
        outcome.messages.push_back(analysis_poll_message(event));
    return outcome;
}

}  // namespace orvex::app
