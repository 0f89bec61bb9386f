#pragma once

#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/results.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvex::platform {
class ChildProcess;
struct TreeAllowance;
}

namespace orvex::solver {

// Whole seconds plus nanoseconds (below one second); zero when both are.
struct OpenNecDuration {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    [[nodiscard]] bool is_zero() const noexcept { return seconds == 0 && nanoseconds == 0; }
    friend bool operator==(const OpenNecDuration&, const OpenNecDuration&) = default;
};

struct OpenNecConfig {
    std::filesystem::path executable;
    std::optional<std::filesystem::path> temp_root;  // absent: the system temporary directory
    std::uint64_t deck_limit = 8'388'608;
    std::uint64_t output_limit = 8'388'608;
    std::uint64_t stdout_limit = 262'144;
    std::uint64_t stderr_limit = 65'536;
    OpenNecDuration spare_duration_1{5, 0};  // validated only
    OpenNecDuration calculation_timeout{300, 0};
    OpenNecDuration spare_duration_2{1, 0};  // validated only
    // Longest wait between cancel, time-out and output checks; the end of the
    // engine is noticed at once.
    OpenNecDuration poll_interval{0, 20'000'000};
    // Most files, folders and links the engine may make in its run folder.
    std::uint64_t file_limit = 1'024;
};

// The configuration the application uses for a located or entered program.
[[nodiscard]] OpenNecConfig default_opennec_config(std::filesystem::path executable);

// ORVEX_ANTENNA_OPENNEC_EXECUTABLE when set and not empty (unchecked), else
// solver/opennec/onec beside the running program when that is a regular file.
[[nodiscard]] std::optional<std::filesystem::path> locate_opennec_executable();

// Runs the NEC-2 engine as a child process in a fresh directory per call.
// Immutable; several runs may proceed at once.
class OpenNecBackend final : public SolverBackend {
public:
    [[nodiscard]] const BackendIdentity& identity() const noexcept override { return identity_; }
    [[nodiscard]] const BackendCapabilities& capabilities() const noexcept override { return capabilities_; }
    [[nodiscard]] const OpenNecConfig& config() const noexcept { return config_; }

    [[nodiscard]] Result<BackendOutput> calculate(const SolverModel& model, const RunSettings& settings,
                                                  const std::optional<CancelFlag>& cancel) const override;
    // The deck's wires must join no ends but those the model joins.
    [[nodiscard]] std::vector<domain::ValidationDiagnostic> check_model(const SolverModel& model) const override;

private:
    OpenNecBackend(BackendCapabilities capabilities, OpenNecConfig config, BackendIdentity identity)
        : capabilities_(std::move(capabilities)), config_(std::move(config)), identity_(std::move(identity)) {}

    BackendCapabilities capabilities_;
    OpenNecConfig config_;
    BackendIdentity identity_;

    friend Result<OpenNecBackend> new_opennec_backend(OpenNecConfig config);
};

// Absolute paths, non-zero durations and limits, else InvalidSolverSettings.
[[nodiscard]] Result<OpenNecBackend> new_opennec_backend(OpenNecConfig config);

// Removes the run directories under temp_root (the system temporary
// directory when absent) that no running calculation holds: what a killed
// or crashed program left there. The editor calls it at start-up; a
// backend made later for the same root does not look again. Returns how
// many were removed.
std::size_t remove_abandoned_opennec_run_directories(
    const std::optional<std::filesystem::path>& temp_root = std::nullopt);

// new_opennec_backend with default_opennec_config.
[[nodiscard]] Result<OpenNecBackend> make_opennec_backend(std::filesystem::path executable);

// The runner behind OpenNecBackend::calculate.
[[nodiscard]] Result<BackendOutput> run_opennec_backend(const OpenNecBackend& backend, const SolverModel& model,
                                                        const RunSettings& settings,
                                                        const std::optional<CancelFlag>& cancel);

// Runner helpers.
[[nodiscard]] Status write_opennec_input_file(const std::filesystem::path& path, std::string_view bytes);
[[nodiscard]] Result<std::string> read_limited_output_file(const std::filesystem::path& path, std::uint64_t limit,
                                                           bool required);
[[nodiscard]] Status check_running_output_size(const std::filesystem::path& path, std::uint64_t limit,
                                               platform::ChildProcess& process);
// Everything in the run directory and its subfolders holds at most `limit`
// bytes in at most `file_limit` entries, the runner's own files counting
// only past their allowances. Else, or when the directory cannot be read
// through, the process is killed and the run fails with what happened.
[[nodiscard]] Status check_running_engine_files(const std::filesystem::path& directory, std::uint64_t limit,
                                                std::uint64_t file_limit,
                                                std::span<const platform::TreeAllowance> runner_files,
                                                platform::ChildProcess& process);
void kill_opennec_process(platform::ChildProcess& process) noexcept;
// The first 512 bytes as readable one-line-ish text for an error message.
[[nodiscard]] std::string make_stderr_excerpt(std::string_view bytes);

}  // namespace orvex::solver
