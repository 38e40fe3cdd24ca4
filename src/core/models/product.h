#pragma once

#include "core/models/row_readers.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

// One row of `products`: what the shop sells, with its prices and stock. The same map form travels
// inside held carts and comes back from the server's product list.
struct Product
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    QString name;
    QString sku;      // unique in the table
    QString category; // the category's name, not its id
    QString brand;
    double purchasePrice = 0;
    double salePrice = 0;
    std::optional<double> margin;
    QString unit;
    int quantity = 0;
    QString createdBy;
    std::optional<QString> description;
    std::optional<double> discountValue;
    int quantityAlert = 0;
    QString productType = QStringLiteral("product"); // the point of sale uses "service" for its service lines
    int status = 1;                                  // 1 active; any other value inactive
    std::optional<QString> imagePath;
    QDateTime createdOn;
    int isSynced = 0;

    // The margin as entered, else the difference of the two prices.
    double finalMargin() const;

    // One entry per column. `margin` is always finalMargin(), so a stored margin is never NULL;
    // a missing description is written as "" and a missing discount as 0.
    QVariantMap toMap() const;
    // Reads a row, a server product or a held-cart line alike. Numbers are lenient (a numeric text
    // counts); a sale price of 0 falls back to "price"; a missing or unparsable `createdOn` is now.
    static Product fromMap(const rows::Row& map);

    bool operator==(const Product&) const = default;
};
