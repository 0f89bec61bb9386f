#include "orvex/app/project/template_antennas.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::ElementRole;
using domain::fail;
using domain::Result;

constexpr std::string_view LENGTH_NOT_FINITE = "Length must contain a finite SI value";

// A component's name is its template's English name.
std::string_view english_name(TextId template_name) noexcept { return text(template_name, UiLanguage::English); }

bool document_has_material(const domain::AntennaDocument& document, const domain::ObjectId& id) {
    return std::any_of(document.materials.begin(), document.materials.end(),
                       [&](const domain::Material& material) { return material.id == id; });
}

domain::Status check_template_inputs(const domain::AntennaDocument& document, const domain::ObjectId& material,
                                     double height_m) {
    if (!document_has_material(document, material))
        return fail(DomainErrorCode::InvalidArgument, "Template material does not exist in the document");
    if (height_m < 0.0)
        return fail(DomainErrorCode::InvalidArgument, "Template center or base height cannot be negative");
    if (!std::isfinite(height_m))
        return fail(DomainErrorCode::NonFiniteValue, "Point coordinates must be finite");
    return {};
}

Result<double> estimate_length(double frequency_hz, double divisor) {
    if (!(frequency_hz > 0.0))
        return fail(DomainErrorCode::InvalidArgument, "Template estimate requires a positive frequency");
    const double length = TEMPLATE_SHORTENED_LIGHT_SPEED / (divisor * frequency_hz);
    if (std::isinf(length))
        return fail(DomainErrorCode::NonFiniteValue, std::string{LENGTH_NOT_FINITE});
    return length;
}

domain::Result<domain::Length> template_length(double meters) { return domain::new_length(meters); }

template <class T>
domain::ComponentPtr share(T component) {
    return std::make_shared<const T>(std::move(component));
}

Result<domain::ComponentPtr> build_loop_or_beam(TemplateAntennaKind kind, const domain::ObjectId& id,
                                                std::string name, const domain::ObjectId& copper) {
    const domain::Length diameter = ORVEX_TRY(template_length(TEMPLATE_CONDUCTOR_DIAMETER_M));
    const auto rotation = domain::Rotation::identity();
    switch (kind) {
        case TemplateAntennaKind::DeltaLoop:
        case TemplateAntennaKind::QuadLoop: {
            const auto shape =
                kind == TemplateAntennaKind::DeltaLoop ? domain::LoopShape::Delta : domain::LoopShape::Quad;
            const domain::Length side = ORVEX_TRY(template_length(5.0));
            return share(ORVEX_TRY(domain::new_loop_component(id, std::move(name), shape,
                                                              ORVEX_TRY(domain::new_vector3(0.0, 0.0, 2.5)), side,
                                                              side, diameter, copper, rotation,
                                                              template_segmentation())));
        }
        case TemplateAntennaKind::DeltaBeam:
        case TemplateAntennaKind::QuadBeam: {
            const auto shape =
                kind == TemplateAntennaKind::DeltaBeam ? domain::LoopShape::Delta : domain::LoopShape::Quad;
            std::vector<domain::LoopArrayElement> elements;
            elements.push_back(ORVEX_TRY(new_template_loop_element("Reflector 1", ElementRole::Reflector, -1.2, 5.25,
                                                                   TEMPLATE_CONDUCTOR_DIAMETER_M)));
            elements.push_back(ORVEX_TRY(
                new_template_loop_element("Driven", ElementRole::Driven, 0.0, 5.0, TEMPLATE_CONDUCTOR_DIAMETER_M)));
            elements.push_back(ORVEX_TRY(new_template_loop_element("Director 1", ElementRole::Director, 1.0, 4.75,
                                                                   TEMPLATE_CONDUCTOR_DIAMETER_M)));
            return share(ORVEX_TRY(domain::new_loop_array_component(id, std::move(name), shape,
                                                                    ORVEX_TRY(domain::new_vector3(0.0, 0.0, 3.0)),
                                                                    std::move(elements), copper, rotation,
                                                                    template_segmentation())));
        }
        case TemplateAntennaKind::Yagi: {
            std::vector<domain::YagiElement> elements;
            elements.push_back(ORVEX_TRY(domain::new_uniform_yagi_element(
                domain::new_random_object_id(), "Reflector 1", ElementRole::Reflector,
                domain::YagiElementGeometry::LinearRod, ORVEX_TRY(template_length(-2.0)),
                ORVEX_TRY(template_length(10.5)), diameter)));
            elements.push_back(ORVEX_TRY(
                new_template_yagi_element("Driven", ElementRole::Driven, 0.0, 10.0, TEMPLATE_CONDUCTOR_DIAMETER_M)));
            elements.push_back(ORVEX_TRY(new_template_yagi_element("Director 1", ElementRole::Director, 1.5, 9.5,
                                                                   TEMPLATE_CONDUCTOR_DIAMETER_M)));
            return share(ORVEX_TRY(domain::new_yagi_component(
                id, std::move(name), ORVEX_TRY(domain::new_vector3(0.0, 0.0, 0.0)), rotation, std::move(elements),
                domain::YagiMatchingSystem{}, copper, template_segmentation())));
        }
    }
    return fail(DomainErrorCode::InvalidArgument, "Template antenna kind must be between 0 and 4");
}

}  // namespace

