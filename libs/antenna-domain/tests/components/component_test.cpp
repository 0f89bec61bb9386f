/*
 * Tests the common layer shared by every semantic component. It checks the type-identifier
 * grammar, building and changing the common state record, and the behaviour each component gets
 * from the base class: readers, cloning, type-keeping replacement, duplication, point mapping and
 * debug text. A small concrete probe subclass exercises the virtual interface. For a refused
 * input, each test checks the exact error code and detail. Several tests feed two bad inputs at
 * once to fix which check runs first.
 */
#include "orvex/domain/components/component.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace orvex::domain {
namespace {

using test_support::manual;

// Parsed once at static initialisation. The tests only compare these IDs for equality, so all that
// matters is that the four differ.
const ObjectId ID_A = parse_object_id("00000000-0000-4000-8000-00000000000a").value();
const ObjectId ID_B = parse_object_id("00000000-0000-4000-8000-00000000000b").value();
const ObjectId MATERIAL = parse_object_id("00000000-0000-4000-8000-000000000001").value();
const ObjectId OTHER_MATERIAL = parse_object_id("00000000-0000-4000-8000-000000000002").value();

// One detail string covers every name failure, both in the constructor and in duplicate_with_id,
// so the tests share a single constant.
constexpr std::string_view NAME_ERROR = "Component name must contain visible text and be at most 256 bytes";

// ComponentCommon.SegmentationSetterRefusesAnInvalidPreference expects this to be refused as an
// inconsistent field combination. ChecksNameBeforeSegmentation pairs it with an empty name to show
// that the name error wins.
SegmentationPreference inconsistent_preference() {
    SegmentationPreference p;
    p.mode = SegmentationMode::Manual;  // a manual preference without a count
    return p;
}

// 100001 is one above the 1..100000 range quoted in the expected error, so this is the smallest
// count that is too large.
SegmentationPreference too_many_segments() {
    SegmentationPreference p;
    p.mode = SegmentationMode::Manual;
    p.segment_count = 100001;
    return p;
}

// An identity rotation means the transform is a pure translation. That is why mapping (1,2,3)
// through shifted(1,1,1) gives (2,3,4) in MapLocalPointRefusesNonFiniteCoordinates.
Transform shifted(double x, double y, double z) {
    return Transform{Rotation::identity(), new_vector3(x, y, z).value()};
}

// The defaults are ID_A, "Probe", enabled and visible, a translation of (1,2,3), MATERIAL and
// manual(8). CommonReadersMirrorTheCommonState and the debug-text test check these exact values.
ComponentCommon make_common(std::string_view type_id, ObjectId id = ID_A, std::string name = "Probe") {
    return new_component_common(id, new_component_type_id(std::string{type_id}).value(), std::move(name), true, true,
                                shifted(1.0, 2.0, 3.0), MATERIAL, manual(8))
        .value();
}

// A minimal concrete component for the parts of the interface that every type
// shares. `rogue` makes with_common hand back the wrong type identifier, which
// no real type does.
class ProbeComponent final : public SemanticComponent {
public:
    // The kind is Yagi to match YAGI_TYPE_ID, which with_common requires.
    // AsAnyMatchesOnlyTheOwnType reads it back through the view.
    static constexpr ComponentKind KIND = ComponentKind::Yagi;

    ProbeComponent(ComponentCommon common, double value, bool rogue = false)
        : SemanticComponent(std::move(common)), value_(value), rogue_(rogue) {}

    double value() const { return value_; }

