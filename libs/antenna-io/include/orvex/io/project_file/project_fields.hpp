#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/storage/word_table.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The field readers every decoder of the project reader uses. They check only
// the JSON shape; rules about values belong to the domain constructors.
//
// Each reader looks its key up in `object`; a missing key and a value of the
// wrong kind fail alike with InvalidProjectData and a detail naming the key
// exactly as given. A value that is not an object counts as having no keys.
// Returned pointers and spans point into `object` and live as long as it does.
namespace orvex::io {

// The value under `key`, or nullptr when the key is missing or `object` is no
// object. For keys whose absence and null differ.
const nlohmann::json* find_field(const nlohmann::json& object, std::string_view key) noexcept;

// InvalidProjectData with a fixed detail text.
domain::DomainError invalid_project_data(std::string detail);

// "{key} must be an object"
domain::Result<const nlohmann::json*> read_object_field(const nlohmann::json& object, std::string_view key);

// "{key} must be an array"; the elements in order.
domain::Result<std::span<const nlohmann::json>> read_array_field(const nlohmann::json& object, std::string_view key);

// "{key} must be a string"
domain::Result<std::string> read_string_field(const nlohmann::json& object, std::string_view key);

// "{key} must be boolean"
domain::Result<bool> read_bool_field(const nlohmann::json& object, std::string_view key);

// "{key} must be finite number"; integers of either sign become the nearest double.
domain::Result<double> read_finite_number_field(const nlohmann::json& object, std::string_view key);

// "{key} must be a string" when missing or not a text; a text that
// parse_object_id refuses fails with that error unchanged.
domain::Result<domain::ObjectId> read_object_id_field(const nlohmann::json& object, std::string_view key);

// Missing or null gives none; otherwise a finite number, else
// "{key} must be finite number or null".
domain::Result<std::optional<double>> read_optional_finite_number(const nlohmann::json& object, std::string_view key);

// "{key} must be an array"; an element that is no finite number fails with
// "Expected finite number".
domain::Result<std::vector<double>> read_finite_number_array(const nlohmann::json& object, std::string_view key);

// "{key} must be a string"; a text the table does not list fails with
// `unsupported`.
template <class Enum, std::size_t N>
domain::Result<Enum> read_word_field(const nlohmann::json& object, std::string_view key,
                                     const Word<Enum> (&table)[N], std::string_view unsupported) {
    const std::string text = ORVEX_TRY(read_string_field(object, key));
    if (const std::optional<Enum> value = value_of(table, text))
        return *value;
    return std::unexpected(invalid_project_data(std::string(unsupported)));
}

// A value read as a whole record: anything but an object fails with
// "{label} must be an object" ("Component", "Attachment", ...).
domain::Status require_record_object(const nlohmann::json& value, std::string_view label);

// The value of a JSON number of any form as a double, when finite; none for
// every other value (texts included).
std::optional<double> finite_number_value(const nlohmann::json& value) noexcept;

inline constexpr std::size_t VISIBLE_NAME_MAX_BYTES = 256;

// 1 to 256 bytes holding at least one byte other than space, tab, CR and LF.
bool is_visible_bounded_name(std::string_view name) noexcept;

}  // namespace orvex::io
