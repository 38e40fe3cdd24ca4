#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// A wallet or bank account of the shop through which the counter moves customers' money: one row
// of `digital_accounts`, with its running balance.
struct DigitalAccount
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString bankName;
    QString accountTitle;
    QString accountNumber;
    double balance = 0;
    int status = 1; // 1 active
    QDateTime createdOn;
    int isSynced = 0;

    QVariantMap toMap() const;
    // Strict but for defaults: missing texts are "", balance 0, status 1, createdOn now, isSynced
    // 0; a balance given as text or a createdOn that is not ISO-8601 text fails.
    static DigitalAccount fromMap(const rows::Row& map);
    // An account number as a log line may show it: stars, then its last four characters.
    static QString maskedNumber(const QString& accountNumber);

    bool operator==(const DigitalAccount&) const = default;
};
