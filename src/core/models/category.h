#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// One row of `categories`: a name that products are filed under (products keep the name, not the id).
struct Category
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString name; // unique in the table
    bool status = true;
    QDateTime createdOn;
    int isSynced = 0;

    // One entry per column; `status` as 1 or 0.
    QVariantMap toMap() const;
    // `name` and an ISO `createdOn` are required; `status` is true only for the number 1; a missing
    // `isSynced` reads 0.
    static Category fromMap(const rows::Row& map);

    bool operator==(const Category&) const = default;
};
