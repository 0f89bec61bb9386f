#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/rf_series.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/session/session.hpp"
#include "orvex/solver/session/sweep.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The one read-only view every result panel and export reads. Built on demand
// from a session and thrown away; nothing here changes a session.
// ---------------------------------------------------------------------------

using domain::ResultAvailability;
using domain::ResultNature;

// Stored as its byte; the texts appear in exports.
enum class AnalysisOperation : std::uint8_t { None = 0, SingleFrequency = 1, FrequencySweep = 2 };

// "none", "single-frequency" or "frequency-sweep".
[[nodiscard]] std::string_view analysis_operation_text(AnalysisOperation operation) noexcept;

// Empty while the session has no request, otherwise its SessionState + 1.
enum class ResultStatus : std::uint8_t {
    Empty = 0,
    Preparing = 1,
    Running = 2,
    Canceling = 3,
    Complete = 4,
    Incomplete = 5,
    Failed = 6,
    Canceled = 7,
};

// "empty", "preparing", ... "canceled".
[[nodiscard]] std::string_view result_status_text(ResultStatus status) noexcept;

// "available", "missing" or "undefined".
[[nodiscard]] std::string_view result_availability_text(ResultAvailability availability) noexcept;

struct RfProvenance {
    std::string backend_id;
    std::string backend_version;  // the identity's version, not its display name
    domain::ObjectId document_instance_id;
    std::uint64_t source_revision = 0;
    ResultNature result_nature = ResultNature::PhysicalCalculation;
    AnalysisOperation operation = AnalysisOperation::None;
    friend bool operator==(const RfProvenance&, const RfProvenance&) = default;
};

// One Feed at one frequency. Only the normalisation Feed's sample at the
// budget's own frequency carries the power budget.
struct RfFeedSample {
    domain::ObjectId feed_id;
    double frequency_hz = 0.0;
    double resistance_ohms = 0.0;
    double reactance_ohms = 0.0;
    solver::SwrValue swr;
    std::optional<solver::PowerBudget> power_budget;
    friend bool operator==(const RfFeedSample&, const RfFeedSample&) = default;
};

struct RfResultView {
    AnalysisOperation operation = AnalysisOperation::None;
    std::optional<std::uint64_t> session_id;
    ResultStatus status = ResultStatus::Empty;
    bool has_result = false;
    bool complete = false;
    bool stale = false;
    bool retained = false;  // the session's last complete result, not this request's
    std::optional<solver::SweepTermination> sweep_termination;
    std::optional<double> failed_at_frequency;
    std::optional<solver::CalculationContext> result_context;
    std::optional<solver::SweepDefinition> result_sweep_definition;
    std::optional<solver::SweepDefinition> request_sweep_definition;
    std::vector<double> frequencies;  // every planned point, computed or not
    std::vector<RfFeedSample> samples;
    std::vector<solver::BackendDiagnostic> diagnostics;
    std::optional<solver::RadiationPattern> radiation_pattern;
    std::optional<solver::CurrentDistribution> current_distribution;
    std::optional<domain::DomainError> failure;
    std::optional<RfProvenance> result_provenance;
    std::optional<RfProvenance> request_provenance;
    std::uint64_t completed_points = 0;
    std::uint64_t planned_points = 0;
    std::uint64_t document_revision = 0;
    friend bool operator==(const RfResultView&, const RfResultView&) = default;
};

// The caller's display name of a Feed.
struct FeedLabel {
    domain::ObjectId feed_id;
    std::string label;
};

// One Feed at one frequency; the field names are the export's column names.
struct ResultRow {
    std::optional<double> resistance_ohms;
    std::optional<double> reactance_ohms;
    std::optional<double> magnitude_ohms;
    std::optional<double> swr;  // finite SWR only
    bool swr_infinite = false;
    std::string backend_id;
    std::string backend_version;
    domain::ObjectId document_instance_id;
    std::uint64_t source_revision = 0;
    ResultNature result_nature = ResultNature::PhysicalCalculation;
    AnalysisOperation operation = AnalysisOperation::None;
    std::string feed_name;
    domain::ObjectId feed_id;
    double frequency_hz = 0.0;
    ResultAvailability availability = ResultAvailability::Missing;
    friend bool operator==(const ResultRow&, const ResultRow&) = default;
};

// One row of the Power view.
struct PowerBudgetRow {
    std::optional<double> total_loss;  // absent when any loss term is unavailable
    std::string backend_id;
    std::string backend_version;
    domain::ObjectId document_instance_id;
    std::uint64_t source_revision = 0;
    ResultNature result_nature = ResultNature::PhysicalCalculation;
    AnalysisOperation operation = AnalysisOperation::None;
    solver::PowerTerm accepted_power;
    solver::PowerTerm radiated_power;
    solver::PowerTerm conductor_loss;
    solver::PowerTerm ground_loss;
    solver::PowerTerm network_loss;
    domain::ObjectId feed_id;
    double frequency_hz = 0.0;
    double radiation_efficiency = 0.0;
    friend bool operator==(const PowerBudgetRow&, const PowerBudgetRow&) = default;
};

// Shows the published output of the current request, else the last complete
// one. stale compares the shown result with context_id and document_revision.
[[nodiscard]] RfResultView project_calculation_rf_result(const solver::CalculationSession& session,
                                                         const domain::ObjectId& context_id,
                                                         std::uint64_t document_revision);

[[nodiscard]] RfResultView project_sweep_rf_result(const solver::SweepSession& session,
                                                   const domain::ObjectId& context_id,
                                                   std::uint64_t document_revision);

[[nodiscard]] RfProvenance make_rf_provenance(const solver::CalculationContext& context,
                                              AnalysisOperation operation);

// Appends one sample per Feed result, in order.
void append_rf_feed_samples(std::vector<RfFeedSample>& samples, double frequency_hz,
                            const std::vector<solver::FeedResult>& feed_results,
                            const std::optional<solver::PowerBudget>& power_budget);

// Ascending by bytes, without repeats.
[[nodiscard]] std::vector<domain::ObjectId> collect_result_feed_ids(const RfResultView& view);

// Feed-major: every frequency of the first Feed, then the next Feed. A pair
// without a sample is a missing row, never left out.
[[nodiscard]] std::vector<ResultRow> build_result_rows(const RfResultView& view, const std::vector<FeedLabel>& labels);

[[nodiscard]] std::vector<PowerBudgetRow> build_published_feed_rows(const RfResultView& view);

}  // namespace orvex::app
