#pragma once

#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/model.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// What one single-frequency calculation produces. Every record here has
// passed its check before anything downstream sees it, and readers rely on
// the invariants stated with each one. All checks are pure functions.
// ---------------------------------------------------------------------------

inline constexpr std::size_t RADIATION_PATTERN_MAX_SAMPLES = 100000;
inline constexpr std::size_t CURRENT_DISTRIBUTION_MAX_SAMPLES = 100000;
// Radiated power may exceed the accepted power by this much through rounding
// in the backend; the stored efficiency is capped at 1.
inline constexpr double RADIATION_EFFICIENCY_TOLERANCE = 1.0002;

// The SWR of one Feed against the reference impedance: a finite ratio of at
// least 1, or infinite when the load reflects everything. Only compute_swr
// makes one, so every SWR in the system has the same definition.
class SwrValue {
public:
    [[nodiscard]] bool is_infinite() const noexcept { return ratio_ == std::numeric_limits<double>::infinity(); }
    // The ratio, at least 1; +infinity when infinite.
    [[nodiscard]] double value() const noexcept { return ratio_; }

    friend bool operator==(const SwrValue&, const SwrValue&) = default;

private:
    explicit SwrValue(double ratio) noexcept : ratio_(ratio) {}

    double ratio_;

    friend Result<SwrValue> compute_swr(double, double, double);
};

// (|Z + Z0| + |Z - Z0|) / (|Z + Z0| - |Z - Z0|) for Z = R + jX. Zero
// resistance, or a ratio too large to represent, is Infinite.
[[nodiscard]] Result<SwrValue> compute_swr(double resistance_ohms, double reactance_ohms,
                                           double reference_impedance_ohms);

// One Feed at one frequency. Resistance finite and >= 0 (-0 allowed),
// reactance finite; swr always comes from compute_swr of the two.
struct FeedResult {
    domain::ObjectId feed_id;
    double resistance_ohms = 0.0;
    double reactance_ohms = 0.0;
    SwrValue swr;
    friend bool operator==(const FeedResult&, const FeedResult&) = default;
};

enum class BackendDiagnosticSeverity : std::uint8_t { Info = 0, Warning = 1 };

// "Info" or "Warning".
[[nodiscard]] std::string_view backend_diagnostic_severity_text(BackendDiagnosticSeverity severity) noexcept;

// A remark of the backend about this result ("FAKE_NON_PHYSICAL", ...).
struct BackendDiagnostic {
    std::string code;
    std::string message;
    BackendDiagnosticSeverity severity = BackendDiagnosticSeverity::Info;
    friend bool operator==(const BackendDiagnostic&, const BackendDiagnostic&) = default;
};

// One far-field direction. The producer keeps the angles and gains in their
// bounds: azimuth in [0, 360) and elevation in [-90, 90] degrees, relative_db
// finite and at most 1e-9, gain_db finite when absolute.
struct PatternSample {
    bool absolute = false;  // gain_db is an absolute gain in dBi
    double gain_db = 0.0;
    double azimuth_rad = 0.0;
    double elevation_rad = 0.0;
    double relative_db = 0.0;  // gain_db minus the pattern's highest gain
    bool below_floor = false;  // gain_db <= -999.99: no radiation that way
    friend bool operator==(const PatternSample&, const PatternSample&) = default;
};

// A complete rectangular grid of distinct directions, all absolute or all
// relative, in the producer's order.
struct RadiationPattern {
    std::vector<PatternSample> samples;
    std::size_t peak_index = 0;  // highest relative_db; the last among equals
    friend bool operator==(const RadiationPattern&, const RadiationPattern&) = default;
};

// A current sample as the producer reads it, before it is tied to the model.
struct RawCurrentSample {
    double position = 0.0;  // 0..1 along the segment from its start node
    std::uint32_t segment_index = 0;
    double current_real = 0.0;  // amperes
    double current_imag = 0.0;
};

struct SegmentCurrent {
    std::string label;      // the segment's label
    double position = 0.0;  // 0..1 along the segment
    double point_x = 0.0;   // metres
    double point_y = 0.0;
    double point_z = 0.0;
    double wire_position = 0.0;  // 0..1 along the generated wire
    domain::ObjectId component_id;
    double conductor_position = 0.0;  // 0..1 along the conductor
    double current_real = 0.0;        // finite amperes
    double current_imag = 0.0;
    std::uint32_t segment_index = 0;
    std::uint32_t wire_index = 0;
    friend bool operator==(const SegmentCurrent&, const SegmentCurrent&) = default;
};

// Sorted by (segment_index, position); no two samples at the same place.
// Unless partial, every Solver segment has a sample.
struct CurrentDistribution {
    std::vector<SegmentCurrent> samples;
    std::uint64_t source_revision = 0;
    double frequency_hz = 0.0;
    double peak_current = 0.0;  // largest magnitude; 0 without samples
    bool relative_only = false;
    bool partial = false;
    friend bool operator==(const CurrentDistribution&, const CurrentDistribution&) = default;
};

