#include "orvex/io/storage/json_limits.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace orvex::io {

namespace {

using domain::DomainErrorCode;
using nlohmann::json;

constexpr std::string_view MALFORMED_JSON = "Input is not valid duplicate-free UTF-8 JSON";
constexpr std::string_view TRAILING_JSON = "Input has trailing JSON data";

// The reader's own nesting bound; every preset's pre-scan limit is lower.
constexpr std::size_t STRICT_PARSER_MAX_DEPTH = 128;

// Bytes counted for every value in the allocation estimates.
constexpr std::uint64_t BYTES_PER_VALUE = 64;

std::unexpected<domain::DomainError> limit_exceeded(std::string_view detail) {
    return domain::fail(DomainErrorCode::ProjectResourceLimitExceeded, std::string(detail));
}

// Which of the nine limits a failure broke, for callers that must name it.
enum class LimitField : std::uint8_t {
    max_input_bytes,
    max_nesting_depth,
    max_object_count,
    max_object_members,
    max_array_items,
    max_value_count,
    max_string_bytes,
    max_total_string_bytes,
    max_allocation_estimate,
};

std::string_view field_name(LimitField field) noexcept {
    switch (field) {
    case LimitField::max_input_bytes: return "max_input_bytes";
    case LimitField::max_nesting_depth: return "max_nesting_depth";
    case LimitField::max_object_count: return "max_object_count";
    case LimitField::max_object_members: return "max_object_members";
    case LimitField::max_array_items: return "max_array_items";
    case LimitField::max_value_count: return "max_value_count";
    case LimitField::max_string_bytes: return "max_string_bytes";
    case LimitField::max_total_string_bytes: return "max_total_string_bytes";
    case LimitField::max_allocation_estimate: return "max_allocation_estimate";
    }
    return "max_input_bytes";
}

std::uint64_t field_value(const ProjectLimits& limits, LimitField field) noexcept {
    switch (field) {
    case LimitField::max_input_bytes: return limits.max_input_bytes;
    case LimitField::max_nesting_depth: return limits.max_nesting_depth;
    case LimitField::max_object_count: return limits.max_object_count;
    case LimitField::max_object_members: return limits.max_object_members;
    case LimitField::max_array_items: return limits.max_array_items;
    case LimitField::max_value_count: return limits.max_value_count;
    case LimitField::max_string_bytes: return limits.max_string_bytes;
    case LimitField::max_total_string_bytes: return limits.max_total_string_bytes;
    case LimitField::max_allocation_estimate: return limits.max_allocation_estimate;
    }
    return 0;
}

std::unexpected<domain::DomainError> breach(LimitField& breached, LimitField field, std::string_view detail) {
    breached = field;
    return limit_exceeded(detail);
}

std::unexpected<domain::DomainError> malformed(std::string_view detail) {
    return domain::fail(DomainErrorCode::MalformedProjectJson, std::string(detail));
}

bool checked_add(std::uint64_t& counter, std::uint64_t amount) noexcept {
    return !__builtin_add_overflow(counter, amount, &counter);
}

bool limits_usable(const ProjectLimits& l) noexcept {
    return l.max_input_bytes != 0 && l.max_nesting_depth != 0 && l.max_object_count != 0 &&
           l.max_object_members != 0 && l.max_array_items != 0 && l.max_value_count != 0 &&
           l.max_string_bytes != 0 && l.max_total_string_bytes != 0 && l.max_allocation_estimate != 0 &&
           l.max_allocation_estimate >= l.max_input_bytes;
}

// input bytes + 64 x values + 2 x string bytes, shared by the pre-scan and the walk.
domain::Status check_allocation_estimate(std::uint64_t input_bytes, std::uint64_t values,
                                         std::uint64_t string_bytes, const ProjectLimits& limits,
                                         LimitField& breached) {
    std::uint64_t value_bytes = 0;
    std::uint64_t doubled_strings = 0;
    std::uint64_t estimate = input_bytes;
    if (__builtin_mul_overflow(values, BYTES_PER_VALUE, &value_bytes) ||
        __builtin_mul_overflow(string_bytes, std::uint64_t{2}, &doubled_strings) ||
        !checked_add(estimate, value_bytes) || !checked_add(estimate, doubled_strings))
        return breach(breached, LimitField::max_allocation_estimate, "Project allocation estimate overflowed");
    if (estimate > limits.max_allocation_estimate)
        return breach(breached, LimitField::max_allocation_estimate, "Project allocation estimate exceeds its limit");
    return {};
}

enum ByteClass : std::uint8_t { Other, Quote, Separator, Opening, Closing, Backslash };

// How the pre-scan sees each byte outside a string and inside one.
constexpr std::array<ByteClass, 256> OUTSIDE_STRING = [] {
    std::array<ByteClass, 256> table{};
    table['"'] = Quote;
    table[','] = Separator;
    table[':'] = Separator;
    table['['] = Opening;
    table['{'] = Opening;
    table[']'] = Closing;
    table['}'] = Closing;
    return table;
}();

constexpr std::array<ByteClass, 256> INSIDE_STRING = [] {
    std::array<ByteClass, 256> table{};
    table['"'] = Quote;
    table['\\'] = Backslash;
    return table;
}();

// One constant-memory pass over the raw bytes before anything is allocated.
// It does not judge the syntax; it only bounds what a parse could build.
domain::Status prescan(std::string_view text, const ProjectLimits& limits, LimitField& breached) {
    std::uint64_t structural = 1;
    std::uint64_t depth = 0;
    std::uint64_t current_string = 0;
    std::uint64_t total_strings = 0;
    bool in_string = false;
    bool escaped = false;

    const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;

    // Counts string bytes; the limit tests follow the addition. A run of bytes
    // is counted at once: both tests are monotone, so it fails exactly when
    // counting byte by byte would.
    auto count_string_bytes = [&](std::uint64_t n) -> domain::Status {
        if (!checked_add(current_string, n))
            return breach(breached, LimitField::max_string_bytes, "Project string size overflowed");
        if (current_string > limits.max_string_bytes)
            return breach(breached, LimitField::max_string_bytes, "Project encoded strings exceed their limits");
        if (n > limits.max_total_string_bytes - total_strings)
            return breach(breached, LimitField::max_total_string_bytes, "Project encoded strings exceed their limits");
        if (!checked_add(total_strings, n))
            return breach(breached, LimitField::max_total_string_bytes, "Project total string size overflowed");
        return {};
    };
    auto count_structural = [&]() -> domain::Status {
        if (!checked_add(structural, 1))
            return breach(breached, LimitField::max_value_count, "Project structural count overflowed");
        if (structural > limits.max_value_count)
            return breach(breached, LimitField::max_value_count, "Project structural value estimate exceeds its limit");
        return {};
    };

    while (i < size) {
        if (in_string) {
            if (escaped) {
                escaped = false;
                ORVEX_CHECK(count_string_bytes(1));
                ++i;
                continue;
            }
            std::size_t run_end = i;
            while (run_end < size && INSIDE_STRING[data[run_end]] == Other)
                ++run_end;
            if (run_end > i)
                ORVEX_CHECK(count_string_bytes(run_end - i));
            i = run_end;
            if (i == size)
                break;
            if (INSIDE_STRING[data[i]] == Quote) {
                in_string = false;
                current_string = 0;
            } else {
                escaped = true;
                ORVEX_CHECK(count_string_bytes(1));
            }
            ++i;
            continue;
        }

        while (i < size && OUTSIDE_STRING[data[i]] == Other)
            ++i;
        if (i == size)
            break;
        switch (OUTSIDE_STRING[data[i]]) {
        case Quote:
            in_string = true;
            break;
        case Separator:
            ORVEX_CHECK(count_structural());
            break;
        case Opening:
            if (!checked_add(depth, 1))
                return breach(breached, LimitField::max_nesting_depth, "Project nesting overflowed");
            if (depth > limits.max_nesting_depth)
                return breach(breached, LimitField::max_nesting_depth, "Project nesting exceeds its limit");
            ORVEX_CHECK(count_structural());
            break;
        case Closing:
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
        ++i;
    }

    return check_allocation_estimate(size, structural, total_strings, limits, breached);
}

bool is_digit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Reads a JSON number token with from_chars, never with the locale-dependent
// C library. The token has passed the JSON grammar already; the lexer may have
// swapped the decimal point for the locale's, so anything that is not a digit,
// a sign or an exponent mark is the decimal point.
bool read_finite_double(const std::string& token, double& value) {
    const auto is_number_char = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E' || c == '.';
    };
    std::string mapped;
    std::string_view text = token;
    for (const char c : token) {
        if (!is_number_char(c)) {
            mapped = token;
            for (char& m : mapped) {
                if (!is_number_char(m))
                    m = '.';
            }
            text = mapped;
            break;
        }
    }
    const char* const first = text.data();
    const char* const last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (end != last)
        return false;
    if (error == std::errc{})
        return std::isfinite(value);
    if (error != std::errc::result_out_of_range)
        return false;

    // Out of range: decide between overflow (refused) and underflow (a signed
    // zero) from the decimal exponent of the first significant digit.
    const bool negative = text.front() == '-';
    std::size_t pos = negative ? 1 : 0;
    std::int64_t integer_digits = 0;
    std::int64_t leading_zeros = 0;  // zeros before the first significant digit
    bool significant = false;
    const auto scan_digits = [&](bool integer_part) {
        for (; pos < text.size() && is_digit(text[pos]); ++pos) {
            significant = significant || text[pos] != '0';
            leading_zeros += significant ? 0 : 1;
            integer_digits += integer_part ? 1 : 0;
        }
    };
    scan_digits(true);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        scan_digits(false);
    }
    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        const bool exponent_negative = pos < text.size() && text[pos] == '-';
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        constexpr std::int64_t saturation = std::int64_t{1} << 40;
        for (; pos < text.size(); ++pos)
            exponent = std::min(saturation, exponent * 10 + (text[pos] - '0'));
        if (exponent_negative)
            exponent = -exponent;
    }
    if (integer_digits - 1 - leading_zeros + exponent >= 0)
        return false;
    value = negative ? -0.0 : 0.0;
    return true;
}

