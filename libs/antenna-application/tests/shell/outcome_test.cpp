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

}  // namespace
}  // namespace orvex::app
