#include "core/services/local_barcode_service.h"

#include "core/models/row_readers.h"
#include "core/services/barcode_label_sheet.h"
#include "core/services/database/database_service.h"

namespace {

QVariantMap barcodeRow(const GeneratedBarcode& barcode)
{
    return {
        {QStringLiteral("id"), rows::orNull(barcode.id)},
        {QStringLiteral("serverId"), rows::orNull(barcode.serverId)},
        {QStringLiteral("productId"), barcode.productId},
        {QStringLiteral("productName"), barcode.productName},
        {QStringLiteral("sku"), barcode.sku},
        {QStringLiteral("barcodeValue"), barcode.barcodeValue},
        {QStringLiteral("barcodeFormat"), barcode.barcodeFormat},
        {QStringLiteral("price"), barcode.price},
        {QStringLiteral("companyName"), barcode.companyName},
        {QStringLiteral("sequenceNumber"), barcode.sequenceNumber},
        {QStringLiteral("quantity"), barcode.quantity},
        {QStringLiteral("paperSize"), barcode.paperSize},
        {QStringLiteral("generatedAt"), barcode.generatedAt},
        {QStringLiteral("isSynced"), barcode.isSynced},
    };
}

} // namespace

LocalBarcodeService& LocalBarcodeService::instance()
{
    static LocalBarcodeService service;
    return service;
}

QCoro::Task<void> LocalBarcodeService::addBarcodes(QList<GeneratedBarcode> barcodes)
{
    QList<QVariantMap> rows;
    rows.reserve(barcodes.size());
    for (const GeneratedBarcode& barcode : barcodes)
        rows.append(barcodeRow(barcode));
    const DbHandle connection = db();
    auto storing = connection->transaction([rows](QSqlDatabase& handle) {
        sql::insertAll(handle, QStringLiteral("generated_barcodes"), rows, sql::Conflict::Replace);
    });
    co_await std::move(storing);
}

QCoro::Task<QList<GeneratedBarcode>> LocalBarcodeService::getAllBarcodes()
{
    return selectRecords<GeneratedBarcode>(QStringLiteral("ORDER BY generatedAt DESC"));
}

QCoro::Task<QList<GeneratedBarcode>> LocalBarcodeService::getUnsyncedBarcodes()
{
    return selectUnsynced<GeneratedBarcode>();
}

QCoro::Task<void> LocalBarcodeService::updateSyncStatus(qint64 id)
{
    return markSynced(id);
}

QCoro::Task<void> LocalBarcodeService::updateServerId(qint64 id, qint64 serverId)
{
    return storeServerId(id, serverId);
}

QCoro::Task<void> LocalBarcodeService::deleteBarcode(qint64 id)
{
    return removeBarcode(id);
}

QCoro::Task<void> LocalBarcodeService::removeBarcode(qint64 id)
{
    auto deleting = deleteRow(id);
    co_await std::move(deleting);
}

QCoro::Task<std::optional<qint64>> LocalBarcodeService::findProductIdByBarcode(QString text)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    auto finding = connection->run([text](QSqlDatabase& handle) -> std::optional<qint64> {
        // The whole value on its index, and only records whose product is still stored: a code
        // never matches inside a longer one, and a deleted product's label never wins.
        const QVariant productId = sql::scalar(handle,
                                               QStringLiteral("SELECT b.productId FROM generated_barcodes AS b "
                                                              "JOIN products AS p ON p.id = b.productId "
                                                              "WHERE b.barcodeValue = ? ORDER BY b.id LIMIT 1"),
                                               {text});
        if (rows::isNothing(productId))
            return std::nullopt;
        return productId.toLongLong();
    });
    co_return co_await std::move(finding);
}

QCoro::Task<std::optional<QString>> LocalBarcodeService::generateBarcodePDF(QList<GeneratedBarcode> barcodes,
                                                                            int columns, QString paperSize,
                                                                            bool showPrice, bool showProductName,
                                                                            bool showCompanyName)
{
    return BarcodeLabelSheet::generate(std::move(barcodes),
                                       {columns, std::move(paperSize), showPrice, showProductName, showCompanyName});
}
