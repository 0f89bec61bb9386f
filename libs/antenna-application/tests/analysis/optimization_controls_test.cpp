// The optimization section's decisions: prefill, Start checks, the poll's
// texts, the stale check, Apply and what is left after cancel and exit.

#include "optimization_fixture.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/app/analysis/optimization_controls.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/testing/engine_runs.hpp"
#include "orvex/testing/process_ids.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <iterator>
#include <ranges>
#include <string>
#include <thread>
#include <vector>

namespace orvex::app {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// Tests the optimization controls of the analysis runtime against a live dipole document whose
// length, centre x and centre y are parameters. The Editor fixture pairs a live document with a
// runtime built from it. Tests choose a parameter, which fills the limit texts, and Start turns
// the texts into a definition and a background job. poll_background_work then reports progress,
// publishes the result or drops output whose token no longer matches the state's context,
// generation and source revision. Preview, Apply, cancel, stale discards and runtime destruction
// act on that one state, and the last tests check through recorded process IDs that no engine
// process or run folder outlives them.
const domain::ObjectId OFFSET_ID = domain::parse_object_id("00000000-0000-4000-8000-00000000b002").value();
const domain::ObjectId ZERO_ID = domain::parse_object_id("00000000-0000-4000-8000-00000000b003").value();
const domain::ObjectId TWICE_ID = domain::parse_object_id("00000000-0000-4000-8000-00000000b004").value();

// The dipole with its length, centre x (-2 m) and centre y (0 m) driven by
// parameters, and an expression parameter.
domain::AntennaDocument dipole_with_parameters() {
    const domain::AntennaDocument dipole = parametric_dipole(0.45 * WAVELENGTH);
    std::vector<domain::Parameter> parameters = dipole.parameters;
    std::vector<domain::PropertyBinding> bindings = dipole.property_bindings;
    // Adds one SI length parameter and binds it to the named property of the dipole; n only makes
    // each binding's own ID distinct.
    const auto add = [&](const domain::ObjectId& id, const char* name, double value, const char* property, int n) {
        parameters.push_back(domain::new_parameter(id, name, domain::ParameterDimension::Length,
                                                   domain::ParameterSource::SiValue{metres(value)}, "")
                                 .value());
        bindings.push_back(domain::PropertyBinding{
            .id = numbered_id(n),
            .target = domain::PropertyTarget{domain::PropertyTarget::SemanticObject{DIPOLE_ID, std::nullopt}},
            .property_id = property,
            .parameter_id = id});
    };
    add(OFFSET_ID, "offset", -2.0, "dipole.center.x", 1);
    add(ZERO_ID, "zero", 0.0, "dipole.center.y", 2);
    // The expression parameter gets no binding; Start must refuse it as an optimization variable.
    parameters.push_back(domain::new_parameter(TWICE_ID, "twice", domain::ParameterDimension::Length,
                                               domain::ParameterSource::Expression{"length * 2"}, "")
                             .value());
    // The bindings are applied in one step, so the returned document already carries the centre at
    // x = -2 m and y = 0 m.
    return domain::apply_parameter_bindings(dipole, std::move(parameters), std::move(bindings)).value();
}

// An accepted edit of the live document: a new revision.
void rename_feed(domain::LiveDocument& live) {
    domain::AntennaDocument document = live.document();
    document.feed_points.front().name = "Renamed";
    // A whole-document replacement through apply_edit raises the revision, which is what makes an
    // earlier optimization state stale.
    ASSERT_TRUE(domain::apply_edit(live, domain::new_edit_request(domain::EditCommand{domain::EditCommand::ReplaceDocument{
                                                                       std::move(document)}},
                                                                   "Rename Feed Point")));
}

// A result as a finished run of the state's context would publish it.
OptimizationResult published_result(const OptimizationState& state) {
    // The token copies the state's own context, generation and source revision, so the poll and
    // Start treat this result as current and not as superseded output.
    return OptimizationResult{.best = std::nullopt,
                              .retained = {},
                              .failure = std::nullopt,
                              .seed = 1,
                              .stop_reason = SearchStopReason::GridExhausted,
                              .token = OptimizationToken{state.context_id, state.generation, state.source_revision}};
}

struct Editor {
    // Declared before runtime on purpose: members initialize in declaration order, and the runtime
    // is created from this live document.
    domain::LiveDocument live = domain::new_live_document(dipole_with_parameters());
    AnalysisRuntime runtime = create_analysis_runtime_with_engine(live, std::nullopt);

