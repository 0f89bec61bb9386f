/*
 * Turns the New Antenna wizard's entries into a complete project document. read_wizard_entries
 * parses the typed frequency and height, reading bare numbers in the wizard's default units, and
 * validate_wizard_settings checks height, element count and frequency range. build_wizard_project
 * derives the wavelength from the target frequency and builds the template's components through
 * build_antenna. It then applies simulation settings, components and a Feed Point to a scratch
 * live document, and returns a clone of it with an optional sweep range. advance_wizard_step and
 * return_wizard_step move the wizard between its steps, passing through ElementCount only for beam
 * templates.
 */
#include "orvex/app/project/new_project_wizard.hpp"

#include "orvex/app/project/template_antennas.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "text/unicode_properties.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::ElementRole;
using domain::fail;
using domain::Result;

constexpr std::string_view FREQUENCY_NOT_FINITE = "Frequency must contain a finite SI value";
constexpr std::string_view LENGTH_NOT_FINITE = "Length must contain a finite SI value";
// Beam layout relative to the driven element: the reflector sits 0.2 wavelengths behind it and is
// 5% larger, while director i sits 0.15·i wavelengths ahead and is shrunk by 0.05·i.
constexpr double REFLECTOR_BOOM_FACTOR = -0.2;
constexpr double REFLECTOR_SIZE_FACTOR = 1.05;
constexpr double DIRECTOR_SPACING_FACTOR = 0.15;
constexpr double DIRECTOR_SHRINK_FACTOR = 0.05;

// By template value.
constexpr std::array<TextId, WIZARD_TEMPLATE_COUNT> TEMPLATE_NAMES{
    TextId::TemplateHalfWaveDipole, TextId::TemplateInvertedV, TextId::TemplateQuarterWaveVertical,
    TextId::TemplateGroundPlaneVertical, TextId::TemplateDeltaLoop, TextId::TemplateQuadLoop,
    TextId::TemplateDeltaBeam, TextId::TemplateQuadBeam, TextId::TemplateYagi,
};

// The wizard's refusals exist in English only.
std::string english(TextId id) { return std::string{text(id, UiLanguage::English)}; }

// Values past the table clamp to its last entry, so a stray enum value reads a name instead of
// reading past the array end.
std::size_t template_index(WizardTemplate kind) noexcept {
    return std::min<std::size_t>(static_cast<std::uint8_t>(kind), WIZARD_TEMPLATE_COUNT - 1);
}

template <class T>
domain::ComponentPtr share(T component) {
    return std::make_shared<const T>(std::move(component));
}

// The antenna the template builds; `feed` names the attachment of the antenna
// that the Feed Point drives.
struct WizardAntenna {
    std::vector<domain::ComponentPtr> components;  // in the order they are added
    // The component that the Feed Point's attachment names.
    domain::ObjectId antenna_id;
    std::string feed;
};

// Everything a builder needs, filled once in build_wizard_project.
struct BuildInputs {
    WizardTemplate kind;
    // Zero for non-beam templates, whose builders do not read it.
    std::uint32_t element_count;
    double wavelength;
    // The antenna's position, (0, 0, installation height).
    domain::Vector3 position;
    domain::Length diameter;
    domain::ObjectId copper;
};

// Reflector, driven, then directors; `size` is the element's share of the
// driven element's size.
struct BeamElementPlan {
    std::string name;
    ElementRole role;
    // Meters along the boom, measured from the driven element and negative for the reflector.
    double boom_position_m;
    double size_factor;
};

// Always a reflector and the driven element, then count minus 2 directors: count 4 gives Director
// 1 at 0.15λ with factor 0.95 and Director 2 at 0.30λ with factor 0.90, while counts of 0, 1 or 2
// give no directors.
std::vector<BeamElementPlan> beam_element_plans(std::uint32_t count, double wavelength) {
    std::vector<BeamElementPlan> plans;
    plans.push_back({"Reflector 1", ElementRole::Reflector, REFLECTOR_BOOM_FACTOR * wavelength, REFLECTOR_SIZE_FACTOR});
    plans.push_back({"Driven", ElementRole::Driven, 0.0, 1.0});
    for (std::uint32_t i = 1; i + 2 <= count; ++i) {
        const double n = static_cast<double>(i);
        plans.push_back({"Director " + std::to_string(i), ElementRole::Director, DIRECTOR_SPACING_FACTOR * wavelength * n,
                         1.0 - DIRECTOR_SHRINK_FACTOR * n});
    }
    return plans;
}

