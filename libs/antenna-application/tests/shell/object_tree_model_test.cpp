/*
 * Tests that build_object_tree turns an AntennaDocument into a display tree. The tree has a root
 * named after the project, fixed Environment and Simulation children, and a section heading for
 * each kind of object present. Each child is labelled with its name and designator. The file also
 * checks designated_label, the per-kind open and select rules, and calculate_block with its
 * English and Ukrainian texts. The helpers labels_of and child read the tree, and child aborts
 * when a label is absent.
 */
#include "orvex/app/shell/object_tree_model.hpp"

#include "orvex/app/shell/command_availability.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "property_fixture.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;
using Kind = ObjectTreeNodeKind;

// These ids are fixed here so that expected node objects can be compared exactly.
const ObjectId GROUP = id("10000000-0000-4000-8000-0000000000b1");
const ObjectId LOAD = id("10000000-0000-4000-8000-0000000000c1");
const ObjectId JUNCTION = id("10000000-0000-4000-8000-0000000000d1");
const ObjectId PARAMETER = id("10000000-0000-4000-8000-0000000000d2");
const ObjectId ARRAY = id("10000000-0000-4000-8000-0000000000d3");
const ObjectId LOOP_A = id("10000000-0000-4000-8000-0000000000d4");
const ObjectId LOOP_B = id("10000000-0000-4000-8000-0000000000d5");

// "name · designator"
std::string tagged(std::string_view name, std::string_view designator) {
    // Builds the exact expected label string, so the comparisons test the separator too.
    return std::string(name) + " \xC2\xB7 " + std::string(designator);
}

// Labels are kept in tree order, so comparisons check ordering as well as content.
std::vector<std::string> labels_of(const std::vector<ObjectTreeNode>& nodes) {
    std::vector<std::string> out;
    for (const ObjectTreeNode& node : nodes)
        out.push_back(node.label);
    return out;
}

// Linear search that returns the first child with the exact label.
const ObjectTreeNode& child(const ObjectTreeNode& node, std::string_view label) {
    for (const ObjectTreeNode& c : node.children) {
        if (c.label == label) return c;
    }
    ADD_FAILURE() << "no child \"" << label << "\" under \"" << node.label << "\"";
    // The function must return a reference, and none exists, so the whole test binary stops after
    // the failure is recorded.
    std::abort();
}

// Builds a two-element quad loop array at height 8, with the reflector at boom 0 and the driven
// element at boom 1.
ComponentPtr loop_array(const ObjectId& component_id) {
    const auto element = [](const ObjectId& element_id, std::string name, ElementRole role, double boom) {
        return must(new_loop_array_element(element_id, std::move(name), role, metres(boom), metres(2), metres(2),
                                           metres(0.002)));
    };
    return std::make_shared<const LoopArrayComponent>(must(new_loop_array_component(
        component_id, "Quads", LoopShape::Quad, new_vector3(0, 0, 8).value(),
        {element(LOOP_A, "Reflector", ElementRole::Reflector, 0), element(LOOP_B, "Driven", ElementRole::Driven, 1)},
        COPPER, Rotation::identity(), new_manual_segmentation(11).value())));
}

// Empty kinds get no section heading, so a default document shows only the two fixed children.
TEST(ObjectTree, EmptyProjectHasOnlyEnvironmentAndSimulation) {
    const ObjectTreeNode root = build_object_tree(new_default_document(DEFAULT_DISPLAY_UNITS));
    EXPECT_EQ(root.label, "Untitled Antenna");
    EXPECT_EQ(root.kind, Kind::ProjectRoot);
    EXPECT_EQ(labels_of(root.children), (std::vector<std::string>{"Environment", "Simulation"}));
    EXPECT_EQ(root.children[0].kind, Kind::Environment);
    EXPECT_EQ(root.children[1].kind, Kind::Simulation);
    EXPECT_TRUE(root.children[0].children.empty());
}

