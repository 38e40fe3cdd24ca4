// The point-of-sale screen driven offscreen over the real holders and a real database: scans,
// card clicks, checkout through the cash calculator, held carts, the quick add and the header.
#include "core/models/generated_barcode.h"
#include "core/providers/customer_provider.h"
#include "core/providers/digital_banking_provider.h"
#include "core/providers/pos_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/providers/shift_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_product_service.h"
#include "gui/pos/cash_calculator_dialog.h"
#include "gui/pos/cash_register_dialog.h"
#include "gui/pos/cart_line_widget.h"
#include "gui/pos/customer_selection_dialog.h"
#include "gui/pos/desk_calculator_dialog.h"
#include "gui/pos/held_sales_dialog.h"
#include "gui/pos/pos_customer_dialog.h"
#include "gui/pos/pos_header.h"
#include "gui/pos/pos_order_list.h"
#include "gui/pos/pos_product_model.h"
#include "gui/pos/pos_screen.h"
#include "gui/pos/receipt_dialog.h"
#include "gui/pos/service_sale_dialog.h"
#include "gui/shell/route_names.h"
#include "gui/shell/shortcut_dispatcher.h"
#include "core/shortcuts/shortcut_context_manager.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/elided_label.h"
#include "support/barcode_label.h"
#include "support/checkout_shop.h"
#include "support/gui/drawer_fixture.h"
#include "support/gui/screenshots.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace drawer_testing;

// The shop behind the tests: five products with ample, scarce or no stock, two of them with
// barcodes of which one contains the other. The helpers work the window by keys and clicks as a
// cashier does, and they poll for results, since loading, checkout and the deletion of dialogs go
// on in the event loop after a click has returned.
class PosScreenWorld : public DrawerTest
{
protected:
    // The products are stored before a screen opens, so that its first load finds them; the base
    // fixture's own set-up has to come first.
    void SetUp() override
    {
        DrawerTest::SetUp();
        await(LocalProductService::instance().init());
        tea = addProduct(QStringLiteral("Tea"), 50, 100);
        stockTwo = addProduct(QStringLiteral("Scarce Lamp"), 120, 2);
        empty = addProduct(QStringLiteral("Empty Box"), 10, 0);
        longer = addProduct(QStringLiteral("Long Code Soap"), 40, 10);
        shorter = addProduct(QStringLiteral("Short Code Soap"), 45, 10);
        // The longer code ends in the shorter one, so a search by part of a code would find both
        // products for 12345.
        label(longer, QStringLiteral("0012345"));
        label(shorter, QStringLiteral("12345"));
    }

    qint64 addProduct(const QString& name, double price, int stock)
    {
        Product product = checkout_shop::shopProduct(name, price, stock);
        // Gives each name its own SKU, such as SKU-ScarceLamp. The name is copied first because
        // remove() changes the string it is called on.
        product.sku = QStringLiteral("SKU-") + QString(name).remove(QLatin1Char(' '));
        return await(LocalProductService::instance().addProduct(product));
    }

    static void label(qint64 productId, const QString& value) { storeBarcodeLabel(productId, value); }

    // Signs in, opens a shift when asked, and opens the screen with the shortcuts installed.
    PosScreen* openScreen(bool withShift = true, QSize size = kWideWindow)
    {
        // Signs in once per test. A second call, or a test that has set user itself, skips both
        // the sign-in and the opening of a shift, so such a test must see to its own shift.
        if (user == 0) {
            user = signIn();
            if (withShift)
                checkout_shop::openShift(user);
        }
        const QString pos = QString::fromUtf8(routeNames::pos);
        // Only the point of sale is a real screen. The other routes are there so that a logout,
        // the dashboard button and the tests have somewhere to go.
        const QList<Navigator::Route> routes{
            {pos, [this] { return new PosScreen(app.context); }},
            placeholderRoute(QString::fromUtf8(routeNames::login)),
            placeholderRoute(QString::fromUtf8(routeNames::dashboard)),
            placeholderRoute(QStringLiteral("/elsewhere")),
        };
        auto* screen = qobject_cast<PosScreen*>(openRoute(pos, routes, size));
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the caller gets null, which each test asserts on before it goes on.
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        ShortcutDispatcher::install(screen->window());
        // The screen goes on starting after its route is open. A search or a checkout sent before
        // the products are loaded would meet an unfinished screen.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->isStarted() && !app.context.pos().isLoading(); }));
        if (withShift) {
            // The shift was opened apart from the holder, which takes a moment to learn of it;
            // until then a checkout would be refused.
            EXPECT_TRUE(QTest::qWaitFor([&] { return app.context.shifts().currentShift().has_value(); }));
        }
        settle();
        return screen;
    }

    // Asks the navigator's current screen each time, so the answer stays right after a change of
    // route; null when there is no screen.
    QWidget* window() const { return currentScreen() ? currentScreen()->window() : nullptr; }

