#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/app/shell/outcome.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The analysis side of every frame: drain what the workers sent, let the
// dispatch publish, turn each event into a message. Never blocks.
// ---------------------------------------------------------------------------

// How soon the window is drawn again while work runs.
inline constexpr std::chrono::milliseconds ANALYSIS_REPAINT_DELAY{16};

// The message of one event ("frequency-sweep worker is running.", ...),
// English in either interface language.
[[nodiscard]] Message analysis_poll_message(const AnalysisPollEvent& event);

// One poll: one message per event, in the order the events happened; none
// when nothing happened. While work still runs (is_analysis_work_running)
// the caller asks for a repaint after ANALYSIS_REPAINT_DELAY.
[[nodiscard]] Outcome poll_background_work(AnalysisRuntime& runtime, std::uint64_t document_revision);

}  // namespace orvex::app
