/*
 * Holds one sale in progress, from finding products to storing the order, plus the carts put on
 * hold. The filter, the search keys and the id index refer to the product list by position, so
 * they are replaced together with it. Cart edits run linesChanged(), which brings discount and tax
 * back in line, and then emit changed(). Asynchronous work takes a guard ticket before it waits
 * and limits its effect when resetData() has run meanwhile. Checkout builds a request from the
 * members, stores it in a transaction, tries to send the order, then updates stock and clears the
 * sale.
 */
#include "core/providers/pos_provider.h"

#include "core/logging.h"
#include "core/models/row_readers.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_held_cart_service.h"
#include "core/services/local_product_service.h"
#include "core/session_events.h"
#include "core/sync/order_sync.h"
#include "core/sync/sync_gate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString allCategories = QStringLiteral("All");
const QString cashPayment = QStringLiteral("Cash");

// False for NaN and both infinities. NaN fails every ordered comparison, so a test such as amount
// < 0 alone would let it through to the money conversions.
bool isReadableNumber(double value)
{
    return std::isfinite(value);
}

// "ORD" and the epoch milliseconds; never the same number twice in one run, even for two sales
// within one millisecond.
QString nextOrderNumber(qint64 nowMs)
{
    static qint64 last = 0;
    // The later of the clock and one past the last number wins: after 5000, a clock that still
    // reads 5000 or was set back to 4000 gives 5001.
    last = std::max(nowMs, last + 1);
    return QStringLiteral("ORD%1").arg(last);
}

} // namespace

PosProvider::PosProvider(QObject* parent) : QObject(parent)
{
    // With this as the receiver, Qt drops the connection when the provider is destroyed, so the
    // shared SessionEvents instance cannot call a dead object.
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &PosProvider::resetData);
}

// Totals

qint64 PosProvider::subTotalCents() const
{
    // Sums whole cents instead of doubles, so many lines add up without binary rounding drift. An
    // empty cart gives 0.
    qint64 cents = 0;
    for (const CartItem& item : m_cartItems)
        cents += item.netCents();
    return cents;
}

qint64 PosProvider::beforeRoundoffCents() const
{
    // Each sale-level value is turned into cents on its own before adding. roundoff() and
    // totalPayable() both start from this amount, which keeps the rounding shown and the total
    // payable consistent.
    return subTotalCents() + money::toCents(m_shipping) + money::toCents(m_tax) - money::toCents(m_discount);
}

double PosProvider::subTotal() const
{
    return money::fromCents(subTotalCents());
}

double PosProvider::roundoff() const
{
    if (!m_roundoffEnabled)
        return 0;
    // The result is what has to be added to reach a whole unit: 1049 cents round to 10 and give
    // -0.49, while 1050 cents round to 11 and give +0.50.
    const qint64 cents = beforeRoundoffCents();
    // Halves away from zero, as round() does.
    const qint64 whole = std::llround(double(cents) / 100.0);
    return money::fromCents(whole * 100 - cents);
}

double PosProvider::totalPayable() const
{
    const qint64 cents = beforeRoundoffCents() + money::toCents(roundoff());
    // The floor keeps the payable amount from going below zero, whatever the sale-level values add
    // up to.
    return money::fromCents(std::max<qint64>(0, cents));
}

// Product list

QCoro::Task<PosProvider::LoadOutcome> PosProvider::readActiveProducts()
{
    // Store failures travel in outcome.error and not as exceptions, so loadProducts() can check
    // its ticket before it shows anything.
    LoadOutcome outcome;
    try {
        LocalProductService& store = LocalProductService::instance();
        auto opening = store.init();
        co_await std::move(opening);
        auto reading = store.getActiveProducts();
        outcome.products = co_await std::move(reading);
    } catch (const std::exception& error) {
        outcome.error = QStringLiteral("Failed to load products: ") + errorMessage(error);
        co_return outcome;
    }
    // Lower-casing and indexing run on a pool thread. The lambda works on its own captured list
    // and touches no member, so the provider may be used or reset in the meantime.
    auto indexing = QtConcurrent::run([products = outcome.products] {
        std::pair<QList<SearchKeys>, QHash<qint64, qsizetype>> index;
        index.first.reserve(products.size());
        index.second.reserve(products.size());
        for (qsizetype i = 0; i < products.size(); ++i) {
            const Product& product = products.at(i);
            index.first.append({product.name.toLower(), product.category.toLower(), product.sku.toLower()});
            // A product without an id can still be found by text but gets no index entry, so no
            // barcode leads to it. If an id occurs twice, the later position wins.
            if (product.id)
                index.second.insert(*product.id, i);
        }
        return index;
    });
    auto index = co_await indexing;
    outcome.keys = std::move(index.first);
    outcome.indexById = std::move(index.second);
    co_return outcome;
}

