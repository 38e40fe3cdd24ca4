/*
 * Stores purchases and their lines in two tables, keeping each purchase and its lines consistent
 * with each other. The public operations hand their work to an inner task and, apart from
 * insertFullPurchases, label its failure through wrapFailure. The inner coroutines here submit
 * jobs with run for reads and single inserts, and with transaction where a header and its lines
 * must change together. Readers fetch the headers first and then attach all lines with one further
 * statement. Purchases fetched from the server take their own path, which translates supplier and
 * product ids to local ones before storing.
 */
#include "core/services/local_purchase_service.h"

#include "core/models/row_readers.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

const QString kPurchases = QStringLiteral("purchases");
const QString kItems = QStringLiteral("purchase_items");

// Lines matching `where` in table order. A failure reads as the lines' own, so a list that fails on
// a line says so inside its own message.
QList<PurchaseItem> selectItems(QSqlDatabase& connection, const QString& where, const QVariantList& values)
{
    // Only `values` are bound; `where` is pasted into the statement text, so it must be a clause
    // written in code and never user input.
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
    // With no headers there is nothing to attach to, so the second statement is not run at all.
    if (purchases.isEmpty())
        return;
    // Maps a purchase id to its index in the list, so each line finds its owner without a search.
    // For purchases with ids 9 and 4 it holds 9 -> 0 and 4 -> 1, and a line with purchaseId 4 goes
    // to index 1.
    QHash<qint64, qsizetype> positions;
    for (qsizetype i = 0; i < purchases.size(); ++i)
        positions.insert(purchases.at(i).id.value_or(0), i);
    // The subquery repeats the condition that selected the purchases, so `where` and `values` must
    // be the same ones used for that read. The clause appears once in the statement, which keeps
    // the bound values matching its placeholders.
    const QString owners = QStringLiteral("WHERE purchaseId IN (SELECT id FROM purchases %1)").arg(where);
    for (const PurchaseItem& item : selectItems(connection, owners, values)) {
        // A line whose owner is not in the list is skipped. Lines arrive ordered by id, so each
        // purchase receives its own in that order even though the lines of several purchases are
        // mixed.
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
        // Dropping the id lets SQLite assign a new one, so a line read from another row or from
        // the server cannot clash with a stored line.
        line.remove(QStringLiteral("id"));
        // Overwrites whatever purchaseId the line carried; the owner passed in is the one that
        // counts.
        line.insert(QStringLiteral("purchaseId"), purchaseId);
        lines.append(line);
    }
    sql::insertAll(connection, kItems, lines);
}

// The rows of `table` (a name written in code) whose server id is among `serverIds`, keyed by that
// server id. The ids go in bound batches, so the number of placeholders stays small.
QHash<qint64, QVariantMap> rowsByServerId(QSqlDatabase& connection, const QString& table, const QString& columns,
                                          const QSet<qint64>& serverIds)
{
    // 1200 ids, for example, are read in three statements of 500, 500 and 200 placeholders. An
    // empty set runs no statement and gives an empty hash.
    constexpr qsizetype kBatch = 500;
    QHash<qint64, QVariantMap> found;
    const QList<qint64> ids(serverIds.cbegin(), serverIds.cend());
    for (qsizetype start = 0; start < ids.size(); start += kBatch) {
        const QList<qint64> batch = ids.mid(start, kBatch);
        QStringList marks;
        QVariantList values;
        for (const qint64 id : batch) {
            marks << QStringLiteral("?");
            values << id;
        }
        const QString statement = QStringLiteral("SELECT %1, serverId FROM %2 WHERE serverId IN (%3)")
                                      .arg(columns, table, marks.join(QLatin1Char(',')));
        for (const QVariantMap& row : sql::select(connection, statement, values))
            found.insert(rows::lenientInteger(row.value(QStringLiteral("serverId"))), row);
    }
    return found;
}

