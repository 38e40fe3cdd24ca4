#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

class RecordStore;
class SqlDatabase;

// Cash-register shifts. The application names no shift when it closes one, so each user has at most one open
// shift per tenant and a close applies to it.
class ShiftStore
{
public:
    ShiftStore(SqlDatabase& database, RecordStore& records);

    // The new shift, or nothing when the user already has an open one.
    std::optional<QJsonObject> open(qint64 ownerId, qint64 userId, double cashInHand);
    // The closed shift with its totals, or nothing when the user has no open shift.
    std::optional<QJsonObject> close(qint64 ownerId, qint64 userId, double closingCash, double cashSales);
    // Every shift of the tenant, latest start first, in the history's snake-case form.
    QJsonArray history(qint64 ownerId) const;

private:
    std::optional<QJsonObject> byId(qint64 shiftId) const;

    SqlDatabase& m_database;
    RecordStore& m_records;
};
