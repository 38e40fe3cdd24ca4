#include "providers/dashboard_provider.h"

#include "models/customer.h"
#include "models/order.h"
#include "models/product.h"
#include "providers/app_context.h"
#include "providers/settings_provider.h"
#include "services/database/database_service.h"
#include "services/database/sql.h"
#include "services/local_customer_service.h"
#include "services/local_product_service.h"
#include "services/order_service.h"
#include "support/await.h"
#include "support/dashboard_records.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace dashboard_records;

// A real database behind the shared stores and a clock that stands still.
class DashboardProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        await(provider.init());
    }
    void TearDown() override { Clock::install(nullptr); }

    qint64 addOrder(const QDateTime& createdOn, double total, QList<OrderLine> lines = {},
                    const QString& status = QStringLiteral("completed"))
    {
        return await(
            OrderService::instance().addOrder(order(QStringLiteral("ORD%1").arg(++m_orderNumber), createdOn, total,
                                                    std::move(lines), status, QStringLiteral("Walk in Customer"))));
    }

    void load() { await(provider.loadDashboardData()); }

    ManualClock clock{at(2026, 3, 15, 10, 30)};
    DashboardProvider provider;

private:
    int m_orderNumber = 0;
};

QStringList namesOf(const QList<QVariantMap>& rows)
{
    QStringList names;
    for (const QVariantMap& row : rows)
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

} // namespace

TEST_F(DashboardProviderTest, AnEmptyDatabaseGivesZeroEverywhere)
{
    load();
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(provider.monthlySales(), 0);
    EXPECT_EQ(provider.todaySales(), 0);
    EXPECT_EQ(provider.lastHourSales(), 0);
    EXPECT_EQ(provider.totalOrders(), 0);
    EXPECT_EQ(provider.todayOrders(), 0);
    EXPECT_EQ(provider.totalProducts(), 0);
    EXPECT_EQ(provider.lowStockCount(), 0);
    EXPECT_EQ(provider.totalCustomers(), 0);
    EXPECT_TRUE(provider.topProducts().isEmpty());
    EXPECT_TRUE(provider.lowStockItems().isEmpty());
    EXPECT_TRUE(provider.recentCustomers().isEmpty());
    EXPECT_TRUE(provider.recentOrders().isEmpty());
}

TEST_F(DashboardProviderTest, SalesFallIntoTheMonthTodayAndLastHourWindows)
{
    // The clock reads 15 March 2026, 10:30.
    struct Case
    {
        const char* what;
        QDateTime createdOn;
        double total;
    };
    const Case cases[] = {
        {"last second of the previous month", at(2026, 2, 28, 23, 59, 59, 999), 1000},
        {"first instant of the month", at(2026, 3, 1, 0, 0), 200},
        {"last instant of yesterday", at(2026, 3, 14, 23, 59, 59, 999), 40},
        {"first instant of today", at(2026, 3, 15, 0, 0), 10.10},
        {"59 minutes ago", at(2026, 3, 15, 9, 31), 20.20},
        {"exactly one hour ago", at(2026, 3, 15, 9, 30), 30},
        {"two hours ahead of the clock", at(2026, 3, 15, 12, 30), 5.05},
        {"first instant of tomorrow", at(2026, 3, 16, 0, 0), 7},
        {"first instant of next month", at(2026, 4, 1, 0, 0), 3000},
    };
    for (const Case& c : cases)
        addOrder(c.createdOn, c.total, {}, QStringLiteral("pending"));

    load();
    EXPECT_EQ(provider.monthlySales(), 312.35); // 200 + 40 + 10.10 + 20.20 + 30 + 5.05 + 7
    EXPECT_EQ(provider.todaySales(), 65.35);
    EXPECT_EQ(provider.todayOrders(), 4);
    // Anything later than an hour ago, also ahead of the clock.
    EXPECT_EQ(provider.lastHourSales(), 3032.25); // 20.20 + 5.05 + 7 + 3000
    EXPECT_EQ(provider.totalOrders(), 9);
}

TEST_F(DashboardProviderTest, InDecemberTheMonthEndsAtTheNewYear)
{
    clock.set(at(2026, 12, 31, 22, 0));
    addOrder(at(2026, 11, 30, 23, 59, 59), 1);
    addOrder(at(2026, 12, 1, 0, 0), 10);
    addOrder(at(2026, 12, 31, 21, 0), 20);
    addOrder(at(2027, 1, 1, 0, 0), 400);

    load();
    EXPECT_EQ(provider.monthlySales(), 30);
    EXPECT_EQ(provider.todaySales(), 20);
    EXPECT_EQ(provider.todayOrders(), 1);
    EXPECT_EQ(provider.lastHourSales(), 400);
}

