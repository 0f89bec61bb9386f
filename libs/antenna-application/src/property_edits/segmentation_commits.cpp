/*
 * Commits segmentation settings, named-parameter values and single semantic property values of
 * components. A segmentation edit reads the component's current preference, changes one part of
 * it, checks it again through the domain constructors, and replaces the component through
 * commit_component_segmentation. A named-parameter edit reads its text as a literal number in the
 * display unit or, failing that, as an expression, and then recomputes the whole document through
 * apply_parameter_bindings. A semantic property value is written by binding the property to a
 * temporary parameter and applying the bindings. The original parameter, binding and group lists
 * are then restored, so the document keeps only the written value. Each path commits at most one
 * edit.
 */
#include "orvex/app/property_edits/object_commits.hpp"

#include "orvex/app/properties/property_value_text.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/values/text.hpp"
#include "property_edits/commit_support.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

using domain::ComponentPtr;
using domain::DomainErrorCode;
using domain::EditCommand;
using domain::EditOutcome;
using domain::fail;
using domain::LiveDocument;
using domain::ObjectId;
using domain::ParameterDimension;
using domain::Result;
using domain::SegmentationPreference;

namespace {

// Prefix of the temporary parameter names made by bind_property_to_parameter.
constexpr std::string_view CANDIDATE_PREFIX = "_property_candidate_";
// Upper limit on the length of a property ID, counted in bytes.
constexpr std::size_t PROPERTY_ID_MAX_BYTES = 128;

Result<domain::SegmentDistribution> parse_distribution(std::string_view key) {
    if (key == "uniform")
        return domain::SegmentDistribution::Uniform;
    if (key == "both-ends")
        return domain::SegmentDistribution::TaperBothEnds;
    if (key == "start")
        return domain::SegmentDistribution::TaperAtStart;
    if (key == "end")
        return domain::SegmentDistribution::TaperAtEnd;
    return fail(DomainErrorCode::InvalidDocumentSettings, "Unknown segmentation distribution");
}

// Switching mode resets to defaults rather than carrying values across. Manual starts at 11
// segments; automatic starts with a uniform distribution and the controls 400, 20, 2.0 and 1.
Result<SegmentationPreference> default_preference(std::string_view key) {
    if (key == "manual")
        return domain::new_manual_segmentation(11);
    if (key == "automatic")
        return domain::new_automatic_segmentation(domain::SegmentDistribution::Uniform,
                                                  ORVEX_TRY(domain::new_automatic_segmentation_controls(400, 20, 2.0, 1)));
    return fail(DomainErrorCode::InvalidDocumentSettings, "Unknown segmentation mode");
}

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
// Checks ASCII letters and digits only.
bool is_letter_or_digit(char c) { return is_lower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Dotted segments, each a lowercase letter followed by letters and digits.
bool is_property_id_text(std::string_view id) {
    // An empty ID is refused, and so is one longer than PROPERTY_ID_MAX_BYTES.
    if (id.empty() || id.size() > PROPERTY_ID_MAX_BYTES)
        return false;
    std::size_t start = 0;
    while (true) {
        // When no dot remains, npos is clamped to the end of the text, so the last segment runs to
        // the end.
        const std::size_t dot = std::min(id.find('.', start), id.size());
        const std::string_view segment = id.substr(start, dot - start);
        // "wire.lengthA" passes. "Wire.length" fails on the capital letter, and "wire..x" and
        // "wire." fail on an empty segment.
        if (segment.empty() || !is_lower(segment.front()) ||
            !std::all_of(segment.begin() + 1, segment.end(), is_letter_or_digit))
            return false;
        if (dot == id.size())
            return true;
        start = dot + 1;
    }
}

// "_property_candidate_n" with the smallest n no parameter is named; the
// list is bounded, so one of the first size + 1 numbers is free.
std::string free_candidate_name(const std::vector<domain::Parameter>& parameters) {
    // In a list with no candidate names yet, the first name returned is "_property_candidate_0".
    for (std::uint64_t n = 0;; ++n) {
        std::string name{CANDIDATE_PREFIX};
        name += domain::decimal_text(n);
        if (std::none_of(parameters.begin(), parameters.end(),
                         [&](const domain::Parameter& p) { return p.name() == name; }))
            return name;
    }
}

std::string_view trimmed_text(std::string_view text) noexcept {
    constexpr std::string_view SPACE = " \t\r\n";
    const std::size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

// Does the text hold an operator or a word that is no unit symbol, the marks
// of an expression rather than of a number?
bool names_something(std::string_view text) {
    // Scans left to right. Plain digits, spaces, signs and points are stepped over, and only
    // operators and words are judged.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '*' || c == '/' || c == '(' || c == ')')
            return true;
        const bool starts_word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        // An e or E right after a digit or a point is an exponent, as in 1e3, and is skipped
        // instead of being read as a word.
        const bool after_number = i > 0 && ((text[i - 1] >= '0' && text[i - 1] <= '9') || text[i - 1] == '.');
        if (!starts_word || (after_number && (c == 'e' || c == 'E'))) {
            ++i;
            continue;
        }
        // A word runs over ASCII letters, digits and underscores. In "3 mm", the word "mm" answers
        // true only if classify_unit_symbol does not know it as a unit symbol.
        std::size_t end = i;
        while (end < text.size() && ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z') ||
                                     (text[end] >= '0' && text[end] <= '9') || text[end] == '_'))
            ++end;
        if (domain::classify_unit_symbol(text.substr(i, end - i)).code == domain::NOT_A_UNIT_SYMBOL)
            return true;
        i = end;
    }
    return false;
}

}  // namespace

