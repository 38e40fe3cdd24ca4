/*
 * Keeps the loaded products with their search keys, narrows them by search text, category and
 * brand, and carries out adding, editing, deleting, restocking and CSV export. A load replaces
 * products and keys together and then rebuilds the filtered positions, which index both lists.
 * Adds, edits and restocks follow one path: permission check, write to the local store, push
 * through ProductSync, reload. The holder may be destroyed while a coroutine is suspended, so
 * these steps keep a QPointer to it and test that before touching members again.
 */
#include "core/providers/product_provider.h"

#include "core/providers/holder_steps.h"

#include "core/logging.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/barcode_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/csv_exporter.h"
#include "core/services/local_product_service.h"
#include "core/session_events.h"
#include "core/sync/product_sync.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

const QString kAll = QStringLiteral("All");
const QString kModule = QStringLiteral("products");

// The two lists run parallel: keys.at(i) belongs to products.at(i), and applyFilters() relies on
// that.
struct Loaded
{
    QList<Product> products;
    QList<ProductSearchKeys> keys;
};

// Reads the products (filling an empty table first when it may) and makes their search keys; touches
// no holder.
QCoro::Task<Loaded> readProducts()
{
    LocalProductService& store = LocalProductService::instance();
    auto reading = store.getAllProducts();
    QList<Product> products = co_await std::move(reading);
    // The fill is tried once. If the second read is empty too, the result is an empty list and not
    // an error.
    if (products.isEmpty()) {
        auto filling = ProductSync::fillIfEmpty();
        co_await std::move(filling);
        auto rereading = store.getAllProducts();
        products = co_await std::move(rereading);
    } else {
        qCInfo(lcUi).noquote() << "✅ Loaded products from local DB";
    }
    // The keys are made on a thread pool thread, which works on its own implicitly shared copy of
    // the list.
    auto keying = QtConcurrent::run(&ProductSearchKeys::of, products);
    QList<ProductSearchKeys> keys = co_await keying;
    co_return Loaded{std::move(products), std::move(keys)};
}

// Counts every row of the table, whatever its state, so the number can differ from the size of the
// loaded list.
QCoro::Task<qint64> productCount()
{
    DbHandle db = co_await DatabaseService::instance().database();
    auto counting = db->run([](QSqlDatabase& connection) {
        return sql::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM products")).toLongLong();
    });
    co_return co_await std::move(counting);
}

// ASCII letters and digits only, upper-cased, at most three.
QString skuPart(const QString& text)
{
    // "T-shirt" gives "TSH": the hyphen is skipped and does not use up a place. Text without any
    // ASCII letter or digit gives an empty part.
    QString part;
    for (const QChar c : text) {
        if (part.size() == 3)
            break;
        if (c.unicode() < 128 && c.isLetterOrNumber())
            part.append(c.toUpper());
    }
    return part;
}

// Values keep the order of their first appearance: Tea, Milk, Tea gives All, Tea, Milk. Seeding
// `seen` with "All" keeps a product whose own value is "All" from adding a second entry.
template <typename Field> QStringList distinctWithAll(const QList<Product>& products, Field field)
{
    QStringList values{kAll};
    QSet<QString> seen{kAll};
    for (const Product& product : products) {
        const QString& value = product.*field;
        if (!seen.contains(value)) {
            seen.insert(value);
            values.append(value);
        }
    }
    return values;
}

} // namespace

ProductProvider::ProductProvider(SettingsProvider& settings, BarcodeProvider& barcodes, UserProvider& users,
                                 QObject* parent)
    : QObject(parent), m_settings(&settings), m_barcodes(barcodes), m_users(users),
      m_store(LocalProductService::instance())
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &ProductProvider::resetData);
}

ProductProvider::~ProductProvider() = default;

// The list is built anew on each call from the positions in m_filtered, so a caller that needs it
// repeatedly should keep the result.
QList<Product> ProductProvider::filteredProducts() const
{
    return holderSteps::pick(m_products, m_filtered);
}

