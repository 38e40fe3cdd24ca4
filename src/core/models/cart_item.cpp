#include "core/models/cart_item.h"

#include "core/models/row_readers.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

QJsonValue jsonOf(const std::optional<qint64>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue jsonOf(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue jsonOf(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A number, or nothing for a missing key or null; text is not a number here.
std::optional<double> optionalNumber(const QVariantMap& map, const QString& key)
{
    if (rows::isNothing(map.value(key)))
        return std::nullopt;
    return rows::number(map, key);
}

} // namespace

namespace money {

qint64 toCents(double amount)
{
    return std::isfinite(amount) ? std::llround(amount * 100.0) : 0;
}

double fromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace money

double CartItem::unitPrice() const
{
    return customPrice.value_or(product.salePrice);
}

double CartItem::grossPrice() const
{
    return unitPrice() * double(quantity);
}

qint64 CartItem::netCents() const
{
    return std::max<qint64>(0, money::toCents(grossPrice() - lineDiscount));
}

double CartItem::netAmount() const
{
    return money::fromCents(netCents());
}

QJsonObject CartItem::toJson() const
{
    return {
        {QStringLiteral("product"), QJsonObject::fromVariantMap(product.toMap())},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("customPrice"), jsonOf(customPrice)},
        {QStringLiteral("lineDiscount"), lineDiscount},
        {QStringLiteral("simId"), jsonOf(simId)},
        {QStringLiteral("packageId"), jsonOf(packageId)},
        {QStringLiteral("accountId"), jsonOf(accountId)},
        {QStringLiteral("digitalTxType"), jsonOf(digitalTxType)},
        {QStringLiteral("fee"), jsonOf(fee)},
        {QStringLiteral("paymentMode"), jsonOf(paymentMode)},
        {QStringLiteral("feePaymentMethod"), jsonOf(feePaymentMethod)},
        {QStringLiteral("customerPhone"), jsonOf(customerPhone)},
    };
}

CartItem CartItem::fromJson(const QJsonObject& object)
{
    const QJsonValue product = object.value(QStringLiteral("product"));
    if (!product.isObject())
        throw rows::ReadError("A held line has no product");
    const QVariantMap map = object.toVariantMap();
    CartItem item;
    item.product = Product::fromMap(product.toObject().toVariantMap());
    item.quantity = int(rows::integerOr(map, QStringLiteral("quantity"), 1));
    item.customPrice = optionalNumber(map, QStringLiteral("customPrice"));
    item.lineDiscount = rows::numberOr(map, QStringLiteral("lineDiscount"));
    item.simId = rows::optionalInteger(map, QStringLiteral("simId"));
    item.packageId = rows::optionalInteger(map, QStringLiteral("packageId"));
    item.accountId = rows::optionalInteger(map, QStringLiteral("accountId"));
    item.digitalTxType = rows::optionalText(map, QStringLiteral("digitalTxType"));
    item.fee = optionalNumber(map, QStringLiteral("fee"));
    item.paymentMode = rows::optionalText(map, QStringLiteral("paymentMode"));
    item.feePaymentMethod = rows::optionalText(map, QStringLiteral("feePaymentMethod"));
    item.customerPhone = rows::optionalText(map, QStringLiteral("customerPhone"));
    return item;
}
