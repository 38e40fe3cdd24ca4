/*
 * Checks how reported connection kinds become an online flag, first through one-off helper calls
 * and then through the provider, which asks once at the start and follows later reports. Each test
 * sets up the fake source before the code that asks it. Holding the answer back separates the
 * provider's initial state from its first result.
 */
#include "core/network_helper.h"
#include "core/providers/network_provider.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(NetworkHelperTest, OfflineExactlyWhenNoneIsReported)
{
    // One "none" outweighs other kinds, so {"wifi", "none"} is offline, while an empty list counts
    // as online.
    const std::vector<std::pair<QStringList, bool>> cases = {
        {{"wifi"}, true}, {{}, true}, {{"none"}, false}, {{"wifi", "none"}, false}, {{"ethernet", "mobile"}, true},
    };
    for (const auto& [kinds, online] : cases) {
        FakeConnectivitySource source(kinds);
        EXPECT_EQ(await(NetworkHelper::isConnected()), online) << kinds.join(",").toStdString();
    }
}

TEST(NetworkProviderTest, OnlineUntilTheFirstAnswerThenFollowsChanges)
{
    FakeConnectivitySource source({"none"});
    source.hold();
    NetworkProvider provider;
    QSignalSpy spy(&provider, &NetworkProvider::changed);
    EXPECT_TRUE(provider.isOnline());

    source.release();
    QCoreApplication::processEvents();
    EXPECT_FALSE(provider.isOnline());
    EXPECT_EQ(spy.count(), 1);

    source.report({"wifi"});
    EXPECT_TRUE(provider.isOnline());
    source.report({"wifi"}); // notifies even when nothing changed
    // One notice from the first answer plus two from the wifi reports.
    EXPECT_EQ(spy.count(), 3);
}

TEST(NetworkProviderTest, FailedFirstCheckStaysOnlineAndIgnoresChanges)
{
    FakeConnectivitySource source({"none"});
    source.failChecks();
    NetworkProvider provider;
    QCoreApplication::processEvents();
    // Online here means the report was ignored, since "none" would otherwise switch the flag.
    source.report({"none"});
    EXPECT_TRUE(provider.isOnline());
}

TEST(NetworkProviderTest, DestroyedBeforeTheAnswerIsHarmless)
{
    FakeConnectivitySource source({"none"});
    source.hold();
    {
        NetworkProvider provider;
    }
    source.release();
    QCoreApplication::processEvents();
    SUCCEED();
}

} // namespace