QCoro::Task<void> PosProvider::loadProducts()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    m_error.reset();
    m_isLoading = true;
    Q_EMIT changed();
    auto loading = readActiveProducts();
    LoadOutcome outcome = co_await std::move(loading);
    // A stale ticket means resetData() has already cleared the list and m_isLoading. Going on
    // would bring the previous tenant's products back.
    if (!ticket.isCurrent())
        co_return;
    if (outcome.error) {
        // A failed load leaves the earlier products, keys and index in place, so the grid stays
        // usable next to the error.
        qCWarning(lcStore).noquote() << *outcome.error;
        m_error = outcome.error;
    } else {
        // Keys, index and filter hold positions in exactly this list, so they change together with
        // no wait in between. Three loaded products give a filter of 0, 1, 2.
        m_allProducts = std::move(outcome.products);
        m_searchKeys = std::move(outcome.keys);
        m_indexById = std::move(outcome.indexById);
        m_filtered.resize(m_allProducts.size());
        std::iota(m_filtered.begin(), m_filtered.end(), qsizetype(0));
        m_lastSearch.clear();
        // Without the new serial, a barcode lookup begun before the load could still replace the
        // freshly filled filter.
        ++m_lookupSerial;
    }
    m_isLoading = false;
    Q_EMIT changed();
}

// Rebuilds the filter from the selected category and leaves emitting changed() to the caller.
// Category names are compared exactly, including case, unlike the text search. Clearing
// m_lastSearch makes the next search scan the whole list again.
void PosProvider::showCategory()
{
    m_filtered.clear();
    m_lastSearch.clear();
    // A barcode answer still on its way must not replace what is shown now.
    ++m_lookupSerial;
    const bool all = m_selectedCategory == allCategories;
    for (qsizetype i = 0; i < m_allProducts.size(); ++i) {
        if (all || m_allProducts.at(i).category == m_selectedCategory)
            m_filtered.append(i);
    }
}

void PosProvider::filterByCategory(const QString& category)
{
    m_error.reset();
    m_selectedCategory = category;
    showCategory();
    Q_EMIT changed();
}

void PosProvider::searchProducts(const QString& text)
{
    // Emptying the search box brings back the selected category. Other text is looked for in the
    // whole product list, whatever category is selected.
    if (text.isEmpty()) {
        filterByCategory(m_selectedCategory);
        return;
    }
    m_error.reset();
    const QString needle = text.toLower();
    // A keystroke that extends the last search can only narrow what that search found.
    const bool narrowing = !m_lastSearch.isEmpty() && needle.contains(m_lastSearch);
    QList<qsizetype> found;
    // The keys were lower-cased at load and the needle just above, so matching ignores case.
    // Position i means the same product in m_searchKeys and m_allProducts.
    const auto test = [this, &needle, &found](qsizetype i) {
        const SearchKeys& keys = m_searchKeys.at(i);
        if (keys.name.contains(needle) || keys.category.contains(needle) || keys.sku.contains(needle))
            found.append(i);
    };
    // After "co", typing "cof" tests only the rows already found. Going back from "cof" to "co" is
    // no extension, so the whole list is scanned again.
    if (narrowing) {
        for (const qsizetype i : std::as_const(m_filtered))
            test(i);
    } else {
        for (qsizetype i = 0; i < m_searchKeys.size(); ++i)
            test(i);
    }
    // The hits are collected in a separate list because the narrowing loop is still reading
    // m_filtered.
    m_filtered = std::move(found);
    m_lastSearch = needle;
    ++m_lookupSerial;
    Q_EMIT changed();
}

// Takes the code by value: a coroutine keeps its value parameters alive across the wait, while a
// reference could outlive the caller's string. The caller handles exceptions.
QCoro::Task<std::optional<qint64>> PosProvider::lookUpCode(QString code)
{
    auto finding = LocalBarcodeService::instance().findProductIdByBarcode(code);
    co_return co_await std::move(finding);
}

