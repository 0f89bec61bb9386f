/*
 * Handles 16-byte identifiers written in the canonical 36-character UUID form of 32 hex digits and
 * four hyphens, plus a checked revision counter. parse_object_id accepts hex in either case,
 * requires hyphens at positions 8, 13, 18 and 23, and rejects the all-zero ID. to_string prints
 * lowercase. new_random_object_id fills the bytes from platform randomness and stamps version and
 * variant bits.
 */
#include "orvex/domain/values/object_id.hpp"

#include "orvex/platform/random.hpp"

#include <limits>

namespace orvex::domain {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

bool is_separator_position(std::size_t i) noexcept {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

int hex_value(char c) noexcept {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string ObjectId::to_string() const {
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving hex groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += HEX_DIGITS[bytes_[i] >> 4];
        text += HEX_DIGITS[bytes_[i] & 0x0f];
    }
    return text;
}

std::string ObjectId::debug_string() const {
    return "ObjectId(" + to_string() + ")";
}

Result<ObjectId> parse_object_id(std::string_view text) {
    if (text.size() != 36)
        return fail(DomainErrorCode::InvalidObjectId, "Object ID must contain exactly 36 characters");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_separator_position(i) && text[i] != '-')
            return fail(DomainErrorCode::InvalidObjectId, "Object ID separators must use the canonical UUID positions");
    }
    ObjectId::Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_separator_position(i))
            continue;
        const int value = hex_value(text[i]);
        if (value < 0)
            return fail(DomainErrorCode::InvalidObjectId, "Object ID contains a non-hexadecimal character");
        // Even nibble counts fill a byte's high half and odd ones its low half, so "a5" yields
        // 0xa5.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
        ++nibble;
    }
    bool all_zero = true;
    for (const auto b : bytes)
        all_zero = all_zero && b == 0;
    if (all_zero)
        return fail(DomainErrorCode::InvalidObjectId, "The nil Object ID is reserved as invalid");
    return ObjectId{bytes};
}

ObjectId new_random_object_id() {
    const auto random = platform::os_random_bytes<16>();
    ObjectId::Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(random[i]);
    // Forces version nibble 4 and top bits 10 in byte 8; byte 6 is then nonzero, so a random ID is
    // never the nil ID that parsing rejects.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    return ObjectId{bytes};
}

DomainError revision_overflow_error() {
    return make_error(DomainErrorCode::RevisionOverflow, "Document revision cannot advance beyond its maximum value");
}

Result<std::uint64_t> advance_revision(std::uint64_t revision) {
    // Stops at the maximum instead of wrapping around to zero.
    if (revision == std::numeric_limits<std::uint64_t>::max())
        return fail(revision_overflow_error());
    return revision + 1;
}

}  // namespace orvex::domain
