/*
 * Calculates a line's total and converts a line to and from the JSON object kept in an order's
 * `items`.
 */
#include "core/models/order_line.h"

#include "core/models/row_readers.h"

#include <QJsonValue>

double OrderLine::lineTotal(double price, qint64 quantity, double lineDiscount)
{
    // 3 × 100 with a discount of 50 gives 250; with a discount of 350 it would be −50 and becomes
    // 0.
    const double total = price * double(quantity) - lineDiscount;
    return total < 0 ? 0 : total;
}

QJsonObject OrderLine::toJson() const
{
    // A line without a product id writes null, so the key is still present.
    QJsonObject object{
        {QStringLiteral("productId"), productId ? QJsonValue(*productId) : QJsonValue()},
        {QStringLiteral("productName"), productName},
        {QStringLiteral("price"), price},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("lineDiscount"), lineDiscount},
        {QStringLiteral("total"), total},
        {QStringLiteral("type"), type},
    };
    // Left out when absent, so an unknown cost stays distinct from a cost of 0.
    if (cost)
        object.insert(QStringLiteral("cost"), *cost);
    return object;
}

OrderLine OrderLine::fromJson(const QJsonObject& object)
{
    const QVariantMap map = object.toVariantMap();
    OrderLine line;
    line.productId = rows::optionalInteger(map, QStringLiteral("productId"));
    line.productName = rows::textOr(map, QStringLiteral("productName"));
    line.price = rows::numberOr(map, QStringLiteral("price"));
    line.quantity = rows::integerOr(map, QStringLiteral("quantity"), 0);
    line.lineDiscount = rows::numberOr(map, QStringLiteral("lineDiscount"));
    // Read as stored; lineTotal is not applied again.
    line.total = rows::numberOr(map, QStringLiteral("total"));
    line.type = rows::textOr(map, QStringLiteral("type"), QStringLiteral("product"));
    if (!rows::isNothing(map.value(QStringLiteral("cost"))))
        line.cost = rows::number(map, QStringLiteral("cost"));
    return line;
}
