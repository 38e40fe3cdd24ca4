#pragma once

// The symbols the application draws: labels, previews and receipts.
enum class BarcodeSymbology {
    Code128,
    Ean13,
    QrCode,
};