// Both dipole templates share this builder; only InvertedV selects the InvertedV mode, and the
// included angle is passed in either mode. The feed sits at the dipole's Center attachment.
Result<WizardAntenna> build_dipole(const BuildInputs& in) {
    const domain::ObjectId id = domain::new_random_object_id();
    const auto mode = in.kind == WizardTemplate::InvertedV ? domain::DipoleGeometryMode::InvertedV
                                                           : domain::DipoleGeometryMode::Straight;
    domain::DipoleComponent dipole = ORVEX_TRY(domain::new_dipole_component(
        id, std::string{wizard_template_name(in.kind)}, in.position,
        ORVEX_TRY(domain::new_length(WIZARD_DIPOLE_LENGTH_FACTOR * in.wavelength)), in.diameter, in.copper, mode,
        ORVEX_TRY(domain::new_angle(WIZARD_INVERTED_V_ANGLE_RAD)), domain::Rotation::identity(),
        template_segmentation()));
    WizardAntenna antenna{.components = {}, .antenna_id = id, .feed = "Center"};
    antenna.components.push_back(share(std::move(dipole)));
    return antenna;
}

// The quarter-wave length is checked against the diameter before the component is built, and the
// Feed Point drives the Base attachment.
Result<WizardAntenna> build_vertical(const BuildInputs& in) {
    const domain::ObjectId id = domain::new_random_object_id();
    const domain::Length quarter = ORVEX_TRY(domain::new_length(WIZARD_QUARTER_WAVE_FACTOR * in.wavelength));
    ORVEX_CHECK(domain::validate_vertical_dimensions(quarter, in.diameter));
    domain::VerticalComponent vertical = ORVEX_TRY(domain::new_vertical_component(
        id, std::string{wizard_template_name(in.kind)}, in.position, quarter, in.diameter, in.copper,
        domain::Rotation::identity(), true, true, template_segmentation()));
    WizardAntenna antenna{.components = {}, .antenna_id = id, .feed = "Base"};
    antenna.components.push_back(share(std::move(vertical)));
    // A quarter-wave vertical stops here; only the ground-plane template adds radials, each as
    // long as the vertical itself.
    if (in.kind != WizardTemplate::GroundPlaneVertical)
        return antenna;
    // The radials hang from the vertical's base, so their own placement stays
    // at the origin.
    domain::RadialSystemComponent radials = ORVEX_TRY(domain::new_ground_radials(
        domain::new_random_object_id(), domain::Transform::identity(), quarter, ORVEX_TRY(domain::new_angle(0.0)),
        ORVEX_TRY(domain::new_angle(WIZARD_RADIAL_ELEVATION_RAD)), in.diameter, in.copper, template_segmentation(),
        domain::base_attachment_of(id)));
    antenna.components.push_back(share(std::move(radials)));
    return antenna;
}

// Dividing a wavelength by this factor gives the loop's side length.
double side_factor(domain::LoopShape shape) noexcept {
    return shape == domain::LoopShape::Delta ? WIZARD_DELTA_SIDE_FACTOR : WIZARD_QUAD_SIDE_FACTOR;
}

Result<WizardAntenna> build_loop(const BuildInputs& in) {
    const auto shape = in.kind == WizardTemplate::DeltaLoop ? domain::LoopShape::Delta : domain::LoopShape::Quad;
    const domain::ObjectId id = domain::new_random_object_id();
    const domain::Length side = ORVEX_TRY(domain::new_length(in.wavelength / side_factor(shape)));
    ORVEX_CHECK(domain::validate_loop_dimensions(side, side, in.diameter));
    domain::LoopComponent loop = ORVEX_TRY(domain::new_loop_component(
        id, std::string{wizard_template_name(in.kind)}, shape, in.position, side, side, in.diameter, in.copper,
        domain::Rotation::identity(), template_segmentation()));
    WizardAntenna antenna{.components = {}, .antenna_id = id, .feed = "Feed"};
    antenna.components.push_back(share(std::move(loop)));
    return antenna;
}

