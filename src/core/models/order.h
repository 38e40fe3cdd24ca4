#pragma once

#include "core/models/row_readers.h"

#include "core/models/order_line.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// A stored sale: one row of `orders`, its lines kept as JSON text in `items`.
struct Order
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    std::optional<qint64> userId;
    QString orderNumber; // "ORD" + epoch milliseconds of the checkout; unique
    std::optional<qint64> customerId;
    std::optional<QString> customerName;
    QList<OrderLine> items;
    double subtotal = 0;
    double shipping = 0;
    double tax = 0;
    double discount = 0;
    double roundoff = 0;
    double totalAmount = 0;
    double cashReceived = 0;
    double changeAmount = 0;
    QString paymentMethod;
    QString status = QStringLiteral("pending");
    QDateTime createdOn;
    int isSynced = 0;

    // One entry per column; `items` as JSON text.
    QVariantMap toMap() const;
    // The body the server takes: toMap() with `items` as the list of line objects.
    QJsonObject toJson() const;
    // Reads a row or a server map. Amounts must be numbers (text is refused); `orderNumber` and an
    // ISO `createdOn` are required; `items` must be JSON text of a list of objects, or nothing.
    static Order fromMap(const rows::Row& map);

    static QString itemsToText(const QList<OrderLine>& lines);
    static QList<OrderLine> itemsFromText(const QString& text);

    bool operator==(const Order&) const = default;
};