QCoro::Task<void> PosProvider::searchByBarcode(QString text)
{
    m_error.reset();
    if (text.isEmpty()) {
        searchProducts(text);
        co_return;
    }
    // The serial catches what the ticket does not: typing, choosing a category or a newer barcode
    // search. If the lookup for "12" holds serial 8 and the one for "123" raises it to 9, the
    // answer for "12" is dropped even when it arrives last.
    const quint64 serial = ++m_lookupSerial;
    const ResultGuard::Ticket ticket = m_guard.ticket();
    std::optional<qint64> productId;
    std::optional<QString> failure;
    try {
        auto finding = LocalBarcodeService::instance().findProductIdContaining(text);
        productId = co_await std::move(finding);
    } catch (const std::exception& error) {
        failure = PosError::textOf(error);
    }
    if (!ticket.isCurrent() || serial != m_lookupSerial)
        co_return;
    if (failure) {
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Barcode lookup failed: ") + *failure;
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }
    // The old rows go even without a hit. An id that is not in the loaded list also leaves the
    // filter empty.
    m_filtered.clear();
    m_lastSearch.clear();
    if (productId) {
        const auto found = m_indexById.constFind(*productId);
        if (found != m_indexById.cend())
            m_filtered.append(*found);
    }
    Q_EMIT changed();
}

// Cart lines

std::optional<QString> PosProvider::addToCart(const Product& product)
{
    m_error.reset();
    // Refusals are returned as text and do not go into m_error; std::nullopt means the product was
    // added. A refusal leaves the cart as it was.
    if (product.quantity < 1)
        return product.name + QStringLiteral(" is out of stock");
    const auto line = std::find_if(m_cartItems.begin(), m_cartItems.end(),
                                   [&product](const CartItem& item) { return item.product.id == product.id; });
    if (line == m_cartItems.end()) {
        CartItem item;
        // The line keeps its own copy of the product, so a later reload or stock update of the
        // grid does not alter a line already in the cart.
        item.product = product;
        m_cartItems.append(item);
    } else {
        // The limit is the quantity of the product passed in, not that of the copy in the line.
        // With 3 in stock and 3 in the line, the next add is refused with "Only 3 available".
        if (line->quantity >= product.quantity)
            return QStringLiteral("Only %1 available").arg(product.quantity);
        ++line->quantity;
    }
    linesChanged();
    Q_EMIT changed();
    return std::nullopt;
}

// Returns std::nullopt when the product went into the cart and otherwise the text to show. It
// leaves the grid's filter and m_lookupSerial alone, so typing in the search box does not cancel a
// scan.
QCoro::Task<std::optional<QString>> PosProvider::addScannedProduct(QString code)
{
    m_error.reset();
    const QString notFound = QStringLiteral("Product not found");
    const QString scanned = code.trimmed();
    if (scanned.isEmpty())
        co_return notFound;
    const ResultGuard::Ticket ticket = m_guard.ticket();
    std::optional<qint64> productId;
    std::optional<QString> failure;
    try {
        auto finding = lookUpCode(scanned);
        productId = co_await std::move(finding);
    } catch (const std::exception& error) {
        failure = PosError::textOf(error);
    }
    // After a reset the code belongs to the previous tenant's sale, so the new, empty cart must
    // not receive the product.
    if (!ticket.isCurrent())
        co_return notFound;
    if (failure) {
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Barcode lookup failed: ") + *failure;
        m_error = failure;
        Q_EMIT changed();
        co_return failure;
    }
    // Only an active product that the grid has loaded can be sold: a record of a deleted or an
    // inactive product finds nothing here.
    const auto found = productId ? m_indexById.constFind(*productId) : m_indexById.cend();
    if (found == m_indexById.cend())
        co_return notFound;
    // The copy matters: addToCart() may be given the list's own element otherwise.
    const Product product = m_allProducts.at(*found);
    co_return addToCart(product);
}

void PosProvider::addServiceToCart(const QString& name, const QString& description, double price,
                                   std::optional<qint64> simId, std::optional<qint64> packageId,
                                   std::optional<qint64> accountId, std::optional<QString> digitalTxType,
                                   std::optional<double> fee, std::optional<QString> paymentMode,
                                   std::optional<QString> feePaymentMethod, std::optional<QString> customerPhone)
{
    m_error.reset();
    const QDateTime now = QDateTime::currentDateTime();
    // A service has no row in the product list. It is wrapped in a product built here so that it
    // passes through the same cart, totals and checkout code as goods.
    Product service;
    service.id = now.toMSecsSinceEpoch();
    service.name = name;
    service.sku = QStringLiteral("SVC-%1").arg(QDateTime::currentMSecsSinceEpoch());
    service.category = QStringLiteral("Service");
    service.brand = QStringLiteral("Direct Service");
    service.salePrice = price;
    service.unit = QStringLiteral("service");
    service.quantity = 999;
    service.createdBy = QStringLiteral("system");
    service.description = description;
    service.discountValue = 0;
    service.productType = QStringLiteral("service");
    service.createdOn = now;

    CartItem item;
    item.product = service;
    item.simId = simId;
    item.packageId = packageId;
    item.accountId = accountId;
    item.digitalTxType = std::move(digitalTxType);
    item.fee = fee;
    item.paymentMode = std::move(paymentMode);
    item.feePaymentMethod = std::move(feePaymentMethod);
    item.customerPhone = std::move(customerPhone);
    // Appended directly and not through addToCart(), so two equal services stay separate lines,
    // each with its own fee, account and customer phone.
    m_cartItems.append(item);
    linesChanged();
    Q_EMIT changed();
}