// Each element's side is its plan's size factor times the wavelength over the shape's side factor,
// so the reflector's sides are 5% longer than the driven element's; the element set is validated
// as a whole before the array is built.
Result<WizardAntenna> build_loop_beam(const BuildInputs& in) {
    const auto shape = in.kind == WizardTemplate::DeltaBeam ? domain::LoopShape::Delta : domain::LoopShape::Quad;
    const domain::ObjectId id = domain::new_random_object_id();
    std::vector<domain::LoopArrayElement> elements;
    for (BeamElementPlan& plan : beam_element_plans(in.element_count, in.wavelength)) {
        // The factor scales the perimeter; the sides follow from the shape.
        const double side = plan.size_factor * in.wavelength / side_factor(shape);
        elements.push_back(ORVEX_TRY(new_template_loop_element(std::move(plan.name), plan.role, plan.boom_position_m,
                                                               side, WIZARD_CONDUCTOR_DIAMETER_M)));
    }
    ORVEX_CHECK(domain::validate_loop_array(elements));
    domain::LoopArrayComponent array = ORVEX_TRY(domain::new_loop_array_component(
        id, std::string{wizard_template_name(in.kind)}, shape, in.position, std::move(elements), in.copper,
        domain::Rotation::identity(), template_segmentation()));
    WizardAntenna antenna{.components = {}, .antenna_id = id, .feed = "Feed"};
    antenna.components.push_back(share(std::move(array)));
    return antenna;
}

// Element lengths are the plan's size factor times a half wavelength, so the reflector is 1.05·λ/2
// and Director 1 is 0.95·λ/2. The driven element is a split dipole and the rest are passive.
Result<WizardAntenna> build_yagi(const BuildInputs& in) {
    const domain::ObjectId id = domain::new_random_object_id();
    const double half_wave = 0.5 * in.wavelength;
    std::vector<domain::YagiElement> elements;
    std::optional<domain::ObjectId> driven_id;
    for (BeamElementPlan& plan : beam_element_plans(in.element_count, in.wavelength)) {
        const domain::ObjectId element_id = domain::new_random_object_id();
        const double total = plan.size_factor * half_wave;
        // A non-finite boom position or length is refused with the length message before any
        // Length is built from it.
        if (!std::isfinite(plan.boom_position_m) || !std::isfinite(total))
            return fail(DomainErrorCode::NonFiniteValue, std::string{LENGTH_NOT_FINITE});
        const domain::Length boom = ORVEX_TRY(domain::new_length(plan.boom_position_m));
        if (plan.role == ElementRole::Driven) {
            driven_id = element_id;
            elements.push_back(ORVEX_TRY(domain::new_uniform_yagi_element(
                element_id, std::move(plan.name), plan.role, domain::YagiElementGeometry::SplitDipole, boom,
                ORVEX_TRY(domain::new_length(total)), in.diameter)));
            continue;
        }
        elements.push_back(ORVEX_TRY(domain::new_passive_yagi_element(element_id, std::move(plan.name), plan.role, boom,
                                                                      ORVEX_TRY(domain::new_length(total)),
                                                                      in.diameter)));
    }
    domain::YagiComponent yagi = ORVEX_TRY(domain::new_yagi_component(
        id, std::string{wizard_template_name(WizardTemplate::Yagi)}, in.position, domain::Rotation::identity(),
        std::move(elements), domain::YagiMatchingSystem{}, in.copper, template_segmentation()));
    // driven_id is always set here, because every plan list contains the driven element; the Feed
    // Point drives that element's Center.
    WizardAntenna antenna{.components = {}, .antenna_id = id, .feed = domain::element_text(*driven_id, "Center")};
    antenna.components.push_back(share(std::move(yagi)));
    return antenna;
}

// Templates are grouped by builder; a value outside the enum falls through the switch and is
// refused.
Result<WizardAntenna> build_antenna(const BuildInputs& in) {
    switch (in.kind) {
        case WizardTemplate::HalfWaveDipole:
        case WizardTemplate::InvertedV: return build_dipole(in);
        case WizardTemplate::QuarterWaveVertical:
        case WizardTemplate::GroundPlaneVertical: return build_vertical(in);
        case WizardTemplate::DeltaLoop:
        case WizardTemplate::QuadLoop: return build_loop(in);
        case WizardTemplate::DeltaBeam:
        case WizardTemplate::QuadBeam: return build_loop_beam(in);
        case WizardTemplate::Yagi: return build_yagi(in);
    }
    return fail(DomainErrorCode::InvalidArgument, "Wizard template must be between 0 and 8");
}

