#include "models/generated_barcode.h"

#include "models/row_readers.h"

namespace {

// Any number, taken as a real; nothing is refused like any other value of the wrong kind.
double requiredNumber(const QVariantMap& map, const QString& key)
{
    if (rows::isNothing(map.value(key)))
        throw rows::ReadError(QStringLiteral("Field \"%1\" must be a number, not nothing").arg(key).toStdString());
    return rows::numberOr(map, key);
}

} // namespace

GeneratedBarcode GeneratedBarcode::fromMap(const QVariantMap& map)
{
    GeneratedBarcode barcode;
    barcode.id = rows::optionalInteger(map, QStringLiteral("id"));
    barcode.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    barcode.productId = rows::integer(map, QStringLiteral("productId"));
    barcode.productName = rows::text(map, QStringLiteral("productName"));
    barcode.sku = rows::text(map, QStringLiteral("sku"));
    barcode.barcodeValue = rows::text(map, QStringLiteral("barcodeValue"));
    barcode.barcodeFormat = rows::text(map, QStringLiteral("barcodeFormat"));
    barcode.price = requiredNumber(map, QStringLiteral("price"));
    barcode.companyName = rows::text(map, QStringLiteral("companyName"));
    barcode.sequenceNumber = rows::integer(map, QStringLiteral("sequenceNumber"));
    barcode.quantity = rows::integer(map, QStringLiteral("quantity"));
    barcode.paperSize = rows::text(map, QStringLiteral("paperSize"));
    barcode.generatedAt = rows::text(map, QStringLiteral("generatedAt"));
    barcode.isSynced = int(rows::integer(map, QStringLiteral("isSynced")));
    return barcode;
}
