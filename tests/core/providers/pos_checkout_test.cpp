/*
 * Sells through PosProvider::placeOrder against a seeded shop and judges each sale from two sides:
 * the order and provider state that come back, and the rows that written() and getAllOrders() read
 * from the database. Seeding comes before loadProducts, since carts are filled from the provider's
 * loaded list. An accepted sale must leave matching rows, lower stock or balances, and an empty
 * cart; a refused or failed one must leave the rows and the cart as they were. Tests that need a
 * special balance, shift or write failure set it up with direct SQL.
 */
#include "core/models/order.h"
#include "core/providers/pos_provider.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/checkout_shop.h"
#include "support/fake_secret_store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace checkout_shop;

// Both placeOrder and checkoutRefusal are compared with this exact text, so the two paths have to
// word the refusal alike.
const QString kNoShift = QStringLiteral("Please start a shift first from Cash Register");

class PosCheckoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Seeding must come first: loadProducts fills the list that loaded() searches, and a
        // product stored afterwards would be missing from it.
        shop = seed();
        await(pos.loadProducts());
    }

    // Gives a reference to the element inside the provider's list, so its address can be turned
    // into a row number after a sale. Don't keep the reference across a call that may replace the
    // list.
    const Product& loaded(qint64 id) const
    {
        for (const Product& p : pos.allProducts())
            if (p.id == id)
                return p;
        // A reference has no empty value to return, so an unknown id throws, which GoogleTest
        // reports as a failure of the running test.
        throw std::runtime_error("not loaded");
    }

    // Without an id the load goes to the seeded SIM; a case passes an id such as 999 to reach the
    // missing-SIM refusal.
    void addLoad(double amount, std::optional<qint64> simId = std::nullopt)
    {
        pos.addServiceToCart(QStringLiteral("Easy Load"), QStringLiteral("Jazz load"), amount,
                             simId.value_or(shop.sim));
    }

    // The amount is the whole line with the fee inside it: a cash out of 520 with a fee of 20 in
    // cash takes 500 from the account. A fee method of std::nullopt counts as cash in the balance
    // cases below. The two empty arguments in the call stand where a load has its SIM and package.
    void addTransfer(const QString& type, double amount, double fee, std::optional<QString> feeMethod,
                     std::optional<qint64> accountId = std::nullopt)
    {
        pos.addServiceToCart(QStringLiteral("Digital Transfer"), QString(), amount, std::nullopt, std::nullopt,
                             accountId.value_or(shop.account), type, fee, QStringLiteral("Cash"), feeMethod);
    }

    // Reads through the service and not the provider, so a test compares what was stored and not
    // what the provider remembers.
    QList<Order> storedOrders()
    {
        await(OrderService::instance().init());
        return await(OrderService::instance().getAllOrders());
    }

    // No token: nothing is posted after a sale.
    FakeSecretStore secrets;
    Shop shop;
    // Declared after the fake secret store, so it is built later and destroyed earlier, and the
    // store is there for the provider's whole life.
    PosProvider pos;
};

