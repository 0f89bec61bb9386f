/*
 * Builds the blocks of the analysis result cards and the tab list in English or Ukrainian. The
 * shown view is projected from the single-frequency calculation or the frequency sweep, as the
 * runtime's result source selects. The basic card reports the attempt's state, whether the shown
 * values are physical, stale, retained or incomplete, the lowest finite-SWR sample with its feed
 * label, pattern availability and the reference impedance. The summary lists operation,
 * provenance, flags and every diagnostic. Both builders append blocks through CardWriter in
 * reading order and return its vector.
 */
#include "orvex/app/analysis/result_card.hpp"

#include "orvex/app/analysis/result_tables.hpp"
#include "orvex/app/text/display_names.hpp"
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

// Any language other than Ukrainian gets the English text.
std::string_view pick(UiLanguage language, std::string_view english, std::string_view ukrainian) noexcept {
    return language == UiLanguage::Ukrainian ? ukrainian : english;
}

// Each call appends exactly one block, so block order is call order. Text blocks copy the text;
// separator blocks carry none.
struct CardWriter {
    std::vector<CardBlock> blocks;
    void text(Style style, std::string_view text) { blocks.push_back({Kind::Text, style, std::string(text), {}}); }
    void separator() { blocks.push_back({Kind::Separator, Style::Plain, {}, {}}); }
    void facts(std::vector<CardFact> facts) { blocks.push_back({Kind::Facts, Style::Plain, {}, std::move(facts)}); }
};

// Full mode offers all eleven tabs in this order.
constexpr std::array<AnalysisTab, 11> ALL_TABS = {
    AnalysisTab::Summary,  AnalysisTab::ExactTable, AnalysisTab::Swr,         AnalysisTab::ResistanceReactance,
    AnalysisTab::Smith,    AnalysisTab::Pattern2D,  AnalysisTab::Pattern3D,   AnalysisTab::Currents,
    AnalysisTab::Power,    AnalysisTab::Measurements, AnalysisTab::Optimization};
// Basic mode offers these seven; effective_analysis_tab sends any other tab to Summary.
constexpr std::array<AnalysisTab, 7> BASIC_TABS = {AnalysisTab::Summary,   AnalysisTab::Swr,
                                                   AnalysisTab::ResistanceReactance, AnalysisTab::Smith,
                                                   AnalysisTab::Pattern2D, AnalysisTab::Pattern3D,
                                                   AnalysisTab::Currents};

// Both label arrays are indexed by the tab's enum value, so entries must follow the enumerator
// order.
constexpr std::array<std::string_view, 11> ENGLISH_TAB_LABELS = {
    "Summary", "Exact table", "SWR",      "R / X",        "Smith",       "Pattern 2D",
    "Pattern 3D", "Currents", "Power", "Measurements", "Optimization"};
constexpr std::array<std::string_view, 11> UKRAINIAN_TAB_LABELS = {
    "Огляд",       "Точна таблиця", "КСХ",         "R / X",       "Сміт",       "Діаграма 2D",
    "Діаграма 3D", "Струми",        "Потужність", "Вимірювання", "Оптимізація"};

// A missing provenance counts as not physical.
bool is_physical(const std::optional<RfProvenance>& provenance) noexcept {
    return provenance && provenance->result_nature == ResultNature::PhysicalCalculation;
}

