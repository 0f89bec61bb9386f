/*
 * Checks the template builders that turn add-menu requests into ready antennas: the dipole and
 * vertical placers, which take a request prefilled from the document, and create_template_antenna,
 * which builds fixed delta loop, quad beam and Yagi shapes. Builders return a new result and leave
 * the given document unchanged, so a test inserts a component itself when it needs the next name
 * number. Failures are matched on both error code and exact detail text, so any change in a
 * builder's wording or check order shows up here.
 */
#include "orvex/app/project/template_antennas.hpp"

#include "orvex/app/project/add_commands.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/material.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace domain;

// Used to push non-finite values through validation that must refuse them.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Each test builds its own fresh document, so no test sees components added by another.
AntennaDocument default_document() { return new_default_document(DEFAULT_DISPLAY_UNITS); }

// Takes the document by value and returns the copy with the component appended, mimicking an
// insert without any command machinery.
AntennaDocument with_component(AntennaDocument document, ComponentPtr component) {
    document.components.push_back(std::move(component));
    return document;
}

// Compares the code and the exact detail text; the display text goes into the message only to make
// a failure readable.
void expect_error(const DomainError& error, DomainErrorCode code, std::string_view detail) {
    EXPECT_EQ(error.code, code) << error.display();
    EXPECT_EQ(error.detail, detail);
}

// The add-menu request estimates from 14.2 MHz: 0.95 * 299792458 / (2 * 14.2e6) is about 10.028 m
// for the half-wave dipole and half that, about 5.014 m, for the quarter wave.
TEST(TemplateEstimates, DefaultFrequencyLengths) {
    const AntennaDocument document = default_document();
    const auto dipole = place_dipole_template(document, add_menu_dipole_request(document, false));
    ASSERT_TRUE(dipole) << dipole.error().display();
    const auto& d = *dipole->components.front()->as_any().get<DipoleComponent>();
    EXPECT_DOUBLE_EQ(d.total_length().meters(), TEMPLATE_SHORTENED_LIGHT_SPEED / (2.0 * 14.2e6));
    EXPECT_NEAR(d.total_length().meters(), 10.028, 0.001);
    EXPECT_NEAR(estimate_quarter_wave_length(14.2e6).value(), 5.014, 0.001);
    // Pins the shortening factor at 0.95 of the speed of light, which all the estimates above
    // depend on.
    EXPECT_EQ(TEMPLATE_SHORTENED_LIGHT_SPEED, 0.95 * 299792458.0);
}

TEST(TemplateEstimates, ChooseLength) {
    expect_error(estimate_quarter_wave_length(0.0).error(), DomainErrorCode::InvalidArgument,
                 "Template estimate requires a positive frequency");
    expect_error(estimate_quarter_wave_length(NaN).error(), DomainErrorCode::InvalidArgument,
                 "Template estimate requires a positive frequency");
    // 1e-310 is positive and passes the frequency check, but the quarter-wave division by 4e-310
    // gives about 7e317, beyond the largest double, so the length overflows to infinity and fails
    // as non-finite.
    expect_error(estimate_quarter_wave_length(1e-310).error(), DomainErrorCode::NonFiniteValue,
                 "Length must contain a finite SI value");
    // A manual length makes a bad estimate irrelevant.
    EXPECT_EQ(choose_template_length(true, 3.5, estimate_quarter_wave_length(0.0)).value(), 3.5);
    expect_error(choose_template_length(true, 0.0, 2.0).error(), DomainErrorCode::InvalidArgument,
                 "Manual template length must be positive");
    // Without the manual flag the estimate wins and the manual value is not checked, so even -1 is
    // accepted.
    EXPECT_EQ(choose_template_length(false, -1.0, 2.0).value(), 2.0);
}

// Runs both add-menu variants, straight dipole and inverted V, which share everything except the
// name and geometry mode.
TEST(DipoleTemplate, ConstantsOfTheAddMenu) {
    const AntennaDocument document = default_document();
    for (const bool inverted : {false, true}) {
        const auto antenna = place_dipole_template(document, add_menu_dipole_request(document, inverted));
        ASSERT_TRUE(antenna) << antenna.error().display();
        ASSERT_EQ(antenna->components.size(), 1u);
        EXPECT_TRUE(antenna->feed_points.empty());
        const auto& dipole = *antenna->components.front()->as_any().get<DipoleComponent>();
        EXPECT_EQ(antenna->component_ids, std::vector{dipole.id()});
        EXPECT_EQ(dipole.name(), inverted ? "Inverted V 1" : "Half-Wave Dipole 1");
        EXPECT_EQ(dipole.mode(), inverted ? DipoleGeometryMode::InvertedV : DipoleGeometryMode::Straight);
        // The included angle is 120 degrees in radians, and it is set even for the straight
        // dipole.
        EXPECT_EQ(dipole.inverted_v_included_angle().radians(), 2.0943951023931953);
        EXPECT_EQ(dipole.diameter().meters(), 0.002);
        EXPECT_EQ(dipole.placement().translation.z(), 10.0);
        EXPECT_EQ(dipole.material_id(), new_builtin_copper().id);
        EXPECT_EQ(dipole.segmentation(), template_segmentation());
        EXPECT_TRUE(dipole.symmetry_enabled());
        EXPECT_EQ(dipole.type_id().text(), DIPOLE_TYPE_ID);
    }
}