std::string_view template_antenna_base_name(TemplateAntennaKind kind) noexcept {
    return text(template_antenna_name(kind), UiLanguage::English);
}

TextId template_antenna_name(TemplateAntennaKind kind) noexcept {
    switch (kind) {
        case TemplateAntennaKind::DeltaLoop: return TextId::TemplateDeltaLoop;
        case TemplateAntennaKind::QuadLoop: return TextId::TemplateQuadLoop;
        case TemplateAntennaKind::DeltaBeam: return TextId::TemplateDeltaBeam;
        case TemplateAntennaKind::QuadBeam: return TextId::TemplateQuadBeam;
        case TemplateAntennaKind::Yagi: return TextId::TemplateYagi;
    }
    return TextId::UnknownTemplateName;
}

domain::SegmentationPreference template_segmentation() {
    // Constant, valid controls: the constructors cannot refuse them.
    return domain::new_automatic_segmentation(domain::SegmentDistribution::Uniform,
                                              domain::new_automatic_segmentation_controls(400, 20, 2.0, 1).value())
        .value();
}

Result<double> estimate_quarter_wave_length(double frequency_hz) { return estimate_length(frequency_hz, 4.0); }

Result<double> estimate_half_wave_length(double frequency_hz) { return estimate_length(frequency_hz, 2.0); }

Result<double> choose_template_length(bool manual_set, double manual_length, Result<double> estimate) {
    if (!manual_set)
        return estimate;
    if (!(manual_length > 0.0))
        return fail(DomainErrorCode::InvalidArgument, "Manual template length must be positive");
    return manual_length;
}

Result<domain::LoopArrayElement> new_template_loop_element(std::string name, ElementRole role,
                                                           double boom_position_m, double size_m, double diameter_m) {
    const domain::ObjectId id = domain::new_random_object_id();
    if (!std::isfinite(boom_position_m) || !std::isfinite(size_m))
        return fail(DomainErrorCode::NonFiniteValue, std::string{LENGTH_NOT_FINITE});
    if (!domain::is_visible_text(name))
        return fail(DomainErrorCode::InvalidComponent, "Loop Array element name must contain bounded visible text");
    if (!(diameter_m > 0.0) || !(size_m > 0.0))
        return fail(DomainErrorCode::InvalidComponent, "Loop width, height and diameter must be positive");
    const domain::Length size = ORVEX_TRY(template_length(size_m));
    return domain::LoopArrayElement{.id = id,
                                    .name = std::move(name),
                                    .role = role,
                                    .boom_position = ORVEX_TRY(template_length(boom_position_m)),
                                    .width = size,
                                    .height = size,
                                    .diameter = ORVEX_TRY(template_length(diameter_m))};
}

Result<domain::YagiElement> new_template_yagi_element(std::string name, ElementRole role, double boom_position_m,
                                                      double total_length_m, double diameter_m) {
    const domain::ObjectId id = domain::new_random_object_id();
    if (!std::isfinite(boom_position_m) || !std::isfinite(total_length_m))
        return fail(DomainErrorCode::NonFiniteValue, std::string{LENGTH_NOT_FINITE});
    const auto geometry =
        role == ElementRole::Driven ? domain::YagiElementGeometry::SplitDipole : domain::YagiElementGeometry::LinearRod;
    return domain::new_uniform_yagi_element(id, std::move(name), role, geometry,
                                            ORVEX_TRY(template_length(boom_position_m)),
                                            ORVEX_TRY(template_length(total_length_m)),
                                            ORVEX_TRY(template_length(diameter_m)));
}

Result<TemplateComponent> create_template_antenna(const domain::AntennaDocument& document, TemplateAntennaKind kind) {
    const domain::ObjectId copper = domain::new_builtin_copper().id;
    if (!document_has_material(document, copper))
        return fail(DomainErrorCode::MaterialNotFound, "Copper material is unavailable for immediate antenna creation");
    if (static_cast<std::uint8_t>(kind) >= TEMPLATE_ANTENNA_KIND_COUNT)
        return fail(DomainErrorCode::InvalidArgument, "Template antenna kind must be between 0 and 4");
    const domain::ObjectId id = domain::new_random_object_id();
    std::string name = ORVEX_TRY(domain::pick_default_component_name(document, template_antenna_base_name(kind)));
    domain::ComponentPtr component = ORVEX_TRY(build_loop_or_beam(kind, id, std::move(name), copper));
    return TemplateComponent{std::move(component), id};
}

