#pragma once

#include "core/models/product.h"
#include "core/services/local_store.h"

// The local store of the catalogue's products. The point of sale lists active products and lowers
// stock through it; the catalogue, the home dashboard, purchases and the reports read it.
class LocalProductService : public LocalStore
{
public:
    static LocalProductService& instance();

    // Plain INSERT with isSynced 0 (a stored SKU fails); the new local id.
    QCoro::Task<qint64> addProduct(Product product);
    // Every column but `id`, with the stored row's serverId and isSynced 0; rows changed (0 when the
    // row is gone). A product without an id fails.
    QCoro::Task<int> updateProduct(Product product);
    QCoro::Task<int> deleteProduct(qint64 id);
    // Table order, whatever the status.
    QCoro::Task<QList<Product>> getAllProducts();
    // The products whose status is exactly 1, in table order.
    QCoro::Task<QList<Product>> getActiveProducts();
    QCoro::Task<std::optional<Product>> getProductById(qint64 id);
    // Exact, case-sensitive comparison.
    QCoro::Task<bool> skuExists(QString sku);
    // Adds `added` to the stored quantity and marks the row unsynchronised; rows changed. A negative
    // amount lowers the stock, but never below zero. Fails with "Product not found" for an unknown id.
    QCoro::Task<int> restockProduct(qint64 id, int added);
    // The stock step of a checkout: the stored quantity less `sold`, floored at zero, marked
    // unsynchronised; every other column stays as stored. Rows changed: 0 when the product is gone.
    QCoro::Task<int> decrementStock(qint64 id, int sold);
    // decrementStock's statement, for a job already running on the database worker (checkout runs
    // it inside its own transaction).
    static int decrementStockIn(QSqlDatabase& db, qint64 id, int sold);
    // 0 < quantity <= quantityAlert, in table order.
    QCoro::Task<QList<Product>> getLowStockProducts();

    // Not wrapped: these let the database's failure through unchanged.
    QCoro::Task<QList<Product>> getUnsyncedProducts();
    QCoro::Task<void> updateSyncStatus(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);

    // Stores the products in one transaction, each as an INSERT OR REPLACE of its map exactly as
    // held, ids and isSynced included; the row ids in list order. All or nothing: a failure, or the
    // process ending half-way, leaves the table as it was.
    QCoro::Task<QList<qint64>> bulkInsertProducts(QList<Product> products);

private:
    LocalProductService() : LocalStore(QStringLiteral("products")) {}

    QCoro::Task<qint64> insertProduct(Product product);
    QCoro::Task<int> writeProduct(Product product);
    QCoro::Task<int> removeProduct(qint64 id);
    QCoro::Task<int> addToStock(qint64 id, int added);
    QCoro::Task<int> takeFromStock(qint64 id, int sold);
    QCoro::Task<QList<qint64>> insertEach(QList<Product> products);
    // SELECT * FROM products followed by `clause`, each row read straight into a Product.
    QCoro::Task<QList<Product>> readProducts(QString clause = {}, QVariantList values = {});
    QCoro::Task<std::optional<Product>> readProduct(qint64 id);
};