// Adds the attempt-state lines. Empty and Complete add nothing, because the result lines below
// describe them.
void state_line(CardWriter& card, const RfResultView& view, UiLanguage language) {
    switch (view.status) {
    case ResultStatus::Preparing:
    case ResultStatus::Running:
        // Named after the backend actually running, not after the mode.
        if (!view.request_provenance || is_physical(view.request_provenance))
            card.text(Style::Strong, pick(language, "Physical calculation is running…", "Виконується фізичний розрахунок…"));
        else
            card.text(Style::Strong, pick(language, "NON-PHYSICAL Fake Solver evaluation is running…",
                                          "Виконується НЕФІЗИЧНА оцінка Fake Solver…"));
        // A running attempt with no request provenance is announced as physical.
        card.text(Style::Plain, pick(language, "You can cancel it without replacing the last successful result.",
                                     "Його можна скасувати, не замінюючи останній успішний результат."));
        return;
    // Each case returns at once, so only one state message is written.
    case ResultStatus::Canceling:
        card.text(Style::Strong, pick(language, "Canceling calculation…", "Скасування розрахунку…"));
        return;
    case ResultStatus::Incomplete:
        card.text(Style::Warning, pick(language, "Only a partial result is available.",
                                       "Доступний лише частковий результат."));
        return;
    case ResultStatus::Failed:
        card.text(Style::Error,
                  pick(language, "The latest calculation failed. The previous successful result, if shown, was not replaced.",
                       "Останній розрахунок завершився помилкою. Попередній успішний результат, якщо показаний, не замінено."));
        return;
    case ResultStatus::Canceled:
        card.text(Style::Plain, pick(language, "The latest calculation was canceled.", "Останній розрахунок скасовано."));
        return;
    case ResultStatus::Empty:
    case ResultStatus::Complete:
        return;
    }
}

// Appends the failure detail only when the view has a failure.
void failure_reason(CardWriter& card, const RfResultView& view, UiLanguage language) {
    if (view.failure)
        card.text(Style::Error, std::string(pick(language, "Reason:", "Причина:")) + " " + view.failure->detail);
}

// Bounds are inclusive: SWR 1.5 is good, 2.0 usable, 2.5 and 3.0 high mismatch, 3.01 poor.
std::string_view match_class(double swr, UiLanguage language) noexcept {
    if (swr <= 1.5)
        return pick(language, "Good sampled match (SWR ≤ 1.5)", "Добре узгодження у розрахованій точці (КСХ ≤ 1,5)");
    if (swr <= 2.0)
        return pick(language, "Usable sampled match (SWR ≤ 2)", "Прийнятне узгодження у розрахованій точці (КСХ ≤ 2)");
    if (swr <= 3.0)
        return pick(language, "High sampled mismatch (SWR ≤ 3)", "Значне розузгодження у розрахованій точці (КСХ ≤ 3)");
    return pick(language, "Poor sampled match (SWR > 3)", "Погане узгодження у розрахованій точці (КСХ > 3)");
}

// Returns the sample with the lowest finite SWR, or null when none is finite.
const RfFeedSample* best_sample(const RfResultView& view) noexcept {
    const RfFeedSample* best = nullptr;
    for (const RfFeedSample& sample : view.samples) {
        // Both the infinite flag and the numeric value are checked, so an infinite or NaN SWR is
        // never chosen.
        if (sample.swr.is_infinite() || !std::isfinite(sample.swr.value()))
            continue;
        // Strictly smaller only: on equal SWR the earlier row stays.
        if (best == nullptr || std::strong_order(sample.swr.value(), best->swr.value()) < 0)
            best = &sample;
    }
    // Example: SWRs [1.8, 1.3, 1.3] pick the second row.
    return best;
}

// A feed with no label gets the generic word "Feed" instead of an empty name.
std::string feed_label(const std::vector<FeedLabel>& labels, const domain::ObjectId& feed, UiLanguage language) {
    const auto found = std::ranges::find(labels, feed, &FeedLabel::feed_id);
    return found != labels.end() ? found->label : std::string(pick(language, "Feed", "Точка живлення"));
}

// The summary writes these literal words in both languages.
std::string flag_text(bool flag) { return flag ? "true" : "false"; }

}  // namespace

// The span points at the static arrays, so it stays valid for the program's lifetime.
std::span<const AnalysisTab> offered_analysis_tabs(bool basic) noexcept {
    if (basic)
        return BASIC_TABS;
    return ALL_TABS;
}