// Two teas at 50 and one cola at 30 give 130; less the discount of 10 that is 120. Tea stock goes
// from 100 to 98 and cola from 5 to 4.
TEST_F(PosCheckoutTest, ASaleIsStoredWholeTheCartResetAndOnlyTheSoldStockRefreshed)
{
    Customer customer;
    customer.id = 7;
    customer.firstName = QStringLiteral("Ali");
    customer.lastName = QStringLiteral("Khan");
    customer.phone = QStringLiteral("0300");
    pos.setCustomer(customer);
    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    ASSERT_EQ(pos.addToCart(loaded(shop.cola)), std::nullopt);
    pos.updateDiscount(10);
    pos.updateTax(0);
    // Discount, round-off and payment method are all moved off their defaults before the sale, so
    // the checks at the end can tell a real reset from a value that was never touched.
    pos.toggleRoundoff();
    pos.setPaymentMethod(QStringLiteral("Card"));
    // Has to follow the discount, tax and round-off: the total is read at this moment, and a later
    // change to it would leave a change amount other than 0.
    pos.setCashReceived(pos.totalPayable());

    // Attached only now, so signals from loading and from filling the cart are not counted.
    QSignalSpy updated(&pos, &PosProvider::productsUpdated);
    const std::optional<Order> order = await(pos.placeOrder(kCashier));
    ASSERT_TRUE(order) << pos.error().value_or(QString()).toStdString();
    EXPECT_EQ(pos.error(), std::nullopt);
    EXPECT_FALSE(pos.isPlacingOrder());
    EXPECT_TRUE(order->orderNumber.startsWith(QStringLiteral("ORD")));
    EXPECT_EQ(order->customerName, QStringLiteral("Ali Khan"));
    EXPECT_EQ(order->customerId, 7);
    EXPECT_EQ(order->subtotal, 130);
    EXPECT_EQ(order->discount, 10);
    EXPECT_EQ(order->totalAmount, 120);
    EXPECT_EQ(order->cashReceived, 120);
    EXPECT_EQ(order->changeAmount, 0);
    EXPECT_EQ(order->status, QStringLiteral("completed"));
    // Adding the same product twice raises the quantity of one line, so three calls make two
    // lines.
    ASSERT_EQ(order->items.size(), 2);
    EXPECT_EQ(order->items.at(0).productName, QStringLiteral("Tea"));
    EXPECT_EQ(order->items.at(0).quantity, 2);
    EXPECT_EQ(order->items.at(0).total, 100);
    EXPECT_EQ(order->items.at(0).cost, std::nullopt); // product lines are unchanged

    // The one number: what placeOrder answers is the stored row.
    const QList<Order> stored = storedOrders();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first(), *order);

    const Written after = written(shop);
    EXPECT_EQ(after.teaStock, 98);
    EXPECT_EQ(after.colaStock, 4);
    EXPECT_EQ(after.orderLines, 2);
    // The loaded list took the new stock without reading the catalogue again.
    EXPECT_EQ(loaded(shop.tea).quantity, 98);
    EXPECT_EQ(loaded(shop.cola).quantity, 4);
    // Named once, in the list's order, so a view changes just those rows.
    QList<qsizetype> sold{&loaded(shop.tea) - pos.allProducts().constData(),
                          &loaded(shop.cola) - pos.allProducts().constData()};
    // Subtracting the start of the list from an element's address gives its row. The rows are
    // sorted because the signal names them in ascending order, whichever of the two products comes
    // first.
    std::sort(sold.begin(), sold.end());
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated.first().first().value<QList<qsizetype>>(), sold);

    EXPECT_TRUE(pos.cartItems().isEmpty());
    EXPECT_EQ(pos.customer(), std::nullopt);
    EXPECT_EQ(pos.paymentMethod(), QStringLiteral("Cash"));
    EXPECT_TRUE(pos.roundoffEnabled());
    EXPECT_EQ(pos.discount(), 0);

    // A second sale right away gets a number of its own.
    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    const std::optional<Order> next = await(pos.placeOrder(kCashier));
    ASSERT_TRUE(next);
    EXPECT_NE(next->orderNumber, order->orderNumber);
}

// An empty cart is refused first, then a filled cart for users without an active shift of their
// own. After each refusal the same cart and the same rows must still be there, so the user can
// simply try again.
TEST_F(PosCheckoutTest, RefusalsStoreNothingAndKeepTheCart)
{
    EXPECT_EQ(await(pos.placeOrder(kCashier)), std::nullopt);
    EXPECT_EQ(pos.error(), QStringLiteral("Cart is empty"));

    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    const QList<CartItem> cart = pos.cartItems();
    // Taken before the extra shift is opened below. The comparison still holds afterwards, because
    // the snapshot covers orders, stock and balances but not shifts.
    const Written before = written(shop);
    const qint64 closedShiftUser = 3;
    openShift(closedShiftUser);
    // User 3 thus has a shift row with the wrong status, while user 2 is refused for having no
    // shift at all; the two reach the refusal for different reasons.
    runSql(QStringLiteral("UPDATE shifts SET status = 'closed' WHERE userId = 3"));
    // Another user's open shift, a closed shift, nobody signed in.
    for (const std::optional<qint64> user :
         {std::optional<qint64>(2), std::optional<qint64>(3), std::optional<qint64>()}) {
        EXPECT_EQ(await(pos.placeOrder(user)), std::nullopt);
        EXPECT_EQ(pos.error(), kNoShift);
        EXPECT_EQ(pos.cartItems(), cart);
        EXPECT_EQ(written(shop), before);
    }
    // The error belongs to the operation that failed: the next one starts without it.
    pos.updateTax(0);
    EXPECT_EQ(pos.error(), std::nullopt);
}