    // Waits until a dialog of this type is visible under the window. If it does not come, the
    // failure names the type and the last toast, which may tell the reason. The answer can then be
    // null, so callers check it before use.
    template <typename Dialog> Dialog* shown()
    {
        Dialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            dialog = window()->findChild<Dialog*>();
            return dialog && dialog->isVisible();
        })) << typeid(Dialog).name()
            << " " << (toasts().isEmpty() ? std::string() : toasts().last().message.toStdString());
        return dialog;
    }

    template <typename Dialog> bool gone()
    {
        return QTest::qWaitFor([&] {
            // A dialog counts as gone when it is deleted, not when it is hidden. Deletions asked
            // for with deleteLater() are delivered here on each try, so the wait does not hang on
            // an outer event loop.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window()->findChild<Dialog*>() == nullptr;
        });
    }

    // Looks through the whole list of toasts and not just the last. An equal toast from an earlier
    // step would pass too, so a test that needs a new one calls forgetToasts() first.
    bool toastShown(const Toast& toast)
    {
        return QTest::qWaitFor([&] { return toasts().contains(toast); });
    }

    // A key as the keyboard gives it: to whatever has the focus, else to the window.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget();
        QWidget* active = QApplication::activeModalWidget();
        // A modal dialog keeps the keyboard to itself. If the focus lies outside it, the key goes
        // to the dialog instead of a widget that a user could not reach at that moment.
        if (!target || (active && !active->isAncestorOf(target) && target != active))
            target = active ? active : window();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // The cart as short texts in the order of its lines, such as "Teax2" for two of Tea, so that
    // one comparison covers products, quantities and the number of lines.
    QStringList cart()
    {
        QStringList names;
        for (const CartItem& item : app.context.pos().cartItems())
            names << QStringLiteral("%1x%2").arg(item.product.name).arg(item.quantity);
        return names;
    }

    // Searches for the name until the grid holds a single card, then clicks its centre. The name
    // must match exactly one product. An ASSERT in here ends the helper only, and the search text
    // stays in the field afterwards.
    void clickCard(PosScreen* screen, const QString& name)
    {
        retype(screen->searchField(), name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->productModel()->rowCount() == 1; }));
        const QRect card = screen->grid()->visualRect(screen->productModel()->index(0));
        ASSERT_TRUE(card.isValid());
        // visualRect() answers in the viewport's coordinates, and an item view takes its clicks
        // there.
        QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, {}, card.center());
    }

    // Reads the table and not the screen's model, so it tells what a sale has really stored.
    static qint64 stockOf(qint64 product)
    {
        return checkout_shop::valueOf(QStringLiteral("SELECT quantity FROM products WHERE id = ?"), {product})
            .toLongLong();
    }

    // Pays the cart in cash through the keyboard: F10, the amount, Enter; answers the receipt.
    ReceiptDialog* payCash(const QString& cash)
    {
        press(Qt::Key_F10);
        auto* calculator = shown<CashCalculatorDialog>();
        if (!calculator)
            return nullptr;
        retype(calculator->cashField(), cash);
        // The amount has to cover the total; otherwise Enter leaves the calculator open and no
        // receipt comes.
        QTest::keyClick(calculator->cashField(), Qt::Key_Return);
        return shown<ReceiptDialog>();
    }

    // Zero until someone has signed in; a test may set it before openScreen() to sell as another
    // user.
    qint64 user = 0;
    // Ids of the products stored by SetUp(): tea has stock to spare, stockTwo has 2 pieces, empty
    // has none, and the last two carry the long and the short barcode.
    qint64 tea = 0;
    qint64 stockTwo = 0;
    qint64 empty = 0;
    qint64 longer = 0;
    qint64 shorter = 0;
};

TEST_F(PosScreenWorld, AScanAndEnterInBarcodeModeAddsTheProductOfTheWholeCode)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    click(screen->barcodeModeButton());
    EXPECT_EQ(screen->searchField()->placeholderText(), QStringLiteral("Scan / Enter Barcode (F3)"));
    saveScreenshot(window(), QStringLiteral("pos_screen_barcode_mode"));

    // The shorter code is contained in the longer one: each scan adds exactly its own product.
    for (const auto& [code, expected] : {std::pair{QStringLiteral("0012345"), QStringLiteral("Long Code Soap")},
                                         std::pair{QStringLiteral("12345"), QStringLiteral("Short Code Soap")}}) {
        // Emptied before each scan, so the cart compared below can hold nothing but the product of
        // this code.
        app.context.pos().clearCart();
        retype(screen->searchField(), code);
        QTest::keyClick(screen->searchField(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return cart() == QStringList{expected + QStringLiteral("x1")}; }))
            << cart().join(QLatin1Char(',')).toStdString();
    }
    // An added line shows in the panel; a product added by Enter is not marked.
    ASSERT_EQ(screen->orderList()->lines().size(), 1);
    EXPECT_EQ(screen->orderList()->lines().first()->nameLabel()->fullText(), QStringLiteral("Short Code Soap"));
    EXPECT_FALSE(screen->productModel()->isMarked(shorter));
}