    // DebugTextIsLocaleFreeAndEscaped checks the struct name, the field order and the field names
    // written here.
    void fmt_debug(std::string& sink) const override {
        DebugStruct{sink, "ProbeComponent"}.field("common", common()).number_field("value", value_).finish();
    }
    // The implicit copy keeps value_ and rogue_, so a clone of a rogue probe is still rogue.
    std::unique_ptr<SemanticComponent> clone_boxed() const override {
        return std::make_unique<ProbeComponent>(*this);
    }
    // A replacement whose type is not YAGI_TYPE_ID comes back as this call's error. The probe
    // itself is left untouched, as WithCommonRefusesAnotherTypeAndKeepsTheOriginal checks.
    Result<std::unique_ptr<SemanticComponent>> with_common(ComponentCommon common) const override {
        ORVEX_CHECK(check_replacement_common(common, YAGI_TYPE_ID, DomainErrorCode::InvalidComponentType,
                                             REPLACEMENT_TYPE_MISMATCH_DETAIL));
        // This runs only after the type check has passed. It keeps the ID and name but swaps in a
        // foreign type and the make_common defaults. duplicate_with_id's final check must then
        // catch the type change, which is the "type not kept" case.
        if (rogue_)
            common = make_common("wyro.not-a-yagi", common.id(), common.name());
        return std::unique_ptr<SemanticComponent>(std::make_unique<ProbeComponent>(std::move(common), value_, rogue_));
    }
    // A component of any other concrete type fails the downcast and compares unequal. The values
    // are compared with ==, so 0.0 and -0.0 count as the same.
    bool same_semantics(const SemanticComponent& other) const override {
        const auto* probe = other.as_any().get<ProbeComponent>();
        return probe != nullptr && common() == probe->common() && value_ == probe->value_;
    }
    // Every attachment name is refused, whatever the name.
    Result<Point3> named_attachment_point(const AttachmentName&) const override {
        return fail(DomainErrorCode::UnsupportedAttachment, "Probe has no attachments");
    }
    ComponentKind kind() const noexcept override { return KIND; }

private:
    double value_;
    bool rogue_;
};

ProbeComponent make_probe(double value = 1.5, bool rogue = false) {
    return ProbeComponent{make_common(YAGI_TYPE_ID), value, rogue};
}

// Taken together, the cases show the rules. There must be at least two dot-separated segments.
// Each segment starts with a lowercase letter, has only lowercase letters, digits and inner
// hyphens, and the whole text is at most 128 bytes. Uppercase, spaces, underscores and non-ASCII
// bytes are refused.
TEST(ComponentTypeId, GrammarAcceptsAndRefuses) {
    struct Case { std::string text; bool accepted; };
    const Case cases[] = {
        {std::string{STRAIGHT_WIRE_TYPE_ID}, true},
        {std::string{VERTICAL_TYPE_ID}, true},
        {std::string{DIPOLE_TYPE_ID}, true},
        {std::string{RADIAL_SYSTEM_TYPE_ID}, true},
        {std::string{DELTA_LOOP_TYPE_ID}, true},
        {std::string{QUAD_LOOP_TYPE_ID}, true},
        {std::string{DELTA_LOOP_ARRAY_TYPE_ID}, true},
        {std::string{QUAD_LOOP_ARRAY_TYPE_ID}, true},
        {std::string{YAGI_TYPE_ID}, true},
        {"a.b", true},
        {"ab2-c.d-9e.f", true},
        {"a." + std::string(126, 'b'), true},  // 128 bytes
        {"a." + std::string(127, 'b'), false},  // 129 bytes
        {"", false},
        {"wyro", false},
        {".wyro.dipole", false},
        {"wyro.dipole.", false},
        {"wyro..dipole", false},
        {"wyro.Dipole", false},
        {"wyro.2dipole", false},
        {"wyro.-dipole", false},
        {"wyro.dipole-", false},
        {"wyro.di pole", false},
        {"wyro.di\xc3\xa9pole", false},
        {"wyro_x.dipole", false},
    };
    // ASSERT_EQ stops the test at the first case whose acceptance is wrong, so has_value is known
    // to match before the branches below read the value or the error.
    for (const auto& c : cases) {
        const auto r = new_component_type_id(c.text);
        ASSERT_EQ(r.has_value(), c.accepted) << c.text;
        if (r) {
            EXPECT_EQ(r->text(), c.text);
        } else {
            EXPECT_EQ(r.error().code, DomainErrorCode::InvalidComponentType) << c.text;
            EXPECT_EQ(r.error().detail, "Component type must be bounded lowercase dotted text") << c.text;
        }
    }
}

// 129 characters is well under 256, so refusing two_byte_chars shows the limit counts bytes. Only
// space, tab, LF and CR count as blank, and a name made only of them is refused.
TEST(ComponentCommon, NameRulesCountBytes) {
    struct Case { std::string name; bool accepted; };
    std::string two_byte_chars;
    for (int i = 0; i < 129; ++i)
        two_byte_chars += "\xd0\x96";  // 258 bytes, 129 characters
    const Case cases[] = {
        {std::string(256, 'n'), true},
        {std::string(257, 'n'), false},
        {"", false},
        {" \t\n\r", false},
        {two_byte_chars, false},
        {"\v", true},  // only space, tab, LF and CR count as blank
        {"  Padded  ", true},
    };
    // Only the name changes between cases. Every other argument is valid, so any refusal must come
    // from the name rule.
    for (const auto& c : cases) {
        const auto r = new_component_common(ID_A, fixed_component_type_id(DIPOLE_TYPE_ID), c.name, true, true,
                                            Transform::identity(), MATERIAL, manual(4));
        ASSERT_EQ(r.has_value(), c.accepted) << c.name;
        if (r) {
            EXPECT_EQ(r->name(), c.name);  // stored byte for byte, never trimmed
        } else {
            EXPECT_EQ(r.error().code, DomainErrorCode::InvalidComponent);
            EXPECT_EQ(r.error().detail, NAME_ERROR);
        }
    }
}

// In both_bad the name and the segmentation are both invalid, and the name detail is reported, so
// the name is checked first. With a valid name, the out-of-range count then surfaces as a
// segmentation error.
TEST(ComponentCommon, ChecksNameBeforeSegmentation) {
    const auto both_bad = new_component_common(ID_A, fixed_component_type_id(DIPOLE_TYPE_ID), "", true, true,
                                                Transform::identity(), MATERIAL, inconsistent_preference());
    ASSERT_FALSE(both_bad);
    EXPECT_EQ(both_bad.error().detail, NAME_ERROR);

    const auto bad_preference = new_component_common(ID_A, fixed_component_type_id(DIPOLE_TYPE_ID), "D", true, true,
                                                      Transform::identity(), MATERIAL, too_many_segments());
    ASSERT_FALSE(bad_preference);
    EXPECT_EQ(bad_preference.error(),
              make_error(DomainErrorCode::InvalidSegmentationSettings,
                         "Manual segmentation count must be between 1 and 100000 inclusive"));
}

// Each argument differs from make_common's defaults, including disabled with visible, a -0.0 and a
// tiny 1e-300 coordinate, and OTHER_MATERIAL. Each reader must therefore return its own argument
// unchanged.
TEST(ComponentCommon, HoldsExactlyTheGivenValues) {
    const Transform placement = shifted(-0.0, 5.0, 1e-300);
    const auto common = new_component_common(ID_B, fixed_component_type_id(VERTICAL_TYPE_ID), "V", false, true,
                                              placement, OTHER_MATERIAL, manual(3))
                            .value();
    EXPECT_EQ(common.id(), ID_B);
    EXPECT_EQ(common.type_id().text(), VERTICAL_TYPE_ID);
    EXPECT_EQ(common.name(), "V");
    EXPECT_FALSE(common.enabled());
    EXPECT_TRUE(common.visible_in_design_view());
    EXPECT_EQ(common.placement(), placement);
    EXPECT_EQ(common.material_id(), OTHER_MATERIAL);
    EXPECT_EQ(common.segmentation(), manual(3));
}

// Each setter starts from the same base, so each result differs from base in exactly one field.
TEST(ComponentCommon, SettersChangeOneValueAndKeepTheRest) {
    const ComponentCommon base = make_common(DIPOLE_TYPE_ID);
    const Transform moved = shifted(7.0, 8.0, 9.0);

    const ComponentCommon disabled = set_component_enabled(base, false).value();
    const ComponentCommon hidden = set_component_visibility(base, false).value();
    const ComponentCommon rematerialed = set_component_material(base, OTHER_MATERIAL).value();
    const ComponentCommon placed = set_component_placement(base, moved).value();
    const ComponentCommon resegmented = set_component_segmentation(base, manual(99)).value();

    EXPECT_FALSE(disabled.enabled());
    EXPECT_FALSE(hidden.visible_in_design_view());
    EXPECT_EQ(rematerialed.material_id(), OTHER_MATERIAL);
    EXPECT_EQ(placed.placement(), moved);
    EXPECT_EQ(resegmented.segmentation(), manual(99));

    // Setting a value back gives the original state: nothing else was touched.
    EXPECT_EQ(set_component_enabled(disabled, true).value(), base);
    EXPECT_EQ(set_component_visibility(hidden, true).value(), base);
    EXPECT_EQ(set_component_material(rematerialed, MATERIAL).value(), base);
    EXPECT_EQ(set_component_placement(placed, base.placement()).value(), base);
    EXPECT_EQ(set_component_segmentation(resegmented, base.segmentation()).value(), base);
}

// The segmentation setter runs the same preference check as the constructor and returns its error
// instead of a record.
TEST(ComponentCommon, SegmentationSetterRefusesAnInvalidPreference) {
    const auto r = set_component_segmentation(make_common(DIPOLE_TYPE_ID), inconsistent_preference());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::InvalidSegmentationSettings,
                                    "Segmentation mode contains an inconsistent field combination"));
}

