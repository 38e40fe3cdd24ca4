/*
 * Maps a shift to and from its table row and reads it from the server's history. The row uses
 * camel-case keys and the server snake-case ones, so each source has its own reader. A field added
 * to the record needs an entry in toMap() and fromMap(), and in fromJson() if the server sends it.
 */
#include "core/models/shift_model.h"

#include "core/models/row_readers.h"

// An open shift has no endTime and writes it as NULL, which fromMap() reads back as none.
QVariantMap ShiftModel::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("userName"), userName},
        {QStringLiteral("cashInHand"), cashInHand},
        {QStringLiteral("startTime"), rows::dateValue(startTime)},
        {QStringLiteral("endTime"), rows::dateValue(endTime)},
        {QStringLiteral("totalSales"), totalSales},
        {QStringLiteral("totalOrders"), totalOrders},
        {QStringLiteral("status"), status},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
        {QStringLiteral("countedCash"), rows::orNull(countedCash)},
    };
}

// The required fields throw when they are missing, while totals, name and status fall back to
// defaults. A row without a status is taken as active.
ShiftModel ShiftModel::fromMap(const rows::Row& map)
{
    ShiftModel shift;
    shift.id = rows::optionalInteger(map, QStringLiteral("id"));
    shift.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    shift.userId = rows::integer(map, QStringLiteral("userId"));
    shift.userName = rows::textOr(map, QStringLiteral("userName"), QStringLiteral(""));
    shift.cashInHand = rows::numberOr(map, QStringLiteral("cashInHand"));
    shift.startTime = rows::date(map, QStringLiteral("startTime"));
    shift.endTime = rows::strictOptionalDate(map, QStringLiteral("endTime"));
    shift.totalSales = rows::numberOr(map, QStringLiteral("totalSales"));
    shift.totalOrders = rows::integerOr(map, QStringLiteral("totalOrders"), 0);
    shift.status = rows::textOr(map, QStringLiteral("status"), QStringLiteral("active"));
    shift.createdOn = rows::date(map, QStringLiteral("createdOn"));
    shift.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    // number() fails on nothing, so the column is tested first. A counted 0 is kept as 0, distinct
    // from no count, and a text still fails.
    if (!rows::isNothing(map.value(QStringLiteral("countedCash"))))
        shift.countedCash = rows::number(map, QStringLiteral("countedCash"));
    return shift;
}

// The server's "id" goes to serverId, never to id, which is the local key. countedCash is not read
// and stays empty.
ShiftModel ShiftModel::fromJson(const QJsonObject& object)
{
    const QVariantMap map = object.toVariantMap();
    ShiftModel shift;
    shift.serverId = rows::optionalInteger(map, QStringLiteral("id"));
    shift.userId = rows::integer(map, QStringLiteral("user_id"));
    shift.userName = rows::textOr(map, QStringLiteral("user_name"), QStringLiteral(""));
    shift.cashInHand = rows::numberOr(map, QStringLiteral("cash_in_hand"));
    shift.totalSales = rows::numberOr(map, QStringLiteral("total_sales"));
    shift.totalOrders = rows::integerOr(map, QStringLiteral("total_orders"), 0);
    shift.startTime = rows::date(map, QStringLiteral("start_time"));
    shift.endTime = rows::strictOptionalDate(map, QStringLiteral("end_time"));
    // Stricter than fromMap(): a reply without a status fails here and does not pass as an active
    // shift.
    shift.status = rows::text(map, QStringLiteral("status"));
    shift.createdOn = rows::date(map, QStringLiteral("created_at"));
    // The data came from the server, so there is nothing to send back.
    shift.isSynced = 1;
    return shift;
}
