/*
 * Tests the new-project wizard from raw entries to a finished document. read_wizard_entries parses
 * the text fields into WizardSettings, validate_wizard_settings checks them in a fixed order, and
 * build_wizard_project turns them into an AntennaDocument with one antenna, one Feed Point and
 * real ground. Antenna dimensions scale with the wavelength C/f, where f is the single target or
 * the midpoint of a range. The wizard state walks through template, element count for beams, then
 * frequency and height. Failures land in error_text, named in the interface language, while a
 * success leaves that text alone.
 */
#include "orvex/app/project/new_project_wizard.hpp"

#include "orvex/app/project/template_antennas.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/material.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::ElementRole;

// Speed of light in m/s; wavelength is C/f, so at 14.2 MHz lambda ≈ 21.112 m.
constexpr double C = 299792458.0;

WizardFrequencyChoice single(double hz) { return WizardFrequencyChoice{WizardFrequencyChoice::Single{hz}}; }
WizardFrequencyChoice range(double start, double stop) {
    return WizardFrequencyChoice{WizardFrequencyChoice::Range{start, stop}};
}

// Beams get a default count of 3 because validation refuses a beam without one; single-element
// templates must keep std::nullopt.
WizardProject build(WizardTemplate kind, WizardFrequencyChoice frequency, double height = 10.0,
                    std::optional<std::uint32_t> count = std::nullopt) {
    if (!count && wizard_template_is_beam(kind)) count = 3;
    const auto settings = validate_wizard_settings(kind, count, frequency, height);
    EXPECT_TRUE(settings) << settings.error().display();
    auto project = build_wizard_project(*settings);
    EXPECT_TRUE(project) << project.error().display();
    return std::move(*project);
}

// Looks the antenna up by the project's antenna_id rather than by position, so the Radial System
// of a ground-plane build is never picked by mistake.
const domain::SemanticComponent& antenna_of(const WizardProject& project) {
    const auto* component = domain::find_component_by_id(project.document, project.antenna_id);
    EXPECT_NE(component, nullptr);
    return *component;
}

// Expects exactly one Feed Point on the antenna and returns its attachment name. A location that
// is not a named attachment yields a marker text that no expectation matches.
std::string feed_location(const WizardProject& project) {
    EXPECT_EQ(project.document.feed_points.size(), 1U);
    const domain::FeedPoint& feed = project.document.feed_points.front();
    EXPECT_EQ(feed.target.component_id, project.antenna_id);
    const auto* name = std::get_if<domain::AttachmentName>(&feed.target.location);
    return name != nullptr ? name->text() : std::string{"<not a named attachment>"};
}

// Each case breaks its own check while keeping the earlier checks valid, unless it shows that an
// earlier check wins. The first case is also wrong in count and frequency but must report only the
// height.
TEST(WizardValidation, RefusesInTheOrderOfItsChecks) {
    struct Case {
        const char* what;
        WizardTemplate kind;
        std::optional<std::uint32_t> count;
        WizardFrequencyChoice frequency;
        double height;
        DomainErrorCode code;
        const char* detail;
    };
    const double inf = HUGE_VAL;
    const Case cases[] = {
        {"negative height first", WizardTemplate::Yagi, 99, range(inf, inf), -0.01, DomainErrorCode::InvalidArgument,
         "Antenna installation height cannot be negative"},
        {"count on a dipole", WizardTemplate::HalfWaveDipole, 3, single(14e6), 0.0, DomainErrorCode::InvalidArgument,
         "Single-element antenna templates do not accept an element count"},
        {"beam without count", WizardTemplate::QuadBeam, std::nullopt, single(14e6), 0.0,
         DomainErrorCode::InvalidArgument, "Multi-element antenna count must be between 2 and 12"},
        {"beam count 1", WizardTemplate::DeltaBeam, 1, single(14e6), 0.0, DomainErrorCode::InvalidArgument,
         "Multi-element antenna count must be between 2 and 12"},
        {"beam count 13", WizardTemplate::Yagi, 13, single(14e6), 0.0, DomainErrorCode::InvalidArgument,
         "Multi-element antenna count must be between 2 and 12"},
        {"range midpoint overflows", WizardTemplate::DeltaLoop, std::nullopt, range(1.7e308, 1.7e308), 0.0,
         DomainErrorCode::NonFiniteValue, "Frequency must contain a finite SI value"},
    };
    for (const Case& c : cases) {
        const auto result = validate_wizard_settings(c.kind, c.count, c.frequency, c.height);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error().code, c.code) << c.what;
        EXPECT_EQ(result.error().detail, c.detail) << c.what;
    }
}

