/*
 * Converts a product to and from its keyed map. Reading passes prices, stock and state numbers
 * through the lenient readers, which turn unusable values into 0, while ids and texts of a wrong
 * kind throw. Writing fills some gaps, so a map that is written and read again can differ from the
 * first record: an unset margin, description or discount comes back as a set value.
 */
#include "core/models/product.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"

namespace {

// Missing stays missing; anything else is read as a lenient real.
std::optional<double> optionalLenientReal(const rows::Row& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (rows::isNothing(value))
        return std::nullopt;
    // Text that is no number gives 0 here, not none, so such a margin counts as entered.
    return rows::lenientReal(value);
}

} // namespace

double Product::finalMargin() const
{
    // With prices 8 and 10 and no margin the result is 2; an entered margin of 0 stays 0.
    return margin.value_or(salePrice - purchasePrice);
}

QVariantMap Product::toMap() const
{
    return {
        {QStringLiteral("id"), rows::orNull(id)},
        {QStringLiteral("serverId"), rows::orNull(serverId)},
        {QStringLiteral("name"), name},
        {QStringLiteral("sku"), sku},
        {QStringLiteral("category"), category},
        {QStringLiteral("brand"), brand},
        {QStringLiteral("purchasePrice"), purchasePrice},
        {QStringLiteral("salePrice"), salePrice},
        {QStringLiteral("margin"), finalMargin()},
        {QStringLiteral("unit"), unit},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("createdBy"), createdBy},
        {QStringLiteral("description"), description.value_or(QString(""))},
        {QStringLiteral("discountValue"), discountValue.value_or(0.0)},
        {QStringLiteral("quantityAlert"), quantityAlert},
        {QStringLiteral("productType"), productType},
        {QStringLiteral("status"), status},
        {QStringLiteral("imagePath"), rows::orNull(imagePath)},
        {QStringLiteral("createdOn"), rows::dateValue(createdOn)},
        {QStringLiteral("isSynced"), isSynced},
    };
}

Product Product::fromMap(const rows::Row& map)
{
    Product product;
    product.id = rows::optionalInteger(map, QStringLiteral("id"));
    product.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    product.name = rows::textOr(map, QStringLiteral("name"));
    product.sku = rows::textOr(map, QStringLiteral("sku"));
    product.category = rows::textOr(map, QStringLiteral("category"));
    product.brand = rows::textOr(map, QStringLiteral("brand"));
    product.purchasePrice = rows::lenientReal(map, QStringLiteral("purchasePrice"));
    // The second lookup runs for a stored 0 as well as for a missing or unreadable price, since
    // the lenient reader gives 0 for all of these.
    product.salePrice = rows::lenientReal(map, QStringLiteral("salePrice"));
    // Server objects name the selling price "price".
    if (product.salePrice == 0)
        product.salePrice = rows::lenientReal(map, QStringLiteral("price"));
    product.margin = optionalLenientReal(map, QStringLiteral("margin"));
    product.unit = rows::textOr(map, QStringLiteral("unit"));
    // Whole numbers only: the text "12" gives 12, but the text "3.5" or a real 3.0 gives 0.
    product.quantity = int(rows::lenientInteger(map, QStringLiteral("quantity")));
    product.createdBy = rows::textOr(map, QStringLiteral("createdBy"));
    product.description = rows::optionalText(map, QStringLiteral("description"));
    product.discountValue = optionalLenientReal(map, QStringLiteral("discountValue"));
    product.quantityAlert = int(rows::lenientInteger(map, QStringLiteral("quantityAlert")));
    // The fallback replaces a missing value only; an empty text is kept as it is.
    product.productType = rows::textOr(map, QStringLiteral("productType"), QStringLiteral("product"));
    // A row without a status reads as 0, which is inactive, although a newly built Product starts
    // at 1.
    product.status = int(rows::lenientInteger(map, QStringLiteral("status")));
    product.imagePath = rows::optionalText(map, QStringLiteral("imagePath"));
    // The clock is read only when needed: reading it costs more than parsing the stored text.
    const std::optional<QDateTime> createdOn = rows::optionalDate(map, QStringLiteral("createdOn"));
    product.createdOn = createdOn ? *createdOn : dates::now();
    product.isSynced = int(rows::lenientInteger(map, QStringLiteral("isSynced")));
    return product;
}