    std::uint64_t revision() const { return live.document().revision; }
    // Start reads the texts with '.' as the decimal separator, the same separator plain() writes
    // with.
    Outcome start() { return start_optimization(runtime, live.document(), '.'); }
    // The length over 0.45..0.50 of a wavelength: 11 grid points.
    void choose_length() {
        choose_optimization_parameter(runtime, live.document(), LENGTH_ID);
        // With these texts the grid is (0.50 - 0.45) / 0.005 + 1 = 11 points, the count every
        // later test expects.
        runtime.optimization_minimum_text = plain(0.45 * WAVELENGTH);
        runtime.optimization_maximum_text = plain(0.50 * WAVELENGTH);
        runtime.optimization_step_text = plain(0.005 * WAVELENGTH);
    }
    static std::string plain(double value) { return format_value_for_locale(value, '.').value(); }

    // Every message until the job has gone and its coordinator is joined.
    std::vector<std::string> poll_until_done() {
        std::vector<std::string> seen;
        const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
        while (std::chrono::steady_clock::now() < deadline) {
            // Each poll passes the current revision, so a document edited in the meantime is
            // caught as stale inside the poll itself.
            for (const Message& message : poll_background_work(runtime, revision()).messages)
                seen.push_back(message.text);
            // A job that is gone is not enough: discarded or canceled coordinators wait in
            // retired_workers until a poll joins them.
            if (!runtime.optimization_job && runtime.retired_workers.empty())
                return seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // POLL_GUARD bounds the wait, so a run that never ends fails this test and does not hang
        // it.
        ADD_FAILURE() << "optimization did not end";
        return seen;
    }
};

TEST(OptimizationPrefill, LimitsAroundTheValueWithTheSmallerFirst) {
    struct Case {
        double value;
        const char* minimum;
        const char* maximum;
        const char* step;
    };
    // Each row reads value, minimum, maximum, step. The limits are 0.8 and 1.2 times the value and
    // the step is 0.05 times it, e.g. 100 gives 80, 120 and 5. For -2 the products come out as
    // -2.4 and -1.6, and the smaller one goes first. Zero gives the limits 0 and 0 with the step
    // 1.
    const Case cases[] = {
        {100.0, "80", "120", "5"},
        {-2.0, "-2.4", "-1.6", "0.1"},
        {0.0, "0", "0", "1"},
        {0.25, "0.2", "0.3", "0.0125"},
        // Rounded to the step's decimals, not the binary noise of 1.2 x 10.2.
        {10.2, "8.16", "12.24", "0.51"},
        {12.3, "9.84", "14.76", "0.615"},
        {9.50046521830986, "7.6", "11.401", "0.475"},
        {10200.0, "8160", "12240", "510"},
        {-0.0031, "-0.00372", "-0.00248", "0.000155"},
    };
    for (const Case& c : cases) {
        const OptimizationLimitTexts texts = optimization_limit_prefill(c.value);
        EXPECT_EQ(texts, (OptimizationLimitTexts{c.minimum, c.maximum, c.step})) << c.value;
    }
}

TEST(OptimizationPrefill, ChoosingAParameterFillsLimitsThatStart) {
    // -2 and 0 used to give limits that Start refused.
    for (const domain::ObjectId& id : {OFFSET_ID, ZERO_ID, LENGTH_ID}) {
        Editor e;
        // A budget typed beforehand must survive a new parameter choice, which rewrites only the
        // limit texts.
        e.runtime.optimization_max_evaluations_text = "7";
        choose_optimization_parameter(e.runtime, e.live.document(), id);
        EXPECT_EQ(e.runtime.optimization_parameter_id, id);
        EXPECT_EQ(e.runtime.optimization_max_evaluations_text, "7");
        // The zero parameter starts too, with its equal limits 0 and 0.
        const Outcome started = e.start();
        EXPECT_EQ(started.last_text(),
                  "Optimization started with Fake Solver (NON-PHYSICAL) and deterministic bounded candidates.");
        (void)e.poll_until_done();
    }
}

TEST(OptimizationPrefill, LimitsAreShownAndReadInTheDisplayUnit) {
    const domain::DisplayUnits millimetres{domain::LengthUnit::Millimeter, domain::FrequencyUnit::Megahertz,
                                           domain::AngleUnit::Degree};
    Editor e;
    choose_optimization_parameter(e.runtime, e.live.document(), OFFSET_ID, millimetres);
    // The -2 m parameter shown in millimetres: -2 x 0.8 = -1.6 m is -1600 mm, -2 x 1.2 = -2.4 m is
    // -2400 mm, the smaller first, and a 0.1 m step is 100 mm.
    EXPECT_EQ(e.runtime.optimization_minimum_text, "-2400");  // -2 m
    EXPECT_EQ(e.runtime.optimization_maximum_text, "-1600");
    EXPECT_EQ(e.runtime.optimization_step_text, "100");
    EXPECT_EQ(optimization_chosen_limit_unit(e.runtime, e.live.document(), millimetres), "mm");
    // The chosen parameter's unit follows the display units; the dimension-only helper gives the
    // unit of each other dimension, and a scalar gets none.
    EXPECT_EQ(optimization_chosen_limit_unit(e.runtime, e.live.document(), SI_DISPLAY_UNITS), "m");
    EXPECT_EQ(optimization_limit_unit(domain::ParameterDimension::Frequency, millimetres), "MHz");
    EXPECT_EQ(optimization_limit_unit(domain::ParameterDimension::Angle, millimetres), "deg");
    EXPECT_EQ(optimization_limit_unit(domain::ParameterDimension::Resistance, millimetres), "\u03a9");
    EXPECT_EQ(optimization_limit_unit(domain::ParameterDimension::Scalar, millimetres), "");

    // Bare numbers are millimetres, a typed unit is the user's: -2.4 m to
    // -1.6 m in steps of 0.1 m is nine candidates.
    e.runtime.optimization_minimum_text = "-2,4 m";
    const Outcome started = start_optimization(e.runtime, e.live.document(), ',', millimetres);
    EXPECT_EQ(started.messages.back().severity, MessageSeverity::Info) << started.last_text();
    ASSERT_TRUE(e.runtime.optimization_definition.has_value());
    const auto& variable = e.runtime.optimization_definition->variables.front();
    EXPECT_DOUBLE_EQ(variable.variable.minimum.value(), -2.4);
    EXPECT_DOUBLE_EQ(variable.variable.maximum.value(), -1.6);
    // Progress starts at zero done out of the grid's count, before any poll.
    EXPECT_EQ(e.runtime.optimization_progress, (ProgressCounts{0, 9}));
    (void)e.poll_until_done();
}

TEST(OptimizationPrefill, AnEntryThatDoesNotEvaluateKeepsTheTexts) {
    Editor e;
    e.runtime.optimization_minimum_text = "kept";
    const domain::ObjectId unknown = numbered_id(9);
    // An ID that names no parameter is still stored as the choice, but it has no value to fill
    // limits from, so the old texts stay.
    choose_optimization_parameter(e.runtime, e.live.document(), unknown);
    EXPECT_EQ(e.runtime.optimization_parameter_id, unknown);
    EXPECT_EQ(e.runtime.optimization_minimum_text, "kept");
    EXPECT_EQ(optimization_parameter_choice_text(e.runtime, e.live.document(), UiLanguage::English),
              "Select parameter");
    // The entry text is the parameter's name followed by its dimension in parentheses.
    EXPECT_EQ(optimization_parameter_entry(e.live.document().parameters.front()), "length (length)");
}

TEST(OptimizationStart, RefusalsChangeNothingAndKeepTheResult) {
    struct Case {
        const char* name;
        std::function<void(Editor&)> set_up;
        const char* detail;
    };
    // Builds a set-up that fills valid limits first, so the only fault left is the forced
    // parameter ID.
    const auto choose = [](domain::ObjectId id) {
        return [id](Editor& e) {
            e.choose_length();
            e.runtime.optimization_parameter_id = id;
        };
    };
    // Each case breaks one input and names the detail that must follow "Optimization was not
    // started: ". The budget text must parse as a non-negative integer. Zero, or 100001, parses
    // but is refused as search settings.
    const Case cases[] = {
        {"nothing chosen", [](Editor&) {}, "Choose one named parameter"},
        {"deleted", choose(numbered_id(9)), "Selected parameter no longer exists"},
        {"expression", choose(TWICE_ID), "Expression parameters are not direct optimization variables"},
        {"empty minimum", [](Editor& e) { e.choose_length(); e.runtime.optimization_minimum_text.clear(); },
         "Property input is empty"},
        {"word budget", [](Editor& e) { e.choose_length(); e.runtime.optimization_max_evaluations_text = "many"; },
         "Maximum evaluations must be an integer"},
        {"negative budget", [](Editor& e) { e.choose_length(); e.runtime.optimization_max_evaluations_text = "-5"; },
         "Maximum evaluations must be an integer"},
        {"fraction budget", [](Editor& e) { e.choose_length(); e.runtime.optimization_max_evaluations_text = "1.5"; },
         "Maximum evaluations must be an integer"},
        {"zero budget", [](Editor& e) { e.choose_length(); e.runtime.optimization_max_evaluations_text = "0"; },
         "Optimization search settings are invalid or unbounded"},
        {"budget above the limit",
         [](Editor& e) { e.choose_length(); e.runtime.optimization_max_evaluations_text = "100001"; },
         "Optimization search settings are invalid or unbounded"},
        {"range upside down",
         [](Editor& e) { e.choose_length(); std::swap(e.runtime.optimization_minimum_text, e.runtime.optimization_maximum_text); },
         "Variable range, initial value or step is invalid"},
        {"feeds disabled",
         [](Editor& e) {
             e.choose_length();
             domain::AntennaDocument document = e.live.document();
             document.feed_points.front().enabled = false;
             // The replacement raises the revision of the live document.
             ASSERT_TRUE(domain::replace_live_document(e.live, std::move(document), true));
             // Brings the optimization state to the new revision, so the result published after
             // this set-up is current and the refusal can only come from the disabled feed.
             discard_stale_optimization_preview(e.runtime, e.revision());
         },
         "Optimization requires an enabled Feed Point"},
        {"engine path relative",
         [](Editor& e) {
             e.choose_length();
             e.runtime.backend_choice = BackendChoice::OpenNec;
             // A bare name, not an absolute path, is refused before any engine is run.
             e.runtime.opennec_path_text = "onec";
         },
         "OpenNEC paths must be absolute and limits must be positive"},
    };
    for (const Case& c : cases) {
        Editor e;
        c.set_up(e);
        // A published result of the current context, which a refusal keeps.
        e.runtime.optimization_state.current = published_result(e.runtime.optimization_state);
        e.runtime.optimization_progress = ProgressCounts{3, 4};
        e.runtime.optimization_preview_row = 0;
        const std::uint64_t generation = e.runtime.optimization_state.generation;
        const Outcome refused = e.start();
        EXPECT_EQ(refused.last_text(), std::string("Optimization was not started: ") + c.detail) << c.name;
        EXPECT_EQ(refused.messages.back().severity, MessageSeverity::Error);
        EXPECT_EQ(e.runtime.optimization_state.generation, generation) << c.name;
        EXPECT_TRUE(e.runtime.optimization_state.current.has_value()) << c.name;
        EXPECT_EQ(e.runtime.optimization_progress, (ProgressCounts{3, 4})) << c.name;
        EXPECT_EQ(e.runtime.optimization_preview_row, 0u) << c.name;
        // A refused Start never creates a job.
        EXPECT_FALSE(e.runtime.optimization_job.has_value()) << c.name;
    }
}

TEST(OptimizationStart, BudgetTextsThatAreIntegers) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> count;
    };
    // Surrounding spaces and a leading plus are accepted. Empty text, a minus sign, inner spaces
    // and exponent notation are refused. 18446744073709551616 is 2^64, one more than an unsigned
    // 64-bit value can hold, and is refused as well.
    const Case cases[] = {{" 40 ", 40},    {"+40", 40},     {"0", 0},       {"", std::nullopt},
                          {"-1", std::nullopt}, {"4 0", std::nullopt}, {"1e3", std::nullopt},
                          {"18446744073709551616", std::nullopt}};
    for (const Case& c : cases) {
        const domain::Result<std::uint64_t> count = parse_max_evaluations(c.text);
        // Compares a refusal and a count in one expression: a refusal becomes nullopt and matches
        // the rows that expect no count.
        EXPECT_EQ(count ? std::optional(*count) : std::nullopt, c.count) << c.text;
        if (!count) {
            EXPECT_EQ(count.error().detail, "Maximum evaluations must be an integer");
        }
    }
}