TEST(WizardValidation, AcceptsTheEdgesAndKeepsTheValues) {
    // Validation keeps -0.0 as given (its sign bit survives) and lets a negative single frequency
    // through; the wavelength check in the build refuses it later.
    const auto zero = validate_wizard_settings(WizardTemplate::HalfWaveDipole, std::nullopt, single(-5.0), -0.0);
    ASSERT_TRUE(zero) << zero.error().display();  // a single frequency is the window's to check
    EXPECT_TRUE(std::signbit(zero->installation_height_m));
    // 2 and 12 are the inclusive ends of the accepted beam count, and the settings must hold the
    // values unchanged.
    for (const std::uint32_t count : {2U, 12U}) {
        const auto beam = validate_wizard_settings(WizardTemplate::Yagi, count, range(14e6, 14.35e6), 3.0);
        ASSERT_TRUE(beam);
        EXPECT_EQ(*beam, (WizardSettings{range(14e6, 14.35e6), count, 3.0, WizardTemplate::Yagi}));
    }
}

TEST(WizardBuild, BadFrequenciesGiveNoWavelength) {
    // Zero, negative, NaN and infinite frequencies give no usable wavelength. 1e-320 is positive
    // but C/1e-320 overflows to infinity, so it is refused too.
    for (const double f : {0.0, -14e6, std::nan(""), HUGE_VAL, 1e-320}) {
        const WizardSettings settings{single(f), std::nullopt, 10.0, WizardTemplate::HalfWaveDipole};
        const auto result = build_wizard_project(settings);
        ASSERT_FALSE(result) << f;
        EXPECT_EQ(result.error().code, DomainErrorCode::InvalidArgument);
        EXPECT_EQ(result.error().detail, "Target frequency produces an unsupported wavelength");
    }
    // The build computes the range midpoint itself, so an overflowing range is caught here even
    // without validation.
    const WizardSettings overflow{range(1.7e308, 1.7e308), std::nullopt, 0.0, WizardTemplate::HalfWaveDipole};
    EXPECT_EQ(build_wizard_project(overflow).error().detail, "Frequency must contain a finite SI value");
    // An infinite height passes the frequency checks but fails when the antenna is placed at (0,
    // 0, h).
    const WizardSettings unplaced{single(14e6), std::nullopt, HUGE_VAL, WizardTemplate::HalfWaveDipole};
    EXPECT_EQ(build_wizard_project(unplaced).error().detail, "Point coordinates must be finite");
}

TEST(WizardBuild, DocumentIsSetForTheTargetOverRealGround) {
    const WizardProject project = build(WizardTemplate::HalfWaveDipole, single(14.2e6));
    const domain::AntennaDocument& d = project.document;
    EXPECT_EQ(d.name, "Untitled Antenna");
    EXPECT_EQ(d.simulation.active_frequency.hertz(), 14.2e6);
    EXPECT_EQ(d.simulation.reference_impedance.ohms(), 50.0);
    EXPECT_EQ(d.simulation.ground.mode, domain::GroundMode::RealGround);
    EXPECT_EQ(d.simulation.ground.relative_permittivity, 13.0);
    // The ground conductivity is optional, and real ground must set it.
    EXPECT_EQ(d.simulation.ground.conductivity->siemens_per_meter(), 0.005);
    EXPECT_EQ(d.materials.size(), 3U);
    EXPECT_FALSE(project.sweep_range);

    ASSERT_EQ(d.feed_points.size(), 1U);
    const domain::FeedPoint& feed = d.feed_points.front();
    EXPECT_EQ(feed.name, "Feed Point");
    EXPECT_TRUE(feed.enabled);
    EXPECT_EQ(feed.voltage_magnitude.volts(), 1.0);
    EXPECT_EQ(feed.phase.radians(), 0.0);
    // The Feed Point gets its own id, distinct from the antenna it drives.
    EXPECT_NE(feed.id, project.antenna_id);
}