// A fetched purchase's lines with the local product's id and name in place of the server's product
// id; none when one of the products is not stored here, as the lines would name nothing.
QList<PurchaseItem> localLines(const QList<PurchaseItem>& serverLines, const QHash<qint64, QVariantMap>& products)
{
    QList<PurchaseItem> lines;
    // Iterates by copy, because the ids are rewritten and the fetched purchase must stay as it
    // was.
    for (PurchaseItem line : serverLines) {
        const auto product = products.constFind(line.productId);
        // One unknown product discards the lines already translated too: with three lines and the
        // second product missing, the result is empty, not one or two lines.
        if (product == products.cend())
            return {};
        // A line naming server product 40, stored here as local id 7, leaves with productId 7.
        line.productId = rows::lenientInteger(product->value(QStringLiteral("id")));
        line.productName = product->value(QStringLiteral("name")).toString();
        lines.append(line);
    }
    return lines;
}

} // namespace

LocalPurchaseService& LocalPurchaseService::instance()
{
    // A function-local static is built on the first call, and C++ makes that construction happen
    // once even with several threads calling.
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
    // The false keeps the stored purchase_items rows, even if the record's own list of lines
    // differs from them.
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

// Headers and lines are read in the same job on the same connection. The lambda captures its
// strings and values by copy, so the job does not depend on the coroutine's parameters.
QCoro::Task<QList<Purchase>> LocalPurchaseService::readPurchases(QString where, QVariantList values, QString order)
{
    const QString statement = QStringLiteral("SELECT * FROM purchases %1 %2").arg(where, order);
    auto reading = db()->run([statement, where, values](QSqlDatabase& connection) {
        QList<Purchase> purchases;
        for (const QVariantMap& row : sql::select(connection, statement, values))
            purchases.append(Purchase::fromMap(row));
        // `order` is not needed here: attachItems finds each purchase by id, whatever its position
        // in the list.
        attachItems(connection, purchases, where, values);
        return purchases;
    });
    co_return co_await std::move(reading);
}

// Goes through readPurchases so that the single purchase gets its lines the same way as a list
// does; an unknown id gives an empty list and so nullopt.
QCoro::Task<std::optional<Purchase>> LocalPurchaseService::readPurchase(qint64 id)
{
    auto reading = readPurchases(QStringLiteral("WHERE id = ?"), {id}, {});
    const QList<Purchase> found = co_await std::move(reading);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return std::optional<Purchase>(found.first());
}

// Runs its own statement instead of calling selectItems, which already labels a failure "Get
// purchase items"; getPurchaseItems adds that same label outside, so it would appear twice.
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
        // The header has to go first, since the id SQLite gives it is what ties the lines to it.
        const qint64 id = sql::insert(connection, kPurchases, header);
        insertItems(connection, id, items);
        return id;
    });
    co_return co_await std::move(writing);
}