// A single frequency is returned as given. A range yields its midpoint, so 14 MHz to 14.35 MHz
// gives 14.175 MHz, and a midpoint that overflows to infinity is refused.
Result<double> target_frequency(const WizardFrequencyChoice& choice) {
    if (const auto* single = std::get_if<WizardFrequencyChoice::Single>(&choice.value))
        return single->hz;
    const auto& range = std::get<WizardFrequencyChoice::Range>(choice.value);
    const double midpoint = (range.start_hz + range.stop_hz) * 0.5;
    if (!std::isfinite(midpoint))
        return fail(DomainErrorCode::NonFiniteValue, std::string{FREQUENCY_NOT_FINITE});
    return midpoint;
}

Result<domain::EditOutcome> apply_wizard_edit(domain::LiveDocument& live, domain::EditCommand command,
                                              std::string_view description) {
    return domain::apply_edit(live, domain::new_edit_request(std::move(command), description));
}

}  // namespace

// The English name is also the component name given to wizard-built antennas.
std::string_view wizard_template_name(WizardTemplate kind) noexcept {
    return wizard_template_display_name(kind, UiLanguage::English);
}

// Display names come from TEMPLATE_NAMES in the requested language, after the value is clamped.
std::string_view wizard_template_display_name(WizardTemplate kind, io::UiLanguage language) noexcept {
    return text(TEMPLATE_NAMES[template_index(kind)], language);
}

// Out-of-range values fall to Simple through the default branch.
WizardTemplateCategory wizard_template_category(WizardTemplate kind) noexcept {
    switch (kind) {
        case WizardTemplate::DeltaLoop:
        case WizardTemplate::QuadLoop: return WizardTemplateCategory::Loop;
        case WizardTemplate::DeltaBeam:
        case WizardTemplate::QuadBeam:
        case WizardTemplate::Yagi: return WizardTemplateCategory::Beam;
        default: return WizardTemplateCategory::Simple;
    }
}

bool wizard_template_is_beam(WizardTemplate kind) noexcept {
    return wizard_template_category(kind) == WizardTemplateCategory::Beam;
}

// Of heights, only negative ones are refused here; a NaN height passes this test and is caught in
// build_wizard_project. A single frequency is not checked here and a range only for a finite
// midpoint, while order and positivity are left to read_wizard_entries.
Result<WizardSettings> validate_wizard_settings(WizardTemplate kind, std::optional<std::uint32_t> element_count,
                                                WizardFrequencyChoice frequency, double installation_height_m) {
    if (installation_height_m < 0.0)
        return fail(DomainErrorCode::InvalidArgument, "Antenna installation height cannot be negative");
    if (!wizard_template_is_beam(kind)) {
        if (element_count)
            return fail(DomainErrorCode::InvalidArgument,
                        "Single-element antenna templates do not accept an element count");
    } else if (!element_count || *element_count < WIZARD_MIN_ELEMENTS || *element_count > WIZARD_MAX_ELEMENTS) {
        return fail(DomainErrorCode::InvalidArgument, "Multi-element antenna count must be between 2 and 12");
    }
    if (std::holds_alternative<WizardFrequencyChoice::Range>(frequency.value))
        (void)ORVEX_TRY(target_frequency(frequency));
    return WizardSettings{.frequency = frequency,
                          .element_count = element_count,
                          .installation_height_m = installation_height_m,
                          .wizard_template = kind};
}

