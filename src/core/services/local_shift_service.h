#pragma once

#include "core/models/shift_model.h"
#include "core/services/local_store.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <optional>

// The local store of cash-register shifts. Besides the usual operations it finds a user's open
// shift and sums the orders of a shift's window straight from the `orders` table.
class LocalShiftService : public LocalStore
{
public:
    static LocalShiftService& instance();

    // Plain INSERT with isSynced 0; the new local id.
    QCoro::Task<qint64> startShift(ShiftModel shift);
    // The user's "active" shift with the latest startTime, or none. Nothing stops a user from having
    // two open shifts; the one opened last counts.
    QCoro::Task<std::optional<ShiftModel>> getActiveShift(qint64 userId);
    // Closes the shift now with the given figures and the counted cash, NULL when none was counted
    // (isSynced 0); the rows changed, 0 for an unknown id.
    QCoro::Task<int> closeShift(qint64 id, qint64 totalOrders, double totalSales,
                                std::optional<double> countedCash = std::nullopt);
    // The shift of local id `id`, or none.
    QCoro::Task<std::optional<ShiftModel>> getShiftById(qint64 id);
    // Every user's shifts, latest startTime first.
    QCoro::Task<QList<ShiftModel>> getAllShifts();
    // The figures of the user's orders created from `startTime` to `endTime` (now when none), both
    // bounds included, whatever their status: {"totalSales", "cashSales" (orders paid "Cash"),
    // "totalOrders"}. Cash movements are not part of it.
    QCoro::Task<QVariantMap> getShiftSummary(QDateTime startTime, qint64 userId,
                                             std::optional<QDateTime> endTime = std::nullopt);
    // Shifts waiting for the server, in table order.
    QCoro::Task<QList<ShiftModel>> getUnsyncedShifts();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);
    // The server's history as synchronised rows in one transaction, REPLACE on a matching id; a shift
    // without a local id becomes a new row. All or nothing; failures are not wrapped.
    QCoro::Task<void> insertFullShifts(QList<ShiftModel> shifts);

private:
    LocalShiftService() : LocalStore(QStringLiteral("shifts")) {}

    QCoro::Task<std::optional<ShiftModel>> readActiveShift(qint64 userId);
    QCoro::Task<int> writeClose(qint64 id, qint64 totalOrders, double totalSales, std::optional<double> countedCash);
    QCoro::Task<QVariantMap> readSummary(QDateTime startTime, qint64 userId, std::optional<QDateTime> endTime);
    QCoro::Task<void> writeServerShifts(QList<ShiftModel> shifts);
};