QCoro::Task<void> ProductProvider::init()
{
    auto opening = m_store.init();
    co_await std::move(opening);
}

// The products and keys must both be replaced before applyFilters() runs, because it reads them by
// the same position. The search text and the chosen filters survive a load and are applied to the
// new list.
QCoro::Task<void> ProductProvider::loadProducts()
{
    return holderSteps::load(*this, m_loads, m_isLoading, m_error, &readProducts,
                             QStringLiteral("Failed to load products: "), [this](Loaded loaded) {
                                 m_products = std::move(loaded.products);
                                 m_keys = std::move(loaded.keys);
                                 applyFilters();
                             });
}

void ProductProvider::setSearchQuery(const QString& text)
{
    holderSteps::setFilter(*this, m_searchQuery, text, &ProductProvider::applyFilters);
}

void ProductProvider::setCategoryFilter(const QString& category)
{
    holderSteps::setFilter(*this, m_selectedCategory, category, &ProductProvider::applyFilters);
}

void ProductProvider::setBrandFilter(const QString& brand)
{
    holderSteps::setFilter(*this, m_selectedBrand, brand, &ProductProvider::applyFilters);
}

QStringList ProductProvider::getCategories() const
{
    return distinctWithAll(m_products, &Product::category);
}

QStringList ProductProvider::getBrands() const
{
    return distinctWithAll(m_products, &Product::brand);
}

// Rebuilds the positions from scratch; a product must pass all three tests. With categories Tea,
// Milk, Tea, the category set to Tea and no other filter, the result is 0 and 2. The positions
// hold only for the present m_products, so any change of that list has to be followed by this call
// or by clearing them. It does not notify.
void ProductProvider::applyFilters()
{
    const QString query = m_searchQuery.toLower();
    const bool anyCategory = m_selectedCategory == kAll;
    const bool anyBrand = m_selectedBrand == kAll;
    m_filtered.clear();
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        const Product& product = m_products.at(i);
        if (!anyCategory && product.category != m_selectedCategory)
            continue;
        if (!anyBrand && product.brand != m_selectedBrand)
            continue;
        if (!query.isEmpty() && !m_keys.at(i).contain(query))
            continue;
        m_filtered.append(i);
    }
}

// Callers must stop when this answers false. They call it before their first write.
bool ProductProvider::begin(const QString& action, const QString& refusal)
{
    return holderSteps::begin(*this, m_error, m_users, kModule, action, refusal);
}

// Touches members, so after a co_await it may be called only once `self` has been found alive.
void ProductProvider::fail(const QString& text)
{
    m_error = text;
    Q_EMIT changed();
}

// Answers the new row's id, or none when refused, when the SKU is taken or when storing fails.
// Once the row is stored the id is returned even if the holder has gone in the meantime.
QCoro::Task<std::optional<qint64>> ProductProvider::addProduct(Product product, std::optional<QString> barcodeValue)
{
    if (!begin(QStringLiteral("add"), QStringLiteral("You don't have permission to add products.")))
        co_return std::nullopt;
    QPointer<ProductProvider> self(this);
    // Taken before the first suspension, so the store is reached without going through a holder
    // that may no longer exist.
    LocalProductService& store = m_store;
    qint64 id = 0;
    try {
        auto checking = store.skuExists(product.sku);
        if (co_await std::move(checking)) {
            if (self)
                fail(QStringLiteral("SKU already exists"));
            co_return std::nullopt;
        }
        // The row keeps the margin the product shows: its own, else the price difference.
        product.margin = product.finalMargin();
        // The caller may pass a copy of an existing product; clearing both ids keeps the new row
        // from being tied to that one.
        product.id.reset();
        product.serverId.reset();
        product.isSynced = 0;
        auto adding = store.addProduct(product);
        id = co_await std::move(adding);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << PosError::textOf(error);
        if (self)
            fail(QStringLiteral("Failed to add product: ") + PosError::textOf(error));
        co_return std::nullopt;
    }
    // The row is already stored here, so this step lies outside the try block and its "Failed to
    // add product" message.
    auto pushing = ProductSync::push();
    co_await std::move(pushing);
    if (!self)
        co_return id;
    // The barcode step needs the id that the insert produced. Only a missing value skips it; an
    // empty string is still passed on.
    if (barcodeValue) {
        product.id = id;
        auto generating = m_barcodes.generateForProduct(product, *barcodeValue);
        co_await std::move(generating);
        if (!self)
            co_return id;
    }
    auto reloading = loadProducts();
    co_await std::move(reloading);
    co_return id;
}

