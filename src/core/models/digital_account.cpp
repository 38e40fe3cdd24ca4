/*
 * Converts an account to and from the key-value form of its table row, and masks account numbers.
 * toMap and fromMap spell out the same nine keys separately, so a renamed or added column must
 * change in both or its value is lost on the way back. Neither touches the database, and the
 * balance is carried as it stands, without any calculation.
 */
#include "core/models/digital_account.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

QVariantMap DigitalAccount::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("bankName"), bankName},
        {QStringLiteral("accountTitle"), accountTitle},
        {QStringLiteral("accountNumber"), accountNumber},
        {QStringLiteral("balance"), balance},
        {QStringLiteral("status"), status},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

DigitalAccount DigitalAccount::fromMap(const rows::Row& map)
{
    const QString createdOnKey = QStringLiteral("createdOn");
    DigitalAccount account;
    account.id = rows::optionalInteger(map, QStringLiteral("id"));
    account.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    account.bankName = rows::textOr(map, QStringLiteral("bankName"));
    account.accountTitle = rows::textOr(map, QStringLiteral("accountTitle"));
    account.accountNumber = rows::textOr(map, QStringLiteral("accountNumber"));
    account.balance = rows::numberOr(map, QStringLiteral("balance"));
    account.status = int(rows::integerOr(map, QStringLiteral("status"), 1));
    account.createdOn = rows::dateOrNow(map, createdOnKey);
    account.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return account;
}

QString DigitalAccount::maskedNumber(const QString& accountNumber)
{
    // Four characters or fewer would be shown whole by the rule below, so they become stars only:
    // "1234" gives "****".
    if (accountNumber.size() <= 4)
        return QString(accountNumber.size(), QLatin1Char('*'));
    // The length is kept: "12345678" gives "****5678".
    return QString(accountNumber.size() - 4, QLatin1Char('*')) + accountNumber.right(4);
}
