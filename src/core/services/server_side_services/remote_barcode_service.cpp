/*
 * Sends barcode records as one JSON list, reads back the ids the server gave them, and deletes a
 * record by its id. Creation runs from `toServerJson` for each record through `remote::expect`,
 * which throws on a wrong status, to `idsOf`, which checks the whole list before a caller sees any
 * id.
 */
#include "core/services/server_side_services/remote_barcode_service.h"

#include "core/pos_error.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

#include <QJsonArray>

namespace {

// The reply's "ids" as whole numbers; anything else in the list fails the call, since a caller
// would otherwise pair a wrong id with a record.
QList<qint64> idsOf(const QJsonValue& ids)
{
    if (!ids.isArray())
        throw JsonDecodeError("The reply's \"ids\" is not a list");
    // An id of 7 gives 7 from both calls below and is kept; 2.5 gives 0 and then 1, so the whole
    // list is refused, not just that entry.
    QList<qint64> result;
    for (const QJsonValue& id : ids.toArray()) {
        // toInteger answers its fallback for anything but a whole number, so two fallbacks tell.
        if (!id.isDouble() || id.toInteger(0) != id.toInteger(1))
            throw JsonDecodeError("The reply's \"ids\" holds a value that is not a whole number");
        result.append(id.toInteger());
    }
    return result;
}

} // namespace

QJsonObject RemoteBarcodeService::toServerJson(const GeneratedBarcode& barcode)
{
    return {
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
    };
}

QCoro::Task<QList<qint64>> RemoteBarcodeService::bulkCreateBarcodes(QList<GeneratedBarcode> barcodes, QString token)
{
    // Position is the only link between a record and its id, so nothing may be sorted or skipped
    // here or in `idsOf`.
    QJsonArray list;
    for (const GeneratedBarcode& barcode : barcodes)
        list.append(toServerJson(barcode));
    const QJsonObject body{{QStringLiteral("barcodes"), list}};
    auto sending = RestClient::instance().send("POST", QStringLiteral("/barcodes/bulk"), body, token);
    auto checking = remote::expect(std::move(sending), {201}, QStringLiteral("Failed to bulk sync barcodes"));
    const RestReply reply = co_await std::move(checking);
    // An absent or null "ids" gets its own message; a text or an object goes on to `idsOf` and
    // fails there as the wrong type.
    const QJsonValue ids = reply.jsonObject().value(QStringLiteral("ids"));
    if (ids.isUndefined() || ids.isNull())
        throw PosError(QStringLiteral("Server did not return IDs"));
    co_return idsOf(ids);
}

QCoro::Task<bool> RemoteBarcodeService::deleteBarcode(qint64 id, QString token)
{
    auto sending =
        RestClient::instance().send("DELETE", QStringLiteral("/barcodes/") + QString::number(id), std::nullopt, token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to delete barcode"),
                                   QStringLiteral("DELETE STATUS: "));
    // The reply is dropped: a wrong status has already thrown, so reaching the next line means
    // 200, and false is never returned.
    co_await std::move(checking);
    co_return true;
}
