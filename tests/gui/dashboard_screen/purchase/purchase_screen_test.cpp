/*
 * Drives the purchase list and its add and edit dialog through their widgets, with the local
 * stores behind them and the network reported as absent. A test writes its records straight to the
 * services, signs in, opens the list through the route table, then triggers actions and reads back
 * labels, toasts and stored rows. Records are stored before the screen is opened, since the
 * opening is what the tests wait for. Windows close and lists reload asynchronously, so results
 * that follow a save are polled.
 */
#include "core/providers/product_provider.h"
#include "core/providers/purchase_provider.h"
#include "core/services/local_product_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_supplier_service.h"
#include "gui/dashboard_screen/purchase/add_purchase_dialog.h"
#include "gui/dashboard_screen/purchase/purchase_list_screen.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/date_field.h"
#include "gui/widgets/details_dialog.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/row_action_delegate.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace screen_testing;

const QString kRoute = QStringLiteral("/purchaseListScreen");

// The due is derived, the payment status is not: a total of 80 with 100 paid gives a due of -20,
// while 10 paid out of 10 still says "Unpaid" unless the caller passes another status.
Purchase purchaseWith(const QString& reference, double total, double paid, const QString& payment = "Unpaid")
{
    Purchase made;
    made.supplierName = QStringLiteral("Acme Traders");
    made.reference = reference;
    made.purchaseDate = QDateTime(QDate(2026, 3, 7), QTime(0, 0));
    made.createdOn = made.purchaseDate;
    made.totalAmount = total;
    made.subtotal = total;
    made.paidAmount = paid;
    made.dueAmount = total - paid;
    made.paymentStatus = payment;
    return made;
}

class PurchaseScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Has to follow the base SetUp(), and is repeated wherever a test resets the installation.
        network.report({QStringLiteral("none")});
        await(LocalPurchaseService::instance().init());
        await(LocalSupplierService::instance().init());
        await(LocalProductService::instance().init());
    }

    // Goes past the purchases holder, so the list learns of the record only by reading the store.
    qint64 store(const Purchase& made) { return await(LocalPurchaseService::instance().addPurchaseWithItems(made)); }

    // Returns null when the route shows some other widget. The checks are EXPECT because ASSERT
    // needs a void function, so callers test the pointer themselves.
    PurchaseListScreen* open(QSize size = kWideWindow)
    {
        auto* screen =
            dynamic_cast<PurchaseListScreen*>(openRoute(kRoute, RouteTable::navigatorRoutes(app.context), size));
        EXPECT_NE(screen, nullptr);
        // The wait dereferences the screen, so a failed cast must not reach it.
        if (screen) {
            EXPECT_TRUE(waitUntil([&] { return screen->isOpened(); }));
        }
        settle();
        return screen;
    }

    // Null when no such dialog is showing; tests use that both for "never opened" and for "closed
    // after saving".
    static AddPurchaseDialog* openedDialog() { return shownWindow<AddPurchaseDialog>(); }

    // Returns the new id, which a purchase line needs to point at a real product. `price` is the
    // purchase price, the one the dialog offers for a new line.
    qint64 storeProduct(const QString& name, const QString& sku, double price)
    {
        Product made;
        made.name = name;
        made.sku = sku;
        made.category = QStringLiteral("General");
        made.unit = QStringLiteral("pc");
        made.createdBy = QStringLiteral("1");
        made.purchasePrice = price;
        made.quantity = 12;
        made.createdOn = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
        return await(LocalProductService::instance().addProduct(made));
    }

    // Types `text` into an autocomplete field and picks the first option shown.
    static void pickFirstOption(AutocompleteField* field, const QString& text)
    {
        // A failed ASSERT in here leaves only this helper; the calling test carries on with its
        // next line.
        retype(field, text);
        settle();
        QAbstractItemView* popup = field->completer()->popup();
        ASSERT_TRUE(popup->isVisible());
        const QModelIndex first = popup->model()->index(0, 0);
        // The completer takes the popup's current row on Return. With no current row the key would
        // just close the popup and pick nothing.
        popup->setCurrentIndex(first);
        QTest::keyClick(popup, Qt::Key_Return);
        settle();
    }
};

} // namespace

