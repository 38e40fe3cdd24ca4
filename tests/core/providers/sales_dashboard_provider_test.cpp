/*
 * Runs the sales dashboard's load against a local database, a scripted server and a fixed clock,
 * then checks the totals, counts and newest orders it shows. The tests seed rows through the local
 * services or script the server's order list, call load(), and read the provider's getters. The
 * server is asked only when the orders table is empty and a token is stored, so counting GET
 * requests tells which source was used. A refused list call goes on into the session manager,
 * whose signals report the forced sign-out.
 */
#include "core/providers/sales_dashboard_provider.h"

#include "core/models/date_text.h"
#include "core/providers/session_manager.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_product_service.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/dashboard_records.h"
#include "support/user_provider_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace dashboard_records;
using namespace session_testing;

// The sales dashboard over a real database, the fake vendor service and a clock held at
// 1 March 2026 (the token's clock); days are the local days of that moment.
class SalesDashboardProviderTest : public UserProviderTestBase
{
protected:
    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        await(provider.init());
    }

    QDate today() const { return clock.now().toLocalTime().date(); }
    QDateTime on(const QDate& day, int hour, int minute = 0, int second = 0, int ms = 0) const
    {
        // Local time, because the day limits under test are local midnights; the same clock
        // reading taken as UTC could belong to another day.
        return QDateTime(day, QTime(hour, minute, second, ms), Qt::LocalTime);
    }

    // Each call takes the next number, ORD1, ORD2 and so on, so two orders of one test never share
    // one. The result is the row id that recentOrders() later reports.
    qint64 addOrder(const QDateTime& createdOn, double total, const QString& status = QStringLiteral("completed"),
                    std::optional<QString> customer = QStringLiteral("Sana Khan"))
    {
        return await(
            OrderService::instance().addOrder(order(QStringLiteral("ORD%1").arg(++m_orderNumber), createdOn, total,
                                                    {line("Tea", total, 1)}, status, std::move(customer))));
    }

    void giveToken() { secure.secrets.insert(QStringLiteral("auth_token"), jwtExpiringIn(3600)); }

    // Adds the truth value of each match, so a request counts 1 only if both method and path
    // agree, and other traffic does not disturb the count.
    int orderListRequests()
    {
        int count = 0;
        for (const auto& request : fake.service().requests())
            count += request.method == QLatin1String("GET") && request.path == QLatin1String("/api/v1/orders");
        return count;
    }

    // Reads the column as raw text instead of a parsed order, which shows in what form, local or
    // UTC, the time was written.
    static QString storedTime(const QString& orderNumber)
    {
        auto reading = DatabaseService::instance().database();
        const DbHandle db = await(std::move(reading));
        return await(db->run([orderNumber](QSqlDatabase& connection) {
            return sql::scalar(connection, QStringLiteral("SELECT createdOn FROM orders WHERE orderNumber = ?"),
                               {orderNumber})
                .toString();
        }));
    }

    void load() { await(provider.loadDashboardData()); }

    SalesDashboardProvider provider;

private:
    int m_orderNumber = 0;
};

// A server order as the list call gives it.
QByteArray serverOrder(qint64 id, const QString& number, const QDateTime& createdOn, double total)
{
    // The items field is JSON text inside a JSON string, hence the escaped quotes. Each arg() call
    // fills every place of the lowest marker left, so the calls must stay in the order %1 to %4;
    // one total of 120.4 then appears as price, subtotal and amounts alike.
    return QStringLiteral(R"({"id":%1,"orderNumber":"%2","customerName":"Online","items":"[{\"productName\":\"Tea\",)"
                          R"(\"price\":%3,\"quantity\":1,\"total\":%3}]","subtotal":%3,"shipping":0,"tax":0,)"
                          R"("discount":0,"roundoff":0,"totalAmount":%3,"cashReceived":%3,"changeAmount":0,)"
                          R"("paymentMethod":"Cash","status":"completed","createdOn":"%4"})")
        .arg(id)
        .arg(number)
        .arg(total)
        .arg(dates::toIso(createdOn))
        .toUtf8();
}

} // namespace

TEST_F(SalesDashboardProviderTest, TodayRunsFromThisMidnightToTheNextWhateverTheStatus)
{
    const QDate day = today();
    // The first and last orders lie just outside the day, one millisecond before its midnight and
    // exactly on the next one. The three between them give 10.25 + 200.5 + 0.1 = 210.85, the
    // pending order included.
    addOrder(on(day.addDays(-1), 23, 59, 59, 999), 1000);
    addOrder(on(day, 0, 0), 10.25);
    addOrder(on(day, 9, 30), 200.5, QStringLiteral("pending"));
    addOrder(on(day, 23, 59, 59, 999), 0.1);
    addOrder(on(day.addDays(1), 0, 0), 7000);
    await(LocalProductService::instance().addProduct(product(QStringLiteral("Tea"), 5, 1)));
    // A product with status 0 still counts, which is why productCount() is 2.
    Product inactive = product(QStringLiteral("Old soap"), 0, 1);
    inactive.status = 0;
    await(LocalProductService::instance().addProduct(inactive));
    QSignalSpy changes(&provider, &SalesDashboardProvider::changed);

    load();

    EXPECT_EQ(changes.count(), 2);
    EXPECT_FALSE(provider.isLoading());
    EXPECT_DOUBLE_EQ(provider.todayTotal(), 210.85);
    // All five orders count here, those of yesterday and tomorrow too; only the total is bound to
    // the day.
    EXPECT_EQ(provider.orderCount(), 5);
    EXPECT_EQ(provider.productCount(), 2);
    EXPECT_EQ(orderListRequests(), 0);
}

