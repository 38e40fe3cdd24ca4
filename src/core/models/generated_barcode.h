#pragma once

#include "core/models/row_readers.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One row of `generated_barcodes`: a label made for a product, holding the value its barcode
// encodes and what is printed beside it. The barcode store writes the columns itself, so there is
// no map form.
struct GeneratedBarcode
{
    std::optional<qint64> id;
    std::optional<qint64> serverId;
    qint64 productId = 0; // the product's local id
    QString productName;
    QString sku;
    QString barcodeValue; // as scanned at the point of sale
    QString barcodeFormat;
    double price = 0;
    QString companyName;
    qint64 sequenceNumber = 0;
    qint64 quantity = 0;
    QString paperSize;
    QString generatedAt; // ISO text, kept as text
    int isSynced = 0;

    // Every field but the two ids is required and must already be of its kind (`price` may be any
    // number), so a row with NULL in any of them cannot be read.
    static GeneratedBarcode fromMap(const rows::Row& map);

    bool operator==(const GeneratedBarcode&) const = default;
};