enum class StrictFailure { None, Malformed, Trailing };

// Builds the tree from the parser's events and keeps the strictness the
// parser does not have: unique keys per object, finite numbers, depth.
class StrictTreeBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }

    bool number_unsigned(number_unsigned_t value) {
        if (value == 0 && open_.empty())
            root_is_bare_zero_ = true;
        return put(value);
    }

    bool number_integer(number_integer_t value) {
        // The lexer hands "-0" over as the signed integer 0; it is not a
        // negative integer, and the sign of the zero must survive.
        if (value == 0) {
            if (open_.empty())
                root_is_bare_zero_ = true;
            return put(-0.0);
        }
        return put(value);
    }

    bool number_float(number_float_t, const string_t& token) {
        double value = 0.0;
        if (!read_finite_double(token, value))
            return reject();
        return put(value);
    }

    bool string(string_t& value) { return put(std::move(value)); }

    bool binary(binary_t&) { return reject(); }

    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }

    bool key(string_t& name) {
        auto& members = open_.back()->get_ref<json::object_t&>();
        const std::size_t before = members.size();
        // Our own files list keys in ascending order, so the end is the usual
        // place; the hint costs nothing when it is wrong.
        const auto slot = members.try_emplace(members.end(), std::move(name));
        if (members.size() == before)
            return reject();
        member_slot_ = &slot->second;
        return true;
    }

    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const json::exception&) {
        // Once the root value is complete, whatever the parser stumbles over
        // is data after it.
        failure_ = root_complete_ ? StrictFailure::Trailing : StrictFailure::Malformed;
        return false;
    }

    [[nodiscard]] StrictFailure failure() const noexcept { return failure_; }
    [[nodiscard]] bool root_is_bare_zero() const noexcept { return root_is_bare_zero_; }
    json take_root() { return std::move(root_); }