// Calls the check directly with a shift and a user, without placing an order. The valid shift
// comes first with an empty cart, so the missing lines are the only ground for refusal; the cart
// is then filled and only the shift and user vary.
TEST_F(PosCheckoutTest, ThePanelsCheckNeedsLinesAndTheUsersOwnActiveShift)
{
    // The status is left at its default, which counts as active: the first case below accepts this
    // shift.
    ShiftModel own;
    own.userId = kCashier;
    ShiftModel others = own;
    others.userId = 2;
    ShiftModel closed = own;
    closed.status = QStringLiteral("closed");
    EXPECT_EQ(pos.checkoutRefusal(own, kCashier), QStringLiteral("Cart is empty"));
    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    const struct
    {
        std::optional<ShiftModel> shift;
        std::optional<qint64> user;
        // std::nullopt means the checkout may go ahead.
        std::optional<QString> refusal;
    } cases[] = {
        {own, kCashier, std::nullopt}, {std::nullopt, kCashier, kNoShift}, {others, kCashier, kNoShift},
        {closed, kCashier, kNoShift},  {own, std::nullopt, kNoShift},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pos.checkoutRefusal(c.shift, c.user), c.refusal);
}

// The using declarations make protected members of the base public. The case functions are lambdas
// outside the class that get the fixture by reference, and they could not call addLoad or
// addTransfer otherwise.
class PosCheckoutServiceTest : public PosCheckoutTest
{
public:
    using PosCheckoutTest::addLoad;
    using PosCheckoutTest::addTransfer;
    using PosCheckoutTest::shop;
};

// One cart and its expected outcome. With a refusal set, the two balances are not looked at and
// may stay 0; without one, the sale must be stored and both balances must match.
struct ServiceCase
{
    const char* label;
    // Called on an emptied cart with the balances just set back, so it only adds lines.
    std::function<void(PosCheckoutServiceTest&)> fill;
    std::optional<QString> refusal;
    // After a stored sale: the SIM's and the account's balance in cents.
    qint64 simCents = 0;
    qint64 accountCents = 0;
};

