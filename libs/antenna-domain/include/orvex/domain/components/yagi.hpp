#pragma once

#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/element_kinds.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orvex::domain {

inline constexpr std::size_t YAGI_MIN_ELEMENTS = 2;
inline constexpr std::size_t YAGI_MAX_ELEMENTS = 1024;
inline constexpr std::size_t YAGI_MAX_DIAMETER_SECTIONS = 10;
inline constexpr std::size_t YAGI_ELEMENT_NAME_MAX_BYTES = 256;

// One byte each; the values are stored in project files, never reorder.
enum class YagiElementGeometry : std::uint8_t {
    LinearRod = 0,
    SplitDipole = 1,
    ContinuousLinear = 2,
};

enum class MatchingKind : std::uint8_t {
    None = 0,
    Gamma = 1,
    Omega = 2,
};

// The parts of a Gamma or Omega network; only Rod and Tap are conductors.
enum class YagiMatchingPart : std::uint8_t {
    Rod,
    Tap,
    SeriesCapacitor,
    ShuntCapacitor,
    Input,
};

// A step of an element's diameter profile, occupying `half_length` on each
// side. Plain data: new_yagi_element checks whatever list it is given.
struct YagiDiameterSection {
    Length half_length;
    Length diameter;

    friend bool operator==(const YagiDiameterSection&, const YagiDiameterSection&) = default;
};

// Both > 0, else "Yagi profile half-length and diameter must be positive".
Result<YagiDiameterSection> new_yagi_diameter_section(Length half_length, Length diameter);

// A straight element parallel to local X, centred on the boom at
// (0, boom_position, 0). Only the constructors below build one, so the role
// matches the geometry and total_length is always twice the profile's sum.
class YagiElement {
public:
    [[nodiscard]] const ObjectId& id() const noexcept { return id_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] ElementRole role() const noexcept { return role_; }
    [[nodiscard]] YagiElementGeometry geometry() const noexcept { return geometry_; }
    [[nodiscard]] Length boom_position() const noexcept { return boom_position_; }
    [[nodiscard]] Length total_length() const noexcept { return total_length_; }
    // Centre outwards, 1..10 sections.
    [[nodiscard]] const std::vector<YagiDiameterSection>& diameter_profile() const noexcept {
        return diameter_profile_;
    }

    friend bool operator==(const YagiElement&, const YagiElement&) = default;

private:
    YagiElement(ObjectId id, std::string name, ElementRole role, YagiElementGeometry geometry, Length boom_position,
                Length total_length, std::vector<YagiDiameterSection> diameter_profile)
        : id_(id), name_(std::move(name)), role_(role), geometry_(geometry), boom_position_(boom_position),
          total_length_(total_length), diameter_profile_(std::move(diameter_profile)) {}

    ObjectId id_;
    std::string name_;
    ElementRole role_;
    YagiElementGeometry geometry_;
    Length boom_position_;
    Length total_length_;
    std::vector<YagiDiameterSection> diameter_profile_;

    friend Result<YagiElement> new_yagi_element(ObjectId, std::string, ElementRole, YagiElementGeometry, Length,
                                                std::vector<YagiDiameterSection>);
    friend Result<YagiElement> new_uniform_yagi_element(ObjectId, std::string, ElementRole, YagiElementGeometry,
                                                        Length, Length, Length);
};

// Checks, in order: name, section count, role against geometry, positive
// sections, finite total length. The boom position is any finite value.
Result<YagiElement> new_yagi_element(ObjectId id, std::string name, ElementRole role, YagiElementGeometry geometry,
                                     Length boom_position, std::vector<YagiDiameterSection> diameter_profile);

// One section of half the total length. Checks the dimensions before the name
// (unlike new_yagi_element).
Result<YagiElement> new_uniform_yagi_element(ObjectId id, std::string name, ElementRole role,
                                             YagiElementGeometry geometry, Length boom_position, Length total_length,
                                             Length diameter);