// Covers both limits of the stock. A product with none is refused with a warning; one with 2
// pieces can be clicked twice, and the third click brings an error and leaves the quantity at 2.
TEST_F(PosScreenWorld, CardClicksRefuseAnEmptyStockAndStopAtTheStock)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    clickCard(screen, QStringLiteral("Empty Box"));
    EXPECT_TRUE(toastShown({AppNotifType::warning, QStringLiteral("Empty Box is out of stock")}));
    EXPECT_TRUE(cart().isEmpty());
    saveScreenshot(window(), QStringLiteral("pos_screen_out_of_stock_card"));

    forgetToasts();
    clickCard(screen, QStringLiteral("Scarce Lamp"));
    // The second and third click; clickCard() made the first. The search still narrows the grid to
    // the lamp, so row 0 is its card.
    QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, {},
                      screen->grid()->visualRect(screen->productModel()->index(0)).center());
    QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, {},
                      screen->grid()->visualRect(screen->productModel()->index(0)).center());
    EXPECT_TRUE(toastShown({AppNotifType::error, QStringLiteral("Only 2 available")}));
    EXPECT_EQ(cart(), QStringList{QStringLiteral("Scarce Lampx2")});
    EXPECT_TRUE(toasts().contains(Toast{AppNotifType::success, QStringLiteral("Scarce Lamp added to cart")}));
    EXPECT_TRUE(screen->productModel()->isMarked(stockTwo));

    // Clearing the cart unmarks the cards.
    app.context.pos().clearCart();
    // Checked without a wait: the marks must be gone by the time clearCart() returns.
    EXPECT_FALSE(screen->productModel()->isMarked(stockTwo));

    retype(screen->searchField(), QStringLiteral("nothing like it"));
    // The search takes effect a little after the typing, so the label is polled for. It must be
    // visible and quote the text that was searched.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return screen->emptyLabel()->isVisible() &&
               screen->emptyLabel()->text() == QStringLiteral("No products found for 'nothing like it'");
    }));
}

// Follows a sale from the search to the stored order. Two of Tea at 50 make 100: 80 in cash is
// 20.00 short, and 150 leaves 50.00 change.
TEST_F(PosScreenWorld, ACashSaleOpensTheReceiptOfTheStoredOrder)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    retype(screen->searchField(), QStringLiteral("Tea"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->productModel()->rowCount() == 1; }));
    // Cart changes leave the grid's rows alone; the sale changes only the sold card's row.
    QSignalSpy resets(screen->productModel(), &QAbstractItemModel::modelReset);
    QSignalSpy rowChanges(screen->productModel(), &QAbstractItemModel::dataChanged);
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    // The second Enter raises the quantity of the line already in the cart and adds no second
    // line.
    QTest::keyClick(screen->searchField(), Qt::Key_Return);
    ASSERT_EQ(cart(), QStringList{QStringLiteral("Teax2")});
    // Both counts still stand at zero before the checkout, so the single row change found at the
    // end belongs to the sale.
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(rowChanges.size(), 0);
    saveScreenshot(window(), QStringLiteral("pos_screen_cart"));

    press(Qt::Key_F10);
    auto* calculator = shown<CashCalculatorDialog>();
    ASSERT_NE(calculator, nullptr);
    EXPECT_FALSE(calculator->confirmButton()->isEnabled());
    retype(calculator->cashField(), QStringLiteral("80"));
    EXPECT_EQ(calculator->changeLabel()->text(), QStringLiteral("Rs 20.00 short"));
    // Enter does nothing while the cash does not cover the total.
    QTest::keyClick(calculator->cashField(), Qt::Key_Return);
    EXPECT_TRUE(calculator->isVisible());
    saveScreenshot(calculator, QStringLiteral("pos_cash_calculator_short"));
    retype(calculator->cashField(), QStringLiteral("150"));
    EXPECT_EQ(calculator->changeLabel()->text(), QStringLiteral("Rs 50.00"));
    saveScreenshot(calculator, QStringLiteral("pos_cash_calculator"));
    QTest::keyClick(calculator->cashField(), Qt::Key_Return);

    auto* receipt = shown<ReceiptDialog>();
    ASSERT_NE(receipt, nullptr);
    const QString number = receipt->valueOf(QStringLiteral("Order Number"));
    EXPECT_TRUE(number.startsWith(QStringLiteral("ORD")));
    // Looks up the order by the number on the receipt, which ties the dialog to the stored row,
    // and checks the cash of 150 and the change of 50 in the same query.
    EXPECT_EQ(checkout_shop::valueOf(QStringLiteral("SELECT COUNT(*) FROM orders WHERE orderNumber = ? AND "
                                                    "cashReceived = 150 AND changeAmount = 50"),
                                     {number})
                  .toInt(),
              1);
    // 100 in stock less the 2 sold.
    EXPECT_EQ(stockOf(tea), 98);
    EXPECT_TRUE(toastShown({AppNotifType::success, QStringLiteral("Order placed successfully!")}));
    EXPECT_TRUE(cart().isEmpty());
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(rowChanges.size(), 1);
    // dataChanged carries the first and the last changed index. Both are in row 0, so one row was
    // touched: Tea, still the only match of the search.
    EXPECT_EQ(rowChanges.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(rowChanges.first().at(1).toModelIndex().row(), 0);
    EXPECT_EQ(screen->productModel()->product(0).quantity, 98);
    saveScreenshot(receipt, QStringLiteral("pos_receipt_after_sale"));
}

