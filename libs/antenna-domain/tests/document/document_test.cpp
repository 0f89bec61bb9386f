/*
 * Checks the document model's plain operations: what a default document contains, metadata and
 * component-group validation with their exact error details, and how default names for components
 * and feed points are picked. It also covers the index-based component and material list helpers
 * and swapping content between two documents. Each test builds documents through the domain
 * constructors and compares the returned values or errors directly, so the error detail strings
 * are part of what is checked.
 */
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvex::domain {
namespace {

using test_support::id_of;

// Builds a shared, immutable vertical with the given name and ID and fixed geometry. Every
// constructor result is unwrapped with value(), so the fixed arguments must pass validation. Using
// the built-in copper ID keeps the component valid against the default catalog.
ComponentPtr vertical_named(std::string name, std::string_view id) {
    return std::make_shared<const VerticalComponent>(
        new_vertical_component(id_of(id), std::move(name), new_vector3(0, 0, 0).value(), new_length(10).value(),
                               new_length(0.01).value(), new_builtin_copper().id, Rotation::identity(), true, true,
                               new_manual_segmentation(11).value())
            .value());
}

TEST(Document, DefaultDocumentFields) {
    const AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    EXPECT_EQ(d.name, "Untitled Antenna");
    EXPECT_EQ(d.description, "");
    EXPECT_EQ(d.simulation.ground.mode, GroundMode::FreeSpace);
    EXPECT_FALSE(d.simulation.ground.relative_permittivity.has_value());
    EXPECT_FALSE(d.simulation.ground.conductivity.has_value());
    EXPECT_EQ(d.simulation.active_frequency.hertz(), 14'200'000.0);
    EXPECT_EQ(d.simulation.reference_impedance.ohms(), 50.0);
    // The default catalog holds exactly the three built-ins in this order. ASSERT stops the test
    // before the indexing below if the count differs.
    ASSERT_EQ(d.materials.size(), 3u);
    EXPECT_EQ(d.materials[0], new_builtin_copper());
    EXPECT_EQ(d.materials[1], new_builtin_aluminum());
    EXPECT_EQ(d.materials[2], new_builtin_perfect_conductor());
    EXPECT_TRUE(d.components.empty() && d.feed_points.empty() && d.lumped_loads.empty() && d.junctions.empty() &&
                d.parameters.empty() && d.property_bindings.empty() && d.component_groups.empty());
    EXPECT_EQ(d.revision, 0u);
    EXPECT_EQ(d.revision_source, RevisionSource::Created);
    EXPECT_EQ(d.display_units, DEFAULT_DISPLAY_UNITS);
    EXPECT_TRUE(d.visual_ground_plane_visible);
}

TEST(Document, MetadataChecksNameFirst) {
    struct Case { std::string name; std::size_t description_bytes; std::string_view detail; };
    // An empty detail means the inputs must be accepted. 256 name bytes and 4096 description bytes
    // are the largest accepted sizes. The second and third rows show that the name is checked
    // first: a 257-byte name with an empty description, and a blank name with an oversized
    // 5000-byte description, both report the name error and not the description error.
    const Case cases[] = {
        {std::string(256, 'n'), 4096, ""},
        {std::string(257, 'n'), 0, "Document name must contain visible text and be at most 256 bytes"},
        {"   ", 5000, "Document name must contain visible text and be at most 256 bytes"},
        {"Beam", 4097, "Document description must be at most 4096 bytes"},
    };
    for (const auto& c : cases) {
        // The description is built from a byte count so each case lands exactly on or just past
        // the limit.
        const auto r = new_document_metadata(c.name, std::string(c.description_bytes, 'd'));
        if (c.detail.empty()) {
            EXPECT_TRUE(r);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidDocumentMetadata);
        EXPECT_EQ(r.error().detail, c.detail);
    }
}

TEST(Document, DefaultComponentNames) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    EXPECT_EQ(pick_default_component_name(d, "Dipole").value(), "Dipole 1");
    d.components = {vertical_named("Dipole 1", "00000000-0000-4000-8000-0000000000a1"),
                    vertical_named("Dipole 3", "00000000-0000-4000-8000-0000000000a2")};
    // With Dipole 1 and Dipole 3 taken, the lowest free number, 2, is chosen, not one past the
    // highest.
    EXPECT_EQ(pick_default_component_name(d, "Dipole").value(), "Dipole 2");
    // The base "bbb…" matches no existing name, so the suffix is " 1": 254 + 2 = 256 bytes, the
    // accepted maximum. A 255-byte base gives 257 bytes and is refused below.
    EXPECT_EQ(pick_default_component_name(d, std::string(254, 'b')).value().size(), 256u);

    const auto too_long = pick_default_component_name(d, std::string(255, 'b'));
    ASSERT_FALSE(too_long);
    EXPECT_EQ(too_long.error().detail, "Default component name exceeds the supported length");
    // A base with no visible text is refused with the component error code, checked separately
    // from the length rule.
    const auto blank = pick_default_component_name(d, " ");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().code, DomainErrorCode::InvalidComponent);
    EXPECT_EQ(blank.error().detail, "Default component name base must contain visible bounded text");
}