void PosProvider::updateQuantity(qsizetype index, int quantity)
{
    // A quantity of zero or less means removal, so this method never stores a line quantity below
    // 1.
    if (quantity <= 0) {
        removeItem(index);
        return;
    }
    m_error.reset();
    // The index may come from a view that still shows a line already removed, and operator[] has
    // no defined result outside the list. Such a call changes no line.
    if (index < 0 || index >= m_cartItems.size())
        return;
    m_cartItems[index].quantity = quantity;
    linesChanged();
    Q_EMIT changed();
}

void PosProvider::removeItem(qsizetype index)
{
    m_error.reset();
    if (index < 0 || index >= m_cartItems.size())
        return;
    m_cartItems.removeAt(index);
    linesChanged();
    Q_EMIT changed();
}

void PosProvider::clearCart()
{
    m_error.reset();
    m_cartItems.clear();
    linesChanged();
    Q_EMIT changed();
}

void PosProvider::setLineDiscount(qsizetype index, double amount)
{
    m_error.reset();
    if (index < 0 || index >= m_cartItems.size())
        return;
    CartItem& item = m_cartItems[index];
    // The discount ends up between 0 and the line's gross price: with a gross of 20.00, an amount
    // of 25.00 is stored as 20.00, and a negative or non-finite one as 0.
    const double gross = item.grossPrice();
    if (!isReadableNumber(amount) || amount < 0)
        amount = 0;
    item.lineDiscount = std::min(amount, gross);
    linesChanged();
    Q_EMIT changed();
}

void PosProvider::updateItemPrice(qsizetype index, double price)
{
    m_error.reset();
    // A bad price is ignored and the line keeps the one it had, whereas setLineDiscount() replaces
    // a bad amount by 0. A price of 0 is accepted.
    if (index < 0 || index >= m_cartItems.size() || !isReadableNumber(price) || price < 0)
        return;
    m_cartItems[index].customPrice = price;
    linesChanged();
    Q_EMIT changed();
}

// Has to run after each change to a line's quantity, price or discount, because both values below
// depend on the subtotal. It emits nothing, so callers emit changed() once the totals agree.
void PosProvider::linesChanged()
{
    clampDiscount();
    recalculateTax();
}

void PosProvider::clampDiscount()
{
    // The discount can never exceed the goods: 50.00 on a subtotal that drops to 30.00 becomes
    // 30.00, and on an emptied cart 0. It does not grow back when lines are added again.
    m_discount = money::fromCents(std::clamp<qint64>(money::toCents(m_discount), 0, subTotalCents()));
}

// Sale-level values

void PosProvider::setCustomer(const std::optional<Customer>& customer)
{
    m_error.reset();
    m_customer = customer;
    Q_EMIT changed();
}

void PosProvider::updateDiscount(double amount)
{
    m_error.reset();
    // The amount is stored as given; linesChanged() then brings it into the range from 0 to the
    // subtotal before changed() is emitted.
    m_discount = amount;
    linesChanged();
    Q_EMIT changed();
}

void PosProvider::updateTax(double amount)
{
    m_error.reset();
    // A tax set by hand lasts until the next recalculateTax(), which any change of lines, discount
    // or settings triggers.
    m_tax = isReadableNumber(amount) ? amount : 0;
    Q_EMIT changed();
}

void PosProvider::updateShipping()
{
    m_error.reset();
    m_shipping = 0;
    Q_EMIT changed();
}

void PosProvider::toggleRoundoff()
{
    m_error.reset();
    m_roundoffEnabled = false;
    Q_EMIT changed();
}

void PosProvider::recalculateTax()
{
    const bool applies = m_settings && m_settings->enableTax == true && m_settings->taxPercent &&
                         isReadableNumber(*m_settings->taxPercent);
    // Without usable settings the tax is set to 0 and not left alone, so switching the tax off
    // also clears an amount worked out earlier.
    if (!applies) {
        m_tax = 0;
        return;
    }
    const double rate = *m_settings->taxPercent / 100.0;
    // The base is the subtotal before the sale discount and shipping. At 7.5 percent, 1999 cents
    // give 149.925, which rounds to 150 cents.
    m_tax = money::fromCents(std::llround(double(subTotalCents()) * rate));
}

