/*
 * Tests the life of a cashier's shift in the local store: start, lookup of the open shift, sales
 * summary, close and exchange with the server. Shifts go through the shift service, while the
 * orders that a summary adds up are written through OrderService, so the fixture initialises both.
 * Starting or closing a shift leaves it unsynced until it is marked, whereas server history is
 * stored as synced. Most failures get a prefix naming the operation; the bulk insert of server
 * history passes them on as they are.
 */
#include "core/models/date_text.h"
#include "core/models/order.h"
#include "core/models/shift_model.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/pos_failure.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Local times, as no zone is given. The window runs from 09:00 to 17:30, and the tests place
// orders and shifts by offsets from it; kStart plus 3600 seconds is 10:00.
const QDateTime kStart(QDate(2026, 2, 3), QTime(9, 0, 0, 0));
const QDateTime kEnd(QDate(2026, 2, 3), QTime(17, 30, 0, 0));

// Uses the start time as createdOn too, which meets the NOT NULL rule of that column. The end time
// and totals are left at the model's defaults.
ShiftModel shift(qint64 userId, const QDateTime& start, const QString& status = QStringLiteral("active"))
{
    ShiftModel s;
    s.userId = userId;
    s.userName = QStringLiteral("User %1").arg(userId);
    s.cashInHand = 5000;
    s.startTime = start;
    s.status = status;
    s.createdOn = start;
    return s;
}

class LocalShiftServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(service.init());
        await(OrderService::instance().init());
    }

    // Writes through OrderService, so the summary is tested on rows in the form that real orders
    // have.
    void addOrder(qint64 userId, const QDateTime& createdOn, double total, const QString& paymentMethod = "Cash",
                  const QString& status = "completed")
    {
        Order order;
        order.userId = userId;
        // Gives each order of a test its own number: ORD1, ORD2 and so on.
        order.orderNumber = QStringLiteral("ORD%1").arg(++m_orders);
        order.totalAmount = total;
        order.paymentMethod = paymentMethod;
        order.status = status;
        order.createdOn = createdOn;
        await(OrderService::instance().addOrder(order));
    }

    LocalShiftService& service = LocalShiftService::instance();

private:
    // Starts again at 0 for each test, because gtest builds a new fixture object every time.
    int m_orders = 0;
};

// The caller's isSynced 1 is overridden with 0 on storing, since a shift started here is not yet
// known to the server. The other fields must come back unchanged.
TEST_F(LocalShiftServiceTest, StartStoresAnUnsyncedShift)
{
    ShiftModel s = shift(2, kStart);
    s.isSynced = 1;
    const qint64 id = await(service.startShift(s));
    EXPECT_GT(id, 0);
    const QList<ShiftModel> all = await(service.getAllShifts());
    ASSERT_EQ(all.size(), 1);
    ShiftModel expected = s;
    expected.id = id;
    expected.isSynced = 0;
    EXPECT_EQ(all.first(), expected);
}

// User 2 has open shifts starting on 2 February 09:00, 3 February 09:00 and 3 February 08:00. The
// second wins although the third was inserted last, so start time decides and not insertion order.
// User 3's later shift must not leak into the answer.
TEST_F(LocalShiftServiceTest, TheActiveShiftIsTheUsersLatestOpenOne)
{
    EXPECT_FALSE(await(service.getActiveShift(2)).has_value()) << "no shifts at all";
    await(service.startShift(shift(2, kStart.addDays(-2), "closed")));
    EXPECT_FALSE(await(service.getActiveShift(2)).has_value()) << "only closed shifts";

    await(service.startShift(shift(2, kStart.addDays(-1))));
    const qint64 latest = await(service.startShift(shift(2, kStart)));
    await(service.startShift(shift(2, kStart.addSecs(-3600))));
    await(service.startShift(shift(3, kStart.addDays(1))));

    const std::optional<ShiftModel> active = await(service.getActiveShift(2));
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(active->id, latest);
    EXPECT_EQ(await(service.getActiveShift(3))->userId, 3);
    EXPECT_FALSE(await(service.getActiveShift(4)).has_value());
}

// The totals are taken from the caller as given and not recomputed from orders: 31 orders are
// stored though none exist. The end time is set by the service.
TEST_F(LocalShiftServiceTest, CloseWritesTheFiguresAndTheEndAndWaitsForTheServer)
{
    const qint64 id = await(service.startShift(shift(2, kStart)));
    // Marked as synced first, so that the 0 read after closing shows that closeShift() queued the
    // shift again.
    await(service.updateSyncStatus(id));
    const QDateTime before = dates::now();
    EXPECT_EQ(await(service.closeShift(id, 31, 12450.5)), 1);

    const ShiftModel closed = await(service.getAllShifts()).first();
    EXPECT_EQ(closed.status, "closed");
    EXPECT_EQ(closed.totalOrders, 31);
    EXPECT_DOUBLE_EQ(closed.totalSales, 12450.5);
    EXPECT_EQ(closed.isSynced, 0);
    ASSERT_TRUE(closed.endTime.has_value());
    EXPECT_GE(*closed.endTime, before);
    EXPECT_LE(*closed.endTime, dates::now());
    EXPECT_FALSE(await(service.getActiveShift(2)).has_value());

    // An unknown shift is not an error; the result is 0 changed rows.
    EXPECT_EQ(await(service.closeShift(404, 1, 1)), 0);
}

