/*
 * Checks that a row being sent by one sender is left alone by the others. The first test covers
 * the claim itself, which is keyed by table name and row id and lasts as long as the object. The
 * second plays a rival sender: it holds a claim while the shift and cash pushes run, then lets go
 * and pushes again. Rows are made through the real local services, and the requests recorded by
 * the fake server show what went out.
 */
#include "core/models/cash_transaction.h"
#include "core/models/shift_model.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/services/local_shift_service.h"
#include "core/sync/cash_transaction_sync.h"
#include "core/sync/in_flight_claim.h"
#include "core/sync/shift_sync.h"
#include "core/token_store.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(InFlightClaimTest, OneHolderPerRowUntilItLetsGo)
{
    {
        const InFlightClaim first(QStringLiteral("orders"), 7);
        EXPECT_TRUE(first.isClaimed());
        const InFlightClaim second(QStringLiteral("orders"), 7);
        EXPECT_FALSE(second.isClaimed());
        // A claim needs both parts to match: another id in the same table, or the same id in
        // another table, is free. These temporaries give up their claims at the end of their
        // statements.
        EXPECT_TRUE(InFlightClaim(QStringLiteral("orders"), 8).isClaimed());
        EXPECT_TRUE(InFlightClaim(QStringLiteral("shifts"), 7).isClaimed());
        EXPECT_TRUE(InFlightClaim::isHeld(QStringLiteral("orders"), 7));
    }
    // The losing claim let go of nothing; the holder's end freed the row.
    EXPECT_FALSE(InFlightClaim::isHeld(QStringLiteral("orders"), 7));
}

class InFlightPushTest : public ::testing::Test
{
protected:
    // The token is set up front, so a push that sends nothing in these tests is held back by the
    // claim and not by a missing sign-in.
    void SetUp() override { await(TokenStore::setToken(QStringLiteral("tok"))); }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{QStringLiteral("wifi")}};
    FakeVendorScope fake;
};

qint64 addShift()
{
    LocalShiftService& store = LocalShiftService::instance();
    await(store.init());
    ShiftModel shift;
    shift.userId = 1;
    shift.userName = QStringLiteral("Ana");
    shift.cashInHand = 100;
    shift.startTime = QDateTime::currentDateTime().addSecs(-60);
    shift.createdOn = shift.startTime;
    return await(store.startShift(shift));
}

qint64 addMovement()
{
    CashTransaction movement;
    movement.type = QStringLiteral("cash_in");
    movement.amount = 50;
    movement.createdOn = QDateTime::currentDateTime();
    return await(LocalCashTransactionService::instance().addTransaction(movement));
}

TEST_F(InFlightPushTest, APushLeavesARowThatAnotherSenderHoldsAndSendsItOnceFree)
{
    struct Family
    {
        const char* table;
        const char* path;
        std::function<qint64()> add;
        std::function<QCoro::Task<void>()> push;
    };
    const Family families[] = {
        {"shifts", "/api/v1/shifts/open", &addShift, &ShiftSync::push},
        {"cash_transactions", "/api/v1/finance/cash", &addMovement, &CashTransactionSync::push},
    };
    for (const Family& family : families) {
        const QString path = QString::fromLatin1(family.path);
        fake.service().script(QStringLiteral("POST"), path, 200, R"({"id": 12})");
        // Clearing per family keeps the counts below at 0 and 1, without the requests of the
        // family before.
        fake.service().clearRequests();
        const qint64 id = family.add();
        {
            // The test itself acts as the other sender. The push must return without waiting for
            // the claim, since the claim ends only after the await, with this block.
            const InFlightClaim sending(QString::fromLatin1(family.table), id);
            await(family.push());
            EXPECT_TRUE(fake.service().requests().isEmpty()) << family.table;
        }
        // The skipped row was not marked, so the same push now finds it again and sends it.
        await(family.push());
        ASSERT_EQ(fake.service().requests().size(), 1) << family.table;
        EXPECT_EQ(fake.service().requests().first().path, path) << family.table;
        // Marked: a later pass sends nothing more.
        await(family.push());
        EXPECT_EQ(fake.service().requests().size(), 1) << family.table;
    }
}

} // namespace
