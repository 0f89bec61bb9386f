#include "orvex/domain/generation/generation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/resolution.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/generation/conductor_stations.hpp"

#include "generation/loop_generation.hpp"
#include "generation/yagi_generation.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::domain {

namespace {

// The generators describe each component as conductor requests and hand
// them, in emission order, to a sink: emitting during the run, and learning
// shared junctions before it (share_parent_junctions), so that both see the
// very same conductors. A sink returns Status; its failure ends the component.

template <class Sink>
Status straight_wire_conductors(const StraightWireComponent& wire, Sink& sink) {
    const Transform placement = wire.placement();
    const Point3& local_start = wire.local_start();
    const Point3& local_end = wire.local_end();
    const Point3 start =
        ORVEX_TRY(local_to_world_point(placement, local_start.x(), local_start.y(), local_start.z()));
    const Point3 end = ORVEX_TRY(local_to_world_point(placement, local_end.x(), local_end.y(), local_end.z()));
    return sink(component_conductor(wire, std::string{STRAIGHT_WIRE_CONDUCTOR_LABEL}, start, end,
                                    STRAIGHT_WIRE_START_NAME, STRAIGHT_WIRE_END_NAME, wire.diameter().meters()));
}

template <class Sink>
Status vertical_conductors(const VerticalComponent& vertical, Sink& sink) {
    const Transform placement = vertical.placement();
    const Vector3& base_offset = placement.translation;
    const Point3 base = ORVEX_TRY(new_point3(base_offset.x(), base_offset.y(), base_offset.z()));
    const Point3 top = ORVEX_TRY(map_local_point_to_world(placement, 0.0, 0.0, vertical.height().meters()));
    return sink(component_conductor(vertical, std::string{VERTICAL_CONDUCTOR_LABEL}, base, top, VERTICAL_BASE_NAME,
                                    VERTICAL_TOP_NAME, vertical.diameter().meters()));
}

template <class Sink>
Status dipole_conductors(const DipoleComponent& dipole, Sink& sink) {
    const auto [left_center, left_end] = ORVEX_TRY(dipole_leg_endpoints(dipole, false));
    ORVEX_CHECK(sink(component_conductor(dipole, std::string{DIPOLE_LEFT_LEG_LABEL}, left_center, left_end,
                                         DIPOLE_CENTER_NAME, DIPOLE_LEFT_END_NAME, dipole.diameter().meters())));
    const auto [right_center, right_end] = ORVEX_TRY(dipole_leg_endpoints(dipole, true));
    return sink(component_conductor(dipole, std::string{DIPOLE_RIGHT_LEG_LABEL}, right_center, right_end,
                                    DIPOLE_CENTER_NAME, DIPOLE_RIGHT_END_NAME, dipole.diameter().meters()));
}

Result<std::optional<GeneratedReuseKey>> parent_key_of(const RadialSystemComponent& radial) {
    const auto& parent = radial.parent_attachment();
    if (!parent)
        return std::optional<GeneratedReuseKey>{};
    return ORVEX_TRY(new_generated_reuse_key(parent->component_id, parent->attachment.text()));
}

// With a parent, every radial starts at the parent's own node for that named
// point; without one they share the node of (radial system, "Center").
template <class Sink>
Status radial_system_conductors(const GenerationContext& context, const RadialSystemComponent& radial, Sink& sink) {
    const std::optional<GeneratedReuseKey> parent_key = ORVEX_TRY(parent_key_of(radial));
    for (std::uint32_t i = 0; i < radial.count(); ++i) {
        const auto [start, tip] = ORVEX_TRY(radial_wire_endpoints(radial, i, context.components()));
        ORVEX_CHECK(sink(component_conductor(radial, radial_conductor_label(i), start, tip, RADIAL_CENTER_ATTACHMENT,
                                             std::nullopt, radial.diameter().meters(), parent_key)));
    }
    return {};
}

std::unexpected<DomainError> no_generator(const SemanticComponent& component) {
    return fail(DomainErrorCode::UnsupportedGeneratedComponent,
                "Enabled conductive component type " + component.type_id().text() + " has no geometry generator");
}

template <class Sink>
Status component_conductors(const GenerationContext& context, const SemanticComponent& component, Sink& sink) {
    const ComponentView view = component.as_any();
    if (const auto* wire = view.get<StraightWireComponent>())
        return straight_wire_conductors(*wire, sink);
    if (const auto* vertical = view.get<VerticalComponent>())
        return vertical_conductors(*vertical, sink);
    if (const auto* dipole = view.get<DipoleComponent>())
        return dipole_conductors(*dipole, sink);
    if (const auto* radial = view.get<RadialSystemComponent>())
        return radial_system_conductors(context, *radial, sink);
    if (const auto* loop = view.get<LoopComponent>())
        return loop_conductors(*loop, sink);
    if (const auto* array = view.get<LoopArrayComponent>())
        return loop_array_conductors(*array, sink);
    if (const auto* yagi = view.get<YagiComponent>())
        return yagi_conductors(*yagi, sink);
    // A type that no generator knows fails rather than silently vanishing
    // from the model.
    return no_generator(component);
}

// A radial system hung from a parent point starts at the parent's node. A
// junction at the parent's end of that node, or at the radials' start, must
// take in both sides whichever component comes first in the document, so
// both sides are shown to the context before anything is emitted. Failures
// are left for the emission to report in document order.
void share_parent_junctions(GenerationContext& context) {
    if (context.junction_groups().junction_ids().empty())
        return;
    for (const ComponentPtr& component : context.document().components) {
        const auto* radial = component->as_any().get<RadialSystemComponent>();
        if (radial == nullptr || !radial->takes_part_in_generation())
            continue;
        const auto key = parent_key_of(*radial);
        if (!key || !*key)
            continue;
        auto share = [&](ConductorRequest request) -> Status {
            context.share_key_junction(**key, std::move(request));
            return {};
        };
        const SemanticComponent* parent = context.components().find((*key)->owner_id());
        if (parent != nullptr && parent->takes_part_in_generation())
            static_cast<void>(component_conductors(context, *parent, share));
        static_cast<void>(component_conductors(context, *radial, share));
    }
}

// Upper bounds of the lists from the enabled conductors and everything that
// may cut one, within the builder limits; reserving them up front spares a
// large run from regrowing its lists.
void reserve_for(GeometryBuilder& builder, const AntennaDocument& document) {
    std::size_t conductors = 0;
    for (const ComponentPtr& component : document.components) {
        if (!component->takes_part_in_generation())
            continue;
        const ComponentView view = component->as_any();
        if (const auto* radial = view.get<RadialSystemComponent>())
            conductors += radial->count();
        else
            conductors += view.is<DipoleComponent>() ? 2 : 1;
    }
    std::size_t cuts = document.feed_points.size() + document.lumped_loads.size();
    for (const ElectricalJunction& junction : document.junctions)
        cuts += junction.members.size();
    const std::size_t wires = std::min(conductors + cuts, GENERATED_WIRE_LIMIT);
    const std::size_t nodes = std::min(2 * conductors + cuts, GENERATED_NODE_LIMIT);
    reserve_generated_geometry(builder, nodes, wires);
}

}  // namespace

Result<GeneratedGeometry> generate_geometry(const AntennaDocument& document) {
    ORVEX_CHECK(validate_document(document));
    GeometryBuilder builder{document.revision};
    GenerationContext context{document};
    share_parent_junctions(context);
    reserve_for(builder, document);
    // The station list of each conductor is not needed here.
    auto emit = [&](ConductorRequest request) -> Status {
        ORVEX_CHECK(emit_conductor(builder, context, std::move(request)));
        return {};
    };
    for (const ComponentPtr& component : document.components) {
        if (!component->takes_part_in_generation())
            continue;
        // A Yagi's matching network needs the nodes its conductors got.
        if (const auto* yagi = component->as_any().get<YagiComponent>()) {
            ORVEX_CHECK(generate_yagi(builder, context, *yagi));
            continue;
        }
        ORVEX_CHECK(component_conductors(context, *component, emit));
    }
    return finish_generated_geometry(std::move(builder));
}

}  // namespace orvex::domain
