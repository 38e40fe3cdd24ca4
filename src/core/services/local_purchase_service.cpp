#include "core/services/local_purchase_service.h"

#include "core/models/row_readers.h"

#include <QHash>

namespace {

const QString kPurchases = QStringLiteral("purchases");
const QString kItems = QStringLiteral("purchase_items");

// Lines matching `where` in table order. A failure reads as the lines' own, so a list that fails on
// a line says so inside its own message.
QList<PurchaseItem> selectItems(QSqlDatabase& connection, const QString& where, const QVariantList& values)
{
    try {
        QList<PurchaseItem> items;
        const QString statement = QStringLiteral("SELECT * FROM purchase_items %1 ORDER BY id").arg(where);
        for (const QVariantMap& row : sql::select(connection, statement, values))
            items.append(PurchaseItem::fromMap(row));
        return items;
    } catch (const std::exception& error) {
        PosError::rethrowAs(QStringLiteral("Get purchase items"), error);
    }
}

// Gives each purchase read with `where` its stored lines, all read in one statement rather than
// one per purchase (purchase_items has no index on purchaseId, so each of those would scan it).
void attachItems(QSqlDatabase& connection, QList<Purchase>& purchases, const QString& where, const QVariantList& values)
{
    if (purchases.isEmpty())
        return;
    QHash<qint64, qsizetype> positions;
    for (qsizetype i = 0; i < purchases.size(); ++i)
        positions.insert(purchases.at(i).id.value_or(0), i);
    const QString owners = QStringLiteral("WHERE purchaseId IN (SELECT id FROM purchases %1)").arg(where);
    for (const PurchaseItem& item : selectItems(connection, owners, values)) {
        const auto found = positions.constFind(item.purchaseId.value_or(0));
        if (found != positions.cend())
            purchases[*found].items.append(item);
    }
}

// New rows for `items`, each tied to `purchaseId`; runs inside the caller's transaction.
void insertItems(QSqlDatabase& connection, qint64 purchaseId, const QList<PurchaseItem>& items)
{
    QList<QVariantMap> lines;
    lines.reserve(items.size());
    for (const PurchaseItem& item : items) {
        QVariantMap line = item.toMap();
        line.remove(QStringLiteral("id"));
        line.insert(QStringLiteral("purchaseId"), purchaseId);
        lines.append(line);
    }
    sql::insertAll(connection, kItems, lines);
}

} // namespace

LocalPurchaseService& LocalPurchaseService::instance()
{
    static LocalPurchaseService service;
    return service;
}

QCoro::Task<qint64> LocalPurchaseService::addPurchase(Purchase purchase)
{
    return wrapFailure(QStringLiteral("Add purchase"), insertNew(purchase.toMap()));
}

QCoro::Task<qint64> LocalPurchaseService::addPurchaseItem(PurchaseItem item)
{
    return wrapFailure(QStringLiteral("Add purchase item"), writeItem(std::move(item)));
}

QCoro::Task<qint64> LocalPurchaseService::addPurchaseWithItems(Purchase purchase)
{
    return wrapFailure(QStringLiteral("Add purchase"), writePurchaseWithItems(std::move(purchase)));
}

QCoro::Task<int> LocalPurchaseService::updatePurchase(Purchase purchase)
{
    return wrapFailure(QStringLiteral("Update purchase"), rewritePurchase(std::move(purchase), false));
}

QCoro::Task<int> LocalPurchaseService::updatePurchaseWithItems(Purchase purchase)
{
    return wrapFailure(QStringLiteral("Update purchase"), rewritePurchase(std::move(purchase), true));
}

QCoro::Task<int> LocalPurchaseService::deletePurchase(qint64 id)
{
    return wrapFailure(QStringLiteral("Delete purchase"), removePurchase(id));
}

QCoro::Task<QList<Purchase>> LocalPurchaseService::getAllPurchases()
{
    return wrapFailure(QStringLiteral("Get purchases"),
                       readPurchases({}, {}, QStringLiteral("ORDER BY createdOn DESC")));
}

QCoro::Task<std::optional<Purchase>> LocalPurchaseService::getPurchaseById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get purchase"), readPurchase(id));
}

QCoro::Task<QList<PurchaseItem>> LocalPurchaseService::getPurchaseItems(qint64 purchaseId)
{
    return wrapFailure(QStringLiteral("Get purchase items"), readItems(purchaseId));
}

QCoro::Task<QVariantMap> LocalPurchaseService::getPurchaseStats()
{
    return wrapFailure(QStringLiteral("Get purchase stats"), readStats());
}

QCoro::Task<QList<Purchase>> LocalPurchaseService::getUnsyncedPurchases()
{
    return wrapFailure(QStringLiteral("Get unsynced purchases"),
                       readPurchases(QStringLiteral("WHERE isSynced = ?"), {0}, {}));
}

QCoro::Task<void> LocalPurchaseService::updateSyncStatus(qint64 id)
{
    return wrapFailure(QStringLiteral("Update sync status"), markSynced(id));
}

QCoro::Task<void> LocalPurchaseService::updateServerId(qint64 id, qint64 serverId)
{
    return wrapFailure(QStringLiteral("Update serverId"), storeServerId(id, serverId));
}

