#include "models/order.h"
#include "pos_error.h"
#include "services/database/database_service.h"
#include "services/order_service.h"
#include "support/await.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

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

class OrderServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(OrderService::instance().init()); }
    OrderService& service = OrderService::instance();
};

TEST_F(OrderServiceTest, AddStoresUnsyncedAndReadsBackEveryField)
{
    Order order = sampleOrder("ORD1");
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
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 0);
}

TEST_F(OrderServiceTest, OrderWithoutLinesStoresAnEmptyList)
{
    Order order = sampleOrder("ORD0");
    order.items.clear();
    EXPECT_EQ(order.toMap().value("items").toString(), "[]");
    await(service.addOrder(order));
    EXPECT_TRUE(await(service.getAllOrders()).first().items.isEmpty());
}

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

TEST_F(OrderServiceTest, ServerOrdersStopAtTheFirstBadMapAndKeepEarlierRows)
{
    QVariantMap good = sampleOrder("ORD1").toMap();
    QVariantMap amountAsText = sampleOrder("ORD2").toMap();
    amountAsText.insert("totalAmount", QString("12.5"));
    QVariantMap never = sampleOrder("ORD3").toMap();
    EXPECT_THROW(await(service.insertFullOrders({good, amountAsText, never})), std::exception);
    QStringList numbers;
    for (const Order& order : await(service.getAllOrders()))
        numbers << order.orderNumber;
    EXPECT_EQ(numbers, QStringList({"ORD1"}));
}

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

    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"orderNumber", QVariant()},
        {"createdOn", QVariant()},
        {"createdOn", QString("not a date")},
        {"items", QString("{\"a\":1}")},
        {"items", QString("[1, 2]")},
        {"items", QVariantList{}},
        {"subtotal", QString("10")},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap bad = sampleOrder("ORD9").toMap();
        bad.insert(key, value);
        EXPECT_THROW(Order::fromMap(bad), std::exception) << key;
    }
}

TEST(OrderModelTest, ServerBodyCarriesTheLinesAsObjects)
{
    const QJsonObject body = sampleOrder("ORD4").toJson();
    ASSERT_TRUE(body.value("items").isArray());
    const QJsonObject line = body.value("items").toArray().at(0).toObject();
    EXPECT_EQ(line.keys().size(), 7);
    EXPECT_EQ(line.value("productId").toInteger(), 42);
    EXPECT_EQ(line.value("quantity").toInteger(), 2);
    EXPECT_TRUE(body.value("items").toArray().at(1).toObject().value("productId").isNull());
    EXPECT_EQ(OrderLine::lineTotal(10, 1, 25), 0);
}

} // namespace
