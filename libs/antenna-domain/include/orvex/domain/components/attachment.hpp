/*
 * Declares value types for where an attachment sits on a component: a checked attachment name, a
 * reference to a named point on another component, and a normalized position along a labelled
 * conductor. SemanticAttachment pairs a component ID with either location through a variant. Every
 * factory except center_attachment_of and base_attachment_of returns a Result, so it may refuse
 * its input.
 */
#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace orvex::domain {

inline constexpr std::size_t ATTACHMENT_NAME_MAX_BYTES = 64;
inline constexpr std::size_t CONDUCTOR_LABEL_MAX_BYTES = 128;

// 1..64 bytes of visible text, compared byte for byte.
class AttachmentName {
public:
    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    friend bool operator==(const AttachmentName&, const AttachmentName&) = default;

private:
    // Private, with new_attachment_name as the only friend, so outside this class a new name comes
    // only from that factory or a copy of an existing one.
    explicit AttachmentName(std::string text) : text_(std::move(text)) {}
    std::string text_;
    friend Result<AttachmentName> new_attachment_name(std::string text);
};

// A Radial System's parent: a named point on another component.
struct NamedAttachmentReference {
    ObjectId component_id;
    AttachmentName attachment;
    friend bool operator==(const NamedAttachmentReference&, const NamedAttachmentReference&) = default;
};

// A position along one labelled conductor: 0 at its start, 1 at its end.
struct NormalizedConductorLocation {
    std::string sub_element_id;
    double normalized_position = 0.0;
    friend bool operator==(const NormalizedConductorLocation&, const NormalizedConductorLocation&) = default;
};

using AttachmentLocation = std::variant<AttachmentName, NormalizedConductorLocation>;

struct SemanticAttachment {
    ObjectId component_id;
    AttachmentLocation location;
    // The defaulted equality compares the component ID, then the variant; two locations holding
    // different alternatives never compare equal.
    friend bool operator==(const SemanticAttachment&, const SemanticAttachment&) = default;
};

Result<AttachmentName> new_attachment_name(std::string text);
Result<SemanticAttachment> new_named_attachment_reference(ObjectId component_id, std::string name);
Result<SemanticAttachment> new_named_attachment_reference_from_text(ObjectId component_id, std::string_view name);
SemanticAttachment center_attachment_of(ObjectId component_id);
NamedAttachmentReference base_attachment_of(ObjectId component_id);
Result<SemanticAttachment> new_normalized_conductor_location(ObjectId component_id, std::string_view sub_element_id,
                                                             double position);

}  // namespace orvex::domain
