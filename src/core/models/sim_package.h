#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// A load package on offer: one row of `sim_packages`. A package without a SIM is offered with
// every SIM.
struct SimPackage
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString name;
    double price = 0;
    std::optional<QString> description;
    std::optional<qint64> simId; // local id of its SIM
    QDateTime createdOn;
    int isSynced = 0;

    QVariantMap toMap() const;
    // Strict but for defaults: a missing name is "", price 0, createdOn now, isSynced 0; a price
    // given as text or a createdOn that is not ISO-8601 text fails.
    static SimPackage fromMap(const rows::Row& map);

    bool operator==(const SimPackage&) const = default;
};