// Runs the same list under three sets of rights. Each round must leave behind a fresh installation
// with one purchase, because the next round reads row 0.
TEST_F(PurchaseScreenTest, RightsDecideTheControls)
{
    store(purchaseWith("PUR-00000001", 10, 0));
    struct Case
    {
        const char* who;
        bool add;
        bool edit;
        bool del;
        QStringList actions;
    };
    // The dash stands in the action column when neither edit nor delete is allowed; with edit
    // alone there is no dash.
    const Case cases[] = {
        {"view only", false, false, false, {"view", RowActionDelegate::dash()}},
        {"add and edit", true, true, false, {"view", "edit"}},
        {"owner", true, true, true, {"view", "edit", "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The owner signs in with the defaults and needs no rights entry. In both staff cases the
        // first flag stays true, so they differ only in add and edit.
        if (QString::fromUtf8(c.who) == QStringLiteral("owner"))
            signIn();
        else
            signIn(QStringLiteral("staff"), {{QStringLiteral("purchases"), true, c.add, c.edit, c.del}});
        auto* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->scaffold()->addButton()->isVisible(), c.add);
        EXPECT_EQ(screen->actions()->keysOf(0), c.actions);
        if (!c.edit) {
            // Called directly although the row offers no edit key, which proves that the action
            // checks the right itself and does not rely on the hidden icon.
            screen->act(QStringLiteral("edit"), 0);
            EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "You don't have permission to edit purchases."}));
            EXPECT_EQ(openedDialog(), nullptr);
        }
        // Log out while the session's stores still exist, then reset. The network state and the
        // purchase are set up again afterwards for the next user.
        await(app.context.users().logout());
        resetInstallation();
        network.report({QStringLiteral("none")});
        store(purchaseWith("PUR-00000001", 10, 0));
    }
}

// Covers a settled, an open and an overpaid purchase: dues of 10 - 10 = 0, 10 - 0 = 10 and 80 -
// 100 = -20. Only the positive due is red; zero and negative ones are green.
TEST_F(PurchaseScreenTest, DueColoursTotalsAndTheEmptyState)
{
    store(purchaseWith("PUR-00000001", 10, 10));
    store(purchaseWith("PUR-00000002", 10, 0));
    store(purchaseWith("PUR-00000003", 80, 100, "Paid"));
    signIn();
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->scaffold()->totalLabel()->text(), "Total Purchases: 3");
    // Keyed by reference, so the check does not depend on how the list sorts its rows.
    QMap<QString, QPair<QString, QRgb>> dues;
    for (int row = 0; row < screen->model()->rowCount(); ++row) {
        // Column 6 carries the due as text and, under DetailRole, its colour as an unsigned
        // number.
        const QModelIndex due = screen->model()->index(row, 6);
        dues.insert(screen->model()->index(row, 2).data().toString(),
                    {due.data().toString(), QRgb(due.data(RowTableModel::DetailRole).toUInt())});
    }
    EXPECT_EQ(dues.value("PUR-00000001"), qMakePair(QStringLiteral("0.00"), QRgb(0xFF00C853)));
    EXPECT_EQ(dues.value("PUR-00000002"), qMakePair(QStringLiteral("10.00"), QRgb(0xFFEF4444)));
    EXPECT_EQ(dues.value("PUR-00000003"), qMakePair(QStringLiteral("-20.00"), QRgb(0xFF00C853)));
    // Row 0 may be any of the three, since purchaseWith() gives them one date.
    EXPECT_EQ(screen->model()->index(0, 3).data().toString(), "2026-03-07");
    saveScreenshot(screen, QStringLiteral("purchase_list_1440"));

    // A search without matches shows the same empty state as an empty store, but the total keeps
    // counting all 3 purchases, not the filtered rows.
    retype(screen->scaffold()->searchField(), QStringLiteral("nothing like it"));
    settle();
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
    EXPECT_EQ(screen->scaffold()->emptyLabel()->text(), "No purchases found\nAdd a new purchase to get started");
    EXPECT_EQ(screen->scaffold()->totalLabel()->text(), "Total Purchases: 3");
    // The query belongs to the shared holder, which outlives the screen, so it is cleared before
    // the list is opened again.
    app.context.purchases().setSearchQuery({});
    saveScreenshot(open(kSmallWindow), QStringLiteral("purchase_list_800"));
}

