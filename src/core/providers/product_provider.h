#pragma once

#include "core/models/product.h"
#include "core/providers/product_search_keys.h"
#include "core/providers/result_guard.h"
#include "core/providers/sync_run.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class BarcodeProvider;
class LocalProductService;
class SettingsProvider;
class UserProvider;

// The product catalogue's state holder: the products as last loaded, narrowed by a search text, a
// category and a brand, and the product operations. A save stores locally first and then runs the
// products' push (the same step the synchronisation pass runs); deletes tell the server now or
// queue. Rights are asked of the user holder when an operation runs; a refusal stores nothing.
//
// `filteredPositions()` holds positions into `products()`, so a keystroke copies no product; the
// lower-cased search keys are made once per load, off the user-interface thread.
class ProductProvider : public QObject
{
    Q_OBJECT

public:
    ProductProvider(SettingsProvider& settings, BarcodeProvider& barcodes, UserProvider& users,
                    QObject* parent = nullptr);
    ~ProductProvider() override;

    bool isLoading() const { return m_isLoading; }
    bool isExporting() const { return m_isExporting; }
    std::optional<QString> error() const { return m_error; }
    const QList<Product>& products() const { return m_products; }
    // Positions into `products()` of the products that pass the three filters, in list order.
    const QList<qsizetype>& filteredPositions() const { return m_filtered; }
    qsizetype filteredCount() const { return m_filtered.size(); }
    const Product& filteredAt(qsizetype row) const { return m_products.at(m_filtered.at(row)); }
    // The filtered products as a list of their own (a copy, for exports and tests).
    QList<Product> filteredProducts() const;
    QString searchQuery() const { return m_searchQuery; }
    QString selectedCategory() const { return m_selectedCategory; }
    QString selectedBrand() const { return m_selectedBrand; }

    // Hands the holder the settings holder again (the root does so whenever the settings change).
    void setSettings(SettingsProvider& settings) { m_settings = &settings; }

    QCoro::Task<void> init();
    // Reads every product; an empty table is filled from the server when the device can
    // synchronise and no product delete waits in the queue. When loads overlap the newest writes.
    QCoro::Task<void> loadProducts();
    void setSearchQuery(const QString& text);
    void setCategoryFilter(const QString& category);
    void setBrandFilter(const QString& brand);
    // "All", then each category (brand) of `products()` once, in order of first appearance.
    QStringList getCategories() const;
    QStringList getBrands() const;

    // Stores a new product and answers its local id (none on failure, with `error` set). With a
    // `barcodeValue` the product's barcode record is made for that id.
    QCoro::Task<std::optional<qint64>> addProduct(Product product, std::optional<QString> barcodeValue = std::nullopt);
    // Saves every field but the stored serverId, createdOn and createdBy.
    QCoro::Task<bool> updateProduct(Product product);
    QCoro::Task<bool> deleteProduct(qint64 id);
    QCoro::Task<bool> restockProduct(qint64 id, int quantity);
    // A proposed SKU: company prefix, name part and the row count plus one; a time-based form when
    // that SKU is taken.
    QCoro::Task<QString> generateSku(std::optional<QString> productName);
    // Writes the filtered products (all of them when the filters leave none) to a CSV file in the
    // downloads folder, off the user-interface thread.
    QCoro::Task<bool> exportProductsToCSV();
    // The products' push, as the pass runs it.
    QCoro::Task<SyncOutcome> syncUnsyncedProducts();

Q_SIGNALS:
    void changed();

private:
    void applyFilters();
    // After a save: the products' push, then a reload unless the holder is gone by then.
    static QCoro::Task<void> pushAndReload(QPointer<ProductProvider> self);
    void resetData();
    // Clears `error` at the start of an operation; with a refused right sets its text and answers false.
    bool begin(const QString& action, const QString& refusal);
    void fail(const QString& text);

    SettingsProvider* m_settings;
    BarcodeProvider& m_barcodes;
    UserProvider& m_users;
    LocalProductService& m_store;
    ResultGuard m_loads{this};

    bool m_isLoading = false;
    bool m_isExporting = false;
    std::optional<QString> m_error;
    QList<Product> m_products;
    QList<ProductSearchKeys> m_keys;
    QList<qsizetype> m_filtered;
    QString m_searchQuery;
    QString m_selectedCategory = QStringLiteral("All");
    QString m_selectedBrand = QStringLiteral("All");
};
