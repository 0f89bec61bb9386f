/*
 * Carries out the three named-parameter actions on a live document: binding a property to a newly
 * made parameter, unbinding a property, and removing a parameter. apply_parameter_action picks the
 * handler by the action's variant alternative. Each handler checks the current document, builds
 * edited copies of the parameter and binding lists, and hands them to replace_parameters. That
 * helper recomputes the whole document through apply_parameter_bindings and commits it as a single
 * ReplaceDocument edit, returning the outcome with the ID to follow next. Until that one edit the
 * live document is only read, so a refused action leaves it as it was.
 */
#include "orvex/app/property_edits/property_actions.hpp"

#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "property_edits/commit_support.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::EditCommand;
using domain::fail;
using domain::LiveDocument;
using domain::ObjectId;
using domain::Parameter;
using domain::PropertyBinding;
using domain::Result;

namespace {

// Strips spaces, tabs, CR and LF from both ends. For "  ab \n" the first kept index is 2 and the
// last is 3, giving substr(2, 2) == "ab". Text made only of these characters yields an empty view.
std::string_view trimmed(std::string_view text) noexcept {
    constexpr std::string_view SPACE = " \t\r\n";
    const std::size_t first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

// The new lists become one document edit in which every binding has written
// its parameter's value again.
Result<PropertyActionOutcome> replace_parameters(LiveDocument& live, std::vector<Parameter> parameters,
                                                 std::vector<PropertyBinding> bindings, std::string_view description,
                                                 const ObjectId& follow_id) {
    // When the new lists do not evaluate or a binding cannot be written, this fails and no edit is
    // committed.
    domain::AntennaDocument recomputed =
        ORVEX_TRY(domain::apply_parameter_bindings(live.document(), std::move(parameters), std::move(bindings)));
    domain::EditOutcome outcome = ORVEX_TRY(detail::apply_one_edit(
        live, EditCommand{EditCommand::ReplaceDocument{std::move(recomputed)}}, description));
    return PropertyActionOutcome{std::move(outcome), follow_id};
}

Result<PropertyActionOutcome> bind_new_parameter(LiveDocument& live, const PropertyAction::BindNewParameter& bind) {
    const domain::AntennaDocument& document = live.document();
    // Validation returns the property's descriptor. Its dimension must equal the one the request
    // carries, so a request cannot bind a property with a parameter of another dimension.
    const domain::PropertyDescriptor descriptor =
        ORVEX_TRY(domain::validate_property_binding(document, bind.target, bind.property_id));
    if (descriptor.dimension != bind.dimension)
        return fail(DomainErrorCode::InvalidPropertyBinding,
                    "Property Binding dimension does not match its semantic property");
    // A property that already has a binding is refused rather than bound a second time.
    if (is_property_bound(document, bind.target, bind.property_id))
        return fail(DomainErrorCode::InvalidPropertyBinding, "This property is controlled by a named parameter");

    // The name is stored trimmed, so the duplicate check below treats "Gain " and "Gain" as the
    // same name.
    const std::string name{trimmed(bind.name)};
    // The value is checked against the dimension before the parameter is built. A failure in
    // either step refuses the action.
    const domain::ParameterValue value = ORVEX_TRY(domain::new_parameter_value(bind.value, bind.dimension));
    Parameter parameter = ORVEX_TRY(domain::new_parameter(
        domain::new_random_object_id(), name, bind.dimension,
        domain::ParameterSource{domain::ParameterSource::SiValue{value}}, "", bind.display_unit));
    // Said plainly here; the list check would only report IDs and names alike.
    if (std::any_of(document.parameters.begin(), document.parameters.end(),
                    [&](const Parameter& p) { return p.name() == name; }))
        return fail(DomainErrorCode::InvalidParameter, "A named parameter with this name already exists");
    // The ID is copied before the parameter is moved into the list. It then serves both as the new
    // binding's parameter_id and as the follow ID.
    const ObjectId parameter_id = parameter.id();
    std::vector<Parameter> parameters = document.parameters;
    ORVEX_CHECK(domain::add_parameter(parameters, std::move(parameter)));
    std::vector<PropertyBinding> bindings = document.property_bindings;
    // The binding gets its own random ID, separate from the parameter's.
    bindings.push_back(PropertyBinding{domain::new_random_object_id(), bind.target, bind.property_id, parameter_id});
    return replace_parameters(live, std::move(parameters), std::move(bindings),
                              "Bind " + bind.property_id + " to new parameter " + name, parameter_id);
}

Result<PropertyActionOutcome> unbind_property(LiveDocument& live, const PropertyAction::UnbindProperty& unbind) {
    const domain::AntennaDocument& document = live.document();
    std::vector<PropertyBinding> bindings = document.property_bindings;
    // A binding matches only when both target and property ID are equal, and only the first match
    // is erased.
    const auto found = std::find_if(bindings.begin(), bindings.end(), [&](const PropertyBinding& b) {
        return b.property_id == unbind.property_id && b.target == unbind.target;
    });
    if (found == bindings.end())
        return fail(DomainErrorCode::InvalidPropertyBinding, "This property is not bound to a named parameter");
    // The parameter itself stays in the list. Its ID becomes the follow ID.
    const ObjectId parameter_id = found->parameter_id;
    bindings.erase(found);
    return replace_parameters(live, document.parameters, std::move(bindings), "Unbind " + unbind.property_id,
                              parameter_id);
}

Result<PropertyActionOutcome> remove_named_parameter(LiveDocument& live, const ObjectId& parameter_id) {
    const domain::AntennaDocument& document = live.document();
    const Parameter* parameter = domain::find_parameter_by_id(document.parameters, parameter_id);
    if (parameter == nullptr)
        return fail(DomainErrorCode::InvalidParameter, "Selected parameter no longer exists");
    // A parameter still bound to any property is refused, so it has to be unbound before it can be
    // removed.
    if (std::any_of(document.property_bindings.begin(), document.property_bindings.end(),
                    [&](const PropertyBinding& b) { return b.parameter_id == parameter_id; }))
        return fail(DomainErrorCode::InvalidParameter, "A named parameter that controls a property cannot be removed");
    // The collected references may include the parameter's own ID. Only other IDs count as
    // parameters that name it.
    const std::vector<ObjectId> references =
        ORVEX_TRY(domain::collect_parameter_references(document.parameters, parameter_id));
    if (std::any_of(references.begin(), references.end(), [&](const ObjectId& id) { return id != parameter_id; }))
        return fail(DomainErrorCode::InvalidParameter,
                    "A named parameter that another parameter's expression names cannot be removed");
    // The name is read into the description while the pointer still refers to the current list.
    const std::string description = "Remove named parameter " + parameter->name();
    std::vector<Parameter> parameters;
    for (const Parameter& p : document.parameters)
        if (p.id() != parameter_id)
            parameters.push_back(p);
    // Bindings are passed on unchanged. The check above showed that none of them names the removed
    // parameter.
    return replace_parameters(live, std::move(parameters), document.property_bindings, description, parameter_id);
}

}  // namespace

// Lists the same three alternatives that apply_parameter_action handles, so callers can route an
// action here before the generic dispatch.
bool is_parameter_action(const PropertyAction& action) noexcept {
    return std::holds_alternative<PropertyAction::BindNewParameter>(action.value) ||
           std::holds_alternative<PropertyAction::UnbindProperty>(action.value) ||
           std::holds_alternative<PropertyAction::RemoveNamedParameter>(action.value);
}

Result<PropertyActionOutcome> apply_parameter_action(LiveDocument& live, const PropertyAction& action) {
    using A = PropertyAction;
    if (const auto* bind = std::get_if<A::BindNewParameter>(&action.value))
        return bind_new_parameter(live, *bind);
    if (const auto* unbind = std::get_if<A::UnbindProperty>(&action.value))
        return unbind_property(live, *unbind);
    if (const auto* remove = std::get_if<A::RemoveNamedParameter>(&action.value))
        return remove_named_parameter(live, remove->parameter_id);
    // Reached only for an action that is_parameter_action would reject.
    return fail(DomainErrorCode::InvalidArgument, "Not a named-parameter action");
}

}  // namespace orvex::app