TEST_F(DashboardProviderTest, SalesAreSummedInWholeCents)
{
    for (int i = 0; i < 10; ++i)
        addOrder(at(2026, 3, 15, 8, i), 0.1);
    addOrder(at(2026, 3, 15, 9, 0), 0.2);
    addOrder(at(2026, 3, 15, 9, 1), 19.999);
    addOrder(at(2026, 3, 15, 9, 2), 1250.5);

    load();
    // 0.1 ten times plus 0.2 is 1.2 exactly, 19.999 shows as 20.00 and counts as such.
    EXPECT_EQ(provider.todaySales(), 1271.7);
    EXPECT_EQ(QString::number(provider.todaySales(), 'f', 2), QStringLiteral("1271.70"));
    EXPECT_EQ(provider.todayOrders(), 13);
}

TEST_F(DashboardProviderTest, LowStockMeansSomeLeftAtOrUnderTheAlertLevel)
{
    auto& products = LocalProductService::instance();
    await(products.addProduct(product("Empty", 0, 5)));
    await(products.addProduct(product("AtAlert", 5, 5, QStringLiteral("Dairy"))));
    await(products.addProduct(product("AboveAlert", 6, 5)));
    await(products.addProduct(product("NoAlert", 1, 0)));
    await(products.addProduct(product("Negative", -2, 5)));
    await(products.addProduct(product("Low1", 2, 10)));
    await(products.addProduct(product("Low2", 1, 1)));
    await(products.addProduct(product("Low3", 3, 4)));

    load();
    EXPECT_EQ(provider.totalProducts(), 8);
    EXPECT_EQ(provider.lowStockCount(), 4);
    ASSERT_EQ(provider.lowStockItems().size(), 3); // the first three, in table order
    EXPECT_EQ(namesOf(provider.lowStockItems()), QStringList({"AtAlert", "Low1", "Low2"}));
    const QVariantMap first = provider.lowStockItems().first();
    EXPECT_EQ(first.value("quantity").toLongLong(), 5);
    EXPECT_EQ(first.value("category").toString(), QStringLiteral("Dairy"));
}

TEST_F(DashboardProviderTest, BestSellersAddUpQuantitiesByNameWithTheNewestPrice)
{
    await(LocalProductService::instance().addProduct(product("Never sold", 9, 1)));
    addOrder(at(2026, 3, 1, 9, 0), 300, {line("Tea", 100, 2), line("Milk", 50, 1)});
    addOrder(at(2026, 3, 2, 9, 0), 0, {line("", 1, 50)}); // a foreign line without a name
    addOrder(at(2026, 3, 3, 9, 0), 520, {line("Easy load", 100, 4, QStringLiteral("service")), line("Sugar", 80, 1)});
    addOrder(at(2026, 3, 4, 9, 0), 360, {line("Tea", 120, 3)});

    load();
    const QList<QVariantMap> top = provider.topProducts();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.at(0).value("name").toString(), QStringLiteral("Tea"));
    EXPECT_EQ(top.at(0).value("quantity").toLongLong(), 5);
    EXPECT_EQ(top.at(0).value("price").toDouble(), 120);
    EXPECT_EQ(top.at(1).value("name").toString(), QStringLiteral("Easy load"));
    EXPECT_EQ(top.at(1).value("quantity").toLongLong(), 4);
    // Sugar and Milk sold one each: the more recent sale comes first.
    EXPECT_EQ(top.at(2).value("name").toString(), QStringLiteral("Sugar"));
    EXPECT_EQ(top.at(2).value("price").toDouble(), 80);
}

TEST_F(DashboardProviderTest, RecentCustomersAreTheThreeNewest)
{
    auto& customers = LocalCustomerService::instance();
    await(customers.addCustomer(customer("Ali", "", std::nullopt, at(2026, 3, 1))));
    await(customers.addCustomer(customer("Sara", "Khan", QStringLiteral("sara@example.com"), at(2026, 3, 2))));

    load();
    EXPECT_EQ(provider.totalCustomers(), 2);
    ASSERT_EQ(provider.recentCustomers().size(), 2);
    EXPECT_EQ(provider.recentCustomers().at(0), QVariantMap({{"name", "Sara Khan"}, {"email", "sara@example.com"}}));
    EXPECT_EQ(provider.recentCustomers().at(1), QVariantMap({{"name", "Ali "}, {"email", ""}}));

    await(customers.addCustomer(customer("Omar", "Shah", QStringLiteral("omar@example.com"), at(2026, 3, 4))));
    await(customers.addCustomer(customer("Hina", "Butt", QStringLiteral("hina@example.com"), at(2026, 3, 3))));
    load();
    EXPECT_EQ(provider.totalCustomers(), 4);
    EXPECT_EQ(namesOf(provider.recentCustomers()), QStringList({"Omar Shah", "Hina Butt", "Sara Khan"}));
}