// A uniform LinearRod element (reflector or director); a Driven role is refused
// with the role-and-geometry message.
Result<YagiElement> new_passive_yagi_element(ObjectId id, std::string name, ElementRole role, Length boom_position,
                                             Length total_length, Length diameter);

// Copies that keep the element's ID; each is rebuilt through new_yagi_element.
// Scales every half-length by new/old total length.
Result<YagiElement> set_yagi_element_total_length(const YagiElement& element, Length total_length);
Result<YagiElement> set_yagi_element_boom_position(const YagiElement& element, Length boom_position);
Result<YagiElement> set_yagi_diameter_section(const YagiElement& element, std::size_t index, Length half_length,
                                              Length diameter);
// Collapses the profile into one section of the new diameter, same total length.
Result<YagiElement> set_yagi_element_diameter(const YagiElement& element, Length diameter);

[[nodiscard]] std::vector<YagiElement> clone_yagi_elements(const std::vector<YagiElement>& elements);

// The network's construction values; validate_yagi_matching checks them on
// their own, validate_yagi against the Yagi.
struct YagiMatchingValues {
    ObjectId rod_id;
    ObjectId tap_id;
    ObjectId series_capacitor_id;
    ObjectId input_id;
    std::optional<ObjectId> shunt_capacitor_id;  // Omega
    Length rod_length;
    Length rod_spacing;   // rod axis to Driven axis, towards local +Y
    Length rod_diameter;  // the tap conductor shares it
    Length tap_position;  // signed local X of the tap; its sign picks the rod's side
    Capacitance series_capacitance;
    std::optional<Capacitance> shunt_capacitance;  // Omega

    friend bool operator==(const YagiMatchingValues&, const YagiMatchingValues&) = default;
};

// Values are present exactly for Gamma and Omega in a valid Yagi.
struct YagiMatchingSystem {
    MatchingKind kind{MatchingKind::None};
    std::optional<YagiMatchingValues> values;

    friend bool operator==(const YagiMatchingSystem&, const YagiMatchingSystem&) = default;
};

// {kind, values}, or InvalidComponent with one message for every broken rule
// (distinct part IDs, shunt fields exactly for Omega, positive sizes and
// capacitances, tap not 0). Looks at no Yagi.
Result<YagiMatchingSystem> validate_yagi_matching(MatchingKind kind, const YagiMatchingValues& values);

// All ten rules in order; the first failure is returned.
Status validate_yagi(const std::vector<YagiElement>& elements, const YagiMatchingSystem& matching);

// A point of the local XY plane, for the clearance test.
struct PlanarPoint {
    double x = 0.0;
    double y = 0.0;
};

// Distance between segments P0-P1 and Q0-Q1: 0 when they properly cross,
// else the least of the four endpoint-to-segment distances (NaN ignored).
[[nodiscard]] double planar_segment_distance(PlanarPoint p0, PlanarPoint p1, PlanarPoint q0,
                                             PlanarPoint q1) noexcept;

class YagiComponent final : public ComponentOf<YagiComponent, ComponentKind::Yagi> {
public:
    // In the order given; not sorted by boom position.
    [[nodiscard]] const std::vector<YagiElement>& elements() const noexcept { return elements_; }
    [[nodiscard]] const YagiMatchingSystem& matching() const noexcept { return matching_; }

    void fmt_debug(std::string& sink) const override;
    // None: "Element/<id>/LeftEnd", ".../Center", ".../RightEnd" of every
    // element. Gamma and Omega: only "Matching/Input/<input id>/Feed".
    [[nodiscard]] Result<Point3> named_attachment_point(const AttachmentName& name) const override;

private:
    YagiComponent(ComponentCommon common, std::vector<YagiElement> elements, YagiMatchingSystem matching)
        : ComponentOf(std::move(common)), elements_(std::move(elements)), matching_(std::move(matching)) {}

    std::vector<YagiElement> elements_;
    YagiMatchingSystem matching_;