// True means the row was saved, even if the holder was gone before the reload.
QCoro::Task<bool> ProductProvider::updateProduct(Product product)
{
    if (!begin(QStringLiteral("edit"), QStringLiteral("You don't have permission to edit products.")))
        co_return false;
    QPointer<ProductProvider> self(this);
    LocalProductService& store = m_store;
    try {
        // Thrown inside the try block so that the handler below reports it like any other failed
        // update.
        if (!product.id)
            throw PosError(QStringLiteral("The product has no id"));
        auto reading = store.getProductById(*product.id);
        const std::optional<Product> stored = co_await std::move(reading);
        if (!stored) {
            if (self)
                fail(QStringLiteral("Product not found"));
            co_return false;
        }
        // An unchanged SKU is not looked up, since the product's own row would be found and count
        // as a duplicate.
        if (product.sku != stored->sku) {
            auto checking = store.skuExists(product.sku);
            if (co_await std::move(checking)) {
                if (self)
                    fail(QStringLiteral("SKU already exists"));
                co_return false;
            }
        }
        // Who created the product, when, and its server id belong to the stored row.
        product.serverId = stored->serverId;
        product.createdOn = stored->createdOn;
        product.createdBy = stored->createdBy;
        product.margin = product.finalMargin();
        // Marks the edited row as unsynced again ahead of the push in pushAndReload().
        product.isSynced = 0;
        auto saving = store.updateProduct(product);
        co_await std::move(saving);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Failed to update product: ") + PosError::textOf(error));
        co_return false;
    }
    auto finishing = pushAndReload(self);
    co_await std::move(finishing);
    co_return true;
}

QCoro::Task<bool> ProductProvider::deleteProduct(qint64 id)
{
    if (!begin(QStringLiteral("delete"), QStringLiteral("You don't have permission to delete products.")))
        co_return false;
    // Unlike the other writes, the deletion goes through ProductSync as a whole, so no separate
    // push follows here.
    auto removing = holderSteps::removeAndReload(
        *this, m_error, [id] { return ProductSync::deleteRecord(id); }, QStringLiteral("Failed to delete product: "),
        [this] { return loadProducts(); });
    co_return co_await std::move(removing);
}

QCoro::Task<bool> ProductProvider::restockProduct(qint64 id, int quantity)
{
    // Restocking counts as an edit and needs the same permission.
    if (!begin(QStringLiteral("edit"), QStringLiteral("You don't have permission to edit products.")))
        co_return false;
    QPointer<ProductProvider> self(this);
    try {
        auto restocking = m_store.restockProduct(id, quantity);
        co_await std::move(restocking);
    } catch (const std::exception& error) {
        if (self)
            fail(QStringLiteral("Restock failed: ") + PosError::textOf(error));
        co_return false;
    }
    auto finishing = pushAndReload(self);
    co_await std::move(finishing);
    co_return true;
}

