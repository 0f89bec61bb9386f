#include "orvex/app/project/add_commands.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/material.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvex::app {
namespace {

using namespace domain;

const ObjectId WIRE = parse_object_id("10000000-0000-4000-8000-00000000000a").value();

AntennaDocument without_copper() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    std::erase_if(d.materials, [](const Material& m) { return m.kind == MaterialKind::Copper; });
    return d;
}

AntennaDocument with_wire() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components.push_back(std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(WIRE, "Straight Wire 1", true, true, Transform::identity(),
                                          new_builtin_copper().id, new_manual_segmentation(5).value(),
                                          new_point3(0, 0, 1).value(), new_point3(0, 0, 6).value(),
                                          new_length(0.002).value())
            .value()));
    return d;
}

// The object a command selected, if it selected one.
std::optional<ObjectId> selected(const Outcome& outcome) {
    return outcome.select ? outcome.select->object_id() : std::nullopt;
}

FeedPoint feed_named(std::string name) {
    return new_feed_point(new_random_object_id(), std::move(name), true,
                          new_named_attachment_reference_from_text(WIRE, "Start").value(), new_voltage(1).value(),
                          new_angle(0).value())
        .value();
}

TEST(SimpleTemplateCommand, AddsSelectsAndFrames) {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    const Outcome report = run_simple_template_command(live, SimpleTemplateKind::GroundPlaneVertical);
    EXPECT_EQ(report.last_text(), "Antenna template added as one undoable semantic edit.");
    EXPECT_TRUE(report.fit_view);
    EXPECT_TRUE(report.clear_property_edits);
    ASSERT_EQ(live.document().components.size(), 2u);
    EXPECT_EQ(selected(report), live.document().components[0]->id());
    EXPECT_EQ(live.undo_count(), 1u);
    const auto undone = undo_edit(live);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->description, "Add antenna template");
    EXPECT_TRUE(live.document().components.empty());
}

TEST(SimpleTemplateCommand, FailureChangesNothingButDropsEdits) {
    LiveDocument live = new_live_document(without_copper());
    const Outcome report = run_simple_template_command(live, SimpleTemplateKind::HalfWaveDipole);
    EXPECT_EQ(report.last_text(), "Template was not applied: Template material does not exist in the document");
    EXPECT_FALSE(report.select);
    EXPECT_FALSE(report.fit_view);
    EXPECT_TRUE(report.clear_property_edits);
    EXPECT_EQ(live.undo_count(), 0u);
}

TEST(LoopOrBeamTemplateCommand, StatusAndDescription) {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    const Outcome report = run_loop_or_beam_template_command(live, TemplateAntennaKind::Yagi);
    EXPECT_EQ(report.last_text(), "Yagi added as one undoable semantic edit.");
    EXPECT_TRUE(report.fit_view);
    ASSERT_EQ(live.document().components.size(), 1u);
    EXPECT_EQ(selected(report), live.document().components[0]->id());
    EXPECT_EQ(undo_edit(live)->description, "Add Yagi");

    LiveDocument bare = new_live_document(without_copper());
    EXPECT_EQ(run_loop_or_beam_template_command(bare, TemplateAntennaKind::DeltaLoop).last_text(),
              "Delta Loop was not added: Copper material is unavailable for immediate antenna creation");
    EXPECT_EQ(bare.undo_count(), 0u);
}

TEST(FeedPointCommand, WireCentreWithTheFirstFreeNumber) {
    AntennaDocument d = with_wire();
    d.feed_points = {feed_named("Feed Point 1"), feed_named("Feed Point 3")};
    LiveDocument live = new_live_document(std::move(d));
    const Outcome report = run_feed_point_command(live, &WIRE, UiLanguage::English);
    EXPECT_EQ(report.last_text(), "Feed Point added; Undo is available.");
    EXPECT_TRUE(report.clear_property_edits);
    EXPECT_FALSE(report.fit_view);
    ASSERT_EQ(live.document().feed_points.size(), 3u);
    const FeedPoint& added = live.document().feed_points.back();
    EXPECT_EQ(selected(report), added.id);
    EXPECT_EQ(added.name, "Feed Point 2");
    EXPECT_EQ(added.voltage_magnitude.volts(), 1.0);
    EXPECT_EQ(added.phase.radians(), 0.0);
    EXPECT_EQ(added.target, new_normalized_conductor_location(WIRE, "Wire", 0.5).value());
    EXPECT_EQ(undo_edit(live)->description, "Add Feed Point");
}

TEST(FeedPointCommand, YagiDrivenElementCentre) {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    const std::optional<ObjectId> added = selected(run_loop_or_beam_template_command(live, TemplateAntennaKind::Yagi));
    ASSERT_TRUE(added);
    const auto& yagi = *live.document().components[0]->as_any().get<YagiComponent>();
    const auto attachment = feed_attachment_for_component(live.document(), &*added);
    ASSERT_TRUE(attachment) << attachment.error().display();
    EXPECT_EQ(*attachment,
              new_named_attachment_reference(yagi.id(), "Element/" + yagi_driven_element(yagi).id().to_string() + "/Center")
                  .value());
}

TEST(FeedPointCommand, AttachmentByComponentType) {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    const struct {
        Outcome report;
        std::string_view name;
    } cases[] = {
        {run_simple_template_command(live, SimpleTemplateKind::InvertedV), "Center"},
        {run_simple_template_command(live, SimpleTemplateKind::QuarterWaveVertical), "Base"},
        {run_loop_or_beam_template_command(live, TemplateAntennaKind::QuadLoop), "Feed"},
        {run_loop_or_beam_template_command(live, TemplateAntennaKind::DeltaBeam), "Feed"},
    };
    for (const auto& c : cases) {
        const std::optional<ObjectId> antenna = selected(c.report);
        ASSERT_TRUE(antenna) << c.report.last_text();
        EXPECT_EQ(feed_attachment_for_component(live.document(), &*antenna),
                  new_named_attachment_reference_from_text(*antenna, c.name).value());
    }
}

TEST(FeedPointCommand, RefusedSelections) {
    LiveDocument live = new_live_document(with_wire());
    const Outcome nothing = run_feed_point_command(live, nullptr, UiLanguage::English);
    EXPECT_EQ(nothing.last_text(), "Feed Point was not added: Select one conductive component to add a Feed Point");
    EXPECT_FALSE(nothing.select);
    EXPECT_FALSE(nothing.clear_property_edits);

    ASSERT_TRUE(selected(run_feed_point_command(live, &WIRE, UiLanguage::English)));
    const ObjectId feed = live.document().feed_points[0].id;
    const auto on_feed = feed_attachment_for_component(live.document(), &feed);
    ASSERT_FALSE(on_feed);
    EXPECT_EQ(on_feed.error().code, DomainErrorCode::AttachmentTargetNotFound);
    EXPECT_EQ(on_feed.error().detail, "The selected object is not a conductive component");
    EXPECT_EQ(run_feed_point_command(live, &feed, UiLanguage::Ukrainian).last_text(),
              "Точку живлення не додано: The selected object is not a conductive component");
    EXPECT_EQ(live.undo_count(), 1u);
}

}  // namespace
}  // namespace orvex::app
