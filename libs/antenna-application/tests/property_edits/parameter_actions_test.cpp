// Named parameters made, unbound, removed and given expressions from the
// Properties panel: each one edit with its own Undo step, or nothing at all.

#include "object_commit_fixture.hpp"

#include "orvex/app/property_edits/property_actions.hpp"
#include "orvex/app/property_edits/property_commit.hpp"
#include "orvex/app/property_sections/property_sections.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace testing;
using A = PropertyAction;
using F = PropertyField;

// Id of a spare parameter, added only in the parameter-view test, so it is bound to nothing and
// named in no expression.
const ObjectId FREE = id("10000000-0000-4000-8000-0000000000c3");

// The view shown when a parameter itself is selected, using '.' as the decimal separator.
PropertyView parameter_view(const AntennaDocument& document, const ObjectId& parameter_id) {
    return build_property_sections(document, PropertySelection::object(parameter_id), '.', std::nullopt, true);
}

// The rows of the view's one section, "Parameter".
std::vector<std::string> labels_of(const PropertyView& view) {
    // Reads only the first section; at() throws if the view has none.
    std::vector<std::string> out;
    for (const PropertyRow& row : view.sections.at(0).rows)
        out.push_back(row.label);
    return out;
}

const PropertyRow& row_of(const PropertyView& view, std::string_view label) {
    for (const PropertyRow& row : view.sections.at(0).rows)
        if (row.label == label)
            return row;
    // A missing row records a failure and returns a static empty row, so the caller's comparisons
    // fail instead of reading a dangling reference.
    ADD_FAILURE() << "no row " << label;
    static const PropertyRow none;
    return none;
}

// The literal of a parameter, or null for an expression. (The accessor's
// name is a macro of the signal header the test framework includes.)
const ParameterSource::SiValue* literal_of(const Parameter& parameter) {
    // get_if returns null when the source holds an expression rather than an SI value.
    return std::get_if<ParameterSource::SiValue>(&parameter.source().variant());
}

struct ParameterAction : ObjectCommitTest {
    // Replaces the base's document so that len drives the dipole and half drives the vertical; the
    // units stay in metres.
    ParameterAction() { live = new_live_document(parameter_document()); }

    template <class Action>
    Result<PropertyActionOutcome> act(Action action) {
        return apply_properties_action(live, PropertyAction{std::move(action)});
    }

    double dipole_length() const { return component<DipoleComponent>(live, DIPOLE).total_length().meters(); }
    double vertical_height() const { return component<VerticalComponent>(live, VERTICAL).height().meters(); }
    const Parameter* parameter(std::string_view name) const {
        for (const Parameter& p : live.document().parameters)
            if (p.name() == name)
                return &p;
        return nullptr;
    }
};

// A request to bind the dipole's diameter, a length of 0.002 m remembered in millimetres, under
// the given name.
A::BindNewParameter bind_dipole_diameter(std::string name) {
    return A::BindNewParameter{object_target(DIPOLE), "dipole.diameter", ParameterDimension::Length, 0.002, "mm",
                               std::move(name)};
}

TEST_F(ParameterAction, BindMakesTheParameterFromTheValueInOneStep) {
    // The name has spaces around it, yet the parameter is found as wire_d, so the name is trimmed
    // before it is checked.
    const auto bound = act(bind_dipole_diameter(" wire_d "));
    ASSERT_TRUE(bound) << bound.error().detail;
    const Parameter* made = parameter("wire_d");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(bound->follow_id, made->id());
    EXPECT_EQ(made->dimension(), ParameterDimension::Length);
    ASSERT_NE(literal_of(*made), nullptr);
    EXPECT_EQ(literal_of(*made)->value.value(), 0.002);
    EXPECT_EQ(made->display_unit(), "mm");
    const PropertyBinding& binding = live.document().property_bindings.back();
    EXPECT_EQ(binding.property_id, "dipole.diameter");
    EXPECT_EQ(binding.target, object_target(DIPOLE));
    EXPECT_EQ(binding.parameter_id, made->id());
    EXPECT_EQ(component<DipoleComponent>(live, DIPOLE).diameter().meters(), 0.002);
    // One undo step covers both the new parameter and its binding.
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(last_description(live), "Bind dipole.diameter to new parameter wire_d");

    // The parameter now drives the diameter.
    ASSERT_TRUE(commit({F::NamedParameter{made->id()}}, "3 mm"));
    // "3 mm" carries its own unit, so under metre display units it still becomes 0.003 m, and the
    // binding passes that value to the diameter.
    EXPECT_EQ(component<DipoleComponent>(live, DIPOLE).diameter().meters(), 0.003);

    // The two undos remove the value edit and then the bind, which must restore
    // parameter_document's parameters and bindings exactly.
    ASSERT_TRUE(undo_edit(live));
    ASSERT_TRUE(undo_edit(live));
    EXPECT_EQ(live.document().parameters, parameter_document().parameters);
    EXPECT_EQ(live.document().property_bindings, parameter_document().property_bindings);
}

