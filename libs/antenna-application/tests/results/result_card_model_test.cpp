// The Basic result card, the Engineer summary and the tab row, from result
// views written by hand.

#include "orvex/app/results/result_card_model.hpp"

#include "orvex/solver/contract/results.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace orvex::app {
namespace {

using io::UiLanguage;
using Kind = CardBlock::Kind;
using Style = CardTextStyle;

// Feed ids that LABELS maps to display names; FEED_B's label is the one the best-row case expects.
const domain::ObjectId FEED_A = domain::parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
const domain::ObjectId FEED_B = domain::parse_object_id("00000000-0000-4000-8000-00000000f0a2").value();

// Builds a feed sample whose SWR comes from compute_swr against 50 Ω. For example, R = 75, X = 0
// gives SWR 1.5. Frequency defaults to 14.2 MHz.
RfFeedSample sample(const domain::ObjectId& feed, double resistance, double reactance = 0.0,
                    double frequency = 14.2e6) {
    return RfFeedSample{feed, frequency, resistance, reactance, solver::compute_swr(resistance, reactance, 50.0).value()};
}

// Backend, version and revision 3 reappear verbatim in the summary's provenance line; only the
// nature varies between cases.
RfProvenance provenance(ResultNature nature) {
    return RfProvenance{.backend_id = "opennec.onec", .backend_version = "1", .document_instance_id = FEED_A,
                        .source_revision = 3, .result_nature = nature};
}

// A complete single-frequency view with result and request provenance of the same nature. Tests
// that need stale or failure states mutate the returned copy.
RfResultView shown(std::vector<RfFeedSample> samples, ResultNature nature = ResultNature::PhysicalCalculation) {
    RfResultView view;
    view.operation = AnalysisOperation::SingleFrequency;
    view.status = ResultStatus::Complete;
    view.has_result = true;
    view.complete = true;
    view.samples = std::move(samples);
    view.result_provenance = provenance(nature);
    view.request_provenance = provenance(nature);
    return view;
}

// Keeps only text blocks, in card order, so facts blocks do not shift positions in the compared
// lists.
std::vector<std::string> texts(const std::vector<CardBlock>& blocks) {
    std::vector<std::string> out;
    for (const CardBlock& block : blocks)
        if (block.kind == Kind::Text)
            out.push_back(block.text);
    return out;
}

// A match needs kind, text and style to agree, so the same wording in another style does not
// count.
bool has_text(const std::vector<CardBlock>& blocks, std::string_view text, Style style) {
    for (const CardBlock& block : blocks)
        if (block.kind == Kind::Text && block.text == text && block.style == style)
            return true;
    return false;
}

// Returns the first facts block or null; cards without a finite sample have none.
const CardBlock* facts(const std::vector<CardBlock>& blocks) {
    for (const CardBlock& block : blocks)
        if (block.kind == Kind::Facts)
            return &block;
    return nullptr;
}

const std::vector<FeedLabel> LABELS{{FEED_A, "Feed · F1"}, {FEED_B, "Second · F2"}};

TEST(BasicResultCard, BeforeAnyCalculation) {
    // An empty view yields a title, a ready line and the setup instructions, and nothing else.
    EXPECT_EQ(texts(build_basic_result_card(RfResultView{}, LABELS, '.', UiLanguage::English)),
              (std::vector<std::string>{"Antenna result", "Ready to calculate",
                                        "Choose an antenna template, set its main dimensions and frequency, add a "
                                        "Feed Point, then select Calculate Antenna or Frequency Sweep."}));
}

// With no result yet, the running line follows the request provenance.
TEST(BasicResultCard, RunningLineFollowsTheRunningBackend) {
    RfResultView view;
    view.status = ResultStatus::Running;
    view.request_provenance = provenance(ResultNature::PhysicalCalculation);
    const auto physical = build_basic_result_card(view, LABELS, '.', UiLanguage::English);
    EXPECT_EQ(texts(physical), (std::vector<std::string>{
                                   "Antenna result", "Physical calculation is running…",
                                   "You can cancel it without replacing the last successful result.",
                                   "No completed antenna result is available yet."}));
    // A Fake Solver run is never announced as physical, whatever the mode.
    view.request_provenance = provenance(ResultNature::SyntheticNonPhysical);
    const auto fake = build_basic_result_card(view, LABELS, '.', UiLanguage::English);
    EXPECT_TRUE(has_text(fake, "NON-PHYSICAL Fake Solver evaluation is running…", Style::Strong));
    // Not one text of the fake run may mention a physical calculation.
    for (const std::string& text : texts(fake))
        EXPECT_EQ(text.find("Physical calculation"), std::string::npos);
}

// Resistances 75, 100, 150 and 500 Ω on 50 Ω give SWR 1.5, 2, 3 and 10. This shows the class
// bounds are inclusive (≤) and the next-step advice appears only up to SWR 2.
TEST(BasicResultCard, MatchClassesAndAdviceAtTheirBoundaries) {
    const struct {
        double resistance;
        const char* match;
        const char* swr;
        bool inspect_advice;
    } cases[] = {
        {75.0, "Good sampled match (SWR ≤ 1.5)", "1.50", true},
        {100.0, "Usable sampled match (SWR ≤ 2)", "2.00", true},
        {150.0, "High sampled mismatch (SWR ≤ 3)", "3.00", false},
        {500.0, "Poor sampled match (SWR > 3)", "10.00", false},
    };
    for (const auto& c : cases) {
        const auto card = build_basic_result_card(shown({sample(FEED_A, c.resistance)}), LABELS, '.',
                                                  UiLanguage::English);
        EXPECT_TRUE(has_text(card, "Physical result is current.", Style::Strong));
        EXPECT_TRUE(has_text(card, c.match, Style::Strong)) << c.match;
        ASSERT_NE(facts(card), nullptr);
        // The third fact is the SWR, printed with two decimals.
        EXPECT_EQ(facts(card)->facts[2], (CardFact{"SWR", c.swr}));
        const bool inspect = has_text(card,
                                      "Next: inspect SWR and the radiation-pattern views. Recalculate after every "
                                      "antenna change.",
                                      Style::Plain);
        EXPECT_EQ(inspect, c.inspect_advice) << c.match;
    }
}

// 150 Ω gives SWR 3. 73.06 + j42.55 gives |Γ| ≈ 0.372 and SWR ≈ 2.18 in both later rows. The tie
// goes to FEED_B's row, which comes first. The ',' separator reaches the frequency (three
// decimals), SWR, R and X (one decimal) and the 50,0 Ω reference.
TEST(BasicResultCard, FactsOfTheBestRowWithTheCommaSeparator) {
    const auto card = build_basic_result_card(
        shown({sample(FEED_A, 150.0), sample(FEED_B, 73.06, 42.55, 14.2e6), sample(FEED_A, 73.06, 42.55, 14.3e6)}),
        LABELS, ',', UiLanguage::English);
    ASSERT_NE(facts(card), nullptr);
    // Equal best SWR: the earlier row.
    EXPECT_EQ(facts(card)->facts, (std::vector<CardFact>{{"Feed", "Second · F2"},
                                                         {"Frequency", "14,200 MHz"},
                                                         {"SWR", "2,18"},
                                                         {"Resistance R", "73,1 Ω"},
                                                         {"Reactance X", "42,5 Ω"}}));
    // SWR 2.18 lies above 2, so the best row falls in the "≤ 3" class.
    EXPECT_TRUE(has_text(card, "High sampled mismatch (SWR ≤ 3)", Style::Strong));
    EXPECT_TRUE(has_text(card,
                         "SWR describes impedance match to 50,0 Ω at the calculated sample. It does not prove "
                         "radiation efficiency, gain, coverage, RF safety or regulatory compliance.",
                         Style::Weak));
    // With no labels, the feed fact falls back to a generic Ukrainian text, and the separator also
    // applies to the class threshold.
    const auto ukrainian = build_basic_result_card(shown({sample(FEED_A, 75.0)}), {}, ',', UiLanguage::Ukrainian);
    EXPECT_TRUE(has_text(ukrainian, "Добре узгодження у розрахованій точці (КСХ ≤ 1,5)", Style::Strong));
    EXPECT_EQ(facts(ukrainian)->facts[0], (CardFact{"Живлення", "Точка живлення"}));
}

TEST(BasicResultCard, FakeStaleAndInfiniteResults) {
    const auto fake = build_basic_result_card(shown({sample(FEED_A, 75.0)}, ResultNature::SyntheticNonPhysical),
                                              LABELS, '.', UiLanguage::English);
    // For a fake result, the second block is an error-styled warning; facts are still shown but no
    // "Next:" advice.
    EXPECT_EQ(fake[1].style, Style::Error);
    EXPECT_TRUE(fake[1].text.starts_with("NON-PHYSICAL Engineer result"));
    EXPECT_TRUE(has_text(fake, "Non-physical sample values", Style::Strong));
    EXPECT_NE(facts(fake), nullptr);
    for (const std::string& text : texts(fake))
        EXPECT_FALSE(text.starts_with("Next:")) << text;

    // R = 0 with X = 10 reflects fully, so no finite SWR exists. The facts block disappears and an
    // explanatory line takes its place.
    RfResultView stale = shown({sample(FEED_A, 0.0, 10.0)});
    stale.stale = true;
    stale.failure = domain::make_error(domain::DomainErrorCode::SolverExecutionFailed, "Engine stopped");
    stale.diagnostics = {{"NEC_WARN", "Segment ratio", solver::BackendDiagnosticSeverity::Warning}};
    const auto card = build_basic_result_card(stale, LABELS, '.', UiLanguage::English);
    EXPECT_TRUE(has_text(card, "Recalculate this antenna: its dimensions or settings changed after this result.",
                         Style::Warning));
    EXPECT_EQ(facts(card), nullptr);
    const std::vector<std::string> all = texts(card);
    // Guards the end() − 5 iterator below against a card with fewer texts.
    ASSERT_GE(all.size(), 5u);
    const std::vector<std::string> tail(all.end() - 5, all.end());
    // The card ends with the SWR note, the missing-pattern line, the 50 Ω disclaimer, the failure
    // reason and each diagnostic as "code: message".
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "No finite SWR sample is available; this indicates an extreme or invalid match. Review the "
                        "feed and antenna geometry, then recalculate.",
                        "No radiation pattern was returned for this result.",
                        "SWR describes impedance match to 50.0 Ω at the calculated sample. It does not prove "
                        "radiation efficiency, gain, coverage, RF safety or regulatory compliance.",
                        "Reason: Engine stopped", "NEC_WARN: Segment ratio"}));
}

