#pragma once

#include "orvex/domain/values/object_id.hpp"

#include <optional>
#include <variant>

namespace orvex::app {

// What the object tree, the workspace and the Properties panel show as
// selected. `Component` carries any selectable document object (component,
// group, element, Feed Point, load, junction, parameter) by identity alone.
struct EditorSelection {
    struct Project {
        bool operator==(const Project&) const = default;
    };
    struct Environment {
        bool operator==(const Environment&) const = default;
    };
    struct Simulation {
        bool operator==(const Simulation&) const = default;
    };
    struct Component {
        domain::ObjectId id;
        bool operator==(const Component&) const = default;
    };

    std::variant<Project, Environment, Simulation, Component> value;

    bool operator==(const EditorSelection&) const = default;

    // The identity of a selected document object, else none.
    [[nodiscard]] std::optional<domain::ObjectId> object_id() const {
        if (const auto* component = std::get_if<Component>(&value)) return component->id;
        return std::nullopt;
    }
};

}  // namespace orvex::app
