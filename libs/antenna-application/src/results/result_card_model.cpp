/*
 * Builds the text blocks of the basic result card and the result summary, and decides which
 * analysis tabs are offered and how they are labelled. A CardWriter collects blocks in order,
 * resolving TextIds in the card's language, and each builder returns its block list. The basic
 * card writes a heading and a status line. It then gives either a ready or no-result notice, or
 * the result's trust line, the finite sample with the lowest SWR with its facts and advice,
 * pattern availability, the reference impedance and diagnostics. The summary lists operation,
 * status, provenance, warnings and diagnostics, and it ends with an accessible line whose flags
 * use English words.
 */
#include "orvex/app/results/result_card_model.hpp"

#include "orvex/app/results/result_tables.hpp"
#include "orvex/app/text/display_names.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <optional>

namespace orvex::app {

namespace {

using io::UiLanguage;
using Kind = CardBlock::Kind;
using Style = CardTextStyle;

// Each helper appends exactly one block; the TextId overload resolves the text in the writer's
// language first.
struct CardWriter {
    UiLanguage language;
    std::vector<CardBlock> blocks;
    void text(Style style, std::string_view text) { blocks.push_back({Kind::Text, style, std::string(text), {}}); }
    void text(Style style, TextId id) { text(style, app::text(id, language)); }
    void separator() { blocks.push_back({Kind::Separator, Style::Plain, {}, {}}); }
    void facts(std::vector<CardFact> facts) { blocks.push_back({Kind::Facts, Style::Plain, {}, std::move(facts)}); }
};

// Tabs in offer order; BASIC_TABS is the subset offered in basic mode and the set that
// effective_analysis_tab checks against.
constexpr std::array<AnalysisTab, 11> ALL_TABS = {
    AnalysisTab::Summary,  AnalysisTab::ExactTable, AnalysisTab::Swr,         AnalysisTab::ResistanceReactance,
    AnalysisTab::Smith,    AnalysisTab::Pattern2D,  AnalysisTab::Pattern3D,   AnalysisTab::Currents,
    AnalysisTab::Power,    AnalysisTab::Measurements, AnalysisTab::Optimization};
constexpr std::array<AnalysisTab, 7> BASIC_TABS = {AnalysisTab::Summary,   AnalysisTab::Swr,
                                                   AnalysisTab::ResistanceReactance, AnalysisTab::Smith,
                                                   AnalysisTab::Pattern2D, AnalysisTab::Pattern3D,
                                                   AnalysisTab::Currents};

// By the tab's byte.
constexpr std::array<TextId, 11> TAB_LABELS = {
    TextId::TabSummary, TextId::TabExactTable, TextId::Swr,         TextId::TabResistanceReactance,
    TextId::TabSmith,   TextId::TabPattern2D,  TextId::TabPattern3D, TextId::TabCurrents,
    TextId::TabPower,   TextId::TabMeasurements, TextId::Optimization};

// An absent provenance counts as not physical.
bool is_physical(const std::optional<RfProvenance>& provenance) noexcept {
    return provenance && provenance->result_nature == ResultNature::PhysicalCalculation;
}

// Writes the status lines for view.status, if any; Empty and Complete add nothing here.
void state_line(CardWriter& card, const RfResultView& view) {
    switch (view.status) {
    case ResultStatus::Preparing:
    case ResultStatus::Running:
        // Named after the backend actually running, not after the mode.
        if (!view.request_provenance || is_physical(view.request_provenance))
            card.text(Style::Strong, TextId::CardPhysicalRunning);
        else
            card.text(Style::Strong, TextId::CardFakeRunning);
        // Both running states also get the cancel hint.
        card.text(Style::Plain, TextId::CardRunningCancelHint);
        return;
    case ResultStatus::Canceling:
        card.text(Style::Strong, TextId::CardCanceling);
        return;
    case ResultStatus::Incomplete:
        card.text(Style::Warning, TextId::CardPartialOnly);
        return;
    case ResultStatus::Failed:
        card.text(Style::Error, TextId::CardLatestFailed);
        return;
    case ResultStatus::Canceled:
        card.text(Style::Plain, TextId::CardLatestCanceled);
        return;
    case ResultStatus::Empty:
    case ResultStatus::Complete:
        return;
    }
}

void failure_reason(CardWriter& card, const RfResultView& view) {
    if (view.failure)
        card.text(Style::Error, text(TextId::CardReason, card.language, {view.failure->detail}));
}

// Buckets with inclusive upper bounds: 1.5 is good, 2.0 still usable, 2.5 a high mismatch, and
// anything above 3.0 poor.
TextId match_class(double swr) noexcept {
    if (swr <= 1.5)
        return TextId::CardGoodMatch;
    if (swr <= 2.0)
        return TextId::CardUsableMatch;
    if (swr <= 3.0)
        return TextId::CardHighMismatch;
    return TextId::CardPoorMatch;
}

// Lowest finite SWR over all samples of all feeds. Infinite and NaN samples are skipped, and
// nullptr means no sample was finite.
const RfFeedSample* best_sample(const RfResultView& view) noexcept {
    const RfFeedSample* best = nullptr;
    for (const RfFeedSample& sample : view.samples) {
        if (sample.swr.is_infinite() || !std::isfinite(sample.swr.value()))
            continue;
        // Strictly smaller only: on equal SWR the earlier row stays.
        if (best == nullptr || std::strong_order(sample.swr.value(), best->swr.value()) < 0)
            best = &sample;
    }
    return best;
}

// Falls back to the unlabelled-feed text when no label matches; with duplicate feed ids the first
// label wins.
std::string feed_label(const std::vector<FeedLabel>& labels, const domain::ObjectId& feed, UiLanguage language) {
    const auto found = std::ranges::find(labels, feed, &FeedLabel::feed_id);
    return found != labels.end() ? found->label : std::string(text(TextId::CardUnlabelledFeed, language));
}

// Always the English flag texts, whatever the card's language.
std::string_view flag_text(bool flag) noexcept {
    return text(flag ? TextId::FlagTrue : TextId::FlagFalse, UiLanguage::English);
}

}  // namespace

std::span<const AnalysisTab> offered_analysis_tabs(bool basic) noexcept {
    if (basic)
        return BASIC_TABS;
    return ALL_TABS;
}

// Returns an empty view for a tab value beyond the label table; in basic mode Summary takes the
// overview label.
std::string_view analysis_tab_label(AnalysisTab tab, bool basic, UiLanguage language) noexcept {
    // A new tab needs a TAB_LABELS entry at its numeric position, otherwise its label comes back
    // empty or belongs to another tab.
    const auto index = static_cast<std::size_t>(tab);
    if (index >= TAB_LABELS.size())
        return {};
    if (basic && tab == AnalysisTab::Summary)
        return text(TextId::TabOverview, language);
    return text(TAB_LABELS[index], language);
}

// Basic mode sends a tab it does not offer, such as Power, to Summary; full mode keeps every tab.
AnalysisTab effective_analysis_tab(AnalysisTab tab, bool basic) noexcept {
    if (!basic || std::ranges::find(BASIC_TABS, tab) != BASIC_TABS.end())
        return tab;
    return AnalysisTab::Summary;
}

// One label per feed point in document order; a feed with a display name reads "feed name ·
// display name", otherwise just the feed's own name.
std::vector<FeedLabel> feed_display_labels(const domain::AntennaDocument& document) {
    const ObjectDisplayNames names(document);
    std::vector<FeedLabel> labels;
    labels.reserve(document.feed_points.size());
    for (const domain::FeedPoint& feed : document.feed_points) {
        const std::string* name = names.find(feed.id);
        labels.push_back({feed.id, name != nullptr ? feed.name + " · " + *name : feed.name});
    }
    return labels;
}

std::vector<CardBlock> build_basic_result_card(const RfResultView& view, const std::vector<FeedLabel>& labels,
                                               char separator, UiLanguage language) {
    CardWriter card{language, {}};
    card.text(Style::Heading, TextId::CardHeading);
    state_line(card, view);

    // Without a result the card ends after the status. Empty invites a first run, any other status
    // gets the no-result text, and a failure reason follows either one.
    if (!view.has_result) {
        if (view.status == ResultStatus::Empty) {
            card.text(Style::Strong, TextId::CardReady);
            card.text(Style::Plain, TextId::CardReadyHint);
        } else {
            card.text(Style::Plain, TextId::CardNoResultYet);
        }
        failure_reason(card, view);
        return std::move(card.blocks);
    }

    // Non-physical outranks staleness: a stale non-physical result shows only the non-physical
    // warning.
    const bool physical = is_physical(view.result_provenance);
    if (!physical)
        card.text(Style::Error, TextId::CardNonPhysicalResult);
    else if (view.stale)
        card.text(Style::Warning, TextId::CardRecalculate);
    else
        card.text(Style::Strong, TextId::CardPhysicalCurrent);
    if (view.retained)
        card.text(Style::Warning, TextId::CardPreviousResult);
    if (!view.complete)
        card.text(Style::Warning, TextId::CardIncomplete);
    card.separator();

    // The facts describe only the best sample. With SWRs of 2.4 and 1.7, the 1.7 row is shown with
    // its feed label, frequency in MHz to 3 decimals, SWR to 2 decimals, and R and X to 1.
    if (const RfFeedSample* best = best_sample(view); best == nullptr) {
        card.text(Style::Warning, TextId::CardNoFiniteSwr);
    } else {
        const double swr = best->swr.value();
        // Non-physical values get no match class here and no advice below.
        card.text(Style::Strong, physical ? match_class(swr) : TextId::CardNonPhysicalValues);
        const auto caption = [language](TextId id) { return std::string(text(id, language)); };
        card.facts({
            {caption(TextId::CardFactFeed), feed_label(labels, best->feed_id, language)},
            {caption(TextId::CardFactFrequency),
             text(TextId::CardFrequencyValue, language,
                  {format_fixed_decimal_text(best->frequency_hz / 1.0e6, 3, separator)})},
            {caption(TextId::CardFactSwr), format_fixed_decimal_text(swr, 2, separator)},
            {caption(TextId::CardFactResistance),
             format_fixed_decimal_text(best->resistance_ohms, 1, separator) + " Ω"},
            {caption(TextId::CardFactReactance),
             format_fixed_decimal_text(best->reactance_ohms, 1, separator) + " Ω"},
        });
        // The 2.0 threshold is the same inclusive bound as match_class's usable match.
        if (physical && swr <= 2.0)
            card.text(Style::Plain, TextId::CardAdviceInspect);
        else if (physical)
            card.text(Style::Plain, TextId::CardAdviceReview);
    }

    card.separator();
    card.text(Style::Plain, view.radiation_pattern ? TextId::CardPatternAvailable : TextId::CardNoPattern);
    // 50 ohms is shown when the view carries no result context.
    const double reference = view.result_context ? view.result_context->run_settings.reference_impedance_ohms : 50.0;
    card.text(Style::Weak,
              text(TextId::CardSwrMeaning, language, {format_fixed_decimal_text(reference, 1, separator)}));
    failure_reason(card, view);
    for (const solver::BackendDiagnostic& diagnostic : view.diagnostics)
        card.text(Style::Plain, diagnostic.code + ": " + diagnostic.message);
    return std::move(card.blocks);
}

std::vector<CardBlock> build_result_summary(const RfResultView& view, UiLanguage language) {
    CardWriter summary{language, {}};
    const std::string_view operation = analysis_operation_text(view.operation);
    const std::string_view state = result_status_text(view.status);
    summary.text(Style::Plain, text(TextId::SummaryOperation, language,
                                    {operation, state, domain::decimal_text(view.completed_points),
                                     domain::decimal_text(view.planned_points)}));

    if (const std::optional<RfProvenance>& provenance = view.result_provenance) {
        const TextId nature = is_physical(provenance) ? TextId::SummaryPhysical : TextId::SummaryNonPhysical;
        summary.text(Style::Strong, text(TextId::SummaryProvenance, language,
                                         {provenance->backend_id, provenance->backend_version,
                                          domain::decimal_text(provenance->source_revision), text(nature, language)}));
    } else {
        summary.text(Style::Weak, TextId::SummaryNothingPublished);
    }
    if (view.stale)
        summary.text(Style::Warning, TextId::SummaryStale);
    if (view.retained)
        summary.text(Style::Warning, TextId::SummaryRetained);
    // The incomplete warning is only given when a result exists.
    if (view.has_result && !view.complete)
        summary.text(Style::Warning, TextId::SummaryIncomplete);
    if (view.failure)
        summary.text(Style::Error, view.failure->detail);
    for (const solver::BackendDiagnostic& diagnostic : view.diagnostics) {
        const TextId severity = diagnostic.severity == solver::BackendDiagnosticSeverity::Warning
                                    ? TextId::DiagnosticWarning
                                    : TextId::DiagnosticInfo;
        summary.text(Style::Plain, std::string(text(severity, language)) + " " + diagnostic.code + ": " +
                                       diagnostic.message);
    }
    // Repeats operation and status as plain values, with true/false flags and the count of
    // diagnostics.
    summary.text(Style::Plain, text(TextId::SummaryAccessible, language,
                                    {operation, state, flag_text(view.has_result), flag_text(view.stale),
                                     flag_text(view.complete), domain::decimal_text(view.diagnostics.size())}));
    return std::move(summary.blocks);
}

}  // namespace orvex::app
