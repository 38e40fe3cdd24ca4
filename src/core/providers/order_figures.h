#pragma once

#include "core/providers/dashboard_provider.h"

#include <QDate>
#include <QList>
#include <QString>

class QDateTime;
class QSqlDatabase;

// Reads of the orders table that the dashboards share, for jobs on the database worker. Stored
// times are local-time text, whose order is the order of the times, so a day is a range of texts on
// the orders' time index.
namespace orderFigures {

// The stored text of `day`'s midnight in local time.
QString midnight(const QDate& day);
// The texts of the midnight that starts the local day of `moment` and of the next one: a day with a
// clock change still counts all its hours.
std::pair<QString, QString> dayOf(const QDateTime& moment);
// Up to `limit` newest orders (time, then the later row among equal times), read on the time index.
QList<DashboardProvider::RecentOrder> newest(QSqlDatabase& db, int limit);

} // namespace orderFigures
