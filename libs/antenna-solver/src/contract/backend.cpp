/*
 * Validates solver backend identities and declared capabilities, builds normalized capability
 * requests, and checks a request or a run's settings against what a backend declares. Small
 * helpers test identifier and text bytes and format error messages. Each public check stops at the
 * first broken rule and returns a DomainError carrying a code and a message. A request from
 * build_capability_request is compared with capabilities from new_backend_capabilities in
 * check_backend_limits, while validate_run_settings and check_requested_outputs examine the
 * settings of one run.
 */
#include "orvex/solver/contract/backend.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;

namespace {

constexpr const char* BAD_BACKEND_ID = "Solver backend ID must be 1-64 lowercase ASCII identifier bytes";
constexpr const char* BAD_DISPLAY_NAME = "Solver display name must contain bounded visible text";
constexpr const char* BAD_VERSION = "Solver version must contain bounded visible text";
constexpr const char* GAIN_WITHOUT_PATTERN = "Absolute gain requires radiation pattern capability";
constexpr const char* CURRENT_DETAILS_MISMATCH = "Current distribution requires matching current details";
constexpr const char* BAD_REQUESTED_RANGE = "Requested solver frequency range must be positive and ordered";
constexpr const char* NON_POSITIVE_SETTINGS = "Solver frequency and reference impedance must be positive";
constexpr const char* GAIN_OUTPUT_WITHOUT_PATTERN = "Absolute gain output requires a radiation pattern request";
// The closing quote after the feature name is appended by check_requested_outputs.
constexpr const char* UNSUPPORTED_OUTPUT_PREFIX = "Calculation requests unsupported backend output feature '";

// ASCII only, so uppercase letters and non-ASCII bytes fail.
bool is_lower_or_digit(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The ID must start and end with a lowercase letter or digit, and inner bytes may also be '-', '.'
// or '_'. For example "nec-2.x" passes, while "-nec", "nec_" and "Nec" fail, as do an empty ID and
// one longer than BACKEND_ID_MAX_BYTES.
bool is_backend_id(std::string_view text) noexcept {
    if (text.empty() || text.size() > BACKEND_ID_MAX_BYTES)
        return false;
    if (!is_lower_or_digit(text.front()) || !is_lower_or_digit(text.back()))
        return false;
    return std::ranges::all_of(text, [](char c) { return is_lower_or_digit(c) || c == '-' || c == '.' || c == '_'; });
}

// Control bytes and DEL fail; bytes of multi-byte UTF-8 characters pass.
bool is_bounded_visible_text(std::string_view text) noexcept {
    // The limit counts bytes, not characters, so each byte of a multi-byte UTF-8 character counts
    // toward it.
    if (text.size() > BACKEND_TEXT_MAX_BYTES)
        return false;
    const bool all_printable = std::ranges::all_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte != 0x7F;
    });
    // At least one non-space byte is required, so empty or all-space text fails; tabs and newlines
    // have already failed as control bytes.
    return all_printable && text.find_first_not_of(' ') != std::string_view::npos;
}

// Builds messages such as "Solver backend 'abc' maximum wire count is exceeded", always with the
// UnsupportedSolverCapability code.
std::unexpected<DomainError> backend_limit(std::string_view backend_id, std::string_view detail) {
    std::string message = "Solver backend '";
    message += backend_id;
    message += "' ";
    message += detail;
    return fail(DomainErrorCode::UnsupportedSolverCapability, std::move(message));
}

// Written so that NaN fails.
bool is_positive_ordered_range(double lowest_hz, double highest_hz) noexcept {
    // Equal bounds are allowed, so 14e6 to 14e6 is a single-frequency range; 0 to 10 fails on the
    // lower bound, and 20 to 10 fails on ordering.
    return lowest_hz > 0.0 && lowest_hz <= highest_hz;
}

}  // namespace

