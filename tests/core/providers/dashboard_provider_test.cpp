/*
 * Checks the dashboard's figures against orders, products and customers stored in a real database,
 * with a manual clock deciding what counts as today, this month and the last hour. Records go in
 * through the shared local services, a load works out the figures, and the tests read them from
 * the provider. Further tests cover what remains after a failed read, two loads that overlap and a
 * day of 25 hours. One test compares every figure with walk(), which works the same results out
 * record by record. The clock is installed globally, so it must be in place before a load and
 * removed after each test.
 */
#include "core/providers/dashboard_provider.h"

#include "core/models/customer.h"
#include "core/models/order.h"
#include "core/models/product.h"
#include "core/providers/app_context.h"
#include "core/providers/settings_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_product_service.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/dashboard_records.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
        // Installed before the provider is initialised, so the provider never sees the real time.
        Clock::install(&clock);
        await(provider.init());
    }
    // The clock is a member of the fixture and is destroyed with it, so the global pointer must be
    // cleared first or it would dangle.
    void TearDown() override { Clock::install(nullptr); }

    // Numbers the orders ORD1, ORD2 and so on in the order of the calls, and answers the stored
    // row's id. The customer name is the same for all.
    qint64 addOrder(const QDateTime& createdOn, double total, QList<OrderLine> lines = {},
                    const QString& status = QStringLiteral("completed"))
    {
        return await(
            OrderService::instance().addOrder(order(QStringLiteral("ORD%1").arg(++m_orderNumber), createdOn, total,
                                                    std::move(lines), status, QStringLiteral("Walk in Customer"))));
    }

    void load() { await(provider.loadDashboardData()); }

    // Stands at 15 March 2026, 10:30 until a test sets it; the expected figures in the tests
    // depend on this moment.
    ManualClock clock{at(2026, 3, 15, 10, 30)};
    DashboardProvider provider;

private:
    // The test framework builds a new fixture for each test, so numbering starts again at ORD1
    // every time.
    int m_orderNumber = 0;
};

// Works for any row type with a name field, so products, stock items and customers share it.
template <typename Row> QStringList namesOf(const QList<Row>& rows)
{
    QStringList names;
    for (const Row& row : rows)
        names << row.name;
    return names;
}

} // namespace

TEST_F(DashboardProviderTest, AnEmptyDatabaseGivesZeroEverywhere)
{
    // Loading must also work without any rows: sums over nothing come out as 0 and the lists as
    // empty.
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
    // The totals are picked so that a wrong sum gives away the row behind it: 1000 too much in the
    // month, for example, means that its lower bound has slipped.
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
    // All of these are pending, while addOrder defaults to completed, so the sums below also show
    // that sales are counted whatever the status.
    for (const Case& c : cases)
        addOrder(c.createdOn, c.total, {}, QStringLiteral("pending"));

    load();
    EXPECT_EQ(provider.monthlySales(), 312.35); // 200 + 40 + 10.10 + 20.20 + 30 + 5.05 + 7
    // 10.10 + 20.20 + 30 + 5.05. The day runs from midnight up to but not including the next
    // midnight, so the order two hours ahead of the clock is in it and the one at midnight
    // tomorrow is not.
    EXPECT_EQ(provider.todaySales(), 65.35);
    EXPECT_EQ(provider.todayOrders(), 4);
    // Anything later than an hour ago, also ahead of the clock.
    EXPECT_EQ(provider.lastHourSales(), 3032.25); // 20.20 + 5.05 + 7 + 3000
    // The total has no time window: all nine orders count, including those of February and April.
    EXPECT_EQ(provider.totalOrders(), 9);
}