// Each case spoils one field of an otherwise valid request, so each detail text shows which check
// caught that field.
TEST(DipoleTemplate, RefusesInOrder) {
    const AntennaDocument document = default_document();
    const DipoleTemplateRequest good = add_menu_dipole_request(document, false);
    // A plain function pointer suffices because every edit is a captureless lambda.
    struct Case {
        const char* what;
        void (*edit)(DipoleTemplateRequest&);
        DomainErrorCode code;
        std::string_view detail;
    };
    // The straight dipole still validates the included angle, so 0 fails even when inverted_v is
    // false.
    const Case cases[] = {
        {"unknown material", [](DipoleTemplateRequest& r) { r.material = parse_object_id("00000000-0000-4000-8000-0000000000ff").value(); },
         DomainErrorCode::InvalidArgument, "Template material does not exist in the document"},
        {"negative height", [](DipoleTemplateRequest& r) { r.center_height_m = -0.001; }, DomainErrorCode::InvalidArgument,
         "Template center or base height cannot be negative"},
        {"infinite height", [](DipoleTemplateRequest& r) { r.center_height_m = INF; }, DomainErrorCode::NonFiniteValue,
         "Point coordinates must be finite"},
        {"no frequency", [](DipoleTemplateRequest& r) { r.estimate_frequency_hz = 0.0; }, DomainErrorCode::InvalidArgument,
         "Template estimate requires a positive frequency"},
        {"zero manual", [](DipoleTemplateRequest& r) { r.manual_length_set = true; r.manual_length_m = 0.0; },
         DomainErrorCode::InvalidArgument, "Manual template length must be positive"},
        {"zero diameter", [](DipoleTemplateRequest& r) { r.diameter_m = 0.0; }, DomainErrorCode::InvalidComponent,
         "Dipole total length and diameter must be positive"},
        {"straight angle 0", [](DipoleTemplateRequest& r) { r.included_angle_rad = 0.0; }, DomainErrorCode::InvalidComponent,
         "Inverted V included angle must be strictly between 0 and 180 degrees"},
        {"angle pi", [](DipoleTemplateRequest& r) { r.inverted_v = true; r.included_angle_rad = std::numbers::pi; },
         DomainErrorCode::InvalidComponent, "Inverted V included angle must be strictly between 0 and 180 degrees"},
    };
    for (const Case& c : cases) {
        // Copies the valid request fresh for each case, so edits never accumulate across cases.
        DipoleTemplateRequest request = good;
        c.edit(request);
        const auto result = place_dipole_template(document, request);
        ASSERT_FALSE(result) << c.what;
        expect_error(result.error(), c.code, c.detail);
    }
    DipoleTemplateRequest minus_zero = good;
    // Negative zero is not less than zero, so the height check lets it through.
    minus_zero.center_height_m = -0.0;
    EXPECT_TRUE(place_dipole_template(document, minus_zero));
    DipoleTemplateRequest manual = good;
    manual.manual_length_set = true;
    manual.manual_length_m = 7.25;
    // A zero frequency that would fail the estimate is harmless here, because a manual length
    // skips estimation.
    manual.estimate_frequency_hz = 0.0;
    const auto manual_dipole = place_dipole_template(document, manual);
    ASSERT_TRUE(manual_dipole);
    EXPECT_EQ(manual_dipole->components.front()->as_any().get<DipoleComponent>()->total_length().meters(), 7.25);
}