// Inserted as 2, 4 and 3 February and expected as 4, 3 and 2, whichever user the shift belongs to.
TEST_F(LocalShiftServiceTest, ShiftsAreListedLatestStartFirst)
{
    await(service.startShift(shift(2, kStart.addDays(-1))));
    await(service.startShift(shift(3, kStart.addDays(1))));
    await(service.startShift(shift(2, kStart)));
    QList<QDateTime> starts;
    for (const ShiftModel& s : await(service.getAllShifts()))
        starts << s.startTime;
    EXPECT_EQ(starts, QList<QDateTime>({kStart.addDays(1), kStart, kStart.addDays(-1)}));
}

// Five orders count: 100 + 40 + 25.5 + 10 + 7 = 182.5. Cash sales need the exact text "Cash", so
// the card order and the lower-case "cash" one are left out, giving 100 + 40 + 7 = 147. The four
// orders of 1000 would make any slip in the bounds or the user filter obvious.
TEST_F(LocalShiftServiceTest, SummaryCountsTheUsersOrdersOfTheWindowBothBoundsIncluded)
{
    addOrder(2, kStart, 100);                                // exactly at the start
    addOrder(2, kEnd, 40);                                   // exactly at the end
    addOrder(2, kStart.addSecs(3600), 25.5, "Card");         // inside, not cash
    addOrder(2, kStart.addSecs(7200), 10, "cash");           // inside, not exactly "Cash"
    addOrder(2, kStart.addSecs(7300), 7, "Cash", "pending"); // inside, any status counts
    addOrder(2, kStart.addMSecs(-1), 1000);                  // a millisecond before
    addOrder(2, kEnd.addMSecs(1), 1000);                     // a millisecond after
    addOrder(3, kStart.addSecs(3600), 1000);                 // another user's
    addOrder(2, kStart.addDays(-1), 1000);                   // another day

    const QVariantMap summary = await(service.getShiftSummary(kStart, 2, kEnd));
    EXPECT_EQ(summary.size(), 3);
    EXPECT_EQ(summary.value("totalOrders").toLongLong(), 5);
    EXPECT_DOUBLE_EQ(summary.value("totalSales").toDouble(), 182.5);
    EXPECT_DOUBLE_EQ(summary.value("cashSales").toDouble(), 147);

    // A window given in UTC (a shift from the server's history) covers the same local times.
    const QVariantMap fromUtc = await(service.getShiftSummary(kStart.toUTC(), 2, kEnd.toUTC()));
    // Both maps must be equal in full, so the UTC bounds have to be converted to local time before
    // they are compared with the stored order times.
    EXPECT_EQ(fromUtc, summary);
}

// User 3's order keeps the table from being empty, so the zeros come from the filter. A sum over
// no rows is NULL in SQL; the type check makes sure that callers get a real double 0 instead.
TEST_F(LocalShiftServiceTest, SummaryOfAWindowWithoutOrdersIsZero)
{
    addOrder(3, kStart.addSecs(60), 50);
    const QVariantMap summary = await(service.getShiftSummary(kStart, 2, kEnd));
    EXPECT_EQ(summary.value("totalOrders").toLongLong(), 0);
    EXPECT_EQ(summary.value("totalSales").typeId(), QMetaType::Double);
    EXPECT_EQ(summary.value("totalSales").toDouble(), 0);
    EXPECT_EQ(summary.value("cashSales").toDouble(), 0);
}

TEST_F(LocalShiftServiceTest, SummaryOfAnOpenShiftRunsUntilNow)
{
    const QDateTime now = dates::now();
    addOrder(2, now.addSecs(-60), 30);
    addOrder(2, now.addSecs(3600), 999); // not yet: after the present moment
    // Without a third argument the window ends at the present moment, so the order from a minute
    // ago counts and the one dated an hour ahead does not.
    const QVariantMap summary = await(service.getShiftSummary(now.addSecs(-3600), 2));
    EXPECT_EQ(summary.value("totalOrders").toLongLong(), 1);
    EXPECT_DOUBLE_EQ(summary.value("totalSales").toDouble(), 30);
}

// After a push, two separate calls are needed: one stores the server's id, the other takes the
// shift out of the unsynced list.
TEST_F(LocalShiftServiceTest, UnsyncedUntilMarkedAndServerIdStored)
{
    const qint64 a = await(service.startShift(shift(2, kStart)));
    const qint64 b = await(service.startShift(shift(3, kStart)));
    EXPECT_EQ(await(service.getUnsyncedShifts()).size(), 2);

    await(service.updateServerId(a, 61));
    QList<ShiftModel> waiting = await(service.getUnsyncedShifts());
    ASSERT_EQ(waiting.size(), 2) << "storing the server id alone does not mark the row";
    EXPECT_EQ(waiting.first().serverId, 61);

    await(service.updateSyncStatus(a));
    waiting = await(service.getUnsyncedShifts());
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.first().id, b);
}