TEST_F(SalesDashboardProviderTest, ShowsTheFiveNewestOrdersNewestFirst)
{
    const QDate day = today();
    QList<qint64> ids;
    // Hour h also means h days back, so ids.at(0) is yesterday's noon and ids.at(6) is a week ago.
    // Row ids run against time here, so sorting by id alone would give the wrong list.
    for (int hour = 1; hour <= 7; ++hour)
        ids << addOrder(on(day.addDays(-hour), 12), hour * 10.0);
    // Two orders of the same moment: the later row is the newer.
    ids << addOrder(on(day, 8), 1, QStringLiteral("completed"), std::nullopt);
    ids << addOrder(on(day, 8), 2);

    load();

    QList<qint64> shown;
    for (const auto& order : provider.recentOrders())
        shown << order.id;
    // ids.at(8) and ids.at(7) share 08:00 today, with the later row first; ids.at(0) to ids.at(2)
    // follow, one to three days back. The other four fall beyond the limit of five.
    EXPECT_EQ(shown, (QList<qint64>{ids.at(8), ids.at(7), ids.at(0), ids.at(1), ids.at(2)}));
    EXPECT_EQ(provider.recentOrders().at(1).customerName, std::nullopt);
    EXPECT_EQ(provider.orderCount(), 9);
}

TEST_F(SalesDashboardProviderTest, AnEmptyTableIsFilledOnceFromTheServerInLocalTime)
{
    giveToken();
    // Half an hour past local midnight: where local time is more than 30 minutes ahead of UTC, the
    // server's text carries yesterday's date. Taken without conversion, 120.4 would drop out of
    // today's total.
    const QDateTime morning = on(today(), 0, 30);
    fake.service().script(
        QStringLiteral("GET"), QStringLiteral("/api/v1/orders"),
        {200, '[' + serverOrder(801, QStringLiteral("ORD-S1"), morning.toUTC(), 120.4) + ',' +
                  serverOrder(802, QStringLiteral("ORD-S2"), on(today().addDays(-1), 23, 0).toUTC(), 80) + ']'});

    load();

    EXPECT_EQ(orderListRequests(), 1);
    EXPECT_EQ(provider.orderCount(), 2);
    EXPECT_DOUBLE_EQ(provider.todayTotal(), 120.4);
    ASSERT_EQ(provider.recentOrders().size(), 2);
    EXPECT_EQ(provider.recentOrders().at(0).orderNumber, QStringLiteral("ORD-S1"));
    EXPECT_EQ(provider.recentOrders().at(0).isSynced, 1);
    EXPECT_EQ(storedTime(QStringLiteral("ORD-S1")), dates::toIso(morning));

    // The table now has rows, so this load sends nothing: the request count stays at 1 and no
    // order is stored twice.
    load();
    EXPECT_EQ(orderListRequests(), 1);
    EXPECT_EQ(provider.orderCount(), 2);
}

TEST_F(SalesDashboardProviderTest, TheServerIsAskedOnlyForAnEmptyTableWithAToken)
{
    struct Case
    {
        const char* name;
        bool token;
        bool storedOrder;
        QByteArray serverList;
        int requests;
        qint64 orders;
    };
    const QList<Case> cases = {
        {"no token", false, false, "[]", 0, 0},
        {"a stored order", true, true, "[]", 0, 1},
        {"an empty server list", true, false, "[]", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The third case expects 0 orders right after the second has stored one, so each case has
        // to begin with an emptied installation.
        resetInstallation();
        if (c.token)
            giveToken();
        if (c.storedOrder)
            addOrder(on(today(), 9), 5);
        fake.service().script(QStringLiteral("GET"), QStringLiteral("/api/v1/orders"), {200, c.serverList});
        load();
        EXPECT_EQ(orderListRequests(), c.requests);
        EXPECT_EQ(provider.orderCount(), c.orders);
        EXPECT_FALSE(provider.isLoading());
    }
}

TEST_F(SalesDashboardProviderTest, ARefusedSessionSignsOutAndEndsTheLoad)
{
    giveToken();
    fake.service().script(QStringLiteral("GET"), QStringLiteral("/api/v1/orders"),
                          {401, R"({"code":"SESSION_SUPERSEDED","message":"Signed in elsewhere"})"});
    // Both spies are attached before the load, because the signals may fire while it is still
    // running.
    QSignalSpy signOuts(&SessionManager::instance(), &SessionManager::forcedLogoutFinished);
    QSignalSpy loginScreens(&SessionManager::instance(), &SessionManager::loginScreenRequested);

    load();

    // The sign-out may have ended within load() or may still be running. wait() sees only signals
    // that come after it is called, so a signal already recorded must not be waited for again.
    if (signOuts.isEmpty()) {
        ASSERT_TRUE(signOuts.wait(20000));
    }
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(provider.orderCount(), 0);
    EXPECT_EQ(loginScreens.count(), 1);
}
