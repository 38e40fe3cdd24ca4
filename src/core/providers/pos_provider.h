#pragma once

#include "core/models/cart_item.h"
#include "core/models/customer.h"
#include "core/models/order.h"
#include "core/models/product.h"
#include "core/models/settings.h"
#include "core/models/shift_model.h"
#include "core/providers/result_guard.h"
#include "core/services/checkout_transaction.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The state holder of the point of sale: the active products the grid shows with their category
// filter and search, the cart and its amounts, the payment values, and the carts put aside
// ("held"). Notifies its listeners through `changed()`.
//
// Money is summed in whole cents: each line's net amount is taken to the cent, the tax is the sub
// total × percent ÷ 100 to the cent, and every total is a sum of those, so what the panel shows,
// what a receipt prints and what checkout stores agree to the cent. The cart discount in effect
// never exceeds the sub total (it is clamped whenever either changes), so the total payable is
// never negative.
//
// `error()` holds the text of the last failure and is cleared when each operation starts, so it
// always belongs to the operation that failed.
class PosProvider : public QObject
{
    Q_OBJECT

public:
    // A row of the held carts as the "Held Sales" list shows it.
    struct HeldCart
    {
        qint64 id = 0;
        std::optional<QString> label;
        std::optional<qint64> customerId;
        std::optional<QString> customerName;
        double total = 0;
        qint64 itemCount = 0;
        QDateTime createdOn;
    };

    explicit PosProvider(QObject* parent = nullptr);