private:
    bool reject() {
        failure_ = StrictFailure::Malformed;
        return false;
    }

    template <class Value>
    bool put(Value&& value) {
        if (open_.empty()) {
            root_ = json(std::forward<Value>(value));
            root_complete_ = true;
            return true;
        }
        json& parent = *open_.back();
        if (parent.is_array())
            parent.get_ref<json::array_t&>().emplace_back(std::forward<Value>(value));
        else
            *member_slot_ = json(std::forward<Value>(value));
        return true;
    }

    bool open(json::value_t kind) {
        if (open_.size() >= STRICT_PARSER_MAX_DEPTH)
            return reject();
        json* created = nullptr;
        if (open_.empty()) {
            root_ = json(kind);
            created = &root_;
        } else if (json& parent = *open_.back(); parent.is_array()) {
            // The new container stays the last item until it is closed, so
            // the pointer survives: nothing else is appended meanwhile.
            auto& items = parent.get_ref<json::array_t&>();
            items.emplace_back(kind);
            created = &items.back();
        } else {
            *member_slot_ = json(kind);
            created = member_slot_;
        }
        open_.push_back(created);
        return true;
    }

    bool close() {
        open_.pop_back();
        if (open_.empty())
            root_complete_ = true;
        return true;
    }

    json root_;
    std::vector<json*> open_;
    json* member_slot_ = nullptr;
    bool root_complete_ = false;
    bool root_is_bare_zero_ = false;
    StrictFailure failure_ = StrictFailure::None;
};