// Every template at 14.2 MHz: components, names, dimensions, placement and the
// attachment the Feed Point drives.
TEST(WizardBuild, EachTemplateBuildsItsAntenna) {
    // lambda ≈ 21.112 m. A height of 7.5 m, not the default 10 m, shows the placement follows the
    // requested height.
    const double lambda = C / 14.2e6;
    const double h = 7.5;
    for (const WizardTemplate kind : ALL_WIZARD_TEMPLATES) {
        SCOPED_TRACE(std::string{wizard_template_name(kind)});
        const WizardProject project = build(kind, single(14.2e6), h);
        const auto& components = project.document.components;
        // Only the ground-plane Vertical adds a second component, its Radial System.
        ASSERT_EQ(components.size(), kind == WizardTemplate::GroundPlaneVertical ? 2U : 1U);
        const domain::SemanticComponent& antenna = antenna_of(project);
        EXPECT_EQ(components.front()->id(), project.antenna_id);
        EXPECT_EQ(antenna.name(), wizard_template_name(kind));
        EXPECT_EQ(antenna.material_id(), domain::new_builtin_copper().id);
        EXPECT_TRUE(antenna.enabled());
        EXPECT_TRUE(antenna.visible_in_design_view());
        EXPECT_EQ(antenna.placement().translation, domain::new_vector3(0.0, 0.0, h).value());
        EXPECT_EQ(antenna.placement().rotation, domain::Rotation::identity());
        EXPECT_EQ(antenna.segmentation(), template_segmentation());
        const domain::ComponentView view = antenna.as_any();
        switch (kind) {
            case WizardTemplate::HalfWaveDipole:
            case WizardTemplate::InvertedV: {
                const auto* dipole = view.get<domain::DipoleComponent>();
                ASSERT_NE(dipole, nullptr);
                // 0.45 lambda ≈ 9.500 m.
                EXPECT_DOUBLE_EQ(dipole->total_length().meters(), 0.45 * lambda);
                EXPECT_EQ(dipole->diameter().meters(), 0.002);
                EXPECT_EQ(dipole->mode(), kind == WizardTemplate::InvertedV ? domain::DipoleGeometryMode::InvertedV
                                                                            : domain::DipoleGeometryMode::Straight);
                EXPECT_EQ(dipole->inverted_v_included_angle().radians(), 2.0943951023931953);
                EXPECT_TRUE(dipole->symmetry_enabled());
                EXPECT_EQ(antenna.type_id().text(), "wyro.dipole");
                EXPECT_EQ(feed_location(project), "Center");
                break;
            }
            case WizardTemplate::QuarterWaveVertical:
            case WizardTemplate::GroundPlaneVertical: {
                const auto* vertical = view.get<domain::VerticalComponent>();
                ASSERT_NE(vertical, nullptr);
                // A quarter wave ≈ 5.278 m for both Vertical templates. The ground-plane radials
                // below are the same length.
                EXPECT_DOUBLE_EQ(vertical->height().meters(), 0.25 * lambda);
                EXPECT_EQ(vertical->diameter().meters(), 0.002);
                EXPECT_EQ(feed_location(project), "Base");
                if (kind == WizardTemplate::GroundPlaneVertical) {
                    const auto* radials = components[1]->as_any().get<domain::RadialSystemComponent>();
                    ASSERT_NE(radials, nullptr);
                    EXPECT_EQ(radials->name(), "Ground Radials");
                    EXPECT_EQ(radials->count(), 32U);
                    EXPECT_DOUBLE_EQ(radials->length().meters(), 0.25 * lambda);
                    EXPECT_EQ(radials->start_azimuth().radians(), 0.0);
                    EXPECT_EQ(radials->elevation().radians(), -0.5235987755982988);
                    EXPECT_EQ(radials->diameter().meters(), 0.002);
                    EXPECT_EQ(radials->placement(), domain::Transform::identity());
                    // The radials keep an identity placement and hang from the Vertical's base
                    // attachment, so they follow the antenna without their own translation.
                    EXPECT_EQ(radials->parent_attachment(), domain::base_attachment_of(project.antenna_id));
                }
                break;
            }
            case WizardTemplate::DeltaLoop:
            case WizardTemplate::QuadLoop: {
                const auto* loop = view.get<domain::LoopComponent>();
                ASSERT_NE(loop, nullptr);
                const bool delta = kind == WizardTemplate::DeltaLoop;
                EXPECT_EQ(loop->shape(), delta ? domain::LoopShape::Delta : domain::LoopShape::Quad);
                const double w = loop->width().meters();
                EXPECT_EQ(w, loop->height().meters());
                // One wavelength around.
                const double perimeter = delta ? w + 2.0 * std::hypot(w / 2.0, w) : 2.0 * std::hypot(w, w);
                EXPECT_NEAR(perimeter, lambda, 1e-12 * lambda);
                EXPECT_EQ(antenna.type_id().text(), delta ? "wyro.delta-loop" : "wyro.quad-loop");
                EXPECT_EQ(feed_location(project), "Feed");
                break;
            }
            case WizardTemplate::DeltaBeam:
            case WizardTemplate::QuadBeam: {
                const auto* array = view.get<domain::LoopArrayComponent>();
                ASSERT_NE(array, nullptr);
                // The same perimeter-to-width ratios as the loop case, so each element's
                // width·factor equals its size × lambda: 1.05, 1.0 and 0.95 wavelengths around.
                const double factor = kind == WizardTemplate::DeltaBeam ? 3.23606797749979 : 2.8284271247461903;
                const auto& e = array->elements();
                ASSERT_EQ(e.size(), 3U);
                // Three elements, as built with the default count of 3: a reflector 0.2 lambda
                // behind the driven element, and one director 0.15 lambda ahead.
                const std::vector<std::tuple<const char*, ElementRole, double, double>> expected{
                    {"Reflector 1", ElementRole::Reflector, -0.2 * lambda, 1.05},
                    {"Driven", ElementRole::Driven, 0.0, 1.0},
                    {"Director 1", ElementRole::Director, 0.15 * lambda, 0.95}};
                for (std::size_t i = 0; i < e.size(); ++i) {
                    const auto& [name, role, boom, size] = expected[i];
                    EXPECT_EQ(e[i].name, name);
                    EXPECT_EQ(e[i].role, role);
                    EXPECT_DOUBLE_EQ(e[i].boom_position.meters(), boom);
                    EXPECT_DOUBLE_EQ(e[i].width.meters(), size * lambda / factor);
                    EXPECT_EQ(e[i].height, e[i].width);
                    EXPECT_EQ(e[i].diameter.meters(), 0.002);
                }
                EXPECT_EQ(feed_location(project), "Feed");
                break;
            }
            case WizardTemplate::Yagi: {
                const auto* yagi = view.get<domain::YagiComponent>();
                ASSERT_NE(yagi, nullptr);
                EXPECT_EQ(antenna.type_id().text(), "wyro.yagi");
                const auto& e = yagi->elements();
                ASSERT_EQ(e.size(), 3U);
                // Only the driven element is a split dipole; the reflector is a plain rod. Lengths
                // step down 0.525, 0.5 and 0.475 lambda from back to front.
                EXPECT_EQ(e[0].geometry(), domain::YagiElementGeometry::LinearRod);
                EXPECT_DOUBLE_EQ(e[0].total_length().meters(), 0.525 * lambda);
                EXPECT_EQ(e[1].geometry(), domain::YagiElementGeometry::SplitDipole);
                EXPECT_EQ(e[1].role(), ElementRole::Driven);
                EXPECT_DOUBLE_EQ(e[1].total_length().meters(), 0.5 * lambda);
                EXPECT_DOUBLE_EQ(e[2].total_length().meters(), 0.475 * lambda);
                EXPECT_DOUBLE_EQ(e[2].boom_position().meters(), 0.15 * lambda);
                for (const auto& element : e) {
                    ASSERT_EQ(element.diameter_profile().size(), 1U);
                    EXPECT_EQ(element.diameter_profile()[0].diameter.meters(), 0.002);
                }
                // The Feed Point targets the driven element's centre, named through element_text
                // with that element's id.
                EXPECT_EQ(feed_location(project), domain::element_text(e[1].id(), "Center"));
                break;
            }
        }
    }
}

