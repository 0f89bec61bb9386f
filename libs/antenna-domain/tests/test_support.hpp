#pragma once

// Shorthands and assertions shared by the domain tests. The shorthands unwrap
// values the test knows to be valid, so a bad literal fails the test at once.

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::domain::test_support {

inline ObjectId id_of(std::string_view text) { return parse_object_id(text).value(); }

// "00000000-0000-4000-8000-" followed by n in twelve hexadecimal digits.
inline ObjectId nth_id(std::uint64_t n) {
    char digits[12];
    const auto r = std::to_chars(digits, digits + sizeof digits, n, 16);
    std::string text = "00000000-0000-4000-8000-";
    text.append(12 - static_cast<std::size_t>(r.ptr - digits), '0');
    text.append(digits, r.ptr);
    return parse_object_id(text).value();
}

inline Length metres(double value) { return new_length(value).value(); }
inline Length m(double meters) { return new_length(meters).value(); }
inline Vector3 vec(double x, double y, double z) { return new_vector3(x, y, z).value(); }
inline Point3 pt(double x, double y, double z) { return new_point3(x, y, z).value(); }
inline SegmentationPreference manual(std::uint32_t count) { return new_manual_segmentation(count).value(); }
// Eleven manual segments: the count the generation fixtures are built around.
inline SegmentationPreference segments() { return new_manual_segmentation(11).value(); }
inline ObjectId copper() { return new_builtin_copper().id; }
inline Angle radians(double value) { return new_angle(value).value(); }
inline Angle rad(double radians) { return new_angle(radians).value(); }
inline AttachmentName attachment(std::string text) { return new_attachment_name(std::move(text)).value(); }
inline YagiDiameterSection sec(double half_length, double diameter) { return {m(half_length), m(diameter)}; }

template <class T>
ComponentPtr share(Result<T> component) {
    return std::make_shared<const T>(std::move(component).value());
}

inline AntennaDocument document_of(std::vector<ComponentPtr> components) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    return d;
}

inline GeneratedGeometry generated(const AntennaDocument& document) {
    auto geometry = generate_geometry(document);
    EXPECT_TRUE(geometry) << geometry.error().display();
    return geometry ? std::move(*geometry) : GeneratedGeometry{};
}

// (source ID, label, part label) of every source of a node.
struct SourceText {
    ObjectId id;
    std::string label;
    std::optional<std::string> part;
    friend bool operator==(const SourceText&, const SourceText&) = default;
};

inline std::vector<SourceText> sources_of(const GeneratedNode& node) {
    std::vector<SourceText> out;
    for (const GeneratedSource& source : node.sources)
        out.push_back(SourceText{source.source_id(), source.label(), source.part_label()});
    return out;
}

// The result failed with exactly this error.
void expect_error(const auto& result, const DomainError& error, const std::string& label) {
    ASSERT_FALSE(result) << label;
    EXPECT_EQ(result.error(), error) << label;
}

// The result failed with this code and detail.
void expect_error(const auto& result, DomainErrorCode code, std::string_view detail, const std::string& label) {
    ASSERT_FALSE(result) << label;
    EXPECT_EQ(result.error().code, code) << label;
    EXPECT_EQ(result.error().detail, detail) << label;
}

}  // namespace orvex::domain::test_support
