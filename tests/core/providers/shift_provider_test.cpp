// The shift holder on a real database file against the fake vendor service.
#include "core/models/order.h"
#include "core/models/shift_model.h"
#include "core/providers/shift_provider.h"
#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "core/sync/shift_sync.h"
#include "support/sync_test_kit.h"

#include <optional>

namespace {

using namespace sync_test;

const QString kOpenPath = QStringLiteral("/api/v1/shifts/open");
const QString kClosePath = QStringLiteral("/api/v1/shifts/close");
const QString kHistoryPath = QStringLiteral("/api/v1/shifts/history");

// Fixture holding a single ShiftProvider. gtest builds a new fixture object for each test, so no
// current shift, summary or error is carried from one test to the next.
class ShiftProviderTest : public SyncTest
{
protected:
    // gtest calls just this override, so the base set-up has to be called by hand. It comes before
    // the two init calls, and OrderService is initialised here because sell() writes through it.
    void SetUp() override
    {
        SyncTest::SetUp();
        await(shifts.init());
        await(OrderService::instance().init());
    }

    // Stores a completed order straight through OrderService, without telling the provider, so a
    // summary the provider already holds does not follow by itself. The caller picks the creation
    // time, which lets a test place an order before, inside or after the shift.
    static void sell(qint64 userId, const QDateTime& when, double total, const QString& method)
    {
        // Static, so the count runs on across tests in one process and no order number repeats:
        // SHIFT-1, SHIFT-2 and so on.
        static int number = 0;
        Order order;
        order.userId = userId;
        order.orderNumber = QStringLiteral("SHIFT-%1").arg(++number);
        order.totalAmount = total;
        order.paymentMethod = method;
        order.status = QStringLiteral("completed");
        order.createdOn = when;
        await(OrderService::instance().addOrder(order));
    }

    // Reads the row by its local id, past the provider, so a test sees what was written and not
    // what the holder keeps in memory. A missing row marks the test as failed but returns a
    // default ShiftModel, so the caller can go on without touching an empty optional.
    static ShiftModel storedShift(qint64 id)
    {
        const std::optional<ShiftModel> found = await(LocalShiftService::instance().getShiftById(id));
        EXPECT_TRUE(found.has_value()) << id;
        return found.value_or(ShiftModel());
    }