// Normalization bytes of a power term.
inline constexpr std::uint8_t POWER_TERM_UNAVAILABLE = 2;

// watts is finite and >= 0 for an available term (normalization 0 or 1);
// for an unavailable one (normalization 2) it means nothing and is never
// shown or used.
struct PowerTerm {
    double watts = 0.0;
    std::uint8_t kind = 0;  // carried unchanged
    std::uint8_t normalization = 0;
    friend bool operator==(const PowerTerm&, const PowerTerm&) = default;
};

// Every available term has the normalization of accepted_power.
struct PowerBudget {
    domain::ObjectId feed_id;
    PowerTerm conductor_loss;
    PowerTerm ground_loss;
    PowerTerm network_loss;
    std::uint64_t source_revision = 0;
    double frequency_hz = 0.0;
    double radiation_efficiency = 0.0;  // radiated / accepted, at most 1
    PowerTerm accepted_power;           // watts > 0
    PowerTerm radiated_power;
    friend bool operator==(const PowerBudget&, const PowerBudget&) = default;
};

// What SolverBackend::calculate returns: at least one Feed result, no Feed
// twice, and the optional parts each checked by its own validator.
struct BackendOutput {
    std::vector<FeedResult> feed_results;
    std::vector<BackendDiagnostic> diagnostics;
    std::optional<RadiationPattern> radiation_pattern;
    std::optional<CurrentDistribution> current_distribution;
    std::optional<PowerBudget> power_budget;
    friend bool operator==(const BackendOutput&, const BackendOutput&) = default;
};

// The model and run a result belongs to; check_run_settings builds it.
struct CalculationContext {
    BackendCapabilities capabilities;
    domain::GroundSettings ground;
    SegmentationMetadata segmentation_metadata;
    BackendIdentity identity;
    std::vector<ComponentSegmentation> component_segmentation;
    RunSettings run_settings;
    // The caller's analysis context identity.
    domain::ObjectId document_instance_id;
    std::uint64_t source_revision = 0;
    double segmented_frequency_hz = 0.0;
    std::uint64_t max_segments = 0;
    double min_length_to_radius = 0.0;
    std::uint32_t policy_count = 0;
    friend bool operator==(const CalculationContext&, const CalculationContext&) = default;
};

// One checked single-frequency result, as the calculation worker publishes
// it. Unless incomplete, every model Feed has one result and each optional
// part is present exactly when it was requested.
struct CalculationOutput {
    CalculationContext context;
    BackendOutput output;
    bool incomplete = false;
    friend bool operator==(const CalculationOutput&, const CalculationOutput&) = default;
};

// Before and after every backend call: the settings must be the model's own
// frequency and reference impedance bit for bit, and every requested
// optional result a feature of the model's backend.
[[nodiscard]] Result<CalculationContext> check_run_settings(const domain::ObjectId& analysis_context_id,
                                                            const SolverModel& model, const RunSettings& settings);

// An output with no optional parts (the Fake Solver's).
[[nodiscard]] Result<BackendOutput> validate_backend_output(std::vector<FeedResult> feed_results,
                                                            std::vector<BackendDiagnostic> diagnostics);

// The Feed results and diagnostics checked as validate_backend_output does;
// the optional parts, already checked by their own validators, are stored
// unchanged.
[[nodiscard]] Result<BackendOutput> assemble_backend_output(std::vector<FeedResult> feed_results,
                                                            std::optional<RadiationPattern> radiation_pattern,
                                                            std::optional<CurrentDistribution> current_distribution,
                                                            std::optional<PowerBudget> power_budget,
                                                            std::vector<BackendDiagnostic> diagnostics);

[[nodiscard]] Result<RadiationPattern> validate_radiation_pattern(std::vector<PatternSample> samples);

// Ties every raw sample to its Solver segment, generated wire and conductor.
[[nodiscard]] Result<CurrentDistribution> validate_current_distribution(
    const SolverModel& model, double frequency_hz, bool relative_only, bool allow_partial,
    const std::vector<RawCurrentSample>& raw_samples);

[[nodiscard]] Result<PowerBudget> validate_power_budget(const SolverModel& model, double frequency_hz,
                                                        const domain::ObjectId& feed_id, PowerTerm conductor_loss,
                                                        PowerTerm ground_loss, PowerTerm network_loss,
                                                        PowerTerm accepted_power, PowerTerm radiated_power);

// The worker's check of a backend answer against the model and the run.
[[nodiscard]] Result<CalculationOutput> validate_complete_output(const domain::ObjectId& document_instance_id,
                                                                 const SolverModel& model,
                                                                 const RunSettings& run_settings,
                                                                 BackendOutput backend_output, bool allow_partial);

}  // namespace orvex::solver