// Required amounts are added up per SIM and per account before being compared with the balance.
// The fee counts by how it is paid: a cash out of 520 with a fee of 20 in cash takes 500 and
// leaves 0, but with the fee from the account it takes 480 and leaves 20, or 2000 cents. A cash in
// of 110 with a fee of 10 in cash adds 100, giving 60000 cents.
TEST_F(PosCheckoutServiceTest, ServiceLinesAreCheckedSummedPerSimAndAccountBeforeAnythingIsWritten)
{
    const QString cashIn = QStringLiteral("Cash In");
    const QString cashOut = QStringLiteral("Cash Out");
    const QString fromAccount = QStringLiteral("Account");
    // The SIM holds 200, the account 500.
    const std::vector<ServiceCase> cases = {
        {"one load above the balance", [](PosCheckoutServiceTest& s) { s.addLoad(500); },
         QStringLiteral("Insufficient SIM balance for Jazz. Required: Rs. 500, Available: Rs. 200")},
        {"two loads that fit alone but not together",
         [](PosCheckoutServiceTest& s) {
             s.addLoad(150);
             // The sum is 300.4 against a balance of 200; the message shows it without the
             // fraction, as 300.
             s.addLoad(150.4);
         },
         QStringLiteral("Insufficient SIM balance for Jazz. Required: Rs. 300, Available: Rs. 200")},
        {"loads that take the SIM to exactly zero",
         [](PosCheckoutServiceTest& s) {
             s.addLoad(150);
             // 150 + 50 equals the balance of 200 exactly, which is still allowed.
             s.addLoad(50);
         },
         std::nullopt, 0, 50000},
        {"a missing SIM", [](PosCheckoutServiceTest& s) { s.addLoad(10, 999); }, QStringLiteral("SIM not found")},
        {"a missing account",
         [cashOut](PosCheckoutServiceTest& s) { s.addTransfer(cashOut, 10, 0, std::nullopt, 999); },
         QStringLiteral("Digital account not found")},
        {"cash out above the balance, fee in cash",
         [cashOut](PosCheckoutServiceTest& s) { s.addTransfer(cashOut, 530, 20, QStringLiteral("Cash")); },
         QStringLiteral("Insufficient Meezan balance...")},
        {"cash out to exactly zero, fee in cash",
         [cashOut](PosCheckoutServiceTest& s) { s.addTransfer(cashOut, 520, 20, std::nullopt); }, std::nullopt, 20000,
         0},
        {"cash out with the fee from the account",
         [cashOut, fromAccount](PosCheckoutServiceTest& s) { s.addTransfer(cashOut, 520, 20, fromAccount); },
         std::nullopt, 20000, 2000},
        {"two cash outs summed",
         [cashOut](PosCheckoutServiceTest& s) {
             s.addTransfer(cashOut, 300, 0, std::nullopt);
             // Each transfer of 300 fits the 500 on its own; only the sum of 600 is too much.
             s.addTransfer(cashOut, 300, 0, std::nullopt);
         },
         QStringLiteral("Insufficient Meezan balance...")},
        {"cash in, fee in cash", [cashIn](PosCheckoutServiceTest& s) { s.addTransfer(cashIn, 110, 10, std::nullopt); },
         std::nullopt, 20000, 60000},
        {"cash in whose fee from the account outweighs it",
         [cashIn, cashOut, fromAccount](PosCheckoutServiceTest& s) {
             s.addTransfer(cashOut, 500, 0, std::nullopt);
             // The cash out already uses the full 500. This line adds 15 - 10 = 5 but its fee
             // takes 10, so the account would end 5 below zero.
             s.addTransfer(cashIn, 15, 10, fromAccount);
         },
         QStringLiteral("Insufficient Meezan balance...")},
        {"a good load does not pass a short account",
         [cashOut](PosCheckoutServiceTest& s) {
             s.addLoad(100);
             // The load of 100 fits the SIM, yet the whole sale is refused, so the SIM balance
             // must not move either.
             s.addTransfer(cashOut, 900, 0, std::nullopt);
         },
         QStringLiteral("Insufficient Meezan balance...")},
        {"a short SIM is named before a missing account",
         [cashOut](PosCheckoutServiceTest& s) {
             s.addTransfer(cashOut, 10, 0, std::nullopt, 999);
             // The load is added second but its error is the one reported: SIMs are checked before
             // accounts, whatever the order of the lines.
             s.addLoad(900);
         },
         QStringLiteral("Insufficient SIM balance for Jazz. Required: Rs. 900, Available: Rs. 200")},
    };
    for (const ServiceCase& c : cases) {
        // Both balances are set back for every case, since an accepted sale before it has changed
        // them and the expected figures assume 200 and 500.
        runSql(QStringLiteral("UPDATE sims SET balance = 200"));
        runSql(QStringLiteral("UPDATE digital_accounts SET balance = 500"));
        // A refused case leaves its lines in the cart, and they would be added to the next case's
        // sums.
        pos.clearCart();
        c.fill(*this);
        const QList<CartItem> cart = pos.cartItems();
        const Written before = written(shop);
        const std::optional<Order> order = await(pos.placeOrder(kCashier));
        if (c.refusal) {
            EXPECT_EQ(order, std::nullopt) << c.label;
            EXPECT_EQ(pos.error(), c.refusal) << c.label;
            EXPECT_EQ(pos.cartItems(), cart) << c.label;
            EXPECT_EQ(written(shop), before) << c.label;
        } else {
            ASSERT_TRUE(order) << c.label << ": " << pos.error().value_or(QString()).toStdString();
            const Written after = written(shop);
            // Relative to the snapshot, because the orders of earlier accepted cases stay in the
            // database.
            EXPECT_EQ(after.orders, before.orders + 1) << c.label;
            EXPECT_EQ(after.simCents, c.simCents) << c.label;
            EXPECT_EQ(after.accountCents, c.accountCents) << c.label;
            EXPECT_TRUE(pos.cartItems().isEmpty()) << c.label;
        }
    }
}

