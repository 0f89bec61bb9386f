/*
 * Tests parameter construction, set checks and evaluation. new_parameter checks a single
 * parameter's name, description, expression text and display unit. evaluate_parameters resolves
 * references across a list, returns results sorted by name and reports the first fault met in that
 * order. Helpers derive each parameter's ID from a small number, so tests can compare result IDs
 * against test_id of the same number. validate_parameter_set, add_parameter and replace_parameter
 * add count and uniqueness checks on top of evaluation, and the two edit functions leave the list
 * as it was when they fail.
 */
#include "orvex/domain/parameters/parameter.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvex::domain {
namespace {

using D = ParameterDimension;
using Code = DomainErrorCode;

// Writes n + 1 in lowercase hexadecimal over the trailing zeros of a fixed ID text. For example, n
// = 9 gives ...00000000000a and n = 15 gives ...000000000010, so distinct n give distinct IDs.
ObjectId test_id(unsigned n) {
    std::string text = "00000000-0000-4000-8000-000000000000";
    char digits[16];
    // Sixteen characters hold every hexadecimal digit of an unsigned value, and the returned
    // pointer marks where the digits end.
    const auto end = std::to_chars(digits, digits + sizeof digits, n + 1, 16).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    text.replace(text.size() - length, length, digits, length);
    return *parse_object_id(text);
}

// Builds a parameter whose value comes from expression text. Construction checks only the text's
// length and tokens, so text such as "1 +" still yields a parameter and fails later, during
// evaluation. A construction failure is reported through EXPECT_TRUE with the error's display
// text.
Parameter expression_parameter(unsigned n, std::string name, D dimension, std::string text) {
    auto p = new_parameter(test_id(n), std::move(name), dimension, ParameterSource::Expression{std::move(text)}, "");
    EXPECT_TRUE(p) << p.error().display();
    return std::move(*p);
}

// The declared dimension and the stored value's dimension are passed separately. This lets a test
// build a parameter that constructs but fails evaluation with a dimension mismatch.
Parameter fixed_parameter(unsigned n, std::string name, D dimension, double value, D value_dimension) {
    auto p = new_parameter(test_id(n), std::move(name), dimension,
                           ParameterSource::SiValue{*new_parameter_value(value, value_dimension)}, "");
    EXPECT_TRUE(p) << p.error().display();
    return std::move(*p);
}

// Dimensionless shorthand: the declared dimension and the value's dimension are both scalar.
Parameter fixed_parameter(unsigned n, std::string name, double value) {
    return fixed_parameter(n, std::move(name), D::Scalar, value, D::Scalar);
}

// "p000", "p001", ...: zero-padded so that list order is name order.
std::string chain_name(unsigned i) {
    // Digits are written from the last position backward, so i = 42 gives "p042". Callers stay
    // below 1000, so four characters always suffice.
    std::string name = "p000";
    for (std::size_t k = 3; i > 0; --k, i /= 10)
        name[k] = static_cast<char>('0' + i % 10);
    return name;
}

// Each parameter names the next in ascending order; the last holds 1.
std::vector<Parameter> forward_chain(unsigned length) {
    std::vector<Parameter> list;
    // Parameter i refers to i + 1, so for length L the first name evaluates to L: the last holds 1
    // and each step back adds 1. Resolving p000 therefore walks a dependency path through every
    // name in the list.
    for (unsigned i = 0; i + 1 < length; ++i)
        list.push_back(expression_parameter(i, chain_name(i), D::Scalar, chain_name(i + 1) + " + 1"));
    list.push_back(fixed_parameter(length - 1, chain_name(length - 1), 1.0));
    return list;
}

// Both the code and the exact detail text must match, so each expected message is part of what the
// tests pin down.
void expect_failure(const DomainError& error, Code code, std::string_view detail) {
    EXPECT_EQ(error.code, code);
    EXPECT_EQ(error.detail, detail);
}

// The failing cases pin which check wins when several apply. The name is checked before the
// description (the second "a-b" case has both faults). The description comes before the
// expression, the expression length before the display unit, the token check before the unit, and
// unit support before unit dimension.
TEST(Parameter, NewParameterChecksInOrder) {
    const std::string long_name(64, 'n');
    const std::string too_long_name(65, 'n');
    struct Case {
        std::string name;
        D dimension;
        std::optional<ParameterSource> source;
        std::string description;
        std::optional<std::string> unit;
        Code code;
        std::string_view detail;  // empty: accepted
    };
    // One SI scalar value, reused as the source of every case that does not test expression text.
    const auto scalar = ParameterSource::SiValue{*new_parameter_value(1.0, D::Scalar)};
    const std::string_view name_message = "Parameter name must match [A-Za-z_][A-Za-z0-9_]* and be at most 64 bytes";
    // Boundaries: a 64-byte name and a 1024-byte description pass, while 65 and 1025 bytes fail.
    // An absent unit ({}) is accepted, yet an empty unit string is unsupported. The "L" case
    // stores a scalar value under a length declaration and is still accepted, so value dimensions
    // are left to evaluation.
    const Case cases[] = {
        {"_x1", D::Scalar, scalar, "", {}, {}, ""},
        {"L", D::Length, scalar, std::string(1024, 'd'), "mm", {}, ""},
        {long_name, D::Scalar, scalar, "", {}, {}, ""},
        {"ft", D::Length, ParameterSource::Expression{"1 +"}, "", "ft", {}, ""},
        {"", D::Scalar, scalar, "", {}, Code::InvalidParameter, name_message},
        {too_long_name, D::Scalar, scalar, "", {}, Code::InvalidParameter, name_message},
        {"1x", D::Scalar, scalar, "", {}, Code::InvalidParameter, name_message},
        {"a-b", D::Scalar, scalar, "", {}, Code::InvalidParameter, name_message},
        {"a b", D::Scalar, scalar, "", {}, Code::InvalidParameter, name_message},
        {"caf\xC3\xA9", D::Scalar, scalar, "", {}, Code::InvalidParameter, name_message},
        {"a-b", D::Scalar, ParameterSource::Expression{""}, std::string(1025, 'd'), "", Code::InvalidParameter,
         name_message},
        {"a", D::Scalar, ParameterSource::Expression{""}, std::string(1025, 'd'), "", Code::InvalidParameter,
         "Parameter description exceeds 1024 bytes"},
        {"a", D::Length, ParameterSource::Expression{""}, "", "meter", Code::ParameterResourceLimitExceeded,
         "Expression must contain 1-4096 bytes"},
        {"a", D::Length, ParameterSource::Expression{"2 $"}, "", "meter", Code::ParameterEvaluationFailed,
         "Expression contains an unsupported token"},
        {"a", D::Length, scalar, "", "meter", Code::InvalidParameter, "Parameter display unit is unsupported"},
        {"a", D::Length, scalar, "", "", Code::InvalidParameter, "Parameter display unit is unsupported"},
        {"a", D::Length, scalar, "", "MHz", Code::InvalidParameter, "Parameter display unit has the wrong dimension"},
        {"a", D::Scalar, scalar, "", "m", Code::InvalidParameter, "Parameter display unit has the wrong dimension"},
    };
    for (const auto& c : cases) {
        // Every case supplies a source, so the optional always holds a value here.
        const auto p = new_parameter(test_id(0), c.name, c.dimension, *c.source, c.description, c.unit);
        if (c.detail.empty()) {
            ASSERT_TRUE(p) << c.name << ": " << p.error().display();
            EXPECT_EQ(p->name(), c.name);
            // An accepted parameter keeps the display unit exactly as given, including an absent
            // one.
            EXPECT_EQ(p->display_unit(), c.unit);
        } else {
            ASSERT_FALSE(p) << c.name;
            expect_failure(p.error(), c.code, c.detail);
        }
    }
}

TEST(Parameter, EvaluatesInAscendingByteOrderOfNames) {
    // The names mix case, underscore and prefixes to exercise byte order. 'B' (0x42) sorts before
    // '_' (0x5F), which sorts before every lowercase letter, and "a" precedes "a1" because it is a
    // prefix of it.
    const std::vector<Parameter> list = {
        fixed_parameter(0, "b", 1.0),
        expression_parameter(1, "a1", D::Scalar, "b + 1"),
        fixed_parameter(2, "_", 3.0),
        expression_parameter(3, "B", D::Length, "2 * 3 mm"),
        expression_parameter(4, "ab", D::Scalar, "a1 * 10"),
        fixed_parameter(5, "a", 4.0),
    };
    // a1 depends on b and ab depends on a1, yet the results come back in name order, not in list
    // or dependency order.
    const auto result = evaluate_parameters(list);
    ASSERT_TRUE(result) << result.error().display();
    const std::vector<std::pair<std::string_view, unsigned>> expected_order = {
        {"B", 3}, {"_", 2}, {"a", 5}, {"a1", 1}, {"ab", 4}, {"b", 0},
    };
    ASSERT_EQ(result->size(), expected_order.size());
    for (std::size_t i = 0; i < expected_order.size(); ++i) {
        EXPECT_EQ((*result)[i].name, expected_order[i].first);
        EXPECT_EQ((*result)[i].id, test_id(expected_order[i].second));
    }
    // B is 2 * 3 mm, stored in SI as 2 * 0.003 = 0.006 metres.
    EXPECT_EQ((*result)[0].value, *new_parameter_value(2 * 0.003, D::Length));
    // ab = a1 * 10 = (b + 1) * 10 = (1 + 1) * 10 = 20.
    EXPECT_EQ((*result)[4].value, *new_parameter_value(20.0, D::Scalar));
}

TEST(Parameter, FirstFaultInNameOrderIsReported) {
    const std::vector<Parameter> list = {
        expression_parameter(0, "b", D::Scalar, "zz"),
        fixed_parameter(1, "a", D::Scalar, 1.0, D::Length),
        expression_parameter(2, "B", D::Scalar, "x + 1"),
    };
    // The list holds three faults: b names the unknown 'zz', a stores a length under a scalar
    // declaration, and B names 'x'. B sorts first, so only its fault is returned.
    const auto r = evaluate_parameters(list);
    ASSERT_FALSE(r);
    expect_failure(r.error(), Code::ParameterEvaluationFailed, "Unknown parameter 'x'");
}

TEST(Parameter, EvaluationFailures) {
    struct Case { std::vector<Parameter> list; Code code; std::string_view detail; };
    // The first two cases show a declared dimension disagreeing with the evaluated one, once from
    // a fixed value and once from a unit in an expression. A cycle message starts at the name
    // where the path first repeats, lists each step and ends on that name again.
    const Case cases[] = {
        {{fixed_parameter(0, "gap", D::Scalar, 1.0, D::Length)},
         Code::ParameterEvaluationFailed, "Parameter 'gap' evaluates as length, expected scalar"},
        {{expression_parameter(0, "f", D::Length, "2 MHz")},
         Code::ParameterEvaluationFailed, "Parameter 'f' evaluates as frequency, expected length"},
        {{expression_parameter(0, "a", D::Scalar, "b + 1"), expression_parameter(1, "b", D::Scalar, "a + 1")},
         Code::ParameterEvaluationFailed, "Parameter cycle: a -> b -> a"},
        {{expression_parameter(0, "a", D::Scalar, "a")},
         Code::ParameterEvaluationFailed, "Parameter cycle: a -> a"},
        // Entered at a, the cycle closes on b.
        {{expression_parameter(0, "a", D::Scalar, "b"), expression_parameter(1, "b", D::Scalar, "c"),
          expression_parameter(2, "c", D::Scalar, "b")},
         Code::ParameterEvaluationFailed, "Parameter cycle: b -> c -> b"},
        {{expression_parameter(0, "c", D::Scalar, "q")},
         Code::ParameterEvaluationFailed, "Unknown parameter 'q'"},
        {{expression_parameter(0, "len", D::Length, "base + 1 MHz"), fixed_parameter(1, "base", D::Length, 1.0, D::Length)},
         Code::ParameterEvaluationFailed, "Addition and subtraction require equal dimensions"},
        // Every identifier that is not a unit is a reference, so this is not a trailing token.
        {{expression_parameter(0, "x", D::Frequency, "2 mHz")},
         Code::ParameterEvaluationFailed, "Unknown parameter 'mHz'"},
        {{expression_parameter(0, "x", D::Length, "(2) mm")},
         Code::ParameterEvaluationFailed, "Unexpected trailing expression token"},
        {{expression_parameter(0, "x", D::Scalar, "1 +")},
         Code::ParameterEvaluationFailed, "Expression ended unexpectedly"},
        {{expression_parameter(0, "x", D::Scalar, "y / 0"), fixed_parameter(1, "y", D::Length, 1.0, D::Length)},
         Code::ParameterEvaluationFailed, "Division by zero"},
    };
    // Each list is evaluated on its own, and ASSERT_FALSE ends the test at the first case that
    // unexpectedly succeeds.
    for (const auto& c : cases) {
        const auto r = evaluate_parameters(c.list);
        ASSERT_FALSE(r) << c.detail;
        expect_failure(r.error(), c.code, c.detail);
    }
}

TEST(Parameter, DependencyDepthLimit) {
    // forward_chain(256) makes p000 reach p255 through 255 references. That depth passes and p000
    // evaluates to 256, while 257 parameters exceed the limit.
    const auto passing = evaluate_parameters(forward_chain(256));
    ASSERT_TRUE(passing) << passing.error().display();
    EXPECT_EQ(passing->front().value, *new_parameter_value(256.0, D::Scalar));

    const auto failing = evaluate_parameters(forward_chain(257));
    ASSERT_FALSE(failing);
    expect_failure(failing.error(), Code::ParameterResourceLimitExceeded, "Parameter dependency depth exceeds 256");

    // Depth is tested before the cycle and the unknown name.
    for (const std::string& closing : {chain_name(0), std::string{"missing"}}) {
        auto list = forward_chain(256);
        // Replaces the fixed tail with a reference, either back to p000 or to an absent name. The
        // walk still passes 256 names before reaching either fault, so the depth error comes back.
        list.back() = expression_parameter(255, chain_name(255), D::Scalar, closing);
        const auto r = evaluate_parameters(list);
        ASSERT_FALSE(r) << closing;
        expect_failure(r.error(), Code::ParameterResourceLimitExceeded, "Parameter dependency depth exceeds 256");
    }

    // Each naming the previous one never grows the path beyond one name.
    std::vector<Parameter> backward = {fixed_parameter(0, chain_name(0), 1.0)};
    // Each name refers to the one before it, so p999 = p998 + 1 = ... = p000 + 999 = 1000.
    for (unsigned i = 1; i < 1000; ++i)
        backward.push_back(expression_parameter(i, chain_name(i), D::Scalar, chain_name(i - 1) + " + 1"));
    const auto r = evaluate_parameters(backward);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(r->back().value, *new_parameter_value(1000.0, D::Scalar));
}

TEST(Parameter, UnitSymbolsAsNames) {
    // 'a' sorts before 'ft', yet the operand 'ft' resolves; '2 ft' stays feet.
    const std::vector<Parameter> list = {
        expression_parameter(0, "a", D::Scalar, "ft * 3"),
        fixed_parameter(1, "ft", 2.0),
        expression_parameter(2, "z", D::Length, "2 ft"),
        expression_parameter(3, "m", D::Length, "2 m"),  // a unit here, not itself
    };
    // In "ft * 3" the parameter ft gives 2 * 3 = 6. In "2 ft" the feet unit gives 2 * 0.3048 m =
    // 0.6096 m.
    const auto r = evaluate_parameters(list);
    ASSERT_TRUE(r) << r.error().display();
    EXPECT_EQ(*find_evaluated_parameter(*r, "a"), *new_parameter_value(6.0, D::Scalar));
    EXPECT_EQ(*find_evaluated_parameter(*r, "z"), *new_parameter_value(0.6096, D::Length));
    EXPECT_EQ(*find_evaluated_parameter(*r, "m"), *new_parameter_value(2.0, D::Length));

    // As an operand, 'ft' in x's expression refers to the parameter ft, so ft and x form a cycle.
    // ft sorts first, so the reported path starts there.
    const std::vector<Parameter> cycle = {
        expression_parameter(0, "ft", D::Scalar, "x"),
        expression_parameter(1, "x", D::Scalar, "ft * 2"),
    };
    const auto c = evaluate_parameters(cycle);
    ASSERT_FALSE(c);
    expect_failure(c.error(), Code::ParameterEvaluationFailed, "Parameter cycle: ft -> x -> ft");
}

TEST(Parameter, ValidateParameterSet) {
    // An empty list passes validation and evaluates to an empty result.
    EXPECT_TRUE(validate_parameter_set({}));
    EXPECT_TRUE(evaluate_parameters({})->empty());

    // 4096 distinct names and IDs reach the count limit exactly, and a passing validation returns
    // the list unchanged.
    std::vector<Parameter> many;
    for (unsigned i = 0; i < 4096; ++i)
        many.push_back(fixed_parameter(i, "n" + std::to_string(i), 1.0));
    const auto passing = validate_parameter_set(many);
    ASSERT_TRUE(passing) << passing.error().display();
    EXPECT_EQ(*passing, many);

    // Over the limit even with a duplicate in the list.
    many.push_back(many.front());
    const auto over = validate_parameter_set(many);
    ASSERT_FALSE(over);
    expect_failure(over.error(), Code::ParameterResourceLimitExceeded, "Parameter count exceeds 4096");

    // A clash of IDs alone, or of names alone, is enough to fail.
    const std::vector<std::vector<Parameter>> duplicates = {
        {fixed_parameter(0, "a", 1.0), fixed_parameter(0, "b", 1.0)},
        {fixed_parameter(0, "a", 1.0), fixed_parameter(1, "a", 1.0)},
        // Uniqueness is tested before evaluation.
        {expression_parameter(0, "a", D::Scalar, "a"), fixed_parameter(1, "a", 1.0)},
    };
    for (const auto& list : duplicates) {
        const auto r = validate_parameter_set(list);
        ASSERT_FALSE(r);
        expect_failure(r.error(), Code::InvalidParameter, "Parameter IDs and names must be unique");
    }

    // Once count and uniqueness hold, evaluation errors pass through validation unchanged.
    const auto evaluation = validate_parameter_set({expression_parameter(0, "a", D::Scalar, "b")});
    ASSERT_FALSE(evaluation);
    expect_failure(evaluation.error(), Code::ParameterEvaluationFailed, "Unknown parameter 'b'");
}

TEST(Parameter, DuplicateNamesIndexTheLaterParameter) {
    // Without validation, the later parameter with the same name takes the earlier one's place.
    // This leaves a single result carrying the later ID and value.
    const std::vector<Parameter> list = {fixed_parameter(0, "a", 1.0), fixed_parameter(1, "a", 2.0)};
    const auto r = evaluate_parameters(list);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ(r->front().id, test_id(1));
    EXPECT_EQ(r->front().value, *new_parameter_value(2.0, D::Scalar));
}

TEST(Parameter, EvaluateByNameAndId) {
    const std::vector<Parameter> list = {
        expression_parameter(0, "half", D::Length, "wave / 2"),
        fixed_parameter(1, "wave", D::Length, 20.0, D::Length),
    };
    // half = wave / 2 = 20 / 2 = 10 metres, resolved even though half comes first in the list.
    EXPECT_EQ(*evaluate_parameter_by_name(list, "half"), *new_parameter_value(10.0, D::Length));
    EXPECT_EQ(*evaluate_parameter_by_id(list, test_id(1)), *new_parameter_value(20.0, D::Length));

    // Name lookup is case-sensitive, so "Half" does not find "half".
    const auto missing = evaluate_parameter_by_name(list, "Half");
    ASSERT_FALSE(missing);
    expect_failure(missing.error(), Code::InvalidParameter, "Parameter name was not found");
    const auto missing_id = evaluate_parameter_by_id(list, test_id(7));
    ASSERT_FALSE(missing_id);
    expect_failure(missing_id.error(), Code::InvalidParameter, "Parameter ID was not found");

    // A list that fails to evaluate reports that failure, not the missing name.
    const std::vector<Parameter> broken = {expression_parameter(0, "a", D::Scalar, "a")};
    const auto r = evaluate_parameter_by_name(broken, "nothing");
    ASSERT_FALSE(r);
    expect_failure(r.error(), Code::ParameterEvaluationFailed, "Parameter cycle: a -> a");

    // find_evaluated_parameter searches an already evaluated result and reports absence with the
    // same message as the name lookup.
    const auto evaluated = evaluate_parameters(list);
    ASSERT_TRUE(evaluated);
    EXPECT_EQ(*find_evaluated_parameter(*evaluated, "wave"), *new_parameter_value(20.0, D::Length));
    // "w" is a prefix of "wave", yet only a whole name matches.
    const auto absent = find_evaluated_parameter(*evaluated, "w");
    ASSERT_FALSE(absent);
    expect_failure(absent.error(), Code::InvalidParameter, "Parameter name was not found");
}

TEST(Parameter, AddParameterKeepsTheListOnFailure) {
    std::vector<Parameter> list = {fixed_parameter(0, "a", 1.0)};
    // The new parameter goes at the end of the list, and its reference to 'a' resolves against the
    // existing entries.
    ASSERT_TRUE(add_parameter(list, expression_parameter(1, "b", D::Scalar, "a * 2")));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back().name(), "b");

