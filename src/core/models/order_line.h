#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One sold line of an order, stored inside the order's `items` JSON text. Every writer writes all
// seven keys (a service line sold at checkout also "cost"); receipts, the sales dashboard and the
// reports read them.
struct OrderLine
{
    std::optional<qint64> productId; // the product's server id; none while the product has none
    QString productName;
    double price = 0;
    qint64 quantity = 0;
    double lineDiscount = 0;
    double total = 0;
    QString type = QStringLiteral("product");
    // What the shop paid for a service line, so profit counts what it really earned; none for a
    // product line (its cost is the product's purchase price).
    std::optional<double> cost;

    // price × quantity − lineDiscount, never below 0.
    static double lineTotal(double price, qint64 quantity, double lineDiscount);

    QJsonObject toJson() const;
    // Reads one element of `items`; throws rows::ReadError when a key has the wrong kind.
    static OrderLine fromJson(const QJsonObject& object);

    bool operator==(const OrderLine&) const = default;
};