Result<EditOutcome> commit_component_segmentation(LiveDocument& live, const ObjectId& component_id,
                                                  const SegmentationPreference& preference) {
    const domain::SemanticComponent* component =
        ORVEX_TRY(detail::find_component(live.document().components, component_id));
    // Only the segmentation inside the common part changes, and with_common builds the replacement
    // component from it.
    domain::ComponentCommon common = ORVEX_TRY(domain::set_component_segmentation(component->common(), preference));
    std::unique_ptr<domain::SemanticComponent> replaced = ORVEX_TRY(component->with_common(std::move(common)));
    return detail::replace_component(live, component_id, ComponentPtr{std::move(replaced)},
                                     "Edit component segmentation");
}

Result<std::pair<domain::AutomaticSegmentationControls, domain::SegmentDistribution>>
find_automatic_segmentation_controls(std::span<const ComponentPtr> components, const ObjectId& component_id) {
    const domain::SemanticComponent* component = ORVEX_TRY(detail::find_component(components, component_id));
    const SegmentationPreference preference = component->segmentation();
    // A preference without a distribution is treated as not being in automatic mode.
    if (!preference.distribution)
        return fail(DomainErrorCode::InvalidDocumentSettings, "Component is not in automatic segmentation mode");
    if (!preference.controls)
        return fail(DomainErrorCode::InvalidDocumentSettings, "Automatic segmentation controls are unavailable");
    return std::pair{*preference.controls, *preference.distribution};
}

Result<EditOutcome> commit_automatic_segmentation_value(LiveDocument& live, const ObjectId& component_id,
                                                        AutomaticSegmentationValue which, std::string_view text,
                                                        char separator) {
    auto [controls, distribution] =
        ORVEX_TRY(find_automatic_segmentation_controls(live.document().components, component_id));
    // Exactly one control is taken from the text, and the other three keep their current values.
    switch (which) {
        case AutomaticSegmentationValue::FineDenominator:
            controls.fine_denominator = ORVEX_TRY(parse_whole_number(text, separator, "Fine denominator"));
            break;
        case AutomaticSegmentationValue::CoarseDenominator:
            controls.coarse_denominator = ORVEX_TRY(parse_whole_number(text, separator, "Coarse denominator"));
            break;
        case AutomaticSegmentationValue::GrowthMultiplier:
            controls.growth_multiplier =
                ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Scalar));
            break;
        case AutomaticSegmentationValue::FineEndCount:
            controls.fine_end_count = ORVEX_TRY(parse_whole_number(text, separator, "Fine-end segment count"));
            break;
    }
    // All four controls are checked again together, so a value that conflicts with the others is
    // refused.
    const domain::AutomaticSegmentationControls checked =
        ORVEX_TRY(domain::new_automatic_segmentation_controls(controls.fine_denominator, controls.coarse_denominator,
                                                              controls.growth_multiplier, controls.fine_end_count));
    // The current distribution is kept.
    return commit_component_segmentation(live, component_id,
                                         ORVEX_TRY(domain::new_automatic_segmentation(distribution, checked)));
}