void PosProvider::setSettings(const std::optional<Settings>& settings)
{
    m_settings = settings;
    // The sale in progress takes the new rate at once and does not wait for the next change to a
    // line.
    recalculateTax();
}

void PosProvider::setPaymentMethod(const QString& method)
{
    m_error.reset();
    m_paymentMethod = method;
    Q_EMIT changed();
}

void PosProvider::setCashReceived(double amount)
{
    m_error.reset();
    m_cashReceived = isReadableNumber(amount) ? amount : 0;
    // The change is worked out in cents against the total at this moment: 20.00 received for 17.35
    // gives 2.65. Receiving less than the total gives a negative change.
    m_change = money::fromCents(money::toCents(m_cashReceived) - money::toCents(totalPayable()));
    Q_EMIT changed();
}

// Puts the sale back to its starting values and turns the roundoff on again. Products, filter,
// settings and the held count are not part of a sale and stay.
void PosProvider::resetOrderState()
{
    m_cartItems.clear();
    m_customer.reset();
    m_paymentMethod = cashPayment;
    m_shipping = 0;
    m_tax = 0;
    m_discount = 0;
    m_roundoffEnabled = true;
    m_cashReceived = 0;
    m_change = 0;
    Q_EMIT changed();
}

void PosProvider::resetData()
{
    // Outdates the tickets of all running coroutines before anything is cleared, so their results
    // cannot refill the lists. m_isPlacingOrder is left alone because a running placeOrder()
    // clears it itself.
    m_guard.invalidate();
    ++m_lookupSerial;
    m_allProducts.clear();
    m_searchKeys.clear();
    m_indexById.clear();
    m_filtered.clear();
    m_lastSearch.clear();
    m_isLoading = false;
    m_error.reset();
    m_selectedCategory = allCategories;
    // The held carts belong to the installation and stay; the sale in progress was the old owner's.
    resetOrderState();
}

// Checkout

std::optional<QString> PosProvider::checkoutRefusal(const std::optional<ShiftModel>& currentShift,
                                                    std::optional<qint64> userId) const
{
    if (m_cartItems.isEmpty())
        return QStringLiteral("Cart is empty");
    // The shift must be active and belong to the very user who sells; somebody else's open shift
    // does not count.
    if (!currentShift || !userId || currentShift->userId != *userId || currentShift->status != QStringLiteral("active"))
        return CheckoutTransaction::noShiftText();
    return std::nullopt;
}

CheckoutTransaction::Request PosProvider::checkoutRequest(std::optional<qint64> userId) const
{
    // One clock reading serves both the order number and createdOn, so the two agree unless
    // nextOrderNumber() had to move on to stay unique.
    const QDateTime now = Clock::current().now().toLocalTime();
    CheckoutTransaction::Request request;
    Order& order = request.order;
    order.userId = userId;
    order.orderNumber = nextOrderNumber(now.toMSecsSinceEpoch());
    if (m_customer) {
        order.customerId = m_customer->id;
        order.customerName = m_customer->fullName();
        request.customerPhone = m_customer->phone;
    } else {
        order.customerName = QStringLiteral("Walk in Customer");
    }
    for (const CartItem& item : m_cartItems)
        order.items.append(CheckoutTransaction::orderLineOf(item));
    order.subtotal = subTotal();
    order.shipping = m_shipping;
    order.tax = m_tax;
    order.discount = m_discount;
    order.roundoff = roundoff();
    order.totalAmount = totalPayable();
    order.cashReceived = m_cashReceived;
    order.changeAmount = m_change;
    order.paymentMethod = m_paymentMethod;
    order.status = QStringLiteral("completed");
    order.createdOn = now;
    // The cart lines travel in full beside the converted order.items, so the transaction also has
    // the details of each line.
    request.lines = m_cartItems;
    return request;
}

QCoro::Task<PosProvider::CheckoutOutcome> PosProvider::storeSale(CheckoutTransaction::Request request)
{
    CheckoutOutcome outcome;
    try {
        auto opening = DatabaseService::instance().database();
        const DbHandle db = co_await std::move(opening);
        auto storing =
            db->transaction([request](QSqlDatabase& handle) { return CheckoutTransaction::run(handle, request); });
        outcome.stored = co_await std::move(storing);
    } catch (const CheckoutTransaction::Refusal& refusal) {
        // A refusal already carries the text meant for the user, so it gets no "Order failed"
        // prefix.
        outcome.error = refusal.text();
    } catch (const std::exception& error) {
        outcome.error = QStringLiteral("Order failed: ") + errorMessage(error);
    }
    co_return outcome;
}