// Fails at the first invalid step, leaving no partial project behind.
Result<WizardProject> build_wizard_project(const WizardSettings& settings) {
    const double frequency = ORVEX_TRY(target_frequency(settings.frequency));
    // A zero frequency makes the wavelength infinite and a negative one makes it negative; both
    // are refused below, and the negated comparison also refuses NaN.
    const double wavelength = WIZARD_SPEED_OF_LIGHT / frequency;
    if (!std::isfinite(wavelength) || !(wavelength > 0.0))
        return fail(DomainErrorCode::InvalidArgument, "Target frequency produces an unsupported wavelength");
    // Repeated here because this function accepts any WizardSettings value, not only ones produced
    // by validate_wizard_settings.
    if (wizard_template_is_beam(settings.wizard_template) && !settings.element_count)
        return fail(DomainErrorCode::InvalidArgument, "Multi-element antenna count must be between 2 and 12");

    // The default document supplies the materials and the reference impedance, which the new
    // simulation settings keep while setting real ground and the target frequency.
    const domain::AntennaDocument start = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    const domain::SimulationSettings simulation = ORVEX_TRY(domain::new_simulation_settings(
        ORVEX_TRY(domain::new_real_ground_settings(WIZARD_GROUND_PERMITTIVITY,
                                                   ORVEX_TRY(domain::new_conductivity(WIZARD_GROUND_CONDUCTIVITY_S_PER_M)))),
        ORVEX_TRY(domain::new_frequency(frequency)), start.simulation.reference_impedance));

    const domain::ObjectId copper = domain::new_builtin_copper().id;
    // Copper must be among the default document's materials, since every wizard conductor refers
    // to it by id.
    if (std::none_of(start.materials.begin(), start.materials.end(),
                     [&copper](const domain::Material& material) { return material.id == copper; }))
        return fail(DomainErrorCode::InvalidArgument, "Copper material is unavailable for wizard creation");

    // validate_wizard_settings refuses only negative heights, so a NaN or infinite height is
    // stopped here.
    if (!std::isfinite(settings.installation_height_m))
        return fail(DomainErrorCode::NonFiniteValue, "Point coordinates must be finite");
    const BuildInputs inputs{.kind = settings.wizard_template,
                             .element_count = settings.element_count.value_or(0),
                             .wavelength = wavelength,
                             .position = ORVEX_TRY(domain::new_vector3(0.0, 0.0, settings.installation_height_m)),
                             .diameter = ORVEX_TRY(domain::new_length(WIZARD_CONDUCTOR_DIAMETER_M)),
                             .copper = copper};
    WizardAntenna antenna = ORVEX_TRY(build_antenna(inputs));
    // The Feed Point attaches to the antenna's named feed attachment and is driven at magnitude
    // 1.0 with zero phase.
    const domain::SemanticAttachment feed_target =
        ORVEX_TRY(domain::new_named_attachment_reference(antenna.antenna_id, antenna.feed));
    domain::FeedPoint feed_point =
        ORVEX_TRY(domain::new_feed_point(domain::new_random_object_id(), "Feed Point", true, feed_target,
                                         ORVEX_TRY(domain::new_voltage(1.0)), ORVEX_TRY(domain::new_angle(0.0))));

    // A scratch live document of its own: the edits validate every step, and
    // the current project is never touched.
    domain::LiveDocument scratch = domain::new_live_document(domain::clone_document(start));
    (void)ORVEX_TRY(apply_wizard_edit(scratch, domain::EditCommand{domain::EditCommand::SetSimulationSettings{simulation}},
                                      "Set wizard target frequency"));
    for (domain::ComponentPtr& component : antenna.components)
        (void)ORVEX_TRY(apply_wizard_edit(scratch, domain::EditCommand{domain::EditCommand::AddComponent{std::move(component)}},
                                          "Add wizard antenna component"));
    (void)ORVEX_TRY(apply_wizard_edit(scratch, domain::EditCommand{domain::EditCommand::AddFeedPoint{std::move(feed_point)}},
                                      "Add wizard Feed Point"));

    WizardProject project{.document = domain::clone_document(scratch.document()),
                          .antenna_id = antenna.antenna_id,
                          .sweep_range = std::nullopt};
    // Only a range choice gives the project a sweep range, with the range's own bounds.
    if (const auto* range = std::get_if<WizardFrequencyChoice::Range>(&settings.frequency.value))
        project.sweep_range = WizardProject::FrequencyRange{.start_hz = range->start_hz, .stop_hz = range->stop_hz};
    return project;
}

// Reads the text with the Frequency dimension of the property parser, returns its error detail as
// plain text, and refuses a non-finite result.
std::expected<double, std::string> parse_frequency_text(std::string_view text, char separator) {
    const auto value = parse_property_number(text, separator, domain::ParameterDimension::Frequency);
    if (!value)
        return std::unexpected(value.error().detail);
    if (!std::isfinite(*value))
        return std::unexpected(std::string{FREQUENCY_NOT_FINITE});
    return *value;
}

namespace {

// A bare number gets the unit of the default entries, one space before it; a
// text with any letter carries a unit word of its own and stays as typed, and
// an empty one stays empty, to be refused as such.
std::string with_default_unit(const std::string& entry, std::string_view unit) {
    // Text made only of white space is also returned unchanged.
    if (detail::trim_unicode_white_space(entry).empty())
        return entry;
    // Scans UTF-8 code points; one alphabetic character in any script counts as a unit word, so
    // "14.2" gains a space and the default unit while "14.2 MHz" stays as typed.
    for (std::size_t at = 0; at < entry.size();) {
        const detail::DecodedChar c = detail::decode_utf8(entry, at);
        if (detail::is_unicode_alphabetic(c.code_point))
            return entry;
        at += c.length;
    }
    return entry + " " + std::string(unit);
}

}  // namespace