// Reaches the holder only through `self`, so it may be called when the holder is already gone: the
// push still runs and the reload is skipped. The reload comes second so that the list shows the
// table as the push left it.
QCoro::Task<void> ProductProvider::pushAndReload(QPointer<ProductProvider> self)
{
    auto pushing = ProductSync::push();
    co_await std::move(pushing);
    if (!self)
        co_return;
    auto reloading = self->loadProducts();
    co_await std::move(reloading);
}

QCoro::Task<QString> ProductProvider::generateSku(std::optional<QString> productName)
{
    // The settings are read before the first suspension; nothing after it uses the holder.
    const std::optional<Settings> saved = m_settings->savedSettings();
    const QString base = saved && saved->companyName ? *saved->companyName : QStringLiteral("PRD");
    const QString prefix = skuPart(base);
    const QString namePart = productName && !productName->isEmpty() ? skuPart(*productName) : QString();
    LocalProductService& store = m_store;
    auto counting = productCount();
    const qint64 count = co_await std::move(counting);
    // Four digits is a minimum width. With 41 rows, the company name "Corner Shop" and the product
    // name "Green Tea", the candidate is COR-GRE-0042; without a usable product name it is
    // COR-0042.
    const QString sequence = QStringLiteral("%1").arg(count + 1, 4, 10, QLatin1Char('0'));
    const QString candidate = namePart.isEmpty() ? prefix + QLatin1Char('-') + sequence
                                                 : prefix + QLatin1Char('-') + namePart + QLatin1Char('-') + sequence;
    auto checking = store.skuExists(candidate);
    if (!co_await std::move(checking))
        co_return candidate;
    // The count can lead to a number already in use, for instance when earlier rows were removed.
    // The fallback drops the first seven digits of the millisecond clock, so 1700000123456 ends in
    // 123456. addProduct() tests the SKU again when saving.
    co_return prefix + QLatin1Char('-') + QString::number(Clock::current().nowMs()).mid(7);
}

QCoro::Task<bool> ProductProvider::exportProductsToCSV()
{
    m_isExporting = true;
    m_error.reset();
    Q_EMIT changed();
    // When the filters match nothing, the whole list is exported; the "No products to export"
    // error needs an empty product list.
    const QList<Product> list = m_filtered.isEmpty() ? m_products : filteredProducts();
    if (list.isEmpty()) {
        m_error = QStringLiteral("No products to export");
        m_isExporting = false;
        Q_EMIT changed();
        co_return false;
    }
    QPointer<ProductProvider> self(this);
    bool written = false;
    std::optional<QString> failure;
    try {
        // The writer gets its own copy of the list, so a load or filter change meanwhile does not
        // alter the export.
        auto writing = QtConcurrent::run(&CSVExporter::exportProductsToCSV, list);
        written = co_await writing;
    } catch (const std::exception& error) {
        failure = QStringLiteral("Export error: ") + PosError::textOf(error);
    }
    // From here on the result rests on locals alone if the holder is gone.
    if (!self)
        co_return written && !failure;
    if (failure)
        m_error = failure;
    else if (!written)
        m_error = QStringLiteral("Failed to export CSV file");
    m_isExporting = false;
    Q_EMIT changed();
    co_return written && !failure;
}

// Uses no member of the holder: the listing and the push both go straight to the shared services.
QCoro::Task<SyncOutcome> ProductProvider::syncUnsyncedProducts()
{
    return syncRun::runListing(QStringLiteral("products"), &ProductSync::push,
                               [] { return LocalProductService::instance().getUnsyncedProducts(); });
}

void ProductProvider::resetData()
{
    // Loads still running are made stale first, so a late answer cannot bring the previous owner's
    // products back. The loading flag is therefore cleared here. An export under way is left to
    // finish and clears its own flag.
    m_loads.invalidate();
    m_isLoading = false;
    m_error.reset();
    m_products.clear();
    m_keys.clear();
    m_filtered.clear();
    m_searchQuery.clear();
    m_selectedCategory = kAll;
    m_selectedBrand = kAll;
    Q_EMIT changed();
}