TEST(ResultSummary, ProvenanceNamesTheNatureOfTheResult) {
    // An empty view still yields three summary lines, including the accessible one with zero
    // diagnostics.
    EXPECT_EQ(texts(build_result_summary(RfResultView{}, UiLanguage::English)),
              (std::vector<std::string>{"Operation: none · attempt: empty · 0/0 points",
                                        "No calculation has been published.",
                                        "Accessible result summary: operation none; state empty; displayed result "
                                        "false; stale false; complete false; 0 diagnostic(s)."}));
    RfResultView fake = shown({sample(FEED_A, 75.0)}, ResultNature::SyntheticNonPhysical);
    fake.completed_points = 1;
    fake.planned_points = 1;
    const auto summary = build_result_summary(fake, UiLanguage::English);
    EXPECT_EQ(summary[0].text, "Operation: single-frequency · attempt: complete · 1/1 points");
    EXPECT_TRUE(has_text(summary, "opennec.onec 1 · revision 3 · FAKE / NON-PHYSICAL", Style::Strong));
    // An empty sample list still names a physical calculation, since the label follows provenance,
    // not samples.
    EXPECT_TRUE(has_text(build_result_summary(shown({}), UiLanguage::English),
                         "opennec.onec 1 · revision 3 · PHYSICAL CALCULATION", Style::Strong));
}

