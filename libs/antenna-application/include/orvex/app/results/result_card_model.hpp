#pragma once

#include "orvex/app/results/result_view_choice.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the analysis area shows, as plain data the drawing code walks: the
// tab row, the Basic result card, the textual Summary, and the result view
// and Feed labels the panel builds every frame.
// ---------------------------------------------------------------------------

// The tabs a mode offers, in order: Basic 0, 2, 3, 4, 5, 6, 7; Engineer all.
[[nodiscard]] std::span<const AnalysisTab> offered_analysis_tabs(bool basic) noexcept;

// "Summary" ("Overview" in Basic mode), "Exact table", ... or Ukrainian.
[[nodiscard]] std::string_view analysis_tab_label(AnalysisTab tab, bool basic, io::UiLanguage language) noexcept;

// The tab to draw: in Basic mode one it does not offer falls back to Summary.
[[nodiscard]] AnalysisTab effective_analysis_tab(AnalysisTab tab, bool basic) noexcept;

// One label per Feed Point in document order: its name, " · " and its
// display name ("Feed · F1"), or its name alone when it has no display name.
[[nodiscard]] std::vector<FeedLabel> feed_display_labels(const domain::AntennaDocument& document);

enum class CardTextStyle : std::uint8_t {
    Heading = 0,
    Strong = 1,
    Plain = 2,
    Weak = 3,
    Warning = 4,  // the theme's warning colour
    Error = 5,    // the theme's error colour
};

struct CardFact {
    std::string caption;
    std::string value;
    friend bool operator==(const CardFact&, const CardFact&) = default;
};

// One piece of the card, top to bottom.
struct CardBlock {
    enum class Kind : std::uint8_t { Text = 0, Separator = 1, Facts = 2 };
    Kind kind = Kind::Text;
    CardTextStyle style = CardTextStyle::Plain;
    std::string text;
    std::vector<CardFact> facts;  // Facts only
    friend bool operator==(const CardBlock&, const CardBlock&) = default;
};

// The Basic result card of one view. The running line follows the nature of
// the running backend, so a Fake Solver run is never called physical.
[[nodiscard]] std::vector<CardBlock> build_basic_result_card(const RfResultView& view,
                                                             const std::vector<FeedLabel>& labels, char separator,
                                                             io::UiLanguage language);

// The Summary tab of Engineer mode: the operation line, the provenance line
// ("... · FAKE / NON-PHYSICAL"), banners, failure, diagnostics and the text
// alternative.
[[nodiscard]] std::vector<CardBlock> build_result_summary(const RfResultView& view, io::UiLanguage language);

}  // namespace orvex::app