// After the click that chooses barcode mode the sale goes by keys: Ctrl+S opens the drawer, Enter
// starts the shift, F3 returns to the search, Enter adds the product, F10 and Enter pay, and
// Escape closes the receipt.
TEST_F(PosScreenWorld, ASaleByKeyboardAloneFromStartingTheShift)
{
    PosScreen* screen = openScreen(false);
    ASSERT_NE(screen, nullptr);
    click(screen->barcodeModeButton());

    press(Qt::Key_S, Qt::ControlModifier);
    auto* drawer = shown<CashRegisterDialog>();
    ASSERT_NE(drawer, nullptr);
    QTest::keyClicks(drawer->openingCashField(), QStringLiteral("500"));
    QTest::keyClick(drawer->openingCashField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.context.shifts().currentShift().has_value(); }));
    // Starting the shift leaves the dialog open, so it has to be closed before the search can be
    // reached.
    press(Qt::Key_Escape);
    ASSERT_TRUE(gone<CashRegisterDialog>());

    press(Qt::Key_F3);
    // The window's focus child (the offscreen window need not be active again after the dialog).
    EXPECT_EQ(window()->focusWidget(), screen->searchField());
    QTest::keyClicks(screen->searchField(), QStringLiteral("12345"));
    press(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cart() == QStringList{QStringLiteral("Short Code Soapx1")}; }));

    // Exactly the price of the soap: cash equal to the total is enough, with no change due.
    ReceiptDialog* receipt = payCash(QStringLiteral("45"));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(stockOf(shorter), 9);
    press(Qt::Key_Escape);
    EXPECT_TRUE(gone<ReceiptDialog>());
    // Counts the whole table, so it also shows that none of the Enter keys on the way placed a
    // second order.
    EXPECT_EQ(checkout_shop::valueOf(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(), 1);
}

TEST_F(PosScreenWorld, CheckoutIsRefusedWithoutAShiftAndIgnoredWhileUnderWay)
{
    PosScreen* screen = openScreen(false);
    ASSERT_NE(screen, nullptr);
    // Neither a product nor a shift is there, and the empty cart is what the user hears of first.
    press(Qt::Key_F10);
    EXPECT_TRUE(toastShown({AppNotifType::error, QStringLiteral("Cart is empty")}));
    retype(screen->searchField(), QStringLiteral("Tea"));
    press(Qt::Key_Return);
    press(Qt::Key_F10);
    EXPECT_TRUE(toastShown({AppNotifType::error, QStringLiteral("Please start a shift first from Cash Register")}));
    // The missing shift is noticed before the calculator opens, so nobody types in cash for a sale
    // that cannot be made.
    EXPECT_EQ(window()->findChild<CashCalculatorDialog*>(), nullptr);

    checkout_shop::openShift(user);
    // The shift was opened directly in the shop's data; the holder has to look for it before the
    // checkout can know of it.
    await(app.context.shifts().checkActiveShift(user));
    press(Qt::Key_F10);
    ASSERT_NE(shown<CashCalculatorDialog>(), nullptr);
    // Dropped here so that the empty list below speaks for the second checkout alone.
    forgetToasts();
    // A second checkout while the first waits for the cash does nothing and says nothing.
    screen->orderList()->placeOrder();
    // Gives a second calculator or a toast the time to appear if one were on its way; without it
    // the checks would pass too early.
    settle();
    EXPECT_EQ(window()->findChildren<CashCalculatorDialog*>().size(), 1);
    EXPECT_TRUE(toasts().isEmpty());
    press(Qt::Key_Escape);
    EXPECT_TRUE(gone<CashCalculatorDialog>());
    // Leaving the calculator with Escape gives up the payment but not the cart.
    EXPECT_EQ(cart(), QStringList{QStringLiteral("Teax1")});
}

TEST_F(PosScreenWorld, HoldAndResumeCarryTheDiscountIntoTheField)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    PosOrderList* panel = screen->orderList();
    retype(screen->searchField(), QStringLiteral("Tea"));
    press(Qt::Key_Return);
    retype(panel->discountField(), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(app.context.pos().discount(), 10);
    // A discount above the sub total is clamped, and the field shows what applies once typing ends.
    retype(panel->discountField(), QStringLiteral("80"));
    screen->searchField()->setFocus();
    // The cart holds one Tea at 50, so a discount of 80 comes down to 50.
    EXPECT_EQ(panel->discountField()->text(), QStringLiteral("50"));
    // The value that has to survive both the hold and the resume.
    retype(panel->discountField(), QStringLiteral("10"));

    click(panel->holdButton());
    auto* hold = shown<HoldSaleDialog>();
    ASSERT_NE(hold, nullptr);
    QTest::keyClicks(hold->labelField(), QStringLiteral("Table 5"));
    saveScreenshot(hold, QStringLiteral("pos_hold_sale_dialog"));
    click(hold->holdButton());
    EXPECT_TRUE(toastShown({AppNotifType::success, QStringLiteral("Sale held")}));
    EXPECT_TRUE(cart().isEmpty());
    // Holding takes the discount off the panel as well. The field is back at 0, so the 10 seen
    // after the resume must come from the held sale.
    EXPECT_EQ(panel->discountField()->text(), QStringLiteral("0"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->heldButton()->text() == QStringLiteral("Held (1)"); }));
    // The cart is empty now, and there is nothing left to hold.
    EXPECT_FALSE(panel->holdButton()->isEnabled());

    click(panel->heldButton());
    auto* held = shown<HeldSalesDialog>();
    ASSERT_NE(held, nullptr);
    // The list may fill after the dialog has appeared, and the lines below need its first row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->list()->count() == 1; }));
    saveScreenshot(held, QStringLiteral("pos_held_sales_dialog"));
    // The row's controls live in the widget set on the item, so the button is found through
    // itemWidget() by its object name.
    auto* resume =
        held->list()->itemWidget(held->list()->item(0))->findChild<QToolButton*>(QStringLiteral("resumeButton"));
    click(resume);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cart() == QStringList{QStringLiteral("Teax1")}; }));
    EXPECT_EQ(panel->discountField()->text(), QStringLiteral("10"));
    // A resumed sale leaves the held ones, so the count goes from the button.
    EXPECT_EQ(panel->heldButton()->text(), QStringLiteral("Held"));
}

