/*
 * Defines the error model of the domain: a DomainError is a code from a fixed list plus free
 * detail text, and Result<T> and Status carry either a value or such an error through
 * std::expected. A function builds a failure with fail, which gives the std::unexpected form that
 * any Result converts from, or with make_error when it needs a bare DomainError to pass along
 * first. Callers hand errors upward with ORVEX_TRY, which yields the value, and ORVEX_CHECK, which
 * only checks, and both return the error unchanged from the enclosing function.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::domain {

// Declaration order is the stored value; never reorder or insert.
enum class DomainErrorCode : std::uint8_t {
    // First enumerator, so it is stored as 0; it is also the default code of a DomainError whose
    // code is never set.
    InvalidArgument,
    InvalidObjectId,
    NonFiniteValue,
    NumericOverflow,
    RevisionOverflow,
    InvalidRevisionSource,
    DegenerateGeometry,
    InvalidTolerance,
    InvalidDocumentMetadata,
    InvalidDocumentSettings,
    InvalidComponent,
    InvalidComponentType,
    InvalidComponentReference,
    DuplicateObjectId,
    ComponentNotFound,
    InvalidMaterial,
    MaterialNotFound,
    MaterialInUse,
    InvalidSegmentationSettings,
    SegmentationFailed,
    SegmentationLimitExceeded,
    InvalidSolverIdentity,
    InvalidSolverCapabilities,
    UnsupportedSolverCapability,
    SolverModelBuildFailed,
    InvalidSolverSettings,
    InvalidSolverResult,
    SolverExecutionFailed,
    SolverCanceled,
    SolverOutputMalformed,
    SolverOutputLimitExceeded,
    SolverExecutableUnavailable,
    SolverProcessStartFailed,
    SolverProcessFailed,
    SolverProcessTimedOut,
    SolverTemporaryStorageFailed,
    InvalidCalculationSnapshot,
    InvalidCalculationSession,
    CalculationSessionOverflow,
    InvalidSweepDefinition,
    InvalidAttachment,
    AttachmentTargetNotFound,
    UnsupportedAttachment,
    InvalidFeedPoint,
    FeedPointNotFound,
    InvalidLumpedLoad,
    LumpedLoadNotFound,
    InvalidElectricalJunction,
    ElectricalJunctionNotFound,
    JunctionPositionMismatch,
    NoConductorIntersection,
    AmbiguousConductorIntersection,
    InvalidGeneratedSource,
    GeneratedGeometryConflict,
    GeneratedGeometryLimitExceeded,
    UnsupportedGeneratedComponent,
    InvalidEditCommand,
    NothingToUndo,
    NothingToRedo,
    WrongThread,
    HistoryInvariantViolation,
    InvalidParameter,
    ParameterEvaluationFailed,
    ParameterResourceLimitExceeded,
    InvalidPropertyBinding,
    InvalidOptimizationDefinition,
    InvalidOptimizationVariable,
    DuplicateOptimizationVariable,
    InvalidOptimizationObjective,
    DuplicateOptimizationObjective,
    InvalidOptimizationMetric,
    OptimizationMetricUnavailable,
    OptimizationResourceLimitExceeded,
    InvalidOptimizationRequest,
    InvalidOptimizationSession,
    InvalidComponentGroup,
    InvalidClipboard,
    InvalidRfValue,
    RfConversionSingular,
    InvalidRfSeries,
    RfResourceLimitExceeded,
    MalformedRfSnapshot,
    UnsupportedRfSnapshot,
    RfSnapshotResourceLimitExceeded,
    InvalidMatchNetwork,
    MatchCalculationUndefined,
    MatchCalculationOverflow,
    MatchResourceLimitExceeded,
    MalformedProjectJson,
    UnsupportedProjectFormat,
    InvalidProjectData,
    ProjectMigrationFailed,
    ProjectResourceLimitExceeded,
    InvalidProjectPath,
    ProjectFileOpenFailed,
    ProjectFileReadFailed,
    ProjectFileWriteFailed,
    ProjectFileCommitFailed,
    ProjectSavePathRequired,
    InvalidMaaPath,
    MaaResourceLimitExceeded,
    MalformedMaaData,
    UnsupportedMaaData,
    MaaFileOpenFailed,
    MaaFileReadFailed,
    MaaFileWriteFailed,
    MaaFileCommitFailed,
    InvalidApplicationSettings,
    UnsupportedApplicationSettings,
    ApplicationSettingsReadFailed,
    ApplicationSettingsWriteFailed,
    InvalidRecoveryData,
    UnsupportedRecoveryFormat,
    RecoveryResourceLimitExceeded,
    RecoveryFileReadFailed,
    RecoveryFileWriteFailed,
    RecoveryFileCommitFailed,
    RecoveryCleanupFailed,
    InvalidMatchReport,
    MatchReportResourceLimitExceeded,
    MatchReportWriteFailed,
    MatchReportCommitFailed,
    LineExportOpenFailed,
    LineExportWriteFailed,
    LineExportCommitFailed,
};

// Equals the number of enumerators above, InvalidArgument at 0 through LineExportCommitFailed at
// 124, so it has to follow the enumerator list whenever a code is appended at its end.
inline constexpr std::size_t DOMAIN_ERROR_CODE_COUNT = 125;

// The code's identifier as text ("WrongThread").
std::string_view code_name(DomainErrorCode code) noexcept;

// Equality compares both the code and the detail text, so two errors with the same code but
// different wording are not equal.
struct DomainError {
    // A value-initialized DomainError reads as InvalidArgument with an empty detail.
    DomainErrorCode code{DomainErrorCode::InvalidArgument};
    std::string detail;

    // "<CodeName>: <detail>"
    [[nodiscard]] std::string display() const;

    friend bool operator==(const DomainError&, const DomainError&) = default;
};

// std::expected holds either the T or the DomainError; Status is the form for operations with no
// result value, and a default-constructed Status means success.
template <class T>
using Result = std::expected<T, DomainError>;
using Status = Result<void>;

// Gives the plain DomainError, not the unexpected wrapper, for code that passes an error around or
// stores it before failing; fail(error) turns it into a return value later.
inline DomainError make_error(DomainErrorCode code, std::string detail) {
    return DomainError{code, std::move(detail)};
}

// std::unexpected<DomainError> converts to every Result<T>, so the same call works as the return
// statement of a function of any result type.
inline std::unexpected<DomainError> fail(DomainErrorCode code, std::string detail) {
    return std::unexpected(DomainError{code, std::move(detail)});
}

// Wraps an error already built, for example by make_error, and moves it rather than copying its
// detail text.
inline std::unexpected<DomainError> fail(DomainError error) {
    return std::unexpected(std::move(error));
}

}  // namespace orvex::domain

// Propagates the error of a Result-returning expression, else yields its value.
// (GNU statement expression: GCC and Clang only, which is all we build with.)
#define ORVEX_TRY(...)                                                        \
    ({                                                                        \
        auto&& orvex_try_result_ = (__VA_ARGS__);                             \
        if (!orvex_try_result_.has_value())                                   \
            return ::std::unexpected(::std::move(orvex_try_result_).error()); \
        ::std::move(orvex_try_result_).value();                               \
    })

// Propagates the error of a Status-returning expression.
#define ORVEX_CHECK(...)                                                      \
    do {                                                                      \
        auto&& orvex_check_result_ = (__VA_ARGS__);                           \
        if (!orvex_check_result_.has_value())                                 \
            return ::std::unexpected(::std::move(orvex_check_result_).error()); \
    } while (false)