std::string_view analysis_tab_label(AnalysisTab tab, bool basic, UiLanguage language) noexcept {
    // An enum value beyond the label arrays gets an empty label instead of reading past the end.
    const auto index = static_cast<std::size_t>(tab);
    if (index >= ENGLISH_TAB_LABELS.size())
        return {};
    if (language == UiLanguage::Ukrainian)
        return UKRAINIAN_TAB_LABELS[index];
    // Only English renames Summary in basic mode; the Ukrainian label is the same in both modes.
    if (basic && tab == AnalysisTab::Summary)
        return "Overview";
    return ENGLISH_TAB_LABELS[index];
}

// Example: ExactTable in basic mode becomes Summary; in full mode every tab is returned unchanged.
AnalysisTab effective_analysis_tab(AnalysisTab tab, bool basic) noexcept {
    if (!basic || std::ranges::find(BASIC_TABS, tab) != BASIC_TABS.end())
        return tab;
    return AnalysisTab::Summary;
}

// One label per feed point, in document order, made of the feed's name and its display reference.
std::vector<FeedLabel> feed_display_labels(const domain::AntennaDocument& document) {
    const ObjectDisplayNames names(document);
    std::vector<FeedLabel> labels;
    labels.reserve(document.feed_points.size());
    for (const domain::FeedPoint& feed : document.feed_points)
        labels.push_back({feed.id, feed.name + " · " + std::string(names.reference(feed.id))});
    return labels;
}

// Selects the projection matching the operation that produced the shown result. With no operation,
// a default-constructed view is returned.
RfResultView build_shown_result_view(const AnalysisRuntime& runtime, std::uint64_t document_revision) {
    switch (runtime.result_source) {
    case AnalysisOperation::SingleFrequency:
        return project_calculation_rf_result(runtime.calculation_session, runtime.analysis_context_id,
                                             document_revision);
    case AnalysisOperation::FrequencySweep:
        return project_sweep_rf_result(runtime.sweep_session, runtime.analysis_context_id, document_revision);
    case AnalysisOperation::None:
        break;
    }
    return RfResultView{};
}

