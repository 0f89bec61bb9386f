#include "orvex/solver/contract/cancel_flag.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace orvex::solver {
namespace {

TEST(CancelFlag, ARaiseIsSeenThroughEveryCopyAndStays) {
    const CancelFlag owner;
    EXPECT_FALSE(owner.is_raised());
    const CancelFlag worker = owner;
    CancelFlag assigned;
    assigned = owner;
    CancelFlag moved_from = owner;
    const CancelFlag moved = std::move(moved_from);
    const CancelFlag other;

    worker.raise();
    EXPECT_TRUE(owner.is_raised());
    EXPECT_TRUE(assigned.is_raised());
    EXPECT_TRUE(moved.is_raised());
    // A moved-from flag still refers to its flag rather than to nothing.
    EXPECT_TRUE(moved_from.is_raised());
    // A new run's flag is its own.
    EXPECT_FALSE(other.is_raised());

    owner.raise();
    EXPECT_TRUE(worker.is_raised());
}

TEST(CancelFlag, AWorkerThreadSeesTheOwnersRaise) {
    const CancelFlag owner;
    std::thread worker([flag = owner] {
        while (!flag.is_raised())
            std::this_thread::yield();
    });
    owner.raise();
    worker.join();
    EXPECT_TRUE(owner.is_raised());
}

}  // namespace
}  // namespace orvex::solver
