#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// Money put into or taken out of the drawer apart from a sale: one row of `cash_transactions`.
// A movement is never changed once recorded.
struct CashTransaction
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString type; // "cash_in" or "cash_out"
    double amount = 0;
    std::optional<QString> note;
    QDateTime createdOn;
    int isSynced = 0;

    // The seven columns, keyed by name; `createdOn` as ISO text.
    QVariantMap toMap() const;
    // Reads a row or an object of the server's list. "amount" may be a number or a numeric text
    // (anything unreadable gives 0); a missing "createdOn" gives now; a missing "isSynced" gives 1,
    // since the server's objects carry none and are synchronised by definition.
    static CashTransaction fromMap(const rows::Row& map);

    bool operator==(const CashTransaction&) const = default;
};
