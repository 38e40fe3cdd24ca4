/*
 * Keeps the list of barcode records in memory and carries out the work that changes it: making,
 * deleting and pushing records. Changes go to the local store or through BarcodeSync first, and
 * the list is then reread by loadBarcodesFromDB, so that the list shown comes from the store
 * rather than from local edits. The operations are coroutines that may outlive the holder, hence
 * the QPointer checks after suspension points and before members are used again. Overlapping loads
 * are sorted out by tickets from m_loads, which a tenant data reset also invalidates.
 */
#include "core/providers/barcode_provider.h"

#include "core/providers/holder_steps.h"

#include "core/logging.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/settings_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/local_barcode_service.h"
#include "core/session_events.h"
#include "core/sync/barcode_sync.h"

#include <QPointer>
#include <QSet>

BarcodeProvider::BarcodeProvider(SettingsProvider& settings, UserProvider& users, QObject* parent)
    : QObject(parent), m_settings(&settings), m_users(users), m_store(LocalBarcodeService::instance())
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &BarcodeProvider::resetData);
}

// A missing or blank saved name leaves the current one in place, so the default "Store" survives
// until a real name is saved; "  Corner Shop " becomes "Corner Shop". It emits nothing, leaving
// callers to announce the change once their own work is done.
void BarcodeProvider::refreshCompanyName()
{
    const std::optional<Settings> saved = m_settings->savedSettings();
    if (!saved || !saved->companyName)
        return;
    const QString trimmed = saved->companyName->trimmed();
    if (!trimmed.isEmpty())
        m_companyName = trimmed;
}

QCoro::Task<void> BarcodeProvider::init()
{
    QPointer<BarcodeProvider> self(this);
    auto opening = m_store.init();
    co_await std::move(opening);
    if (!self)
        co_return;
    // Done before the load so that the changed signals emitted there already go with the right
    // name.
    refreshCompanyName();
    auto loading = loadBarcodesFromDB();
    co_await std::move(loading);
}

void BarcodeProvider::loadCompanyName()
{
    refreshCompanyName();
    Q_EMIT changed();
}

void BarcodeProvider::updateSettings(SettingsProvider& settings)
{
    // The pointer is replaced before the refresh, because refreshCompanyName reads the name
    // through it.
    m_settings = &settings;
    refreshCompanyName();
    Q_EMIT changed();
}

QCoro::Task<void> BarcodeProvider::loadBarcodesFromDB()
{
    // Invalidating before taking the ticket makes the tickets of earlier loads stale, so just the
    // newest load may write its result.
    m_loads.invalidate();
    const ResultGuard::Ticket ticket = m_loads.ticket();
    m_isLoading = true;
    Q_EMIT changed();
    std::optional<QList<GeneratedBarcode>> loaded;
    std::optional<QString> failure;
    try {
        // Fetched through the holder before the first suspension; the remaining steps of the read
        // then use only locals of the coroutine.
        LocalBarcodeService& store = m_store;
        auto opening = store.init();
        co_await std::move(opening);
        auto reading = store.getAllBarcodes();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QStringLiteral("Load failed: ") + PosError::textOf(error);
    }
    // A superseded load leaves without touching m_isLoading, since the flag now belongs to
    // whichever load or reset replaced it.
    if (!ticket.isCurrent())
        co_return;
    // After a failed read the optional is empty and the list already shown stays.
    if (loaded)
        m_barcodes = std::move(*loaded);
    if (failure)
        m_error = failure;
    m_isLoading = false;
    Q_EMIT changed();
}

// Dereferences product.id, so callers must have checked that it is set; both generating methods
// throw before reaching this. The name, SKU, price and company name are copied into the record as
// they stand now.
GeneratedBarcode BarcodeProvider::newRecord(const Product& product, const QString& value) const
{
    const QDateTime now = Clock::current().now();
    GeneratedBarcode record;
    record.productId = *product.id;
    record.productName = product.name;
    record.sku = product.sku;
    record.barcodeValue = value;
    record.barcodeFormat = QStringLiteral("Code128");
    record.price = product.salePrice;
    record.companyName = m_companyName;
    // Milliseconds since the epoch, taken from the same instant as generatedAt, which is written
    // as local time.
    record.sequenceNumber = now.toMSecsSinceEpoch();
    record.quantity = 1;
    record.paperSize = QStringLiteral("A4");
    record.generatedAt = now.toLocalTime().toString(Qt::ISODateWithMs);
    // Marks the record as not yet sent to the server.
    record.isSynced = 0;
    return record;
}