TEST_F(ParameterAction, RefusedBindsChangeNothing) {
    // Each case is refused for its own reason: a name that breaks the pattern, a name already used
    // by len or half, a property already bound, a property id that cannot be bound, or a dimension
    // that differs from the property's.
    const struct {
        A::BindNewParameter bind;
        const char* detail;
    } cases[] = {
        {bind_dipole_diameter(""), "Parameter name must match [A-Za-z_][A-Za-z0-9_]* and be at most 64 bytes"},
        {bind_dipole_diameter("1x"), "Parameter name must match [A-Za-z_][A-Za-z0-9_]* and be at most 64 bytes"},
        {bind_dipole_diameter("wire d"), "Parameter name must match [A-Za-z_][A-Za-z0-9_]* and be at most 64 bytes"},
        {bind_dipole_diameter("len"), "A named parameter with this name already exists"},
        {bind_dipole_diameter("half"), "A named parameter with this name already exists"},
        {A::BindNewParameter{object_target(DIPOLE), "dipole.totalLength", ParameterDimension::Length, 10, "m",
                             "other"},
         "This property is controlled by a named parameter"},
        {A::BindNewParameter{object_target(DIPOLE), "dipole.wingspan", ParameterDimension::Length, 10, "m", "w"},
         "Property is not eligible for parameter binding"},
        {A::BindNewParameter{object_target(DIPOLE), "dipole.diameter", ParameterDimension::Scalar, 1, std::nullopt,
                             "w"},
         "Property Binding dimension does not match its semantic property"},
    };
    // Taken once, because every refused case must leave both the revision and the empty history as
    // they were.
    const std::uint64_t revision = live.document().revision;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bind.property_id + " as '" + c.bind.name + "'");
        const auto refused = act(c.bind);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().detail, c.detail);
        EXPECT_EQ(live.undo_count(), 0u);
        EXPECT_EQ(live.document().revision, revision);
    }
}

TEST_F(ParameterAction, UnbindKeepsTheValueAndTheParameter) {
    // Moving len to 12 first shows that unbinding keeps the value the parameter last gave the
    // dipole, rather than one from before the binding.
    ASSERT_TRUE(commit({F::NamedParameter{PARAM_LEN}}, "12"));
    ASSERT_EQ(dipole_length(), 12.0);
    const auto unbound = act(A::UnbindProperty{object_target(DIPOLE), "dipole.totalLength"});
    ASSERT_TRUE(unbound) << unbound.error().detail;
    EXPECT_EQ(unbound->follow_id, PARAM_LEN);
    EXPECT_EQ(last_description(live), "Unbind dipole.totalLength");
    EXPECT_EQ(dipole_length(), 12.0);
    EXPECT_NE(parameter("len"), nullptr);
    ASSERT_EQ(live.document().property_bindings.size(), 1u);
    EXPECT_EQ(live.document().property_bindings[0].property_id, "vertical.height");

    // The parameter drives only what is still bound, through "half".
    ASSERT_TRUE(commit({F::NamedParameter{PARAM_LEN}}, "20"));
    // Now len = 20 reaches only the vertical, through half = len / 2 = 10 m, while the unbound
    // dipole stays at 12 m.
    EXPECT_EQ(dipole_length(), 12.0);
    EXPECT_EQ(vertical_height(), 10.0);

    const auto again = act(A::UnbindProperty{object_target(DIPOLE), "dipole.totalLength"});
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().detail, "This property is not bound to a named parameter");
    // Three steps: the commit to 12, the unbind and the commit to 20; the refused second unbind
    // adds none.
    EXPECT_EQ(live.undo_count(), 3u);
}