TEST_F(DashboardProviderTest, InDecemberTheMonthEndsAtTheNewYear)
{
    // The month after December lies in another year, so the end of the month has to be worked out
    // as 1 January 2027.
    clock.set(at(2026, 12, 31, 22, 0));
    addOrder(at(2026, 11, 30, 23, 59, 59), 1);
    addOrder(at(2026, 12, 1, 0, 0), 10);
    addOrder(at(2026, 12, 31, 21, 0), 20);
    addOrder(at(2027, 1, 1, 0, 0), 400);

    load();
    // 10 + 20: the first instant of December is in, while the last second of November and the
    // first instant of January are out.
    EXPECT_EQ(provider.monthlySales(), 30);
    EXPECT_EQ(provider.todaySales(), 20);
    EXPECT_EQ(provider.todayOrders(), 1);
    // The order at 21:00 is exactly one hour old and therefore out. The one at the new year is
    // ahead of the clock and counts, though it lies outside both today and this month.
    EXPECT_EQ(provider.lastHourSales(), 400);
}

TEST_F(DashboardProviderTest, SalesAreSummedInWholeCents)
{
    // Adding 0.1 ten times as a double gives slightly less than 1, which the exact comparison
    // below would catch.
    for (int i = 0; i < 10; ++i)
        addOrder(at(2026, 3, 15, 8, i), 0.1);
    addOrder(at(2026, 3, 15, 9, 0), 0.2);
    // Rounds to 2000 cents before it is added. In cents the day is 100 + 20 + 2000 + 125050 =
    // 127170, which is 1271.70.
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
    // Nothing left is out of stock, not low stock, so 0 does not count, and neither does -2. An
    // item counts when its quantity is above zero and not above its alert level.
    await(products.addProduct(product("Empty", 0, 5)));
    await(products.addProduct(product("AtAlert", 5, 5, QStringLiteral("Dairy"))));
    await(products.addProduct(product("AboveAlert", 6, 5)));
    // One left is above an alert level of 0, so a product without an alert level is not reported
    // while it has stock.
    await(products.addProduct(product("NoAlert", 1, 0)));
    await(products.addProduct(product("Negative", -2, 5)));
    await(products.addProduct(product("Low1", 2, 10)));
    await(products.addProduct(product("Low2", 1, 1)));
    await(products.addProduct(product("Low3", 3, 4)));

    load();
    EXPECT_EQ(provider.totalProducts(), 8);
    // AtAlert, Low1, Low2 and Low3. The count covers them all, while the list below stops after
    // three, so the two may differ.
    EXPECT_EQ(provider.lowStockCount(), 4);
    ASSERT_EQ(provider.lowStockItems().size(), 3); // the first three, in table order
    EXPECT_EQ(namesOf(provider.lowStockItems()), QStringList({"AtAlert", "Low1", "Low2"}));
    const DashboardProvider::LowStockItem first = provider.lowStockItems().first();
    EXPECT_EQ(first.quantity, 5);
    EXPECT_EQ(first.category, QStringLiteral("Dairy"));
}

TEST_F(DashboardProviderTest, BestSellersAddUpQuantitiesByNameWithTheNewestPrice)
{
    // Shows that the ranking is built from order lines and not from the product table: this
    // product must not appear.
    await(LocalProductService::instance().addProduct(product("Never sold", 9, 1)));
    // The helper takes name, price and quantity. Tea sells 2 here at 100 and 3 later at 120, which
    // makes 5 at the newer price.
    addOrder(at(2026, 3, 1, 9, 0), 300, {line("Tea", 100, 2), line("Milk", 50, 1)});
    // With a quantity of 50 this line would lead the ranking if lines without a name were not
    // skipped.
    addOrder(at(2026, 3, 2, 9, 0), 0, {line("", 1, 50)}); // a foreign line without a name
    // Service lines are ranked like goods, so four easy loads take second place.
    addOrder(at(2026, 3, 3, 9, 0), 520, {line("Easy load", 100, 4, QStringLiteral("service")), line("Sugar", 80, 1)});
    addOrder(at(2026, 3, 4, 9, 0), 360, {line("Tea", 120, 3)});

    load();
    const QList<DashboardProvider::TopProduct> top = provider.topProducts();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.at(0), (DashboardProvider::TopProduct{"Tea", 120, 5}));
    EXPECT_EQ(top.at(1), (DashboardProvider::TopProduct{"Easy load", 100, 4}));
    // Sugar and Milk sold one each: the more recent sale comes first.
    EXPECT_EQ(top.at(2), (DashboardProvider::TopProduct{"Sugar", 80, 1}));
}