// Inserting the loop array at index 1 shifts the component designators. Components are numbered by
// position (C1 to C4), and elements are numbered E<component>.<index>, so the Yagi becomes C3 and
// its elements E3.x.
TEST(ObjectTree, EveryKindLandsInItsSectionWithItsDesignator) {
    AntennaDocument d = sample_document();  // Dipole, Yagi of three, Wire, one Feed Point
    d.components.insert(d.components.begin() + 1, loop_array(ARRAY));
    // The load targets the same object as the first feed point.
    d.lumped_loads.push_back(LumpedLoad{LOAD, "Trap", true, d.feed_points[0].target, {}});
    d.junctions.push_back(ElectricalJunction{JUNCTION, "Joint", {}});
    d.parameters.push_back(must(new_parameter(
        PARAMETER, "h", ParameterDimension::Length,
        ParameterSource::SiValue{new_parameter_value(10.0, ParameterDimension::Length).value()}, "")));

    const ObjectTreeNode root = build_object_tree(d);
    EXPECT_EQ(labels_of(root.children), (std::vector<std::string>{"Environment", "Simulation", "Components",
                                                                  "Feed Points", "Loads", "Junctions",
                                                                  "Parameters"}));
    const ObjectTreeNode& components = child(root, "Components");
    EXPECT_EQ(components.kind, Kind::SectionHeading);
    // Section headings carry no object id.
    EXPECT_FALSE(components.object.has_value());
    EXPECT_EQ(labels_of(components.children), (std::vector<std::string>{tagged("Dipole", "C1"), tagged("Quads", "C2"),
                                                                        tagged("Yagi", "C3"), tagged("Wire", "C4")}));
    EXPECT_TRUE(components.children[0].children.empty());
    EXPECT_EQ(labels_of(components.children[1].children),
              (std::vector<std::string>{tagged("Reflector", "E2.1"), tagged("Driven", "E2.2")}));
    const ObjectTreeNode& yagi_node = components.children[2];
    EXPECT_EQ(yagi_node.kind, Kind::Component);
    EXPECT_EQ(yagi_node.object, YAGI);
    EXPECT_EQ(labels_of(yagi_node.children), (std::vector<std::string>{tagged("Element", "E3.1"),
                                                                       tagged("Element", "E3.2"),
                                                                       tagged("Element", "E3.3")}));
    EXPECT_EQ(yagi_node.children[1].kind, Kind::Element);
    EXPECT_EQ(yagi_node.children[1].object, DRIVEN);

    struct Case {
        std::string_view section;
        std::string label;
        Kind kind;
        ObjectId object;
    };
    // Each other section holds one object, designated by its section letter and 1.
    const Case cases[] = {
        {"Feed Points", tagged("Feed", "F1"), Kind::FeedPoint, FEED},
        {"Loads", tagged("Trap", "L1"), Kind::LumpedLoad, LOAD},
        {"Junctions", tagged("Joint", "J1"), Kind::ElectricalJunction, JUNCTION},
        {"Parameters", tagged("h", "P1"), Kind::Parameter, PARAMETER},
    };
    for (const Case& c : cases) {
        const ObjectTreeNode& heading = child(root, c.section);
        ASSERT_EQ(heading.children.size(), 1U) << c.section;
        EXPECT_EQ(heading.children[0].label, c.label);
        EXPECT_EQ(heading.children[0].kind, c.kind) << c.section;
        EXPECT_EQ(heading.children[0].object, c.object) << c.section;
    }
}