TEST(WizardBuild, RangeDimensionsFromItsMidpointAndKeepsBothEnds) {
    // The midpoint of 14.0 and 14.35 MHz is 14.175 MHz. The dimensions follow from it:
    // 0.45·21.1494 ≈ 9.5172 m for the Dipole, 0.25·21.1494 ≈ 5.2873 m for the Vertical, and
    // 21.1494/3.236 ≈ 6.5355 m for the delta width.
    const auto r = range(14.0e6, 14.35e6);
    const double lambda = 21.14937975308642;
    const WizardProject dipole = build(WizardTemplate::HalfWaveDipole, r);
    EXPECT_EQ(dipole.document.simulation.active_frequency.hertz(), 14.175e6);
    EXPECT_NEAR(antenna_of(dipole).as_any().get<domain::DipoleComponent>()->total_length().meters(),
                9.51722088888889, 1e-12);
    // A range build keeps both original ends as the sweep range, while a single frequency leaves
    // sweep_range empty.
    ASSERT_TRUE(dipole.sweep_range);
    EXPECT_EQ(dipole.sweep_range->start_hz, 14.0e6);
    EXPECT_EQ(dipole.sweep_range->stop_hz, 14.35e6);
    EXPECT_NEAR(antenna_of(build(WizardTemplate::QuarterWaveVertical, r))
                    .as_any()
                    .get<domain::VerticalComponent>()
                    ->height()
                    .meters(),
                5.287344938271605, 1e-12);
    EXPECT_NEAR(antenna_of(build(WizardTemplate::DeltaLoop, r)).as_any().get<domain::LoopComponent>()->width().meters(),
                6.535517764193133, 1e-12);
    EXPECT_NEAR(C / 14.175e6, lambda, 1e-12);
}

