/*
 * Stores products and keeps their stock figures. Lists and single lookups share one reading path
 * that turns typed rows into products, while restocking reads through the map-based conversion.
 * Public methods mostly wrap a private coroutine that does the work and logs after it succeeded.
 * Both ways of changing the stock clear isSynced, so a changed product turns up among the
 * unsynchronised ones until it is marked again.
 */
#include "core/services/local_product_service.h"

#include "core/logging.h"
#include "core/models/date_text.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Carries two results out of the restocking job: the row count for the caller and the name for the
// log line, which is written after the transaction has ended.
struct Restocked
{
    QString name;
    int changed = 0;
};

// A stored product read straight from its row, with the fields and rules of Product::fromMap (a
// test holds the two readings equal) but no QVariant per column: the catalogue, the point of sale
// and the low-stock screen list the whole table through it.
Product productOf(const sql::TypedRow& row)
{
    Product product;
    product.id = row.optionalInteger("id");
    product.serverId = row.optionalInteger("serverId");
    product.name = row.textOr("name");
    product.sku = row.textOr("sku");
    product.category = row.textOr("category");
    product.brand = row.textOr("brand");
    product.purchasePrice = row.lenientReal("purchasePrice");
    product.salePrice = row.lenientReal("salePrice");
    // A sale price that reads as 0 is taken from the price column: salePrice 0 and price 120 give
    // 120.
    if (product.salePrice == 0)
        product.salePrice = row.lenientReal("price");
    product.margin = row.optionalLenientReal("margin");
    product.unit = row.textOr("unit");
    product.quantity = int(row.lenientInteger("quantity"));
    product.createdBy = row.textOr("createdBy");
    product.description = row.optionalText("description");
    product.discountValue = row.optionalLenientReal("discountValue");
    product.quantityAlert = int(row.lenientInteger("quantityAlert"));
    product.productType = row.textOr("productType", QStringLiteral("product"));
    product.status = int(row.lenientInteger("status"));
    product.imagePath = row.optionalText("imagePath");
    const std::optional<QDateTime> createdOn = row.optionalDate("createdOn");
    // A row without a readable date gets the time of this reading, so the value can differ from
    // one reading to the next.
    product.createdOn = createdOn ? *createdOn : dates::now();
    product.isSynced = int(row.lenientInteger("isSynced"));
    return product;
}

} // namespace

LocalProductService& LocalProductService::instance()
{
    static LocalProductService service;
    return service;
}

QCoro::Task<qint64> LocalProductService::addProduct(Product product)
{
    return wrapFailure(QStringLiteral("Add product"), insertProduct(std::move(product)));
}

QCoro::Task<qint64> LocalProductService::insertProduct(Product product)
{
    auto inserting = insertNew(product.toMap());
    // A failed insert throws here, so the success line is logged only for a stored product.
    const qint64 id = co_await std::move(inserting);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ Product added: ") + product.name;
    co_return id;
}

QCoro::Task<int> LocalProductService::updateProduct(Product product)
{
    return wrapFailure(QStringLiteral("Update product"), writeProduct(std::move(product)));
}

QCoro::Task<int> LocalProductService::writeProduct(Product product)
{
    // Thrown inside the coroutine, so wrapFailure sees it and the caller gets it under the update
    // label. Without the check, an empty id would be dereferenced below.
    if (!product.id)
        throw std::runtime_error("The product has no id");
    auto updating = updateRow(*product.id, product.toMap(), ServerIdRule::Stored);
    co_return co_await std::move(updating);
}

QCoro::Task<int> LocalProductService::deleteProduct(qint64 id)
{
    return wrapFailure(QStringLiteral("Delete product"), removeProduct(id));
}

QCoro::Task<int> LocalProductService::removeProduct(qint64 id)
{
    auto deleting = deleteRow(id);
    const int deleted = co_await std::move(deleting);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ Product deleted: ID %1").arg(id);
    co_return deleted;
}

QCoro::Task<QList<Product>> LocalProductService::getAllProducts()
{
    return wrapFailure(QStringLiteral("Get all products"), readProducts());
}

QCoro::Task<QList<Product>> LocalProductService::getActiveProducts()
{
    return wrapFailure(QStringLiteral("Get active products"), readProducts(QStringLiteral("WHERE status = ?"), {1}));
}

QCoro::Task<std::optional<Product>> LocalProductService::getProductById(qint64 id)
{
    return wrapFailure(QStringLiteral("Get product"), readProduct(id));
}

QCoro::Task<bool> LocalProductService::skuExists(QString sku)
{
    return wrapFailure(QStringLiteral("SKU check"), existsWhere(QStringLiteral("sku"), sku));
}

QCoro::Task<int> LocalProductService::restockProduct(qint64 id, int added)
{
    return wrapFailure(QStringLiteral("Restock"), addToStock(id, added));
}

