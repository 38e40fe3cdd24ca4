/*
 * Drives PosProvider through the work around a sale: filling the cart, totals, searching,
 * scanning, holding and resuming carts, and a tenant reset. Cart and total tests use products made
 * in memory; search and scan tests store products and call loadProducts first, because the
 * provider works on its loaded list. Held carts are checked both through the provider and in their
 * table. A refusal comes back as text, and an empty optional means the action went through.
 */
#include "core/providers/pos_provider.h"

#include "core/models/generated_barcode.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_held_cart_service.h"
#include "core/services/local_product_service.h"
#include "core/session_events.h"
#include "support/await.h"
#include "support/barcode_label.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Only name, price, stock, category and SKU vary. The SKU defaults to one built from the name, so
// that products with different names don't share it, and the fixed date keeps the result the same
// on every run.
Product product(const QString& name, double price, int stock, const QString& category = QStringLiteral("General"),
                const QString& sku = {})
{
    Product p;
    p.name = name;
    p.sku = sku.isEmpty() ? QStringLiteral("SKU-") + name : sku;
    p.category = category;
    p.brand = QStringLiteral("Brand");
    p.salePrice = price;
    p.purchasePrice = price / 2;
    p.unit = QStringLiteral("pc");
    p.quantity = stock;
    p.createdBy = QStringLiteral("1");
    p.createdOn = QDateTime(QDate(2026, 1, 5), QTime(9, 0));
    return p;
}

// A product in memory with a local id, for cart arithmetic that needs no store.
Product inMemory(qint64 id, double price, int stock = 100)
{
    Product p = product(QStringLiteral("P%1").arg(id), price, stock);
    p.id = id;
    return p;
}

// The answer of an add that was accepted, typed like the refusal text it is compared with.
std::optional<QString> none()
{
    return std::nullopt;
}

class PosProviderTest : public ::testing::Test
{
protected:
    // Returns the new local id. The provider doesn't know the product until loadProducts runs.
    qint64 store(Product p)
    {
        await(LocalProductService::instance().init());
        return await(LocalProductService::instance().addProduct(std::move(p)));
    }

    void label(qint64 productId, const QString& value) { storeBarcodeLabel(productId, value); }

    // Goes through filteredCount and filteredProduct row by row, so it shows the current filter in
    // its order and not the whole loaded list.
    QStringList shownNames() const
    {
        QStringList names;
        for (qsizetype row = 0; row < pos.filteredCount(); ++row)
            names << pos.filteredProduct(row).name;
        return names;
    }

    // Writes each line as name, x and quantity, such as P1x3, so one comparison covers both the
    // products and their amounts.
    QStringList cartNames() const
    {
        QStringList names;
        for (const CartItem& item : pos.cartItems())
            names << QStringLiteral("%1x%2").arg(item.product.name).arg(item.quantity);
        return names;
    }

    // The rate goes in through the settings, which the provider keeps for later recalculations;
    // updateTax sets an amount directly instead.
    void withTax(double percent)
    {
        Settings settings;
        settings.enableTax = true;
        settings.taxPercent = percent;
        pos.setSettings(settings);
    }

    PosProvider pos;
};

} // namespace

