/*
 * Builds receipt lines from two sources: a live cart line, whose computed amounts are taken over,
 * and a stored map, whose gaps are filled with defaults. storedNumber separates a missing value
 * from a wrong one, so that only the first is defaulted.
 */
#include "core/models/receipt_item.h"

#include "core/models/cart_item.h"
#include "core/models/row_readers.h"
#include "core/pos_error.h"

#include <cmath>
#include <optional>

namespace {

// A number under `key`, none when the key is missing or holds nothing; anything else is refused.
std::optional<double> storedNumber(const QVariantMap& line, const QString& key)
{
    const QVariant value = line.value(key);
    if (rows::isNothing(value))
        return std::nullopt;
    bool isNumber = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        isNumber = true;
        break;
    default:
        break;
    }
    const double number = value.toDouble();
    // Infinity and NaN have a numeric type, so they need a test of their own.
    if (!isNumber || !std::isfinite(number))
        throw PosError(QStringLiteral("The line value \"%1\" is not a number").arg(key));
    return number;
}

} // namespace

ReceiptItem ReceiptItem::fromCartItem(const CartItem& item)
{
    return {item.product.name, item.quantity, item.unitPrice(), item.netAmount()};
}

ReceiptItem ReceiptItem::fromOrderLine(const QVariantMap& line)
{
    ReceiptItem item;
    const QVariant name = line.value(QStringLiteral("productName"));
    item.productName = rows::isNothing(name) ? QString() : name.toString();
    item.quantity = qint64(std::trunc(storedNumber(line, QStringLiteral("quantity")).value_or(1)));
    item.price = storedNumber(line, QStringLiteral("price")).value_or(0);
    // Must come last, as it uses the cut quantity: 2.7 at price 3 with no total gives 2 * 3 = 6,
    // not 8.1.
    item.total = storedNumber(line, QStringLiteral("total")).value_or(double(item.quantity) * item.price);
    return item;
}
