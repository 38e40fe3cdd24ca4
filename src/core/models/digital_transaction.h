#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// One transfer on a digital account, recorded at checkout: one row of `digital_transactions`.
// How it moves the account's balance: LocalDigitalBankingService::processTransaction.
struct DigitalTransaction
{
    std::optional<qint64> id;
    std::optional<qint64> serverId; // never filled: a pushed transfer is only marked
    qint64 accountId = 0;           // local id of the account
    QString type;                   // "Cash In" or "Cash Out"
    double amount = 0;
    double fee = 0;
    double totalAmount = 0;
    std::optional<QString> customerPhone;
    std::optional<QString> description;
    std::optional<QString> paymentMode;      // the checkout writes "Account"
    std::optional<QString> feePaymentMethod; // "Cash" or "Account"
    QDateTime createdOn;
    int isSynced = 0;

    static QString cashIn() { return QStringLiteral("Cash In"); }
    static QString cashOut() { return QStringLiteral("Cash Out"); }

    QVariantMap toMap() const;
    // Strict but for defaults: `accountId` is required; a missing type is "", amounts 0, createdOn
    // now, isSynced 0; an amount given as text or a createdOn that is not ISO-8601 text fails.
    static DigitalTransaction fromMap(const rows::Row& map);

    bool operator==(const DigitalTransaction&) const = default;
};