// The limit counts what is already in the cart: with a stock of 3 the fourth add is refused and
// the line stays at 3. Zero and negative stock give the same out-of-stock text.
TEST_F(PosProviderTest, AddingRespectsTheStockOfTheProduct)
{
    const Product three = inMemory(1, 10, 3);
    EXPECT_EQ(pos.addToCart(three), none());
    EXPECT_EQ(pos.addToCart(three), none());
    EXPECT_EQ(pos.addToCart(three), none());
    EXPECT_EQ(pos.addToCart(three), QStringLiteral("Only 3 available"));
    EXPECT_EQ(cartNames(), QStringList({"P1x3"}));

    for (const int stock : {0, -2}) {
        Product empty = inMemory(2, 10, stock);
        empty.name = QStringLiteral("Tea");
        EXPECT_EQ(pos.addToCart(empty), QStringLiteral("Tea is out of stock"));
    }
    EXPECT_EQ(cartNames(), QStringList({"P1x3"}));

    // The plus control may go beyond the stock; a quantity of 0 removes the line.
    pos.updateQuantity(0, 5);
    EXPECT_EQ(cartNames(), QStringList({"P1x5"}));
    pos.updateQuantity(0, 0);
    EXPECT_TRUE(pos.cartItems().isEmpty());

    // Service lines never merge.
    pos.addServiceToCart(QStringLiteral("Repair"), QStringLiteral("Screen"), 500);
    pos.addServiceToCart(QStringLiteral("Repair"), QStringLiteral("Screen"), 500);
    ASSERT_EQ(pos.cartItems().size(), 2);
    // A service has no record of its own, so the provider makes up a product for the line, with
    // fixed category, brand and stock. Two equal services stay two lines and add up to 1000.
    const Product& service = pos.cartItems().first().product;
    EXPECT_EQ(service.productType, "service");
    EXPECT_EQ(service.category, "Service");
    EXPECT_EQ(service.brand, "Direct Service");
    EXPECT_EQ(service.quantity, 999);
    EXPECT_TRUE(service.sku.startsWith("SVC-"));
    EXPECT_EQ(pos.subTotal(), 1000);
}

// A line discount is kept between 0 and the line's gross amount, and one that is not a number
// counts as 0. A call with an index outside the cart or a negative price changes nothing.
TEST_F(PosProviderTest, LineDiscountsAndPricesAreBounded)
{
    pos.addToCart(inMemory(1, 50));
    pos.updateQuantity(0, 2); // gross 100
    struct Case
    {
        const char* what;
        double amount;
        double stored;
        double net;
    };
    // All cases run on the same line with a gross of 100. Each call replaces the earlier discount,
    // so 12.34 gives 100 - 12.34 = 87.66 and not less.
    const Case cases[] = {
        {"above the gross price", 150, 100, 0},
        {"below zero", -5, 0, 100},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0, 100},
        {"within", 12.34, 12.34, 87.66},
    };
    for (const Case& c : cases) {
        pos.setLineDiscount(0, c.amount);
        EXPECT_EQ(pos.cartItems().first().lineDiscount, c.stored) << c.what;
        EXPECT_EQ(pos.cartItems().first().netAmount(), c.net) << c.what;
    }
    pos.setLineDiscount(5, 1); // outside the cart
    pos.updateItemPrice(0, -1);
    EXPECT_EQ(pos.cartItems().first().customPrice, std::nullopt);
    pos.updateItemPrice(0, 0);
    // 0 is a valid price for giving an item away and differs from std::nullopt, which means no
    // price was typed.
    EXPECT_EQ(pos.cartItems().first().customPrice, 0.0);
    // The discount of 12.34 from the last case is still set, so a price of 0 would give -12.34
    // without the floor.
    EXPECT_EQ(pos.subTotal(), 0) << "the line's net never drops below 0";
}

