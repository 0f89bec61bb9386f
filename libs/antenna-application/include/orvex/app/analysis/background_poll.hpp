#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The analysis side of every frame: drain what the workers sent, let the
// dispatch publish, turn each event into the status text. Never blocks.
// ---------------------------------------------------------------------------

// How soon the window is drawn again while work runs.
inline constexpr std::chrono::milliseconds ANALYSIS_REPAINT_DELAY{16};

// The status text of one event ("frequency-sweep worker is running.", ...).
[[nodiscard]] std::string analysis_poll_status_text(const AnalysisPollEvent& event);

// One poll; each event replaces the status text, so the last one stays.
// True while work still runs: the caller then asks for a repaint after
// ANALYSIS_REPAINT_DELAY.
bool poll_background_work(AnalysisRuntime& runtime, std::uint64_t document_revision, std::string& status);

}  // namespace orvex::app
