#pragma once

#include "orvex/domain/generation/model_validation.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/rf_series.hpp"
#include "orvex/solver/contract/cancel_flag.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::solver {

using domain::DomainError;
using domain::Result;
using domain::Status;

// ---------------------------------------------------------------------------
// What a backend can do, and what a model asks of it.
// ---------------------------------------------------------------------------

// One byte; the value is stored and the text is the feature's name everywhere.
enum class SolverFeature : std::uint8_t {
    FreeSpace = 0,
    PerfectGround = 1,
    RealGround = 2,
    ConductorLoss = 3,
    LumpedLoads = 4,
    QualityFactorLoads = 5,
    FixedImpedanceLoads = 6,
    LaplacePolynomialLoads = 7,
    TwoTerminalNetworks = 8,
    MultipleSources = 9,
    CurrentDistribution = 10,
    RadiationPattern = 11,
    AbsoluteGain = 12,
    PowerBudget = 13,
    FrequencySweep = 14,
    Cancellation = 15,
};

inline constexpr std::size_t SOLVER_FEATURE_COUNT = 16;

// "free-space", "perfect-ground", ... "cancellation".
[[nodiscard]] std::string_view solver_feature_text(SolverFeature feature) noexcept;

using SolverFeatureSet = std::set<SolverFeature>;

using domain::ResultNature;

// "physical-calculation" or "synthetic-non-physical".
[[nodiscard]] std::string_view result_nature_text(ResultNature nature) noexcept;

inline constexpr std::size_t BACKEND_ID_MAX_BYTES = 64;
// Bound of the display name and the version; both backends' texts fit well.
inline constexpr std::size_t BACKEND_TEXT_MAX_BYTES = 256;

class BackendIdentity {
public:
    [[nodiscard]] const std::string& backend_id() const noexcept { return backend_id_; }
    [[nodiscard]] const std::string& display_name() const noexcept { return display_name_; }
    [[nodiscard]] const std::string& version() const noexcept { return version_; }
    [[nodiscard]] ResultNature result_nature() const noexcept { return result_nature_; }

    // The three texts byte for byte and the result nature.
    friend bool operator==(const BackendIdentity&, const BackendIdentity&) = default;

private:
    BackendIdentity(std::string backend_id, std::string display_name, std::string version,
                    ResultNature result_nature)
        : backend_id_(std::move(backend_id)),
          display_name_(std::move(display_name)),
          version_(std::move(version)),
          result_nature_(result_nature) {}

    std::string backend_id_;
    std::string display_name_;
    std::string version_;
    ResultNature result_nature_;

    friend Result<BackendIdentity> validate_backend_identity(std::string_view, std::string_view, std::string_view,
                                                             ResultNature);
};

// The only way to build an identity. Checks the backend ID, then the display
// name, then the version; the result nature is taken as given.
[[nodiscard]] Result<BackendIdentity> validate_backend_identity(std::string_view backend_id,
                                                                std::string_view display_name,
                                                                std::string_view version, ResultNature result_nature);

// Frequencies in Hz, lowest first.
struct FrequencyRange {
    double lowest_hz = 0.0;
    double highest_hz = 0.0;
    friend bool operator==(const FrequencyRange&, const FrequencyRange&) = default;
};

// Present exactly when the backend reports the current distribution.
using CurrentDetails = std::pair<bool, bool>;

// An absent limit means no limit. Floats compare numerically.
class BackendCapabilities {
public:
    [[nodiscard]] const std::optional<FrequencyRange>& frequency_range() const noexcept { return frequency_range_; }
    [[nodiscard]] const std::optional<std::uint64_t>& max_wires() const noexcept { return max_wires_; }
    [[nodiscard]] const std::optional<std::uint64_t>& max_segments() const noexcept { return max_segments_; }
    [[nodiscard]] const std::optional<double>& max_wire_length() const noexcept { return max_wire_length_; }
    [[nodiscard]] const std::optional<double>& max_coordinate_magnitude() const noexcept {
        return max_coordinate_magnitude_;
    }
    [[nodiscard]] const SolverFeatureSet& features() const noexcept { return features_; }
    [[nodiscard]] const std::optional<CurrentDetails>& current_details() const noexcept { return current_details_; }

    [[nodiscard]] bool supports(SolverFeature feature) const { return features_.contains(feature); }

    friend bool operator==(const BackendCapabilities&, const BackendCapabilities&) = default;

private:
    BackendCapabilities() = default;

    std::optional<FrequencyRange> frequency_range_;
    std::optional<std::uint64_t> max_wires_;
    std::optional<std::uint64_t> max_segments_;
    std::optional<double> max_wire_length_;
    std::optional<double> max_coordinate_magnitude_;
    SolverFeatureSet features_;
    std::optional<CurrentDetails> current_details_;

    friend Result<BackendCapabilities> new_backend_capabilities(std::optional<FrequencyRange>,
                                                                std::optional<std::uint64_t>,
                                                                std::optional<std::uint64_t>, std::optional<double>,
                                                                std::optional<double>, SolverFeatureSet,
                                                                std::optional<CurrentDetails>);
};