// Each line is rounded to the cent before it is added, so sums such as 0.1 × 3 + 0.2 come out as
// exactly 0.5 and can be compared with EXPECT_EQ.
TEST_F(PosProviderTest, TotalsAreSummedInWholeCents)
{
    struct Line
    {
        double price;
        int quantity;
        double lineDiscount;
    };
    struct Case
    {
        const char* what;
        QList<Line> lines;
        double discount;
        std::optional<double> taxPercent;
        bool roundoff;
        double subTotal;
        double tax;
        double discountInEffect;
        double roundoffAmount;
        double total;
    };
    // 0.333 × 3 = 0.999 becomes 1.00, and 1.005, which a double holds slightly too low, becomes
    // 1.00, so the sum is 2.00. 7.5 percent of 19.99 is 1.49925, kept as 1.50. Tax is taken before
    // the discount: 200 + 20 - 50 = 170. A discount of 20 on 10.40 is cut to 10.40 first, which
    // leaves nothing to round.
    const Case cases[] = {
        {"halves round up", {{99.5, 1, 0}}, 0, {}, true, 99.5, 0, 0, 0.5, 100},
        {"below a half rounds down", {{99.49, 1, 0}}, 0, {}, true, 99.49, 0, 0, -0.49, 99},
        {"tax on the sub total only", {{200, 1, 0}}, 50, 10, false, 200, 20, 50, 0, 170},
        {"tenths add up exactly", {{0.1, 3, 0}, {0.2, 1, 0}}, 0, {}, false, 0.5, 0, 0, 0, 0.5},
        {"each line to the cent", {{0.333, 3, 0}, {1.005, 1, 0}}, 0, {}, false, 2.0, 0, 0, 0, 2.0},
        {"tax to the cent", {{19.99, 1, 0}}, 0, 7.5, false, 19.99, 1.5, 0, 0, 21.49},
        {"line discount in cents", {{10, 3, 0.02}}, 0, {}, false, 29.98, 0, 0, 0, 29.98},
        {"a discount above the sub total is clamped", {{40, 1, 0}}, 70, {}, false, 40, 0, 40, 0, 0},
        {"a negative discount counts as none", {{40, 1, 0}}, -5, {}, false, 40, 0, 0, 0, 40},
        {"an empty cart takes no discount", {}, 10, {}, false, 0, 0, 0, 0, 0},
        {"rounded after the clamp", {{10.4, 1, 0}}, 20, {}, true, 10.4, 0, 10.4, 0, 0},
    };
    for (const Case& c : cases) {
        // A new provider for each case, so no discount, tax setting or round-off state carries
        // over.
        PosProvider provider;
        if (c.taxPercent) {
            Settings settings;
            settings.enableTax = true;
            settings.taxPercent = c.taxPercent;
            provider.setSettings(settings);
        }
        // Each line gets an id of its own; lines with the same id would merge.
        qint64 id = 0;
        for (const Line& line : c.lines) {
            provider.addToCart(inMemory(++id, line.price));
            // A new line starts at quantity 1 and is the last in the cart, so its real quantity is
            // set by that index.
            provider.updateQuantity(provider.cartItems().size() - 1, line.quantity);
            provider.setLineDiscount(provider.cartItems().size() - 1, line.lineDiscount);
        }
        // Has to come after the lines, because the discount is capped by the sub total, which is 0
        // while the cart is empty.
        provider.updateDiscount(c.discount);
        // Round-off is on by default, so one toggle turns it off.
        if (!c.roundoff)
            provider.toggleRoundoff();
        EXPECT_EQ(provider.subTotal(), c.subTotal) << c.what;
        EXPECT_EQ(provider.tax(), c.tax) << c.what;
        EXPECT_EQ(provider.discount(), c.discountInEffect) << c.what;
        EXPECT_EQ(provider.roundoff(), c.roundoffAmount) << c.what;
        EXPECT_EQ(provider.totalPayable(), c.total) << c.what;
    }
}

// The sub total starts at 300, so tax is 30 and a discount of 250 fits. Removing the line of 200
// leaves 100: the discount drops to 100, the tax to 10, and 100 + 10 - 100 = 10 is payable. Adding
// 50 brings the tax to 15 but doesn't restore the 250 typed earlier.
TEST_F(PosProviderTest, TheDiscountFollowsTheSubTotalDownAndTheTaxEveryChange)
{
    withTax(10);
    pos.addToCart(inMemory(1, 200));
    pos.addToCart(inMemory(2, 100));
    pos.toggleRoundoff();
    pos.updateDiscount(250);
    EXPECT_EQ(pos.discount(), 250);
    EXPECT_EQ(pos.tax(), 30);

    pos.removeItem(0);
    EXPECT_EQ(pos.discount(), 100) << "clamped to the new sub total, and kept so";
    EXPECT_EQ(pos.tax(), 10);
    EXPECT_EQ(pos.totalPayable(), 10);

    pos.addToCart(inMemory(3, 50));
    EXPECT_EQ(pos.discount(), 100) << "a clamped discount does not grow back";
    EXPECT_EQ(pos.tax(), 15);

    pos.updateTax(0);
    EXPECT_EQ(pos.tax(), 0) << "until the next change of the cart";
    pos.clearCart();
    EXPECT_EQ(pos.discount(), 0);
    EXPECT_EQ(pos.totalPayable(), 0);
}

