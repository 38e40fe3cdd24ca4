#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// A SIM card the shop sells mobile load from: one row of `sims`. Its balance starts at the load
// amount bought and goes down with every load sold.
struct Sim
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString name;
    std::optional<QString> number;
    double balance = 0;
    double loadAmount = 0; // what the shop paid the operator
    double salePrice = 0;  // what the customer pays
    double margin = 0;     // sale price less load amount
    QDateTime createdOn;
    int isSynced = 0;

    QVariantMap toMap() const;
    // Reads a row or a server object leniently: ids must be integers or nothing, but texts take any
    // value's text, amounts and `isSynced` are parsed from text when they are not numbers, and a
    // missing or unreadable `createdOn` is now.
    static Sim fromMap(const rows::Row& map);

    bool operator==(const Sim&) const = default;
};