TEST(Document, DefaultFeedPointNames) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    EXPECT_EQ(pick_default_feed_point_name(d).value(), "Feed Point 1");
    const ObjectId wire = id_of("00000000-0000-4000-8000-0000000000a1");
    // Only the names matter for the pick, so the IDs are random and every feed point points at the
    // same placeholder wire. With names 1 and 2 taken, 3 is next.
    for (const char* name : {"Feed Point 1", "Feed Point 2"})
        d.feed_points.push_back(new_feed_point(new_random_object_id(), name, true, center_attachment_of(wire),
                                               new_voltage(1).value(), new_angle(0).value())
                                    .value());
    EXPECT_EQ(pick_default_feed_point_name(d).value(), "Feed Point 3");
}

TEST(Document, ComponentGroupRules) {
    const ObjectId g = id_of("00000000-0000-4000-8000-0000000000f1");
    const ObjectId a = id_of("00000000-0000-4000-8000-0000000000a1");
    const ObjectId b = id_of("00000000-0000-4000-8000-0000000000a2");
    struct Case { std::string name; std::vector<ObjectId> members; std::string_view detail; };
    // The sizes accepted run from 1 to 10000. The 10001-copy row also repeats an ID, yet it
    // reports the count message, so the count rule runs before the uniqueness rule. Listing the
    // group's own ID as a member is reported with the same detail as a duplicate.
    const Case cases[] = {
        {"Group", {a, b}, ""},
        {"", {a}, "Component Group requires a visible name and 1-10000 members"},
        {"Group", {}, "Component Group requires a visible name and 1-10000 members"},
        {"Group", std::vector<ObjectId>(10001, a), "Component Group requires a visible name and 1-10000 members"},
        {"Group", {a, b, a}, "Component Group members must be unique and cannot contain the group ID"},
        {"Group", {a, g}, "Component Group members must be unique and cannot contain the group ID"},
    };
    for (const auto& c : cases) {
        const auto r = new_component_group(g, c.name, c.members);
        if (c.detail.empty()) {
            EXPECT_TRUE(r);
            continue;
        }
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidComponentGroup);
        EXPECT_EQ(r.error().detail, c.detail);
    }
}

TEST(Document, ListOperationsAndSwap) {
    AntennaDocument a = new_default_document(DEFAULT_DISPLAY_UNITS);
    const ComponentPtr first = vertical_named("V1", "00000000-0000-4000-8000-0000000000a1");
    const ComponentPtr second = vertical_named("V2", "00000000-0000-4000-8000-0000000000a2");
    // Inserting second and then first at index 0 leaves the list as first, second. Index 0 on the
    // empty list shows that an insert may target index size, that is, appending.
    insert_component_at(a, 0, second);
    insert_component_at(a, 0, first);
    EXPECT_EQ(find_component_by_id(a, second->id()), second.get());
    EXPECT_EQ(find_component_index(a, second->id()), 1u);
    // The replace and remove helpers return the pointer that left the list, so callers keep the
    // displaced component.
    EXPECT_EQ(replace_component_at(a, 1, first), second);
    EXPECT_EQ(remove_component_at(a, 0), first);
    EXPECT_EQ(a.components.size(), 1u);
    // An index past the end is a caller bug; it never writes outside the list.
    EXPECT_THROW(insert_component_at(a, 2, second), std::out_of_range);
    // Because an insert accepts index size, the first refused insert index is size + 1: 2 for the
    // one remaining component, 4 for the three-entry catalog. A removal needs an existing element,
    // so index 1 of a one-element list fails.
    EXPECT_THROW(insert_material_at(a, 4, new_builtin_copper()), std::out_of_range);
    EXPECT_THROW(remove_component_at(a, 1), std::out_of_range);
    EXPECT_EQ(a.components.size(), 1u);
    EXPECT_EQ(a.materials.size(), 3u);

    AntennaDocument b = new_default_document(DEFAULT_DISPLAY_UNITS);
    b.name = "Other";
    b.revision = 7;
    a.revision = 3;
    // Names and component lists trade places, while a keeps 3 and b keeps 7 in the checks below.
    swap_document_content(a, b);
    EXPECT_EQ(a.name, "Other");
    EXPECT_TRUE(a.components.empty());
    EXPECT_EQ(b.components.size(), 1u);
    EXPECT_EQ(a.revision, 3u);  // revisions stay
    EXPECT_EQ(b.revision, 7u);
}

}  // namespace
}  // namespace orvex::domain