TEST_F(ParameterAction, OnlyAnUnusedParameterIsRemoved) {
    // The steps run in order on one document, each depending on the last. len is first bound, then
    // only named by half's expression. half is bound, then freed and removed, which frees len. A
    // second removal of len then finds it gone.
    const struct {
        std::optional<A::UnbindProperty> unbind_first;
        ObjectId parameter_id;
        const char* name;
        const char* detail;  // null: removed
    } steps[] = {
        {std::nullopt, PARAM_LEN, "len", "A named parameter that controls a property cannot be removed"},
        {A::UnbindProperty{object_target(DIPOLE), "dipole.totalLength"}, PARAM_LEN, "len",
         "A named parameter that another parameter's expression names cannot be removed"},
        {std::nullopt, PARAM_HALF, "half", "A named parameter that controls a property cannot be removed"},
        {A::UnbindProperty{object_target(VERTICAL), "vertical.height"}, PARAM_HALF, "half", nullptr},
        {std::nullopt, PARAM_LEN, "len", nullptr},
        {std::nullopt, PARAM_LEN, "len", "Selected parameter no longer exists"},
    };
    // Counts the successful unbinds and removals, so the history length can be checked after every
    // step.
    std::size_t edits = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.unbind_first) {
            ASSERT_TRUE(act(*step.unbind_first));
            ++edits;
        }
        // Kept so each refusal can be shown to leave the parameter list equal.
        const std::vector<Parameter> before = live.document().parameters;
        const auto removed = act(A::RemoveNamedParameter{step.parameter_id});
        if (step.detail) {
            ASSERT_FALSE(removed);
            EXPECT_EQ(removed.error().detail, step.detail);
            EXPECT_EQ(live.document().parameters, before);
        } else {
            ASSERT_TRUE(removed) << removed.error().detail;
            ++edits;
            EXPECT_EQ(last_description(live), std::string{"Remove named parameter "} + step.name);
            EXPECT_EQ(live.document().parameters.size(), before.size() - 1);
        }
        EXPECT_EQ(live.undo_count(), edits);
    }
    // The lengths never moved.
    EXPECT_EQ(dipole_length(), 10.0);
    // Unbinding keeps values and removal never touches components, so both stay as
    // parameter_document built them.
    EXPECT_EQ(vertical_height(), 5.0);
}

TEST_F(ParameterAction, TheValueRowTakesANumberOrAnExpression) {
    // With millimetres as the display length unit, a bare "250" means 250 mm, so half becomes the
    // literal 0.25 m and the vertical's height follows.
    units.length = LengthUnit::Millimeter;
    // Each row builds on the previous one. "len / 2 + 10 cm" gives 10 / 2 + 0.1 = 5.1 m, and the
    // spaces around "len * 3" are trimmed from the kept source. A plain number or a single number
    // with a unit is stored as a literal, not an expression. After half = 2 * len, len = 0.5 m + 1
    // m = 1.5 m gives 3 m, and len = 4 m gives 8 m.
    const struct {
        ObjectId parameter_id;
        const char* text;
        std::optional<std::string> expression;  // the source kept; none: a literal
        double height;                          // of the vertical, through "half"
    } accepted[] = {
        {PARAM_HALF, "len / 2 + 10 cm", "len / 2 + 10 cm", 5.1},
        {PARAM_HALF, "  len * 3 ", "len * 3", 30.0},
        {PARAM_HALF, "250", std::nullopt, 0.25},
        {PARAM_HALF, "2 * len", "2 * len", 20.0},
        {PARAM_LEN, "0.5 m + 1 m", "0.5 m + 1 m", 3.0},  // half is 2 * len now
        {PARAM_LEN, "4 m", std::nullopt, 8.0},
    };
    std::size_t edits = 0;
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.text);
        const auto result = commit({F::NamedParameter{c.parameter_id}}, c.text);
        ASSERT_TRUE(result) << result.error().detail;
        EXPECT_EQ(live.undo_count(), ++edits);
        // Every value edit carries the same history description, whether it stores a literal or an
        // expression.
        EXPECT_EQ(last_description(live), "Edit named parameter");
        const Parameter& p = *find_parameter_by_id(live.document().parameters, c.parameter_id);
        if (c.expression) {
            ASSERT_NE(p.source().expression(), nullptr);
            EXPECT_EQ(p.source().expression()->text, *c.expression);
        } else {
            EXPECT_NE(literal_of(p), nullptr);
        }
        // A tolerant comparison, because a sum such as 5 + 0.1 need not come out exact in floating
        // point.
        EXPECT_DOUBLE_EQ(vertical_height(), c.height);
    }
}

