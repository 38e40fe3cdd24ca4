/*
 * Sends unsynchronised barcode records to the server and deletes single ones. A push goes through
 * familySteps::guardedPush to sendUnsynced, which reads the local rows and drops those without a
 * local id, and then to sendAll, which matches the reply to the rows. Deleting treats the server's
 * copy as optional and the local row as what counts.
 */
#include "core/sync/barcode_sync.h"

#include "core/logging.h"
#include "core/models/generated_barcode.h"
#include "core/pos_error.h"
#include "core/services/local_barcode_service.h"
#include "core/services/server_side_services/remote_barcode_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/sync_gate.h"

namespace {

// Takes its arguments by value so that they live in the coroutine's frame across each wait. Each
// record must have a local id, because it is read below without a test.
QCoro::Task<void> sendAll(QList<GeneratedBarcode> unsynced, QString token)
{
    LocalBarcodeService& store = LocalBarcodeService::instance();
    auto sending = RemoteBarcodeService::bulkCreateBarcodes(unsynced, token);
    const QList<qint64> ids = co_await std::move(sending);
    // The service answers the ids in the order of the records sent; a shorter list leaves the rest.
    const qsizetype paired = std::min(ids.size(), unsynced.size());
    for (qsizetype i = 0; i < paired; ++i) {
        const qint64 id = *unsynced.at(i).id;
        // The id goes in before the mark: if storing it throws, this record is not marked and the
        // loop ends, so the later ones are not marked either.
        auto storing = store.updateServerId(id, ids.at(i));
        co_await std::move(storing);
        auto marking = store.updateSyncStatus(id);
        co_await std::move(marking);
    }
}

QCoro::Task<void> sendUnsynced(QString token)
{
    LocalBarcodeService& store = LocalBarcodeService::instance();
    auto initialising = store.init();
    co_await std::move(initialising);
    auto reading = store.getUnsyncedBarcodes();
    QList<GeneratedBarcode> unsynced = co_await std::move(reading);
    unsynced.removeIf([](const GeneratedBarcode& barcode) { return !barcode.id; });
    if (unsynced.isEmpty())
        co_return;
    auto sending = sendAll(unsynced, token);
    co_await std::move(sending);
}

} // namespace

QCoro::Task<void> BarcodeSync::push()
{
    return familySteps::guardedPush(QStringLiteral("barcodes"), &sendUnsynced,
                                    QStringLiteral("⚠️ Sync failed: %1"));
}

QCoro::Task<void> BarcodeSync::deleteRecord(qint64 localId)
{
    LocalBarcodeService& store = LocalBarcodeService::instance();
    auto initialising = store.init();
    co_await std::move(initialising);
    auto reading = store.getAllBarcodes();
    const QList<GeneratedBarcode> all = co_await std::move(reading);
    std::optional<GeneratedBarcode> record;
    for (const GeneratedBarcode& barcode : all) {
        if (barcode.id == localId)
            record = barcode;
    }
    if (!record)
        throw PosError(QStringLiteral("Barcode not found"));

    // A record without a server id skips the request entirely. The catch covers the token check as
    // well as the delete, so a standard exception from either does not stop the local delete
    // below.
    if (record->serverId) {
        try {
            auto gating = SyncGate::tokenIfOnline();
            if (const std::optional<QString> token = co_await std::move(gating)) {
                auto deleting = RemoteBarcodeService::deleteBarcode(*record->serverId, *token);
                co_await std::move(deleting);
            }
        } catch (const std::exception& error) {
            qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Remote delete failed: %1").arg(errorMessage(error));
        }
    }
    auto deleting = store.deleteBarcode(localId);
    co_await std::move(deleting);
}