QCoro::Task<void> LocalPurchaseService::insertFullPurchases(QList<Purchase> purchases)
{
    return writeServerPurchases(std::move(purchases));
}

QCoro::Task<QList<Purchase>> LocalPurchaseService::readPurchases(QString where, QVariantList values, QString order)
{
    const QString statement = QStringLiteral("SELECT * FROM purchases %1 %2").arg(where, order);
    auto reading = db()->run([statement, where, values](QSqlDatabase& connection) {
        QList<Purchase> purchases;
        for (const QVariantMap& row : sql::select(connection, statement, values))
            purchases.append(Purchase::fromMap(row));
        attachItems(connection, purchases, where, values);
        return purchases;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<Purchase>> LocalPurchaseService::readPurchase(qint64 id)
{
    auto reading = readPurchases(QStringLiteral("WHERE id = ?"), {id}, {});
    const QList<Purchase> found = co_await std::move(reading);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return std::optional<Purchase>(found.first());
}

QCoro::Task<QList<PurchaseItem>> LocalPurchaseService::readItems(qint64 purchaseId)
{
    auto reading = db()->run([purchaseId](QSqlDatabase& connection) {
        QList<PurchaseItem> items;
        const QString statement = QStringLiteral("SELECT * FROM purchase_items WHERE purchaseId = ? ORDER BY id");
        for (const QVariantMap& row : sql::select(connection, statement, {purchaseId}))
            items.append(PurchaseItem::fromMap(row));
        return items;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<qint64> LocalPurchaseService::writePurchaseWithItems(Purchase purchase)
{
    const QVariantMap header = sql::withoutId(purchase.toMap(), 0);
    const QList<PurchaseItem> items = purchase.items;
    auto writing = db()->transaction([header, items](QSqlDatabase& connection) {
        const qint64 id = sql::insert(connection, kPurchases, header);
        insertItems(connection, id, items);
        return id;
    });
    co_return co_await std::move(writing);
}

QCoro::Task<int> LocalPurchaseService::rewritePurchase(Purchase purchase, bool replaceItems)
{
    const DbHandle connection = db();
    if (!purchase.id)
        co_return 0;
    const qint64 id = *purchase.id;
    const QVariantMap header = purchase.toMap();
    const QList<PurchaseItem> items = purchase.items;
    auto writing = connection->transaction([id, header, items, replaceItems](QSqlDatabase& handle) {
        // A record without a server id keeps the stored one, so editing a purchase offline never
        // forgets which server row it is.
        const int changed = sql::updateEdited(handle, kPurchases, id, header, sql::ServerIdRule::OwnElseStored);
        if (replaceItems && changed > 0) {
            sql::exec(handle, QStringLiteral("DELETE FROM purchase_items WHERE purchaseId = ?"), {id});
            insertItems(handle, id, items);
        }
        return changed;
    });
    co_return co_await std::move(writing);
}

QCoro::Task<int> LocalPurchaseService::removePurchase(qint64 id)
{
    auto deleting = db()->transaction([id](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("DELETE FROM purchase_items WHERE purchaseId = ?"), {id});
        return sql::deleteById(connection, kPurchases, id);
    });
    co_return co_await std::move(deleting);
}

QCoro::Task<QVariantMap> LocalPurchaseService::readStats()
{
    auto reading = db()->run([](QSqlDatabase& connection) {
        const QVariantMap sums = sql::selectOne(connection, QStringLiteral("SELECT COUNT(*) AS count, "
                                                                           "SUM(totalAmount) AS totalAmount, "
                                                                           "SUM(paidAmount) AS totalPaid, "
                                                                           "SUM(dueAmount) AS totalDue FROM purchases"))
                                     .value_or(QVariantMap());
        return QVariantMap{
            {QStringLiteral("totalPurchases"), rows::lenientInteger(sums.value(QStringLiteral("count")))},
            {QStringLiteral("totalAmount"), rows::lenientReal(sums.value(QStringLiteral("totalAmount")))},
            {QStringLiteral("totalPaid"), rows::lenientReal(sums.value(QStringLiteral("totalPaid")))},
            {QStringLiteral("totalDue"), rows::lenientReal(sums.value(QStringLiteral("totalDue")))},
        };
    });
    co_return co_await std::move(reading);
}

QCoro::Task<qint64> LocalPurchaseService::writeItem(PurchaseItem item)
{
    const QVariantMap line = item.toMap();
    auto writing = db()->run([line](QSqlDatabase& connection) { return sql::insert(connection, kItems, line); });
    co_return co_await std::move(writing);
}

QCoro::Task<void> LocalPurchaseService::writeServerPurchases(QList<Purchase> purchases)
{
    if (purchases.isEmpty())
        co_return;
    QList<QVariantMap> headers;
    headers.reserve(purchases.size());
    for (const Purchase& purchase : purchases) {
        QVariantMap header = purchase.toMap();
        header.insert(QStringLiteral("isSynced"), 1);
        headers.append(header);
    }
    auto writing = db()->transaction([headers](QSqlDatabase& connection) {
        sql::insertAll(connection, kPurchases, headers, sql::Conflict::Replace);
    });
    co_await std::move(writing);
}