TEST(OptimizationRun, StartProgressPublishPreviewApplyAndUndo) {
    Editor e;
    e.choose_length();
    e.runtime.optimization_max_evaluations_text = " 40 ";
    // Start and Cancel are mutually exclusive: before the run only Start is offered, while it runs
    // only Cancel.
    ASSERT_TRUE(can_start_optimization(e.runtime));
    EXPECT_FALSE(can_cancel_optimization(e.runtime));
    EXPECT_FALSE(e.start().messages.back().severity == MessageSeverity::Error);
    // Budget 40, grid 11: eleven evaluations.
    EXPECT_EQ(e.runtime.optimization_progress, (ProgressCounts{0, 11}));
    EXPECT_TRUE(e.runtime.optimization_definition.has_value());
    EXPECT_FALSE(can_start_optimization(e.runtime));
    EXPECT_TRUE(can_cancel_optimization(e.runtime));
    EXPECT_TRUE(is_analysis_work_running(e.runtime));

    const std::vector<std::string> seen = e.poll_until_done();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Optimization result published; preview it before Apply.");
    // The final progress line comes just before the publish message.
    EXPECT_EQ(seen.end()[-2], "Optimization progress: 11/11.");
    EXPECT_EQ(e.runtime.optimization_progress, (ProgressCounts{11, 11}));
    const OptimizationResult& result = e.runtime.optimization_state.current.value();
    // After publishing, the preview row points at the best candidate.
    EXPECT_EQ(e.runtime.optimization_preview_row, result.best);
    EXPECT_EQ(optimization_termination_text(result, UiLanguage::English),
              "Termination: GridExhausted · seed 20739 · 11 evaluation(s)");
    EXPECT_EQ(optimization_termination_text(result, UiLanguage::Ukrainian),
              "Завершення: GridExhausted · seed 20739 · оцінок 11");

    const std::vector<std::string> lines = optimization_candidate_lines(result, UiLanguage::English);
    ASSERT_EQ(lines.size(), 11u);
    // Lines follow the retained order, one per evaluation; only the best one's line starts with
    // BEST, the rest with "candidate ", and both end with ordinal, score and value.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CandidateEvaluation& evaluation = result.retained[i];
        const std::string expected_tail = "#" + std::to_string(evaluation.candidate.ordinal) + " · score " +
                                          format_e17_text(evaluation.combined_score) + " · values " +
                                          format_e17_text(evaluation.candidate.values.front().value());
        EXPECT_EQ(lines[i], (result.best == i ? "BEST " : "candidate ") + expected_tail);
    }
    // The Ukrainian lines mark the best one with their own word.
    EXPECT_TRUE(optimization_candidate_lines(result, UiLanguage::Ukrainian)[*result.best].starts_with("НАЙКРАЩИЙ #"));

    // The list starts at the best and goes on from better to worse.
    const std::vector<std::size_t> order = optimization_candidate_order(result);
    ASSERT_EQ(order.size(), result.retained.size());
    EXPECT_EQ(order.front(), *result.best);
    // The order holds each retained index exactly once.
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), std::views::iota(std::size_t{0}, order.size()).begin()));
    // From the second entry on the scores never fall, so a lower combined score counts as better;
    // the front is pinned to the best by the check above and not compared here.
    for (std::size_t i = 1; i + 1 < order.size(); ++i)
        EXPECT_LE(result.retained[order[i]].combined_score, result.retained[order[i + 1]].combined_score) << i;

    // The initial values are the first candidate: nothing to apply there.
    e.runtime.optimization_preview_row = 0;
    // Row 0 holds the initial values, so its preview has nothing to change and Apply is off.
    const OptimizationPreview unchanged = optimization_preview(e.runtime, UiLanguage::English).value().value();
    EXPECT_FALSE(unchanged.can_apply);
    EXPECT_EQ(unchanged.heading, "Preview candidate #0 · score " + format_e17_text(result.retained[0].combined_score));

    // The Fake Solver's best may be the start itself; any other row will do
    // for Apply then.
    const std::size_t applied_row = *result.best != 0 ? *result.best : 1;
    e.runtime.optimization_preview_row = applied_row;
    const OptimizationPreview best = optimization_preview(e.runtime, UiLanguage::English).value().value();
    ASSERT_EQ(best.variables.size(), 1u);
    EXPECT_EQ(best.variables.front().name, "length");
    const double best_length = result.retained[applied_row].candidate.values.front().value();
    // The values text reads old value, arrow, new value, then the dimension in parentheses.
    EXPECT_EQ(best.variables.front().values,
              format_e17_text(0.45 * WAVELENGTH) + " -> " + format_e17_text(best_length) + " (length)");
    EXPECT_TRUE(best.can_apply);

    const domain::AntennaDocument before = e.live.document();
    const std::size_t undo_before = e.live.undo_count();
    // Apply goes through the live document's edit path, so exactly one undo step is added.
    EXPECT_EQ(apply_previewed_candidate(e.runtime, e.live).last_text(),
              "Optimization candidate applied as one undoable semantic edit.");
    EXPECT_EQ(e.live.undo_count(), undo_before + 1);
    EXPECT_EQ(e.live.next_undo_description(), "Apply optimization candidate");
    EXPECT_EQ(domain::evaluate_parameter_by_name(e.live.document().parameters, "length")->value(), best_length);
    EXPECT_EQ(e.live.document().parameters.size(), before.parameters.size());
    // After Apply the result, definition and preview row are all cleared, so nothing is left to
    // apply a second time.
    EXPECT_FALSE(e.runtime.optimization_state.current.has_value());
    EXPECT_FALSE(e.runtime.optimization_definition.has_value());
    EXPECT_FALSE(e.runtime.optimization_preview_row.has_value());
    EXPECT_FALSE(optimization_preview(e.runtime, UiLanguage::English).has_value());
    // The applied document is not stale for the state.
    EXPECT_TRUE(poll_background_work(e.runtime, e.revision()).messages.empty());

    // Undoing the one edit restores every parameter as it was before Apply.
    ASSERT_TRUE(domain::undo_edit(e.live));
    EXPECT_EQ(e.live.document().parameters, before.parameters);
    EXPECT_EQ(e.live.document().components.size(), before.components.size());
}