// Unlike new_component_type_id, this helper throws std::logic_error on invalid text rather than
// returning an error, so it suits only the fixed constants.
TEST(ComponentCommon, FixedTypeIdsAreValid) {
    for (const auto text : {STRAIGHT_WIRE_TYPE_ID, VERTICAL_TYPE_ID, DIPOLE_TYPE_ID, RADIAL_SYSTEM_TYPE_ID,
                            DELTA_LOOP_TYPE_ID, QUAD_LOOP_TYPE_ID, DELTA_LOOP_ARRAY_TYPE_ID, QUAD_LOOP_ARRAY_TYPE_ID,
                            YAGI_TYPE_ID})
        EXPECT_EQ(fixed_component_type_id(text).text(), text);
    EXPECT_THROW((void)fixed_component_type_id("Not.Valid"), std::logic_error);
}

// The probe does not override referenced_component_ids, so the empty list comes from the base
// class.
TEST(SemanticComponent, CommonReadersMirrorTheCommonState) {
    const ProbeComponent probe = make_probe();
    const SemanticComponent& c = probe;
    EXPECT_EQ(c.id(), c.common().id());
    EXPECT_EQ(c.type_id(), c.common().type_id());
    EXPECT_EQ(c.name(), "Probe");
    EXPECT_TRUE(c.enabled());
    EXPECT_TRUE(c.visible_in_design_view());
    EXPECT_EQ(c.placement(), shifted(1.0, 2.0, 3.0));
    EXPECT_EQ(c.material_id(), MATERIAL);
    EXPECT_EQ(c.segmentation(), manual(8));
    EXPECT_TRUE(c.referenced_component_ids().empty());
}

