#pragma once

#include <QString>
#include <QVariantMap>

struct CartItem;

// One printed line of a receipt.
struct ReceiptItem
{
    QString productName;
    qint64 quantity = 0;
    double price = 0; // unit price
    double total = 0; // line total

    // A cart line as sold: the custom price (else the product's sale price) and the line net amount.
    static ReceiptItem fromCartItem(const CartItem& item);
    // A stored line map as checkout or the server wrote it: a missing name is empty, a missing
    // quantity 1 (a fraction is cut to its whole part), a missing price 0 and a missing total the
    // quantity times the price. A quantity, price or total that is present but not a number throws
    // a PosError naming the key.
    static ReceiptItem fromOrderLine(const QVariantMap& line);

    bool operator==(const ReceiptItem&) const = default;
};
