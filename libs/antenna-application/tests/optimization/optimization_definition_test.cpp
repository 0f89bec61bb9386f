// The candidate grid of a definition, the order candidates are visited in,
// and the bounds that keep a search finite.

#include "orvex/app/optimization/optimization_definition.hpp"

#include "optimization_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

std::vector<double> grid_values(const OptimizationDefinition& definition) {
    std::vector<double> values;
    for (std::uint64_t g = 0; g < definition.grid_size; ++g)
        values.push_back(decode_grid_index(definition, g).value().front().value());
    return values;
}

TEST(OptimizationGrid, PointCountsAndValues) {
    const struct {
        double minimum, maximum;
        std::optional<double> step;
        std::vector<double> values;
    } cases[] = {
        {0.0, 1.0, std::nullopt, {0.0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8, 0.9, 1.0}},
        {0.0, 1.0, 0.3, {0.0, 0.3, 0.6, 0.8999999999999999, 1.0}},
        {0.0, 1.0, 0.25, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {0.0, 0.1, 1.0, {0.0, 0.1}},
        {0.5, 0.5, std::nullopt, {0.5}},
    };
    const domain::AntennaDocument document = parametric_dipole();
    for (const auto& c : cases) {
        const auto definition = validate_optimization_definition(
            document, {length_variable(c.minimum, c.maximum, c.minimum, c.step)}, {swr_objective()});
        ASSERT_TRUE(definition) << definition.error().detail;
        EXPECT_EQ(definition->variables.front().point_count, c.values.size()) << c.maximum << " " << c.step.value_or(0);
        EXPECT_EQ(grid_values(*definition), c.values) << c.maximum << " " << c.step.value_or(0);
        EXPECT_EQ(definition->initial_grid_index, 0u);
        EXPECT_EQ(definition->candidate_count, definition->grid_size);
    }
}

TEST(OptimizationGrid, InitialValueOffTheGridComesFirstAndCountsOnce) {
    const domain::AntennaDocument document = parametric_dipole();
    const auto definition =
        validate_optimization_definition(document, {length_variable(0.0, 1.0, 0.55, 0.25)}, {swr_objective()});
    ASSERT_TRUE(definition);
    EXPECT_FALSE(definition->initial_grid_index);
    EXPECT_EQ(definition->candidate_count, 6u);

    const auto candidates = enumerate_search_candidates(*definition, pool_settings(100)).value();
    ASSERT_EQ(candidates.size(), 6u);
    EXPECT_EQ(candidates.front().values.front().value(), 0.55);
    EXPECT_FALSE(candidates.front().grid_index);
    std::set<std::uint64_t> visited;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        EXPECT_EQ(candidates[i].ordinal, i);
        visited.insert(candidates[i].grid_index.value());
    }
    EXPECT_EQ(visited, (std::set<std::uint64_t>{0, 1, 2, 3, 4}));
}

TEST(OptimizationGrid, SeededOrderStartsWithTheInitialValuesAndVisitsEveryPointOnce) {
    const domain::AntennaDocument document = parametric_dipole();
    const auto definition = validate_optimization_definition(
        document, {length_variable(0.0, 1.0, 0.5, 0.01), centre_variable("dipole.center.x", 0, 2, 0, 1, numbered_id(2))},
        {swr_objective()});
    ASSERT_TRUE(definition) << definition.error().detail;
    ASSERT_EQ(definition->grid_size, 303u);
    ASSERT_EQ(definition->initial_grid_index, 50u);  // the first variable is the low digit

    for (const std::uint64_t seed : {0ULL, 1ULL, 20739ULL, ~0ULL}) {
        const auto all = enumerate_search_candidates(*definition, pool_settings(100000, seed)).value();
        ASSERT_EQ(all.size(), 303u);
        EXPECT_EQ(all.front().grid_index, 50u);
        EXPECT_EQ(all.front().values.front().value(), 0.5);
        std::set<std::uint64_t> visited;
        for (const OptimizationCandidate& c : all)
            visited.insert(c.grid_index.value());
        EXPECT_EQ(visited.size(), 303u) << seed;
        // The same seed gives the same walk; a budget takes a prefix of it.
        const auto again = enumerate_search_candidates(*definition, pool_settings(40, seed)).value();
        EXPECT_TRUE(std::equal(again.begin(), again.end(), all.begin())) << seed;
    }
    const auto a = enumerate_search_candidates(*definition, pool_settings(10, 1)).value();
    const auto b = enumerate_search_candidates(*definition, pool_settings(10, 2)).value();
    EXPECT_NE(a, b);
    EXPECT_EQ(enumerate_search_candidates(*definition, pool_settings(1)).value().size(), 1u);
}

