/*
 * Builds semantic attachments, which tie a component ID either to a checked attachment name or to
 * a normalized position along one of its conductors. Every name passes through
 * new_attachment_name, so the fixed Center and Base helpers rely on their literals passing the
 * visible-text check and call value() directly.
 */
#include "orvex/domain/components/attachment.hpp"

#include "orvex/domain/values/text.hpp"

#include <cmath>

namespace orvex::domain {

Result<AttachmentName> new_attachment_name(std::string text) {
    if (!is_bounded_visible_text(text, ATTACHMENT_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidAttachment, "Attachment name must contain visible text and be at most 64 bytes");
    return AttachmentName{std::move(text)};
}

Result<SemanticAttachment> new_named_attachment_reference(ObjectId component_id, std::string name) {
    AttachmentName attachment = ORVEX_TRY(new_attachment_name(std::move(name)));
    return SemanticAttachment{component_id, std::move(attachment)};
}

// Copies the view into an owned string, because the name is stored inside the attachment.
Result<SemanticAttachment> new_named_attachment_reference_from_text(ObjectId component_id, std::string_view name) {
    return new_named_attachment_reference(component_id, std::string{name});
}

SemanticAttachment center_attachment_of(ObjectId component_id) {
    return SemanticAttachment{component_id, new_attachment_name("Center").value()};
}

// Unlike center_attachment_of, this returns the bare NamedAttachmentReference that radial systems
// keep as their parent.
NamedAttachmentReference base_attachment_of(ObjectId component_id) {
    return NamedAttachmentReference{component_id, new_attachment_name("Base").value()};
}

Result<SemanticAttachment> new_normalized_conductor_location(ObjectId component_id, std::string_view sub_element_id,
                                                             double position) {
    // isfinite runs first so NaN and infinities fail; the bounds are inclusive, so exactly 0 and
    // exactly 1 are accepted.
    if (!is_bounded_visible_text(sub_element_id, CONDUCTOR_LABEL_MAX_BYTES) || !std::isfinite(position) ||
        position < 0.0 || position > 1.0)
        return fail(DomainErrorCode::InvalidAttachment,
                    "Normalized conductor location requires a bounded label and position in 0..1");
    // -0 is stored as +0.
    const double stored = position == 0.0 ? 0.0 : position;
    return SemanticAttachment{component_id, NormalizedConductorLocation{std::string{sub_element_id}, stored}};
}

}  // namespace orvex::domain
