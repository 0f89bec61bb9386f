/*
 * Turns a validated antenna document into generated geometry. generate_geometry checks the
 * document, builds a GeometryBuilder stamped with its revision and a GenerationContext, then hands
 * each component that takes part in generation to a generator for its type. Each generator works
 * out world endpoints and sends one conductor per wire, leg or radial through emit, which wraps
 * them in a ConductorRequest for emit_conductor. The first failure stops generation and is
 * returned, and a type with no generator fails instead of being skipped.
 */
#include "orvex/domain/generation.hpp"

#include "orvex/domain/basic_components.hpp"
#include "orvex/domain/conductor_stations.hpp"
#include "orvex/domain/document.hpp"
#include "orvex/domain/resolution.hpp"
#include "orvex/domain/validation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::domain {

namespace {

// One conductor of a component: owner and material always come from the
// component itself. The returned station list is not needed here.
Status emit(GeometryBuilder& builder, const GenerationContext& context, const SemanticComponent& component,
            std::string label, const Point3& start, const Point3& end, std::optional<std::string_view> start_name,
            std::optional<std::string_view> end_name, std::optional<GeneratedReuseKey> start_key, Length diameter) {
    // The request carries no extra stations, and the diameter is handed on as plain meters.
    ConductorRequest request{
        .owner_id = component.id(),
        .material_id = component.material_id(),
        .label = std::move(label),
        .start = start,
        .end = end,
        .start_name = start_name ? std::optional<std::string>{*start_name} : std::nullopt,
        .end_name = end_name ? std::optional<std::string>{*end_name} : std::nullopt,
        .start_key = std::move(start_key),
        .diameter = diameter.meters(),
        .extra_stations = {},
    };
    ORVEX_CHECK(emit_conductor(builder, context, std::move(request)));
    return {};
}

Status generate_straight_wire(GeometryBuilder& builder, const GenerationContext& context,
                              const StraightWireComponent& wire) {
    const Transform placement = wire.placement();
    const Point3& local_start = wire.local_start();
    const Point3& local_end = wire.local_end();
    // Both endpoints are given in the wire's local frame and mapped through its placement; a
    // mapping failure returns at once through ORVEX_TRY.
    const Point3 start =
        ORVEX_TRY(local_to_world_point(placement, local_start.x(), local_start.y(), local_start.z()));
    const Point3 end = ORVEX_TRY(local_to_world_point(placement, local_end.x(), local_end.y(), local_end.z()));
    return emit(builder, context, wire, std::string{STRAIGHT_WIRE_CONDUCTOR_LABEL}, start, end,
                STRAIGHT_WIRE_START_NAME, STRAIGHT_WIRE_END_NAME, std::nullopt, wire.diameter());
}

Status generate_vertical(GeometryBuilder& builder, const GenerationContext& context,
                         const VerticalComponent& vertical) {
    const Transform placement = vertical.placement();
    const Vector3& base_offset = placement.translation;
    // The base is the placement's translation, which is the local origin, so only the top, local
    // (0, 0, height), goes through the placement mapping.
    const Point3 base = ORVEX_TRY(new_point3(base_offset.x(), base_offset.y(), base_offset.z()));
    const Point3 top = ORVEX_TRY(map_local_point_to_world(placement, 0.0, 0.0, vertical.height().meters()));
    return emit(builder, context, vertical, std::string{VERTICAL_CONDUCTOR_LABEL}, base, top, VERTICAL_BASE_NAME,
                VERTICAL_TOP_NAME, std::nullopt, vertical.diameter());
}

Status generate_dipole(GeometryBuilder& builder, const GenerationContext& context, const DipoleComponent& dipole) {
    // Both legs name DIPOLE_CENTER_NAME as their start and pass no start key. plan_conductor then
    // derives the same key from (dipole id, center name) for each leg, so the right leg reuses the
    // left leg's center node.
    const auto [left_center, left_end] = ORVEX_TRY(dipole_leg_endpoints(dipole, false));
    ORVEX_CHECK(emit(builder, context, dipole, std::string{DIPOLE_LEFT_LEG_LABEL}, left_center, left_end,
                     DIPOLE_CENTER_NAME, DIPOLE_LEFT_END_NAME, std::nullopt, dipole.diameter()));
    const auto [right_center, right_end] = ORVEX_TRY(dipole_leg_endpoints(dipole, true));
    return emit(builder, context, dipole, std::string{DIPOLE_RIGHT_LEG_LABEL}, right_center, right_end,
                DIPOLE_CENTER_NAME, DIPOLE_RIGHT_END_NAME, std::nullopt, dipole.diameter());
}

// With a parent, every radial starts at the parent's own node for that named
// point; without one they share the node of (radial system, "Center").
Status generate_radial_system(GeometryBuilder& builder, const GenerationContext& context,
                              const RadialSystemComponent& radial) {
    // The key is built from the parent's id and attachment text; if that text is not valid label
    // text, generation fails here before any radial is emitted.
    std::optional<GeneratedReuseKey> parent_key;
    if (const auto& parent = radial.parent_attachment())
        parent_key = ORVEX_TRY(new_generated_reuse_key(parent->component_id, parent->attachment.text()));
    // A count of zero emits nothing and still succeeds.
    for (std::uint32_t i = 0; i < radial.count(); ++i) {
        // Endpoints are computed with access to every component, since a radial's start may lie on
        // its parent.
        const auto [start, tip] = ORVEX_TRY(radial_wire_endpoints(radial, i, context.components()));
        ORVEX_CHECK(emit(builder, context, radial, radial_conductor_label(i), start, tip, RADIAL_CENTER_ATTACHMENT,
                         std::nullopt, parent_key, radial.diameter()));
    }
    return {};
}

std::unexpected<DomainError> no_generator(const SemanticComponent& component) {
    return fail(DomainErrorCode::UnsupportedGeneratedComponent,
                "Enabled conductive component type " + component.type_id().text() + " has no geometry generator");
}

Status generate_component(GeometryBuilder& builder, const GenerationContext& context,
                          const SemanticComponent& component) {
    // Checks run in order and the first type that matches is generated.
    const ComponentView view = component.as_any();
    if (const auto* wire = view.get<StraightWireComponent>())
        return generate_straight_wire(builder, context, *wire);
    if (const auto* vertical = view.get<VerticalComponent>())
        return generate_vertical(builder, context, *vertical);
    if (const auto* dipole = view.get<DipoleComponent>())
        return generate_dipole(builder, context, *dipole);
    if (const auto* radial = view.get<RadialSystemComponent>())
        return generate_radial_system(builder, context, *radial);
    // Loops, loop arrays and Yagis have no generator yet; they fail like any
    // other type without one rather than silently vanishing from the model.
    return no_generator(component);
}

}  // namespace

Result<GeneratedGeometry> generate_geometry(const AntennaDocument& document) {
    // Nothing is built unless the whole document validates first.
    ORVEX_CHECK(validate_document(document));
    GeometryBuilder builder{document.revision};
    const GenerationContext context{document};
    for (const ComponentPtr& component : document.components) {
        // Skipped components add no nodes or wires, so a type with no generator fails only when it
        // takes part.
        if (!component->takes_part_in_generation())
            continue;
        ORVEX_CHECK(generate_component(builder, context, *component));
    }
    // The builder is moved into the result, which leaves it empty.
    return finish_generated_geometry(std::move(builder));
}

}  // namespace orvex::domain
