#pragma once

#include "core/barcodes/barcode_symbology.h"

#include <QString>

// How a barcode record's value becomes a symbol, the same on the label sheet and the previews, and
// the value the create form proposes for a SKU.
class BarcodeRules
{
public:
    BarcodeRules() = delete;

    // The format text of an EAN-13 record and of a QR record; any other text draws Code 128.
    static inline const QString kEan13Format = QStringLiteral("EAN13");
    static inline const QString kQrFormat = QStringLiteral("QR Code");

    // The symbology a record's format draws; the texts compare exactly.
    static BarcodeSymbology getBarcodeType(const QString& format);

    // The value handed to the symbology. For "EAN13": the digits only, padded on the left with "0"
    // or cut to twelve (the symbol adds the check digit). Any other format: the value unchanged.
    static QString sanitizeBarcodeValue(const QString& value, const QString& format);

    // The EAN-13 check digit of twelve digits.
    static int ean13CheckDigit(const QString& twelveDigits);

    // What a scanner reads back from the symbol of a record: for "EAN13" the twelve digits of the
    // value rule and their check digit, otherwise the value unchanged.
    static QString scannedValue(const QString& value, const QString& format);

    // The automatic barcode value of a SKU: its digits, then the epoch milliseconds of the
    // application's clock from the eighth digit on, cut to twelve or padded on the right with "0".
    static QString generateBarcodeFromSku(const QString& sku);
};