TEST(WizardBuild, BeamCountsSetTheDirectors) {
    const double lambda = C / 14.2e6;
    for (const WizardTemplate kind : {WizardTemplate::QuadBeam, WizardTemplate::Yagi}) {
        // Count 2 means a reflector and a driven element with no director. Count 12 adds ten
        // directors, named "Director 1" to "Director 10".
        const WizardProject two = build(kind, single(14.2e6), 10.0, 2);
        const WizardProject twelve = build(kind, single(14.2e6), 10.0, 12);
        std::vector<std::string> names2;
        std::vector<std::string> names12;
        double last_boom = 0.0;
        double last_size = 0.0;
        double driven_size = 0.0;
        if (kind == WizardTemplate::Yagi) {
            for (const auto& e : antenna_of(two).as_any().get<domain::YagiComponent>()->elements())
                names2.push_back(e.name());
            const auto& e12 = antenna_of(twelve).as_any().get<domain::YagiComponent>()->elements();
            for (const auto& e : e12) names12.push_back(e.name());
            last_boom = e12.back().boom_position().meters();
            last_size = e12.back().total_length().meters();
            driven_size = e12[1].total_length().meters();
        } else {
            for (const auto& e : antenna_of(two).as_any().get<domain::LoopArrayComponent>()->elements())
                names2.push_back(e.name);
            const auto& e12 = antenna_of(twelve).as_any().get<domain::LoopArrayComponent>()->elements();
            for (const auto& e : e12) names12.push_back(e.name);
            last_boom = e12.back().boom_position.meters();
            last_size = e12.back().width.meters();
            driven_size = e12[1].width.meters();
        }
        EXPECT_EQ(names2, (std::vector<std::string>{"Reflector 1", "Driven"}));
        ASSERT_EQ(names12.size(), 12U);
        EXPECT_EQ(names12[2], "Director 1");
        EXPECT_EQ(names12[11], "Director 10");
        // At count 12 the last director sits at 1.5 lambda, and its size is half the driven
        // element's.
        EXPECT_DOUBLE_EQ(last_boom, 1.5 * lambda);
        EXPECT_DOUBLE_EQ(last_size, 0.5 * driven_size);
    }
}