// A trigger that aborts each insert makes the first save fail. The form must keep its text, so
// that the same click succeeds once the trigger is dropped, and the new customer must then reach
// the cart and the order.
TEST_F(PosScreenWorld, QuickAddKeepsTheFormOnFailureAndLinksTheStoredCustomer)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // SQLite puts a trigger only on a table that exists, so the customers' service is set up
    // first.
    await(LocalCustomerService::instance().init());
    checkout_shop::runSql(QStringLiteral(
        "CREATE TRIGGER refuseCustomers BEFORE INSERT ON customers BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    press(Qt::Key_F2);
    auto* selection = shown<CustomerSelectionDialog>();
    ASSERT_NE(selection, nullptr);
    saveScreenshot(selection, QStringLiteral("pos_customer_selection_dialog"));
    click(selection->addButton());
    auto* form = shown<POSCustomerDialog>();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->firstNameField(), QStringLiteral("Ayesha"));
    QTest::keyClicks(form->phoneField(), QStringLiteral("0300"));
    saveScreenshot(form, QStringLiteral("pos_quick_add_dialog"));
    click(form->saveButton());
    // Looks for the trigger's own text, which shows that the reason given by the database gets
    // through to the user.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto last = lastToast();
        return last && last->kind == AppNotifType::error && last->message.contains(QStringLiteral("disk full"));
    }));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->firstNameField()->text(), QStringLiteral("Ayesha"));
    // A customer who was not stored must not be linked to the sale.
    EXPECT_FALSE(app.context.pos().customer().has_value());

    checkout_shop::runSql(QStringLiteral("DROP TRIGGER refuseCustomers"));
    // Nothing is typed again: the form still holds the name and the phone number.
    click(form->saveButton());
    ASSERT_TRUE(gone<POSCustomerDialog>());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.context.pos().customer().has_value(); }));
    const std::optional<qint64> id = app.context.pos().customer()->id;
    ASSERT_TRUE(id.has_value());
    // The form was opened from the selection dialog, which stays open after the save and has to be
    // closed before the sale can go on.
    EXPECT_TRUE(selection->isVisible());
    selection->reject();
    ASSERT_TRUE(gone<CustomerSelectionDialog>());
    // The name ends in a blank because a blank joins the first name to the last name, and no last
    // name was typed.
    EXPECT_EQ(screen->orderList()->customerName()->text(), QStringLiteral("Ayesha "));

    retype(screen->searchField(), QStringLiteral("Tea"));
    press(Qt::Key_Return);
    ASSERT_NE(payCash(QStringLiteral("50")), nullptr);
    // The query needs no condition, since this sale is the only order of the test.
    EXPECT_EQ(checkout_shop::valueOf(QStringLiteral("SELECT customerId FROM orders")).toLongLong(), *id);
}

TEST_F(PosScreenWorld, LogoutClosesTheOpenShiftThenSignsOut)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Taken before the logout, which closes the shift; the id is needed afterwards to find its
    // row.
    const qint64 shift = *app.context.shifts().currentShift()->id;
    QAction* logout = screen->header()->profileMenu()->findChild<QAction*>(QStringLiteral("logoutAction"));
    ASSERT_NE(logout, nullptr);
    logout->trigger();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return navigator()->currentRouteName() == QString::fromUtf8(routeNames::login); }));
    EXPECT_FALSE(app.context.users().currentUser().has_value());
    EXPECT_EQ(checkout_shop::valueOf(QStringLiteral("SELECT status FROM shifts WHERE id = ?"), {shift}).toString(),
              QStringLiteral("closed"));
}

TEST_F(PosScreenWorld, TheHeaderKeysDoNothingOffTheScreen)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Shows first that the key works on this screen; otherwise finding no dialog later would prove
    // nothing.
    press(Qt::Key_K, Qt::ControlModifier);
    auto* calculator = shown<DeskCalculatorDialog>();
    ASSERT_NE(calculator, nullptr);
    calculator->reject();
    ASSERT_TRUE(gone<DeskCalculatorDialog>());

    // Covered by another screen, and then replaced by it.
    ASSERT_TRUE(navigator()->pushNamed(QStringLiteral("/elsewhere")));
    settle();
    // The first turn presses the keys with the other screen pushed on top, the second after
    // replaceNamed().
    for (int pass = 0; pass < 2; ++pass) {
        press(Qt::Key_S, Qt::ControlModifier);
        press(Qt::Key_K, Qt::ControlModifier);
        // Leaves time for a dialog to open, so that its absence below means something.
        settle();
        EXPECT_EQ(window()->findChild<CashRegisterDialog*>(), nullptr);
        EXPECT_EQ(window()->findChild<DeskCalculatorDialog*>(), nullptr);
        ASSERT_TRUE(navigator()->replaceNamed(QStringLiteral("/elsewhere")));
        settle();
    }
}