    // Snapshot compared after each failed add, showing that the list is left as it was.
    const auto before = list;
    // The ID is new but the name 'a' is taken, which is enough to fail uniqueness.
    const auto duplicate = add_parameter(list, fixed_parameter(2, "a", 5.0));
    ASSERT_FALSE(duplicate);
    expect_failure(duplicate.error(), Code::InvalidParameter, "Parameter IDs and names must be unique");
    EXPECT_EQ(list, before);

    const auto cyclic = add_parameter(list, expression_parameter(3, "c", D::Scalar, "c"));
    ASSERT_FALSE(cyclic);
    EXPECT_EQ(cyclic.error().detail, "Parameter cycle: c -> c");
    EXPECT_EQ(list, before);
}

TEST(Parameter, ReplaceParameterInPlace) {
    std::vector<Parameter> list = {
        fixed_parameter(0, "a", 1.0),
        expression_parameter(1, "b", D::Scalar, "a * 2"),
        fixed_parameter(2, "c", 3.0),
    };
    // The replacement is matched by ID 1, so its name, dimension and source all change while it
    // stays at index 1.
    ASSERT_TRUE(replace_parameter(list, fixed_parameter(1, "renamed", D::Length, 4.0, D::Length)));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name(), "renamed");
    EXPECT_EQ(list[1].dimension(), D::Length);

    const auto before = list;
    const auto unknown = replace_parameter(list, fixed_parameter(9, "z", 1.0));
    ASSERT_FALSE(unknown);
    expect_failure(unknown.error(), Code::InvalidParameter, "Parameter ID was not found");
    EXPECT_EQ(list, before);

    // The replacement makes 'a' refer to itself. c is fixed at 3, so the only cycle reported is a
    // -> a.
    const auto cyclic = replace_parameter(list, expression_parameter(0, "a", D::Scalar, "c * a"));
    ASSERT_FALSE(cyclic);
    EXPECT_EQ(cyclic.error().detail, "Parameter cycle: a -> a");
    EXPECT_EQ(list, before);
}