// Clearing drops the lines and nothing else about the sale checked here: customer, payment method,
// cash and change stay. Holding a cart, by contrast, also resets the customer and the payment
// method.
TEST_F(PosProviderTest, ClearingKeepsTheSaleValuesAndCashGivesChange)
{
    Customer walkIn;
    walkIn.firstName = QStringLiteral("Ali");
    pos.setCustomer(walkIn);
    pos.setPaymentMethod(QStringLiteral("Card"));
    pos.addToCart(inMemory(1, 99.25));
    // With round-off on, 99.25 would be payable as 99 and the change would be 1 instead of 0.75.
    pos.toggleRoundoff();
    pos.setCashReceived(100);
    EXPECT_EQ(pos.change(), 0.75);

    QSignalSpy notified(&pos, &PosProvider::changed);
    pos.clearCart();
    // A single signal for the whole clear, so a view redraws once.
    EXPECT_EQ(notified.count(), 1);
    EXPECT_TRUE(pos.cartItems().isEmpty());
    EXPECT_EQ(pos.customer(), walkIn);
    EXPECT_EQ(pos.paymentMethod(), "Card");
    EXPECT_EQ(pos.cashReceived(), 100);
    EXPECT_EQ(pos.change(), 0.75) << "the change is not worked out again";
}

// Category names must match exactly, including case, while the title search ignores case and also
// looks beyond the name. The search covers the whole loaded list, and the selected category
// returns when the text is emptied.
TEST_F(PosProviderTest, CategoriesAndTitleSearchFilterTheLoadedList)
{
    store(product(QStringLiteral("Green Tea"), 5, 10, QStringLiteral("Drinks"), QStringLiteral("gt-1")));
    // The category is named all in small letters on purpose, to set it apart from All, which shows
    // every product. The SKU holds the letters the search steps look for.
    store(product(QStringLiteral("Biscuit"), 2, 10, QStringLiteral("all"), QStringLiteral("xABCx")));
    store(product(QStringLiteral("Cola"), 3, 10, QStringLiteral("Drinks abc"), QStringLiteral("c-1")));
    Product hidden = product(QStringLiteral("Old Tea"), 5, 10, QStringLiteral("Drinks"));
    hidden.status = 0;
    store(hidden);

    await(pos.loadProducts());
    EXPECT_FALSE(pos.isLoading());
    EXPECT_EQ(shownNames(), QStringList({"Green Tea", "Biscuit", "Cola"})) << "active products only";

    pos.filterByCategory(QStringLiteral("Drinks"));
    // Drinks abc also begins with Drinks, but Cola is not shown: the category is not matched by
    // its beginning.
    EXPECT_EQ(shownNames(), QStringList({"Green Tea"}));
    pos.filterByCategory(QStringLiteral("all"));
    EXPECT_EQ(shownNames(), QStringList({"Biscuit"})) << "only \"All\" means every product";

    struct Step
    {
        const char* typed;
        QStringList shown;
    };
    // For ab, Biscuit is found by its SKU xABCx and Cola by its category Drinks abc, as neither
    // name holds the text. Green Tea appears although the category all is selected, so the search
    // is not limited to it.
    const Step steps[] = {
        {"a", {"Green Tea", "Biscuit", "Cola"}},
        {"ab", {"Biscuit", "Cola"}},
        {"ABC", {"Biscuit", "Cola"}},
        {"ABCx", {"Biscuit"}},
        {"ab", {"Biscuit", "Cola"}}, // shorter again: the whole list is searched
        {"TEA", {"Green Tea"}},
        {"zzz", {}},
    };
    for (const Step& step : steps) {
        pos.searchProducts(QString::fromUtf8(step.typed));
        EXPECT_EQ(shownNames(), step.shown) << step.typed;
    }
    pos.searchProducts(QString());
    EXPECT_EQ(shownNames(), QStringList({"Biscuit"})) << "an empty search shows the selected category";
    EXPECT_EQ(pos.selectedCategory(), "all");
}