// With radials on, the vertical and a radial system attached to its base come back together, with
// ids listed in the same order as the components.
TEST(VerticalTemplate, GroundPlaneWithRadialsAtTheBase) {
    const AntennaDocument document = default_document();
    const auto antenna = place_vertical_template(document, add_menu_vertical_request(document, true));
    ASSERT_TRUE(antenna) << antenna.error().display();
    ASSERT_EQ(antenna->components.size(), 2u);
    const auto& vertical = *antenna->components[0]->as_any().get<VerticalComponent>();
    const auto& radials = *antenna->components[1]->as_any().get<RadialSystemComponent>();
    EXPECT_EQ(antenna->component_ids, (std::vector{vertical.id(), radials.id()}));
    EXPECT_EQ(vertical.name(), "Ground-Plane Vertical 1");
    EXPECT_NEAR(vertical.height().meters(), 5.014, 0.001);
    EXPECT_EQ(vertical.placement().translation.z(), 0.0);
    EXPECT_EQ(radials.name(), "Ground Radials 1");
    EXPECT_EQ(radials.count(), 32u);
    // The radials slope 30 degrees below horizontal, given in radians.
    EXPECT_EQ(radials.elevation().radians(), -0.5235987755982988);
    // With no manual radial length, the radials reuse the vertical's estimated height.
    EXPECT_EQ(radials.length().meters(), vertical.height().meters());
    EXPECT_EQ(radials.start_azimuth().radians(), 0.0);
    EXPECT_EQ(radials.diameter().meters(), 0.002);
    EXPECT_EQ(radials.parent_attachment(), base_attachment_of(vertical.id()));
    // The radials carry no placement of their own; their position comes from the base attachment.
    EXPECT_EQ(radials.placement(), Transform::identity());

    // Without radials only the vertical is returned, under a different name.
    const auto quarter = place_vertical_template(document, add_menu_vertical_request(document, false));
    ASSERT_TRUE(quarter);
    ASSERT_EQ(quarter->components.size(), 1u);
    EXPECT_EQ(quarter->components[0]->name(), "Quarter-Wave Vertical 1");
}

// An invalid radial system fails the whole placement, so no vertical is returned without its
// radials.
TEST(VerticalTemplate, FailingRadialsDropTheVertical) {
    const AntennaDocument document = default_document();
    VerticalTemplateRequest request = add_menu_vertical_request(document, true);
    request.radial_count = 0;
    const auto result = place_vertical_template(document, request);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().detail, "Radial count must be between 1 and 1024 inclusive");

    // Rebuilds the request so that only the manual radial length is wrong here.
    request = add_menu_vertical_request(document, true);
    request.radial_manual_length_set = true;
    request.radial_manual_length_m = -1.0;
    ASSERT_FALSE(place_vertical_template(document, request));

    request = add_menu_vertical_request(document, false);
    request.diameter_m = -1.0;
    expect_error(place_vertical_template(document, request).error(), DomainErrorCode::InvalidComponent,
                 "Vertical height and diameter must be positive");
}

