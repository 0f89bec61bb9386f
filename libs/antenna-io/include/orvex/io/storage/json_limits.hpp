#pragma once

#include "orvex/domain/values/error.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

namespace orvex::io {

// Bounds for reading one JSON document from disk. All nine must be non-zero
// and the allocation estimate must cover at least the input itself.
struct ProjectLimits {
    std::uint64_t max_input_bytes = 0;
    std::uint64_t max_nesting_depth = 0;
    std::uint64_t max_object_count = 0;
    std::uint64_t max_object_members = 0;
    std::uint64_t max_array_items = 0;
    std::uint64_t max_value_count = 0;
    std::uint64_t max_string_bytes = 0;
    std::uint64_t max_total_string_bytes = 0;
    std::uint64_t max_allocation_estimate = 0;

    friend bool operator==(const ProjectLimits&, const ProjectLimits&) = default;
};

inline constexpr ProjectLimits PROJECT_FILE_LIMITS{
    .max_input_bytes = 16'777'216,
    .max_nesting_depth = 64,
    .max_object_count = 20'000,
    .max_object_members = 256,
    .max_array_items = 10'000,
    .max_value_count = 100'000,
    .max_string_bytes = 65'536,
    .max_total_string_bytes = 8'388'608,
    .max_allocation_estimate = 67'108'864,
};

inline constexpr ProjectLimits RECOVERY_ENVELOPE_LIMITS{
    .max_input_bytes = 16'842'752,
    .max_nesting_depth = 64,
    .max_object_count = 20'000,
    .max_object_members = 256,
    .max_array_items = 10'000,
    .max_value_count = 100'000,
    .max_string_bytes = 65'536,
    .max_total_string_bytes = 8'388'608,
    .max_allocation_estimate = 67'174'400,
};

inline constexpr ProjectLimits EDITOR_SETTINGS_LIMITS{
    .max_input_bytes = 65'536,
    .max_nesting_depth = 64,
    .max_object_count = 20'000,
    .max_object_members = 256,
    .max_array_items = 10'000,
    .max_value_count = 100'000,
    .max_string_bytes = 65'536,
    .max_total_string_bytes = 8'388'608,
    .max_allocation_estimate = 2'097'152,
};

// Parses one strict JSON document (RFC 8259: no byte-order mark, comments,
// duplicate keys after unescaping, non-finite numbers or trailing data) after
// measuring the raw bytes against the limits, then measures the tree again.
//
// Numbers keep their kind: a non-negative integer that fits is unsigned, a
// negative one that fits is signed, everything else (also "-0") is a finite
// double. Objects iterate their keys in ascending byte order.
//
// The text is a byte range: a NUL byte inside it is just another byte.
domain::Result<nlohmann::json> parse_json_with_limits(std::string_view text, const ProjectLimits& limits);

// Whether parse_json_with_limits would accept `text` under `limits` as far as
// the limits go: the same byte test and pre-scan of the text, and the same
// walk, over `value`, which must be the value the text was written from (the
// tree a parse of the text gives back). Writers call it before they write, so
// that nothing is saved that could not be opened again. A broken limit fails
// with ProjectResourceLimitExceeded and "Cannot write a file that could not be
// opened again: <the reader's message> (<limit field> = <its value>)".
domain::Status check_encoded_json_limits(std::string_view text, const nlohmann::json& value,
                                         const ProjectLimits& limits);

}  // namespace orvex::io
