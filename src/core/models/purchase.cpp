/*
 * Moves a purchase between the record, its column map and the server's JSON body. The two writers
 * differ on purpose in scope: toMap leaves out the lines, toJson puts them in and drops the local
 * fields. Amounts are carried over as they stand; nothing here recomputes a total from the lines.
 * Reading is strict, so a field of the wrong kind throws and no half-filled purchase is returned.
 */
#include "core/models/purchase.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

#include <QJsonArray>

QVariantMap Purchase::toMap() const
{
    // "status" is the order's progress text and "status_" the active flag; mixing up the two keys
    // would write a number into a text field. An invalid date becomes an empty variant through
    // rows::dateValue.
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("supplierId"), supplierId},
        {QStringLiteral("supplierName"), supplierName},
        {QStringLiteral("purchaseDate"), rows::dateValue(purchaseDate)},
        {QStringLiteral("reference"), reference},
        {QStringLiteral("orderTax"), orderTax},
        {QStringLiteral("discount"), discount},
        {QStringLiteral("shipping"), shipping},
        {QStringLiteral("status"), status},
        {QStringLiteral("paymentStatus"), paymentStatus},
        {QStringLiteral("description"), rows::orNull(description)},
        {QStringLiteral("subtotal"), subtotal},
        {QStringLiteral("totalAmount"), totalAmount},
        {QStringLiteral("paidAmount"), paidAmount},
        {QStringLiteral("dueAmount"), dueAmount},
        {QStringLiteral("status_"), rows::flagValue(status_)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

QJsonObject Purchase::toJson() const
{
    QJsonArray lines;
    // Each line builds its own object, and the array keeps the order of `items`.
    for (const PurchaseItem& item : items)
        lines.append(item.toJson());
    // A missing description is sent as an explicit JSON null, so the key is present in the body
    // either way.
    return {
        {QStringLiteral("supplierId"), supplierId},
        {QStringLiteral("purchaseDate"), dates::toIso(purchaseDate)},
        {QStringLiteral("reference"), reference},
        {QStringLiteral("orderTax"), orderTax},
        {QStringLiteral("discount"), discount},
        {QStringLiteral("shipping"), shipping},
        {QStringLiteral("status"), status},
        {QStringLiteral("paymentStatus"), paymentStatus},
        {QStringLiteral("description"), description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("subtotal"), subtotal},
        {QStringLiteral("totalAmount"), totalAmount},
        {QStringLiteral("paidAmount"), paidAmount},
        {QStringLiteral("dueAmount"), dueAmount},
        {QStringLiteral("items"), lines},
    };
}

Purchase Purchase::fromMap(const rows::Row& map)
{
    Purchase purchase;
    purchase.id = rows::optionalInteger(map, QStringLiteral("id"));
    purchase.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    // A missing supplier gives 0, while a supplier id held as text or as a real throws.
    purchase.supplierId = rows::integerOr(map, QStringLiteral("supplierId"), 0);
    purchase.supplierName = rows::textOr(map, QStringLiteral("supplierName"), QStringLiteral(""));
    // Each absent date reads the clock by itself, so the purchase date and `createdOn` of one map
    // may differ slightly.
    purchase.purchaseDate = rows::dateOrNow(map, QStringLiteral("purchaseDate"));
    purchase.reference = rows::textOr(map, QStringLiteral("reference"), QStringLiteral(""));
    purchase.orderTax = rows::numberOr(map, QStringLiteral("orderTax"));
    purchase.discount = rows::numberOr(map, QStringLiteral("discount"));
    purchase.shipping = rows::numberOr(map, QStringLiteral("shipping"));
    // The fallbacks repeat the defaults of the struct and must change together with them, or a new
    // purchase and a row without these fields would disagree.
    purchase.status = rows::textOr(map, QStringLiteral("status"), QStringLiteral("Pending"));
    purchase.paymentStatus = rows::textOr(map, QStringLiteral("paymentStatus"), QStringLiteral("Unpaid"));
    purchase.description = rows::optionalText(map, QStringLiteral("description"));
    purchase.subtotal = rows::numberOr(map, QStringLiteral("subtotal"));
    purchase.totalAmount = rows::numberOr(map, QStringLiteral("totalAmount"));
    purchase.paidAmount = rows::numberOr(map, QStringLiteral("paidAmount"));
    purchase.dueAmount = rows::numberOr(map, QStringLiteral("dueAmount"));
    // Only a numeric 1 gives true, so a map without this key yields an inactive record even though
    // the member defaults to true.
    purchase.status_ = rows::flag(map, QStringLiteral("status_"));
    purchase.createdOn = rows::dateOrNow(map, QStringLiteral("createdOn"));
    purchase.isSynced = int(rows::integerOr(map, QStringLiteral("isSynced"), 0));
    return purchase;
}
