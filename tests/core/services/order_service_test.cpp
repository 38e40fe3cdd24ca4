/*
 * Tests the order store against a real database: adding, listing, counting and marking orders,
 * taking over orders from the server, and converting an order to and from maps and JSON. The
 * service is a singleton that needs init() before use, which the fixture does; a few tests leave
 * that out or close the connection to see the failure. After a series of writes the derived sales
 * rows are compared with what the sales_walk helpers compute from the orders themselves, so the
 * two must never drift apart.
 */
#include "core/models/order.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/sales_walk.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// The figures agree with each other: 150 * 2 less 10 is 290, the service line without a product id
// adds 100, the subtotal is 390, and 500 in cash leaves 110 change. The default time carries 250
// ms, so a round trip that lost the milliseconds would fail the comparison of whole orders.
Order sampleOrder(const QString& number, const QDateTime& when = QDateTime(QDate(2026, 2, 3), QTime(10, 15, 30, 250)))
{
    Order order;
    order.userId = 1;
    order.orderNumber = number;
    order.customerName = QStringLiteral("Walk in Customer");
    order.items = {
        {42, QStringLiteral("Tea"), 150, 2, 10, OrderLine::lineTotal(150, 2, 10), QStringLiteral("product")},
        {std::nullopt, QStringLiteral("Easy load"), 100, 1, 0, 100, QStringLiteral("service")},
    };
    order.subtotal = 390;
    order.totalAmount = 390;
    order.cashReceived = 500;
    order.changeAmount = 110;
    order.paymentMethod = QStringLiteral("Cash");
    order.status = QStringLiteral("completed");
    order.createdOn = when;
    return order;
}

// Opens the order store before each test. A test that needs the service uninitialised uses plain
// TEST instead.
class OrderServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(OrderService::instance().init()); }
    OrderService& service = OrderService::instance();
};

TEST_F(OrderServiceTest, AddStoresUnsyncedAndReadsBackEveryField)
{
    Order order = sampleOrder("ORD1");
    // Set to show that addOrder does not take the flag from the caller: the stored row reads 0.
    order.isSynced = 1;
    const qint64 id = await(service.addOrder(order));
    EXPECT_GT(id, 0);

    const QList<Order> all = await(service.getAllOrders());
    ASSERT_EQ(all.size(), 1);
    Order expected = order;
    expected.id = id;
    expected.isSynced = 0;
    EXPECT_EQ(all.first(), expected);
    EXPECT_EQ(all.first().items.at(0).total, 290);
}

// Order numbers are unique in the table. The database error reaches the caller as a PosError that
// names the operation and keeps the UNIQUE cause, and the count shows that the first row survived.
TEST_F(OrderServiceTest, DuplicateOrderNumberFailsAndLeavesTheTable)
{
    await(service.addOrder(sampleOrder("ORD7")));
    try {
        await(service.addOrder(sampleOrder("ORD7")));
        FAIL() << "a second ORD7 was stored";
    } catch (const PosError& error) {
        EXPECT_TRUE(error.message().startsWith("Add order failed: ")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("UNIQUE")) << error.message().toStdString();
        EXPECT_TRUE(error.text().startsWith("Exception: Add order failed: "));
    }
    EXPECT_EQ(await(service.getOrdersCount()), 1);
}

TEST_F(OrderServiceTest, ListsNewestFirstAndCounts)
{
    EXPECT_EQ(await(service.getOrdersCount()), 0);
    await(service.addOrder(sampleOrder("ORD1", QDateTime(QDate(2026, 1, 1), QTime(9, 0)))));
    // The dates go in as 1, 3, 2, so neither insertion order nor its reverse gives the expected
    // list.
    await(service.addOrder(sampleOrder("ORD3", QDateTime(QDate(2026, 1, 3), QTime(9, 0)))));
    await(service.addOrder(sampleOrder("ORD2", QDateTime(QDate(2026, 1, 2), QTime(9, 0)))));
    QStringList numbers;
    for (const Order& order : await(service.getAllOrders()))
        numbers << order.orderNumber;
    EXPECT_EQ(numbers, QStringList({"ORD3", "ORD2", "ORD1"}));
    EXPECT_EQ(await(service.getOrdersCount()), 3);
}

TEST_F(OrderServiceTest, UnsyncedUntilMarked)
{
    const qint64 a = await(service.addOrder(sampleOrder("ORD1")));
    const qint64 b = await(service.addOrder(sampleOrder("ORD2")));
    EXPECT_EQ(await(service.getUnsyncedOrders()).size(), 2);
    await(service.updateSyncStatus(a));
    EXPECT_EQ(await(service.getUnsyncedOrders()).size(), 1);
    await(service.updateSyncStatus(b));
    EXPECT_TRUE(await(service.getUnsyncedOrders()).isEmpty());
    // The database service reports pending rows on its own, and its figure must also reach zero
    // once both orders are marked.
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 0);
}