TEST_F(PosScreenWorld, ScreenshotsAtBothWindowSizes)
{
    // The empty box cannot be sold, so one more product is needed for a cart of five lines.
    addProduct(QStringLiteral("Biscuits"), 20, 30);
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        // The second turn sells with the user and the shift of the first, because openScreen()
        // signs in only once.
        PosScreen* screen = openScreen(true, size);
        ASSERT_NE(screen, nullptr);
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        settle();
        saveScreenshot(window(), QStringLiteral("pos_screen_empty") + suffix);
        Customer customer;
        customer.firstName = QStringLiteral("Bilal");
        customer.lastName = QStringLiteral("Khan");
        customer.email = QString();
        customer.phone = QStringLiteral("0300 1234567");
        customer.city = QStringLiteral("Lahore");
        customer.country = QStringLiteral("Pakistan");
        // Given to the holder directly, which is all the panel needs to show a customer; the quick
        // add has its own test.
        app.context.pos().setCustomer(customer);
        for (const QString& name :
             {QStringLiteral("Tea"), QStringLiteral("Scarce Lamp"), QStringLiteral("Long Code Soap"),
              QStringLiteral("Short Code Soap"), QStringLiteral("Biscuits")}) {
            retype(screen->searchField(), name);
            press(Qt::Key_Return);
        }
        // An empty search brings the whole grid back for the picture.
        retype(screen->searchField(), QString());
        EXPECT_EQ(screen->orderList()->lines().size(), 5);
        EXPECT_TRUE(screen->orderList()->lines().first()->isVisible());
        settle();
        saveScreenshot(window(), QStringLiteral("pos_screen_cart_customer") + suffix);
        press(Qt::Key_F10);
        auto* calculator = shown<CashCalculatorDialog>();
        ASSERT_NE(calculator, nullptr);
        click(calculator->exactButton());
        EXPECT_TRUE(calculator->confirmButton()->isEnabled());
        settle();
        saveScreenshot(calculator, QStringLiteral("pos_cash_calculator_exact") + suffix);
        calculator->reject();
        ASSERT_TRUE(gone<CashCalculatorDialog>());
        // The cart and the customer belong to the context and not to the screen. Left in place,
        // they would turn up again in the empty-cart picture of the second size.
        app.context.pos().clearCart();
        app.context.pos().setCustomer(std::nullopt);
    }
}

TEST_F(PosScreenWorld, TheCashCalculatorComparesInCents)
{
    // One payment: the total due, the text typed, the text the field shows afterwards, the change
    // label and whether the payment can be confirmed.
    struct Case
    {
        double total;
        const char* typed; // nullptr: "Exact"
        const char* field;
        const char* change;
        bool confirmable;
    };
    // The button writes 10.00 for a total of 10.004; compared as plain doubles that would be too
    // little, but in cents both are 1000. An empty field shows Rs 0.00 and not a shortage, yet it
    // confirms only when the total is 0. With 850 due, 1000 leaves 150 change and 800 is 50 short.
    const Case cases[] = {
        {1234.5, nullptr, "1234.50", "Rs 0.00", true},
        {10.004, nullptr, "10.00", "Rs 0.00", true}, // the exact amount is always enough
        {850, "1000", "1000", "Rs 150.00", true},
        {850, "800", "800", "Rs 50.00 short", false},
        {850, "1,000", "1,000", "Rs 850.00 short", false}, // not a number: nothing received
        {850, "", "", "Rs 0.00", false},
        {0, "", "", "Rs 0.00", true},
    };
    // The calculator needs only a parent and a total, so it is tried without the point-of-sale
    // screen.
    QWidget host;
    host.resize(kWideWindow);
    host.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        CashCalculatorDialog dialog(&host, c.total);
        // Shown with show() because exec() would not return until the dialog closes. A new dialog
        // in each turn also starts with a result that is not Accepted.
        dialog.show();
        if (c.typed)
            retype(dialog.cashField(), QString::fromUtf8(c.typed));
        else
            click(dialog.exactButton());
        EXPECT_EQ(dialog.cashField()->text(), QString::fromUtf8(c.field));
        EXPECT_EQ(dialog.changeLabel()->text(), QString::fromUtf8(c.change));
        EXPECT_EQ(dialog.confirmButton()->isEnabled(), c.confirmable);
        EXPECT_TRUE(dialog.confirmButton()->isDefault());
        // Enter answers only while the payment can be confirmed.
        QTest::keyClick(dialog.cashField(), Qt::Key_Return);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.confirmable);
    }
}

// Whole numbers drop their decimals in both texts. Otherwise the tax rate has up to two places, so
// 17.5 stays 17.5 and 12.345 becomes 12.35, while an amount has exactly two, so 12.5 becomes
// 12.50. Both functions are static and need no screen.
TEST_F(PosScreenWorld, TheTaxLabelAndDiscountTextKeepTheirDecimals)
{
    EXPECT_EQ(PosOrderList::taxLabel(17.5), QStringLiteral("Tax (17.5%)"));
    EXPECT_EQ(PosOrderList::taxLabel(17), QStringLiteral("Tax (17%)"));
    EXPECT_EQ(PosOrderList::taxLabel(12.345), QStringLiteral("Tax (12.35%)"));
    EXPECT_EQ(PosOrderList::amountText(0), QStringLiteral("0"));
    EXPECT_EQ(PosOrderList::amountText(12.5), QStringLiteral("12.50"));
}