TEST_F(DashboardProviderTest, RecentCustomersAreTheThreeNewest)
{
    auto& customers = LocalCustomerService::instance();
    // A missing last name leaves the joining space in place, giving "Ali ", and a missing e-mail
    // is shown as an empty string.
    await(customers.addCustomer(customer("Ali", "", std::nullopt, at(2026, 3, 1))));
    await(customers.addCustomer(customer("Sara", "Khan", QStringLiteral("sara@example.com"), at(2026, 3, 2))));

    load();
    EXPECT_EQ(provider.totalCustomers(), 2);
    ASSERT_EQ(provider.recentCustomers().size(), 2);
    EXPECT_EQ(provider.recentCustomers().at(0), (DashboardProvider::RecentCustomer{"Sara Khan", "sara@example.com"}));
    EXPECT_EQ(provider.recentCustomers().at(1), (DashboardProvider::RecentCustomer{"Ali ", ""}));

    // Omar is stored before Hina but created a day later, so the expected order shows that the
    // list follows the creation time and not the order of storing.
    await(customers.addCustomer(customer("Omar", "Shah", QStringLiteral("omar@example.com"), at(2026, 3, 4))));
    await(customers.addCustomer(customer("Hina", "Butt", QStringLiteral("hina@example.com"), at(2026, 3, 3))));
    load();
    EXPECT_EQ(provider.totalCustomers(), 4);
    // Ali, the oldest of the four, drops out of the list but still counts in the total.
    EXPECT_EQ(namesOf(provider.recentCustomers()), QStringList({"Omar Shah", "Hina Butt", "Sara Khan"}));
}

TEST_F(DashboardProviderTest, RecentOrdersAreTheFiveNewestWithTheirTableFields)
{
    // Six orders for a list of five, so the oldest, ORD1, has to fall off the end.
    QList<qint64> ids;
    for (int day = 1; day <= 6; ++day)
        ids << addOrder(at(2026, 3, day, 9, 0), day * 10.5);
    // Only the newest order is marked as sent, so the list must show both values of the flag.
    await(OrderService::instance().updateSyncStatus(ids.last()));

    load();
    const QList<DashboardProvider::RecentOrder> recent = provider.recentOrders();
    ASSERT_EQ(recent.size(), 5);
    // The total is 6 × 10.5 = 63, and the final 1 is the synchronised flag set above.
    EXPECT_EQ(recent.first(), (DashboardProvider::RecentOrder{ids.last(), QStringLiteral("Walk in Customer"), "ORD6",
                                                              "Cash", "completed", 63, 1}));
    EXPECT_EQ(recent.at(1).isSynced, 0);
    EXPECT_EQ(recent.last().orderNumber, QStringLiteral("ORD2"));
}

TEST_F(DashboardProviderTest, NotifiesWhenALoadStartsAndWhenItEnds)
{
    QList<bool> loadingSeen;
    // Records the loading flag as a listener would see it at each notification: true when the load
    // begins and false when it is over, with nothing in between.
    QObject::connect(&provider, &DashboardProvider::changed, [&] { loadingSeen << provider.isLoading(); });
    load();
    EXPECT_EQ(loadingSeen, QList<bool>({true, false}));
}

