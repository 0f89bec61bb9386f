#pragma once

#include "orvex/domain/values/error.hpp"

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orvex::domain {

// A non-nil 128-bit UUID; bytes in text order. Ordered by bytes, which is the
// order of the canonical texts.
class ObjectId {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    [[nodiscard]] const Bytes& bytes() const noexcept { return bytes_; }

    // Canonical lower-case 36-character text.
    [[nodiscard]] std::string to_string() const;
    // "ObjectId(<canonical text>)"
    [[nodiscard]] std::string debug_string() const;

    friend bool operator==(const ObjectId&, const ObjectId&) = default;
    friend auto operator<=>(const ObjectId&, const ObjectId&) = default;

private:
    explicit ObjectId(const Bytes& bytes) noexcept : bytes_(bytes) {}
    Bytes bytes_{};

    friend Result<ObjectId> parse_object_id(std::string_view text);
    friend ObjectId new_random_object_id();
};

Result<ObjectId> parse_object_id(std::string_view text);

// Random version-4 identity from the operating system's random source.
ObjectId new_random_object_id();

// An advance beyond the largest unsigned 64-bit revision.
DomainError revision_overflow_error();

// revision + 1, or revision_overflow_error at the maximum.
Result<std::uint64_t> advance_revision(std::uint64_t revision);

}  // namespace orvex::domain

template <>
struct std::hash<orvex::domain::ObjectId> {
    std::size_t operator()(const orvex::domain::ObjectId& id) const noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (const auto b : id.bytes()) {
            h ^= b;
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};
