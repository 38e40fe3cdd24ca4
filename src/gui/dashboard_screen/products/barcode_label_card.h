#pragma once

#include "core/models/generated_barcode.h"

#include <QFrame>

#include <optional>

class BarcodeSymbol;

// One label of a barcode record as the preview shows it: the sequence tag, the company name, the
// product name, the price, the barcode and the SKU, from the record's own texts. The barcode is
// drawn by the shared value and symbology rules; a value its symbology cannot encode shows a
// barcode-like icon over the value instead.
class BarcodeLabelCard : public QFrame
{
    Q_OBJECT

public:
    struct Options
    {
        bool showCompanyName = true;
        bool showProductName = true;
        bool showPrice = true;
    };

    BarcodeLabelCard(const GeneratedBarcode& record, Options options, QWidget* parent = nullptr);

    // The card shows the fallback in place of the barcode.
    bool isFallback() const { return m_fallback; }

    // "#" and the sequence number padded on the left with "0" to three digits.
    static QString sequenceTag(qint64 sequenceNumber);

private:
    QWidget* buildSymbol(const GeneratedBarcode& record);
    QWidget* buildFallback(const QString& value);

    bool m_fallback = false;
};