TEST_F(DashboardProviderTest, AFailedReadKeepsTheFiguresReachedAndIsLogged)
{
    await(LocalProductService::instance().addProduct(product("Low", 1, 3)));
    await(LocalCustomerService::instance().addCustomer(customer("Ali", "Raza", std::nullopt, at(2026, 3, 1))));
    addOrder(at(2026, 3, 15, 9, 0), 100);
    // This good load sets the figures that the failed one later has to leave standing.
    load();
    ASSERT_EQ(provider.totalCustomers(), 1);
    ASSERT_EQ(provider.totalOrders(), 1);

    // The customers can no longer be read.
    addOrder(at(2026, 3, 15, 10, 0), 50);
    // The table is renamed behind the services' backs, so the next load fails at the customers,
    // after the sales and product reads have succeeded.
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("ALTER TABLE customers RENAME TO customers_elsewhere"));
    }));
    // A second low product makes the new count, 2, differ from the list of one that the first load
    // left behind.
    await(LocalProductService::instance().addProduct(product("Low again", 2, 3)));

    LogCapture log;
    QList<bool> loadingSeen;
    QObject::connect(&provider, &DashboardProvider::changed, [&] { loadingSeen << provider.isLoading(); });
    load();
    // The failed load still ends with the flag at false, so a listener does not wait forever.
    EXPECT_EQ(loadingSeen, QList<bool>({true, false}));
    EXPECT_TRUE(log.contains(QStringLiteral("Dashboard Error: Exception: Get customers failed: ")));
    // Reached before the failure: the sales and the product figures.
    EXPECT_EQ(provider.todaySales(), 150);
    EXPECT_EQ(provider.todayOrders(), 2);
    // Already the new value, while the list of low items further down is still the old one: the
    // count is set before the customers are read and the list after.
    EXPECT_EQ(provider.lowStockCount(), 2);
    // Not reached: they keep the previous load's values.
    EXPECT_EQ(provider.totalCustomers(), 1);
    // Stays at 1 although today's count above has moved to 2, because the total is set only after
    // the read that failed.
    EXPECT_EQ(provider.totalOrders(), 1);
    EXPECT_EQ(provider.recentOrders().size(), 1);
    EXPECT_EQ(namesOf(provider.lowStockItems()), QStringList({"Low"}));
}

TEST_F(DashboardProviderTest, AnOlderLoadNeverOverwritesANewerOne)
{
    QList<bool> loadingSeen;
    QObject::connect(&provider, &DashboardProvider::changed, [&] { loadingSeen << provider.isLoading(); });

    // The database worker takes jobs in turn: the first load reads before the sale is stored, the
    // second one after. A job that waits at a gate holds the worker until all three are queued, so
    // none of them can finish early, however fast the machine.
    QSemaphore gate;
    // Fetched before anything is held up, since the blocking job below is queued through this
    // handle.
    const DbHandle db = await(DatabaseService::instance().database());
    // The semaphore starts with no permits, so this job blocks the database worker until the
    // release. It refers to the local gate, which must therefore outlive it; the await further
    // down sees to that.
    auto holding = db->run([&gate](QSqlDatabase&) { gate.acquire(); });
    auto first = provider.loadDashboardData();
    // Queued between the two loads, so only the second can see this sale.
    auto storing = OrderService::instance().addOrder(
        order(QStringLiteral("ORD75"), at(2026, 3, 15, 10, 0), 75, {}, QStringLiteral("completed"), std::nullopt));
    auto second = provider.loadDashboardData();
    // Released only now that both loads and the sale are queued behind the gate, which fixes their
    // order.
    gate.release();
    await(std::move(holding));
    // The second load is awaited first, but the first is awaited too before any check, so a late
    // overwrite by the older result would be seen.
    await(std::move(second));
    await(std::move(storing));
    await(std::move(first));

    // The first load read an empty table. Had its result been applied last, this would be 0.
    EXPECT_EQ(provider.todaySales(), 75);
    EXPECT_EQ(provider.totalOrders(), 1);
    EXPECT_FALSE(provider.isLoading());
    // Both loads announce their start, but only the newer one announces an end; the overtaken load
    // finishes without a notification.
    EXPECT_EQ(loadingSeen, QList<bool>({true, true, false}));
}