TEST_F(LocalShiftServiceTest, ServerHistoryIsStoredAsSynchronisedRows)
{
    await(service.insertFullShifts({}));
    EXPECT_TRUE(await(service.getAllShifts()).isEmpty());

    const QJsonArray history = QJsonDocument::fromJson(R"([
        {"id": 61, "user_id": 2, "user_name": "Sana", "cash_in_hand": 5000, "total_sales": 800, "total_orders": 4,
         "start_time": "2026-02-01T09:00:00.000", "end_time": "2026-02-01T17:00:00.000", "status": "closed",
         "created_at": "2026-02-01T09:00:00.000"},
        {"id": 62, "user_id": 2, "start_time": "2026-02-02T09:00:00.000", "end_time": null, "status": "active",
         "created_at": "2026-02-02T09:00:00.000"}])")
                                   .array();
    QList<ShiftModel> fromServer;
    // The JSON "id" ends up as serverId and the local id stays unset. The second record lacks a
    // name, cash and totals and has a null end_time, which must be accepted.
    for (const QJsonValue& value : history)
        fromServer << ShiftModel::fromJson(value.toObject());
    await(service.insertFullShifts(fromServer));
    await(service.insertFullShifts(fromServer)); // no local id: each insert makes new rows

    const QList<ShiftModel> all = await(service.getAllShifts());
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(await(service.getUnsyncedShifts()).isEmpty());
    // Sorted by latest start, the two copies of 62 come first and the two of 61 last, so index 0
    // is the open shift and index 3 a closed one.
    EXPECT_EQ(all.at(0).serverId, 62);
    EXPECT_FALSE(all.at(0).endTime.has_value());
    EXPECT_EQ(all.at(0).status, "active");
    EXPECT_EQ(all.at(3).serverId, 61);
    EXPECT_EQ(all.at(3).status, "closed");
    EXPECT_EQ(all.at(3).userName, "Sana");

    // A shift that carries a local id replaces that row.
    ShiftModel replacement = all.at(3);
    // This record was read from the table and so has a local id; the count must stay at 4 rather
    // than grow to 5.
    replacement.totalOrders = 5;
    await(service.insertFullShifts({replacement}));
    EXPECT_EQ(await(service.getAllShifts()).size(), 4);
}

// The valid shift comes first in the list, so the empty table at the end shows that it was not
// kept once the second one failed. PosError has its own handler so that a reworded failure is
// reported as such.
TEST_F(LocalShiftServiceTest, ServerHistoryIsAllOrNothingAndNotReworded)
{
    ShiftModel good = shift(2, kStart);
    ShiftModel bad = shift(2, kStart);
    bad.createdOn = QDateTime(); // NULL into the NOT NULL column
    try {
        await(service.insertFullShifts({good, bad}));
        FAIL() << "a shift without createdOn was stored";
    } catch (const PosError& error) {
        FAIL() << "reworded: " << error.message().toStdString();
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("NOT NULL")) << error.what();
    }
    EXPECT_TRUE(await(service.getAllShifts()).isEmpty());
}

// In contrast to the SIM service, calls after closeNow() fail here. Only the start of each message
// is compared, because the rest comes from the underlying error. insertFullShifts() is not in the
// table, as its failures carry no prefix.
TEST_F(LocalShiftServiceTest, FailuresCarryTheOperationsWords)
{
    await(service.startShift(shift(2, kStart)));
    DatabaseService::instance().closeNow();
    const std::vector<std::pair<QString, std::function<void()>>> calls = {
        {"Start shift failed: ", [&] { await(service.startShift(shift(2, kStart))); }},
        {"Get active shift failed: ", [&] { await(service.getActiveShift(2)); }},
        {"Close shift failed: ", [&] { await(service.closeShift(1, 0, 0)); }},
        {"Get shifts failed: ", [&] { await(service.getAllShifts()); }},
        {"Shift summary failed: ", [&] { await(service.getShiftSummary(kStart, 2)); }},
        {"Get unsynced shifts failed: ", [&] { await(service.getUnsyncedShifts()); }},
        {"Update sync status failed: ", [&] { await(service.updateSyncStatus(1)); }},
        {"Update serverId failed: ", [&] { await(service.updateServerId(1, 2)); }},
    };
    // Prints the expected prefix on failure, which tells which entry of the table went wrong.
    for (const auto& [expected, call] : calls)
        EXPECT_TRUE(failureOf(call).startsWith(expected)) << expected.toStdString();
}

// Stays outside the fixture, whose SetUp would call init(). A service that was never initialised
// reports the failure with the same prefix as one whose database was closed.
TEST(LocalShiftServiceBeforeInitTest, OperationFailsWithItsMessage)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    EXPECT_TRUE(failureOf([] {
                    await(LocalShiftService::instance().startShift(shift(2, kStart)));
                }).startsWith("Start shift failed: "));
}

} // namespace