bool is_json_whitespace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A root "0" or "-0" directly followed by a digit is a number with a leading
// zero, not a value followed by data.
bool leading_zero_number(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && is_json_whitespace(text[i]))
        ++i;
    if (i < text.size() && text[i] == '-')
        ++i;
    return i + 1 < text.size() && text[i] == '0' && is_digit(text[i + 1]);
}

struct StrictParse {
    json value;
    StrictFailure failure = StrictFailure::None;
};

// One RFC 8259 value, leading whitespace skipped, and nothing but whitespace
// after it.
StrictParse parse_strict_json_value(std::string_view text) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    // The parser skips a byte-order mark silently; a strict reader must not.
    if (text.starts_with(byte_order_mark))
        return {json(), StrictFailure::Malformed};

    StrictTreeBuilder builder;
    const char* const first = text.data();
    const bool parsed = json::sax_parse(first, first + text.size(), &builder, json::input_format_t::json,
                                        /*strict=*/true, /*ignore_comments=*/false);
    if (parsed) {
        // The parser takes a NUL byte for the end of the input. A NUL inside a
        // string or before the value is complete fails the parse, so one that
        // is still in the text lies after the value.
        if (std::memchr(first, '\0', text.size()) != nullptr)
            return {json(), StrictFailure::Trailing};
        return {builder.take_root(), StrictFailure::None};
    }
    StrictFailure failure = builder.failure();
    if (failure == StrictFailure::Trailing && builder.root_is_bare_zero() && leading_zero_number(text))
        failure = StrictFailure::Malformed;
    if (failure == StrictFailure::None)
        failure = StrictFailure::Malformed;
    return {json(), failure};
}

struct TreeCounts {
    std::uint64_t values = 0;
    std::uint64_t objects = 0;
    std::uint64_t string_bytes = 0;
};

domain::Status measure_string(std::uint64_t length, TreeCounts& counts, const ProjectLimits& limits,
                              LimitField& breached) {
    if (length > limits.max_string_bytes)
        return breach(breached, LimitField::max_string_bytes, "Project string exceeds its limit");
    if (!checked_add(counts.string_bytes, length))
        return breach(breached, LimitField::max_total_string_bytes, "Project string bytes overflowed");
    if (counts.string_bytes > limits.max_total_string_bytes)
        return breach(breached, LimitField::max_total_string_bytes, "Project total string bytes exceed their limit");
    return {};
}