    // The active products as last loaded, in the store's order.
    const QList<Product>& allProducts() const { return m_allProducts; }
    // What the grid shows: positions in allProducts(), in its order. A filter or search keeps no
    // copies of the products, so a keystroke over a large catalogue costs no allocation per product.
    const QList<qsizetype>& filteredIndices() const { return m_filtered; }
    qsizetype filteredCount() const { return m_filtered.size(); }
    const Product& filteredProduct(qsizetype row) const { return m_allProducts.at(m_filtered.at(row)); }
    const QList<CartItem>& cartItems() const { return m_cartItems; }
    bool isLoading() const { return m_isLoading; }
    bool isPlacingOrder() const { return m_isPlacingOrder; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& selectedCategory() const { return m_selectedCategory; }
    const QString& paymentMethod() const { return m_paymentMethod; }
    const std::optional<Customer>& customer() const { return m_customer; }
    double shipping() const { return m_shipping; }
    double tax() const { return m_tax; }
    // The cart discount in effect: within [0, subTotal()].
    double discount() const { return m_discount; }
    bool roundoffEnabled() const { return m_roundoffEnabled; }
    double cashReceived() const { return m_cashReceived; }
    double change() const { return m_change; }
    const std::optional<Settings>& settings() const { return m_settings; }
    qint64 heldCount() const { return m_heldCount; }

    // The sum of the lines' net amounts.
    double subTotal() const;
    // What rounding the total to a whole amount adds (halves away from zero); 0 with round-off off.
    double roundoff() const;
    // Sub total + shipping + tax − discount + round-off; never below 0.
    double totalPayable() const;

    // Product list.
    // Reads the active products; both lists become them (the search and category are not
    // re-applied). On failure the lists stay and `error()` says why.
    QCoro::Task<void> loadProducts();
    // "All" shows every product; any other text the products of exactly that category.
    void filterByCategory(const QString& category);
    // Products whose name, category or SKU contains the text, ignoring case, over every category;
    // an empty text shows the selected category again.
    void searchProducts(const QString& text);
    // Shows the loaded product whose barcode record holds exactly this code, else the first whose
    // record contains the text (nothing when none does); an empty text shows the selected
    // category. The text is never a pattern. Only the newest lookup's answer is shown.
    QCoro::Task<void> searchByBarcode(QString text);

    // Cart lines. The two adds answer the refusal message, or none when the line was added.
    // "<name> is out of stock" below 1 in stock; "Only <n> available" when the line already holds
    // the whole stock.
    std::optional<QString> addToCart(const Product& product);
    // A whole scanned code: the product whose barcode record is exactly this code, added as by
    // addToCart. "Product not found" when no record has the code or its product is not an active,
    // loaded product (deleted or inactive products never win). Barcode mode's Enter uses it.
    QCoro::Task<std::optional<QString>> addScannedProduct(QString code);
    // A service line (never merged with another), its product made in memory only.
    void addServiceToCart(const QString& name, const QString& description, double price,
                          std::optional<qint64> simId = std::nullopt, std::optional<qint64> packageId = std::nullopt,
                          std::optional<qint64> accountId = std::nullopt,
                          std::optional<QString> digitalTxType = std::nullopt, std::optional<double> fee = std::nullopt,
                          std::optional<QString> paymentMode = std::nullopt,
                          std::optional<QString> feePaymentMethod = std::nullopt,
                          std::optional<QString> customerPhone = std::nullopt);
    // Above 0 sets the quantity (no stock test); 0 or less removes the line.
    void updateQuantity(qsizetype index, int quantity);
    void removeItem(qsizetype index);
    // Empties the cart; the customer, payment and cash values stay.
    void clearCart();
    // Clamped to [0, the line's gross price]; not a number counts as 0. A position outside the
    // cart does nothing.
    void setLineDiscount(qsizetype index, double amount);
    // A price below 0 (or not a number), or a position outside the cart, does nothing.
    void updateItemPrice(qsizetype index, double price);

    // Sale-level values.
    void setCustomer(const std::optional<Customer>& customer);
    // The discount is clamped to [0, subTotal()]; that clamped amount is what is kept.
    void updateDiscount(double amount);
    void updateTax(double amount);
    // Shipping back to 0 (no control enters another amount).
    void updateShipping();
    // Switches round-off off (it does not flip it).
    void toggleRoundoff();
    // The settings' tax percent of the sub total when tax is enabled, else 0. Does not notify.
    void recalculateTax();
    // Keeps the settings and recomputes the tax, without notifying.
    void setSettings(const std::optional<Settings>& settings);
    void setPaymentMethod(const QString& method);
    // The change is worked out now, against the present total payable.
    void setCashReceived(double amount);

    // Held carts.
    // Stores the cart with its label (trimmed; none when blank), customer and total, then resets
    // the sale. False, storing nothing, for an empty cart or when the store fails.
    QCoro::Task<bool> holdCurrentCart(QString label);
    // Newest first.
    QCoro::Task<QList<HeldCart>> getHeldCarts();
    // Replaces the cart, customer, discount, shipping and payment method with the held ones, then
    // deletes the row. False when the row is gone or cannot be read ("Could not resume the held
    // sale"); a row that cannot be read stays.
    QCoro::Task<bool> resumeHeldCart(qint64 id);
    QCoro::Task<void> deleteHeldCart(qint64 id);
    QCoro::Task<void> refreshHeldCount();

    // Checkout.
    // Why the panel must not take payment yet, or none: "Cart is empty", or "Please start a shift
    // first from Cash Register" unless `currentShift` is an active shift of the signed-in user
    // `userId` (a shift left by another user does not count).
    std::optional<QString> checkoutRefusal(const std::optional<ShiftModel>& currentShift,
                                           std::optional<qint64> userId) const;
    // Stores the cart as a completed order of `userId`, in one database transaction with its SIM
    // debits, account transfers and stock: the whole sale or nothing. The order's number is made
    // once, here. Refused, storing nothing, while another order is being placed, for an empty cart,
    // without an active shift of the user's own, or when a service line's SIM or account is
    // missing or short (summed over the cart); `error()` then says why and the cart stays. Once
    // stored, the order is posted at once when online with a token (its failure only logged), the
    // sale is reset and the sold products' stock refreshed in the loaded list. The stored order.
    QCoro::Task<std::optional<Order>> placeOrder(std::optional<qint64> userId);
    // The orders' step of the synchronisation pass.
    QCoro::Task<void> syncUnsyncedOrders();

Q_SIGNALS:
    void changed();
    // Products of the loaded list changed in place (their stock after a sale), before the
    // `changed()` of the same step: `positions` in allProducts(), ascending.
    void productsUpdated(const QList<qsizetype>& positions);

private:
    // Lowered search keys of one product, made once per load.
    struct SearchKeys
    {
        QString name;
        QString category;
        QString sku;
    };
    struct LoadOutcome
    {
        QList<Product> products;
        QList<SearchKeys> keys;
        QHash<qint64, qsizetype> indexById;
        std::optional<QString> error;
    };
    struct ResumeOutcome
    {
        QList<CartItem> items;
        std::optional<Customer> customer;
        double discount = 0;
        double shipping = 0;
        QString paymentMethod;
        qint64 heldCount = 0;
    };
    struct HoldOutcome
    {
        bool stored = false;
        qint64 heldCount = 0;
        std::optional<QString> error;
    };

    struct CheckoutOutcome
    {
        std::optional<CheckoutTransaction::Result> stored;
        std::optional<QString> error;
    };

    static QCoro::Task<LoadOutcome> readActiveProducts();
    static QCoro::Task<CheckoutOutcome> storeSale(CheckoutTransaction::Request request);
    // The post right after a sale, through the pass's own send. Whether the order is marked.
    static QCoro::Task<bool> postOrder(Order order);
    // Exact lookup of a scanned code: the local product id, none when no record has it; a failed
    // lookup throws.
    static QCoro::Task<std::optional<qint64>> lookUpCode(QString code);
    static QCoro::Task<HoldOutcome> storeHeldCart(QString cartJson, std::optional<qint64> customerId,
                                                  std::optional<QString> customerName, qint64 itemCount,
                                                  std::optional<QString> label, double total);
    // The held cart `id` read back and its row deleted; none when the row is gone. An unreadable
    // cart throws and its row stays.
    static QCoro::Task<std::optional<ResumeOutcome>> takeHeldCart(qint64 id);
    static ResumeOutcome parseHeldCart(const QString& cartJson);
    static QCoro::Task<QList<HeldCart>> readHeldCarts();

    CheckoutTransaction::Request checkoutRequest(std::optional<qint64> userId) const;
    // The loaded products' stock after a sale.
    void applyStock(const QHash<qint64, int>& stock);
    QString cartJson() const;
    qint64 subTotalCents() const;
    // Sub total + shipping + tax − discount, in cents, before round-off.
    qint64 beforeRoundoffCents() const;
    // After any change of the lines: the discount in effect clamped again, the tax recomputed.
    void linesChanged();
    void clampDiscount();
    void showCategory();
    // Empties the cart and returns every sale value to its start; notifies.
    void resetOrderState();
    // Another owner took the installation over: drops the products and the sale.
    void resetData();

    QList<Product> m_allProducts;
    QList<SearchKeys> m_searchKeys;
    // Local product id → position in m_allProducts, for scans.
    QHash<qint64, qsizetype> m_indexById;
    QList<qsizetype> m_filtered;
    // The last title search and what it showed, so a keystroke that extends it looks only there.
    QString m_lastSearch;
    QList<CartItem> m_cartItems;
    bool m_isLoading = false;
    bool m_isPlacingOrder = false;
    std::optional<QString> m_error;
    QString m_selectedCategory = QStringLiteral("All");
    QString m_paymentMethod = QStringLiteral("Cash");
    std::optional<Customer> m_customer;
    double m_shipping = 0;
    double m_tax = 0;
    double m_discount = 0;
    bool m_roundoffEnabled = true;
    double m_cashReceived = 0;
    double m_change = 0;
    std::optional<Settings> m_settings;
    qint64 m_heldCount = 0;
    // Numbers the barcode lookups; only the newest one's answer is shown.
    quint64 m_lookupSerial = 0;
    // Made stale by a tenant reset.
    ResultGuard m_guard{this};
};
