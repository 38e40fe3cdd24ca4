/*
 * Reads a stored label row into a struct, in one direction only. The readers used for everything
 * but the ids take no default, so the first missing or wrongly typed column ends the read and no
 * partly filled label is returned.
 */
#include "core/models/generated_barcode.h"

#include "core/models/row_readers.h"

GeneratedBarcode GeneratedBarcode::fromMap(const rows::Row& map)
{
    GeneratedBarcode barcode;
    barcode.id = rows::optionalInteger(map, QStringLiteral("id"));
    barcode.serverId = rows::optionalInteger(map, QStringLiteral("serverId"));
    barcode.productId = rows::integer(map, QStringLiteral("productId"));
    barcode.productName = rows::text(map, QStringLiteral("productName"));
    barcode.sku = rows::text(map, QStringLiteral("sku"));
    barcode.barcodeValue = rows::text(map, QStringLiteral("barcodeValue"));
    barcode.barcodeFormat = rows::text(map, QStringLiteral("barcodeFormat"));
    barcode.price = rows::number(map, QStringLiteral("price"));
    barcode.companyName = rows::text(map, QStringLiteral("companyName"));
    barcode.sequenceNumber = rows::integer(map, QStringLiteral("sequenceNumber"));
    barcode.quantity = rows::integer(map, QStringLiteral("quantity"));
    barcode.paperSize = rows::text(map, QStringLiteral("paperSize"));
    // Kept unparsed, so a malformed time is not noticed here.
    barcode.generatedAt = rows::text(map, QStringLiteral("generatedAt"));
    // Required here, whereas the other records fall back to 0.
    barcode.isSynced = int(rows::integer(map, QStringLiteral("isSynced")));
    return barcode;
}