// Each stored line has a cost of its own kind: none for a product, the SIM's rate for a load, the
// amount less the fee for a transfer, and 0 for a fixed service.
TEST_F(PosCheckoutTest, ServiceLinesCarryWhatTheShopPaidForThem)
{
    // The statement has no WHERE, so it runs before the gift SIM is added and leaves that one's
    // balance at 1000.
    runSql(QStringLiteral("UPDATE sims SET balance = 100000"));
    Sim free;
    free.name = QStringLiteral("Gift");
    free.balance = 1000;
    free.loadAmount = 100;
    // With a price of 0 the load's cost is a known 0.0, which is not the same as the std::nullopt
    // of a product line.
    free.salePrice = 0;
    free.createdOn = QDateTime::currentDateTime();
    const qint64 gift = await(LocalServiceModuleService::instance().addSim(free));

    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    addLoad(100);                                                   // 100 × 970 ÷ 1000
    addLoad(33.33);                                                 // 32.33 to the cent
    addLoad(50, gift);                                              // a SIM without a sale price
    addTransfer(QStringLiteral("Cash Out"), 520, 20, std::nullopt); // the line less its fee
    pos.addServiceToCart(QStringLiteral("Repair"), QString(), 300); // a fixed service
    ASSERT_TRUE(await(pos.placeOrder(kCashier))) << pos.error().value_or(QString()).toStdString();

    const QList<Order> stored = storedOrders();
    ASSERT_EQ(stored.size(), 1);
    QList<std::optional<double>> costs;
    for (const OrderLine& line : stored.first().items)
        costs << line.cost;
    // The list follows the order in which the lines were added. The load of 33.33 costs 33.33 ×
    // 0.97 = 32.3301, kept as 32.33, and the transfer 520 - 20 = 500.
    EXPECT_EQ(costs, (QList<std::optional<double>>{std::nullopt, 97.0, 32.33, 0.0, 500.0, 0.0}));
}

// The phone typed with the transfer is trimmed and wins; a blank one counts as not given, so the
// second and third lines both fall back to the customer's phone.
TEST_F(PosCheckoutTest, ATransferKeepsThePhoneTypedWithItElseTheCustomersPhone)
{
    Customer customer;
    customer.id = 7;
    customer.firstName = QStringLiteral("Ali");
    customer.phone = QStringLiteral("0300-1111111");
    pos.setCustomer(customer);
    const auto transferWithPhone = [this](std::optional<QString> phone) {
        pos.addServiceToCart(QStringLiteral("Digital Transfer"), QString(), 100, std::nullopt, std::nullopt,
                             shop.account, QStringLiteral("Cash In"), 0, QStringLiteral("Cash"), std::nullopt,
                             std::move(phone));
    };
    transferWithPhone(QStringLiteral(" 0333-2222222 "));
    transferWithPhone(QStringLiteral("  "));
    transferWithPhone(std::nullopt);
    ASSERT_TRUE(await(pos.placeOrder(kCashier))) << pos.error().value_or(QString()).toStdString();

    QStringList phones;
    // Ordering by id returns the transfers as they were inserted, which is the order of the cart
    // lines.
    for (const QVariant& phone :
         {valueOf(QStringLiteral("SELECT customerPhone FROM digital_transactions ORDER BY id LIMIT 1 OFFSET 0")),
          valueOf(QStringLiteral("SELECT customerPhone FROM digital_transactions ORDER BY id LIMIT 1 OFFSET 1")),
          valueOf(QStringLiteral("SELECT customerPhone FROM digital_transactions ORDER BY id LIMIT 1 OFFSET 2"))})
        phones << phone.toString();
    EXPECT_EQ(phones, (QStringList{"0333-2222222", "0300-1111111", "0300-1111111"}));
}

