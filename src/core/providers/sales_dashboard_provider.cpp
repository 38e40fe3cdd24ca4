/*
 * Loads the dashboard in two layers. The outer load owns the loading flag, the signals and the
 * error log; the inner one counts the stored orders, fills an empty table from the server, then
 * reads the figures in one database job and copies them into the members. Both compare the serial
 * they started with against the newest one after waiting, so an overtaken load ends without
 * writing.
 */
#include "core/providers/sales_dashboard_provider.h"

#include "core/logging.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/order_figures.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_product_service.h"
#include "core/services/order_service.h"
#include "core/services/server_side_services/remote_order_service.h"
#include "core/token_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>
#include <QSqlQuery>

namespace {

constexpr int recentOrderCount = 5;

struct Figures
{
    qint64 orderCount = 0;
    // Whole cents, so 12.34 is held as 1234. TOTAL gives 0.0 rather than null on a day without
    // orders, which makes this 0.
    qint64 todayCents = 0;
    qint64 productCount = 0;
    QList<SalesDashboardProvider::RecentOrder> recentOrders;
};

// Runs twice in a load: once to decide on the fill, and again with the figures because the fill
// may have added orders.
qint64 countOrders(QSqlDatabase& db)
{
    return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM orders")).toLongLong();
}

Figures readFigures(QSqlDatabase& db, const QDateTime& now)
{
    Figures figures;
    figures.orderCount = countOrders(db);
    // The query treats dayEnd as exclusive: an order stamped exactly then is not counted.
    const auto [dayStart, dayEnd] = orderFigures::dayOf(now);
    // Cents the way a receipt shows them (half a cent away from zero), summed exactly.
    figures.todayCents = sql::scalar(db,
                                     QStringLiteral("SELECT TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM "
                                                    "orders WHERE createdOn >= ? AND createdOn < ?"),
                                     {dayStart, dayEnd})
                             .toLongLong();
    figures.productCount = sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM products")).toLongLong();
    figures.recentOrders = orderFigures::newest(db, recentOrderCount);
    return figures;
}

} // namespace

SalesDashboardProvider::SalesDashboardProvider(QObject* parent)
    : QObject(parent), m_orderService(OrderService::instance()), m_productService(LocalProductService::instance())
{
}

QCoro::Task<void> SalesDashboardProvider::init()
{
    auto orders = m_orderService.init();
    co_await std::move(orders);
    auto products = m_productService.init();
    co_await std::move(products);
}

QCoro::Task<void> SalesDashboardProvider::loadDashboardData()
{
    // If load 3 is still waiting when load 4 starts, load 3 later finds 4 here, writes nothing and
    // leaves the loading flag to load 4.
    const quint64 serial = ++m_loadSerial;
    m_isLoading = true;
    Q_EMIT changed();
    QPointer<SalesDashboardProvider> self(this);
    try {
        auto loading = load(serial);
        co_await std::move(loading);
    } catch (const std::exception& error) {
        // The failure stops here and control goes on to clear the flag, so a failed load does not
        // stay in the loading state.
        qCWarning(lcUi).noquote() << QStringLiteral("❌ DASHBOARD ERROR: ") + PosError::textOf(error);
    }
    if (!self || serial != m_loadSerial)
        co_return;
    m_isLoading = false;
    Q_EMIT changed();
}

QCoro::Task<void> SalesDashboardProvider::load(quint64 serial)
{
    QPointer<SalesDashboardProvider> self(this);
    const auto superseded = [&self, serial] { return !self || self->m_loadSerial != serial; };

    auto opening = DatabaseService::instance().database();
    // Up to the next wait only the local handle is used, so no check is needed yet.
    const DbHandle db = co_await std::move(opening);
    auto counting = db->run([](QSqlDatabase& connection) { return countOrders(connection); });
    const qint64 stored = co_await std::move(counting);
    qCDebug(lcUi).noquote() << QStringLiteral("📦 LOCAL ORDERS: %1").arg(stored);
    if (superseded())
        co_return;
    if (stored == 0) {
        auto filling = fillFromServer();
        co_await std::move(filling);
        if (superseded())
            co_return;
    }

    // Read after the fill, so a fetch that runs past midnight reports the day on which it ended.
    const QDateTime now = Clock::current().now();
    auto reading = db->run([now](QSqlDatabase& connection) { return readFigures(connection, now); });
    const Figures figures = co_await std::move(reading);
    if (superseded())
        co_return;
    // Nothing waits between these assignments, so listeners cannot see old and new figures mixed.
    m_orderCount = figures.orderCount;
    m_todayTotal = double(figures.todayCents) / 100.0;
    m_productCount = figures.productCount;
    m_recentOrders = figures.recentOrders;
}

// Only an empty table is filled, so the fill happens once: afterwards the orders are stored and
// checkout adds to them. Without a token the server is not asked.
QCoro::Task<void> SalesDashboardProvider::fillFromServer()
{
    auto reading = TokenStore::getToken();
    const std::optional<QString> token = co_await std::move(reading);
    if (!token)
        co_return;
    auto fetching = RemoteOrderService::getOrders(*token);
    const QJsonArray serverOrders = co_await std::move(fetching);
    // An empty answer stores nothing, so the next load that finds no orders asks again.
    if (serverOrders.isEmpty())
        co_return;
    QList<QVariantMap> maps;
    maps.reserve(serverOrders.size());
    for (const QJsonValue& value : serverOrders)
        maps.append(value.toObject().toVariantMap());
    auto storing = m_orderService.insertFullOrders(maps);
    co_await std::move(storing);
}