// Tries once to send an order that is already stored. False covers having no token as well as a
// failed attempt, and neither undoes the sale.
QCoro::Task<bool> PosProvider::postOrder(Order order)
{
    try {
        auto gating = SyncGate::tokenIfOnline();
        const std::optional<QString> token = co_await std::move(gating);
        if (!token)
            co_return false;
        auto sending = OrderSync::send(std::move(order), *token);
        co_return co_await std::move(sending);
    } catch (const std::exception& error) {
        // The order stays unsynchronised; the pass sends it later.
        qCWarning(lcSync).noquote() << QStringLiteral("Order sync failed: ") + errorMessage(error);
    }
    co_return false;
}

QCoro::Task<std::optional<Order>> PosProvider::placeOrder(std::optional<qint64> userId)
{
    // The flag is tested and set with no wait in between, so a second tap on the button returns
    // here and cannot store the same cart twice.
    if (m_isPlacingOrder)
        co_return std::nullopt;
    m_error.reset();
    if (m_cartItems.isEmpty()) {
        m_error = QStringLiteral("Cart is empty");
        Q_EMIT changed();
        co_return std::nullopt;
    }
    const ResultGuard::Ticket ticket = m_guard.ticket();
    m_isPlacingOrder = true;
    Q_EMIT changed();

    // The request is a snapshot taken before the first wait, so a reset during storing does not
    // change what is written.
    auto storing = storeSale(checkoutRequest(userId));
    CheckoutOutcome outcome = co_await std::move(storing);
    if (!outcome.stored) {
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Placing the order failed: ") +
                                            outcome.error.value_or(QString());
        // Cleared even with a stale ticket, since resetData() does not touch the flag and a new
        // sale would otherwise stay blocked. The error text is shown only to the tenant it belongs
        // to.
        m_isPlacingOrder = false;
        if (ticket.isCurrent())
            m_error = outcome.error;
        Q_EMIT changed();
        co_return std::nullopt;
    }
    Order order = outcome.stored->order;
    auto posting = postOrder(order);
    // Marks the copy that is returned to the caller; this line writes nothing to the database.
    if (co_await std::move(posting))
        order.isSynced = 1;
    // Nothing else could start a sale meanwhile: the flag belongs to this one.
    m_isPlacingOrder = false;
    // After a reset the products and the sale on show are no longer those of this order, so only
    // the flag change is announced. The order is still returned, because it was stored.
    if (ticket.isCurrent()) {
        applyStock(outcome.stored->stock);
        resetOrderState();
    } else {
        Q_EMIT changed();
    }
    co_return order;
}

void PosProvider::applyStock(const QHash<qint64, int>& stock)
{
    QList<qsizetype> positions;
    for (auto sold = stock.cbegin(); sold != stock.cend(); ++sold) {
        const auto found = m_indexById.constFind(sold.key());
        if (found != m_indexById.cend()) {
            // The map holds the quantity left and not the number sold, so it is assigned and not
            // subtracted. Ids that are not in the loaded list are skipped.
            m_allProducts[*found].quantity = sold.value();
            positions.append(*found);
        }
    }
    if (positions.isEmpty())
        return;
    // QHash has no defined order, so hits at positions 4 and 1 are sorted to 1, 4 before they are
    // reported. These are positions in m_allProducts, not in the filtered view.
    std::sort(positions.begin(), positions.end());
    Q_EMIT productsUpdated(positions);
}

QCoro::Task<void> PosProvider::syncUnsyncedOrders()
{
    return OrderSync::push();
}

// Held carts

QString PosProvider::cartJson() const
{
    // parseHeldCart() reads the same keys, so both must change together. Tax is left out because
    // resuming works it out again from the current settings.
    QJsonArray items;
    for (const CartItem& item : m_cartItems)
        items.append(item.toJson());
    const QJsonObject cart = {
        {QStringLiteral("items"), items},
        {QStringLiteral("customer"),
         m_customer ? QJsonValue(QJsonObject::fromVariantMap(m_customer->toMap())) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("discount"), m_discount},
        {QStringLiteral("shipping"), m_shipping},
        {QStringLiteral("paymentMethod"), m_paymentMethod},
    };
    return QString::fromUtf8(QJsonDocument(cart).toJson(QJsonDocument::Compact));
}