// Writes the heading and state line first. Then either explains why no result is shown, or
// describes the result, its best sample, pattern availability, reference impedance, failure and
// diagnostics.
std::vector<CardBlock> build_basic_result_card(const RfResultView& view, const std::vector<FeedLabel>& labels,
                                               char separator, UiLanguage language) {
    CardWriter card;
    card.text(Style::Heading, pick(language, "Antenna result", "Результат антени"));
    state_line(card, view, language);

    if (!view.has_result) {
        // An empty session gets getting-started guidance; any other status without a result only
        // says nothing is complete yet.
        if (view.status == ResultStatus::Empty) {
            card.text(Style::Strong, pick(language, "Ready to calculate", "Готово до розрахунку"));
            card.text(Style::Plain,
                      pick(language,
                           "Choose an antenna template, set its main dimensions and frequency, add a Feed Point, then "
                           "select Calculate Antenna or Frequency Sweep.",
                           "Виберіть шаблон антени, задайте її основні розміри й частоту, додайте точку живлення, потім "
                           "виберіть «Розрахувати антену» або «Частотний прохід»."));
        } else {
            card.text(Style::Plain, pick(language, "No completed antenna result is available yet.",
                                         "Завершеного результату антени ще немає."));
        }
        failure_reason(card, view, language);
        return std::move(card.blocks);
    }

    // A non-physical result gets the error line only, so its stale warning is not shown.
    const bool physical = is_physical(view.result_provenance);
    if (!physical)
        card.text(Style::Error,
                  pick(language,
                       "NON-PHYSICAL Engineer result — do not treat these values as an antenna prediction. Select "
                       "Calculate Antenna for a physical result.",
                       "НЕФІЗИЧНИЙ результат Engineer — не вважайте ці значення прогнозом антени. Виберіть "
                       "«Розрахувати антену» для фізичного результату."));
    else if (view.stale)
        card.text(Style::Warning,
                  pick(language, "Recalculate this antenna: its dimensions or settings changed after this result.",
                       "Перерахуйте цю антену: її розміри або налаштування змінилися після цього результату."));
    else
        card.text(Style::Strong, pick(language, "Physical result is current.", "Фізичний результат актуальний."));
    // Retained and incomplete warnings are independent and can both appear.
    if (view.retained)
        card.text(Style::Warning,
                  pick(language, "This is the previous successful result; the latest attempt did not replace it.",
                       "Це попередній успішний результат; остання спроба його не замінила."));
    if (!view.complete)
        card.text(Style::Warning, pick(language, "The shown result is incomplete.", "Показаний результат неповний."));
    card.separator();

    // The best sample is chosen over all feeds and frequencies in the view.
    if (const RfFeedSample* best = best_sample(view); best == nullptr) {
        card.text(Style::Warning,
                  pick(language,
                       "No finite SWR sample is available; this indicates an extreme or invalid match. Review the feed "
                       "and antenna geometry, then recalculate.",
                       "Немає відліку зі скінченним КСХ; це вказує на екстремальне або недійсне узгодження. Перевірте "
                       "живлення й геометрію антени, потім перерахуйте."));
    } else {
        // Non-physical samples get no match class, and no next-step hint below.
        const double swr = best->swr.value();
        card.text(Style::Strong, physical ? match_class(swr, language)
                                          : pick(language, "Non-physical sample values", "Нефізичні значення відліку"));
        // Frequency is shown in MHz with 3 decimals, so 145500000 Hz reads as 145.500. SWR uses 2
        // decimals, R and X use 1, all with the caller's separator.
        card.facts({
            {std::string(pick(language, "Feed", "Живлення")), feed_label(labels, best->feed_id, language)},
            {std::string(pick(language, "Frequency", "Частота")),
             format_fixed_decimal_text(best->frequency_hz / 1.0e6, 3, separator) + " MHz"},
            {"SWR", format_fixed_decimal_text(swr, 2, separator)},
            {std::string(pick(language, "Resistance R", "Опір R")),
             format_fixed_decimal_text(best->resistance_ohms, 1, separator) + " Ω"},
            {std::string(pick(language, "Reactance X", "Реактивність X")),
             format_fixed_decimal_text(best->reactance_ohms, 1, separator) + " Ω"},
        });
        // Physical samples with SWR up to 2 get the inspect hint; worse ones get the
        // adjust-and-recalculate hint.
        if (physical && swr <= 2.0)
            card.text(Style::Plain,
                      pick(language,
                           "Next: inspect SWR and the radiation-pattern views. Recalculate after every antenna change.",
                           "Далі: перегляньте КСХ і діаграми спрямованості. Перераховуйте після кожної зміни антени."));
        else if (physical)
            card.text(Style::Plain,
                      pick(language,
                           "Next: review the feed and main dimensions, make one change, then run Calculate Antenna or "
                           "Frequency Sweep again.",
                           "Далі: перевірте живлення й основні розміри, внесіть одну зміну, потім знову запустіть "
                           "«Розрахувати антену» або «Частотний прохід»."));
    }

    card.separator();
    if (view.radiation_pattern)
        card.text(Style::Plain, pick(language, "A radiation pattern is available in Pattern 2D and Pattern 3D.",
                                     "Діаграма спрямованості доступна у вкладках «Діаграма 2D» і «Діаграма 3D»."));
    else
        card.text(Style::Plain, pick(language, "No radiation pattern was returned for this result.",
                                     "Для цього результату діаграму спрямованості не отримано."));
    // Without a result context the note assumes a 50 Ω reference.
    const double reference = view.result_context ? view.result_context->run_settings.reference_impedance_ohms : 50.0;
    card.text(Style::Weak,
              std::string(pick(language, "SWR describes impedance match to", "КСХ описує узгодження імпедансу з")) +
                  " " + format_fixed_decimal_text(reference, 1, separator) + " Ω " +
                  std::string(pick(language,
                                   "at the calculated sample. It does not prove radiation efficiency, gain, coverage, "
                                   "RF safety or regulatory compliance.",
                                   "у розрахованій точці. Він не доводить ефективність випромінювання, підсилення, "
                                   "покриття, радіаційну безпеку чи відповідність нормам.")));
    failure_reason(card, view, language);
    // Each diagnostic is shown as "code: message" without its severity.
    for (const solver::BackendDiagnostic& diagnostic : view.diagnostics)
        card.text(Style::Plain, diagnostic.code + ": " + diagnostic.message);
    return std::move(card.blocks);
}

