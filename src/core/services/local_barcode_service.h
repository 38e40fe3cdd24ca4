#pragma once

#include "core/models/generated_barcode.h"
#include "core/services/local_store.h"

// The local store of barcode labels made for products. No operation wraps its failures: the
// database's error reaches the caller unchanged. Records are never filled from the server.
class LocalBarcodeService : public LocalStore
{
public:
    static LocalBarcodeService& instance();

    // INSERT OR REPLACE of all fourteen columns as each record holds them, id and isSynced
    // included, in one transaction: a record without an id gets a new one, a record with the id of
    // a stored row replaces it.
    QCoro::Task<void> addBarcodes(QList<GeneratedBarcode> barcodes);
    // Newest generatedAt first (the texts compared as stored).
    QCoro::Task<QList<GeneratedBarcode>> getAllBarcodes();
    QCoro::Task<QList<GeneratedBarcode>> getUnsyncedBarcodes();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);
    QCoro::Task<void> deleteBarcode(qint64 id);

    // The point of sale's scan lookup: the productId of the first record, in table order, whose
    // barcodeValue is exactly `text` and whose product is still stored and active; nothing when
    // none is. Asks for the shared connection itself, so it needs no init().
    QCoro::Task<std::optional<qint64>> findProductIdByBarcode(QString text);
    // The barcode search of the point of sale: the exact record as findProductIdByBarcode finds it,
    // else the first record, in table order, whose barcodeValue contains `text` as typed (never as a
    // pattern: "%", "_" and "\" are plain characters), again of a stored, active product only.
    QCoro::Task<std::optional<qint64>> findProductIdContaining(QString text);

    // The label sheet of `barcodes` as a PDF file (BarcodeLabelSheet::generate): its path, or
    // nothing when it could not be written. Touches no table.
    QCoro::Task<std::optional<QString>> generateBarcodePDF(QList<GeneratedBarcode> barcodes, int columns,
                                                           QString paperSize, bool showPrice, bool showProductName,
                                                           bool showCompanyName);

private:
    LocalBarcodeService() : LocalStore(QStringLiteral("generated_barcodes")) {}

    QCoro::Task<void> removeBarcode(qint64 id);
    static QCoro::Task<std::optional<qint64>> lookUp(QString text, bool orContaining);
};