Result<double> parse_value_in_display_unit(std::string_view text, ParameterDimension dimension,
                                           const domain::DisplayUnits& units, char separator) {
    // Only length, angle and frequency get the display unit added before parsing. Other dimensions
    // are parsed as typed.
    switch (dimension) {
        case ParameterDimension::Length:
            return parse_property_number(append_length_unit(text, units.length), separator, dimension);
        case ParameterDimension::Angle:
            return parse_property_number(append_angle_unit(text, units.angle), separator, dimension);
        case ParameterDimension::Frequency:
            return parse_property_number(append_frequency_unit(text, units.frequency), separator, dimension);
        default: return parse_property_number(text, separator, dimension);
    }
}

namespace {

// A number with an optional unit stays a literal; any other text that
// tokenizes is kept as an expression for the list evaluation to judge.
Result<domain::ParameterSource> parse_parameter_source(std::string_view text, ParameterDimension dimension,
                                                       const domain::DisplayUnits& units, char separator) {
    // The text is tried as a number first, so "12" stays a literal instead of becoming an
    // expression.
    Result<double> number = parse_value_in_display_unit(text, dimension, units, separator);
    if (number) {
        const domain::ParameterValue value = ORVEX_TRY(domain::new_parameter_value(*number, dimension));
        return domain::ParameterSource{domain::ParameterSource::SiValue{value}};
    }
    // Only the expression is trimmed, and it is stored in that trimmed form.
    const std::string_view expression = trimmed_text(text);
    Result<domain::ExpressionTokens> tokens = domain::tokenize_expression(expression);
    // Tokenizing checks only the form of the text. Unknown names and cycles are judged when the
    // whole list is evaluated.
    if (tokens)
        return domain::ParameterSource{domain::ParameterSource::Expression{std::string{expression}}};
    // A mistyped number hears about the number, a mistyped expression about
    // the expression.
    if (names_something(expression))
        return std::unexpected(std::move(tokens.error()));
    return std::unexpected(std::move(number.error()));
}

}  // namespace

Result<EditOutcome> commit_named_parameter(LiveDocument& live, const ObjectId& parameter_id, std::string_view text,
                                           char separator, const domain::DisplayUnits& units) {
    const domain::AntennaDocument& document = live.document();
    const domain::Parameter* current = domain::find_parameter_by_id(document.parameters, parameter_id);
    if (current == nullptr)
        return fail(DomainErrorCode::InvalidParameter, "Selected parameter no longer exists");
    domain::ParameterSource source = ORVEX_TRY(parse_parameter_source(text, current->dimension(), units, separator));
    // Everything except the source is carried over from the current parameter: ID, name,
    // dimension, description and display unit.
    domain::Parameter replaced =
        ORVEX_TRY(domain::new_parameter(current->id(), current->name(), current->dimension(), std::move(source),
                                        current->description(), current->display_unit()));
    std::vector<domain::Parameter> parameters = document.parameters;
    // The whole list is evaluated here: a cycle or a failing expression
    // anywhere refuses the edit.
    ORVEX_CHECK(domain::replace_parameter(parameters, std::move(replaced)));
    // Bindings stay unchanged. The recomputed document rewrites the bound properties from the new
    // parameter list.
    domain::AntennaDocument recomputed =
        ORVEX_TRY(domain::apply_parameter_bindings(document, std::move(parameters), document.property_bindings));
    return detail::apply_one_edit(live, EditCommand{EditCommand::ReplaceDocument{std::move(recomputed)}},
                                  "Edit named parameter");
}

