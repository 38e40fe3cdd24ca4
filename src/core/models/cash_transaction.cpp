#include "core/models/cash_transaction.h"

#include "core/models/row_readers.h"

namespace {

// A number, or text read as a decimal number (0 when it spells none); nothing gives 0. Any other
// kind of value (a flag, a list) is refused rather than read as 0.
double amountOf(const rows::Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (!rows::isNothing(value) && !rows::isNumber(value) && !rows::isText(value))
        throw rows::ReadError(QStringLiteral("Field \"%1\" must be a number or a numeric text").arg(key).toStdString());
    return rows::lenientReal(value);
}

} // namespace

QVariantMap CashTransaction::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("type"), type},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("note"), rows::orNull(note)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

CashTransaction CashTransaction::fromMap(const rows::Row& map)
{
    CashTransaction transaction;
    transaction.id = rows::optionalInteger(map, QStringLiteral("id"));
    transaction.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    transaction.type = rows::textOr(map, QStringLiteral("type"), QStringLiteral(""));
    transaction.amount = amountOf(map, QStringLiteral("amount"));
    transaction.note = rows::optionalText(map, QStringLiteral("note"));
    transaction.createdOn = rows::dateOrNow(map, QStringLiteral("createdOn"));
    transaction.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 1));
    return transaction;
}