QCoro::Task<PosProvider::HoldOutcome> PosProvider::storeHeldCart(QString cartJson, std::optional<qint64> customerId,
                                                                 std::optional<QString> customerName, qint64 itemCount,
                                                                 std::optional<QString> label, double total)
{
    HoldOutcome outcome;
    try {
        LocalHeldCartService& store = LocalHeldCartService::instance();
        LocalHeldCartService::NewCart cart;
        cart.cartJson = std::move(cartJson);
        cart.customerId = customerId;
        cart.customerName = std::move(customerName);
        cart.itemCount = itemCount;
        cart.label = std::move(label);
        cart.total = total;
        auto inserting = store.insert(std::move(cart));
        co_await std::move(inserting);
        // Set between the insert and the count: if only the count fails, the caller gets stored as
        // true together with an error and knows that the cart is held.
        outcome.stored = true;
        auto counting = store.count();
        outcome.heldCount = co_await std::move(counting);
    } catch (const std::exception& error) {
        outcome.error = PosError::textOf(error);
    }
    co_return outcome;
}

QCoro::Task<bool> PosProvider::holdCurrentCart(QString label)
{
    m_error.reset();
    if (m_cartItems.isEmpty())
        co_return false;
    const ResultGuard::Ticket ticket = m_guard.ticket();
    const QString trimmed = label.trimmed();
    std::optional<qint64> customerId;
    std::optional<QString> customerName;
    if (m_customer) {
        customerId = m_customer->id;
        customerName = m_customer->fullName();
    }
    // The item count is the number of lines, not of units: one line with quantity 5 counts as 1. A
    // blank label is stored as no label.
    auto storing = storeHeldCart(cartJson(), customerId, customerName, m_cartItems.size(),
                                 trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed), totalPayable());
    const HoldOutcome outcome = co_await std::move(storing);
    // After a reset the cart on show is no longer the one that was held, so it is not cleared. The
    // result still tells whether the cart was stored.
    if (!ticket.isCurrent())
        co_return outcome.stored;
    if (!outcome.stored) {
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Hold cart failed: ") + outcome.error.value_or(QString());
        m_error = outcome.error;
        Q_EMIT changed();
        co_return false;
    }
    // An error at this point can only come from the count. The old count stays, and the cart is
    // still cleared because its stored copy exists.
    if (outcome.error)
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Held cart count failed: ") + *outcome.error;
    else
        m_heldCount = outcome.heldCount;
    resetOrderState();
    co_return true;
}

QCoro::Task<QList<PosProvider::HeldCart>> PosProvider::readHeldCarts()
{
    auto reading = LocalHeldCartService::instance().getAll();
    const QList<QVariantMap> stored = co_await std::move(reading);
    QList<HeldCart> carts;
    carts.reserve(stored.size());
    // An exception while reading one row ends the whole read; getHeldCarts() catches it, so no
    // partial list is returned.
    for (const QVariantMap& row : stored) {
        HeldCart cart;
        cart.id = rows::integer(row, QStringLiteral("id"));
        cart.label = rows::optionalText(row, QStringLiteral("label"));
        cart.customerId = rows::optionalInteger(row, QStringLiteral("customerId"));
        cart.customerName = rows::optionalText(row, QStringLiteral("customerName"));
        cart.total = rows::lenientReal(row, QStringLiteral("total"));
        cart.itemCount = rows::lenientInteger(row, QStringLiteral("itemCount"));
        cart.createdOn = rows::dateOr(row, QStringLiteral("createdOn"), QDateTime());
        carts.append(cart);
    }
    co_return carts;
}

QCoro::Task<QList<PosProvider::HeldCart>> PosProvider::getHeldCarts()
{
    m_error.reset();
    const ResultGuard::Ticket ticket = m_guard.ticket();
    try {
        auto reading = readHeldCarts();
        // An empty list can mean no held carts or a failed read; m_error tells the two apart,
        // unless a reset came in between.
        co_return co_await std::move(reading);
    } catch (const std::exception& error) {
        const QString text = PosError::textOf(error);
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Reading held carts failed: ") + text;
        if (ticket.isCurrent()) {
            m_error = text;
            Q_EMIT changed();
        }
    }
    co_return QList<HeldCart>();
}