// What a backend declares, checked against the capability rules in order:
// absolute gain needs the radiation pattern, then the current distribution
// and its details come together or not at all.
[[nodiscard]] Result<BackendCapabilities> new_backend_capabilities(
    std::optional<FrequencyRange> frequency_range, std::optional<std::uint64_t> max_wires,
    std::optional<std::uint64_t> max_segments, std::optional<double> max_wire_length,
    std::optional<double> max_coordinate_magnitude, SolverFeatureSet features,
    std::optional<CurrentDetails> current_details);

// The size of one segmented model, in metres and counts.
struct ModelSizeFigures {
    std::optional<double> longest_wire;        // absent without wires
    std::optional<double> largest_coordinate;  // absent without points
    std::uint64_t wire_count = 0;
    std::uint64_t segment_count = 0;
    friend bool operator==(const ModelSizeFigures&, const ModelSizeFigures&) = default;
};

// What a model asks of a backend: its size, the features it needs (ascending,
// no repeats) and its frequencies (0 < lowest <= highest).
class CapabilityRequest {
public:
    [[nodiscard]] const ModelSizeFigures& figures() const noexcept { return figures_; }
    [[nodiscard]] const std::vector<SolverFeature>& features() const noexcept { return features_; }
    [[nodiscard]] const FrequencyRange& frequency_range() const noexcept { return frequency_range_; }

    friend bool operator==(const CapabilityRequest&, const CapabilityRequest&) = default;

private:
    CapabilityRequest(ModelSizeFigures figures, std::vector<SolverFeature> features, FrequencyRange range)
        : figures_(figures), features_(std::move(features)), frequency_range_(range) {}

    ModelSizeFigures figures_;
    std::vector<SolverFeature> features_;
    FrequencyRange frequency_range_;

    friend Result<CapabilityRequest> build_capability_request(std::vector<SolverFeature>, double, double,
                                                              const ModelSizeFigures&);
};

// The features may come unsorted and repeated.
[[nodiscard]] Result<CapabilityRequest> build_capability_request(std::vector<SolverFeature> features,
                                                                 double lowest_hz, double highest_hz,
                                                                 const ModelSizeFigures& figures);

// The same without features: the segment planner's question.
[[nodiscard]] Result<CapabilityRequest> build_segmentation_capability_request(double lowest_hz, double highest_hz,
                                                                              const ModelSizeFigures& figures);

// The first requested feature the backend lacks, then its frequency range,
// then each maximum; a value equal to a limit passes.
[[nodiscard]] Status check_backend_limits(std::string_view backend_id, const BackendCapabilities& capabilities,
                                          const CapabilityRequest& request);

// ---------------------------------------------------------------------------
// One backend call.
// ---------------------------------------------------------------------------

struct RunSettings {
    double frequency_hz = 0.0;
    double reference_impedance_ohms = 0.0;
    bool current_distribution = false;
    bool radiation_pattern = false;
    bool absolute_gain = false;  // needs radiation_pattern
    bool power_budget = false;
    friend bool operator==(const RunSettings&, const RunSettings&) = default;
};

// The check every builder of RunSettings makes: both numbers above 0 (NaN
// fails), then no absolute gain without the pattern.
[[nodiscard]] Status validate_run_settings(const RunSettings& settings);

// Every optional result the settings ask for must be a feature of the
// backend; the current distribution is looked at first, the power budget
// last.
[[nodiscard]] Status check_requested_outputs(const BackendCapabilities& capabilities, const RunSettings& settings);

// ---------------------------------------------------------------------------
// The backend interface.
// ---------------------------------------------------------------------------

struct SolverModel;
struct BackendOutput;

// Held by shared ownership and called from the owner thread and from workers
// at once: identity and capabilities never change after construction, and
// an implementation keeps any state of its own atomic.
class SolverBackend {
public:
    virtual ~SolverBackend();

    [[nodiscard]] virtual const BackendIdentity& identity() const noexcept = 0;
    [[nodiscard]] virtual const BackendCapabilities& capabilities() const noexcept = 0;

    // Reads the model and the settings only. Refuses a model built for
    // another backend (SolverExecutionFailed) and stops with SolverCanceled
    // once the flag is raised.
    [[nodiscard]] virtual Result<BackendOutput> calculate(const SolverModel& model, const RunSettings& settings,
                                                          const std::optional<CancelFlag>& cancel) const = 0;

    // What the backend would refuse of a model its capabilities allow, as
    // findings, so that a start is refused before any work begins; none
    // unless a backend says otherwise. Reads the model only.
    [[nodiscard]] virtual std::vector<domain::ValidationDiagnostic> check_model(const SolverModel& model) const;

protected:
    SolverBackend() = default;
    SolverBackend(const SolverBackend&) = default;
    SolverBackend& operator=(const SolverBackend&) = default;
};

}  // namespace orvex::solver
