#pragma once

#include "core/models/generated_barcode.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The barcode-record calls of the vendor's service. Barcode records are the one family that travels
// in bulk.
class RemoteBarcodeService
{
public:
    // POST /barcodes/bulk with {"barcodes": [...]} in the given order. Only 201 succeeds and answers the
    // reply's "ids", which callers pair with the records by position; a 201 without "ids" fails with
    // "Server did not return IDs", any other status (200 included) with "Failed to bulk sync barcodes".
    static QCoro::Task<QList<qint64>> bulkCreateBarcodes(QList<GeneratedBarcode> barcodes, QString token);
    // DELETE /barcodes/{id}; true on 200, otherwise "Failed to delete barcode".
    static QCoro::Task<bool> deleteBarcode(qint64 id, QString token);

    // The record as the server takes it: productId, productName, sku, barcodeValue, barcodeFormat,
    // price, companyName, sequenceNumber, quantity, paperSize, generatedAt (no ids, no sync flag).
    static QJsonObject toServerJson(const GeneratedBarcode& barcode);
};
