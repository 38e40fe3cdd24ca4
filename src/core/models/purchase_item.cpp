/*
 * Converts one purchase line between the record, its column map and the object nested in the
 * server body. Costs and tax are copied as given, with no check that they agree with quantity and
 * price. Purchase::toJson calls toJson for its lines, whereas toMap and fromMap serve the row
 * form, in which the line carries its own id and that of its purchase.
 */
#include "core/models/purchase_item.h"

#include "core/models/row_readers.h"

QVariantMap PurchaseItem::toMap() const
{
    // An unset id goes through rows::orNull, so a line that has not been stored yet can still be
    // mapped.
    return {
        {QStringLiteral("id"), rows::orNull(id)}, {QStringLiteral("purchaseId"), rows::orNull(purchaseId)},
        {QStringLiteral("productId"), productId}, {QStringLiteral("productName"), productName},
        {QStringLiteral("quantity"), quantity},   {QStringLiteral("purchasePrice"), purchasePrice},
        {QStringLiteral("discount"), discount},   {QStringLiteral("taxPercentage"), taxPercentage},
        {QStringLiteral("taxAmount"), taxAmount}, {QStringLiteral("unitCost"), unitCost},
        {QStringLiteral("totalCost"), totalCost},
    };
}

QJsonObject PurchaseItem::toJson() const
{
    return {
        {QStringLiteral("productId"), productId},         {QStringLiteral("quantity"), quantity},
        {QStringLiteral("purchasePrice"), purchasePrice}, {QStringLiteral("discount"), discount},
        {QStringLiteral("taxPercentage"), taxPercentage}, {QStringLiteral("taxAmount"), taxAmount},
        {QStringLiteral("unitCost"), unitCost},           {QStringLiteral("totalCost"), totalCost},
    };
}

PurchaseItem PurchaseItem::fromMap(const rows::Row& map)
{
    PurchaseItem item;
    item.id = rows::optionalInteger(map, QStringLiteral("id"));
    item.purchaseId = rows::optionalInteger(map, QStringLiteral("purchaseId"));
    item.productId = rows::integerOr(map, QStringLiteral("productId"), 0);
    item.productName = rows::textOr(map, QStringLiteral("productName"), QStringLiteral(""));
    // Strict about the kind: an integer 2 is accepted, but a real 2.0 or the text "2" throws.
    item.quantity = rows::integerOr(map, QStringLiteral("quantity"), 0);
    // Integers count as numbers here, so a price held as integer 5 reads as 5.0.
    item.purchasePrice = rows::numberOr(map, QStringLiteral("purchasePrice"));
    item.discount = rows::numberOr(map, QStringLiteral("discount"));
    item.taxPercentage = rows::numberOr(map, QStringLiteral("taxPercentage"));
    item.taxAmount = rows::numberOr(map, QStringLiteral("taxAmount"));
    item.unitCost = rows::numberOr(map, QStringLiteral("unitCost"));
    item.totalCost = rows::numberOr(map, QStringLiteral("totalCost"));
    return item;
}