TEST(WizardBuild, InstallationHeightOnlyMovesTheAntenna) {
    const WizardProject ground = build(WizardTemplate::GroundPlaneVertical, single(14.2e6), 0.0);
    const WizardProject raised = build(WizardTemplate::GroundPlaneVertical, single(14.2e6), 10.0);
    // At zero height the antenna sits at the origin.
    EXPECT_EQ(antenna_of(ground).placement().translation, domain::Vector3{});
    const auto* a = antenna_of(ground).as_any().get<domain::VerticalComponent>();
    const auto* b = antenna_of(raised).as_any().get<domain::VerticalComponent>();
    // Height changes only the placement: the Vertical's own height and the radials' placement
    // match at both heights.
    EXPECT_EQ(a->height(), b->height());
    EXPECT_EQ(ground.document.components[1]->placement(), raised.document.components[1]->placement());
    EXPECT_NE(ground.antenna_id, raised.antenna_id);  // fresh identities every build
}

TEST(WizardFrequencyText, ParsesUnitsAndTheLocaleSeparator) {
    // The separator argument decides which decimal mark is read. kHz and MHz entries scale to
    // hertz.
    EXPECT_EQ(parse_frequency_text("14.2 MHz", '.'), 14.2e6);
    EXPECT_EQ(parse_frequency_text("14,2 MHz", ','), 14.2e6);
    EXPECT_EQ(parse_frequency_text("7100 kHz", '.'), 7.1e6);
    EXPECT_EQ(parse_frequency_text("", '.'), std::unexpected(std::string{"Property input is empty"}));
    // "m" is a length unit, so it fails the frequency dimension check.
    EXPECT_EQ(parse_frequency_text("14 m", '.'),
              std::unexpected(std::string{"Property unit does not match the expected dimension"}));
}

// Skips straight to the frequency-and-height step with a template chosen, leaving every entry at
// its default text.
NewAntennaWizardState chosen(WizardTemplate kind, char separator = '.') {
    NewAntennaWizardState state = new_antenna_wizard_state(separator);
    state.chosen_template = kind;
    state.step = WizardStep::FrequencyAndHeight;
    return state;
}

TEST(WizardEntries, DefaultsGiveTheBandCentreTenMetresUp) {
    for (const char separator : {'.', ','}) {
        NewAntennaWizardState state = chosen(WizardTemplate::HalfWaveDipole, separator);
        // The default entries read as 14.2 MHz single and 10 m high with either decimal separator.
        const auto settings = read_wizard_entries(state, separator);
        ASSERT_TRUE(settings) << state.error_text.value_or("");
        EXPECT_EQ(*settings, (WizardSettings{single(14.2e6), std::nullopt, 10.0, WizardTemplate::HalfWaveDipole}));
        const auto project = build_wizard_project(*settings);
        ASSERT_TRUE(project);
        const auto* dipole = antenna_of(*project).as_any().get<domain::DipoleComponent>();
        // 0.45 × C/14.2e6 ≈ 9.5005 m, and the Dipole is placed 10 m up.
        EXPECT_NEAR(dipole->total_length().meters(), 9.50046521830986, 1e-12);
        EXPECT_EQ(dipole->placement().translation.z(), 10.0);

        // In range mode the default entries read as 14.0 to 14.35 MHz.
        state.frequency_mode = WizardFrequencyMode::Range;
        EXPECT_EQ(read_wizard_entries(state, separator)->frequency, range(14.0e6, 14.35e6));
    }
}

