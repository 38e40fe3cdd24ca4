/*
 * Converts a transfer to and from the key-value form of its table row. Both directions name the
 * same thirteen columns by hand, so they must be changed together. No balance moves here and no
 * value is checked against another: type, fee and total pass through as they were stored.
 */
#include "core/models/digital_transaction.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

QVariantMap DigitalTransaction::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("accountId"), accountId},
        {QStringLiteral("type"), type},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("fee"), fee},
        {QStringLiteral("totalAmount"), totalAmount},
        {QStringLiteral("customerPhone"), rows::orNull(customerPhone)},
        {QStringLiteral("description"), rows::orNull(description)},
        {QStringLiteral("paymentMode"), rows::orNull(paymentMode)},
        {QStringLiteral("feePaymentMethod"), rows::orNull(feePaymentMethod)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

DigitalTransaction DigitalTransaction::fromMap(const rows::Row& map)
{
    const QString createdOnKey = QStringLiteral("createdOn");
    DigitalTransaction transaction;
    transaction.id = rows::optionalInteger(map, QStringLiteral("id"));
    transaction.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    // The one field here without a fallback: a default of 0 would tie the transfer to an account
    // nobody chose.
    transaction.accountId = rows::integer(map, QStringLiteral("accountId"));
    transaction.type = rows::textOr(map, QStringLiteral("type"));
    // Each amount is read by itself. A row with amount 500 and fee 10 but no totalAmount reads a
    // total of 0, not a computed one.
    transaction.amount = rows::numberOr(map, QStringLiteral("amount"));
    transaction.fee = rows::numberOr(map, QStringLiteral("fee"));
    transaction.totalAmount = rows::numberOr(map, QStringLiteral("totalAmount"));
    // These four stay optional so that a NULL column is still told apart from a text and goes back
    // as NULL through toMap.
    transaction.customerPhone = rows::optionalText(map, QStringLiteral("customerPhone"));
    transaction.description = rows::optionalText(map, QStringLiteral("description"));
    transaction.paymentMode = rows::optionalText(map, QStringLiteral("paymentMode"));
    transaction.feePaymentMethod = rows::optionalText(map, QStringLiteral("feePaymentMethod"));
    transaction.createdOn = rows::dateOrNow(map, createdOnKey);
    transaction.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return transaction;
}
