/*
 * Writes one barcode record through the barcode store and blocks until that is finished; apart
 * from the product id and code, its fields are fixed.
 */
#pragma once

#include "core/models/generated_barcode.h"
#include "core/services/local_barcode_service.h"
#include "support/await.h"

#include <QString>

// Stores a barcode record giving `productId` the code `value`, as printing a label does.
inline void storeBarcodeLabel(qint64 productId, const QString& value)
{
    GeneratedBarcode barcode;
    barcode.productId = productId;
    barcode.productName = QStringLiteral("Label");
    barcode.sku = QStringLiteral("SKU");
    barcode.barcodeValue = value;
    barcode.barcodeFormat = QStringLiteral("Code128");
    barcode.companyName = QStringLiteral("Shop");
    barcode.paperSize = QStringLiteral("A4");
    barcode.generatedAt = QStringLiteral("2026-01-05T09:00:00.000");
    // Awaited on each call, so a test need not open the store first.
    await(LocalBarcodeService::instance().init());
    await(LocalBarcodeService::instance().addBarcodes({barcode}));
}
