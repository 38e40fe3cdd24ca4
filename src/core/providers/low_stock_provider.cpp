/*
 * Loads the local products once and answers tab, category and search changes from memory by
 * recomputing a list of positions. The products, their search keys and the positions depend on one
 * another by index, so a load replaces them in that order. Changes of the filters end in
 * filterProducts(), which also notifies. Overlapping loads are told apart by a ticket, and a reset
 * voids it.
 */
#include "core/providers/low_stock_provider.h"

#include "core/providers/holder_steps.h"

#include "core/pos_error.h"
#include "core/services/local_product_service.h"
#include "core/session_events.h"

#include <QSet>

LowStockProvider::LowStockProvider(QObject* parent) : QObject(parent), m_store(LocalProductService::instance())
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &LowStockProvider::resetData);
}

bool LowStockProvider::isLowStock(const Product& product)
{
    // With an alert level of 5, quantities 1 to 5 are low and 6 is not. Zero belongs to the other
    // tab, and a negative quantity appears on neither.
    return product.quantity >= 1 && product.quantity <= product.quantityAlert;
}

bool LowStockProvider::isOutOfStock(const Product& product)
{
    return product.quantity == 0;
}

QList<Product> LowStockProvider::filteredProducts() const
{
    return holderSteps::pick(m_allProducts, m_filtered);
}

QCoro::Task<void> LowStockProvider::init()
{
    auto opening = m_store.init();
    co_await std::move(opening);
}

QCoro::Task<void> LowStockProvider::loadProducts()
{
    m_loads.invalidate();
    const ResultGuard::Ticket ticket = m_loads.ticket();
    m_isLoading = true;
    Q_EMIT changed();
    QList<Product> loaded;
    try {
        auto reading = LocalProductService::instance().getAllProducts();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        // A superseded load leaves the loading flag to the newer one, but its failure is still
        // thrown to its own caller.
        if (ticket.isCurrent()) {
            m_isLoading = false;
            Q_EMIT changed();
        }
        throw PosError(QStringLiteral("Failed to load products: ") + PosError::textOf(error));
    }
    if (!ticket.isCurrent())
        co_return;
    m_allProducts = std::move(loaded);
    // Keys are matched to products by index, so they must be rebuilt before filterProducts() reads
    // them.
    m_keys = ProductSearchKeys::of(m_allProducts);
    // This already notifies while isLoading() is still true; the emit below reports the end of the
    // load.
    filterProducts();
    m_isLoading = false;
    Q_EMIT changed();
}

QCoro::Task<void> LowStockProvider::refresh()
{
    return loadProducts();
}

void LowStockProvider::setTabType(bool lowStock)
{
    m_isLowStockTab = lowStock;
    filterProducts();
}

void LowStockProvider::setCategoryFilter(const QString& category)
{
    m_selectedCategory = category;
    filterProducts();
}

void LowStockProvider::setSearchQuery(const QString& text)
{
    m_searchQuery = text;
    filterProducts();
}

void LowStockProvider::toggleNotify(bool on)
{
    m_notify = on;
    Q_EMIT changed();
}

QStringList LowStockProvider::getCategories() const
{
    // Walks all products, not the filtered ones, so choosing a category does not shrink the
    // choices. "All" is not added here.
    QStringList categories;
    QSet<QString> seen;
    for (const Product& product : m_allProducts) {
        if (!seen.contains(product.category)) {
            seen.insert(product.category);
            categories.append(product.category);
        }
    }
    return categories;
}

void LowStockProvider::filterProducts()
{
    const QString query = m_searchQuery.toLower();
    const bool anyCategory = m_selectedCategory == QLatin1String("All");
    m_filtered.clear();
    for (qsizetype i = 0; i < m_allProducts.size(); ++i) {
        const Product& product = m_allProducts.at(i);
        if (!(m_isLowStockTab ? isLowStock(product) : isOutOfStock(product)))
            continue;
        if (!anyCategory && product.category != m_selectedCategory)
            continue;
        if (!query.isEmpty() && !m_keys.at(i).contain(query))
            continue;
        m_filtered.append(i);
    }
    Q_EMIT changed();
}

void LowStockProvider::resetData()
{
    // Without this, a load under way could refill the lists after they are cleared.
    m_loads.invalidate();
    m_isLoading = false;
    m_isLowStockTab = true;
    m_notify = true;
    m_allProducts.clear();
    m_keys.clear();
    m_filtered.clear();
    m_searchQuery.clear();
    m_selectedCategory = QStringLiteral("All");
    Q_EMIT changed();
}