    ShiftProvider shifts;
};

TEST_F(ShiftProviderTest, TheSummaryCountsTheUsersOrdersFromTheStartUpToNow)
{
    goOffline();
    ASSERT_TRUE(await(shifts.startShift(1, QStringLiteral("Ana"), 100)));
    ASSERT_TRUE(shifts.currentShift().has_value());
    // The order times below are offsets from the start the provider recorded, because the boundary
    // is tested to the millisecond.
    const QDateTime start = shifts.currentShift()->startTime;

    sell(1, start, 10, QStringLiteral("Cash"));                 // at the start itself: counts
    sell(1, start.addMSecs(1), 20, QStringLiteral("Card"));     // counts, not as cash
    sell(1, start.addSecs(-1), 500, QStringLiteral("Cash"));    // before the start
    sell(2, start.addMSecs(2), 1000, QStringLiteral("Cash"));   // another user's
    sell(1, start.addSecs(3600), 3000, QStringLiteral("Cash")); // after this moment
    sell(1, start.addMSecs(3), 7.5, QStringLiteral("cash"));    // not exactly "Cash"

    EXPECT_EQ(shifts.summary(), ShiftSummary()) << "nothing is computed before a refresh";
    await(shifts.refreshSummary());
    // Three of the six orders count: 10 + 20 + 7.5 = 37.5 in sales. Cash is 10, since "Card" and
    // the lower-case "cash" are left out of it.
    EXPECT_EQ(shifts.summary(), (ShiftSummary{37.5, 10, 3}));
    // The opening cash of 100 plus the 10 of cash sales; the other sales do not reach the drawer.
    EXPECT_DOUBLE_EQ(shifts.expectedCash(), 110);
}

TEST_F(ShiftProviderTest, AnotherUsersShiftIsNeverTakenForTheSignedInUsers)
{
    goOffline();
    ASSERT_TRUE(await(shifts.startShift(1, QStringLiteral("Ana"), 50)));
    EXPECT_TRUE(shifts.isOwnShift(1));
    EXPECT_FALSE(shifts.isOwnShift(2));

    // After a change of user the other user's shift is no longer current.
    await(shifts.checkActiveShift(2));
    // Finding no shift for user 2 is a normal result, so it clears the current shift without
    // setting an error.
    EXPECT_FALSE(shifts.currentShift().has_value());
    EXPECT_EQ(shifts.error(), std::nullopt);

    // Ana's shift was dropped from the holder but not closed, so the look-up finds it still active
    // in the table.
    await(shifts.checkActiveShift(1));
    ASSERT_TRUE(shifts.currentShift().has_value());
    EXPECT_EQ(shifts.currentShift()->userName, "Ana");
    EXPECT_EQ(shifts.currentShift()->status, "active");

    // A failed look-up for another user does not leave this one current either.
    scalar(QStringLiteral("ALTER TABLE shifts RENAME TO shifts_gone"));
    await(shifts.checkActiveShift(2));
    EXPECT_FALSE(shifts.currentShift().has_value());
    ASSERT_TRUE(shifts.error().has_value());
    // The text after the prefix comes from the failed query, so just the prefix is compared.
    EXPECT_TRUE(shifts.error()->startsWith("Failed to load shift: ")) << shifts.error()->toStdString();
}

TEST_F(ShiftProviderTest, ClosingWithoutACurrentShiftChangesNothing)
{
    EXPECT_FALSE(await(shifts.closeShift(10)));
    EXPECT_TRUE(fake.service().requests().isEmpty());
    // The refusal is told by the return value alone; no error text is set for it.
    EXPECT_EQ(shifts.error(), std::nullopt);
    EXPECT_TRUE(await(LocalShiftService::instance().getUnsyncedShifts()).isEmpty());
}

// The closing cash is the counted amount when one was given, else the opening cash plus the cash
// sales; the same body goes out whether the close is sent at once or by a later pass.
TEST_F(ShiftProviderTest, TheClosingBodyCarriesTheCountedCashOrTheExpectedCash)
{
    // One way of closing a shift. The counted cash is optional so that a count of 0 stays
    // different from no count, and closingCash is the value expected in the request body.
    struct Case
    {
        const char* what;
        std::optional<double> counted;
        bool online;
        double closingCash;
    };
    // Each shift opens with 100 and sells 10 in cash and 5 by card, so the expected cash is 100 +
    // 10 = 110. The third case counts 0 and must send 0, not fall back to 110.
    const Case cases[] = {
        {"counted, sent at once", 95.5, true, 95.5},
        {"nothing counted, sent at once", std::nullopt, true, 110},
        {"counted, sent by the pass", 0, false, 0},
        {"nothing counted, sent by the pass", std::nullopt, false, 110},
    };
    // Raised at the top of each pass, giving users 11 to 14. The cases share one provider and one
    // database, and a new user keeps the orders of an earlier case out of the sums.
    qint64 userId = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++userId;
        fake.service().clearRequests();
        // The server id is scripted to equal the user id, for example 11 in the first case, so the
        // stored serverId can be checked without another column in the table.
        fake.service().script("POST", kOpenPath, 200, QByteArray(R"({"id": )") + QByteArray::number(userId) + "}");
        fake.service().script("POST", kClosePath, 200, R"({"success": true})");
        network.report({c.online ? QStringLiteral("wifi") : QStringLiteral("none")});

        ASSERT_TRUE(await(shifts.startShift(userId, QStringLiteral("Sam"), 100)));
        // Taken before the close, because closing clears the current shift and the id would be
        // lost with it.
        const qint64 id = *shifts.currentShift()->id;
        EXPECT_EQ(shifts.currentShift()->serverId, c.online ? std::optional<qint64>(userId) : std::nullopt);
        sell(userId, shifts.currentShift()->startTime, 10, QStringLiteral("Cash"));
        sell(userId, shifts.currentShift()->startTime, 5, QStringLiteral("Card"));

        ASSERT_TRUE(await(shifts.closeShift(c.counted)));
        EXPECT_FALSE(shifts.currentShift().has_value());
        EXPECT_EQ(shifts.summary(), ShiftSummary());
        EXPECT_EQ(shifts.error(), std::nullopt);
        ShiftModel closed = storedShift(id);
        EXPECT_EQ(closed.status, "closed");
        // The row keeps an absent count as absent; the fallback of 110 shows up in the request
        // body and not in this field.
        EXPECT_EQ(closed.countedCash, c.counted);
        EXPECT_DOUBLE_EQ(closed.totalSales, 15);
        EXPECT_EQ(closed.totalOrders, 2);
        EXPECT_TRUE(closed.endTime.has_value());

        // Offline, both the opening and the closing wait in the row. Once the network is back a
        // single push sends the two, which is why one opening request is expected on either route.
        if (!c.online) {
            EXPECT_TRUE(fake.service().requests().isEmpty());
            EXPECT_EQ(closed.isSynced, 0);
            network.report({QStringLiteral("wifi")});
            await(ShiftSync::push());
            // Read again, since the copy taken before the push still lacks the server id and the
            // synced mark.
            closed = storedShift(id);
        }
        const QList<FakeVendorService::Request> closings = sent("POST", kClosePath);
        ASSERT_EQ(closings.size(), 1);
        EXPECT_EQ(sent("POST", kOpenPath).size(), 1);
        EXPECT_EQ(closings.first().json(), (QVariantMap{{"closingCash", c.closingCash}, {"cashSales", 10.0}}));
        EXPECT_EQ(closed.serverId, userId);
        EXPECT_EQ(closed.isSynced, 1);
    }
}

