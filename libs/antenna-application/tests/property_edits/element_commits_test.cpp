/*
 * Exercises property actions and field commits on Yagi and Loop Array elements against the live
 * document of the ObjectCommitTest fixture. Each test applies an action or commits text, then
 * reads the component back along with the undo count and the last undo description. Refused edits
 * are checked for their exact error detail and for leaving the undo stack as it was. The
 * matching-system tests first add a Feed Point. They check that its attachment moves with the
 * matching network inside the same undo step, and that a choice which would strand a Feed Point is
 * refused with nothing changed.
 */
#include "object_commit_fixture.hpp"

#include "orvex/app/property_edits/property_actions.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;
using A = PropertyAction;

// Every test feed gets the id NAMED_FEED, a 1 V voltage and a 0 angle. Only the name and the
// attachment target vary, so feed_target below can find it by id.
FeedPoint named_feed(std::string name, SemanticAttachment target) {
    return must(new_feed_point(NAMED_FEED, std::move(name), true, std::move(target), new_voltage(1).value(),
                               new_angle(0).value()));
}

// Each accessor looks the component up again by id in live. Tests call them after every edit
// instead of holding a reference from before one.
struct ElementCommit : ObjectCommitTest {
    const YagiComponent& yagi() const { return component<YagiComponent>(live, YAGI); }
    const LoopArrayComponent& array() const { return component<LoopArrayComponent>(live, LOOP_ARRAY); }
    const YagiElement& yagi_element_at(std::size_t i) const { return yagi().elements().at(i); }
};

// ---------------------------------------------------------------------------
// Structural edits.

TEST_F(ElementCommit, AddAYagiDirectorThenRemoveItOneUndoStepEach) {
    // A deep copy of the starting document. The Yagi can be compared against it after the removal
    // and again after both undos.
    const AntennaDocument before = clone_document(live.document());
    const auto added = apply_properties_action(live, {A::AddYagiElement{YAGI, ElementRole::Director}});
    ASSERT_TRUE(added) << added.error().detail;
    EXPECT_EQ(added->follow_id, YAGI);
    EXPECT_TRUE(added->outcome.is_applied());
    // The fixture Yagi holds three elements, so the added director is appended as index 3.
    ASSERT_EQ(yagi().elements().size(), 4u);
    const YagiElement& director = yagi_element_at(3);
    // Beyond the outermost element by 1 m, 0.95 of the Driven element's 10 m.
    EXPECT_EQ(director.name(), "Director 2");
    EXPECT_EQ(director.role(), ElementRole::Director);
    EXPECT_EQ(director.geometry(), YagiElementGeometry::LinearRod);
    EXPECT_EQ(director.boom_position().meters(), 3.0);
    EXPECT_DOUBLE_EQ(director.total_length().meters(), 9.5);
    ASSERT_EQ(director.diameter_profile().size(), 1u);
    // The new element has a single profile section, and its half-length is half the 9.5 m total.
    EXPECT_DOUBLE_EQ(director.diameter_profile()[0].half_length.meters(), 4.75);
    EXPECT_EQ(director.diameter_profile()[0].diameter.meters(), 0.01);
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(last_description(live), "Add Yagi element");

    // The id is kept so the element can be removed now and removed again after both undos have
    // taken it away.
    const ObjectId new_id = director.id();
    const auto removed = apply_properties_action(live, {A::RemoveYagiElement{YAGI, new_id}});
    ASSERT_TRUE(removed) << removed.error().detail;
    EXPECT_EQ(removed->follow_id, YAGI);
    EXPECT_EQ(live.undo_count(), 2u);
    EXPECT_EQ(last_description(live), "Remove Yagi element");
    // Removing the added element gives back the starting semantics, yet it is still a second undo
    // step rather than a cancellation of the first.
    EXPECT_TRUE(yagi().same_semantics(*find_component_by_id(before, YAGI)));

    // The first undo restores the removed director; the second undoes the add itself.
    ASSERT_TRUE(undo_edit(live));
    EXPECT_EQ(yagi().elements().size(), 4u);
    ASSERT_TRUE(undo_edit(live));
    EXPECT_TRUE(yagi().same_semantics(*find_component_by_id(before, YAGI)));

    // After both undos new_id names no element, so removing it is refused with a detail rather
    // than ignored.
    const auto gone = apply_properties_action(live, {A::RemoveYagiElement{YAGI, new_id}});
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().detail, "Selected Yagi element no longer exists");
}

