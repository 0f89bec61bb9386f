/*
 * Builds and validates Yagi antenna components: elements with stepped diameter profiles, exactly
 * one Driven element, and an optional Gamma or Omega matching network. It then maps element and
 * section points into world space and resolves named attachment points. Element constructors and
 * setters all go through new_yagi_element, so every rebuilt element is rechecked. validate_yagi
 * checks the whole element set together with the matching system before new_yagi_component or
 * replace_yagi_elements produce a component. Geometry uses a local plane where x runs along an
 * element and y along the boom, shared by the clearance check and the point functions.
 */
#include "orvex/domain/components/yagi.hpp"

#include "orvex/domain/components/conductor_labels.hpp"

#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>

namespace orvex::domain {

namespace {

// Written so that NaN fails.
bool is_positive(double value) noexcept { return value > 0.0; }

// A Driven element must use split or continuous geometry, and any other role must be a linear rod;
// comparing the two booleans enforces both rules at once. For example, Driven with SplitDipole
// gives true == true and passes, while Driven with LinearRod gives true == false and is rejected.
bool role_fits_geometry(ElementRole role, YagiElementGeometry geometry) noexcept {
    return (role == ElementRole::Driven) == (geometry != YagiElementGeometry::LinearRod);
}

Status check_element_name(std::string_view name) {
    if (!is_bounded_visible_text(name, YAGI_ELEMENT_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidComponent, "Yagi element name must contain bounded visible text");
    return {};
}

Status check_role_fits_geometry(ElementRole role, YagiElementGeometry geometry) {
    if (!role_fits_geometry(role, geometry))
        return fail(DomainErrorCode::InvalidComponent,
                    "Yagi Driven requires split or continuous geometry and passive elements require linear rods");
    return {};
}

Status check_section_dimensions(Length half_length, Length diameter) {
    if (!is_positive(diameter.meters()) || !is_positive(half_length.meters()))
        return fail(DomainErrorCode::InvalidComponent, "Yagi profile half-length and diameter must be positive");
    return {};
}

// Returns the widest section diameter. The running maximum starts at 0, so an empty profile yields
// 0, though new_yagi_element never stores one.
double largest_diameter(const YagiElement& element) noexcept {
    double largest = 0.0;
    for (const YagiDiameterSection& section : element.diameter_profile())
        largest = std::max(largest, section.diameter.meters());
    return largest;
}

// Linear search by ID. The returned pointer points into the component's element vector, so it is
// valid only while that component is alive and unchanged.
const YagiElement* find_element(const YagiComponent& yagi, const ObjectId& element_id) noexcept {
    for (const YagiElement& element : yagi.elements()) {
        if (element.id() == element_id)
            return &element;
    }
    return nullptr;
}

Result<const YagiElement*> require_element(const YagiComponent& yagi, const ObjectId& element_id) {
    const YagiElement* element = find_element(yagi, element_id);
    if (element == nullptr)
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Yagi element was not found");
    return element;
}

double cross(double ax, double ay, double bx, double by) noexcept { return ax * by - ay * bx; }

bool strictly_opposite(double a, double b) noexcept { return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0); }

// Projects x onto the segment, clamps the projection parameter to [0, 1] and measures to that
// closest point. A zero-length segment keeps tau at 0 and so measures to s0. Example: x=(1,1),
// s0=(0,0), s1=(2,0) gives length_squared 4, tau 0.5, closest point (1,0) and distance 1.
double point_to_segment_distance(PlanarPoint x, PlanarPoint s0, PlanarPoint s1) noexcept {
    const double dx = s1.x - s0.x;
    const double dy = s1.y - s0.y;
    const double length_squared = dx * dx + dy * dy;
    double tau = 0.0;
    if (length_squared > 0.0) {
        tau = ((x.x - s0.x) * dx + (x.y - s0.y) * dy) / length_squared;
        // Written so that a NaN tau stays NaN and is dropped by the caller.
        if (tau < 0.0)
            tau = 0.0;
        else if (tau > 1.0)
            tau = 1.0;
    }
    return std::hypot(x.x - (s0.x + tau * dx), x.y - (s0.y + tau * dy));
}

// Checks that the matching rod and its tap link stay clear of every passive element in the local
// plane. The rod lies parallel to the Driven at boom offset b+s, from x=0 to x=e, and a straight
// link runs from the rod end to the tap at (t, b). Each passive element is the segment from -half
// to +half at its boom position. Example: b=1, s=0.05, t=0.3 and rod length 0.4 give a rod from
// (0,1.05) to (0.4,1.05) and a link from (0.4,1.05) to (0.3,1).
Status check_matching_clearance(const std::vector<YagiElement>& elements, const YagiElement& driven,
                                const YagiMatchingValues& values) {
    const double b = driven.boom_position().meters();
    const double s = values.rod_spacing.meters();
    const double t = values.tap_position.meters();
    // The rod runs towards the tap's side; a tap of -0 counts as the left.
    const double e = std::signbit(t) ? -values.rod_length.meters() : values.rod_length.meters();
    const PlanarPoint rod_start{0.0, b + s};
    const PlanarPoint rod_end{e, b + s};
    const PlanarPoint tap_point{t, b};
    const double rod_radius = values.rod_diameter.meters() / 2.0;

    for (const YagiElement& element : elements) {
        // The Driven is skipped here; its spacing from the rod is checked separately in
        // validate_yagi.
        if (element.role() == ElementRole::Driven)
            continue;
        const double half = element.total_length().meters() / 2.0;
        const double p = element.boom_position().meters();
        const PlanarPoint left{-half, p};
        const PlanarPoint right{half, p};
        // The limit is the rod radius plus the passive element's widest radius, so tapered
        // elements are judged by their thickest section, and a distance equal to the limit counts
        // as a collision. Example: rod diameter 0.01 and largest element diameter 0.02 give 0.005
        // + 0.01 = 0.015.
        const double limit = rod_radius + largest_diameter(element) / 2.0;
        if (planar_segment_distance(rod_start, rod_end, left, right) <= limit ||
            planar_segment_distance(rod_end, tap_point, left, right) <= limit)
            return fail(DomainErrorCode::InvalidComponent,
                        "Yagi matching collides with passive element '" + element.name() + "'");
    }
    return {};
}

std::string_view geometry_name(YagiElementGeometry geometry) noexcept {
    switch (geometry) {
        case YagiElementGeometry::LinearRod: return "LinearRod";
        case YagiElementGeometry::SplitDipole: return "SplitDipole";
        case YagiElementGeometry::ContinuousLinear: return "ContinuousLinear";
    }
    return "Unknown";
}

std::string_view matching_kind_name(MatchingKind kind) noexcept {
    switch (kind) {
        case MatchingKind::None: return "None";
        case MatchingKind::Gamma: return "Gamma";
        case MatchingKind::Omega: return "Omega";
    }
    return "Unknown";
}

// Writes the value in farads, wrapped as Capacitance(... F).
void append_capacitance(std::string& sink, Capacitance value) {
    sink.append("Capacitance(");
    append_debug_number(sink, value.farads());
    sink.append(" F)");
}

// Writes the element's scalar fields, then the diameter profile as a bracketed, comma-separated
// list of nested YagiDiameterSection structs. The list goes into the field string returned by
// begin_field, before the outer struct is finished.
void append_element_debug(std::string& sink, const YagiElement& element) {
    DebugStruct debug{sink, "YagiElement"};
    debug.field("id", element.id())
        .text_field("name", element.name())
        .symbol_field("role", element_role_name(element.role()))
        .symbol_field("geometry", geometry_name(element.geometry()))
        .field("boom_position", element.boom_position())
        .field("total_length", element.total_length());
    std::string& profile = debug.begin_field("diameter_profile");
    profile.push_back('[');
    bool first = true;
    for (const YagiDiameterSection& section : element.diameter_profile()) {
        // The separator goes before every section but the first, so a single section prints with
        // no comma.
        if (!first)
            profile.append(", ");
        first = false;
        DebugStruct{profile, "YagiDiameterSection"}
            .field("half_length", section.half_length)
            .field("diameter", section.diameter)
            .finish();
    }
    profile.push_back(']');
    debug.finish();
}

// Without values, the output stops after kind and a None marker. Otherwise the optional shunt ID
// and shunt capacitance each print as None when absent.
void append_matching_debug(std::string& sink, const YagiMatchingSystem& matching) {
    DebugStruct debug{sink, "YagiMatchingSystem"};
    debug.symbol_field("kind", matching_kind_name(matching.kind));
    if (!matching.values) {
        debug.symbol_field("values", "None").finish();
        return;
    }
    const YagiMatchingValues& v = *matching.values;
    DebugStruct values{debug.begin_field("values"), "YagiMatchingValues"};
    values.field("rod_id", v.rod_id)
        .field("tap_id", v.tap_id)
        .field("series_capacitor_id", v.series_capacitor_id)
        .field("input_id", v.input_id);
    if (v.shunt_capacitor_id)
        values.field("shunt_capacitor_id", *v.shunt_capacitor_id);
    else
        values.symbol_field("shunt_capacitor_id", "None");
    values.field("rod_length", v.rod_length)
        .field("rod_spacing", v.rod_spacing)
        .field("rod_diameter", v.rod_diameter)
        .field("tap_position", v.tap_position);
    append_capacitance(values.begin_field("series_capacitance"), v.series_capacitance);
    if (v.shunt_capacitance)
        append_capacitance(values.begin_field("shunt_capacitance"), *v.shunt_capacitance);
    else
        values.symbol_field("shunt_capacitance", "None");
    values.finish();
    debug.finish();
}

}  // namespace

// ---------------------------------------------------------------------------
// Elements

Result<YagiDiameterSection> new_yagi_diameter_section(Length half_length, Length diameter) {
    ORVEX_CHECK(check_section_dimensions(half_length, diameter));
    return YagiDiameterSection{half_length, diameter};
}

// Checks run in a fixed order: name, section count, role against geometry, then positive
// dimensions for each section, so the first failing rule is the one reported. The total length is
// derived, not supplied: twice the sum of the section half-lengths, since sections extend
// symmetrically on both sides of the boom. Example: half-lengths 0.3 and 0.2 give a total of 2 ×
// 0.5 = 1.0.
Result<YagiElement> new_yagi_element(ObjectId id, std::string name, ElementRole role, YagiElementGeometry geometry,
                                     Length boom_position, std::vector<YagiDiameterSection> diameter_profile) {
    ORVEX_CHECK(check_element_name(name));
    if (diameter_profile.empty() || diameter_profile.size() > YAGI_MAX_DIAMETER_SECTIONS)
        return fail(DomainErrorCode::InvalidComponent, "Yagi diameter profile requires between 1 and 10 sections");
    ORVEX_CHECK(check_role_fits_geometry(role, geometry));
    for (const YagiDiameterSection& section : diameter_profile) {
        if (!is_positive(section.half_length.meters()) || !is_positive(section.diameter.meters()))
            return fail(DomainErrorCode::InvalidComponent, "Yagi profile dimensions must be positive");
    }
    double half_sum = 0.0;
    for (const YagiDiameterSection& section : diameter_profile)
        half_sum += section.half_length.meters();
    // new_length can still fail on the derived sum, and ORVEX_TRY returns that error.
    const Length total_length = ORVEX_TRY(new_length(2.0 * half_sum));
    return YagiElement{id, std::move(name), role, geometry, boom_position, total_length, std::move(diameter_profile)};
}

// Builds a one-section element whose half-length is half the requested total. Unlike
// new_yagi_element, it needs no section-count check because the profile always has exactly one
// entry.
Result<YagiElement> new_uniform_yagi_element(ObjectId id, std::string name, ElementRole role,
                                             YagiElementGeometry geometry, Length boom_position, Length total_length,
                                             Length diameter) {
    const Length half_length = ORVEX_TRY(new_length(total_length.meters() * 0.5));
    ORVEX_CHECK(check_section_dimensions(half_length, diameter));
    ORVEX_CHECK(check_element_name(name));
    ORVEX_CHECK(check_role_fits_geometry(role, geometry));
    // The stored total is rebuilt from the half-length, so it matches what new_yagi_element would
    // derive as twice the section sum. Example: total 1.0 gives half 0.5 and a stored total of 0.5
    // + 0.5 = 1.0.
    const Length stored_total = ORVEX_TRY(new_length(half_length.meters() + half_length.meters()));
    return YagiElement{id,           std::move(name), role, geometry, boom_position,
                       stored_total, {YagiDiameterSection{half_length, diameter}}};
}

// Always uses LinearRod geometry, so passing the Driven role fails the role-and-geometry check.
Result<YagiElement> new_passive_yagi_element(ObjectId id, std::string name, ElementRole role, Length boom_position,
                                             Length total_length, Length diameter) {
    return new_uniform_yagi_element(id, std::move(name), role, YagiElementGeometry::LinearRod, boom_position,
                                    total_length, diameter);
}

// Scales every section half-length by the same ratio and keeps each diameter, preserving the taper
// shape. Example: total 1.0 with halves 0.3 and 0.2, set to 2.0, gives ratio 2, halves 0.6 and
// 0.4, and a rebuilt total of 2.0. Elements built by the constructors here have a positive total,
// so the ratio never divides by zero.
Result<YagiElement> set_yagi_element_total_length(const YagiElement& element, Length total_length) {
    if (!is_positive(total_length.meters()))
        return fail(DomainErrorCode::InvalidComponent, "Yagi total length must be positive");
    const double ratio = total_length.meters() / element.total_length().meters();
    std::vector<YagiDiameterSection> profile;
    profile.reserve(element.diameter_profile().size());
    for (const YagiDiameterSection& section : element.diameter_profile()) {
        const Length half_length = ORVEX_TRY(new_length(section.half_length.meters() * ratio));
        ORVEX_CHECK(check_section_dimensions(half_length, section.diameter));
        profile.push_back(YagiDiameterSection{half_length, section.diameter});
    }
    // Rebuilding through new_yagi_element rechecks every rule and recomputes the total from the
    // scaled halves.
    return new_yagi_element(element.id(), element.name(), element.role(), element.geometry(),
                            element.boom_position(), std::move(profile));
}

// Rebuilds with a copy of the current profile, so the name, role and section rules are rechecked;
// the boom position itself is not range-checked here.
Result<YagiElement> set_yagi_element_boom_position(const YagiElement& element, Length boom_position) {
    return new_yagi_element(element.id(), element.name(), element.role(), element.geometry(), boom_position,
                            element.diameter_profile());
}

// Replaces one section in a copy of the profile. The new dimensions are not checked here because
// new_yagi_element rejects non-positive ones when it rebuilds.
Result<YagiElement> set_yagi_diameter_section(const YagiElement& element, std::size_t index, Length half_length,
                                              Length diameter) {
    if (index >= element.diameter_profile().size())
        return fail(DomainErrorCode::InvalidComponent, "Yagi diameter section index is out of range");
    std::vector<YagiDiameterSection> profile = element.diameter_profile();
    profile[index] = YagiDiameterSection{half_length, diameter};
    return new_yagi_element(element.id(), element.name(), element.role(), element.geometry(),
                            element.boom_position(), std::move(profile));
}

// Collapses any stepped profile into one section spanning the full half-length, with the new
// diameter. Example: halves 0.3 and 0.2 (total 1.0) become a single section of half-length 0.5.
Result<YagiElement> set_yagi_element_diameter(const YagiElement& element, Length diameter) {
    const Length half_length = ORVEX_TRY(new_length(element.total_length().meters() / 2.0));
    ORVEX_CHECK(check_section_dimensions(half_length, diameter));
    return new_yagi_element(element.id(), element.name(), element.role(), element.geometry(),
                            element.boom_position(), {YagiDiameterSection{half_length, diameter}});
}

// Returns a copy of the vector together with its elements.
std::vector<YagiElement> clone_yagi_elements(const std::vector<YagiElement>& elements) { return elements; }

// ---------------------------------------------------------------------------
// Validation

double planar_segment_distance(PlanarPoint p0, PlanarPoint p1, PlanarPoint q0, PlanarPoint q1) noexcept {
    // Returns 0 when the segments properly cross, meaning each segment's endpoints lie strictly on
    // opposite sides of the other's line, judged by the signs of cross products. Otherwise the
    // least distance between two plane segments occurs at an endpoint, so the smallest of the four
    // endpoint-to-segment distances is returned. Touching or collinear cases give zero cross
    // products, fail the strict test and fall to the endpoint distances. Example: (-1,0)-(1,0)
    // against (0,-1)-(0,1) gives c1=-2, c2=2, c3=2, c4=-2, so 0.
    const double c1 = cross(p1.x - p0.x, p1.y - p0.y, q0.x - p0.x, q0.y - p0.y);
    const double c2 = cross(p1.x - p0.x, p1.y - p0.y, q1.x - p0.x, q1.y - p0.y);
    if (strictly_opposite(c1, c2)) {
        const double c3 = cross(q1.x - q0.x, q1.y - q0.y, p0.x - q0.x, p0.y - q0.y);
        const double c4 = cross(q1.x - q0.x, q1.y - q0.y, p1.x - q0.x, p1.y - q0.y);
        if (strictly_opposite(c3, c4))
            return 0.0;
    }
    const double candidates[] = {
        point_to_segment_distance(p0, q0, q1),
        point_to_segment_distance(p1, q0, q1),
        point_to_segment_distance(q0, p0, p1),
        point_to_segment_distance(q1, p0, p1),
    };
    // Only a candidate strictly less than the current least replaces it, so NaN candidates are
    // skipped; if all four are NaN, the result stays infinity.
    double least = std::numeric_limits<double>::infinity();
    for (const double candidate : candidates) {
        if (candidate < least)
            least = candidate;
    }
    return least;
}

// Validates elements and matching together in this order: element count, exactly one Driven, IDs
// unique across elements and matching parts, then the rules tied to the matching kind. Each check
// returns on the first failure, so this order decides which error is reported.
Status validate_yagi(const std::vector<YagiElement>& elements, const YagiMatchingSystem& matching) {
    if (elements.size() < YAGI_MIN_ELEMENTS || elements.size() > YAGI_MAX_ELEMENTS)
        return fail(DomainErrorCode::InvalidComponent, "Yagi requires between 2 and 1024 elements");

    const YagiElement* driven = nullptr;
    std::size_t driven_count = 0;
    for (const YagiElement& element : elements) {
        if (element.role() != ElementRole::Driven)
            continue;
        // Keeps the first Driven found; the count serves only to reject zero or several.
        if (driven == nullptr)
            driven = &element;
        ++driven_count;
    }
    if (driven_count != 1)
        return fail(DomainErrorCode::InvalidComponent, "Yagi requires exactly one Driven element");

    // Elements and matching parts share one identity space.
    std::unordered_set<ObjectId> ids;
    // At most five matching-part IDs are added: rod, tap, series capacitor, input and the optional
    // shunt capacitor.
    ids.reserve(elements.size() + 5);
    for (const YagiElement& element : elements) {
        if (!ids.insert(element.id()).second)
            return fail(DomainErrorCode::InvalidComponent, "Yagi element IDs must be unique");
    }
    if (const auto& v = matching.values) {
        // Inserting into the shared set also rejects two matching parts with the same ID, such as
        // a rod and a tap sharing one, not only clashes with element IDs.
        const auto part_taken = [&](const ObjectId& id) { return !ids.insert(id).second; };
        if (part_taken(v->rod_id) || part_taken(v->tap_id) || part_taken(v->series_capacitor_id) ||
            part_taken(v->input_id) || (v->shunt_capacitor_id && part_taken(*v->shunt_capacitor_id)))
            return fail(DomainErrorCode::InvalidComponent, "Yagi matching-part IDs must be distinct from element IDs");
    }

    // Unmatched: the Driven must be a split dipole, and matching values must be absent.
    if (matching.kind == MatchingKind::None) {
        if (driven->geometry() != YagiElementGeometry::SplitDipole || matching.values)
            return fail(DomainErrorCode::InvalidComponent,
                        "None matching requires a split Driven and no matching values");
        return {};
    }

    // Any other kind needs a continuous Driven and matching values; the rest of the function
    // relies on both.
    if (driven->geometry() != YagiElementGeometry::ContinuousLinear || !matching.values)
        return fail(DomainErrorCode::InvalidComponent, "Gamma/Omega matching requires a continuous Driven");
    const YagiMatchingValues& values = *matching.values;

    // Written as a negated less-than so that a NaN tap position also fails. Example: a 1.0 m
    // Driven accepts taps with magnitude below 0.5.
    if (!(std::abs(values.tap_position.meters()) < driven->total_length().meters() / 2.0))
        return fail(DomainErrorCode::InvalidComponent, "Yagi matching tap must be strictly inside the Driven tips");

    // Rod spacing is centre to centre, so it must exceed the sum of the two radii. Example: a
    // widest Driven diameter of 0.02 and a rod diameter of 0.01 require spacing above 0.015.
    if (!(values.rod_spacing.meters() > (largest_diameter(*driven) + values.rod_diameter.meters()) / 2.0))
        return fail(DomainErrorCode::InvalidComponent,
                    "Yagi matching rod and Driven conductor surfaces must remain separate");

    return check_matching_clearance(elements, *driven, values);
}

// ---------------------------------------------------------------------------
// Component

Result<YagiComponent> new_yagi_component(ObjectId id, std::string name, const Vector3& position,
                                         const Rotation& rotation, std::vector<YagiElement> elements,
                                         YagiMatchingSystem matching, ObjectId material_id,
                                         const SegmentationPreference& segmentation) {
    // Convenience overload: the component starts enabled and visible in the design view.
    return new_yagi_component(id, std::move(name), true, true, position, rotation, std::move(elements),
                              std::move(matching), material_id, segmentation);
}

Result<YagiComponent> new_yagi_component(ObjectId id, std::string name, bool enabled, bool visible_in_design_view,
                                         const Vector3& position, const Rotation& rotation,
                                         std::vector<YagiElement> elements, YagiMatchingSystem matching,
                                         ObjectId material_id, const SegmentationPreference& segmentation) {
    // The element set is validated before the position and common data, so an invalid element set
    // is reported first; the type ID is always the fixed YAGI_TYPE_ID.
    ORVEX_CHECK(validate_yagi(elements, matching));
    ComponentTypeId type_id = fixed_component_type_id(YAGI_TYPE_ID);
    ORVEX_CHECK(validate_component_position(position));
    ComponentCommon common =
        ORVEX_TRY(new_component_common(id, std::move(type_id), std::move(name), enabled, visible_in_design_view,
                                       Transform{rotation, position}, material_id, segmentation));
    return YagiComponent{std::move(common), std::move(elements), std::move(matching)};
}

// Keeps the common data and revalidates the new elements with the new matching, since changed
// elements can break the Driven rules or the matching clearance.
Result<YagiComponent> replace_yagi_elements(const YagiComponent& yagi, std::vector<YagiElement> elements,
                                            YagiMatchingSystem matching) {
    ORVEX_CHECK(validate_yagi(elements, matching));
    return YagiComponent{yagi.common(), std::move(elements), std::move(matching)};
}

// The common data may change but must keep the Yagi type ID; elements and matching are copied
// unchanged and not revalidated.
Result<YagiComponent> replace_yagi_common(const YagiComponent& yagi, ComponentCommon common) {
    ORVEX_CHECK(check_replacement_common(common, YAGI_TYPE_ID, DomainErrorCode::InvalidComponent,
                                         "Yagi replacement must preserve its type"));
    return YagiComponent{std::move(common), yagi.elements_, yagi.matching_};
}

// Returns the first Driven element; validation allows exactly one.
const YagiElement& yagi_driven_element(const YagiComponent& yagi) {
    for (const YagiElement& element : yagi.elements()) {
        if (element.role() == ElementRole::Driven)
            return element;
    }
    // Every Yagi passed validate_yagi when it was built.
    throw std::logic_error("validated Yagi has a Driven element");
}

// Writes the common data, then the elements as a bracketed comma-separated list, then the matching
// system.
void YagiComponent::fmt_debug(std::string& sink) const {
    DebugStruct debug{sink, "YagiComponent"};
    debug.field("common", common());
    std::string& list = debug.begin_field("elements");
    list.push_back('[');
    bool first = true;
    for (const YagiElement& element : elements_) {
        if (!first)
            list.append(", ");
        first = false;
        append_element_debug(list, element);
    }
    list.push_back(']');
    append_matching_debug(debug.begin_field("matching"), matching_);
    debug.finish();
}

// First checks the matching input label "Matching/Input/<input id>/Feed", the same string
// yagi_feed_attachment builds, and resolves it by building the full matching geometry. Element
// names are parsed by split_element_text and resolved only when the matching kind is None. A
// matched element with suffix LeftEnd, Center or RightEnd maps to its tip or centre point. Any
// other name, including an unknown suffix, falls through to UnsupportedAttachment.
Result<Point3> YagiComponent::named_attachment_point(const AttachmentName& name) const {
    const std::string& text = name.text();
    if (matching_.values && text == "Matching/Input/" + matching_.values->input_id.to_string() + "/Feed") {
        const YagiMatchingGeometry geometry = ORVEX_TRY(build_yagi_matching_geometry(*this));
        return geometry.input_point;
    }
    // A matched Driven is one continuous conductor: its feed is the network input.
    if (matching_.kind == MatchingKind::None) {
        const std::optional<ElementText> element_name = split_element_text(text);
        for (const YagiElement& element : elements_) {
            // If the name does not parse, no element matches and the loop ends without a result.
            if (!element_name || element_name->element_id != element.id())
                continue;
            const std::string_view suffix = element_name->rest;
            if (suffix == "LeftEnd") {
                const auto ends = ORVEX_TRY(yagi_element_end_points(*this, element.id()));
                return ends.first;
            }
            if (suffix == "Center")
                return yagi_element_center_point(*this, element.id());
            if (suffix == "RightEnd") {
                const auto ends = ORVEX_TRY(yagi_element_end_points(*this, element.id()));
                return ends.second;
            }
        }
    }
    return fail(DomainErrorCode::UnsupportedAttachment, "Yagi attachment is not supported by this topology");
}

// ---------------------------------------------------------------------------
// Element points

Result<Point3> yagi_element_center_point(const YagiComponent& yagi, const ObjectId& element_id) {
    // The centre is where the element crosses the boom: local x=0, y at the boom position and z=0,
    // mapped through the component placement.
    const YagiElement* element = ORVEX_TRY(require_element(yagi, element_id));
    return map_local_point_to_world(yagi.common().placement(), 0.0, element->boom_position().meters(), 0.0);
}

// The tips lie at plus and minus half the total length along local x, at the element's boom
// position; the pair is returned as (left, right).
Result<std::pair<Point3, Point3>> yagi_element_end_points(const YagiComponent& yagi, const ObjectId& element_id) {
    const YagiElement* element = ORVEX_TRY(require_element(yagi, element_id));
    const Transform& placement = yagi.common().placement();
    const double half = element->total_length().meters() / 2.0;
    const double b = element->boom_position().meters();
    const Point3 left = ORVEX_TRY(map_local_point_to_world(placement, -half, b, 0.0));
    const Point3 right = ORVEX_TRY(map_local_point_to_world(placement, half, b, 0.0));
    return std::pair{left, right};
}

// Returns the inner and outer ends of one diameter section on the chosen side. Sections are
// ordered from the boom outwards, so inner is the sum of the half-lengths before index. Example:
// halves 0.3 and 0.2, index 1, give x=0.3 and x=0.5 on the right and -0.3 and -0.5 on the left.
// Any side other than Right is treated as left.
Result<std::pair<Point3, Point3>> yagi_section_boundary_point(const YagiComponent& yagi, const ObjectId& element_id,
                                                              YagiSide side, std::size_t index) {
    const YagiElement* element = ORVEX_TRY(require_element(yagi, element_id));
    const std::vector<YagiDiameterSection>& profile = element->diameter_profile();
    if (index >= profile.size())
        return fail(DomainErrorCode::AttachmentTargetNotFound, "Yagi diameter section was not found");
    double inner = 0.0;
    for (std::size_t i = 0; i < index; ++i)
        inner += profile[i].half_length.meters();
    const double outer = inner + profile[index].half_length.meters();
    const double s = side == YagiSide::Right ? 1.0 : -1.0;
    const Transform& placement = yagi.common().placement();
    const double b = element->boom_position().meters();
    const Point3 inner_point = ORVEX_TRY(map_local_point_to_world(placement, s * inner, b, 0.0));
    const Point3 outer_point = ORVEX_TRY(map_local_point_to_world(placement, s * outer, b, 0.0));
    return std::pair{inner_point, outer_point};
}

// Only a split Driven has legs; each leg runs from the boom centre to the chosen tip and is
// returned as (centre, tip).
Result<std::pair<Point3, Point3>> yagi_driven_leg_endpoints(const YagiComponent& yagi, YagiSide side) {
    const YagiElement& driven = yagi_driven_element(yagi);
    if (driven.geometry() != YagiElementGeometry::SplitDipole)
        return fail(DomainErrorCode::InvalidComponent, "Driven legs exist only for split-driven Yagis");
    const Point3 center = ORVEX_TRY(yagi_element_center_point(yagi, driven.id()));
    const auto ends = ORVEX_TRY(yagi_element_end_points(yagi, driven.id()));
    return std::pair{center, side == YagiSide::Right ? ends.second : ends.first};
}


namespace {

std::string_view matching_part_name(YagiMatchingPart part) noexcept {
    switch (part) {
        case YagiMatchingPart::Rod: return "Rod";
        case YagiMatchingPart::Tap: return "Tap";
        case YagiMatchingPart::SeriesCapacitor: return "SeriesCapacitor";
        case YagiMatchingPart::ShuntCapacitor: return "ShuntCapacitor";
        case YagiMatchingPart::Input: return "Input";
    }
    return "Input";
}

}  // namespace

// Builds "Matching/<part>/<id>"; for example, a tap part yields "Matching/Tap/" followed by the ID
// text.
std::string yagi_matching_part_label(YagiMatchingPart part, const ObjectId& part_id) {
    std::string label{"Matching/"};
    label += matching_part_name(part);
    label += '/';
    label += part_id.to_string();
    return label;
}

// With matching values, the feed is the matching network input, using the label that
// named_attachment_point checks first; otherwise it is the Driven element's centre label.
// Validation ties values to a non-None kind, so the first branch covers Gamma and Omega.
Result<SemanticAttachment> yagi_feed_attachment(const YagiComponent& yagi) {
    if (const std::optional<YagiMatchingValues>& values = yagi.matching().values)
        return new_named_attachment_reference(yagi.id(), "Matching/Input/" + values->input_id.to_string() + "/Feed");
    return new_named_attachment_reference(yagi.id(),
                                          "Element/" + yagi_driven_element(yagi).id().to_string() + "/Center");
}

}  // namespace orvex::domain
