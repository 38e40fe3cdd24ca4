/*
 * Stores cash-register shifts as rows that go from 'active' to 'closed'. open() inserts a row
 * after checking that the user has no active one; close() finds that row, sums the user's orders
 * from the record store over the shift's time span and writes the totals. Both return the row as
 * read back by byId(), so replies have the same shape as history entries. Each method holds the
 * database lock from its first query to its last, which keeps check and write together.
 */
#include "shift_store.h"

#include "iso_time.h"
#include "record_store.h"
#include "sql_database.h"

#include <QJsonValue>

namespace {

// readShift() reads columns by position, so this list and the one in shiftByIdSql must stay
// identical in order. The id settles the order of shifts with equal start times.
constexpr const char* historySql =
    "SELECT s.id, s.user_id, u.name, s.cash_in_hand, s.closing_cash, s.cash_sales, s.total_sales, s.total_orders, "
    "s.status, s.start_time, s.end_time, s.created_at FROM shifts s JOIN users u ON u.id = s.user_id "
    "WHERE s.owner_id = ? ORDER BY s.start_time DESC, s.id DESC";

constexpr const char* shiftByIdSql =
    "SELECT s.id, s.user_id, u.name, s.cash_in_hand, s.closing_cash, s.cash_sales, s.total_sales, s.total_orders, "
    "s.status, s.start_time, s.end_time, s.created_at FROM shifts s JOIN users u ON u.id = s.user_id "
    "WHERE s.id = ?";

// SQLite reads NULL as 0.0, so the null test is what separates "not entered yet" from a counted
// amount of 0.
QJsonValue optionalReal(const SqlStatement& row, int column)
{
    return row.isNullAt(column) ? QJsonValue(QJsonValue::Null) : QJsonValue(row.realAt(column));
}

QJsonObject readShift(const SqlStatement& row)
{
    return QJsonObject{
        {"id", row.intAt(0)},
        {"user_id", row.intAt(1)},
        {"user_name", row.textAt(2)},
        {"cash_in_hand", row.realAt(3)},
        {"closing_cash", optionalReal(row, 4)},
        {"cash_sales", optionalReal(row, 5)},
        {"total_sales", row.realAt(6)},
        {"total_orders", row.intAt(7)},
        {"status", row.textAt(8)},
        {"start_time", row.textAt(9)},
        {"end_time", row.isNullAt(10) ? QJsonValue(QJsonValue::Null) : QJsonValue(row.textAt(10))},
        {"created_at", row.textAt(11)},
    };
}

} // namespace

ShiftStore::ShiftStore(SqlDatabase& database, RecordStore& records) : m_database(database), m_records(records) {}

std::optional<QJsonObject> ShiftStore::open(qint64 ownerId, qint64 userId, double cashInHand)
{
    auto guard = m_database.lock();
    auto active = m_database.prepare("SELECT 1 FROM shifts WHERE owner_id = ? AND user_id = ? AND status = 'active'");
    active.bindInt(1, ownerId).bindInt(2, userId);
    if (active.step())
        return std::nullopt;

    // One timestamp serves both columns, so start_time and created_at are equal.
    const QString now = IsoTime::now();
    auto insert = m_database.prepare("INSERT INTO shifts (owner_id, user_id, cash_in_hand, status, start_time, "
                                     "created_at) VALUES (?, ?, ?, 'active', ?, ?)");
    insert.bindInt(1, ownerId).bindInt(2, userId).bindReal(3, cashInHand).bindText(4, now).bindText(5, now).run();
    // The id belongs to the last insert on the shared connection; the lock still held here keeps
    // another thread's insert from replacing it.
    return byId(m_database.lastInsertId());
}

std::optional<QJsonObject> ShiftStore::close(qint64 ownerId, qint64 userId, double closingCash, double cashSales)
{
    auto guard = m_database.lock();
    auto active = m_database.prepare("SELECT id, start_time FROM shifts WHERE owner_id = ? AND user_id = ? "
                                     "AND status = 'active' ORDER BY id DESC LIMIT 1");
    active.bindInt(1, ownerId).bindInt(2, userId);
    if (!active.step())
        return std::nullopt;
    const qint64 shiftId = active.intAt(0);
    const QString startTime = active.textAt(1);

    // The totals are what this service saw: the orders the user sent while the shift was open.
    const QString now = IsoTime::now();
    // Orders of 120.5 and 80 give total_sales 200.5 and total_orders 2. An order whose
    // "totalAmount" is missing or not a number adds 0 but is still counted.
    double totalSales = 0;
    qint64 totalOrders = 0;
    for (const auto& order : m_records.createdBetween(ownerId, QStringLiteral("orders"), userId, startTime, now)) {
        totalSales += order.data.value("totalAmount").toDouble();
        ++totalOrders;
    }

    auto update = m_database.prepare("UPDATE shifts SET status = 'closed', end_time = ?, closing_cash = ?, "
                                     "cash_sales = ?, total_sales = ?, total_orders = ? WHERE id = ?");
    // `now` is also the upper bound of the order search above, so the stored end_time matches the
    // span that the totals cover.
    update.bindText(1, now).bindReal(2, closingCash).bindReal(3, cashSales).bindReal(4, totalSales);
    update.bindInt(5, totalOrders).bindInt(6, shiftId).run();
    return byId(shiftId);
}

QJsonArray ShiftStore::history(qint64 ownerId) const
{
    auto guard = m_database.lock();
    auto query = m_database.prepare(historySql);
    query.bindInt(1, ownerId);
    QJsonArray shifts;
    while (query.step())
        shifts.append(readShift(query));
    return shifts;
}

// Takes the lock again while open() or close() already holds it, which the recursive mutex allows.
std::optional<QJsonObject> ShiftStore::byId(qint64 shiftId) const
{
    auto guard = m_database.lock();
    auto query = m_database.prepare(shiftByIdSql);
    query.bindInt(1, shiftId);
    if (!query.step())
        return std::nullopt;
    return readShift(query);
}
