/*
 * Typed field readers over parsed JSON for the project decoders. Each reader looks a key up with
 * find_field and checks the JSON type; on a mismatch it returns an InvalidProjectData error whose
 * text is the key followed by what was expected. find_field answers null for a non-object, so
 * every reader treats a non-object container like a missing key. Numbers go through
 * finite_number_value, which accepts signed and unsigned JSON integers and finite floats as
 * doubles.
 */
#include "orvex/io/project_file/project_fields.hpp"

#include "orvex/domain/values/text.hpp"

#include <cmath>
#include <utility>

namespace orvex::io {

namespace {

using domain::DomainErrorCode;
using nlohmann::json;

// Builds messages such as "metadata must be an object" from the key and a suffix that begins with
// a space.
std::unexpected<domain::DomainError> key_failure(std::string_view key, std::string_view suffix) {
    std::string detail(key);
    detail += suffix;
    return std::unexpected(invalid_project_data(std::move(detail)));
}

}  // namespace

// The pointer refers into object and stays valid only while that JSON value lives unchanged; a
// missing key and a non-object both give null.
const json* find_field(const json& object, std::string_view key) noexcept {
    if (!object.is_object())
        return nullptr;
    const auto& members = object.get_ref<const json::object_t&>();
    const auto it = members.find(key);
    return it == members.end() ? nullptr : &it->second;
}

domain::DomainError invalid_project_data(std::string detail) {
    return domain::make_error(DomainErrorCode::InvalidProjectData, std::move(detail));
}

// Integers are cast to double, so values beyond 2^53 may not come back exact. NaN and infinities
// are refused, and booleans, strings and null are not numbers here.
std::optional<double> finite_number_value(const json& value) noexcept {
    switch (value.type()) {
    case json::value_t::number_unsigned:
        return static_cast<double>(value.get_ref<const json::number_unsigned_t&>());
    case json::value_t::number_integer:
        return static_cast<double>(value.get_ref<const json::number_integer_t&>());
    case json::value_t::number_float: {
        const double number = value.get_ref<const json::number_float_t&>();
        if (!std::isfinite(number))
            return std::nullopt;
        return number;
    }
    default:
        return std::nullopt;
    }
}

domain::Result<const json*> read_object_field(const json& object, std::string_view key) {
    const json* value = find_field(object, key);
    if (value == nullptr || !value->is_object())
        return key_failure(key, " must be an object");
    return value;
}

// The span views the JSON array's own storage, so it is valid only while object lives unmodified;
// an empty array gives an empty span.
domain::Result<std::span<const json>> read_array_field(const json& object, std::string_view key) {
    const json* value = find_field(object, key);
    if (value == nullptr || !value->is_array())
        return key_failure(key, " must be an array");
    const auto& elements = value->get_ref<const json::array_t&>();
    return std::span<const json>(elements.data(), elements.size());
}

domain::Result<std::string> read_string_field(const json& object, std::string_view key) {
    const json* value = find_field(object, key);
    if (value == nullptr || !value->is_string())
        return key_failure(key, " must be a string");
    return value->get_ref<const json::string_t&>();
}

domain::Result<bool> read_bool_field(const json& object, std::string_view key) {
    const json* value = find_field(object, key);
    if (value == nullptr || !value->is_boolean())
        return key_failure(key, " must be boolean");
    return value->get<bool>();
}

// A missing key, a non-number and a non-finite value all give the same message.
domain::Result<double> read_finite_number_field(const json& object, std::string_view key) {
    const json* value = find_field(object, key);
    const std::optional<double> number = value == nullptr ? std::nullopt : finite_number_value(*value);
    if (!number)
        return key_failure(key, " must be finite number");
    return *number;
}

domain::Result<domain::ObjectId> read_object_id_field(const json& object, std::string_view key) {
    const json* value = find_field(object, key);
    if (value == nullptr || !value->is_string())
        return key_failure(key, " must be a string");
    return domain::parse_object_id(value->get_ref<const json::string_t&>());
}

// Unlike read_finite_number_field, a missing key and a JSON null both mean no value; only a
// present, non-null value must be a finite number.
domain::Result<std::optional<double>> read_optional_finite_number(const json& object, std::string_view key) {
    const json* value = find_field(object, key);
    if (value == nullptr || value->is_null())
        return std::optional<double>{};
    const std::optional<double> number = finite_number_value(*value);
    if (!number)
        return key_failure(key, " must be finite number or null");
    return number;
}

// The element error does not name the key; the first non-number or non-finite element stops the
// read.
domain::Result<std::vector<double>> read_finite_number_array(const json& object, std::string_view key) {
    const auto elements = ORVEX_TRY(read_array_field(object, key));
    std::vector<double> numbers;
    numbers.reserve(elements.size());
    for (const json& element : elements) {
        const std::optional<double> number = finite_number_value(element);
        if (!number)
            return std::unexpected(invalid_project_data("Expected finite number"));
        numbers.push_back(*number);
    }
    return numbers;
}

// label takes the place of the key in the message, so a label "material" gives "material must be
// an object".
domain::Status require_record_object(const json& value, std::string_view label) {
    if (!value.is_object())
        return key_failure(label, " must be an object");
    return {};
}

bool is_visible_bounded_name(std::string_view name) noexcept {
    return domain::is_bounded_visible_text(name, VISIBLE_NAME_MAX_BYTES);
}

}  // namespace orvex::io