TEST_F(OrderServiceTest, OrderWithoutLinesStoresAnEmptyList)
{
    Order order = sampleOrder("ORD0");
    order.items.clear();
    // The map holds the lines as JSON text, so no lines means an empty array and not a null.
    EXPECT_EQ(order.toMap().value("items").toString(), "[]");
    await(service.addOrder(order));
    EXPECT_TRUE(await(service.getAllOrders()).first().items.isEmpty());
}

// A server order with a known number takes the place of the local row instead of failing as
// addOrder does. The row then has the server's id, 900, and counts as synced although the map was
// built from an order that never set the flag.
TEST_F(OrderServiceTest, ServerOrdersReplaceByNumberAndKeepTheServersId)
{
    await(service.addOrder(sampleOrder("ORD5")));
    QVariantMap fromServer = sampleOrder("ORD5").toMap();
    fromServer.insert("id", qint64(900));
    fromServer.insert("serverId", qint64(900));
    fromServer.insert("totalAmount", 999.0);
    await(service.insertFullOrders({fromServer}));

    const QList<Order> all = await(service.getAllOrders());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().id, 900);
    EXPECT_EQ(all.first().isSynced, 1);
    EXPECT_DOUBLE_EQ(all.first().totalAmount, 999.0);
}

// Rows are kept one by one here, not as one transaction: the order before the bad map stays
// stored, and the one after it is not reached.
TEST_F(OrderServiceTest, ServerOrdersStopAtTheFirstBadMapAndKeepEarlierRows)
{
    QVariantMap good = sampleOrder("ORD1").toMap();
    QVariantMap amountAsText = sampleOrder("ORD2").toMap();
    // An amount given as text is refused, even when it would parse as a number.
    amountAsText.insert("totalAmount", QString("12.5"));
    QVariantMap never = sampleOrder("ORD3").toMap();
    EXPECT_THROW(await(service.insertFullOrders({good, amountAsText, never})), std::exception);
    QStringList numbers;
    for (const Order& order : await(service.getAllOrders()))
        numbers << order.orderNumber;
    EXPECT_EQ(numbers, QStringList({"ORD1"}));
}

// A product line without reduction, so its total is simply price times quantity.
OrderLine soldLine(const QString& name, double price, qint64 quantity, std::optional<qint64> productId = std::nullopt)
{
    return {productId, name, price, quantity, 0, OrderLine::lineTotal(price, quantity, 0), QStringLiteral("product")};
}

// Recomputes the sales lines and the sales per name from the stored orders and compares them with
// the tables. Call it after a write to the orders; it holds for an empty store too, where both
// sides are empty.
void expectSalesRowsMatchTheOrders()
{
    const DbHandle db = await(DatabaseService::instance().database());
    const QList<Order> orders = await(OrderService::instance().getAllOrders());
    EXPECT_EQ(sales_walk::storedLines(db), sales_walk::expectedLines(orders));
    EXPECT_EQ(sales_walk::storedSales(db), sales_walk::expectedSales(orders));
}