TEST(Parameter, CollectsDirectReferencesSortedByName) {
    const std::vector<Parameter> list = {
        expression_parameter(0, "z", D::Scalar, "b + b"),
        expression_parameter(1, "a", D::Scalar, "b * 2"),
        fixed_parameter(2, "b", 1.0),
        expression_parameter(3, "c", D::Scalar, "a"),
    };
    // b (ID 2) is referenced directly by z and a, while c reaches b only through a and is left
    // out. Results are ordered by the referencing names, a (ID 1) before z (ID 0), and z's two
    // uses of b give one entry.
    const auto ids = collect_parameter_references(list, test_id(2));
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::vector<ObjectId>{test_id(1), test_id(0)}));

    // A unit-named target is found even in unit position.
    const std::vector<Parameter> units = {
        fixed_parameter(0, "ft", 1.0),
        expression_parameter(1, "x", D::Length, "3 ft"),
        expression_parameter(2, "y", D::Scalar, "ft * 3"),
    };
    // x uses ft in unit position after 3 and y uses it as an operand; both come back, in name
    // order.
    EXPECT_EQ(*collect_parameter_references(units, test_id(0)), (std::vector<ObjectId>{test_id(1), test_id(2)}));

    // ID 42 is not in the list, so there is no target to collect references for.
    const auto missing = collect_parameter_references(list, test_id(42));
    ASSERT_FALSE(missing);
    expect_failure(missing.error(), Code::InvalidParameter, "Parameter ID was not found");
}

TEST(Parameter, EqualityComparesAllFields) {
    // Each inequality below changes one field against this base: the value's dimension, the ID,
    // the source kind, then the display unit.
    const auto base = fixed_parameter(0, "a", D::Length, 1.0, D::Length);
    EXPECT_EQ(base, fixed_parameter(0, "a", D::Length, 1.0, D::Length));
    EXPECT_NE(base, fixed_parameter(0, "a", D::Length, 1.0, D::Scalar));
    EXPECT_NE(base, fixed_parameter(1, "a", D::Length, 1.0, D::Length));
    // "1 m" denotes the same SI length but is an expression source, so it is not equal to the
    // fixed value.
    EXPECT_NE(base, expression_parameter(0, "a", D::Length, "1 m"));
    auto with_unit = new_parameter(test_id(0), "a", D::Length,
                                   ParameterSource::SiValue{*new_parameter_value(1.0, D::Length)}, "", "mm");
    ASSERT_TRUE(with_unit);
    EXPECT_NE(base, *with_unit);
}

}  // namespace
}  // namespace orvex::domain