TEST_F(ShiftProviderTest, AFailedOpeningPostStillStartsTheShiftAndLeavesItForThePass)
{
    // The network is up here and the server itself answers 500. The start still succeeds locally,
    // with no server id, no synced mark and no error shown.
    fake.service().script("POST", kOpenPath, 500, "{}");
    ASSERT_TRUE(await(shifts.startShift(3, QStringLiteral("Ira"), 0)));
    ASSERT_TRUE(shifts.currentShift().has_value());
    EXPECT_FALSE(shifts.currentShift()->serverId);
    EXPECT_EQ(shifts.currentShift()->isSynced, 0);
    EXPECT_EQ(shifts.error(), std::nullopt);
    EXPECT_FALSE(shifts.isLoading());

    fake.service().script("POST", kOpenPath, 200, R"({"id": 40})");
    EXPECT_TRUE(await(shifts.syncUnsyncedShifts()).complete());
    EXPECT_EQ(storedShift(*shifts.currentShift()->id).serverId, 40);
}

TEST_F(ShiftProviderTest, AnEmptyHistoryIsFilledFromTheServerOnceWithLocalIds)
{
    fake.service().script("GET", kHistoryPath, 200, R"([
        {"id": 7, "user_id": 2, "user_name": "Noor", "cash_in_hand": 300, "total_sales": 120.5, "total_orders": 4,
         "start_time": "2026-03-01T09:00:00.000", "end_time": "2026-03-01T17:00:00.000", "status": "closed",
         "created_at": "2026-03-01T09:00:00.000"},
        {"id": 8, "user_id": 3, "user_name": "Omar", "cash_in_hand": 100,
         "start_time": "2026-03-02T09:00:00.000", "end_time": null, "status": "active",
         "created_at": "2026-03-02T09:00:00.000"}
    ])");
    await(shifts.loadShifts());
    EXPECT_EQ(shifts.error(), std::nullopt);
    ASSERT_EQ(shifts.shifts().size(), 2);
    // The reply lists Omar second, but his start on 2 March is later than Noor's on 1 March, so
    // the list is ordered by start and not by arrival.
    EXPECT_EQ(shifts.shifts().at(0).userName, "Omar") << "latest start first";
    EXPECT_TRUE(shifts.shifts().at(0).id.has_value());
    EXPECT_EQ(shifts.shifts().at(1).serverId, 7);
    // Imported rows are already known to the server and are marked as synced, with its id kept
    // apart from the local one.
    EXPECT_EQ(shifts.shifts().at(1).isSynced, 1);

    // Emptying the log first makes the check below speak for the second load alone, which finds
    // rows in the table and sends nothing.
    fake.service().clearRequests();
    await(shifts.loadShifts());
    EXPECT_TRUE(fake.service().requests().isEmpty());
    EXPECT_EQ(shifts.shifts().size(), 2);

    // A failed read keeps the list and says so; the next load clears the error.
    scalar(QStringLiteral("ALTER TABLE shifts RENAME TO shifts_gone"));
    await(shifts.loadShifts());
    EXPECT_EQ(shifts.shifts().size(), 2);
    ASSERT_TRUE(shifts.error().has_value());
    EXPECT_TRUE(shifts.error()->startsWith("Failed to load shifts: ")) << shifts.error()->toStdString();
    scalar(QStringLiteral("ALTER TABLE shifts_gone RENAME TO shifts"));
    await(shifts.loadShifts());
    EXPECT_EQ(shifts.error(), std::nullopt);
}

} // namespace