TEST_F(OrderServiceTest, SalesRowsFollowEveryWriteOfTheOrders)
{
    const QDateTime day(QDate(2026, 2, 3), QTime(10, 0));
    Order first = sampleOrder("ORD1", day);
    first.items = {soldLine("Tea", 100, 2, 42), soldLine("Milk", 50, 1), soldLine("Tea", 90, 1, 42)};
    await(service.addOrder(first));
    // Same time as the first: the later row is the newer sale.
    Order second = sampleOrder("ORD2", day);
    // This Tea has no product id, yet it is counted with the Tea lines that have one, because the
    // sales are grouped by name. The line with an empty name does not appear in the sales.
    second.items = {soldLine("Tea", 110, 1), soldLine("", 5, 3)};
    await(service.addOrder(second));
    Order older = sampleOrder("ORD3", day.addDays(-1));
    older.items = {soldLine("Milk", 40, 4), soldLine("Sugar", 80, 1)};
    await(service.addOrder(older));
    expectSalesRowsMatchTheOrders();
    {
        const QList<Order> orders = await(service.getAllOrders());
        // Worked by hand so that the helper is checked too. Each entry is name, quantity sold and
        // latest price: Tea is 2 + 1 + 1 = 4 at 110 from ORD2, Milk is 1 + 4 = 5 at 50, because
        // the 40 belongs to the older ORD3.
        EXPECT_EQ(sales_walk::expectedSales(orders), QStringList({"Milk|5|50", "Sugar|1|80", "Tea|4|110"}));
    }

    // A failed insert leaves no sales rows behind.
    Order duplicate = sampleOrder("ORD1", day.addDays(1));
    // The name occurs nowhere else, so a sales row left over from the failed insert would show up
    // in the comparison.
    duplicate.items = {soldLine("Ghost", 1, 1)};
    EXPECT_THROW(await(service.addOrder(duplicate)), PosError);
    expectSalesRowsMatchTheOrders();

    // The server replaces an order by its id, another by its number (a different id), and adds one
    // dated in UTC, which is stored in local time.
    const QList<Order> stored = await(service.getAllOrders());
    QVariantMap byId = sampleOrder("ORD2", day.addDays(2)).toMap();
    // ORD1 and ORD2 have the same time, and the list puts the later row first, so this is the id
    // of ORD2. The count of 4 below relies on that: id and number must point at the same row.
    byId.insert("id", *stored.first().id);
    byId.insert("items", Order::itemsToText({soldLine("Milk", 55, 2)}));
    QVariantMap byNumber = sampleOrder("ORD3", day.addDays(-3)).toMap();
    // ORD3 is stored under another id, so only its number can match; the old row and its sales
    // lines have to go.
    byNumber.insert("id", qint64(500));
    byNumber.insert("items", Order::itemsToText({soldLine("Sugar", 85, 2), soldLine("Salt", 20, 1)}));
    QVariantMap utc = sampleOrder("ORD4").toMap();
    utc.insert("createdOn", QStringLiteral("2026-02-06T08:00:00.000Z"));
    utc.insert("items", Order::itemsToText({soldLine("Salt", 25, 1)}));
    await(service.insertFullOrders({byId, byNumber, utc}));
    EXPECT_EQ(await(service.getOrdersCount()), 4);
    const QList<Order> afterFill = await(service.getAllOrders());
    // ORD4 is the newest in any time zone: 08:00 UTC on 6 February is later than ORD2, now at
    // 10:00 local time on 5 February.
    EXPECT_EQ(afterFill.first().orderNumber, "ORD4");
    EXPECT_EQ(afterFill.first().createdOn.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(afterFill.first().createdOn.toUTC(), QDateTime(QDate(2026, 2, 6), QTime(8, 0), Qt::UTC));
    expectSalesRowsMatchTheOrders();

    // A takeover empties them with the orders; ids keep counting and the rows follow again.
    await(DatabaseService::instance().clearAllData());
    expectSalesRowsMatchTheOrders();
    Order afterTakeover = sampleOrder("ORD9", day);
    afterTakeover.items = {soldLine("Tea", 120, 3)};
    await(service.addOrder(afterTakeover));
    expectSalesRowsMatchTheOrders();
}

// Uses no fixture, because its SetUp would call init(). The missing connection must surface as the
// usual PosError of the operation.
TEST(OrderServiceBeforeInitTest, OperationFailsWithItsMessage)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    try {
        await(OrderService::instance().addOrder(sampleOrder("ORD1")));
        FAIL() << "stored without init()";
    } catch (const PosError& error) {
        EXPECT_TRUE(error.message().startsWith("Add order failed: ")) << error.message().toStdString();
    }
}

// Here init() did run, but the connection was closed afterwards; the call has to fail with its own
// message and not return a count of zero.
TEST_F(OrderServiceTest, OperationOnAClosedConnectionFails)
{
    DatabaseService::instance().closeNow();
    try {
        await(service.getOrdersCount());
        FAIL() << "counted on a closed connection";
    } catch (const PosError& error) {
        EXPECT_TRUE(error.message().startsWith("Get orders count failed: "));
    }
}

// Missing status and payment method have defaults, and null items read as no lines. The number,
// the creation time and the amounts have no such leniency.
TEST(OrderModelTest, ReadingRules)
{
    QVariantMap map = sampleOrder("ORD9").toMap();
    map.remove("status");
    map.remove("paymentMethod");
    map.insert("items", QVariant());
    const Order read = Order::fromMap(map);
    EXPECT_EQ(read.status, "pending");
    EXPECT_EQ(read.paymentMethod, "");
    EXPECT_TRUE(read.items.isEmpty());

    // Items must be JSON text holding an array of objects: an object, an array of numbers and a
    // ready-made list are each refused.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"orderNumber", QVariant()},     {"createdOn", QVariant()},    {"createdOn", QString("not a date")},
        {"items", QString("{\"a\":1}")}, {"items", QString("[1, 2]")}, {"items", QVariantList{}},
        {"subtotal", QString("10")},
    };
    for (const auto& [key, value] : refused) {
        // Starts from a valid map each time, so the one replaced value is the sole reason for the
        // exception.
        QVariantMap bad = sampleOrder("ORD9").toMap();
        bad.insert(key, value);
        EXPECT_THROW(Order::fromMap(bad), std::exception) << key;
    }
}

// Unlike toMap(), which stores the lines as text, toJson() nests them as an array of objects with
// seven keys each.
TEST(OrderModelTest, ServerBodyCarriesTheLinesAsObjects)
{
    const QJsonObject body = sampleOrder("ORD4").toJson();
    ASSERT_TRUE(body.value("items").isArray());
    const QJsonObject line = body.value("items").toArray().at(0).toObject();
    EXPECT_EQ(line.keys().size(), 7);
    EXPECT_EQ(line.value("productId").toInteger(), 42);
    EXPECT_EQ(line.value("quantity").toInteger(), 2);
    // The key must be present with an explicit null; for an absent key QJsonObject returns
    // undefined, and isNull() would be false.
    EXPECT_TRUE(body.value("items").toArray().at(1).toObject().value("productId").isNull());
    // A reduction larger than the line stops at zero: 10 * 1 - 25 does not become -15.
    EXPECT_EQ(OrderLine::lineTotal(10, 1, 25), 0);
}

} // namespace