TEST_F(PosScreenWorld, ALineBeingTypedKeepsItsTextWhileOtherLinesChange)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    for (const QString& name : {QStringLiteral("Tea"), QStringLiteral("Scarce Lamp")}) {
        retype(screen->searchField(), name);
        press(Qt::Key_Return);
    }
    // The controls are kept by pointer, so that the test can later tell the same control from a
    // new one with equal text.
    const QList<CartLineWidget*> lines = screen->orderList()->lines();
    ASSERT_EQ(lines.size(), 2);
    CartLineWidget* lamp = lines.at(1);
    // A price only half typed: the cart takes it as 99 already, but the field must not be
    // rewritten to 99.00 under the user's hands.
    retype(lamp->priceField(), QStringLiteral("99."));
    EXPECT_DOUBLE_EQ(app.context.pos().cartItems().at(1).unitPrice(), 99);
    // Another line changes and goes; the line being typed keeps its control, text and focus.
    click(lines.at(0)->plusButton());
    EXPECT_EQ(lamp->priceField()->text(), QStringLiteral("99."));
    EXPECT_EQ(lines.at(0)->quantityLabel()->text(), QStringLiteral("2"));
    // Tea was the first line, so the lamp moves from position 1 to 0 and must bring its control
    // along.
    click(lines.at(0)->deleteButton());
    ASSERT_EQ(screen->orderList()->lines().size(), 1);
    // Compares pointers: a control built anew could show the same name but would have lost the
    // focus.
    EXPECT_EQ(screen->orderList()->lines().first(), lamp);
    EXPECT_EQ(lamp->priceField()->text(), QStringLiteral("99."));
    EXPECT_EQ(lamp->nameLabel()->fullText(), QStringLiteral("Scarce Lamp"));
    EXPECT_EQ(screen->orderList()->lines().first()->totalLabel()->text(), QStringLiteral("Rs 99.00"));
    // Letters change nothing; a line discount above the line is clamped.
    retype(screen->orderList()->lines().first()->priceField(), QStringLiteral("abc"));
    // Text that is no number leaves the last valid price in force.
    EXPECT_DOUBLE_EQ(app.context.pos().cartItems().at(0).unitPrice(), 99);
    retype(screen->orderList()->lines().first()->discountField(), QStringLiteral("500"));
    // The line is worth 99, so the discount of 500 is cut to 99 and the total stops at 0.00
    // instead of going below it.
    EXPECT_EQ(screen->orderList()->lines().first()->totalLabel()->text(), QStringLiteral("Rs 0.00"));

    // A control whose line went shows the next line added with that line's own values only.
    app.context.pos().clearCart();
    EXPECT_TRUE(screen->orderList()->lines().isEmpty());
    retype(screen->searchField(), QStringLiteral("Tea"));
    press(Qt::Key_Return);
    ASSERT_EQ(screen->orderList()->lines().size(), 1);
    CartLineWidget* next = screen->orderList()->lines().first();
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(next->nameLabel()->fullText(), QStringLiteral("Tea"));
    EXPECT_EQ(next->quantityLabel()->text(), QStringLiteral("1"));
    // The lamp's typed price and its discount of 500 must not show here: Tea has its own price of
    // 50, and its discount field is empty.
    EXPECT_EQ(next->priceField()->text(), QStringLiteral("50.00"));
    EXPECT_EQ(next->discountField()->text(), QString());
    EXPECT_EQ(next->totalLabel()->text(), QStringLiteral("Rs 50.00"));
}

TEST_F(PosScreenWorld, ThePaymentButtonsShowTheChosenMethod)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Collects the text of each selected button, so two chosen at once, or none, would fail the
    // comparison too.
    const auto chosen = [&] {
        QStringList names;
        for (QPushButton* button : screen->orderList()->paymentButtons())
            if (button->property("selected").toBool())
                names << button->text();
        return names;
    };
    EXPECT_EQ(chosen(), QStringList{QStringLiteral("Cash")});
    click(screen->orderList()->paymentButtons().at(1));
    EXPECT_EQ(app.context.pos().paymentMethod(), QStringLiteral("Card"));
    EXPECT_EQ(chosen(), QStringList{QStringLiteral("Card")});
}

TEST_F(PosScreenWorld, TheLogoIsReadAgainOnlyWhenItsPathChanges)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    PosHeader* header = screen->header();
    // The placeholder is drawn at half the logo's size; a logo read fills it.
    const auto showsLogo = [header] { return header->logo()->pixmap().width() > header->logo()->width() / 2; };
    EXPECT_FALSE(showsLogo());
    saveScreenshot(header, QStringLiteral("pos_header_no_logo"));
    // Compared with the count so far, so the test does not depend on how many reads the opening of
    // the screen took.
    const int before = header->logoFetches();
    // The file does not exist, but the path is new, so an attempt to read it is counted.
    app.settings.updateBusiness({.logoPath = QStringLiteral("missing-logo.png")});
    EXPECT_EQ(header->logoFetches(), before + 1);
    // Names only the company, so the logo's path stays as it was and no further read may follow.
    app.settings.updateBusiness({.companyName = QStringLiteral("Corner Shop")});
    EXPECT_EQ(header->logoFetches(), before + 1);
    EXPECT_EQ(header->nameLabel()->text(), QStringLiteral("Corner Shop"));
    // Lets the read come to its end, so that the placeholder seen next is the result of the
    // failure and not just the state before it.
    settle();
    EXPECT_FALSE(showsLogo());
    saveScreenshot(header, QStringLiteral("pos_header_invalid_logo"));

    // Removes the picture with the folder when the test ends, so it exists for as long as the
    // header needs to read it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(96, 96, QImage::Format_RGB32);
    picture.fill(QColor(0x00, 0x96, 0x88));
    QPainter painter(&picture);
    painter.fillRect(QRect(24, 24, 48, 48), Qt::white);
    // Ends the drawing before the picture is written to the file.
    painter.end();
    const QString logo = folder.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(picture.save(logo));
    app.settings.updateBusiness({.logoPath = logo});
    EXPECT_EQ(header->logoFetches(), before + 2);
    // The read is counted at once, but the picture arrives later, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor(showsLogo));
    saveScreenshot(header, QStringLiteral("pos_header_logo"));

    QMenu* menu = header->profileMenu();
    // popup() returns at once, where exec() would hold the test until a choice is made. It takes
    // global coordinates, here those of the button's lower left corner.
    menu->popup(header->profileButton()->mapToGlobal(QPoint(0, header->profileButton()->height())));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("logoutAction")), nullptr);
    saveScreenshot(menu, QStringLiteral("pos_profile_menu"));
    menu->close();
}