// Only Tea has a code, so Cola shows up only when the search text is empty. The text 640001 lies
// inside 8964000111 and finds Tea. A percent sign is looked for as a plain character and not as a
// wildcard, so it finds nothing.
TEST_F(PosProviderTest, BarcodeSearchShowsTheProductOfTheWholeCodeElseOfACodeHoldingTheText)
{
    const qint64 tea = store(product(QStringLiteral("Tea"), 5, 10));
    store(product(QStringLiteral("Cola"), 3, 10));
    label(tea, QStringLiteral("8964000111"));
    await(pos.loadProducts());

    await(pos.searchByBarcode(QStringLiteral("8964000111")));
    EXPECT_EQ(shownNames(), QStringList({"Tea"}));
    await(pos.searchByBarcode(QStringLiteral("640001")));
    EXPECT_EQ(shownNames(), QStringList({"Tea"}));
    await(pos.searchByBarcode(QStringLiteral("%")));
    EXPECT_EQ(shownNames(), QStringList());
    await(pos.searchByBarcode(QStringLiteral("nothing")));
    EXPECT_EQ(shownNames(), QStringList());
    await(pos.searchByBarcode(QString()));
    EXPECT_EQ(shownNames(), QStringList({"Tea", "Cola"}));

    // A title search typed while a lookup is on its way wins over the lookup's late answer.
    auto lookup = pos.searchByBarcode(QStringLiteral("8964000111"));
    pos.searchProducts(QStringLiteral("cola"));
    await(std::move(lookup));
    EXPECT_EQ(shownNames(), QStringList({"Cola"}));
}

// Unlike the barcode search, a scan needs the whole code to match. The labels are chosen to
// overlap: 12345 is contained in 0012345, 777 is on two products, and 99% would match 99 with any
// ending if it were used as a pattern.
TEST_F(PosProviderTest, AScanAddsTheProductOfExactlyThatCode)
{
    const qint64 longer = store(product(QStringLiteral("Longer"), 5, 10));
    const qint64 shorter = store(product(QStringLiteral("Shorter"), 5, 10));
    const qint64 gone = store(product(QStringLiteral("Gone"), 5, 10));
    const qint64 kept = store(product(QStringLiteral("Kept"), 5, 10));
    Product inactive = product(QStringLiteral("Inactive"), 5, 10);
    // The product has a label and stock, so its status is the only reason the scan of 888 is
    // refused.
    inactive.status = 0;
    const qint64 sleeping = store(inactive);
    label(longer, QStringLiteral("0012345"));
    label(shorter, QStringLiteral("12345"));
    label(gone, QStringLiteral("777"));
    label(kept, QStringLiteral("777"));
    label(sleeping, QStringLiteral("888"));
    label(longer, QStringLiteral("99%"));
    // The deleted product was stored and labelled before the one kept, so a lookup that simply
    // took the first match for 777 could end at the wrong one.
    await(LocalProductService::instance().deleteProduct(gone));
    await(pos.loadProducts());

    struct Case
    {
        const char* scanned;
        std::optional<QString> refusal;
        QStringList cart;
    };
    const Case cases[] = {
        {"12345", {}, {"Shorter"}},
        {"2345", QStringLiteral("Product not found"), {}}, // contained in both codes, equal to neither
        {"0012345", {}, {"Longer"}},
        {"777", {}, {"Kept"}}, // the deleted product's record never wins
        {"888", QStringLiteral("Product not found"), {}},
        {"%", QStringLiteral("Product not found"), {}}, // never a pattern
        {"99_", QStringLiteral("Product not found"), {}},
        {"99%", {}, {"Longer"}},
        {"", QStringLiteral("Product not found"), {}},
    };
    for (const Case& c : cases) {
        // Empties the cart so that each case sees only its own scan; a refused scan must leave it
        // empty.
        pos.clearCart();
        EXPECT_EQ(await(pos.addScannedProduct(QString::fromUtf8(c.scanned))), c.refusal) << c.scanned;
        QStringList names;
        for (const CartItem& item : pos.cartItems())
            names << item.product.name;
        EXPECT_EQ(names, c.cart) << c.scanned;
    }
}