TEST_F(ElementCommit, LoopArrayGetsADirectorAndAReflector) {
    ASSERT_TRUE(apply_properties_action(live, {A::AddLoopArrayElement{LOOP_ARRAY, ElementRole::Director}}));
    ASSERT_TRUE(apply_properties_action(live, {A::AddLoopArrayElement{LOOP_ARRAY, ElementRole::Reflector}}));
    // The array starts with three elements, so the director and the reflector are appended as
    // indices 3 and 4.
    ASSERT_EQ(array().elements().size(), 5u);
    const LoopArrayElement& director = array().elements()[3];
    EXPECT_EQ(director.name, "Director 2");
    EXPECT_EQ(director.boom_position.meters(), 2.5);
    // The director is 0.95 of the 1 m driven loop side; the reflector below is 1.05 of it.
    EXPECT_DOUBLE_EQ(director.width.meters(), 0.95);
    EXPECT_DOUBLE_EQ(director.height.meters(), 0.95);
    const LoopArrayElement& reflector = array().elements()[4];
    EXPECT_EQ(reflector.name, "Reflector 2");
    EXPECT_EQ(reflector.boom_position.meters(), -3.0);
    EXPECT_DOUBLE_EQ(reflector.width.meters(), 1.05);
    EXPECT_EQ(reflector.diameter.meters(), 0.002);
    EXPECT_EQ(last_description(live), "Add Loop Array element");

    // The fixture's own reflector is passive, so it can be removed, leaving four elements.
    ASSERT_TRUE(apply_properties_action(live, {A::RemoveLoopArrayElement{LOOP_ARRAY, ARRAY_REFLECTOR}}));
    EXPECT_EQ(array().elements().size(), 4u);
    EXPECT_EQ(last_description(live), "Remove Loop Array element");
}

TEST_F(ElementCommit, RefusedActionsChangeNothing) {
    // A two-element Yagi cannot lose another element.
    AntennaDocument two = every_component_document();
    // Replaces the second component with a two-element Yagi under the same YAGI id, so removing
    // its director would leave too few elements.
    two.components[1] = testing::yagi(YAGI, {yagi_element(DRIVEN, ElementRole::Driven, 0, 5),
                                    yagi_element(DIRECTOR, ElementRole::Director, 2, 4.8)});
    LiveDocument small = new_live_document(std::move(two));
    const auto too_few = apply_properties_action(small, {A::RemoveYagiElement{YAGI, DIRECTOR}});
    ASSERT_FALSE(too_few);
    EXPECT_EQ(small.undo_count(), 0u);

    // Each case pairs an action with the exact refusal detail. The Loop Array removal passes
    // DIRECTOR, a Yagi element id the array does not hold.
    const struct {
        PropertyAction action;
        std::string_view detail;
    } cases[] = {
        {{A::AddYagiElement{YAGI, ElementRole::Driven}}, "Only passive Yagi elements can be added"},
        {{A::AddLoopArrayElement{LOOP_ARRAY, ElementRole::Driven}}, "Only passive Loop Array elements can be added"},
        {{A::RemoveYagiElement{YAGI, DRIVEN}}, "The driven Yagi element cannot be removed"},
        {{A::RemoveLoopArrayElement{LOOP_ARRAY, ARRAY_DRIVEN}}, "The driven Loop Array element cannot be removed"},
        {{A::RemoveLoopArrayElement{LOOP_ARRAY, DIRECTOR}}, "Selected Loop Array element no longer exists"},
        {{A::AddYagiElement{LOOP_ARRAY, ElementRole::Director}}, "Selected component is not a Yagi"},
        {{A::AddLoopArrayElement{CUSTOM, ElementRole::Director}}, "Selected component is not a Loop Array"},
        {{A::RemoveYagiElement{CUSTOM, DIRECTOR}}, "Selected component is not a Yagi"},
    };
    for (const auto& c : cases) {
        const auto result = apply_properties_action(live, c.action);
        ASSERT_FALSE(result) << c.detail;
        EXPECT_EQ(result.error().detail, c.detail);
    }
    // None of the eight refused actions left an undo step on the fixture document.
    EXPECT_EQ(live.undo_count(), 0u);
}