Result<TemplateAntenna> place_dipole_template(const domain::AntennaDocument& document,
                                              const DipoleTemplateRequest& request) {
    ORVEX_CHECK(check_template_inputs(document, request.material, request.center_height_m));
    const double total_length_m = ORVEX_TRY(choose_template_length(
        request.manual_length_set, request.manual_length_m, estimate_half_wave_length(request.estimate_frequency_hz)));
    const TextId base_name = request.inverted_v ? TextId::TemplateInvertedV : TextId::TemplateHalfWaveDipole;
    std::string name = ORVEX_TRY(domain::pick_default_component_name(document, english_name(base_name)));
    const domain::ObjectId id = domain::new_random_object_id();
    if (!(total_length_m > 0.0) || !(request.diameter_m > 0.0))
        return fail(DomainErrorCode::InvalidComponent, "Dipole total length and diameter must be positive");
    if (!(request.included_angle_rad > 0.0 && request.included_angle_rad < std::numbers::pi))
        return fail(DomainErrorCode::InvalidComponent,
                    "Inverted V included angle must be strictly between 0 and 180 degrees");
    domain::DipoleComponent dipole = ORVEX_TRY(domain::new_dipole_component(
        id, std::move(name), ORVEX_TRY(domain::new_vector3(0.0, 0.0, request.center_height_m)),
        ORVEX_TRY(template_length(total_length_m)), ORVEX_TRY(template_length(request.diameter_m)), request.material,
        request.inverted_v ? domain::DipoleGeometryMode::InvertedV : domain::DipoleGeometryMode::Straight,
        ORVEX_TRY(domain::new_angle(request.included_angle_rad)), domain::Rotation::identity(),
        template_segmentation()));
    TemplateAntenna result;
    result.components.push_back(share(std::move(dipole)));
    result.component_ids.push_back(id);
    return result;
}

Result<TemplateAntenna> place_vertical_template(const domain::AntennaDocument& document,
                                                const VerticalTemplateRequest& request) {
    ORVEX_CHECK(check_template_inputs(document, request.material, request.base_height_m));
    const double height_m = ORVEX_TRY(choose_template_length(
        request.manual_length_set, request.manual_length_m, estimate_quarter_wave_length(request.estimate_frequency_hz)));
    const domain::ObjectId id = domain::new_random_object_id();
    const TextId base_name =
        request.with_radials ? TextId::TemplateGroundPlaneVertical : TextId::TemplateQuarterWaveVertical;
    std::string name = ORVEX_TRY(domain::pick_default_component_name(document, english_name(base_name)));
    if (!(height_m > 0.0) || !(request.diameter_m > 0.0))
        return fail(DomainErrorCode::InvalidComponent, "Vertical height and diameter must be positive");
    const domain::Length diameter = ORVEX_TRY(template_length(request.diameter_m));
    domain::VerticalComponent vertical = ORVEX_TRY(domain::new_vertical_component(
        id, std::move(name), ORVEX_TRY(domain::new_vector3(0.0, 0.0, request.base_height_m)),
        ORVEX_TRY(template_length(height_m)), diameter, request.material, domain::Rotation::identity(), true, true,
        template_segmentation()));

    TemplateAntenna result;
    result.components.push_back(share(std::move(vertical)));
    result.component_ids.push_back(id);
    if (!request.with_radials)
        return result;

    const double radial_length_m =
        ORVEX_TRY(choose_template_length(request.radial_manual_length_set, request.radial_manual_length_m,
                                         estimate_quarter_wave_length(request.estimate_frequency_hz)));
    const domain::ObjectId radials_id = domain::new_random_object_id();
    std::string radials_name = ORVEX_TRY(domain::pick_default_component_name(document, domain::GROUND_RADIALS_NAME));
    domain::RadialSystemComponent radials = ORVEX_TRY(domain::new_radial_system_component(
        radials_id, std::move(radials_name), domain::Transform::identity(), request.radial_count,
        ORVEX_TRY(template_length(radial_length_m)), ORVEX_TRY(domain::new_angle(0.0)),
        ORVEX_TRY(domain::new_angle(request.radial_elevation_rad)), diameter, request.material,
        template_segmentation(), domain::base_attachment_of(id)));
    result.components.push_back(share(std::move(radials)));
    result.component_ids.push_back(radials_id);
    return result;
}

}  // namespace orvex::app