TEST_F(ParameterAction, AnExpressionThatFailsChangesNothing) {
    // Each text fails at a different stage: a cycle back through half, an unknown name, a missing
    // operand, division by zero, or a comma inside an expression. Others fail on a scalar result
    // for a length parameter, a product of two lengths, or a lone "1,5" that the '.' separator
    // makes ambiguous.
    const struct {
        ObjectId parameter_id;
        const char* text;
        const char* detail;
    } refused[] = {
        {PARAM_LEN, "2 * half", "Parameter cycle: half -> len -> half"},
        {PARAM_HALF, "wide / 2", "Unknown parameter 'wide'"},
        {PARAM_HALF, "len *", "Expression ended unexpectedly"},
        {PARAM_HALF, "len / 0", "Division by zero"},
        {PARAM_HALF, "len * 1,5", "Expression contains an unsupported token"},
        {PARAM_HALF, "2 * 5", "Parameter 'half' evaluates as scalar, expected length"},
        {PARAM_HALF, "len * len", "Multiplication would create an unsupported dimension"},
        {PARAM_HALF, "1,5", "Property input has an ambiguous decimal separator"},
    };
    // A clone, so each refusal is compared against the state before any attempt.
    const AntennaDocument before = clone_document(live.document());
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        const auto result = commit({F::NamedParameter{c.parameter_id}}, c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().detail, c.detail);
        EXPECT_EQ(live.undo_count(), 0u);
        EXPECT_EQ(live.document().parameters, before.parameters);
        EXPECT_EQ(live.document().property_bindings, before.property_bindings);
    }
}