TEST_F(DashboardProviderTest, RecentOrdersAreTheFiveNewestWithTheirTableFields)
{
    QList<qint64> ids;
    for (int day = 1; day <= 6; ++day)
        ids << addOrder(at(2026, 3, day, 9, 0), day * 10.5);
    await(OrderService::instance().updateSyncStatus(ids.last()));

    load();
    const QList<QVariantMap> recent = provider.recentOrders();
    ASSERT_EQ(recent.size(), 5);
    const QVariantMap newest = recent.first();
    EXPECT_EQ(newest.value("id").toLongLong(), ids.last());
    EXPECT_EQ(newest.value("customerName").toString(), QStringLiteral("Walk in Customer"));
    EXPECT_EQ(newest.value("orderNumber").toString(), QStringLiteral("ORD6"));
    EXPECT_EQ(newest.value("paymentMethod").toString(), QStringLiteral("Cash"));
    EXPECT_EQ(newest.value("status").toString(), QStringLiteral("completed"));
    EXPECT_EQ(newest.value("amount").toDouble(), 63);
    EXPECT_EQ(newest.value("isSynced").toInt(), 1);
    EXPECT_EQ(recent.at(1).value("isSynced").toInt(), 0);
    EXPECT_EQ(recent.last().value("orderNumber").toString(), QStringLiteral("ORD2"));
}

TEST_F(DashboardProviderTest, NotifiesWhenALoadStartsAndWhenItEnds)
{
    QList<bool> loadingSeen;
    QObject::connect(&provider, &DashboardProvider::changed, [&] { loadingSeen << provider.isLoading(); });
    load();
    EXPECT_EQ(loadingSeen, QList<bool>({true, false}));
}

TEST_F(DashboardProviderTest, AFailedReadKeepsTheFiguresReachedAndIsLogged)
{
    await(LocalProductService::instance().addProduct(product("Low", 1, 3)));
    await(LocalCustomerService::instance().addCustomer(customer("Ali", "Raza", std::nullopt, at(2026, 3, 1))));
    addOrder(at(2026, 3, 15, 9, 0), 100);
    load();
    ASSERT_EQ(provider.totalCustomers(), 1);
    ASSERT_EQ(provider.totalOrders(), 1);

    // A customer row that cannot be read makes the customer list fail.
    addOrder(at(2026, 3, 15, 10, 0), 50);
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("INSERT INTO customers (firstName, lastName, status, createdOn, isSynced) "
                                             "VALUES ('Bad', 'Row', 1, 'not a date', 0)"));
    }));
    await(LocalProductService::instance().addProduct(product("Low again", 2, 3)));

    LogCapture log;
    QList<bool> loadingSeen;
    QObject::connect(&provider, &DashboardProvider::changed, [&] { loadingSeen << provider.isLoading(); });
    load();
    EXPECT_EQ(loadingSeen, QList<bool>({true, false}));
    EXPECT_TRUE(log.contains(QStringLiteral("Dashboard Error: Exception: Get customers failed: ")));
    // Reached before the failure: the sales and the product figures.
    EXPECT_EQ(provider.todaySales(), 150);
    EXPECT_EQ(provider.todayOrders(), 2);
    EXPECT_EQ(provider.lowStockCount(), 2);
    // Not reached: they keep the previous load's values.
    EXPECT_EQ(provider.totalCustomers(), 1);
    EXPECT_EQ(provider.totalOrders(), 1);
    EXPECT_EQ(provider.recentOrders().size(), 1);
    EXPECT_EQ(namesOf(provider.lowStockItems()), QStringList({"Low"}));
}

TEST_F(DashboardProviderTest, AnOlderLoadNeverOverwritesANewerOne)
{
    QList<bool> loadingSeen;
    QObject::connect(&provider, &DashboardProvider::changed, [&] { loadingSeen << provider.isLoading(); });

    // The first load reads the orders before the sale below is stored; the second one after.
    auto first = provider.loadDashboardData();
    addOrder(at(2026, 3, 15, 10, 0), 75);
    auto second = provider.loadDashboardData();
    await(std::move(second));
    await(std::move(first));

    EXPECT_EQ(provider.todaySales(), 75);
    EXPECT_EQ(provider.totalOrders(), 1);
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(loadingSeen, QList<bool>({true, true, false}));
}

TEST_F(DashboardProviderTest, TodayIsTheWholeCalendarDayAlsoWhenTheClocksGoBack)
{
    // 25 October 2026 has 25 hours in Berlin: at 03:00 summer time the clocks go back to 02:00.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    clock.set(at(2026, 10, 25, 23, 40));
    addOrder(at(2026, 10, 25, 0, 5), 10);
    addOrder(at(2026, 10, 25, 23, 10), 20);
    addOrder(at(2026, 10, 26, 0, 0), 40);

    load();
    EXPECT_EQ(provider.todayOrders(), 2);
    EXPECT_EQ(provider.todaySales(), 30);
    qunsetenv("TZ");
    tzset();
}

TEST(DashboardProviderContext, TheContextMakesOneDashboardHolderOnFirstRead)
{
    SettingsProvider settings;
    AppContext context(settings);
    EXPECT_TRUE(context.findChildren<DashboardProvider*>().isEmpty());
    DashboardProvider& dashboard = context.dashboard();
    EXPECT_EQ(&context.dashboard(), &dashboard);
    EXPECT_EQ(dashboard.parent(), &context);
    EXPECT_FALSE(dashboard.isLoading());
}