Result<EditOutcome> bind_property_to_parameter(LiveDocument& live, const domain::PropertyTarget& target,
                                               std::string_view property_id, const domain::ParameterValue& value,
                                               ParameterDimension dimension) {
    const domain::AntennaDocument& document = live.document();
    // The target and property ID must name a bindable property before anything is built.
    ORVEX_CHECK(domain::validate_property_binding(document, target, property_id));
    if (std::any_of(document.property_bindings.begin(), document.property_bindings.end(),
                    [&](const domain::PropertyBinding& b) { return b.property_id == property_id && b.target == target; }))
        return fail(DomainErrorCode::InvalidPropertyBinding, "This property is controlled by a named parameter");

    // A private parameter and binding write the value exactly where a user's
    // binding would; neither stays in the document.
    std::vector<domain::Parameter> parameters = document.parameters;
    // The candidate gets a name that is free among the current parameters, a new random ID, and
    // the value already in SI form.
    domain::Parameter candidate = ORVEX_TRY(
        domain::new_parameter(domain::new_random_object_id(), free_candidate_name(parameters), dimension,
                              domain::ParameterSource{domain::ParameterSource::SiValue{value}},
                              "Private Properties candidate"));
    const ObjectId candidate_id = candidate.id();
    ORVEX_CHECK(domain::add_parameter(parameters, std::move(candidate)));
    if (!is_property_id_text(property_id))
        return fail(DomainErrorCode::InvalidPropertyBinding,
                    "Property ID must be bounded lowercase/camel-case dotted ASCII text");
    std::vector<domain::PropertyBinding> bindings = document.property_bindings;
    bindings.push_back(
        domain::PropertyBinding{domain::new_random_object_id(), target, std::string{property_id}, candidate_id});
    // Applying the bindings writes the value into the property exactly as a bound parameter would.
    const domain::AntennaDocument written =
        ORVEX_TRY(domain::apply_parameter_bindings(document, std::move(parameters), std::move(bindings)));
    // The written document then gets back the original parameters, bindings and component groups.
    // This drops the candidate and its binding but keeps the value they wrote.
    domain::AntennaDocument result = ORVEX_TRY(domain::copy_document_with_parameters(
        written, document.parameters, document.property_bindings, document.component_groups));
    std::string description = "Edit ";
    description += property_id;
    // The edit description is "Edit " followed by the property ID.
    return detail::apply_one_edit(live, EditCommand{EditCommand::ReplaceDocument{std::move(result)}}, description);
}

namespace detail {

Result<EditOutcome> commit_segmentation_mode(LiveDocument& live, const ObjectId& id, std::string_view key) {
    // Whatever the component's earlier segmentation was, it is replaced by the chosen mode's
    // defaults.
    return commit_component_segmentation(live, id, ORVEX_TRY(default_preference(key)));
}

Result<EditOutcome> commit_segmentation_distribution(LiveDocument& live, const ObjectId& id, std::string_view key) {
    const domain::SegmentDistribution distribution = ORVEX_TRY(parse_distribution(key));
    // The current controls are kept, and the component must already be in automatic mode.
    const auto current = ORVEX_TRY(find_automatic_segmentation_controls(live.document().components, id));
    return commit_component_segmentation(live, id,
                                         ORVEX_TRY(domain::new_automatic_segmentation(distribution, current.first)));
}

Result<EditOutcome> commit_manual_segment_count(LiveDocument& live, const ObjectId& id, std::string_view text,
                                                char separator) {
    const std::uint32_t count = ORVEX_TRY(parse_whole_number(text, separator, "Manual segment count"));
    // The count is parsed as a whole number, and new_manual_segmentation judges its range.
    return commit_component_segmentation(live, id, ORVEX_TRY(domain::new_manual_segmentation(count)));
}

Result<EditOutcome> commit_semantic_property(LiveDocument& live, const domain::PropertyTarget& target,
                                             std::string_view property_id, ParameterDimension dimension,
                                             std::string_view text, char separator,
                                             const domain::DisplayUnits& units) {
    // The text is read in the display unit and converted to an SI value. The parameter value then
    // checks that value against the dimension before the binding path writes it.
    const double si = ORVEX_TRY(parse_value_in_display_unit(text, dimension, units, separator));
    const domain::ParameterValue value = ORVEX_TRY(domain::new_parameter_value(si, dimension));
    return bind_property_to_parameter(live, target, property_id, value, dimension);
}

}  // namespace detail

}  // namespace orvex::app
