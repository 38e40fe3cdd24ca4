/*
 * Stores cash-register shifts and works out the sales figures of a shift from the orders table.
 * The public methods mostly pair an operation name with a task and let wrapFailure put that name
 * in front of any error; the longer work sits in private coroutines that send jobs to the database
 * worker. A shift is started, found again through its "active" status, summed up and then closed
 * with figures the caller supplies. Starting and closing both leave the row unsynchronised, for
 * getUnsyncedShifts to pick up.
 */
#include "core/services/local_shift_service.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

namespace {

const QString kShifts = QStringLiteral("shifts");

// A window bound in the form the orders' createdOn is written in: local time, no zone. A bound in
// UTC (a shift from the server's history) is moved to local time first, so the text comparison
// still follows time order.
QString windowBound(const QDateTime& value)
{
    // For example, 18:30 UTC on a till at UTC+5 becomes 23:30, the clock time its orders carry.
    // Without the shift to local time the window would begin five hours early.
    return dates::toIso(value.toLocalTime());
}

} // namespace

LocalShiftService& LocalShiftService::instance()
{
    static LocalShiftService service;
    return service;
}

QCoro::Task<qint64> LocalShiftService::startShift(ShiftModel shift)
{
    return wrapFailure(QStringLiteral("Start shift"), insertNew(shift.toMap()));
}

QCoro::Task<std::optional<ShiftModel>> LocalShiftService::getActiveShift(qint64 userId)
{
    return wrapFailure(QStringLiteral("Get active shift"), readActiveShift(userId));
}

QCoro::Task<int> LocalShiftService::closeShift(qint64 id, qint64 totalOrders, double totalSales,
                                               std::optional<double> countedCash)
{
    // The totals are stored as given: closing does not call getShiftSummary, so the caller has to
    // fetch the figures first.
    return wrapFailure(QStringLiteral("Close shift"), writeClose(id, totalOrders, totalSales, countedCash));
}

QCoro::Task<std::optional<ShiftModel>> LocalShiftService::getShiftById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get shift"), selectById<ShiftModel>(id));
}

QCoro::Task<QList<ShiftModel>> LocalShiftService::getAllShifts()
{
    return wrapFailure(QStringLiteral("Get shifts"),
                       selectRecords<ShiftModel>(QStringLiteral("ORDER BY startTime DESC")));
}

QCoro::Task<QVariantMap> LocalShiftService::getShiftSummary(QDateTime startTime, qint64 userId,
                                                            std::optional<QDateTime> endTime)
{
    // The arguments are moved into readSummary, whose coroutine keeps them by value while the
    // query runs.
    return wrapFailure(QStringLiteral("Shift summary"), readSummary(std::move(startTime), userId, std::move(endTime)));
}

QCoro::Task<QList<ShiftModel>> LocalShiftService::getUnsyncedShifts()
{
    return wrapFailure(QStringLiteral("Get unsynced shifts"), selectUnsynced<ShiftModel>());
}

QCoro::Task<void> LocalShiftService::updateSyncStatus(qint64 id)
{
    return wrapFailure(QStringLiteral("Update sync status"), markSynced(id));
}

QCoro::Task<void> LocalShiftService::updateServerId(qint64 id, qint64 serverId)
{
    return wrapFailure(QStringLiteral("Update serverId"), storeServerId(id, serverId));
}

QCoro::Task<void> LocalShiftService::insertFullShifts(QList<ShiftModel> shifts)
{
    // Goes without wrapFailure, so the caller sees the database error itself.
    return writeServerShifts(std::move(shifts));
}

QCoro::Task<std::optional<ShiftModel>> LocalShiftService::readActiveShift(qint64 userId)
{
    // The newest start wins when several shifts are active: with starts at 08:00 and 14:00 on one
    // day, the 14:00 shift is returned.
    auto reading =
        selectRecords<ShiftModel>(QStringLiteral("WHERE userId = ? AND status = ? ORDER BY startTime DESC LIMIT 1"),
                                  {userId, QStringLiteral("active")});
    const QList<ShiftModel> found = co_await std::move(reading);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return std::optional<ShiftModel>(found.first());
}

QCoro::Task<int> LocalShiftService::writeClose(qint64 id, qint64 totalOrders, double totalSales,
                                               std::optional<double> countedCash)
{
    // Just these six columns are written, so the shift's user and start time stay as stored.
    // isSynced goes back to 0 because a shift already sent while open has to be sent again with
    // its closing figures.
    const QVariantMap columns = {
        {QStringLiteral("status"), QStringLiteral("closed")},
        {QStringLiteral("endTime"), dates::toIso(dates::now())},
        {QStringLiteral("totalSales"), totalSales},
        {QStringLiteral("totalOrders"), totalOrders},
        {QStringLiteral("isSynced"), 0},
        {QStringLiteral("countedCash"), rows::orNull(countedCash)},
    };
    auto writing = db()->run(
        [id, columns](QSqlDatabase& connection) { return sql::updateById(connection, kShifts, id, columns); });
    co_return co_await std::move(writing);
}

QCoro::Task<QVariantMap> LocalShiftService::readSummary(QDateTime startTime, qint64 userId,
                                                        std::optional<QDateTime> endTime)
{
    // Values are bound by position, and the first placeholder stands in the SELECT list, before
    // those of the WHERE clause. "Cash" must therefore stay in front of the user id and the two
    // bounds.
    const QVariantList values = {
        QStringLiteral("Cash"),
        userId,
        windowBound(startTime),
        windowBound(endTime.value_or(dates::now())),
    };
    // One aggregate over the window rather than loading the orders: TOTAL() gives 0.0 over no rows.
    auto reading = db()->run([values](QSqlDatabase& connection) {
        // The CASE has no ELSE, so orders paid another way give NULL, which TOTAL skips. Orders of
        // 100 in cash and 50 by card give totalOrders 2, totalSales 150 and cashSales 100.
        const QVariantMap figures =
            sql::selectOne(connection,
                           QStringLiteral("SELECT COUNT(*) AS totalOrders, TOTAL(totalAmount) AS totalSales, "
                                          "TOTAL(CASE WHEN paymentMethod = ? THEN totalAmount END) AS cashSales "
                                          "FROM orders WHERE userId = ? AND createdOn >= ? AND createdOn <= ?"),
                           values)
                .value_or(QVariantMap());
        return QVariantMap{
            {QStringLiteral("totalSales"), rows::lenientReal(figures.value(QStringLiteral("totalSales")))},
            {QStringLiteral("cashSales"), rows::lenientReal(figures.value(QStringLiteral("cashSales")))},
            {QStringLiteral("totalOrders"), rows::lenientInteger(figures.value(QStringLiteral("totalOrders")))},
        };
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> LocalShiftService::writeServerShifts(QList<ShiftModel> shifts)
{
    // Nothing to store, so no transaction is opened.
    if (shifts.isEmpty())
        co_return;
    QList<QVariantMap> rowsToWrite;
    rowsToWrite.reserve(shifts.size());
    for (const ShiftModel& shift : shifts) {
        QVariantMap row = shift.toMap();
        // Overrides the flag from toMap so that the server's own shifts are not sent back to it.
        // The id is left in the row, unlike in LocalStore::insertServerRows, because REPLACE needs
        // it to match a stored shift.
        row.insert(QStringLiteral("isSynced"), 1);
        rowsToWrite.append(row);
    }
    auto writing = db()->transaction([rowsToWrite](QSqlDatabase& connection) {
        sql::insertAll(connection, kShifts, rowsToWrite, sql::Conflict::Replace);
    });
    co_await std::move(writing);
}