QCoro::Task<int> LocalPurchaseService::rewritePurchase(Purchase purchase, bool replaceItems)
{
    const DbHandle connection = db();
    // Without an id there is no row to aim at, so no transaction is started.
    if (!purchase.id)
        co_return 0;
    const qint64 id = *purchase.id;
    const QVariantMap header = purchase.toMap();
    const QList<PurchaseItem> items = purchase.items;
    auto writing = connection->transaction([id, header, items, replaceItems](QSqlDatabase& handle) {
        // A record without a server id keeps the stored one, so editing a purchase offline never
        // forgets which server row it is.
        const int changed = sql::updateEdited(handle, kPurchases, id, header, sql::ServerIdRule::OwnElseStored);
        // The check on `changed` stops lines from being written for a purchase that is not stored,
        // where they would have no owner.
        if (replaceItems && changed > 0) {
            // The delete must come before the insert: both work on the same purchaseId, so the
            // other way round it would remove the new lines as well. Two stored lines and a record
            // with three end as three rows with new ids.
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
        // The lines' delete count is dropped; the result counts purchases only, so it is 1 for a
        // purchase with five lines and 0 for an unknown id.
        sql::exec(connection, QStringLiteral("DELETE FROM purchase_items WHERE purchaseId = ?"), {id});
        return sql::deleteById(connection, kPurchases, id);
    });
    co_return co_await std::move(deleting);
}

QCoro::Task<QVariantMap> LocalPurchaseService::readStats()
{
    auto reading = db()->run([](QSqlDatabase& connection) {
        // In SQLite, SUM over no rows is NULL while COUNT is 0, so the sums go through lenientReal
        // to come out as 0 for an empty table.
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
    // The map is stored with the purchaseId the caller set, unlike in insertItems, which imposes
    // one.
    const QVariantMap line = item.toMap();
    auto writing = db()->run([line](QSqlDatabase& connection) { return sql::insert(connection, kItems, line); });
    co_return co_await std::move(writing);
}

QCoro::Task<void> LocalPurchaseService::writeServerPurchases(QList<Purchase> purchases)
{
    if (purchases.isEmpty())
        co_return;
    auto writing = db()->transaction([purchases](QSqlDatabase& connection) {
        // Sets keep each server id once, so a product bought on twenty fetched lines is looked up
        // a single time.
        QSet<qint64> supplierIds;
        QSet<qint64> productIds;
        for (const Purchase& purchase : purchases) {
            supplierIds.insert(purchase.supplierId);
            for (const PurchaseItem& line : purchase.items)
                productIds.insert(line.productId);
        }
        // The lookups run in the same transaction as the writes below, before any of them, and
        // cover the whole list at once instead of querying per purchase.
        const QHash<qint64, QVariantMap> suppliers =
            rowsByServerId(connection, QStringLiteral("suppliers"), QStringLiteral("id"), supplierIds);
        const QHash<qint64, QVariantMap> products =
            rowsByServerId(connection, QStringLiteral("products"), QStringLiteral("id, name"), productIds);
        QList<QVariantMap> headers;
        headers.reserve(purchases.size());
        for (const Purchase& purchase : purchases) {
            QVariantMap header = purchase.toMap();
            // Server supplier 12 stored here as local id 3 becomes 3. For an unknown supplier,
            // value() yields an empty map, its "id" an invalid QVariant, and the stored id becomes
            // 0.
            header.insert(QStringLiteral("supplierId"),
                          rows::lenientInteger(suppliers.value(purchase.supplierId).value(QStringLiteral("id"))));
            // Replaces the flag from the record, so getUnsyncedPurchases does not pick up a
            // purchase that just came from the server.
            header.insert(QStringLiteral("isSynced"), 1);
            headers.append(header);
        }
        const QList<qint64> ids = sql::insertAll(connection, kPurchases, headers, sql::Conflict::Replace);
        for (qsizetype i = 0; i < purchases.size(); ++i) {
            // The record's own id wins, as the header was written with it; the id returned by the
            // insert serves only records without one.
            const qint64 id = purchases.at(i).id.value_or(ids.value(i));
            // Clears lines left from an earlier fetch. insertItems always creates new rows, so
            // fetching the same purchase twice would otherwise double them.
            sql::exec(connection, QStringLiteral("DELETE FROM purchase_items WHERE purchaseId = ?"), {id});
            insertItems(connection, id, localLines(purchases.at(i).items, products));
        }
    });
    co_await std::move(writing);
}

QCoro::Task<qint64> LocalPurchaseService::highestReferenceNumber(QString prefix, int digits)
{
    return wrapFailure(QStringLiteral("Get references"), readHighestReference(std::move(prefix), digits));
}

QCoro::Task<qint64> LocalPurchaseService::readHighestReference(QString prefix, int digits)
{
    // Every matching reference has the same length, so the greatest text is the greatest number and
    // the unique index on the column answers it.
    const QString pattern = prefix + QStringLiteral("[0-9]").repeated(digits);
    // With prefix "PO-" and 4 digits the pattern is "PO-" and four digit classes. GLOB matches the
    // whole text, so "PO-0042" qualifies and "PO-00421" does not. The prefix is not escaped, so it
    // must not contain the GLOB characters *, ? or [.
    auto reading = db()->run([pattern, prefix](QSqlDatabase& connection) {
        const QVariant highest = sql::scalar(
            connection,
            QStringLiteral("SELECT reference FROM purchases WHERE reference GLOB ? ORDER BY reference DESC LIMIT 1"),
            {pattern});
        // Cutting off the prefix turns "PO-0042" into "0042" and then 42. No matching row gives a
        // null value and so 0. The number must fit in a qint64, which holds for up to 18 digits.
        return highest.isNull() ? qint64(0) : highest.toString().mid(prefix.size()).toLongLong();
    });
    co_return co_await std::move(reading);
}