// Basic mode offers seven tabs and engineer mode eleven. Summary is shown as "Overview" in basic
// English but "Summary" in engineer English, while Ukrainian uses one word in both modes.
TEST(AnalysisTabs, OfferedTabsAndLabels) {
    std::vector<std::string_view> basic;
    for (AnalysisTab tab : offered_analysis_tabs(true))
        basic.push_back(analysis_tab_label(tab, true, UiLanguage::English));
    EXPECT_EQ(basic, (std::vector<std::string_view>{"Overview", "SWR", "R / X", "Smith", "Pattern 2D", "Pattern 3D",
                                                    "Currents"}));
    EXPECT_EQ(offered_analysis_tabs(false).size(), 11u);
    EXPECT_EQ(analysis_tab_label(AnalysisTab::Summary, false, UiLanguage::English), "Summary");
    EXPECT_EQ(analysis_tab_label(AnalysisTab::Summary, true, UiLanguage::Ukrainian), "Огляд");
    EXPECT_EQ(analysis_tab_label(AnalysisTab::Summary, false, UiLanguage::Ukrainian), "Огляд");
    // effective_analysis_tab replaces a tab basic mode does not offer (Optimization) with Summary
    // and keeps offered ones. In engineer mode Optimization is kept.
    EXPECT_EQ(effective_analysis_tab(AnalysisTab::Optimization, true), AnalysisTab::Summary);
    EXPECT_EQ(effective_analysis_tab(AnalysisTab::Smith, true), AnalysisTab::Smith);
    EXPECT_EQ(effective_analysis_tab(AnalysisTab::Optimization, false), AnalysisTab::Optimization);
}

}  // namespace
}  // namespace orvex::app