TEST(OptimizationRun, TwoRunsVisitTheSameCandidatesInTheSameOrder) {
    std::vector<std::vector<OptimizationCandidate>> runs;
    // Each run uses a fresh Editor, so nothing is shared between the two runs except the inputs.
    for (int run = 0; run < 2; ++run) {
        Editor e;
        e.choose_length();
        (void)e.start();
        (void)e.poll_until_done();
        std::vector<OptimizationCandidate> order;
        for (const CandidateEvaluation& evaluation : e.runtime.optimization_state.current.value().retained)
            order.push_back(evaluation.candidate);
        runs.push_back(std::move(order));
    }
    // Candidates and their order must be equal, not just the best one.
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(OptimizationRun, PreviewOfARowBeyondTheResultIsTheServicesError) {
    Editor e;
    e.choose_length();
    (void)e.start();
    (void)e.poll_until_done();
    // The 11-point grid has rows 0 to 10, so 11 is one past the end.
    e.runtime.optimization_preview_row = 11;
    // The outer value() is for a preview being there at all; the inner Result carries the
    // service's refusal of the row.
    const auto preview = optimization_preview(e.runtime, UiLanguage::English).value();
    ASSERT_FALSE(preview);
    EXPECT_EQ(preview.error().detail, "Optimization evaluation index is unavailable");
}

TEST(OptimizationPoll, ProgressFractionAndText) {
    struct Case {
        ProgressCounts progress;
        float fraction;
        const char* english;
        const char* ukrainian;
    };
    // The fraction is done divided by total. A zero total counts as complete, 1.0, while the text
    // still shows 3/0.
    const Case cases[] = {{{0, 11}, 0.0F, "0/11 candidates", "кандидатів 0/11"},
                          {{11, 11}, 1.0F, "11/11 candidates", "кандидатів 11/11"},
                          {{3, 0}, 1.0F, "3/0 candidates", "кандидатів 3/0"},
                          {{1, 4}, 0.25F, "1/4 candidates", "кандидатів 1/4"}};
    for (const Case& c : cases) {
        EXPECT_EQ(optimization_progress_fraction(c.progress), c.fraction);
        EXPECT_EQ(optimization_progress_text(c.progress, UiLanguage::English), c.english);
        EXPECT_EQ(optimization_progress_text(c.progress, UiLanguage::Ukrainian), c.ukrainian);
    }
}

TEST(OptimizationPoll, NothingRunningWritesNothing) {
    Editor e;
    // With no job and no result the poll writes no message.
    EXPECT_TRUE(poll_background_work(e.runtime, e.revision()).messages.empty());
    EXPECT_FALSE(is_analysis_work_running(e.runtime));
}

TEST(OptimizationStale, AnEditOrAProjectChangeDiscardsResultAndRun) {
    struct Case {
        const char* name;
        std::function<void(Editor&)> change;
    };
    const Case cases[] = {
        {"edit", [](Editor& e) { rename_feed(e.live); }},
        {"new project", [](Editor& e) { reset_analysis_for_new_context(e.runtime, e.live); }},
    };
    for (const Case& c : cases) {
        Editor e;
        e.choose_length();
        (void)e.start();
        (void)e.poll_until_done();
        // A published result of the first run must exist, so the test also shows that the change
        // clears an earlier result.
        ASSERT_TRUE(e.runtime.optimization_state.current.has_value());
        // A second run, still going when the change comes.
        e.runtime.optimization_max_evaluations_text = "11";
        // The second Start replaces the job; its run is still going when the change comes.
        ASSERT_FALSE(e.start().messages.back().severity == MessageSeverity::Error);
        const std::uint64_t generation = e.runtime.optimization_state.generation;
        // The change comes before any poll, so the poll below sees both the running job and the
        // new revision.
        c.change(e);
        const Outcome after = poll_background_work(e.runtime, e.revision());
        EXPECT_TRUE(after.messages.empty()) << c.name;
        EXPECT_FALSE(e.runtime.optimization_job.has_value()) << c.name;
        EXPECT_FALSE(e.runtime.optimization_state.current.has_value()) << c.name;
        EXPECT_FALSE(e.runtime.optimization_definition.has_value()) << c.name;
        EXPECT_FALSE(e.runtime.optimization_progress.has_value()) << c.name;
        EXPECT_FALSE(e.runtime.optimization_preview_row.has_value()) << c.name;
        // Discarding advances the generation by exactly one and moves the state to the runtime's
        // context and the live revision, so any late output of the old run carries an outdated
        // token.
        EXPECT_EQ(e.runtime.optimization_state.generation, generation + 1) << c.name;
        EXPECT_EQ(e.runtime.optimization_state.context_id, e.runtime.analysis_context_id) << c.name;
        EXPECT_EQ(e.runtime.optimization_state.source_revision, e.revision()) << c.name;
        // Nothing of the old run is written later either.
        for (const std::string& text : e.poll_until_done())
            ADD_FAILURE() << c.name << ": " << text;
        EXPECT_TRUE(e.runtime.retired_workers.empty());
    }
}

TEST(OptimizationStale, AtTheHighestGenerationTheStateStaysAsItIs) {
    Editor e;
    // The highest generation leaves no room to advance by one.
    e.runtime.optimization_state.generation = std::numeric_limits<std::uint64_t>::max();
    e.runtime.optimization_state.current = published_result(e.runtime.optimization_state);
    e.runtime.optimization_progress = ProgressCounts{1, 2};
    const domain::ObjectId context = e.runtime.optimization_state.context_id;
    // A newer revision asks for a discard. The generation cannot advance, so the result and
    // context stay, but the progress is still cleared.
    discard_stale_optimization_preview(e.runtime, e.revision() + 1);
    EXPECT_TRUE(e.runtime.optimization_state.current.has_value());
    EXPECT_EQ(e.runtime.optimization_state.context_id, context);
    EXPECT_FALSE(e.runtime.optimization_progress.has_value());
    // Start says so, and its failure comes after the checks.
    e.runtime.optimization_state.source_revision = e.revision();
    e.choose_length();
    EXPECT_EQ(e.start().last_text(), "Optimization was not started: Optimization generation cannot advance further");
}

TEST(OptimizationRun, ResultOfAnotherContextIsIgnored) {
    Editor e;
    e.choose_length();
    (void)e.start();
    // The context moves on behind the run's back: its output is not current.
    ASSERT_TRUE(renew_optimization_context(e.runtime.optimization_state, e.runtime.analysis_context_id, e.revision()));
    const std::vector<std::string> seen = e.poll_until_done();
    ASSERT_FALSE(seen.empty());
    // The run's output arrives with the old token and is dropped, not published.
    EXPECT_EQ(seen.back(), "Canceled or superseded optimization output was ignored.");
    EXPECT_FALSE(e.runtime.optimization_state.current.has_value());
}

// Runs with the real adapter in front of a stand-in engine that never ends
// and writes its process ID where the test can find it.
class StalledEngineOptimization : public ::testing::Test {
protected:
    void SetUp() override {
        runs_.route_run_folders();
        // The script appends its shell's process ID to the file, then exec replaces the shell with
        // sleep, so the recorded ID is the process that keeps running.
        runs_.replace_engine("stalled-nec2c", "echo $$ >> '" + pids().string() + "'\nexec sleep 60\n");
    }

    fs::path pids() const { return runs_.folder() / "engine.pids"; }

    std::vector<pid_t> engine_pids() const {
        std::ifstream in(pids());
        // Reads the whole file each time, so the list grows as more engine processes start.
        return orvex::testing::pids_in_text(std::string(std::istreambuf_iterator<char>(in), {}));
    }

    void wait_for_engines(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
        while (engine_pids().size() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Checked after the loop, so a timeout fails the test with the count short of the target.
        ASSERT_GE(engine_pids().size(), count);
    }

    // Checked at once: whoever stopped the run has already waited for it.
    void expect_nothing_left() const {
        for (const pid_t pid : engine_pids())
            EXPECT_NE(::kill(pid, 0), 0) << "engine " << pid << " still runs";
        // Every run folder must be removed as well as every engine stopped.
        EXPECT_TRUE(fs::is_empty(runs_.runs()));
    }

    static void use_engine(Editor& e) {
        e.runtime.backend_choice = BackendChoice::OpenNec;
        // Selects the real OpenNEC adapter; the engine it runs is the script that SetUp installs.
        e.runtime.opennec_path_text = ORVEX_ONEC_EXECUTABLE;
    }

private:
    orvex::testing::EngineRuns runs_{"orvex-optimization-ui-"};
};

TEST_F(StalledEngineOptimization, CancelKeepsTheJobUntilItEndsThenIgnoresItsOutput) {
    Editor e;
    use_engine(e);
    e.choose_length();
    ASSERT_EQ(e.start().last_text(),
              "Optimization started with OpenNEC (physical) and deterministic bounded candidates.");
    // Waits until the engines are known to be running, so the cancel comes while they are in
    // progress.
    wait_for_engines(2);
    const Outcome canceled = cancel_optimization(e.runtime);
    EXPECT_EQ(canceled.last_text(), "Cancellation requested; late output cannot replace the current context.");
    // Cancel only asks; the job stays until its engines have really stopped.
    EXPECT_TRUE(e.runtime.optimization_job.has_value());
    const std::vector<std::string> seen = e.poll_until_done();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Canceled or superseded optimization output was ignored.");
    EXPECT_FALSE(e.runtime.optimization_state.current.has_value());
    // No candidate finished, so the progress stays at zero out of 11.
    EXPECT_EQ(e.runtime.optimization_progress, (ProgressCounts{0, 11}));
    expect_nothing_left();
}

TEST_F(StalledEngineOptimization, DroppingTheRuntimeStopsEveryEngine) {
    {
        Editor e;
        use_engine(e);
        e.choose_length();
        (void)e.start();
        wait_for_engines(2);
        // As at exit: the editor goes with the engines running.
    }
    expect_nothing_left();
}

TEST_F(StalledEngineOptimization, DiscardedRunsAreJoinedByThePoll) {
    Editor e;
    use_engine(e);
    e.choose_length();
    (void)e.start();
    wait_for_engines(2);
    // An accepted edit makes the running optimization stale.
    rename_feed(e.live);
    // One poll discards the run and, for the engines in this test, joins it too, so no job and no
    // running work are left afterwards.
    EXPECT_TRUE(poll_background_work(e.runtime, e.revision()).messages.empty());
    EXPECT_FALSE(e.runtime.optimization_job.has_value());
    EXPECT_FALSE(is_analysis_work_running(e.runtime));
    // Later polls find nothing to report about the discarded run.
    EXPECT_TRUE(e.poll_until_done().empty());
    expect_nothing_left();
}

}  // namespace
}  // namespace orvex::app