// Writes the lines for the detailed summary in a fixed order, each line only when its condition
// holds, and ends with an accessible one-line restatement of the flags.
std::vector<CardBlock> build_result_summary(const RfResultView& view, UiLanguage language) {
    CardWriter summary;
    const std::string operation(analysis_operation_text(view.operation));
    const std::string state(result_status_text(view.status));
    const std::string completed = domain::decimal_text(view.completed_points);
    const std::string planned = domain::decimal_text(view.planned_points);
    if (language == UiLanguage::Ukrainian)
        summary.text(Style::Plain,
                     "Операція: " + operation + " · стан: " + state + " · точок " + completed + "/" + planned);
    else
        summary.text(Style::Plain,
                     "Operation: " + operation + " · attempt: " + state + " · " + completed + "/" + planned + " points");

    // The provenance line names the backend, its version, the source revision and whether the
    // result is physical.
    if (const std::optional<RfProvenance>& provenance = view.result_provenance) {
        const std::string_view nature =
            is_physical(provenance) ? pick(language, "PHYSICAL CALCULATION", "ФІЗИЧНИЙ РОЗРАХУНОК")
                                    : pick(language, "FAKE / NON-PHYSICAL", "FAKE / НЕФІЗИЧНИЙ");
        summary.text(Style::Strong, provenance->backend_id + " " + provenance->backend_version + " · " +
                                        std::string(pick(language, "revision", "ревізія")) + " " +
                                        domain::decimal_text(provenance->source_revision) + " · " +
                                        std::string(nature));
    } else {
        summary.text(Style::Weak, pick(language, "No calculation has been published.",
                                       "Жодного розрахунку ще не опубліковано."));
    }
    if (view.stale)
        summary.text(Style::Warning, pick(language, "STALE: the antenna document changed after calculation.",
                                          "ЗАСТАРІЛО: документ антени змінився після розрахунку."));
    if (view.retained)
        summary.text(Style::Warning,
                     pick(language, "A previous successful result is retained while the latest attempt is unavailable.",
                          "Збережено попередній успішний результат, доки остання спроба недоступна."));
    // Incomplete is reported only when a result is actually shown.
    if (view.has_result && !view.complete)
        summary.text(Style::Warning, pick(language, "INCOMPLETE result: missing rows remain explicit gaps.",
                                          "НЕПОВНИЙ результат: відсутні рядки залишаються явними пропусками."));
    if (view.failure)
        summary.text(Style::Error, view.failure->detail);
    // Any severity other than Warning is labeled Info.
    for (const solver::BackendDiagnostic& diagnostic : view.diagnostics) {
        const std::string_view severity =
            diagnostic.severity == solver::BackendDiagnosticSeverity::Warning ? "Warning" : "Info";
        summary.text(Style::Plain, std::string(severity) + " " + diagnostic.code + ": " + diagnostic.message);
    }
    // The count covers every diagnostic, including those labeled Info.
    const std::string count = domain::decimal_text(view.diagnostics.size());
    if (language == UiLanguage::Ukrainian)
        summary.text(Style::Plain, "Доступний підсумок результату: операція " + operation + "; стан " + state +
                                       "; показаний результат " + flag_text(view.has_result) + "; застарілий " +
                                       flag_text(view.stale) + "; повний " + flag_text(view.complete) +
                                       "; діагностик: " + count + ".");
    else
        summary.text(Style::Plain, "Accessible result summary: operation " + operation + "; state " + state +
                                       "; displayed result " + flag_text(view.has_result) + "; stale " +
                                       flag_text(view.stale) + "; complete " + flag_text(view.complete) + "; " +
                                       count + " diagnostic(s).");
    return std::move(summary.blocks);
}

}  // namespace orvex::app