// A scan follows the same stock limit as addToCart: with a stock of 1 the second scan gets the
// same text, and the line stays at 1.
TEST_F(PosProviderTest, AScanIsRefusedLikeAClickOnTheProduct)
{
    const qint64 tea = store(product(QStringLiteral("Tea"), 5, 1));
    label(tea, QStringLiteral("111"));
    await(pos.loadProducts());
    EXPECT_EQ(await(pos.addScannedProduct(QStringLiteral("111"))), none());
    EXPECT_EQ(await(pos.addScannedProduct(QStringLiteral("111"))), QStringLiteral("Only 1 available"));
    EXPECT_EQ(cartNames(), QStringList({"Teax1"}));
}

// Fills a cart with a product, a load and a transfer so that each optional field is set on some
// line, holds it, and compares it after resuming. The row must be gone afterwards, so one held
// cart cannot be sold twice.
TEST_F(PosProviderTest, AHeldCartComesBackWithEveryField)
{
    await(LocalCustomerService::instance().init());
    Customer buyer;
    buyer.firstName = QStringLiteral("Sara");
    buyer.lastName = QStringLiteral("Khan");
    buyer.phone = QStringLiteral("0300");
    buyer.createdOn = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
    const qint64 buyerId = await(LocalCustomerService::instance().addCustomer(buyer));
    // Read back so the customer is compared in the form the store returns, with its id.
    const Customer stored = *await(LocalCustomerService::instance().getCustomerById(buyerId));

    pos.addToCart(inMemory(1, 120.5));
    pos.updateQuantity(0, 2);
    // The typed price replaces the sale price of 120.50: 2 × 110.25 = 220.50, less the line
    // discount of 0.50, is 220.
    pos.updateItemPrice(0, 110.25);
    pos.setLineDiscount(0, 0.5);
    pos.addServiceToCart(QStringLiteral("Easy Load"), QStringLiteral("Jazz"), 100, 4, 9);
    pos.addServiceToCart(QStringLiteral("Digital Transfer"), QStringLiteral("Cash Out"), 1020, std::nullopt,
                         std::nullopt, 7, QStringLiteral("Cash Out"), 20, QStringLiteral("Cash"),
                         QStringLiteral("Account"), QStringLiteral("0300-1112223"));
    pos.setCustomer(stored);
    pos.updateDiscount(15.75);
    pos.setPaymentMethod(QStringLiteral("JazzCash"));
    // Copied now, because holding empties the cart.
    const QList<CartItem> before = pos.cartItems();
    // 220 + 100 + 1020 = 1340, less 15.75 is 1324.25, which round-off brings to 1324. The held row
    // must show the same total.
    const double total = pos.totalPayable();

    EXPECT_TRUE(await(pos.holdCurrentCart(QStringLiteral("  Table 5  "))));
    EXPECT_EQ(pos.heldCount(), 1);
    EXPECT_TRUE(pos.cartItems().isEmpty());
    EXPECT_EQ(pos.customer(), std::nullopt);
    EXPECT_EQ(pos.paymentMethod(), "Cash");
    EXPECT_EQ(pos.discount(), 0);
    EXPECT_TRUE(pos.roundoffEnabled());

    const QList<PosProvider::HeldCart> held = await(pos.getHeldCarts());
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.first().label, QStringLiteral("Table 5"));
    EXPECT_EQ(held.first().customerId, buyerId);
    EXPECT_EQ(held.first().customerName, QStringLiteral("Sara Khan"));
    // Counts lines and not pieces: the quantities add up to 4.
    EXPECT_EQ(held.first().itemCount, 3);
    EXPECT_EQ(held.first().total, total);

    pos.addToCart(inMemory(50, 1)); // replaced by the resumed cart
    // Tax is switched on between holding and resuming, so a tax saved with the cart would be 0.
    // The expected 134 is 10 percent of 1340.
    withTax(10);
    EXPECT_TRUE(await(pos.resumeHeldCart(held.first().id)));
    ASSERT_EQ(pos.cartItems().size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const CartItem& was = before.at(i);
        const CartItem& is = pos.cartItems().at(i);
        EXPECT_EQ(is.product.id, was.product.id) << i;
        EXPECT_EQ(is.product.name, was.product.name) << i;
        EXPECT_EQ(is.product.sku, was.product.sku) << i;
        EXPECT_EQ(is.product.salePrice, was.product.salePrice) << i;
        EXPECT_EQ(is.product.productType, was.product.productType) << i;
        // A missing and an empty description count as equal here, while the other optional fields
        // must match exactly.
        EXPECT_EQ(is.product.description.value_or(QString()), was.product.description.value_or(QString())) << i;
        EXPECT_EQ(is.quantity, was.quantity) << i;
        EXPECT_EQ(is.customPrice, was.customPrice) << i;
        EXPECT_EQ(is.lineDiscount, was.lineDiscount) << i;
        EXPECT_EQ(is.simId, was.simId) << i;
        EXPECT_EQ(is.packageId, was.packageId) << i;
        EXPECT_EQ(is.accountId, was.accountId) << i;
        EXPECT_EQ(is.digitalTxType, was.digitalTxType) << i;
        EXPECT_EQ(is.fee, was.fee) << i;
        EXPECT_EQ(is.paymentMode, was.paymentMode) << i;
        EXPECT_EQ(is.feePaymentMethod, was.feePaymentMethod) << i;
        EXPECT_EQ(is.customerPhone, was.customerPhone) << i;
    }
    EXPECT_EQ(pos.cartItems().at(2).customerPhone, "0300-1112223");
    EXPECT_EQ(pos.customer(), stored);
    EXPECT_EQ(pos.discount(), 15.75);
    EXPECT_EQ(pos.paymentMethod(), "JazzCash");
    EXPECT_EQ(pos.tax(), 134) << "recomputed from the resumed sub total (220 + 100 + 1020)";
    EXPECT_EQ(pos.heldCount(), 0);
    EXPECT_EQ(await(LocalHeldCartService::instance().count()), 0);
    EXPECT_FALSE(await(pos.resumeHeldCart(held.first().id))) << "a resumed cart is no longer held";
}

