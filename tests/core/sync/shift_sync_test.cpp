/*
 * Tests how shifts kept locally reach the server: an opening is sent first and gives the server
 * id, then a closed shift is closed there too. The tests start and close shifts through the local
 * service, push, and read the rows back to see what was recorded. A shift counts as synchronised
 * once what it needed was accepted. The fill from the server's history runs while the local table
 * is empty.
 */
#include "core/models/shift_model.h"
#include "core/services/local_shift_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "core/sync/shift_sync.h"
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kOpen = QStringLiteral("/api/v1/shifts/open");
const QString kClose = QStringLiteral("/api/v1/shifts/close");

class ShiftSyncTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(TokenStore::setToken("tok"));
        await(LocalShiftService::instance().init());
    }

    qint64 start(double cashInHand)
    {
        ShiftModel shift;
        shift.userId = 1;
        shift.userName = QStringLiteral("Ana");
        shift.cashInHand = cashInHand;
        // The shift begins an hour ago, so that closing it now gives an end after its start.
        shift.startTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
        shift.createdOn = shift.startTime;
        return await(LocalShiftService::instance().startShift(shift));
    }

    ShiftModel stored(qint64 id)
    {
        for (const ShiftModel& shift : await(LocalShiftService::instance().getAllShifts()))
            if (shift.id == id)
                return shift;
        // A missing row fails the test here, and the empty shift returned lets the caller's checks
        // run on without a crash.
        ADD_FAILURE() << "no shift " << id;
        return {};
    }

    QStringList paths()
    {
        QStringList list;
        for (const FakeVendorService::Request& request : fake.service().requests())
            list << request.path;
        return list;
    }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

TEST_F(ShiftSyncTest, AShiftOpenedAndClosedOfflineIsOpenedThenClosedOnTheServer)
{
    const qint64 id = start(100);
    // Closing before any push leaves both halves to be sent at once.
    await(LocalShiftService::instance().closeShift(id, 0, 0));
    fake.service().script("POST", kOpen, 200, R"({"id": 77})");
    fake.service().script("POST", kClose, 200, "{}");

    await(ShiftSync::push());

    EXPECT_EQ(paths(), (QStringList{kOpen, kClose}));
    EXPECT_DOUBLE_EQ(fake.service().requests().at(0).json().value("cashInHand").toDouble(), 100);
    const QVariantMap close = fake.service().lastRequest().json();
    EXPECT_DOUBLE_EQ(close.value("cashSales").toDouble(), 0);
    // The shift opened with 100 and closed with 0 and 0, so the closing cash is still 100.
    EXPECT_DOUBLE_EQ(close.value("closingCash").toDouble(), 100);
    const ShiftModel shift = stored(id);
    EXPECT_EQ(shift.serverId, 77);
    EXPECT_EQ(shift.isSynced, 1);
}

TEST_F(ShiftSyncTest, ARefusedCloseKeepsTheServerIdAndLeavesTheShiftUnsynced)
{
    const qint64 id = start(20);
    await(LocalShiftService::instance().closeShift(id, 0, 0));
    fake.service().script("POST", kOpen, 200, R"({"id": 5})");
    fake.service().script("POST", kClose, 500, "{}");

    await(ShiftSync::push());
    // The opening was accepted, so its id is stored even though the close failed; losing it would
    // open the same shift twice on the next push.
    EXPECT_EQ(stored(id).serverId, 5);
    EXPECT_EQ(stored(id).isSynced, 0);

    // The next push only closes: the server already knows the shift.
    fake.service().clearRequests();
    fake.service().script("POST", kClose, 200, "{}");
    await(ShiftSync::push());
    EXPECT_EQ(paths(), (QStringList{kClose}));
    EXPECT_EQ(stored(id).isSynced, 1);
}

TEST_F(ShiftSyncTest, AnOpeningWithoutIdIsNotMarkedAndTheOthersStillGo)
{
    const qint64 first = start(1);
    const qint64 second = start(2);
    fake.service().script("POST", kOpen, 200, "{}");
    await(ShiftSync::push());
    // Both openings were sent, so a reply without an id does not end the loop as a failed SIM
    // create does. Neither shift can be marked, since there is no id to close it by later.
    EXPECT_EQ(paths().size(), 2);
    EXPECT_EQ(stored(first).isSynced, 0);
    EXPECT_EQ(stored(second).isSynced, 0);
    EXPECT_FALSE(stored(first).serverId);
}

TEST_F(ShiftSyncTest, OfflineNothingIsSent)
{
    start(1);
    network.report({"none"});
    await(ShiftSync::push());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

TEST_F(ShiftSyncTest, FillRunsOnlyOnAnEmptyTable)
{
    fake.service().script("GET", QStringLiteral("/api/v1/shifts/history"), 200, "[]");
    await(ShiftSync::fillIfEmpty());
    // An empty history stores nothing but still costs one request, so the table stays empty until
    // the shift below is started.
    EXPECT_EQ(fake.service().requests().size(), 1);
    start(1);
    fake.service().clearRequests();
    await(ShiftSync::fillIfEmpty());
    EXPECT_TRUE(fake.service().requests().isEmpty());
}

} // namespace