TEST_F(ElementCommit, AnArrayOfTheLimitTakesNoMoreElements) {
    std::vector<LoopArrayElement> elements;
    // Fills an array to exactly LOOP_ARRAY_MAX_ELEMENTS, with one driven element first and
    // directors after it, so any further add passes the limit.
    for (std::size_t i = 0; i < LOOP_ARRAY_MAX_ELEMENTS; ++i)
        elements.push_back(array_element(new_random_object_id(), "E", i == 0 ? ElementRole::Driven : ElementRole::Director,
                                         static_cast<double>(i), 1.0));
    // The document holds only this array, so the refusal can come only from the element limit.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {std::make_shared<const LoopArrayComponent>(
        must(new_loop_array_component(LOOP_ARRAY, "Full", LoopShape::Delta, new_vector3(0, 0, 10).value(),
                                      std::move(elements), COPPER, Rotation::identity(),
                                      new_manual_segmentation(11).value())))};
    LiveDocument full = new_live_document(std::move(d));
    const auto refused = apply_properties_action(full, {A::AddLoopArrayElement{LOOP_ARRAY, ElementRole::Director}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(full.undo_count(), 0u);
}

// ---------------------------------------------------------------------------
// Element values.

TEST_F(ElementCommit, LoopArrayElementNameAndSize) {
    const PropertyField name{F::LoopArrayElementName{LOOP_ARRAY, ARRAY_DIRECTOR}};
    ASSERT_TRUE(commit(name, " Director 1 "));
    // " Director 1 " is stored trimmed as "Director 1", so committing the trimmed text again is
    // reported as unchanged.
    EXPECT_TRUE(commit(name, "Director 1")->is_unchanged());
    ASSERT_TRUE(commit(name, " Front "));
    EXPECT_EQ(array().elements()[2].name, "Front");
    EXPECT_EQ(last_description(live), "Edit Loop Array element");
    // 257 characters exceeds the bound, and three spaces trim to nothing; both are refused with
    // the same detail.
    for (const std::string& bad : {std::string(257, 'x'), std::string("   ")})
        EXPECT_EQ(commit(name, bad).error().detail, "Loop Array element name must contain bounded visible text");

    // A ratio of 1.0 on the driven loop scales width and height together; boom position and
    // diameter are left as they were.
    ASSERT_TRUE(commit({F::LoopArrayTargetRatio{LOOP_ARRAY, ARRAY_DRIVEN}}, "1.0"));
    const LoopArrayElement& driven = array().elements()[1];
    EXPECT_NEAR(driven.width.meters(), 7.46, 1e-12);  // a 1 m Quad scaled to one wavelength
    EXPECT_NEAR(driven.height.meters(), 7.46, 1e-12);
    EXPECT_EQ(driven.boom_position.meters(), 0.0);
    EXPECT_EQ(driven.diameter.meters(), 0.002);
    // A YAGI id with a loop field is the wrong type. DRIVEN is a Yagi element id, so the array
    // reports it missing.
    EXPECT_EQ(commit({F::LoopArrayTargetRatio{YAGI, DRIVEN}}, "1").error().detail,
              "Selected component is not a Loop Array");
    EXPECT_EQ(commit({F::LoopArrayTargetRatio{LOOP_ARRAY, DRIVEN}}, "1").error().detail,
              "Selected Loop Array element no longer exists");
}

TEST_F(ElementCommit, YagiElementNameLengthAndProfile) {
    // Leading and trailing spaces are trimmed from the stored name.
    ASSERT_TRUE(commit({F::YagiElementName{YAGI, DIRECTOR}}, "  D1 "));
    EXPECT_EQ(yagi_element_at(2).name(), "D1");
    EXPECT_EQ(last_description(live), "Edit Yagi element");

    // 0.5 wavelength at 14.2 MHz is 10.56 m; the half-length follows.
    ASSERT_TRUE(commit({F::YagiElementTargetRatio{YAGI, DIRECTOR}}, "0.5"));
    EXPECT_DOUBLE_EQ(yagi_element_at(2).total_length().meters(), 10.56);
    // The single profile section takes half the new total as its half-length.
    EXPECT_DOUBLE_EQ(yagi_element_at(2).diameter_profile()[0].half_length.meters(), 5.28);

    const PropertyField half{F::YagiProfileHalfLength{YAGI, DIRECTOR, 0}};
    const PropertyField diameter{F::YagiProfileDiameter{YAGI, DIRECTOR, 0}};
    // An explicit unit is accepted, so "5 mm" is stored as 0.005 m.
    ASSERT_TRUE(commit(diameter, "5 mm"));
    EXPECT_EQ(yagi_element_at(2).diameter_profile()[0].diameter.meters(), 0.005);
    ASSERT_TRUE(commit(half, "4.9"));  // a bare number is metres
    // The total length follows the section: 2 × 4.9 m = 9.8 m.
    EXPECT_EQ(yagi_element_at(2).total_length().meters(), 9.8);
    EXPECT_EQ(commit(half, "0").error().detail, "Yagi profile half-length and diameter must be positive");
    // Section index 1 lies past the only section, index 0.
    EXPECT_EQ(commit({F::YagiProfileDiameter{YAGI, DIRECTOR, 1}}, "0.01").error().detail,
              "Yagi profile section is out of range");
    // ARRAY_DRIVEN is a Loop Array element id, absent from the Yagi.
    EXPECT_EQ(commit({F::YagiElementName{YAGI, ARRAY_DRIVEN}}, "x").error().detail,
              "Selected Yagi element no longer exists");
    EXPECT_EQ(commit({F::YagiElementName{LOOP_ARRAY, DIRECTOR}}, "x").error().detail,
              "Selected component is not a Yagi");
}

TEST_F(ElementCommit, MatchingSystemChoices) {
    const PropertyField kind{F::YagiMatchingKind{YAGI}};
    ASSERT_TRUE(commit(kind, "gamma"));
    EXPECT_EQ(last_description(live), "Change Yagi matching system");
    // With a Gamma match the driven element (index 1) becomes ContinuousLinear. Going back to none
    // below returns it to SplitDipole.
    EXPECT_EQ(yagi_element_at(1).geometry(), YagiElementGeometry::ContinuousLinear);
    const YagiMatchingSystem gamma = yagi().matching();
    ASSERT_EQ(gamma.kind, MatchingKind::Gamma);
    ASSERT_TRUE(gamma.values);
    // The Driven element is 10 m long with 0.01 m diameter.
    EXPECT_DOUBLE_EQ(gamma.values->rod_length.meters(), 1.2);
    EXPECT_EQ(gamma.values->rod_spacing.meters(), 0.15);
    EXPECT_EQ(gamma.values->rod_diameter.meters(), 0.01);
    EXPECT_EQ(gamma.values->tap_position.meters(), -1.0);
    EXPECT_EQ(gamma.values->series_capacitance.farads(), 3e-11);
    // Gamma carries no shunt capacitor; the Omega choice below adds one.
    EXPECT_FALSE(gamma.values->shunt_capacitor_id);

    // Going from Gamma to Omega keeps the rod, the series capacitor and the tap position, and only
    // adds a shunt capacitance.
    ASSERT_TRUE(commit(kind, "omega"));
    const YagiMatchingValues omega = *yagi().matching().values;
    EXPECT_EQ(yagi().matching().kind, MatchingKind::Omega);
    EXPECT_EQ(omega.rod_id, gamma.values->rod_id);
    EXPECT_EQ(omega.series_capacitor_id, gamma.values->series_capacitor_id);
    EXPECT_EQ(omega.tap_position, gamma.values->tap_position);
    ASSERT_TRUE(omega.shunt_capacitance);
    EXPECT_EQ(omega.shunt_capacitance->farads(), 2e-11);

    ASSERT_TRUE(commit(kind, "none"));
    // With none, the matching is reset to a default-constructed YagiMatchingSystem.
    EXPECT_EQ(yagi().matching(), YagiMatchingSystem{});
    EXPECT_EQ(yagi_element_at(1).geometry(), YagiElementGeometry::SplitDipole);
    EXPECT_TRUE(commit(kind, "none")->is_unchanged());
    EXPECT_EQ(commit(kind, "beta").error().detail, "Unknown Yagi matching system");
    // The second "none" is unchanged and "beta" is refused, so only the gamma, omega and none
    // commits count.
    EXPECT_EQ(live.undo_count(), 3u);
}

// A fed Yagi (as the wizard builds it) changes its matching with its Feed
// Point: from the Driven centre to the network's input and back, in the same
// undo step.
TEST_F(ElementCommit, TheFeedPointFollowsTheMatchingSystem) {
    // A named attachment at the driven element's centre, where the feed sits while there is no
    // matching network.
    const SemanticAttachment centre =
        must(new_named_attachment_reference(YAGI, "Element/" + DRIVEN.to_string() + "/Center"));
    ASSERT_TRUE(apply_edit(
        live, new_edit_request(EditCommand{EditCommand::AddFeedPoint{named_feed("Yagi feed", centre)}}, "Add")));
    // Returns the current target of the feed with id NAMED_FEED, or nothing if no feed carries
    // that id.
    const auto feed_target = [this]() -> std::optional<SemanticAttachment> {
        for (const FeedPoint& feed : live.document().feed_points)
            if (feed.id == NAMED_FEED) return feed.target;
        return std::nullopt;
    };
    const PropertyField kind{F::YagiMatchingKind{YAGI}};
    // Counted after the feed is added, so only the three matching commits are measured.
    const std::size_t before = live.undo_count();

    ASSERT_TRUE(commit(kind, "gamma"));
    // The Gamma network's input point, named from the input_id of the matching values just
    // created.
    const SemanticAttachment input = must(new_named_attachment_reference(
        YAGI, "Matching/Input/" + yagi().matching().values->input_id.to_string() + "/Feed"));
    EXPECT_EQ(feed_target(), input);
    EXPECT_EQ(last_description(live), "Change Yagi matching system");
    ASSERT_TRUE(commit(kind, "omega"));
    EXPECT_EQ(feed_target(), input);  // the same network input
    ASSERT_TRUE(commit(kind, "none"));
    EXPECT_EQ(feed_target(), centre);
    // Each matching change and its feed move together make a single undo step.
    EXPECT_EQ(live.undo_count(), before + 3);

    ASSERT_TRUE(undo_edit(live));  // back to Omega, fed at its input
    EXPECT_EQ(feed_target(), input);
    // This undo returns to Gamma, which the feed still targets at the same input.
    ASSERT_TRUE(undo_edit(live));
    ASSERT_TRUE(undo_edit(live));  // back to no network, fed at the centre
    EXPECT_EQ(feed_target(), centre);
    EXPECT_EQ(yagi().matching(), YagiMatchingSystem{});
}

// What the new topology cannot offer is named with what to do; nothing changes.
TEST_F(ElementCommit, AMatchThatWouldStrandAnObjectSaysWhatToMove) {
    const PropertyField kind{F::YagiMatchingKind{YAGI}};
    struct Case {
        std::string_view choice;
        std::string_view detail;
    };
    const Case cases[] = {
        {"gamma", "Feed Point 'Reflector feed' is attached to a point that 'Yagi' does not offer with a Gamma "
                  "match; move or remove it, then choose Gamma again"},
        {"omega", "Feed Point 'Reflector feed' is attached to a point that 'Yagi' does not offer with an Omega "
                  "match; move or remove it, then choose Omega again"},
    };
    // A feed at the reflector's left end, a point that neither network choice offers.
    const SemanticAttachment reflector_end =
        must(new_named_attachment_reference(YAGI, "Element/" + REFLECTOR.to_string() + "/LeftEnd"));
    ASSERT_TRUE(apply_edit(
        live,
        new_edit_request(EditCommand{EditCommand::AddFeedPoint{named_feed("Reflector feed", reflector_end)}}, "Add")));
    // A copy taken before the refused commits, for comparing components and feed points.
    const AntennaDocument kept = clone_document(live.document());
    for (const Case& c : cases) {
        const auto refused = commit(kind, c.choice);
        ASSERT_FALSE(refused) << c.choice;
        EXPECT_EQ(refused.error().code, DomainErrorCode::UnsupportedAttachment);
        EXPECT_EQ(refused.error().detail, c.detail);
        // Components and feed points both equal the copy, so neither the matching nor the feed
        // changed.
        EXPECT_EQ(live.document().components, kept.components);
        EXPECT_EQ(live.document().feed_points, kept.feed_points);
    }
}

}  // namespace
}  // namespace orvex::app
