/*
 * Value types for parameter bindings. A PropertyBinding ties a property id on a target to a
 * parameter id. The target is either the document itself or a semantic object with an optional
 * sub-object. Each type compares field by field through its defaulted ==.
 */
#pragma once

#include "orvex/domain/object_id.hpp"

#include <optional>
#include <string>
#include <variant>

namespace orvex::domain {

// Which object a bound property belongs to.
struct PropertyTarget {
    struct Document {
        friend bool operator==(const Document&, const Document&) = default;
    };
    struct SemanticObject {
        ObjectId object_id;
        std::optional<ObjectId> sub_object_id;
        friend bool operator==(const SemanticObject&, const SemanticObject&) = default;
    };

    // A default-constructed target holds the first alternative, Document.
    std::variant<Document, SemanticObject> value;

    [[nodiscard]] bool is_document() const noexcept { return std::holds_alternative<Document>(value); }
    // Returns null when the target is the document. The pointer points into value, so it goes
    // stale once value is reassigned or destroyed.
    [[nodiscard]] const SemanticObject* semantic_object() const noexcept { return std::get_if<SemanticObject>(&value); }

    friend bool operator==(const PropertyTarget&, const PropertyTarget&) = default;
};

// One parameter-driven property; the list order is the order of application.
struct PropertyBinding {
    ObjectId id;
    PropertyTarget target;
    // The property is named by a string, with no check here against the target.
    std::string property_id;
    ObjectId parameter_id;
    friend bool operator==(const PropertyBinding&, const PropertyBinding&) = default;
};

}  // namespace orvex::domain