// Visits the last value pushed first (last array item and greatest key lead),
// with an explicit stack so a deep tree costs no recursion.
domain::Status walk_tree(const json& root, std::uint64_t input_bytes, const ProjectLimits& limits,
                         LimitField& breached) {
    TreeCounts counts;
    std::vector<const json*> pending;
    pending.push_back(&root);
    while (!pending.empty()) {
        const json& value = *pending.back();
        pending.pop_back();

        if (!checked_add(counts.values, 1))
            return breach(breached, LimitField::max_value_count, "Project value count overflowed");
        if (counts.values > limits.max_value_count)
            return breach(breached, LimitField::max_value_count, "Project value count exceeds its limit");

        switch (value.type()) {
        case json::value_t::string:
            ORVEX_CHECK(measure_string(value.get_ref<const json::string_t&>().size(), counts, limits, breached));
            break;
        case json::value_t::array: {
            const auto& items = value.get_ref<const json::array_t&>();
            if (items.size() > limits.max_array_items)
                return breach(breached, LimitField::max_array_items, "Project array exceeds its item limit");
            for (const json& item : items)
                pending.push_back(&item);
            break;
        }
        case json::value_t::object: {
            if (!checked_add(counts.objects, 1))
                return breach(breached, LimitField::max_object_count, "Project object count overflowed");
            if (counts.objects > limits.max_object_count)
                return breach(breached, LimitField::max_object_count, "Project object count exceeds its limit");
            const auto& members = value.get_ref<const json::object_t&>();
            if (members.size() > limits.max_object_members)
                return breach(breached, LimitField::max_object_members, "Project object exceeds its member limit");
            for (const auto& [key, member] : members) {
                ORVEX_CHECK(measure_string(key.size(), counts, limits, breached));
                pending.push_back(&member);
            }
            break;
        }
        default:
            break;
        }
    }
    return check_allocation_estimate(input_bytes, counts.values, counts.string_bytes, limits, breached);
}

}  // namespace

domain::Result<json> parse_json_with_limits(std::string_view text, const ProjectLimits& limits) {
    if (!limits_usable(limits))
        return domain::fail(DomainErrorCode::InvalidArgument, "Project limits must be non-zero");
    if (text.size() > limits.max_input_bytes)
        return limit_exceeded("Project input exceeds its byte limit");
    LimitField breached = LimitField::max_input_bytes;
    ORVEX_CHECK(prescan(text, limits, breached));

    StrictParse parse = parse_strict_json_value(text);
    if (parse.failure == StrictFailure::Malformed)
        return malformed(MALFORMED_JSON);
    if (parse.failure == StrictFailure::Trailing)
        return malformed(TRAILING_JSON);

    ORVEX_CHECK(walk_tree(parse.value, text.size(), limits, breached));
    return std::move(parse.value);
}

domain::Status check_encoded_json_limits(std::string_view text, const json& value, const ProjectLimits& limits) {
    if (!limits_usable(limits))
        return domain::fail(DomainErrorCode::InvalidArgument, "Project limits must be non-zero");
    LimitField breached = LimitField::max_input_bytes;
    domain::Status status = text.size() > limits.max_input_bytes
                                ? domain::Status(limit_exceeded("Project input exceeds its byte limit"))
                                : prescan(text, limits, breached);
    if (status)
        status = walk_tree(value, text.size(), limits, breached);
    if (status)
        return {};
    std::string detail = "Cannot write a file that could not be opened again: ";
    detail += status.error().detail;
    detail += " (";
    detail += field_name(breached);
    detail += " = ";
    detail += std::to_string(field_value(limits, breached));
    detail += ")";
    return domain::fail(DomainErrorCode::ProjectResourceLimitExceeded, std::move(detail));
}

}  // namespace orvex::io
