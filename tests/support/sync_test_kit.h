#pragma once

#include "core/models/product.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_pending_delete_service.h"
#include "core/services/local_product_service.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "core/token_store.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

// What the tests of the families' synchronisation share: an online device with the token "tok" in
// a fake secret store, the fake vendor service, and a look at the database underneath the stores.
namespace sync_test {

class SyncTest : public ::testing::Test
{
protected:
    void SetUp() override { await(TokenStore::setToken(QStringLiteral("tok"))); }

    // The requests of `method` whose path is `path`.
    QList<FakeVendorService::Request> sent(const QString& method, const QString& path)
    {
        QList<FakeVendorService::Request> found;
        for (const FakeVendorService::Request& request : fake.service().requests()) {
            if (request.method == method && request.path == path)
                found << request;
        }
        return found;
    }

    // The two ways a push must stay silent: no connection, or no token.
    void goOffline() { network.report({QStringLiteral("none")}); }
    void dropToken() { await(TokenStore::clear()); }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{QStringLiteral("wifi")}};
    FakeVendorScope fake;
};

// Runs one statement straight on the database, for what the stores offer no operation for.
inline QVariant scalar(const QString& statement, const QVariantList& values = {})
{
    DbHandle db = await(DatabaseService::instance().database());
    return await(db->run([statement, values](QSqlDatabase& c) { return sql::scalar(c, statement, values); }));
}

// The row `id` of `table` as SQLite holds it.
inline QVariantMap row(const QString& table, qint64 id)
{
    DbHandle db = await(DatabaseService::instance().database());
    const QList<QVariantMap> rows = await(db->run([table, id](QSqlDatabase& c) {
        return sql::select(c, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
    }));
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

inline int isSynced(const QString& table, qint64 id)
{
    return row(table, id).value(QStringLiteral("isSynced")).toInt();
}

inline QVariant serverIdOf(const QString& table, qint64 id)
{
    return row(table, id).value(QStringLiteral("serverId"));
}

inline qint64 unsyncedCount(const QString& table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE isSynced = 0").arg(table)).toLongLong();
}

// The pending deletes as (entity, server id).
inline QList<std::pair<QString, qint64>> queuedDeletes()
{
    QList<std::pair<QString, qint64>> queued;
    const QList<QVariantMap> rows = await(LocalPendingDeleteService::instance().getAll());
    for (const QVariantMap& entry : rows)
        queued.append(
            {entry.value(QStringLiteral("entity")).toString(), entry.value(QStringLiteral("serverId")).toLongLong()});
    return queued;
}

// A new unsynchronised product "Item <sku>" in the local store; its local id.
inline qint64 addProduct(const QString& sku)
{
    Product product;
    product.name = QStringLiteral("Item ") + sku;
    product.sku = sku;
    product.category = QStringLiteral("General");
    product.unit = QStringLiteral("pc");
    product.createdBy = QStringLiteral("1");
    product.salePrice = 3;
    product.createdOn = QDateTime::currentDateTimeUtc();
    return await(LocalProductService::instance().addProduct(product));
}

inline QJsonObject body(const FakeVendorService::Request& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace sync_test