// A held cart is read completely before anything changes. When one part has the wrong type, the
// resume fails, the row stays in the table and the current cart is left alone, so the held sale is
// not lost.
TEST_F(PosProviderTest, AHeldCartThatCannotBeReadKeepsItsRow)
{
    // The placeholder takes the quantity: text for the failing case, the number 2 for the readable
    // cart at the end.
    const QString line = QStringLiteral(R"({"product":{"id":1,"name":"Tea","salePrice":5},"quantity":%1})");
    struct Case
    {
        const char* what;
        QString cartJson;
    };
    const Case cases[] = {
        {"not JSON", QStringLiteral("{not json")},
        {"not an object", QStringLiteral("[1,2]")},
        {"items not a list", QStringLiteral(R"({"items":"Tea"})")},
        {"a line without product", QStringLiteral(R"({"items":[{"quantity":1}]})")},
        {"a quantity as text", QStringLiteral(R"({"items":[%1]})").arg(line.arg(QStringLiteral("\"two\"")))},
        {"a fee as text", QStringLiteral(R"({"items":[{"product":{"id":1},"fee":"ten"}]})")},
        {"a customer as text", QStringLiteral(R"({"items":[],"customer":"Sara"})")},
        {"a discount as text", QStringLiteral(R"({"items":[],"discount":"5"})")},
    };
    // A line that has to survive every failed resume; it is replaced only when the readable cart
    // is resumed.
    pos.addToCart(inMemory(9, 3));
    for (const Case& c : cases) {
        LocalHeldCartService::NewCart cart;
        cart.cartJson = c.cartJson;
        cart.itemCount = 1;
        // Inserted straight through the service, because holding a cart through the provider would
        // write readable JSON.
        const qint64 id = await(LocalHeldCartService::instance().insert(cart));
        EXPECT_FALSE(await(pos.resumeHeldCart(id))) << c.what;
        EXPECT_EQ(pos.error(), QStringLiteral("Could not resume the held sale")) << c.what;
        EXPECT_TRUE(await(LocalHeldCartService::instance().getById(id)).has_value()) << c.what;
        EXPECT_EQ(cartNames(), QStringList({"P9x1"})) << c.what;
    }

    // A readable cart written without the payment method, discount or shipping resumes with the defaults.
    LocalHeldCartService::NewCart plain;
    plain.cartJson = QStringLiteral(R"({"items":[%1]})").arg(line.arg(2));
    const qint64 id = await(LocalHeldCartService::instance().insert(plain));
    EXPECT_TRUE(await(pos.resumeHeldCart(id)));
    EXPECT_EQ(pos.error(), std::nullopt) << "cleared when the operation started";
    EXPECT_EQ(cartNames(), QStringList({"Teax2"}));
    EXPECT_EQ(pos.paymentMethod(), "Cash");
    EXPECT_EQ(pos.shipping(), 0);
    // The unreadable rows are still held, and only the resumed one is gone. They were inserted
    // without the provider, so the figure shows that it counts the table again.
    EXPECT_EQ(pos.heldCount(), qint64(std::size(cases)));
}