// Checks that the details are built from the purchase and its lines, and that backing out of a
// delete changes nothing.
TEST_F(PurchaseScreenTest, DetailsAndCancelledDelete)
{
    Purchase made = purchaseWith("PUR-00000001", 25, 0);
    PurchaseItem tea;
    // No product is stored in this test; the details take the line's name, quantity and total (2 x
    // 12.5 = 25) from the purchase itself.
    tea.productId = 1;
    tea.productName = QStringLiteral("Tea");
    tea.quantity = 2;
    tea.purchasePrice = 12.5;
    tea.totalCost = 25;
    made.items = {tea};
    made.description = QStringLiteral("Weekly order");
    store(made);
    signIn();
    auto* screen = open();
    screen->act(QStringLiteral("view"), 0);
    auto* details = shownWindow<DetailsDialog>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->valueOf("Supplier:"), "Acme Traders");
    EXPECT_EQ(details->valueOf("Date:"), "2026-03-07");
    EXPECT_EQ(details->valueOf("Total:"), "25.00");
    EXPECT_EQ(details->valueOf("Description:"), "Weekly order");
    EXPECT_EQ(details->valueOf("Items:"), "• Tea - Qty: 2, Total: 25.00");
    saveScreenshot(details, QStringLiteral("purchase_details"));
    click(details->closeButton());

    screen->act(QStringLiteral("delete"), 0);
    auto* confirm = shownWindow<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    click(confirm->cancelButton());
    settle();
    EXPECT_EQ(await(LocalPurchaseService::instance().getAllPurchases()).size(), 1);
    // Cancelling is silent: no toast, neither success nor error.
    EXPECT_EQ(lastToast(), std::nullopt);
}

// Follows a new purchase from the empty form to the stored record: required fields, supplier,
// line, discount, date, save. The order matters, as the first submit must find nothing picked and
// the last one must find everything filled.
TEST_F(PurchaseScreenTest, ThePurchaseDialogEntersLinesAndSaves)
{
    storeProduct(QStringLiteral("Green Tea"), QStringLiteral("GT-17"), 250);
    Supplier acme;
    acme.firstName = QStringLiteral("Acme");
    acme.lastName = QStringLiteral("Traders");
    acme.email = QStringLiteral("sales@acme.pk");
    acme.createdOn = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    await(LocalSupplierService::instance().addSupplier(acme));
    signIn();
    auto* screen = open();
    screen->openAdd();
    AddPurchaseDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->isReady(); }));
    // With no purchases stored yet, the generated reference starts at 1, padded to eight digits.
    EXPECT_EQ(dialog->referenceField()->text(), "PUR-00000001");
    EXPECT_EQ(app.context.products().products().size(), 1) << "the products holder was loaded for the options";

    // Nothing picked yet: the required fields say so.
    click(dialog->submitButton());
    EXPECT_EQ(dialog->supplierBox()->error(), "Required");
    EXPECT_EQ(dialog->dateBox()->error(), "Required");

    // The supplier is found by its e-mail, the product by its SKU.
    pickFirstOption(dialog->supplierField(), QStringLiteral("ACME.pk"));
    EXPECT_EQ(dialog->supplierField()->text(), "Acme Traders");
    pickFirstOption(dialog->productField(), QStringLiteral("gt-1"));
    EXPECT_EQ(dialog->productField()->text(), "Green Tea");
    // Filled in from the product's purchase price, with one decimal, unlike the totals below with
    // two.
    EXPECT_EQ(dialog->priceField()->text(), "250.0");
    retype(dialog->quantityField(), QStringLiteral("2"));
    click(dialog->findChild<QPushButton*>(QStringLiteral("addLineButton")));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Product added to list"}));
    ASSERT_EQ(dialog->lines().size(), 1);
    // The discount exceeds the subtotal on purpose: 2 x 250 = 500, and 500 - 600 = -100.
    retype(dialog->discountField(), QStringLiteral("600"));
    EXPECT_EQ(dialog->subtotalLabel()->text(), "Subtotal: 500.00");
    EXPECT_EQ(dialog->totalLabel()->text(), "Total: -100.00") << "a negative total stays";

    // The date comes from the calendar only.
    dialog->dateField()->openCalendar();
    QCalendarWidget* calendar = dialog->dateField()->calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->maximumDate(), QDate(2030, 1, 1));
    // Emitting the signal stands in for a click on a day. The field writes day first, so 9 March
    // reads 09/03/2026.
    Q_EMIT calendar->clicked(QDate(2026, 3, 9));
    EXPECT_EQ(dialog->dateField()->text(), "09/03/2026");
    settle();
    saveScreenshot(dialog, QStringLiteral("add_purchase_dialog_with_lines"));

    click(dialog->submitButton());
    // The dialog goes away only once the save has finished, so the toast and the store are read
    // after this wait.
    EXPECT_TRUE(waitUntil([&] { return openedDialog() == nullptr; }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Purchase created successfully!"}));
    const QList<Purchase> stored = await(LocalPurchaseService::instance().getAllPurchases());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().supplierName, "Acme Traders");
    EXPECT_EQ(stored.first().purchaseDate.date(), QDate(2026, 3, 9));
    // The negative total is stored as shown, not raised to zero.
    EXPECT_DOUBLE_EQ(stored.first().totalAmount, -100);
    EXPECT_EQ(await(LocalSupplierService::instance().getAllSuppliers()).size(), 1) << "the supplier was reused";
    EXPECT_TRUE(waitUntil([&] { return app.context.purchases().purchases().size() == 1; })) << "the list reloaded";
}