// An unknown id is an error here and leaves the table unchanged, whereas decrementStock reports it
// as 0 changed rows.
QCoro::Task<int> LocalProductService::addToStock(qint64 id, int added)
{
    // The read and the write are one transaction, so the sum is always taken from the row it updates.
    auto restocking = db()->transaction([id, added](QSqlDatabase& connection) {
        const auto row = sql::selectOne(connection, QStringLiteral("SELECT * FROM products WHERE id = ?"), {id});
        if (!row)
            throw std::runtime_error("Product not found");
        const Product stored = Product::fromMap(*row);
        // A negative amount may take stock down to zero but neither below it nor up from a shortfall.
        const int next =
            added >= 0 ? stored.quantity + added : std::min(stored.quantity, std::max(0, stored.quantity + added));
        // With 5 in stock, adding 3 gives 8, adding −2 gives 3, and adding −8 gives min(5, max(0,
        // −3)) = 0. With −2 in stock, adding −3 gives min(−2, max(0, −5)) = −2, so the shortfall
        // stays as it was.
        QSqlQuery query = sql::exec(
            connection, QStringLiteral("UPDATE products SET quantity = ?, isSynced = 0 WHERE id = ?"), {next, id});
        return Restocked{stored.name, query.numRowsAffected()};
    });
    const Restocked result = co_await std::move(restocking);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ Restocked: %1 (+%2)").arg(result.name).arg(added);
    co_return result.changed;
}

QCoro::Task<int> LocalProductService::decrementStock(qint64 id, int sold)
{
    // Reported in the words of the product update that this step performs.
    return wrapFailure(QStringLiteral("Update product"), takeFromStock(id, sold));
}

QCoro::Task<int> LocalProductService::takeFromStock(qint64 id, int sold)
{
    auto updating = db()->run([id, sold](QSqlDatabase& connection) { return decrementStockIn(connection, id, sold); });
    co_return co_await std::move(updating);
}

// Runs on the caller's connection and opens no transaction, so it can be one step of a larger job.
// Selling 5 of 3 stores 0, as MAX cuts off the −2. The result is 1 for a known id even if the
// stock was already 0, because SQLite counts matched rows, and 0 for an unknown one.
int LocalProductService::decrementStockIn(QSqlDatabase& db, qint64 id, int sold)
{
    // One statement, so nothing can change the stock between its read and its write.
    QSqlQuery query =
        sql::exec(db, QStringLiteral("UPDATE products SET quantity = MAX(0, quantity - ?), isSynced = 0 WHERE id = ?"),
                  {sold, id});
    return query.numRowsAffected();
}

QCoro::Task<QList<Product>> LocalProductService::getLowStockProducts()
{
    // Sold-out products are left out: with an alert level of 5, stocks of 5 and 1 are listed but 6
    // and 0 are not. An alert level of 0 therefore never lists a product.
    return wrapFailure(QStringLiteral("Get low stock products"),
                       readProducts(QStringLiteral("WHERE quantity <= quantityAlert AND quantity > 0")));
}

// Returned without wrapFailure, as are the two sync updates below, so their failures carry no
// label from this class.
QCoro::Task<QList<Product>> LocalProductService::getUnsyncedProducts()
{
    return readProducts(QStringLiteral("WHERE isSynced = ?"), {0});
}

QCoro::Task<void> LocalProductService::updateSyncStatus(qint64 id)
{
    return markSynced(id);
}

QCoro::Task<void> LocalProductService::updateServerId(qint64 id, qint64 serverId)
{
    return storeServerId(id, serverId);
}

QCoro::Task<QList<qint64>> LocalProductService::bulkInsertProducts(QList<Product> products)
{
    return wrapFailure(QStringLiteral("Bulk insert"), insertEach(std::move(products)));
}

// The maps go in as toMap gives them, without the insertNew step that addProduct uses. With
// Replace, a row that collides with a stored one takes its place instead of failing the batch.
QCoro::Task<QList<qint64>> LocalProductService::insertEach(QList<Product> products)
{
    QList<QVariantMap> rows;
    rows.reserve(products.size());
    for (const Product& product : products)
        rows.append(product.toMap());
    // One transaction: a fill cut short (a crash, a full disk) leaves the table as it was, so the
    // next start, which fills only an empty table, fills it whole.
    auto inserting = db()->transaction([rows](QSqlDatabase& handle) {
        return sql::insertAll(handle, QStringLiteral("products"), rows, sql::Conflict::Replace);
    });
    const QList<qint64> ids = co_await std::move(inserting);
    qCDebug(lcStore).noquote() << QStringLiteral("✅ Bulk inserted %1 products").arg(ids.size());
    co_return ids;
}

// The clause becomes part of the SQL text after the fixed SELECT, and the values fill its
// placeholders in order. Data belongs in the values, not in the clause. Without a clause the whole
// table is read.
QCoro::Task<QList<Product>> LocalProductService::readProducts(QString clause, QVariantList values)
{
    auto reading =
        readTypedRecords(db(), QStringLiteral("SELECT * FROM products ") + clause, std::move(values), &productOf);
    co_return co_await std::move(reading);
}

// Goes through the list reading so that a single product is converted by the same rules as a
// listed one. No match gives an empty optional, not an error.
QCoro::Task<std::optional<Product>> LocalProductService::readProduct(qint64 id)
{
    auto reading = readProducts(QStringLiteral("WHERE id = ?"), {id});
    const QList<Product> found = co_await std::move(reading);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return std::optional<Product>(found.first());
}