TEST_F(PosCheckoutTest, AProductDeletedWhileInTheCartIsSkippedAndTheSaleStored)
{
    ASSERT_EQ(pos.addToCart(loaded(shop.cola)), std::nullopt);
    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    // Deleted through the service, behind the provider's back: the cart line and the loaded list
    // still hold the product when the order is placed.
    await(LocalProductService::instance().deleteProduct(shop.cola));
    ASSERT_TRUE(await(pos.placeOrder(kCashier)));
    EXPECT_EQ(written(shop).teaStock, 99);
    EXPECT_EQ(storedOrders().size(), 1);
}

// addToCart stops at the stock, but updateQuantity does not, so the line can reach 9 with only 5
// in stock. 5 - 9 would be -4; both the row and the loaded list must show 0.
TEST_F(PosCheckoutTest, OversoldStockStopsAtZero)
{
    ASSERT_EQ(pos.addToCart(loaded(shop.cola)), std::nullopt);
    pos.updateQuantity(0, 9);
    ASSERT_TRUE(await(pos.placeOrder(kCashier)));
    EXPECT_EQ(written(shop).colaStock, 0);
    EXPECT_EQ(loaded(shop.cola).quantity, 0);
}

// A trigger makes one table refuse its write at a time, and the same cart is tried again for each.
// SQLite's ABORT undoes only the statement that failed, so rows written earlier in the checkout
// disappear only if the checkout rolls its transaction back.
TEST_F(PosCheckoutTest, AFailureAtAnyWriteLeavesNothingStoredAndTheCartAsItWas)
{
    struct Step
    {
        const char* table;
        const char* event;
        bool serviceStep; // a SIM or transfer write reports the failure's own text
    };
    const Step steps[] = {
        {"orders", "INSERT", false},
        {"order_lines", "INSERT", false},
        {"product_sales", "INSERT", false},
        {"sims", "UPDATE", true},
        {"service_transactions", "INSERT", true},
        {"digital_transactions", "INSERT", true},
        {"digital_accounts", "UPDATE", true},
        {"products", "UPDATE", false},
    };
    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    ASSERT_EQ(pos.addToCart(loaded(shop.tea)), std::nullopt);
    // The load and the transfer are needed so that the SIM, account and transaction tables are
    // written at all; with products alone their triggers would never fire.
    addLoad(40);
    addTransfer(QStringLiteral("Cash Out"), 120, 20, QStringLiteral("Account"));
    const QList<CartItem> cart = pos.cartItems();
    // One snapshot serves the whole loop, because every failed attempt has to lead back to exactly
    // this state.
    const Written before = written(shop);
    for (const Step& step : steps) {
        runSql(QStringLiteral("CREATE TRIGGER stop_sale BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk gone'); END")
                   .arg(QString::fromLatin1(step.event), QString::fromLatin1(step.table)));
        EXPECT_EQ(await(pos.placeOrder(kCashier)), std::nullopt) << step.table;
        const QString error = pos.error().value_or(QString());
        EXPECT_TRUE(error.contains(QStringLiteral("disk gone"))) << step.table << ": " << error.toStdString();
        // The prefix is expected for order, line, sales and stock writes and must be absent for
        // the service writes.
        EXPECT_EQ(error.startsWith(QStringLiteral("Order failed: ")), !step.serviceStep) << error.toStdString();
        EXPECT_EQ(pos.cartItems(), cart) << step.table;
        EXPECT_FALSE(pos.isPlacingOrder());
        EXPECT_EQ(written(shop), before) << step.table;
        // Dropped in each round, since the next one creates a trigger of the same name and only
        // one table should fail at a time.
        runSql(QStringLiteral("DROP TRIGGER stop_sale"));
    }
    // With the way clear the same cart is sold whole.
    ASSERT_TRUE(await(pos.placeOrder(kCashier)));
    const Written after = written(shop);
    EXPECT_EQ(after.orders, 1);
    EXPECT_EQ(after.loads, 1);
    EXPECT_EQ(after.transfers, 1);
    EXPECT_EQ(after.teaStock, before.teaStock - 2);
    EXPECT_EQ(after.simCents, before.simCents - 4000);
    // The fee of 20 counts twice: 120 - 20 = 100 is paid out, and the fee stays in the account, so
    // it falls by 80, or 8000 cents.
    EXPECT_EQ(after.accountCents, before.accountCents - 8000);
}

} // namespace