// Grouped components leave the top level, and the group is listed before the ungrouped Yagi.
// Component designators still follow document order (Dipole C1, Yagi C2, Wire C3), whatever the
// grouping.
TEST(ObjectTree, GroupedComponentIsListedOnlyUnderItsGroup) {
    AntennaDocument d = sample_document();
    // The member list's order rules inside the group; an unknown member is skipped.
    d.component_groups.push_back(ComponentGroup{GROUP, "Array", {WIRE, new_random_object_id(), DIPOLE}});

    const ObjectTreeNode root = build_object_tree(d);
    const ObjectTreeNode& components = child(root, "Components");
    EXPECT_EQ(labels_of(components.children),
              (std::vector<std::string>{tagged("Array", "G1"), tagged("Yagi", "C2")}));
    const ObjectTreeNode& group = components.children[0];
    EXPECT_EQ(group.kind, Kind::ComponentGroup);
    EXPECT_EQ(group.object, GROUP);
    EXPECT_EQ(labels_of(group.children), (std::vector<std::string>{tagged("Wire", "C3"), tagged("Dipole", "C1")}));
}

// The default document has no DIPOLE, so the group has no existing members. The Components heading
// still appears, holding the group as a leaf.
TEST(ObjectTree, GroupWithoutExistingMembersIsALeafAndKeepsTheSection) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.component_groups.push_back(ComponentGroup{GROUP, "Empty", {DIPOLE}});
    const ObjectTreeNode root = build_object_tree(d);
    const ObjectTreeNode& components = child(root, "Components");
    ASSERT_EQ(components.children.size(), 1U);
    EXPECT_EQ(components.children[0].label, tagged("Empty", "G1"));
    EXPECT_TRUE(components.children[0].children.empty());
}

TEST(ObjectTree, ObjectWithoutDesignatorShowsItsNameAlone) {
    // Only DIPOLE has a designator, so WIRE falls back to the bare name.
    const ObjectDisplayNames designators{{{DIPOLE, "C1"}}};
    EXPECT_EQ(designated_label("Dipole", DIPOLE, designators), tagged("Dipole", "C1"));
    EXPECT_EQ(designated_label("Stray", WIRE, designators), "Stray");
}

// The kind codes 0 to 10 are cast from int, so this depends on the enum's ordinals: only codes 0
// and 3 start open, and only code 3 selects nothing.
TEST(ObjectTree, OnlyTheRootAndHeadingsStartOpenAndOnlyHeadingsSelectNothing) {
    for (int code = 0; code <= 10; ++code) {
        const auto kind = static_cast<Kind>(code);
        EXPECT_EQ(node_starts_open(kind), code == 0 || code == 3) << code;
        EXPECT_EQ(node_selects(kind), code != 3) << code;
    }
}

// Busy overrides everything else. Otherwise a Basic calculation needs the packaged engine, while a
// non-Basic one ignores that flag. None maps to empty text.
TEST(CalculateAvailability, BusyWinsThenBasicNeedsThePackagedEngine) {
    struct Case {
        bool basic;
        bool busy;
        bool packaged;
        CalculateBlock block;
        std::string_view english;
    };
    const Case cases[] = {
        {true, false, false, CalculateBlock::NoPackagedEngine,
         "Packaged OpenNEC is required for a physical Basic calculation."},
        {true, true, false, CalculateBlock::Busy, "A calculation is already running."},
        {true, false, true, CalculateBlock::None, ""},
        {false, false, false, CalculateBlock::None, ""},
        {false, true, true, CalculateBlock::Busy, "A calculation is already running."},
    };
    for (const Case& c : cases) {
        const CalculateBlock block = calculate_block(c.basic, c.busy, c.packaged);
        EXPECT_EQ(block, c.block) << c.basic << c.busy << c.packaged;
        EXPECT_EQ(calculate_block_text(block, io::UiLanguage::English), c.english);
    }
    // The Ukrainian texts are checked for both blocking reasons.
    EXPECT_EQ(calculate_block_text(CalculateBlock::Busy, io::UiLanguage::Ukrainian), "Розрахунок уже виконується.");
    EXPECT_EQ(calculate_block_text(CalculateBlock::NoPackagedEngine, io::UiLanguage::Ukrainian),
              "Для фізичного розрахунку Basic потрібен пакетний OpenNEC.");
}

}  // namespace
}  // namespace orvex::app