PosProvider::ResumeOutcome PosProvider::parseHeldCart(const QString& cartJson)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(cartJson.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw rows::ReadError("The held cart is not a JSON object");
    const QJsonObject cart = document.object();
    const QJsonValue items = cart.value(QStringLiteral("items"));
    // Missing or null items pass and give an empty cart, since toArray() is empty for them.
    // Another type throws, so damaged data is not taken for an empty cart.
    if (!items.isArray() && !items.isUndefined() && !items.isNull())
        throw rows::ReadError("The held cart's items are not a list");

    // Everything is gathered in a local outcome, so an exception halfway leaves the sale in
    // progress untouched.
    ResumeOutcome outcome;
    for (const QJsonValue& line : items.toArray()) {
        if (!line.isObject())
            throw rows::ReadError("A held line is not an object");
        outcome.items.append(CartItem::fromJson(line.toObject()));
    }
    const QJsonValue customer = cart.value(QStringLiteral("customer"));
    if (customer.isObject())
        outcome.customer = Customer::fromMap(customer.toObject().toVariantMap());
    else if (!customer.isNull() && !customer.isUndefined())
        throw rows::ReadError("The held customer is not an object");
    const QVariantMap values = cart.toVariantMap();
    outcome.discount = rows::numberOr(values, QStringLiteral("discount"));
    outcome.shipping = rows::numberOr(values, QStringLiteral("shipping"));
    outcome.paymentMethod = rows::textOr(values, QStringLiteral("paymentMethod"), cashPayment);
    return outcome;
}

QCoro::Task<std::optional<PosProvider::ResumeOutcome>> PosProvider::takeHeldCart(qint64 id)
{
    LocalHeldCartService& store = LocalHeldCartService::instance();
    auto reading = store.getById(id);
    const std::optional<QVariantMap> row = co_await std::move(reading);
    if (!row)
        co_return std::nullopt;
    // Parsing comes before the removal: a cart that cannot be read throws here and its row stays
    // in the store.
    ResumeOutcome outcome = parseHeldCart(row->value(QStringLiteral("cartJson")).toString());
    // The row goes before the cart is taken, so a cart is never both resumed and still held.
    auto deleting = store.remove(id);
    co_await std::move(deleting);
    auto counting = store.count();
    outcome.heldCount = co_await std::move(counting);
    co_return outcome;
}

QCoro::Task<bool> PosProvider::resumeHeldCart(qint64 id)
{
    m_error.reset();
    const ResultGuard::Ticket ticket = m_guard.ticket();
    std::optional<ResumeOutcome> outcome;
    std::optional<QString> failure;
    try {
        auto taking = takeHeldCart(id);
        outcome = co_await std::move(taking);
    } catch (const std::exception& error) {
        failure = PosError::textOf(error);
    }
    if (!ticket.isCurrent())
        co_return false;
    // A missing row and an exception show the same general message; the exception's own text goes
    // to the log only.
    if (failure || !outcome) {
        if (failure)
            qCWarning(lcStore).noquote() << QStringLiteral("❌ Resume held cart failed: ") + *failure;
        m_error = QStringLiteral("Could not resume the held sale");
        Q_EMIT changed();
        co_return false;
    }
    // The held sale replaces the current lines, customer, discount, shipping and payment method;
    // nothing is merged.
    m_cartItems = std::move(outcome->items);
    m_customer = std::move(outcome->customer);
    m_discount = outcome->discount;
    m_shipping = outcome->shipping;
    m_paymentMethod = std::move(outcome->paymentMethod);
    m_heldCount = outcome->heldCount;
    // Limits the restored discount to the restored subtotal and works out the tax, which the held
    // JSON does not contain.
    linesChanged();
    Q_EMIT changed();
    co_return true;
}

QCoro::Task<void> PosProvider::deleteHeldCart(qint64 id)
{
    m_error.reset();
    const ResultGuard::Ticket ticket = m_guard.ticket();
    try {
        auto deleting = LocalHeldCartService::instance().remove(id);
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        const QString text = PosError::textOf(error);
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Delete held cart failed: ") + text;
        if (ticket.isCurrent())
            m_error = text;
    }
    if (!ticket.isCurrent())
        co_return;
    // Also runs after a failed removal, so the count shown follows the store. refreshHeldCount()
    // leaves m_error alone and emits changed(), which makes the failure visible.
    auto refreshing = refreshHeldCount();
    co_await std::move(refreshing);
}

QCoro::Task<void> PosProvider::refreshHeldCount()
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    std::optional<qint64> counted;
    try {
        auto counting = LocalHeldCartService::instance().count();
        counted = co_await std::move(counting);
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("❌ Held cart count failed: ") + PosError::textOf(error);
    }
    if (!ticket.isCurrent())
        co_return;
    // When counting fails the last known count stays, which is better than showing 0. changed()
    // goes out in either case, and deleteHeldCart() relies on that.
    if (counted)
        m_heldCount = *counted;
    Q_EMIT changed();
}