TEST_F(DashboardProviderTest, TodayIsTheWholeCalendarDayAlsoWhenTheClocksGoBack)
{
    // 25 October 2026 has 25 hours in Berlin: at 03:00 summer time the clocks go back to 02:00.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take up the changed variable; until then local times could still follow
    // the previous zone.
    tzset();
    // A day measured as 24 hours from midnight would end at 23:00 here and lose the order of
    // 23:10.
    clock.set(at(2026, 10, 25, 23, 40));
    addOrder(at(2026, 10, 25, 0, 5), 10);
    addOrder(at(2026, 10, 25, 23, 10), 20);
    // Exactly the next midnight, which already belongs to tomorrow.
    addOrder(at(2026, 10, 26, 0, 0), 40);

    load();
    EXPECT_EQ(provider.todayOrders(), 2);
    EXPECT_EQ(provider.todaySales(), 30);
    // The variable belongs to the whole process, so it is removed again and the zone re-read
    // before other tests run.
    qunsetenv("TZ");
    tzset();
}

namespace {

// The figures as a walk over every stored order, product and customer works them out: the reference
// the statements are held to.
struct WalkedFigures
{
    // These fields mirror the provider's getters, so the two sides can be compared one by one.
    double monthlySales = 0;
    double todaySales = 0;
    double lastHourSales = 0;
    qint64 totalOrders = 0;
    qint64 todayOrders = 0;
    qint64 totalProducts = 0;
    qint64 lowStockCount = 0;
    qint64 totalCustomers = 0;
    QList<DashboardProvider::TopProduct> topProducts;
    QList<DashboardProvider::LowStockItem> lowStockItems;
    QList<DashboardProvider::RecentCustomer> recentCustomers;
    QList<DashboardProvider::RecentOrder> recentOrders;
};

// Each amount is rounded on its own before it is added: 128.128 counts as 12813 cents.
qint64 cents(double amount)
{
    return std::llround(amount * 100.0);
}

// Takes the time as a parameter so that its windows match those of the provider's load. It relies
// on the order in which the services return their lists, since prices, ties and the shortened
// lists all follow from it.
WalkedFigures walk(const QDateTime& now)
{
    const QList<Order> orders = await(OrderService::instance().getAllOrders()); // newest first
    const QList<Product> products = await(LocalProductService::instance().getAllProducts());
    const QList<Product> lowStock = await(LocalProductService::instance().getLowStockProducts());
    const QList<Customer> customers = await(LocalCustomerService::instance().getAllCustomers());

    const QDate today = now.date();
    const QDateTime monthStart(QDate(today.year(), today.month(), 1), QTime(0, 0), Qt::LocalTime);
    // Adding a calendar month to the first day handles months of any length and the step from
    // December to January.
    const QDateTime nextMonthStart(monthStart.date().addMonths(1), QTime(0, 0), Qt::LocalTime);
    const QDateTime todayStart(today, QTime(0, 0), Qt::LocalTime);
    // The next calendar day's midnight, not 24 hours later, so days on which the clocks change
    // keep their full length.
    const QDateTime todayEnd(today.addDays(1), QTime(0, 0), Qt::LocalTime);
    const QDateTime lastHourStart = now.addSecs(-3600);

    WalkedFigures figures;
    // Sums are kept as whole cents and divided by 100 only at the end, so no rounding error builds
    // up between orders.
    qint64 month = 0, day = 0, hour = 0;
    QList<DashboardProvider::TopProduct> groups;
    for (const Order& order : orders) {
        // The start belongs to the month and the end does not, so an order at the first instant of
        // a month is counted in that month alone.
        if (order.createdOn >= monthStart && order.createdOn < nextMonthStart)
            month += cents(order.totalAmount);
        if (order.createdOn >= todayStart && order.createdOn < todayEnd) {
            ++figures.todayOrders;
            day += cents(order.totalAmount);
        }
        // Strictly later than an hour ago and without an upper bound, so orders dated ahead of the
        // clock count as well.
        if (order.createdOn > lastHourStart)
            hour += cents(order.totalAmount);
        // Best sellers look at the lines of every order, whatever its date.
        for (const OrderLine& line : order.items) {
            if (line.productName.isEmpty())
                continue;
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&line](const auto& g) { return g.name == line.productName; });
            // A group is made when its name first turns up. Orders come newest first, so the price
            // kept is the one of the latest sale; older lines only add their quantity.
            if (group == groups.end())
                group = groups.insert(groups.end(), {line.productName, line.price, 0});
            group->quantity += line.quantity;
        }
    }
    // Has to be stable: products with equal quantities keep the order in which they were met,
    // which puts the more recently sold one first.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto& a, const auto& b) { return a.quantity > b.quantity; });
    figures.monthlySales = double(month) / 100.0;
    figures.todaySales = double(day) / 100.0;
    figures.lastHourSales = double(hour) / 100.0;
    figures.totalOrders = orders.size();
    figures.totalProducts = products.size();
    figures.lowStockCount = lowStock.size();
    figures.totalCustomers = customers.size();
    // Taking the first three is also fine with fewer groups; the list is then just shorter.
    figures.topProducts = groups.mid(0, 3);
    for (const Product& product : lowStock.mid(0, 3))
        figures.lowStockItems.append({product.name, product.quantity, product.category});
    for (const Customer& customer : customers.mid(0, 3))
        figures.recentCustomers.append(
            {customer.firstName + QLatin1Char(' ') + customer.lastName, customer.email.value_or(QString())});
    // Reads the id without a check, which holds because these orders come from the table and so
    // have one.
    for (const Order& order : orders.mid(0, 5))
        figures.recentOrders.append({*order.id, order.customerName, order.orderNumber, order.paymentMethod,
                                     order.status, order.totalAmount, order.isSynced});
    return figures;
}

} // namespace