// takes_part_in_generation follows the enabled flag both ways, through two replacements of the
// common state.
TEST(SemanticComponent, TakesPartInGenerationFollowsEnabled) {
    const ProbeComponent probe = make_probe();
    const auto disabled = probe.with_common(set_component_enabled(probe.common(), false).value()).value();
    EXPECT_FALSE(disabled->takes_part_in_generation());
    const auto enabled = disabled->with_common(set_component_enabled(disabled->common(), true).value()).value();
    EXPECT_TRUE(enabled->takes_part_in_generation());
}

TEST(SemanticComponent, AsAnyMatchesOnlyTheOwnType) {
    const ProbeComponent probe = make_probe(4.25);
    const ComponentView view = probe.as_any();
    EXPECT_EQ(view.kind(), ComponentKind::Yagi);
    EXPECT_TRUE(view.is<ProbeComponent>());
    ASSERT_NE(view.get<ProbeComponent>(), nullptr);
    EXPECT_EQ(view.get<ProbeComponent>()->value(), 4.25);
}

// The clone lives at a different address yet compares equal in both directions, which also shows
// that same_semantics is symmetric here.
TEST(SemanticComponent, CloneIsIndependentAndEqual) {
    const ProbeComponent probe = make_probe();
    const std::unique_ptr<SemanticComponent> copy = probe.clone_boxed();
    EXPECT_NE(copy.get(), &probe);
    EXPECT_TRUE(probe.same_semantics(*copy));
    EXPECT_TRUE(copy->same_semantics(probe));
}

// Both records differ only in the sign of zero, in the placement and in value_, and must still
// compare equal. A name that differs by one trailing space must not.
TEST(SemanticComponent, SameSemanticsComparesCommonNumbersNumerically) {
    const ProbeComponent plus{new_component_common(ID_A, fixed_component_type_id(YAGI_TYPE_ID), "P", true, true,
                                                   shifted(0.0, 1.0, 0.0), MATERIAL, manual(8))
                                  .value(),
                              0.0};
    const ProbeComponent minus{new_component_common(ID_A, fixed_component_type_id(YAGI_TYPE_ID), "P", true, true,
                                                    shifted(-0.0, 1.0, -0.0), MATERIAL, manual(8))
                                   .value(),
                               -0.0};
    EXPECT_TRUE(plus.same_semantics(minus));

    // Names compare byte for byte: a trailing space is a difference.
    const auto renamed = plus.with_common(new_component_common(ID_A, fixed_component_type_id(YAGI_TYPE_ID), "P ",
                                                               true, true, shifted(0.0, 1.0, 0.0), MATERIAL,
                                                               manual(8))
                                              .value())
                             .value();
    EXPECT_FALSE(plus.same_semantics(*renamed));
}

