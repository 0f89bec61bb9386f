#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/io/storage/atomic_file.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace orvex::io {

// The codes a caller of read_limited_regular_file wants its failures to carry.
struct FileReadErrorCodes {
    domain::DomainErrorCode open_code;   // cannot inspect, not a regular file, cannot open
    domain::DomainErrorCode read_code;   // a read from the open file fails
    domain::DomainErrorCode limit_code;  // larger than the limit, or grew beyond it
};

inline constexpr FileReadErrorCodes PROJECT_FILE_READ_CODES{
    domain::DomainErrorCode::ProjectFileOpenFailed,
    domain::DomainErrorCode::ProjectFileReadFailed,
    domain::DomainErrorCode::ProjectResourceLimitExceeded,
};

inline constexpr FileReadErrorCodes RECOVERY_FILE_READ_CODES{
    domain::DomainErrorCode::RecoveryFileReadFailed,
    domain::DomainErrorCode::RecoveryFileReadFailed,
    domain::DomainErrorCode::RecoveryResourceLimitExceeded,
};

inline constexpr FileReadErrorCodes EDITOR_SETTINGS_READ_CODES{
    domain::DomainErrorCode::ApplicationSettingsReadFailed,
    domain::DomainErrorCode::ApplicationSettingsReadFailed,
    domain::DomainErrorCode::InvalidApplicationSettings,
};

// Reads a whole regular file of at most `limit` bytes. Anything else at the
// path (directory, symbolic link, FIFO, device, socket) is refused without
// blocking, and the file is judged by the descriptor that is read, so an
// entry swapped after the first look cannot slip through.
domain::Result<std::string> read_limited_regular_file(const std::filesystem::path& path, std::uint64_t limit,
                                                      FileReadErrorCodes codes);

// The absolute, lexically normal form of the path ("." dropped, ".." applied
// to the text). No link is resolved; only the current directory is asked.
domain::Result<std::filesystem::path> normalize_project_path(const std::filesystem::path& path,
                                                             domain::DomainErrorCode code);

// The normalized path, provided its file name ends in ".wyro" (any letter case).
domain::Result<std::filesystem::path> require_project_extension(const std::filesystem::path& path);

// Whether two paths name one file: their canonical forms when both resolve,
// else the paths as given, compared component by component.
bool same_project_path(const std::filesystem::path& first, const std::filesystem::path& second);

// ---------------------------------------------------------------------------
// Saving

// Encodes the document and replaces the file at the normalized path with the
// text atomically. A path without the .wyro extension, a document that
// cannot be encoded, or a text that PROJECT_FILE_LIMITS would refuse on
// reopening (ProjectResourceLimitExceeded, naming the limit) writes nothing;
// a failed write leaves the old file as it was. The report carries the
// normalized path. `hook` may be null.
domain::Result<AtomicWriteReport> save_project_file(const std::shared_ptr<AtomicWriteFaultHook>& hook,
                                                    const std::filesystem::path& path,
                                                    const domain::AntennaDocument& document);

// ---------------------------------------------------------------------------
// Loading

struct LoadedProject {
    // Migrated to the current format and validated.
    domain::AntennaDocument document;
    // The absolute, lexically normal path that was read.
    std::filesystem::path path;
    // The formatVersion the file declared before migration.
    std::uint64_t source_format_version = 0;
};

// Reads the .wyro file at the normalized path within `limits.max_input_bytes`
// and decodes it. Path and read failures come back as they are; a failure to
// decode is prefixed with "Cannot load project '<path>': ". No file changes.
domain::Result<LoadedProject> load_project_file(const std::filesystem::path& path, const ProjectLimits& limits);

}  // namespace orvex::io