TEST_F(PosProviderTest, HoldingNeedsLinesAndDeletingRefreshesTheCount)
{
    // An empty cart is refused and must not leave a row behind.
    EXPECT_FALSE(await(pos.holdCurrentCart(QStringLiteral("empty"))));
    EXPECT_EQ(await(LocalHeldCartService::instance().count()), 0);

    pos.addToCart(inMemory(1, 10));
    EXPECT_TRUE(await(pos.holdCurrentCart(QStringLiteral("   "))));
    // The first hold emptied the cart, so this one holds only the second product.
    pos.addToCart(inMemory(2, 20));
    EXPECT_TRUE(await(pos.holdCurrentCart(QString())));
    const QList<PosProvider::HeldCart> held = await(pos.getHeldCarts());
    ASSERT_EQ(held.size(), 2);
    EXPECT_GT(held.at(0).id, held.at(1).id) << "newest first";
    EXPECT_EQ(held.at(0).label, std::nullopt);
    EXPECT_EQ(held.at(1).label, std::nullopt) << "a blank label is stored as none";
    EXPECT_EQ(held.at(0).customerName, std::nullopt);

    await(pos.deleteHeldCart(held.at(0).id));
    EXPECT_EQ(pos.heldCount(), 1);
    // Deleting a row that no longer exists is not an error and doesn't lower the count a second
    // time.
    await(pos.deleteHeldCart(held.at(0).id)); // already gone
    EXPECT_EQ(pos.heldCount(), 1);
    EXPECT_EQ(pos.error(), std::nullopt);
}

// One cart is held and another is being filled when the reset arrives. The products, the open cart
// and the chosen category go back to empty or to All, while the held count stays at 1.
TEST_F(PosProviderTest, ATenantResetDropsTheProductsAndTheSaleButNotTheHeldCarts)
{
    store(product(QStringLiteral("Tea"), 5, 10));
    await(pos.loadProducts());
    pos.addToCart(pos.allProducts().first());
    EXPECT_TRUE(await(pos.holdCurrentCart(QString())));
    pos.addToCart(pos.allProducts().first());
    pos.filterByCategory(QStringLiteral("General"));

    QSignalSpy notified(&pos, &PosProvider::changed);
    // The checks follow without any waiting, so the provider has to react while the announcement
    // is being made.
    SessionEvents::instance().announceTenantDataReset();
    // At least one signal is required and more are accepted, as a reset clears several things.
    EXPECT_GE(notified.count(), 1);
    EXPECT_TRUE(pos.allProducts().isEmpty());
    EXPECT_EQ(pos.filteredCount(), 0);
    EXPECT_TRUE(pos.cartItems().isEmpty());
    EXPECT_EQ(pos.selectedCategory(), "All");
    EXPECT_EQ(pos.heldCount(), 1);
}