TEST(OptimizationGrid, CandidateGridIsBoundedAtTenToTheTwelve) {
    const domain::AntennaDocument document = parametric_dipole();
    const auto x = [](double maximum, double initial) {
        return centre_variable("dipole.center.x", 0, maximum, initial, 1.0, numbered_id(1));
    };
    const auto y = centre_variable("dipole.center.y", 0, 999'999, 0, 1.0, numbered_id(2));

    const auto at_bound = validate_optimization_definition(document, {x(999'999, 0), y}, {swr_objective()});
    ASSERT_TRUE(at_bound) << at_bound.error().detail;
    EXPECT_EQ(at_bound->grid_size, 1'000'000'000'000u);

    const struct {
        OptimizationVariable first;
        std::string_view detail;
    } refused[] = {
        {x(1'000'000, 0), "Combined optimization candidate grid exceeds its public bound"},
        {x(999'999, 0.5), "Initial candidate would exceed the bounded candidate count"},
    };
    for (const auto& c : refused) {
        const auto r = validate_optimization_definition(document, {c.first, y}, {swr_objective()});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, domain::DomainErrorCode::OptimizationResourceLimitExceeded);
        EXPECT_EQ(r.error().detail, c.detail);
    }
    const auto too_fine = validate_optimization_definition(
        document, {centre_variable("dipole.center.x", 0, 2e12, 0, 1.0, numbered_id(1))}, {swr_objective()});
    ASSERT_FALSE(too_fine);
    EXPECT_EQ(too_fine.error().detail, "Variable resolution creates too many candidate points");
}

// Over 100000 candidates, so the budget decides the evaluation count.
OptimizationDefinition fine_definition(std::size_t frequency_count) {
    OptimizationObjective objective = swr_objective();
    objective.kind = ObjectiveKind::MinimizeMaximumSwr;
    objective.frequencies_hz.clear();
    for (std::size_t i = 0; i < frequency_count; ++i)
        objective.frequencies_hz.push_back(14.0e6 + 1000.0 * static_cast<double>(i));
    return validate_optimization_definition(parametric_dipole(), {length_variable(0.0, 1.0, 0.0, 1e-5)},
                                            {objective})
        .value();
}

TEST(OptimizationSearchLimits, InvocationsAndRetainedValuesAreBoundedAtOneMillion) {
    const struct {
        std::size_t frequencies;
        std::string_view refusal;  // empty: accepted
    } cases[] = {
        {8, ""},    // 800000 calls, 100000 x (1 objective + 8 pairs + 1 variable) retained
        {9, "Optimization retained-result limit exceeded"},
        {11, "Optimization backend invocation limit exceeded"},  // checked first
    };
    for (const auto& c : cases) {
        const OptimizationDefinition definition = fine_definition(c.frequencies);
        ASSERT_GT(definition.candidate_count, 100000u);
        const auto limits = validate_search_settings(definition, pool_settings(100000));
        if (c.refusal.empty()) {
            ASSERT_TRUE(limits) << limits.error().detail;
            EXPECT_EQ(*limits, (SearchLimits{100000, 8, 800000, 1000000}));
        } else {
            ASSERT_FALSE(limits) << c.frequencies;
            EXPECT_EQ(limits.error().code, domain::DomainErrorCode::OptimizationResourceLimitExceeded);
            EXPECT_EQ(limits.error().detail, c.refusal) << c.frequencies;
        }
    }
}

TEST(OptimizationSearchLimits, SettingsOutsideTheirBoundsAreRefused) {
    const OptimizationDefinition definition = fine_definition(1);
    OptimizationSearchSettings good = pool_settings(100000);
    good.stall_limit = 100000;
    good.tolerance = -0.0;
    good.target_score = 0.0;
    EXPECT_TRUE(validate_search_settings(definition, good));

    std::vector<OptimizationSearchSettings> bad(5, good);
    bad[0].budget = 0;
    bad[1].budget = 100001;
    bad[2].stall_limit = 100001;
    bad[3].tolerance = -1e-300;
    bad[4].target_score = std::numeric_limits<double>::infinity();
    for (const OptimizationSearchSettings& settings : bad) {
        const auto r = validate_search_settings(definition, settings);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().detail, "Optimization search settings are invalid or unbounded");
        EXPECT_EQ(enumerate_search_candidates(definition, settings).error(), r.error());
    }
}

TEST(OptimizationDefinition, RefusesInTheOrderOfTheChecks) {
    const domain::AntennaDocument document = parametric_dipole();
    OptimizationObjective disabled_feed = swr_objective();
    disabled_feed.feed_point_id = numbered_id(9);
    OptimizationObjective two_frequencies = swr_objective();
    two_frequencies.frequencies_hz = {14e6, 14.1e6};
    OptimizationObjective low_target = swr_objective();
    low_target.target = scalar(0.99);
    OptimizationObjective wrong_dimension = swr_objective();
    wrong_dimension.kind = ObjectiveKind::TargetResistance;
    OptimizationVariable unbound = length_variable(1, 2, 1);
    unbound.target = NamedParameterTarget{numbered_id(7)};
    OptimizationVariable bound_property = centre_variable("dipole.totalLength", 1, 2, 1, std::nullopt, numbered_id(3));

    const struct {
        std::vector<OptimizationVariable> variables;
        std::vector<OptimizationObjective> objectives;
        std::string_view detail;
    } cases[] = {
        {{}, {swr_objective()}, "Optimization requires at least one variable and one objective"},
        {{length_variable(1, 2, 1), length_variable(1, 2, 1)}, {swr_objective()},
         "Optimization variable IDs and semantic targets must be unique"},
        {{unbound}, {swr_objective()}, "Named parameter variable does not exist"},
        {{bound_property}, {swr_objective()}, "A parameter-bound property must be optimized through its named parameter"},
        {{length_variable(2, 1, 1)}, {swr_objective()}, "Variable range, initial value or step is invalid"},
        {{length_variable(1, 2, 1, 0.0)}, {swr_objective()}, "Variable range, initial value or step is invalid"},
        {{length_variable(1, 2, 1)}, {disabled_feed}, "Optimization objective requires an enabled Feed Point stable ID"},
        {{length_variable(1, 2, 1)}, {two_frequencies}, "Only the maximum-SWR objective accepts more than one frequency"},
        {{length_variable(1, 2, 1)}, {wrong_dimension}, "Objective dimensions, weight or normalization are invalid"},
        {{length_variable(1, 2, 1)}, {low_target}, "Objective target is outside its metric range"},
    };
    for (const auto& c : cases) {
        const auto r = validate_optimization_definition(document, c.variables, c.objectives);
        ASSERT_FALSE(r) << c.detail;
        EXPECT_EQ(r.error().detail, c.detail);
    }
}

TEST(OptimizationDefinition, OnlyTheImpedanceObjectivesAreElectrical) {
    const std::pair<ObjectiveKind, bool> kinds[] = {
        {ObjectiveKind::MinimizeSwr, true},
        {ObjectiveKind::MinimizeMaximumSwr, true},
        {ObjectiveKind::MinimizeAbsoluteReactance, true},
        {ObjectiveKind::TargetResistance, true},
        {ObjectiveKind::MaximizeDirectionalGain, false},
        {ObjectiveKind::MaximizeFrontToBackRatio, false},
        {ObjectiveKind::TargetCurrentMagnitude, false},
        {ObjectiveKind::MaximizeRadiationEfficiency, false},
    };
    for (const auto& [kind, electrical] : kinds)
        EXPECT_EQ(is_electrical_objective(kind), electrical) << objective_kind_name(kind);
}

}  // namespace
}  // namespace orvex::app
