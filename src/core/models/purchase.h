#pragma once

#include "core/models/row_readers.h"

#include "core/models/purchase_item.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// An order the shop places with a supplier: one row of `purchases`. Its lines live in
// `purchase_items`; `items` is not a column, and the store attaches the stored lines on reading.
struct Purchase
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    qint64 supplierId = 0;
    QString supplierName; // the supplier's name as it was at the time of the purchase
    QDateTime purchaseDate;
    QString reference; // unique among the stored purchases
    QList<PurchaseItem> items;
    double orderTax = 0;
    double discount = 0;
    double shipping = 0;
    QString status = QStringLiteral("Pending");
    QString paymentStatus = QStringLiteral("Unpaid");
    std::optional<QString> description;
    double subtotal = 0;
    double totalAmount = 0;
    double paidAmount = 0;
    double dueAmount = 0;
    bool status_ = true; // the record's active flag, column "status_"
    QDateTime createdOn;
    int isSynced = 0;

    // The nineteen columns, keyed by name (no `items`); dates as ISO text, `status_` as 1 or 0.
    QVariantMap toMap() const;
    // The server body: no ids, supplier name, `status_`, creation time or sync flag; the lines as
    // their own server form under "items".
    QJsonObject toJson() const;
    // Reads a row or a server map and leaves `items` empty. Amounts must be numbers (text is
    // refused); a missing date gives now, one that is not ISO-8601 text fails.
    static Purchase fromMap(const rows::Row& map);

    bool operator==(const Purchase&) const = default;
};