TEST(WizardEntries, FailuresBecomeTheErrorText) {
    struct Case {
        const char* what;
        std::function<void(NewAntennaWizardState&)> edit;
        const char* error;
    };
    // Errors from reading an entry carry that entry's label as a prefix. Errors from the later
    // checks, such as the negative height, come without one.
    const Case cases[] = {
        {"no template", [](auto& s) { s.chosen_template.reset(); }, "Choose an antenna template"},
        {"empty target", [](auto& s) { s.target_frequency_text = ""; }, "Target frequency: Property input is empty"},
        {"zero target", [](auto& s) { s.target_frequency_text = "0 MHz"; }, "Target frequency must be positive"},
        {"equal ends",
         [](auto& s) {
             // The default range start is also 14 MHz, so this makes the two ends equal.
             s.frequency_mode = WizardFrequencyMode::Range;
             s.range_stop_text = "14 MHz";
         },
         "Frequency range stop must be greater than start"},
        {"zero end in the wrong order",
         [](auto& s) {
             s.frequency_mode = WizardFrequencyMode::Range;
             // The stop is both zero and below the start, and the positivity error wins, so
             // positivity is checked before order.
             s.range_stop_text = "0 MHz";
         },
         "Frequency range endpoints must be positive"},
        {"bad start first",
         [](auto& s) {
             s.frequency_mode = WizardFrequencyMode::Range;
             // Both range entries are bad, and only the start is reported.
             s.range_start_text = "x";
             s.range_stop_text = "";
         },
         "Range start: Property input must contain one finite number"},
        {"bad stop",
         [](auto& s) {
             s.frequency_mode = WizardFrequencyMode::Range;
             s.range_stop_text = "1e7";
         },
         "Range stop: Property input cannot use exponent notation; write the number out in full (1000000 for 1e6) "
         "or with a unit such as MHz or mm"},
        {"height without a length", [](auto& s) { s.height_text = "10 MHz"; },
         "Installation height: Property unit does not match the expected dimension"},
        {"empty height", [](auto& s) { s.height_text = " "; }, "Installation height: Property input is empty"},
        {"negative height", [](auto& s) { s.height_text = "-1 m"; }, "Antenna installation height cannot be negative"},
    };
    for (const Case& c : cases) {
        NewAntennaWizardState state = chosen(WizardTemplate::QuadLoop);
        // A stale error text is set first, so each case proves that a failure overwrites it.
        state.error_text = "an earlier failure";
        c.edit(state);
        EXPECT_FALSE(read_wizard_entries(state, '.')) << c.what;
        EXPECT_EQ(state.error_text, c.error) << c.what;
    }
}

TEST(WizardEntries, ABareNumberIsReadInTheUnitTheEntriesShow) {
    for (const char separator : {'.', ','}) {
        NewAntennaWizardState state = chosen(WizardTemplate::Yagi, separator);
        // A number without a unit is read in the unit the entry shows: MHz for frequency and
        // metres for height. Surrounding spaces are trimmed.
        state.target_frequency_text = separator == ',' ? "14,2" : "14.2";
        state.height_text = " 12 ";
        const auto settings = read_wizard_entries(state, separator);
        ASSERT_TRUE(settings) << state.error_text.value_or("");
        EXPECT_EQ(settings->frequency, single(14.2e6));  // not 14.2 Hz
        EXPECT_EQ(settings->installation_height_m, 12.0);
        state.frequency_mode = WizardFrequencyMode::Range;
        // A bare start and a kHz stop can be mixed in one range.
        state.range_start_text = "14";
        state.range_stop_text = "14350 kHz";
        EXPECT_EQ(read_wizard_entries(state, separator)->frequency, range(14.0e6, 14.35e6));
    }
    // A unit typed stays the user's, however small the result.
    NewAntennaWizardState hertz = chosen(WizardTemplate::HalfWaveDipole);
    hertz.target_frequency_text = "14.2 Hz";
    EXPECT_EQ(read_wizard_entries(hertz, '.')->frequency, single(14.2));
}

