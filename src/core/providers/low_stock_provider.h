#pragma once

#include "core/models/product.h"
#include "core/providers/product_search_keys.h"
#include "core/providers/result_guard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

class LocalProductService;

// The low-stock screen's state holder: every local product, and the positions of those whose stock
// fell to their alert level (low-stock tab) or ran out (out-of-stock tab), narrowed by a category and
// a search text. Reads the local store only; never writes, never calls the server.
class LowStockProvider : public QObject
{
    Q_OBJECT

public:
    explicit LowStockProvider(QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool isLowStockTab() const { return m_isLowStockTab; }
    bool notify() const { return m_notify; }
    const QList<Product>& allProducts() const { return m_allProducts; }
    // Positions into `allProducts()` of the products that pass, in list order.
    const QList<qsizetype>& filteredPositions() const { return m_filtered; }
    QList<Product> filteredProducts() const;
    QString searchQuery() const { return m_searchQuery; }
    QString selectedCategory() const { return m_selectedCategory; }

    // Low stock: 1 <= quantity <= alert. Out of stock: quantity 0.
    static bool isLowStock(const Product& product);
    static bool isOutOfStock(const Product& product);

    QCoro::Task<void> init();
    // Fails with "Failed to load products: " and the cause; the lists then stay as they were. When
    // loads overlap the newest writes.
    QCoro::Task<void> loadProducts();
    QCoro::Task<void> refresh();
    void setTabType(bool lowStock);
    void setCategoryFilter(const QString& category);
    void setSearchQuery(const QString& text);
    void toggleNotify(bool on);
    // The distinct categories of every product, in order of first appearance.
    QStringList getCategories() const;

Q_SIGNALS:
    void changed();

private:
    void filterProducts();
    void resetData();

    LocalProductService& m_store;
    ResultGuard m_loads{this};

    bool m_isLoading = false;
    bool m_isLowStockTab = true;
    bool m_notify = true;
    QList<Product> m_allProducts;
    QList<ProductSearchKeys> m_keys;
    QList<qsizetype> m_filtered;
    QString m_searchQuery;
    QString m_selectedCategory = QStringLiteral("All");
};