// A refused replacement leaves the probe as it was. An accepted one may change the ID and the name
// while the original keeps ID_A.
TEST(SemanticComponent, WithCommonRefusesAnotherTypeAndKeepsTheOriginal) {
    const ProbeComponent probe = make_probe();
    const auto r = probe.with_common(make_common(DIPOLE_TYPE_ID));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::InvalidComponentType,
                                    "Replacement common state must preserve the concrete component type"));
    EXPECT_EQ(probe.type_id().text(), YAGI_TYPE_ID);

    const auto renamed = probe.with_common(make_common(YAGI_TYPE_ID, ID_B, "Renamed")).value();
    EXPECT_EQ(renamed->id(), ID_B);
    EXPECT_EQ(renamed->name(), "Renamed");
    EXPECT_EQ(probe.id(), ID_A);
}

// The cases fix the order of checks. An own ID with an empty name reports the ID error, so the ID
// is checked before the name. A blank name with a valid ID reports the name error. Only when both
// pass does the type check run, reported as a history invariant violation.
TEST(SemanticComponent, DuplicateChecksInOrder) {
    struct Case {
        const char* label;
        ObjectId id;
        std::string name;
        bool rogue;
        DomainError error;
    };
    const Case cases[] = {
        {"own id before name", ID_A, "", false,
         make_error(DomainErrorCode::InvalidComponent, "Component duplicate requires a different stable ID")},
        {"blank name", ID_B, " \t", false, make_error(DomainErrorCode::InvalidComponent, std::string{NAME_ERROR})},
        {"type not kept", ID_B, "Copy", true,
         make_error(DomainErrorCode::HistoryInvariantViolation,
                    "Component duplicate did not preserve its concrete semantic type")},
    };
    for (const auto& c : cases) {
        // A fresh probe is built per case, so the rogue flag applies only to the "type not kept"
        // case.
        const auto r = make_probe(1.5, c.rogue).duplicate_with_id(c.id, c.name);
        ASSERT_FALSE(r) << c.label;
        EXPECT_EQ(r.error(), c.error) << c.label;
    }
}

// The copy differs from the original only in ID and name, so same_semantics is false. Flags,
// placement, material, segmentation and the concrete value 2.75 all carry over.
TEST(SemanticComponent, DuplicateKeepsEverythingButIdentityAndName) {
    const ProbeComponent probe{new_component_common(ID_A, fixed_component_type_id(YAGI_TYPE_ID), "Original", false,
                                                    false, shifted(4.0, 5.0, 6.0), OTHER_MATERIAL, manual(21))
                                   .value(),
                               2.75};
    const auto copy = probe.duplicate_with_id(ID_B, "Original copy").value();
    EXPECT_FALSE(probe.same_semantics(*copy));
    EXPECT_EQ(copy->id(), ID_B);
    EXPECT_EQ(copy->name(), "Original copy");
    EXPECT_EQ(copy->type_id(), probe.type_id());
    EXPECT_FALSE(copy->enabled());
    EXPECT_FALSE(copy->visible_in_design_view());
    EXPECT_EQ(copy->placement(), probe.placement());
    EXPECT_EQ(copy->material_id(), OTHER_MATERIAL);
    EXPECT_EQ(copy->segmentation(), manual(21));
    ASSERT_NE(copy->as_any().get<ProbeComponent>(), nullptr);
    EXPECT_EQ(copy->as_any().get<ProbeComponent>()->value(), 2.75);
}

// Any non-finite coordinate, here an infinite y, is refused before the mapping. A finite point is
// simply translated by the placement.
TEST(SemanticComponent, MapLocalPointRefusesNonFiniteCoordinates) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto r = map_local_point_to_world(shifted(1.0, 1.0, 1.0), 0.0, inf, 0.0);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), make_error(DomainErrorCode::NonFiniteValue, "Point coordinates must be finite"));
    EXPECT_EQ(map_local_point_to_world(shifted(1.0, 1.0, 1.0), 1.0, 2.0, 3.0).value(),
              new_point3(2.0, 3.0, 4.0).value());
}

// rfind(prefix, 0) == 0 checks that the text starts with the prefix. The name must come out with
// the quotes as \" and the newline as \x0a. 0.1 must print with a dot, and absent segmentation
// fields print as None.
TEST(SemanticComponent, DebugTextIsLocaleFreeAndEscaped) {
    const ProbeComponent probe{make_common(YAGI_TYPE_ID, ID_A, "Say \"hi\"\n"), 0.1};
    const std::string text = probe.debug_string();
    EXPECT_EQ(text.rfind("ProbeComponent { common: ComponentCommon { id: ", 0), 0u) << text;
    EXPECT_NE(text.find("name: \"Say \\\"hi\\\"\\x0a\""), std::string::npos) << text;
    EXPECT_NE(text.find("value: 0.1 }"), std::string::npos) << text;
    EXPECT_NE(text.find("mode: Manual, segment_count: 8, distribution: None, controls: None"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace orvex::domain
