#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// One user's stretch at the cash register: one row of `shifts`. Its orders are not linked to it:
// they are the orders of its user whose `createdOn` lies inside its time window.
struct ShiftModel
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    qint64 userId = 0;
    QString userName;
    double cashInHand = 0; // cash in the drawer when the shift was opened
    QDateTime startTime;
    std::optional<QDateTime> endTime;          // none while the shift is open
    double totalSales = 0;                     // written when the shift is closed
    qint64 totalOrders = 0;                    // written when the shift is closed
    QString status = QStringLiteral("active"); // "active" or "closed"
    QDateTime createdOn;
    int isSynced = 0;
    // The cash counted in the drawer at closing; none while open or when nothing was counted. The
    // closing sent to the server carries it, else the expected cash.
    std::optional<double> countedCash;

    // The thirteen columns, keyed by name; dates as ISO text, no end and no counted cash as NULL.
    QVariantMap toMap() const;
    // Reads a row: `userId`, `startTime` and `createdOn` are required; a date that is not ISO-8601
    // text fails.
    static ShiftModel fromMap(const rows::Row& map);
    // Reads one shift of the server's history (snake-case keys): "id" becomes `serverId`, the local
    // id stays empty and the shift counts as synchronised. "user_id", "start_time", "status" and
    // "created_at" are required.
    static ShiftModel fromJson(const QJsonObject& object);

    bool operator==(const ShiftModel&) const = default;
};