TEST_F(DashboardProviderTest, TheFiguresEqualAWalkOverEveryRecord)
{
    // The clock reads 1 April 2026, 00:30: the last hour reaches into March.
    clock.set(at(2026, 4, 1, 0, 30));
    // Times on both sides of each bound, one millisecond apart where it matters. The amounts
    // differ, so a wrong sum points to the order that slipped in or out.
    const QList<std::pair<QDateTime, double>> sales = {
        {at(2026, 3, 31, 23, 29, 59, 999), 1.01}, // just outside the last hour
        {at(2026, 3, 31, 23, 30), 2.02},          // exactly one hour ago: not in it
        {at(2026, 3, 31, 23, 30, 0, 1), 4.04},    // just inside
        {at(2026, 3, 31, 23, 59, 59, 999), 8.08}, // last instant of the previous month and day
        {at(2026, 4, 1, 0, 0), 16.16},            // first instant of the month and day
        {at(2026, 4, 1, 0, 29), 32.32},
        {at(2026, 4, 1, 23, 59, 59, 999), 64.64}, // later today, ahead of the clock
        {at(2026, 4, 2, 0, 0), 128.128},          // tomorrow
        {at(2026, 5, 1, 0, 0), 256.256},          // next month
        {at(2025, 4, 1, 0, 10), 512.512},         // a year ago
    };
    for (const auto& [when, total] : sales)
        addOrder(when, total, {}, QStringLiteral("pending"));

    // Best sellers: Tea and Milk tie at 6, Milk sold last; Sugar and Salt tie at 2 within one order.
    addOrder(at(2026, 3, 2, 9, 0), 0, {line("Tea", 100, 4), line("Milk", 50, 2)});
    // Brings Tea to 4 + 2 = 6 at the newer price of 110. The nameless line would win with 40 if it
    // were counted.
    addOrder(at(2026, 3, 20, 9, 0), 0, {line("Tea", 110, 2), line("", 3, 40)});
    addOrder(at(2026, 3, 25, 9, 0), 0, {line("Milk", 55, 4), line("Sugar", 80, 2), line("Salt", 20, 2)});
    // Has the same time as the order before it but is stored later, and is treated as the newer
    // one. Its Milk line adds no quantity yet sets the price to 60.
    addOrder(at(2026, 3, 25, 9, 0), 0, {line("Easy load", 100, 1, QStringLiteral("service")), line("Milk", 60, 0)});

    auto& products = LocalProductService::instance();
    // Rice, Oil, Soap and Salt are low; Flour has none left and Ghee is above its level. Four low
    // products against a list of three also tests the cut.
    for (const auto& [name, quantity, alert] : QList<std::tuple<QString, int, int>>{
             {"Rice", 2, 5}, {"Flour", 0, 5}, {"Oil", 5, 5}, {"Ghee", 9, 5}, {"Soap", 1, 1}, {"Salt", 3, 4}})
        await(products.addProduct(product(name, quantity, alert)));
    auto& customers = LocalCustomerService::instance();
    await(customers.addCustomer(customer("Ali", "", std::nullopt, at(2026, 3, 1))));
    await(customers.addCustomer(customer("Sara", "Khan", QStringLiteral("sara@example.com"), at(2026, 3, 2))));
    await(customers.addCustomer(customer("Omar", "Shah", QStringLiteral("omar@example.com"), at(2026, 3, 4))));
    await(customers.addCustomer(customer("Hina", "Butt", QStringLiteral("hina@example.com"), at(2026, 3, 3))));

    load();
    // The manual clock has not moved since the load, so both sides work with the same windows.
    const WalkedFigures expected = walk(clock.now());
    // Doubles are compared exactly on purpose: sums taken in whole cents leave no room for a small
    // difference.
    EXPECT_EQ(provider.monthlySales(), expected.monthlySales);
    EXPECT_EQ(provider.todaySales(), expected.todaySales);
    EXPECT_EQ(provider.lastHourSales(), expected.lastHourSales);
    EXPECT_EQ(provider.totalOrders(), expected.totalOrders);
    EXPECT_EQ(provider.todayOrders(), expected.todayOrders);
    EXPECT_EQ(provider.totalProducts(), expected.totalProducts);
    EXPECT_EQ(provider.lowStockCount(), expected.lowStockCount);
    EXPECT_EQ(provider.totalCustomers(), expected.totalCustomers);
    EXPECT_EQ(provider.topProducts(), expected.topProducts);
    EXPECT_EQ(provider.lowStockItems(), expected.lowStockItems);
    EXPECT_EQ(provider.recentCustomers(), expected.recentCustomers);
    EXPECT_EQ(provider.recentOrders(), expected.recentOrders);

    // The fixture reaches every rule: the bounds, the ties and the lists' lengths.
    EXPECT_EQ(expected.todayOrders, 3);
    EXPECT_EQ(expected.monthlySales, 241.25); // 16.16 + 32.32 + 64.64 + 128.13 (tomorrow counts too)
    // Milk and Tea both reach 6, and Milk was sold last, on 25 March. Sugar and Salt tie at 2 in
    // one order, where Sugar's line comes first and takes the last place. Written-out figures also
    // catch a mistake shared by the provider and the walk.
    EXPECT_EQ(expected.topProducts,
              (QList<DashboardProvider::TopProduct>{{"Milk", 60, 6}, {"Tea", 110, 6}, {"Sugar", 80, 2}}));
    EXPECT_EQ(expected.recentOrders.size(), 5);
}

TEST(DashboardProviderContext, TheContextMakesOneDashboardHolderOnFirstRead)
{
    SettingsProvider settings;
    AppContext context(settings);
    // Creating the context must not create the dashboard holder; it appears with the first call of
    // dashboard().
    EXPECT_TRUE(context.findChildren<DashboardProvider*>().isEmpty());
    DashboardProvider& dashboard = context.dashboard();
    EXPECT_EQ(&context.dashboard(), &dashboard);
    // As a child of the context, the holder is deleted together with it by Qt's object tree.
    EXPECT_EQ(dashboard.parent(), &context);
    // Being created does not start a load; that is left to the caller.
    EXPECT_FALSE(dashboard.isLoading());
}