TEST_F(PosScreenWorld, TheDashboardOpensOnlyForUsersWhoMaySeeIt)
{
    // Signs in before openScreen(), which then does neither sign-in nor shift, so the shift is
    // opened here too. The rights name products and not the dashboard.
    user = signIn(QStringLiteral("staff"), {ModuleRights{QStringLiteral("products")}});
    checkout_shop::openShift(user);
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    click(screen->header()->dashboardButton());
    EXPECT_TRUE(toastShown({AppNotifType::warning, QStringLiteral("You don't have permission to access Dashboard.")}));
    // The refused click must leave the route as it was.
    EXPECT_EQ(navigator()->currentRouteName(), QString::fromUtf8(routeNames::pos));
}

TEST_F(PosScreenWorld, TheScreenTakesTheEnterSlotBackWhenADialogLeftItEmpty)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // A dialog takes the slot while it is open and empties it as it closes.
    QObject dialog;
    // Setting and clearing the handler take only an owner besides the handler itself, so a plain
    // QObject is enough to play the dialog.
    ShortcutContextManager::setEnterHandler([] {}, &dialog);
    ShortcutContextManager::clearEnterHandler(&dialog);
    ASSERT_FALSE(ShortcutContextManager::hasEnterHandler());
    // The focus is moved away first because setFocus() on a field that already has it brings no
    // new focus event.
    screen->titleModeButton()->setFocus();
    screen->searchField()->setFocus();
    retype(screen->searchField(), QStringLiteral("Tea"));
    EXPECT_TRUE(ShortcutContextManager::hasEnterHandler());
    // Calls the handler in the slot directly and sends no key, so the product can come only from
    // what the screen has put there.
    ShortcutContextManager::triggerEnter();
    EXPECT_TRUE(QTest::qWaitFor([&] { return cart() == QStringList{QStringLiteral("Teax1")}; }));
}

TEST_F(PosScreenWorld, ClearingTheCartAsksFirst)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    retype(screen->searchField(), QStringLiteral("Tea"));
    press(Qt::Key_Return);
    ASSERT_EQ(cart().size(), 1);
    // Cancels first and confirms second on the same cart: the Tea must still be there when the
    // question is asked again.
    for (const bool confirm : {false, true}) {
        click(screen->orderList()->clearAllButton());
        auto* ask = shown<ConfirmDialog>();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->confirmButton()->text(), QStringLiteral("Clear"));
        if (!confirm)
            saveScreenshot(ask, QStringLiteral("pos_clear_cart_dialog"));
        click(confirm ? ask->confirmButton() : ask->cancelButton());
        // The answered question must be deleted before the next turn, or shown() could find it in
        // place of the new one.
        ASSERT_TRUE(gone<ConfirmDialog>());
        EXPECT_TRUE(QTest::qWaitFor([&] { return cart().isEmpty() == confirm; }));
    }
}

TEST_F(PosScreenWorld, ALogoutFinishesAfterTheScreenHasGone)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    const qint64 shift = *app.context.shifts().currentShift()->id;
    screen->header()->logout();
    // The screen goes while the shift is closing: the user is still signed out.
    ASSERT_TRUE(navigator()->replaceNamed(QStringLiteral("/elsewhere")));
    // The login route is reached after the screen is gone, so the rest of the logout must not
    // depend on it.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return navigator()->currentRouteName() == QString::fromUtf8(routeNames::login); }));
    EXPECT_FALSE(app.context.users().currentUser().has_value());
    EXPECT_EQ(checkout_shop::valueOf(QStringLiteral("SELECT status FROM shifts WHERE id = ?"), {shift}).toString(),
              QStringLiteral("closed"));
}

} // namespace

// Stands outside the unnamed namespace but in the same source file, where the fixture can still be
// found by its name.
TEST_F(PosScreenWorld, AddServiceOpensTheServiceSaleDialogOverTheLoadedLists)
{
    PosScreen* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // The screen loads the SIMs, packages and accounts when it starts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !app.context.serviceModule().isLoading() && !app.context.digitalBanking().isLoading(); }));
    QTest::mouseClick(screen->orderList()->serviceButton(), Qt::LeftButton);
    auto* dialog = shown<ServiceSaleDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    EXPECT_TRUE(gone<ServiceSaleDialog>());
}