// Proposed names drop the first segment of the property id and join the rest in camel case, so
// dipole.center.x gives centerX. With totalLength and totalLength2 taken, the next free name is
// totalLength3, while elementTotalLength collides with nothing.
TEST(ParameterNames, ProposedFromThePropertyAndFree) {
    const std::vector<Parameter> none;
    const std::vector<Parameter> taken{
        literal_parameter(PARAM_LEN, "totalLength", ParameterDimension::Length, 1),
        literal_parameter(PARAM_HALF, "totalLength2", ParameterDimension::Length, 1)};
    const struct {
        // A reference to one of the two vectors above, both of which outlive the table.
        const std::vector<Parameter>& parameters;
        const char* property_id;
        const char* name;
    } cases[] = {
        {none, "dipole.totalLength", "totalLength"},
        {none, "dipole.center.x", "centerX"},
        {none, "yagi.matching.rod.length", "matchingRodLength"},
        {none, "loopArray.element.boomPosition", "elementBoomPosition"},
        {none, "load.resistance", "resistance"},
        {taken, "dipole.totalLength", "totalLength3"},
        {taken, "yagi.element.totalLength", "elementTotalLength"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(propose_parameter_name(c.parameters, c.property_id), c.name) << c.property_id;
}

TEST(ParameterRows, BoundRowsNameTheirParameterAndUnbind) {
    const AntennaDocument d = parameter_document();
    // A bound property shows as read-only, with a note naming its parameter, and offers Unbind in
    // place of Bind….
    const PropertyRow bound = make_bound_property_row(d, object_target(DIPOLE), "Total length", "dipole.totalLength",
                                                      ParameterDimension::Length, 10, '.');
    EXPECT_NE(bound.editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_EQ(bound.note, "Controlled by named parameter len; edit that parameter instead.");
    ASSERT_TRUE(bound.parameter_action);
    EXPECT_EQ(bound.parameter_action->caption, "Unbind");
    EXPECT_EQ(bound.parameter_action->action,
              (PropertyAction{A::UnbindProperty{object_target(DIPOLE), "dipole.totalLength"}}));

    // With centimetres as the document's display length unit, the Bind… action remembers "cm" and
    // proposes "diameter" from the property id.
    AntennaDocument centimetres = d;
    centimetres.display_units.length = LengthUnit::Centimeter;
    const PropertyRow free = make_bound_property_row(centimetres, object_target(DIPOLE), "Diameter",
                                                     "dipole.diameter", ParameterDimension::Length, 0.002, '.');
    EXPECT_NE(free.editor.get<PropertyEditor::Text>(), nullptr);
    EXPECT_EQ(free.note, std::nullopt);
    ASSERT_TRUE(free.parameter_action);
    EXPECT_EQ(free.parameter_action->caption, "Bind…");
    EXPECT_EQ(free.parameter_action->action,
              (PropertyAction{A::BindNewParameter{object_target(DIPOLE), "dipole.diameter",
                                                  ParameterDimension::Length, 0.002, "cm", "diameter"}}));
    // A resistance has no display unit to remember; a value that cannot be
    // shown offers no parameter.
    const PropertyRow ohms = make_bound_property_row(d, object_target(DIPOLE), "R", "load.resistance",
                                                     ParameterDimension::Resistance, 50, '.');
    // The resistance row's action exists but remembers no unit, while a NaN value offers no action
    // at all.
    EXPECT_EQ(std::get<A::BindNewParameter>(ohms.parameter_action->action.value).display_unit, std::nullopt);
    EXPECT_FALSE(make_bound_property_row(d, object_target(DIPOLE), "Diameter", "dipole.diameter",
                                         ParameterDimension::Length, std::nan(""), '.')
                     .parameter_action);
}

TEST(ParameterRows, TheParameterViewShowsTheExpressionAndWhyItStays) {
    AntennaDocument d = parameter_document();
    d.parameters.push_back(literal_parameter(FREE, "spare", ParameterDimension::Scalar, 3));
    // An expression parameter shows its source in an Expression row and its evaluated value, 10 /
    // 2, as "5.00"; a literal parameter has no Expression row.
    const PropertyView half = parameter_view(d, PARAM_HALF);
    EXPECT_EQ(labels_of(half), (std::vector<std::string>{"Reference", "Expression", "Value", "Remove"}));
    EXPECT_EQ(row_of(half, "Expression").value, "len / 2");
    EXPECT_EQ(row_of(half, "Value").value, "5.00");
    EXPECT_EQ(row_of(half, "Value").note,
              "Enter a number with an optional unit for a fixed value, or an expression of other parameters such "
              "as 2 * len + 10 cm.");

    const struct {
        ObjectId parameter_id;
        std::optional<std::string> reason;  // none: Remove is enabled
    } cases[] = {
        {PARAM_LEN, "Controls dipole.totalLength of C1; unbind it before removing this parameter"},
        {PARAM_HALF, "Controls vertical.height of C4; unbind it before removing this parameter"},
        {FREE, std::nullopt},
    };
    // Remove is shown for each of the three parameters, enabled only when the case has no reason,
    // and its note carries that reason.
    for (const auto& c : cases) {
        const PropertyView view = parameter_view(d, c.parameter_id);
        const PropertyRow& remove = row_of(view, "Remove");
        const auto* action = remove.editor.get<PropertyEditor::Action>();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->caption, "Remove Parameter");
        EXPECT_EQ(action->action, (PropertyAction{A::RemoveNamedParameter{c.parameter_id}}));
        EXPECT_EQ(action->enabled, !c.reason.has_value());
        EXPECT_EQ(remove.note, c.reason);
    }
    EXPECT_EQ(labels_of(parameter_view(d, FREE)), (std::vector<std::string>{"Reference", "Value", "Remove"}));

    // Unbound but named by "half".
    d.property_bindings.erase(d.property_bindings.begin());
    // With the dipole's binding, the first one, erased, len is unbound but still named in half's
    // expression, and that becomes the Remove note.
    EXPECT_EQ(row_of(parameter_view(d, PARAM_LEN), "Remove").note,
              "Named in the expression of half; change that expression before removing this parameter");
}

// What the panel does with its name field: Create binds, a refused name stays
// in the form without a status message.
TEST(ParameterNameFormRouting, CreateBindsARefusedNameStaysInTheForm) {
    LiveDocument live = new_live_document(parameter_document());
    std::vector<PropertyEditBuffer> buffers;
    ObjectId inspected = COPPER;
    // Under Ukrainian, the success status comes in that language, while the refusal set in
    // form.error reads in English.
    PropertyCommitContext context{live, buffers, inspected, '.', METRES_MHZ_DEGREES, io::UiLanguage::Ukrainian};
    const A::BindNewParameter bind = bind_dipole_diameter("diameter");
    ParameterNameForm form = open_parameter_name_form(bind);
    EXPECT_EQ(form.name, "diameter");
    // is_name_form_of matches the target as well as the property, so the same property on the wire
    // counts as another form.
    EXPECT_TRUE(is_name_form_of(form, bind));
    A::BindNewParameter elsewhere = bind;
    elsewhere.target = object_target(WIRE);
    EXPECT_FALSE(is_name_form_of(form, elsewhere));

    form.name = "len";
    // A taken name sets form.error and posts no status message. clear_property_edits stays false,
    // so the typed name stays in the form.
    const Outcome refused = submit_parameter_name(context, form, bind);
    EXPECT_TRUE(refused.messages.empty());
    EXPECT_FALSE(refused.clear_property_edits);
    EXPECT_EQ(form.error, "A named parameter with this name already exists");
    EXPECT_EQ(live.undo_count(), 0u);

    form.name = "d";
    // An accepted name makes one undo step and clears the pending property edits.
    const Outcome created = submit_parameter_name(context, form, bind);
    EXPECT_EQ(created.last_text(), "Іменований параметр d створено й прив’язано; можна відмінити.");
    EXPECT_TRUE(created.clear_property_edits);
    EXPECT_EQ(live.undo_count(), 1u);

    context.language = io::UiLanguage::English;
    const Outcome unbound =
        perform_property_action(context, PropertyAction{A::UnbindProperty{object_target(DIPOLE), "dipole.diameter"}});
    EXPECT_EQ(unbound.last_text(), "Property unbound from its named parameter; Undo is available.");
    // Unbinding leaves the selection alone, while removing the new parameter, the last in the
    // list, moves the selection to the project.
    EXPECT_EQ(unbound.select, std::nullopt);
    const ObjectId made = live.document().parameters.back().id();
    const Outcome removed = perform_property_action(context, PropertyAction{A::RemoveNamedParameter{made}});
    EXPECT_EQ(removed.last_text(), "Named parameter removed; Undo is available.");
    EXPECT_EQ(removed.select, (EditorSelection{EditorSelection::Project{}}));
    // Three steps: the bind, the unbind and the removal.
    EXPECT_EQ(live.undo_count(), 3u);
}

// The active frequency is shown in several sections of one view (a Loop's
// geometry and its Electrical Size Adjustment); the name field opens under
// the row whose Bind… was pressed, not under each.
TEST(ParameterNameFormRouting, TheFormStaysInTheSectionThatOpenedIt) {
    const A::BindNewParameter frequency{PropertyTarget{PropertyTarget::Document{}}, "simulation.activeFrequency",
                                        ParameterDimension::Frequency, 14.2e6, "MHz", "activeFrequency"};
    // Opened from section 7, the form shows only in that section and only for this exact bind
    // request.
    const ParameterNameForm opened = open_parameter_name_form(frequency, 7);
    EXPECT_TRUE(shows_name_form(opened, frequency, 7));
    EXPECT_FALSE(shows_name_form(opened, frequency, 8));
    EXPECT_FALSE(shows_name_form(opened, bind_dipole_diameter("d"), 7));
    // A form that knows no section goes under every row of its property.
    const ParameterNameForm anywhere = open_parameter_name_form(frequency);
    EXPECT_TRUE(shows_name_form(anywhere, frequency, 7));
    EXPECT_TRUE(shows_name_form(anywhere, frequency, 8));
}

}  // namespace
}  // namespace orvex::app
