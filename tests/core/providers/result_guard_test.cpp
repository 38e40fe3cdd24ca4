/*
 * Checks that a ticket taken from a guard stays current only until the guard is invalidated, that
 * a ticket taken afterwards is current again, and that once the owning QObject is destroyed a
 * ticket reports neither alive nor current.
 */
#include "core/providers/result_guard.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Holder : QObject
{
    ResultGuard guard{this};
};

} // namespace

TEST(ResultGuardTest, ATicketIsCurrentUntilTheHolderIsResetOrGone)
{
    auto holder = std::make_unique<Holder>();
    const ResultGuard::Ticket before = holder->guard.ticket();
    EXPECT_TRUE(before.isAlive());
    EXPECT_TRUE(before.isCurrent());

    holder->guard.invalidate();
    const ResultGuard::Ticket after = holder->guard.ticket();
    EXPECT_TRUE(before.isAlive()) << "a reset leaves the holder alive";
    EXPECT_FALSE(before.isCurrent()) << "work begun before the reset is stale";
    EXPECT_TRUE(after.isCurrent());

    holder.reset();
    EXPECT_FALSE(after.isAlive());
    EXPECT_FALSE(after.isCurrent()) << "a gone holder is never read";
}
