/*
 * Stores generated barcode labels, finds products by their barcode and hands labels on to be
 * printed as a PDF. Plain reads and sync updates pass straight to the LocalStore base class, while
 * adding labels builds rows here and writes them in one transaction. Both product searches meet in
 * lookUp(), which fetches its own connection and runs its one or two queries inside a single job.
 * Tasks awaited here are first kept in a named local, following the coroutine rule in
 * worker_job.h.
 */
#include "core/services/local_barcode_service.h"

#include "core/models/row_readers.h"
#include "core/services/barcode_label_sheet.h"
#include "core/services/database/database_service.h"

namespace {

// The keys are the column names of generated_barcodes, so a renamed column must be renamed here
// too. id and serverId pass through rows::orNull because a label may have neither yet.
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

// `text` for a LIKE pattern with '\' as its escape: its wildcards and escapes stand for themselves.
QString likeEscaped(QString text)
{
    // The backslash must go first: done last, it would double the ones just added, and "%" would
    // end as an escaped backslash followed by a live wildcard. In this order "5%_a" becomes
    // "5\%\_a".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

} // namespace

LocalBarcodeService& LocalBarcodeService::instance()
{
    // Constructed on the first call; C++ guarantees that this happens once even when several
    // threads arrive together.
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
    // The job holds its own copy of the rows, so it does not depend on this coroutine's locals.
    auto storing = connection->transaction([rows](QSqlDatabase& handle) {
        sql::insertAll(handle, QStringLiteral("generated_barcodes"), rows, sql::Conflict::Replace);
    });
    co_await std::move(storing);
}

QCoro::Task<QList<GeneratedBarcode>> LocalBarcodeService::getAllBarcodes()
{
    // Not a coroutine: the base class's task goes to the caller as it is, with no extra frame or
    // await.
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
    // Awaits deleteRow() and drops its result, which lets deleteBarcode() offer a plain
    // Task<void>.
    auto deleting = deleteRow(id);
    co_await std::move(deleting);
}

QCoro::Task<std::optional<qint64>> LocalBarcodeService::findProductIdByBarcode(QString text)
{
    auto finding = lookUp(std::move(text), false);
    co_return co_await std::move(finding);
}

QCoro::Task<std::optional<qint64>> LocalBarcodeService::findProductIdContaining(QString text)
{
    auto finding = lookUp(std::move(text), true);
    co_return co_await std::move(finding);
}

// Shared body of the two searches; orContaining permits the second, wider query. text is taken by
// value because the body continues after a suspension, when a caller's reference might no longer
// be valid.
QCoro::Task<std::optional<qint64>> LocalBarcodeService::lookUp(QString text, bool orContaining)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    auto finding = connection->run([text, orContaining](QSqlDatabase& handle) -> std::optional<qint64> {
        // Only records whose product is still stored and active: a deleted or inactive product's
        // label never wins. The whole value first, on its index, so a code never matches inside a
        // longer one when it is a code itself. The records drive the join (CROSS JOIN keeps that
        // order), so a contains match reads them in table order and stops at the first.
        const QString ofSellable = QStringLiteral("SELECT b.productId FROM generated_barcodes AS b "
                                                  "CROSS JOIN products AS p ON p.id = b.productId AND p.status = 1 "
                                                  "WHERE b.barcodeValue %1 ORDER BY b.id LIMIT 1");
        // arg() inserts only the fixed comparison, while the searched text is bound to "?" and so
        // never becomes part of the SQL.
        QVariant productId = sql::scalar(handle, ofSellable.arg(QStringLiteral("= ?")), {text});
        // Runs only when the exact query found nothing. Empty text is kept out because its pattern
        // would be "%%", which matches every stored value. For example, "123" with no exact record
        // is sought as "%123%" and finds "91234".
        if (rows::isNothing(productId) && orContaining && !text.isEmpty())
            productId = sql::scalar(handle, ofSellable.arg(QStringLiteral("LIKE ? ESCAPE '\\'")),
                                    {QLatin1Char('%') + likeEscaped(text) + QLatin1Char('%')});
        if (rows::isNothing(productId))
            return std::nullopt;
        // The lambda names its return type because this branch gives a number and the other
        // std::nullopt, from which no common type could be deduced.
        return productId.toLongLong();
    });
    co_return co_await std::move(finding);
}

QCoro::Task<std::optional<QString>> LocalBarcodeService::generateBarcodePDF(QList<GeneratedBarcode> barcodes,
                                                                            int columns, QString paperSize,
                                                                            bool showPrice, bool showProductName,
                                                                            bool showCompanyName)
{
    // The braces fill the sheet options by position, so their order must follow the options type
    // that generate() takes. The list and the paper size are moved, as this function has no
    // further use for them.
    return BarcodeLabelSheet::generate(std::move(barcodes),
                                       {columns, std::move(paperSize), showPrice, showProductName, showCompanyName});
}