// The kinds given to create_template_antenna take no request, so every size below is a fixed
// constant, not a frequency estimate.
TEST(LoopAndBeamTemplates, FixedShapes) {
    const AntennaDocument document = default_document();
    const auto delta = create_template_antenna(document, TemplateAntennaKind::DeltaLoop);
    ASSERT_TRUE(delta) << delta.error().display();
    const auto& loop = *delta->component->as_any().get<LoopComponent>();
    // The returned id is the component's own id, so callers can select the new antenna by it.
    EXPECT_EQ(loop.id(), delta->id);
    EXPECT_EQ(loop.name(), "Delta Loop 1");
    EXPECT_EQ(loop.shape(), LoopShape::Delta);
    EXPECT_EQ(loop.width().meters(), 5.0);
    EXPECT_EQ(loop.height().meters(), 5.0);
    EXPECT_EQ(loop.placement().translation.z(), 2.5);
    EXPECT_EQ(loop.material_id(), new_builtin_copper().id);

    const auto beam = create_template_antenna(document, TemplateAntennaKind::QuadBeam);
    ASSERT_TRUE(beam) << beam.error().display();
    const auto& array = *beam->component->as_any().get<LoopArrayComponent>();
    EXPECT_EQ(array.shape(), LoopShape::Quad);
    EXPECT_EQ(array.placement().translation.z(), 3.0);
    ASSERT_EQ(array.elements().size(), 3u);
    // Expected elements in array order: reflector behind the driven loop on the boom, director
    // ahead, each loop square and 0.25 m larger or smaller than the driven one.
    const struct {
        const char* name;
        ElementRole role;
        double boom;
        double size;
    } loops[] = {{"Reflector 1", ElementRole::Reflector, -1.2, 5.25},
                 {"Driven", ElementRole::Driven, 0.0, 5.0},
                 {"Director 1", ElementRole::Director, 1.0, 4.75}};
    for (std::size_t i = 0; i < 3; ++i) {
        const LoopArrayElement& e = array.elements()[i];
        EXPECT_EQ(e.name, loops[i].name);
        EXPECT_EQ(e.role, loops[i].role);
        EXPECT_EQ(e.boom_position.meters(), loops[i].boom);
        EXPECT_EQ(e.width.meters(), loops[i].size);
        EXPECT_EQ(e.height.meters(), loops[i].size);
        EXPECT_EQ(e.diameter.meters(), 0.002);
    }

    const auto yagi_built = create_template_antenna(document, TemplateAntennaKind::Yagi);
    ASSERT_TRUE(yagi_built) << yagi_built.error().display();
    const auto& yagi = *yagi_built->component->as_any().get<YagiComponent>();
    // The Yagi sits at the origin, unlike the loops, which are raised by a fixed height.
    EXPECT_EQ(yagi.placement().translation, Vector3{});
    EXPECT_EQ(yagi.matching().kind, MatchingKind::None);
    // Rod lengths step by 0.5 m around the 10 m driven element, and only the driven element is a
    // split dipole.
    const struct {
        const char* name;
        YagiElementGeometry geometry;
        double boom;
        double length;
    } rods[] = {{"Reflector 1", YagiElementGeometry::LinearRod, -2.0, 10.5},
                {"Driven", YagiElementGeometry::SplitDipole, 0.0, 10.0},
                {"Director 1", YagiElementGeometry::LinearRod, 1.5, 9.5}};
    ASSERT_EQ(yagi.elements().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const YagiElement& e = yagi.elements()[i];
        EXPECT_EQ(e.name(), rods[i].name);
        EXPECT_EQ(e.geometry(), rods[i].geometry);
        EXPECT_EQ(e.boom_position().meters(), rods[i].boom);
        EXPECT_EQ(e.total_length().meters(), rods[i].length);
        ASSERT_EQ(e.diameter_profile().size(), 1u);
        // A single profile entry covers the whole rod, so its half length is exactly half the
        // total length.
        EXPECT_EQ(e.diameter_profile()[0].half_length.meters(), rods[i].length / 2);
        EXPECT_EQ(e.diameter_profile()[0].diameter.meters(), 0.002);
    }
}

TEST(LoopAndBeamTemplates, NamesCountUpAndCopperIsRequired) {
    AntennaDocument document = default_document();
    const auto first = create_template_antenna(document, TemplateAntennaKind::DeltaLoop);
    ASSERT_TRUE(first);
    // Inserting the first loop is what makes the second one count up to 2, and each builder call
    // creates a new id.
    document = with_component(std::move(document), first->component);
    const auto second = create_template_antenna(document, TemplateAntennaKind::DeltaLoop);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->component->name(), "Delta Loop 2");
    EXPECT_NE(second->id, first->id);

    AntennaDocument without_copper = default_document();
    // Removes every copper material, since copper is the one material every immediate template
    // uses.
    std::erase_if(without_copper.materials, [](const Material& m) { return m.kind == MaterialKind::Copper; });
    // Walks every kind by its numeric value up to the kind count, so a new kind is covered without
    // editing this test.
    for (std::uint8_t kind = 0; kind < TEMPLATE_ANTENNA_KIND_COUNT; ++kind)
        expect_error(create_template_antenna(without_copper, static_cast<TemplateAntennaKind>(kind)).error(),
                     DomainErrorCode::MaterialNotFound, "Copper material is unavailable for immediate antenna creation");
}

// Element builders validate length values before names and shape limits, so NaN and infinity fail
// as non-finite before any other check.
TEST(TemplateElements, RefusedValues) {
    expect_error(new_template_loop_element("Driven", ElementRole::Driven, NaN, 5.0, 0.002).error(),
                 DomainErrorCode::NonFiniteValue, "Length must contain a finite SI value");
    expect_error(new_template_loop_element(" \t", ElementRole::Driven, 0.0, 5.0, 0.002).error(),
                 DomainErrorCode::InvalidComponent, "Loop Array element name must contain bounded visible text");
    expect_error(new_template_loop_element("Driven", ElementRole::Driven, 0.0, 5.0, 0.0).error(),
                 DomainErrorCode::InvalidComponent, "Loop width, height and diameter must be positive");
    expect_error(new_template_yagi_element("Driven", ElementRole::Driven, 0.0, INF, 0.002).error(),
                 DomainErrorCode::NonFiniteValue, "Length must contain a finite SI value");
}

}  // namespace
}  // namespace orvex::app
