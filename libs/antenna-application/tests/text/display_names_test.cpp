/*
 * Tests the short reference names shown for document objects. Components are numbered C1, C2 and
 * so on in document order, each component's elements follow it as E<component>.<n>, and other
 * kinds such as M and F come after. names_of reduces the collected entries to their names for
 * comparison. ObjectDisplayNames is built either from a document or from a ready list of entries,
 * and answers lookups by id.
 */
#include "orvex/app/text/display_names.hpp"

#include "property_fixture.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;

std::vector<std::string> names_of(const std::vector<ObjectDisplayName>& entries) {
    std::vector<std::string> out;
    for (const ObjectDisplayName& entry : entries)
        out.push_back(entry.name);
    return out;
}

TEST(ObjectDisplayNames, ComponentsThenTheirElementsThenEveryOtherKind) {
    const AntennaDocument d = sample_document();
    const auto entries = collect_object_display_names(d);
    // In the sample document the second component owns three elements, so they read E2.1 to E2.3
    // and sit between C2 and C3.
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"C1", "C2", "E2.1", "E2.2", "E2.3", "C3", "M1", "M2",
                                                           "M3", "F1"}));
    EXPECT_EQ(entries[3].id, DRIVEN);
    EXPECT_EQ(entries[6].id, COPPER);
}

TEST(ObjectDisplayNames, RemovingTheFirstComponentRenumbersTheRest) {
    AntennaDocument d = sample_document();
    // Numbers follow position rather than identity: erasing the first component moves every later
    // component and its elements up by one number, and an id no longer present reads as an em
    // dash.
    d.components.erase(d.components.begin());
    const ObjectDisplayNames names{d};
    EXPECT_EQ(names.reference(YAGI), "C1");
    EXPECT_EQ(names.reference(DIRECTOR), "E1.3");
    EXPECT_EQ(names.reference(WIRE), "C2");
    EXPECT_EQ(names.reference(DIPOLE), "\u2014");  // no longer in the document
}

TEST(ObjectDisplayNames, LookupAnswersTheFirstOfEqualIds) {
    // With duplicate ids the earlier entry wins, and an absent id gives nullptr.
    const ObjectDisplayNames names{{{COPPER, "M1"}, {DIPOLE, "C1"}, {COPPER, "M9"}}};
    ASSERT_NE(names.find(COPPER), nullptr);
    EXPECT_EQ(*names.find(COPPER), "M1");
    EXPECT_EQ(names.find(WIRE), nullptr);
}

TEST(ObjectDisplayNames, NumbersHaveNoLeadingZeros) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    for (int i = 0; i < 10; ++i)
        d.components.push_back(wire(new_random_object_id()));
    const auto entries = collect_object_display_names(d);
    // Ten components are added to the default document, and the tenth is written C10.
    EXPECT_EQ(entries[9].name, "C10");
}

}  // namespace
}  // namespace orvex::app