// Used to name features in the error messages below; a value outside the listed enumerators yields
// an empty view.
std::string_view solver_feature_text(SolverFeature feature) noexcept {
    switch (feature) {
        case SolverFeature::FreeSpace: return "free-space";
        case SolverFeature::PerfectGround: return "perfect-ground";
        case SolverFeature::RealGround: return "real-ground";
        case SolverFeature::ConductorLoss: return "conductor-loss";
        case SolverFeature::LumpedLoads: return "lumped-loads";
        case SolverFeature::QualityFactorLoads: return "quality-factor-loads";
        case SolverFeature::FixedImpedanceLoads: return "fixed-impedance-loads";
        case SolverFeature::LaplacePolynomialLoads: return "laplace-polynomial-loads";
        case SolverFeature::TwoTerminalNetworks: return "two-terminal-networks";
        case SolverFeature::MultipleSources: return "multiple-sources";
        case SolverFeature::CurrentDistribution: return "current-distribution";
        case SolverFeature::RadiationPattern: return "radiation-pattern";
        case SolverFeature::AbsoluteGain: return "absolute-gain";
        case SolverFeature::PowerBudget: return "power-budget";
        case SolverFeature::FrequencySweep: return "frequency-sweep";
        case SolverFeature::Cancellation: return "cancellation";
    }
    return {};
}

std::string_view result_nature_text(ResultNature nature) noexcept {
    switch (nature) {
        case ResultNature::PhysicalCalculation: return "physical-calculation";
        case ResultNature::SyntheticNonPhysical: return "synthetic-non-physical";
    }
    return {};
}

// Checks run in the order ID, display name, version, and the first failure is returned;
// result_nature is stored without any check. The views are copied into owned strings.
Result<BackendIdentity> validate_backend_identity(std::string_view backend_id, std::string_view display_name,
                                                  std::string_view version, ResultNature result_nature) {
    if (!is_backend_id(backend_id))
        return fail(DomainErrorCode::InvalidSolverIdentity, BAD_BACKEND_ID);
    if (!is_bounded_visible_text(display_name))
        return fail(DomainErrorCode::InvalidSolverIdentity, BAD_DISPLAY_NAME);
    if (!is_bounded_visible_text(version))
        return fail(DomainErrorCode::InvalidSolverIdentity, BAD_VERSION);
    return BackendIdentity{std::string{backend_id}, std::string{display_name}, std::string{version}, result_nature};
}

Result<BackendCapabilities> new_backend_capabilities(std::optional<FrequencyRange> frequency_range,
                                                     std::optional<std::uint64_t> max_wires,
                                                     std::optional<std::uint64_t> max_segments,
                                                     std::optional<double> max_wire_length,
                                                     std::optional<double> max_coordinate_magnitude,
                                                     SolverFeatureSet features,
                                                     std::optional<CurrentDetails> current_details) {
    // Only two cross-feature rules are enforced: absolute gain needs radiation pattern, and
    // CurrentDistribution and current_details must be both present or both absent. Numeric limits
    // are stored unchecked, and an absent limit means check_backend_limits applies no bound.
    if (features.contains(SolverFeature::AbsoluteGain) && !features.contains(SolverFeature::RadiationPattern))
        return fail(DomainErrorCode::InvalidSolverCapabilities, GAIN_WITHOUT_PATTERN);
    if (features.contains(SolverFeature::CurrentDistribution) != current_details.has_value())
        return fail(DomainErrorCode::InvalidSolverCapabilities, CURRENT_DETAILS_MISMATCH);
    BackendCapabilities capabilities;
    capabilities.frequency_range_ = frequency_range;
    capabilities.max_wires_ = max_wires;
    capabilities.max_segments_ = max_segments;
    capabilities.max_wire_length_ = max_wire_length;
    capabilities.max_coordinate_magnitude_ = max_coordinate_magnitude;
    capabilities.features_ = std::move(features);
    capabilities.current_details_ = current_details;
    return capabilities;
}

// Features are sorted and deduplicated, so {RadiationPattern, FreeSpace, RadiationPattern} becomes
// {FreeSpace, RadiationPattern} in enum order. The size figures are copied without checks.
Result<CapabilityRequest> build_capability_request(std::vector<SolverFeature> features, double lowest_hz,
                                                   double highest_hz, const ModelSizeFigures& figures) {
    if (!is_positive_ordered_range(lowest_hz, highest_hz))
        return fail(DomainErrorCode::InvalidSolverCapabilities, BAD_REQUESTED_RANGE);
    std::ranges::sort(features);
    const auto repeats = std::ranges::unique(features);
    features.erase(repeats.begin(), repeats.end());
    return CapabilityRequest{figures, std::move(features), FrequencyRange{lowest_hz, highest_hz}};
}

