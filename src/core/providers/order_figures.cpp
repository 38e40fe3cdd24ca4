/*
 * Turns local days into the stored text form of times and reads the newest orders for the
 * dashboards, holding no state of its own.
 */
#include "core/providers/order_figures.h"

#include "core/models/date_text.h"
#include "core/services/database/sql.h"

#include <QDateTime>
#include <QSqlQuery>

namespace orderFigures {

QString midnight(const QDate& day)
{
    return dates::toIso(QDateTime(day, QTime(0, 0), Qt::LocalTime));
}

std::pair<QString, QString> dayOf(const QDateTime& moment)
{
    const QDate today = moment.toLocalTime().date();
    // A moment at 23:30 gives that day's midnight and the next. Adding a calendar day, not 24
    // hours, keeps the end at midnight when the day has 23 or 25 hours.
    return {midnight(today), midnight(today.addDays(1))};
}

QList<DashboardProvider::RecentOrder> newest(QSqlDatabase& db, int limit)
{
    QList<DashboardProvider::RecentOrder> orders;
    // Values are read by position below, so the column order here and the indexes there must
    // change together.
    QSqlQuery recent = sql::exec(db,
                                 QStringLiteral("SELECT id, customerName, orderNumber, paymentMethod, status, "
                                                "totalAmount, isSynced FROM orders ORDER BY createdOn DESC, id DESC "
                                                "LIMIT ?"),
                                 {limit});
    while (recent.next()) {
        DashboardProvider::RecentOrder order;
        order.id = recent.value(0).toLongLong();
        // A null name leaves customerName unset, which stays distinct from an empty name.
        if (!recent.value(1).isNull())
            order.customerName = recent.value(1).toString();
        order.orderNumber = recent.value(2).toString();
        order.paymentMethod = recent.value(3).toString();
        order.status = recent.value(4).toString();
        order.amount = recent.value(5).toDouble();
        order.isSynced = recent.value(6).toInt();
        orders.append(order);
    }
    return orders;
}

} // namespace orderFigures
