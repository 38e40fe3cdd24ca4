#pragma once

#include "core/models/row_readers.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// One line of a purchase: one row of `purchase_items`, tied to its purchase by `purchaseId`. A line
// has no server id, sync flag or creation time of its own: those columns keep their defaults.
struct PurchaseItem
{
    std::optional<qint64> id;
    std::optional<qint64> purchaseId; // local id of its purchase; set when the line is written
    qint64 productId = 0;             // local id of the product bought
    QString productName;
    qint64 quantity = 0;
    double purchasePrice = 0;
    double discount = 0;
    double taxPercentage = 0;
    double taxAmount = 0;
    double unitCost = 0;
    double totalCost = 0;

    // The eleven columns above, keyed by name.
    QVariantMap toMap() const;
    // The line inside the server's purchase body: no ids, no product name.
    QJsonObject toJson() const;
    // Reads a row: ids integer or nothing; productId and quantity integer (nothing gives 0); amounts
    // numbers (text is refused, nothing gives 0).
    static PurchaseItem fromMap(const rows::Row& map);

    bool operator==(const PurchaseItem&) const = default;
};