// A status that the menu does not offer must survive an edit that leaves the menu alone, instead
// of being replaced by one of the choices or by nothing.
TEST_F(PurchaseScreenTest, AnEditKeepsAStatusOutsideTheChoices)
{
    Purchase made = purchaseWith("PUR-00000001", 20, 0);
    made.status = QStringLiteral("Backordered");
    PurchaseItem tea;
    // The line refers to a stored product by its real id, so the edit works on a purchase whose
    // product exists.
    tea.productId = storeProduct(QStringLiteral("Tea"), QStringLiteral("T-1"), 10);
    tea.productName = QStringLiteral("Tea");
    tea.quantity = 2;
    tea.purchasePrice = 10;
    tea.totalCost = 20;
    made.items = {tea};
    store(made);
    signIn();
    auto* screen = open();
    screen->act(QStringLiteral("edit"), 0);
    AddPurchaseDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->isReady(); }));
    EXPECT_EQ(dialog->dateField()->text(), "07/03/2026");
    EXPECT_EQ(dialog->orderTaxField()->text(), "0.0");
    // Index -1 means that no choice is selected; the stored status is not added to the menu.
    EXPECT_EQ(dialog->statusMenu()->currentIndex(), -1) << "the hint shows";
    EXPECT_EQ(dialog->statusMenu()->placeholderText(), "Select");
    click(dialog->submitButton());
    EXPECT_TRUE(waitUntil([&] { return openedDialog() == nullptr; }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Purchase updated successfully!"}));
    EXPECT_EQ(await(LocalPurchaseService::instance().getAllPurchases()).first().status, "Backordered");
}

// Shows where the dialog's product options come from by letting the holder and the store differ:
// one product in the holder, two in the store.
TEST_F(PurchaseScreenTest, TheProductOptionsAreTheProductsHoldersList)
{
    storeProduct(QStringLiteral("Green Tea"), QStringLiteral("GT-17"), 250);
    signIn();
    ProductProvider& products = app.context.products();
    // Loaded before the second product is stored; a later load would pick up both and the lists
    // would no longer differ.
    await(products.loadProducts());
    ASSERT_EQ(products.products().size(), 1);
    // Stored behind the holder's back: the dialog shows the holder's list, not a read of its own.
    storeProduct(QStringLiteral("Black Tea"), QStringLiteral("BT-2"), 120);
    auto* screen = open();
    screen->openAdd();
    AddPurchaseDialog* dialog = openedDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->isReady(); }));
    QCompleter* completer = dialog->productField()->completer();
    // "tea" occurs in both product names, so a single match proves that Black Tea is not among the
    // options.
    completer->setCompletionPrefix(QStringLiteral("tea"));
    QAbstractItemModel* shown = completer->completionModel();
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(shown->index(0, 0).data(Qt::DisplayRole).toString(), "Green Tea");
    EXPECT_EQ(products.products().size(), 1) << "opening the dialog did not reload the holder";

    pickFirstOption(dialog->productField(), QStringLiteral("gt-17"));
    EXPECT_EQ(dialog->productField()->text(), "Green Tea");
    EXPECT_EQ(dialog->priceField()->text(), "250.0");
}