// Returns the settings, or sets error_text to the first refusal and returns nothing; checks run
// through the template, the frequency entries, the height, then validate_wizard_settings.
std::optional<WizardSettings> read_wizard_entries(NewAntennaWizardState& state, char separator,
                                                 UiLanguage language) {
    const auto refuse = [&state](std::string text) -> std::optional<WizardSettings> {
        state.error_text = std::move(text);
        return std::nullopt;
    };
    // A reading failure names the entry, as its label reads.
    const auto refuse_entry = [&](TextId entry, std::string_view detail) {
        return refuse(std::string{text(entry, language)} + ": " + std::string{detail});
    };
    // A bare number is read in the unit the default entries show, as the
    // Properties panel reads it in the unit it shows; an empty entry stays
    // empty, to be refused as such.
    const auto frequency_of = [separator](const std::string& entry) {
        return parse_frequency_text(with_default_unit(entry, WIZARD_FREQUENCY_UNIT), separator);
    };
    if (!state.chosen_template)
        return refuse(english(TextId::WizardNoTemplateChosen));

    WizardFrequencyChoice frequency;
    // Range mode reads start then stop, so a bad start is reported before the stop is read.
    if (state.frequency_mode == WizardFrequencyMode::Range) {
        const auto start = frequency_of(state.range_start_text);
        if (!start)
            return refuse_entry(TextId::WizardRangeStart, start.error());
        const auto stop = frequency_of(state.range_stop_text);
        if (!stop)
            return refuse_entry(TextId::WizardRangeStop, stop.error());
        // Zero or a negative value at either end is refused before the order check.
        if (!(*start > 0.0) || !(*stop > 0.0))
            return refuse(english(TextId::WizardRangeNotPositive));
        // Start must be strictly below stop, so equal bounds are refused as reversed.
        if (!(*start < *stop))
            return refuse(english(TextId::WizardRangeReversed));
        frequency.value = WizardFrequencyChoice::Range{.start_hz = *start, .stop_hz = *stop};
    } else {
        const auto target = frequency_of(state.target_frequency_text);
        if (!target)
            return refuse_entry(TextId::WizardTargetFrequency, target.error());
        if (!(*target > 0.0))
            return refuse(english(TextId::WizardTargetNotPositive));
        frequency.value = WizardFrequencyChoice::Single{.hz = *target};
    }

    // Height follows the same bare-number rule, with the wizard's length unit.
    const auto height = parse_property_number(with_default_unit(state.height_text, WIZARD_LENGTH_UNIT), separator,
                                              domain::ParameterDimension::Length);
    if (!height)
        return refuse_entry(TextId::WizardInstallationHeight, height.error().detail);
    if (!std::isfinite(*height))
        return refuse_entry(TextId::WizardInstallationHeight, LENGTH_NOT_FINITE);

    const WizardTemplate kind = *state.chosen_template;
    // The count is passed only for beam templates, so a count left in the state from a beam choice
    // does not cause a single-element template to be refused.
    const std::optional<std::uint32_t> count =
        wizard_template_is_beam(kind) ? std::optional<std::uint32_t>{state.element_count} : std::nullopt;
    auto settings = validate_wizard_settings(kind, count, frequency, *height);
    if (!settings)
        return refuse(settings.error().detail);
    return *settings;
}

// Clears any refusal, then moves forward: TemplateChoice goes to ElementCount for beams or
// FrequencyAndHeight otherwise, and stays put with no template chosen; every other step goes to
// FrequencyAndHeight.
void advance_wizard_step(NewAntennaWizardState& state) {
    state.error_text.reset();
    if (state.step == WizardStep::TemplateChoice) {
        if (!state.chosen_template)
            return;
        state.step = wizard_template_is_beam(*state.chosen_template) ? WizardStep::ElementCount
                                                                       : WizardStep::FrequencyAndHeight;
    } else {
        state.step = WizardStep::FrequencyAndHeight;
    }
}

// Clears any refusal, then steps back: FrequencyAndHeight returns to ElementCount for a chosen
// beam template, and every other case, ElementCount included, returns to TemplateChoice.
void return_wizard_step(NewAntennaWizardState& state) {
    state.error_text.reset();
    if (state.step == WizardStep::FrequencyAndHeight && state.chosen_template &&
        wizard_template_is_beam(*state.chosen_template))
        state.step = WizardStep::ElementCount;
    else
        state.step = WizardStep::TemplateChoice;
}

}  // namespace orvex::app