QCoro::Task<void> BarcodeProvider::generateForProduct(Product product, QString barcodeValue)
{
    QPointer<BarcodeProvider> self(this);
    LocalBarcodeService& store = m_store;
    try {
        auto opening = store.init();
        co_await std::move(opening);
        if (!self)
            co_return;
        refreshCompanyName();
        // Thrown inside the try on purpose of flow: the handler below logs it, and the list is
        // still reloaded afterwards.
        if (!product.id)
            throw PosError(QStringLiteral("The product has no id"));
        auto storing = store.addBarcodes({newRecord(product, barcodeValue)});
        co_await std::move(storing);
        // The push pairs each returned id with the record sent at its position.
        auto pushing = BarcodeSync::push();
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ generateForProduct error: ") + PosError::textOf(error);
    }
    if (!self)
        co_return;
    // Runs after a failure too: if the record was stored and only the push threw, the list must
    // still show it.
    auto loading = loadBarcodesFromDB();
    co_await std::move(loading);
}

QCoro::Task<void> BarcodeProvider::generateForProductsBulk(QList<Product> products)
{
    QPointer<BarcodeProvider> self(this);
    LocalBarcodeService& store = m_store;
    try {
        auto opening = store.init();
        co_await std::move(opening);
        auto reading = store.getAllBarcodes();
        const QList<GeneratedBarcode> stored = co_await std::move(reading);
        if (!self)
            co_return;
        refreshCompanyName();
        // Product ids that already have a record. Ids are added as records are made, so a product
        // repeated in the input gets one record: with 9 stored and input 7, 7, 9, only one record,
        // for 7, is made.
        QSet<qint64> recorded;
        for (const GeneratedBarcode& record : stored)
            recorded.insert(record.productId);
        QList<GeneratedBarcode> made;
        for (const Product& product : products) {
            // One product without an id abandons the whole batch, because nothing is stored until
            // the loop has finished.
            if (!product.id)
                throw PosError(QStringLiteral("The product has no id"));
            if (recorded.contains(*product.id))
                continue;
            recorded.insert(*product.id);
            made.append(newRecord(product, product.sku));
        }
        // With nothing new there is no push and no reload, so records left unsent earlier wait for
        // another push.
        if (made.isEmpty())
            co_return;
        auto storing = store.addBarcodes(made);
        co_await std::move(storing);
        auto pushing = BarcodeSync::push();
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ Bulk barcode error: ") + PosError::textOf(error);
        // Unlike generateForProduct, a failure here ends the task without rereading the list.
        co_return;
    }
    if (!self)
        co_return;
    auto loading = loadBarcodesFromDB();
    co_await std::move(loading);
}

QCoro::Task<bool> BarcodeProvider::deleteBarcode(qint64 id)
{
    if (!holderSteps::begin(*this, m_error, m_users, QStringLiteral("barcode"), QStringLiteral("delete"),
                            QStringLiteral("You don't have permission to delete barcodes.")))
        co_return false;
    QPointer<BarcodeProvider> self(this);
    try {
        auto deleting = BarcodeSync::deleteRecord(id);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ Delete error: ") + PosError::textOf(error);
        // The result is false even when the holder is gone; only the error text and the signal
        // need it alive.
        if (self) {
            m_error = PosError::textOf(error);
            Q_EMIT changed();
        }
        co_return false;
    }
    // The deletion has already succeeded, so the answer stays true although there is no list left
    // to refresh.
    if (!self)
        co_return true;
    auto loading = loadBarcodesFromDB();
    co_await std::move(loading);
    co_return true;
}

QCoro::Task<SyncOutcome> BarcodeProvider::syncUnsyncedBarcodes()
{
    QPointer<BarcodeProvider> self(this);
    // The second callable counts the unsent records. It captures nothing and goes through the
    // service's instance, so it does not depend on this holder being alive.
    auto syncing = syncRun::run(QStringLiteral("barcodes"), &BarcodeSync::push, []() -> QCoro::Task<qint64> {
        auto reading = LocalBarcodeService::instance().getUnsyncedBarcodes();
        co_return (co_await std::move(reading)).size();
    });
    const SyncOutcome outcome = co_await std::move(syncing);
    // Other outcomes skip the reload; the outcome itself is returned whether or not the holder
    // survived.
    if (self && outcome.kind == SyncOutcome::Kind::sent) {
        auto loading = loadBarcodesFromDB();
        co_await std::move(loading);
    }
    co_return outcome;
}

void BarcodeProvider::resetData()
{
    // Comes first so that a load still in flight cannot put the former tenant's records back after
    // the clear.
    m_loads.invalidate();
    m_barcodes.clear();
    // Must be cleared here, because the load just invalidated returns before resetting it. The
    // label options are left as they are.
    m_isLoading = false;
    m_error.reset();
    m_companyName = defaultCompanyName();
    Q_EMIT changed();
}