Result<CapabilityRequest> build_segmentation_capability_request(double lowest_hz, double highest_hz,
                                                                const ModelSizeFigures& figures) {
    // With no features, the request tests only the frequency range and the size limits.
    return build_capability_request({}, lowest_hz, highest_hz, figures);
}

Status check_backend_limits(std::string_view backend_id, const BackendCapabilities& capabilities,
                            const CapabilityRequest& request) {
    // Feature support is checked before the frequency and size limits, and the first unsupported
    // feature in sorted order is the one reported.
    for (const SolverFeature feature : request.features()) {
        if (!capabilities.supports(feature)) {
            std::string detail = "does not support feature '";
            detail += solver_feature_text(feature);
            detail += '\'';
            return backend_limit(backend_id, detail);
        }
    }
    const FrequencyRange& wanted = request.frequency_range();
    // A backend with no declared range accepts any frequency; otherwise the request must lie
    // within its inclusive bounds. For example, a backend covering 1e6–30e6 rejects a request for
    // 28e6–32e6 because 32e6 is above 30e6.
    if (const auto& range = capabilities.frequency_range();
        range && (range->lowest_hz > wanted.lowest_hz || wanted.highest_hz > range->highest_hz))
        return backend_limit(backend_id, "does not support the requested frequency range");
    const ModelSizeFigures& figures = request.figures();
    // Comparisons are strictly greater, so a count equal to the maximum passes. The length and
    // coordinate checks are skipped when either the limit or the figure is absent.
    if (capabilities.max_wires() && figures.wire_count > *capabilities.max_wires())
        return backend_limit(backend_id, "maximum wire count is exceeded");
    if (capabilities.max_segments() && figures.segment_count > *capabilities.max_segments())
        return backend_limit(backend_id, "maximum segment count is exceeded");
    if (capabilities.max_wire_length() && figures.longest_wire &&
        *figures.longest_wire > *capabilities.max_wire_length())
        return backend_limit(backend_id, "maximum wire length is exceeded");
    if (capabilities.max_coordinate_magnitude() && figures.largest_coordinate &&
        *figures.largest_coordinate > *capabilities.max_coordinate_magnitude())
        return backend_limit(backend_id, "maximum coordinate magnitude is exceeded");
    return {};
}

Status validate_run_settings(const RunSettings& settings) {
    // The negated comparisons make NaN fail as well as zero and negative values.
    if (!(settings.frequency_hz > 0.0) || !(settings.reference_impedance_ohms > 0.0))
        return fail(DomainErrorCode::InvalidSolverSettings, NON_POSITIVE_SETTINGS);
    // Mirrors the capability rule that absolute gain depends on radiation pattern.
    if (settings.absolute_gain && !settings.radiation_pattern)
        return fail(DomainErrorCode::InvalidSolverSettings, GAIN_OUTPUT_WITHOUT_PATTERN);
    return {};
}

Status check_requested_outputs(const BackendCapabilities& capabilities, const RunSettings& settings) {
    // Only these four output flags are checked against capabilities; other settings are not
    // examined here.
    const std::pair<bool, SolverFeature> requests[] = {
        {settings.current_distribution, SolverFeature::CurrentDistribution},
        {settings.radiation_pattern, SolverFeature::RadiationPattern},
        {settings.absolute_gain, SolverFeature::AbsoluteGain},
        {settings.power_budget, SolverFeature::PowerBudget},
    };
    for (const auto& [requested, feature] : requests) {
        // The first unsupported output in this array's order is the one reported.
        if (requested && !capabilities.supports(feature)) {
            std::string message = UNSUPPORTED_OUTPUT_PREFIX;
            message += solver_feature_text(feature);
            message += "'";
            return fail(DomainErrorCode::UnsupportedSolverCapability, std::move(message));
        }
    }
    return {};
}

SolverBackend::~SolverBackend() = default;

// This base version returns an empty list, so every model passes unless the backend adds its own
// checks.
std::vector<domain::ValidationDiagnostic> SolverBackend::check_model(const SolverModel&) const { return {}; }

}  // namespace orvex::solver