TEST(WizardEntries, TheFailingEntryIsNamedInTheInterfaceLanguage) {
    NewAntennaWizardState state = chosen(WizardTemplate::Yagi);
    state.target_frequency_text = "14.2 МГц";
    state.height_text = "десять";
    // The error text names the height entry in the Ukrainian label while the detail stays in
    // English.
    EXPECT_FALSE(read_wizard_entries(state, ',', io::UiLanguage::Ukrainian));
    EXPECT_EQ(state.error_text, "Висота встановлення: Property input must contain one finite number");
}

TEST(WizardEntries, ElementCountOnlyForBeams) {
    NewAntennaWizardState dipole = chosen(WizardTemplate::InvertedV);
    // A count set for a single-element template is dropped, not refused.
    dipole.element_count = 7;
    EXPECT_EQ(read_wizard_entries(dipole, '.')->element_count, std::nullopt);
    NewAntennaWizardState yagi = chosen(WizardTemplate::Yagi);
    // A beam reads the default count of 3 until one is set.
    EXPECT_EQ(read_wizard_entries(yagi, '.')->element_count, 3U);
    yagi.element_count = 12;
    yagi.error_text = "kept";
    EXPECT_EQ(read_wizard_entries(yagi, '.')->element_count, 12U);
    EXPECT_EQ(yagi.error_text, "kept");  // success leaves the text alone
}

TEST(WizardSteps, NextAndBackFollowTheTemplate) {
    NewAntennaWizardState state = new_antenna_wizard_state('.');
    state.error_text = "x";
    // With no template chosen, advancing stays on the template step.
    advance_wizard_step(state);
    EXPECT_EQ(state.step, WizardStep::TemplateChoice);  // nothing chosen yet
    for (const WizardTemplate kind : ALL_WIZARD_TEMPLATES) {
        state = new_antenna_wizard_state('.');
        state.chosen_template = kind;
        state.error_text = "x";
        // Advancing clears any error text. Beams stop at the element-count step on the way to
        // frequency and height; the others skip it.
        advance_wizard_step(state);
        EXPECT_FALSE(state.error_text);
        const WizardStep middle = wizard_template_is_beam(kind) ? WizardStep::ElementCount : WizardStep::FrequencyAndHeight;
        EXPECT_EQ(state.step, middle);
        advance_wizard_step(state);
        EXPECT_EQ(state.step, WizardStep::FrequencyAndHeight);
        state.error_text = "x";
        // Going back clears the error text and retraces the same steps in reverse.
        return_wizard_step(state);
        EXPECT_FALSE(state.error_text);
        EXPECT_EQ(state.step, wizard_template_is_beam(kind) ? WizardStep::ElementCount : WizardStep::TemplateChoice);
        return_wizard_step(state);
        EXPECT_EQ(state.step, WizardStep::TemplateChoice);
    }
}

TEST(WizardTemplates, NamesAndCategories) {
    EXPECT_EQ(wizard_template_display_name(WizardTemplate::Yagi, io::UiLanguage::Ukrainian), "Ягі");
    EXPECT_EQ(wizard_template_display_name(WizardTemplate::DeltaBeam, io::UiLanguage::Ukrainian), "Дельта-бім");
    EXPECT_EQ(wizard_template_display_name(WizardTemplate::GroundPlaneVertical, io::UiLanguage::English),
              "Ground-Plane Vertical");
    // The ground-plane Vertical counts as a Simple template, not a Beam, even though it has two
    // components.
    EXPECT_EQ(wizard_template_category(WizardTemplate::GroundPlaneVertical), WizardTemplateCategory::Simple);
    EXPECT_EQ(wizard_template_category(WizardTemplate::QuadLoop), WizardTemplateCategory::Loop);
    EXPECT_EQ(wizard_template_category(WizardTemplate::QuadBeam), WizardTemplateCategory::Beam);
}

}  // namespace
}  // namespace orvex::app
