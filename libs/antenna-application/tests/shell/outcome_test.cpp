/*
 * Tests how Outcome values chain. Calling then appends the next outcome's messages in order, and a
 * later selection or file choice replaces the earlier one. Outcome::none adds nothing and leaves
 * earlier requests such as fit_view in place. last_text returns the newest message text, or empty
 * when there is none.
 */
#include "orvex/app/shell/outcome.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

TEST(Outcome, ThenKeepsEveryMessageInOrderAndTheLaterSelection) {
    const domain::ObjectId first = domain::parse_object_id("00000000-0000-4000-8000-000000000001").value();
    const domain::ObjectId second = domain::parse_object_id("00000000-0000-4000-8000-000000000002").value();
    Outcome outcome = Outcome::info("started");
    outcome.select = EditorSelection{EditorSelection::Component{first}};
    Outcome next = Outcome::error("failed");
    next.select = EditorSelection{EditorSelection::Component{second}};
    next.fit_view = true;
    // The trailing none must not clear the selection or fit_view taken from next.
    outcome.then(std::move(next)).then(Outcome::none());

    ASSERT_EQ(outcome.messages.size(), 2U);
    EXPECT_EQ(outcome.messages[0], (Message{MessageSeverity::Info, "started"}));
    EXPECT_EQ(outcome.messages[1], (Message{MessageSeverity::Error, "failed"}));
    EXPECT_EQ(outcome.last_text(), "failed");
    EXPECT_EQ(outcome.select->object_id(), second);
    EXPECT_TRUE(outcome.fit_view);
    EXPECT_FALSE(outcome.close_window);
    EXPECT_TRUE(Outcome::none().last_text().empty());
}

TEST(Outcome, AFileChoiceAndTheCloseRequestTravelWithTheMessages) {
    Outcome outcome = Outcome::info("Saved beam.wyro.");
    EXPECT_FALSE(outcome.choose_file);
    outcome.then(Outcome::choosing_file(FileChoice::ProjectToOpen));
    EXPECT_EQ(outcome.choose_file, FileChoice::ProjectToOpen);
    // The trailing none leaves choose_file at the later choice.
    outcome.then(Outcome::choosing_file(FileChoice::SaveAsPath)).then(Outcome::none());
    EXPECT_EQ(outcome.choose_file, FileChoice::SaveAsPath) << "the later choice wins";
    EXPECT_EQ(outcome.last_text(), "Saved beam.wyro.");
    EXPECT_FALSE(outcome.close_window);

    const Outcome closing = Outcome::closing_window();
    EXPECT_TRUE(closing.close_window);
    EXPECT_TRUE(closing.messages.empty());
    EXPECT_FALSE(closing.choose_file);
    // Chaining a closing outcome sets close_window on the accumulated result.
    EXPECT_TRUE(outcome.then(closing).close_window);
}

}  // namespace
}  // namespace orvex::app