    friend Result<YagiComponent> new_yagi_component(ObjectId, std::string, bool, bool, const Vector3&,
                                                    const Rotation&, std::vector<YagiElement>, YagiMatchingSystem,
                                                    ObjectId, const SegmentationPreference&);
    friend Result<YagiComponent> replace_yagi_elements(const YagiComponent&, std::vector<YagiElement>,
                                                       YagiMatchingSystem);
    friend Result<YagiComponent> replace_yagi_common(const YagiComponent&, ComponentCommon);

    // What ComponentOf reads.
    friend ComponentOf;
    [[nodiscard]] auto fields() const noexcept { return std::tie(elements_, matching_); }
    [[nodiscard]] Result<YagiComponent> replace_common(ComponentCommon common) const {
        return replace_yagi_common(*this, std::move(common));
    }
};

// A new Yagi, enabled and visible. Placement {rotation, position}.
// validate_yagi first, then the type, the translation and the common state.
Result<YagiComponent> new_yagi_component(ObjectId id, std::string name, const Vector3& position,
                                         const Rotation& rotation, std::vector<YagiElement> elements,
                                         YagiMatchingSystem matching, ObjectId material_id,
                                         const SegmentationPreference& segmentation);

// A Yagi read back from storage: the flags come from the record.
Result<YagiComponent> new_yagi_component(ObjectId id, std::string name, bool enabled, bool visible_in_design_view,
                                         const Vector3& position, const Rotation& rotation,
                                         std::vector<YagiElement> elements, YagiMatchingSystem matching,
                                         ObjectId material_id, const SegmentationPreference& segmentation);

// Same common state, new elements and matching system (validated together).
Result<YagiComponent> replace_yagi_elements(const YagiComponent& yagi, std::vector<YagiElement> elements,
                                            YagiMatchingSystem matching);

// The Yagi's with_common: the identifier must stay wyro.yagi. Elements and
// matching are kept as they are.
Result<YagiComponent> replace_yagi_common(const YagiComponent& yagi, ComponentCommon common);

// The first Driven element; every Yagi has one.
[[nodiscard]] const YagiElement& yagi_driven_element(const YagiComponent& yagi);

// World points of one element, found by ID.
Result<Point3> yagi_element_center_point(const YagiComponent& yagi, const ObjectId& element_id);
// (left tip, right tip)
Result<std::pair<Point3, Point3>> yagi_element_end_points(const YagiComponent& yagi, const ObjectId& element_id);
// (inner, outer) boundary of section `index` on one side.
Result<std::pair<Point3, Point3>> yagi_section_boundary_point(const YagiComponent& yagi, const ObjectId& element_id,
                                                              YagiSide side, std::size_t index);
// (centre, tip) of one leg of a SplitDipole Driven element.
Result<std::pair<Point3, Point3>> yagi_driven_leg_endpoints(const YagiComponent& yagi, YagiSide side);

// World points of a Gamma or Omega network.
struct YagiMatchingGeometry {
    Point3 driven_left_end;
    Point3 driven_center;
    Point3 tap_point;
    Point3 driven_right_end;
    Point3 rod_start;
    Point3 rod_end;
    Point3 input_point;  // always rod_start

    friend bool operator==(const YagiMatchingGeometry&, const YagiMatchingGeometry&) = default;
};

// Validates the Yagi again, then lays out the network from its Driven element.
Result<YagiMatchingGeometry> build_yagi_matching_geometry(const YagiComponent& yagi);

// (start, end) of the Rod (rod start -> rod end) or the Tap (rod end -> tap point).
Result<std::pair<Point3, Point3>> yagi_matching_part_location(const YagiComponent& yagi, YagiMatchingPart part);

// "Matching/<part>/<part id>": the label of a matching conductor and the stem of its terminal keys.
[[nodiscard]] std::string yagi_matching_part_label(YagiMatchingPart part, const ObjectId& part_id);

// Where the Yagi is fed: "Element/<Driven id>/Center" without a matching
// network, "Matching/Input/<input id>/Feed" with one.
[[nodiscard]] Result<SemanticAttachment> yagi_feed_attachment(const YagiComponent& yagi);

}  // namespace orvex::domain
