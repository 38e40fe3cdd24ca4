// The products screen over a real database file and the fake vendor service: restock, delete,
// export, sync and the rights of each action.
#include "products_screens_fixture.h"

#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "gui/dashboard_screen/products/edit_product_screen.h"
#include "gui/dashboard_screen/products/restock_dialog.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/held_table_model.h"
#include "support/gui/screenshots.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace product_screens_testing;

// Adds a reader for table cells to the shared products fixture. The tests work on the visible row
// and column numbers: 1 is the SKU, 2 the name, 5 the price, 6 the quantity and 7 the sync badge.
class ProductsScreenTest : public ProductScreensTest
{
protected:
    // Asks for the products screen on every call and reads the text from the table's model, so it
    // follows reloads and filters. The products screen has to exist, as the pointer is not
    // checked.
    QString cellText(int row, int column) const
    {
        ProductsScreen* screen = productsScreen();
        return screen->scaffold()->table()->model()->index(row, column).data().toString();
    }
};

// Checks how stored values are written in the table, and then that the search and the category
// filter each narrow the rows and the count label.
TEST_F(ProductsScreenTest, ShowsTheFilteredProductsWithTheirPriceAndSyncBadge)
{
    signIn();
    storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    Product cola = shopProduct(QStringLiteral("Cola"), QStringLiteral("C-1"), 9);
    cola.category = QStringLiteral("Drinks");
    cola.salePrice = 99.5;
    storeProduct(cola);
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);

    ASSERT_EQ(screen->scaffold()->state(), ListScaffold::State::table);
    EXPECT_EQ(cellText(0, 1), QStringLiteral("T-1"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("Green Tea"));
    // Prices keep at least one decimal, so 100 is shown as "100.0" while 99.5 stays as it is.
    EXPECT_EQ(cellText(0, 5), QStringLiteral("Rs. 100.0"));
    EXPECT_EQ(cellText(1, 5), QStringLiteral("Rs. 99.5"));
    EXPECT_EQ(cellText(1, 6), QStringLiteral("9"));
    // Nothing answers the push: both stay pending.
    EXPECT_EQ(cellText(0, 7), QStringLiteral("Pending"));
    EXPECT_EQ(screen->scaffold()->countLabel()->text(), QStringLiteral("1 - 2 of 2"));

    // The search ignores case and accepts part of a word: "col" finds "Cola" and drops "Green
    // Tea". The rows are checked right after typing, so filtering must not be delayed.
    retype(screen->scaffold()->searchField(), QStringLiteral("col"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("Cola"));
    EXPECT_EQ(screen->scaffold()->countLabel()->text(), QStringLiteral("1 - 1 of 1"));
    retype(screen->scaffold()->searchField(), QStringLiteral("nothing like it"));
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
    EXPECT_EQ(screen->scaffold()->emptyLabel()->text(), QStringLiteral("No products found"));
    // The first number stays 1 even when there is nothing to show, so an empty result reads "1 - 0
    // of 0".
    EXPECT_EQ(screen->scaffold()->countLabel()->text(), QStringLiteral("1 - 0 of 0"));
    // The search is cleared first, so that only the category filter can account for the rows that
    // follow.
    retype(screen->scaffold()->searchField(), QString());
    choose(screen->scaffold()->filters().at(0), QStringLiteral("Drinks"));
    // The choice is kept in the shared products state and not just in the widget. Green Tea was
    // stored first, so Cola on row 0 shows that the filter took effect.
    EXPECT_EQ(app.context.products().selectedCategory(), QStringLiteral("Drinks"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("Cola"));
}

// Restocking adds to the stock and does not replace it. Input that is not a whole number above
// zero is refused with the dialog left open.
TEST_F(ProductsScreenTest, RestockAddsAWholeQuantityAndRefusesTheRest)
{
    signIn();
    const qint64 id = storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1"), 3));
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);

    struct Case
    {
        QString typed;
        bool accepted;
    };
    // The accepted case has to come last, because every case expects a stock of 3 when the dialog
    // opens. 2.5 is refused and not rounded, while the spaces around 5 are ignored.
    const QList<Case> cases = {{"2.5", false}, {"abc", false}, {"", false}, {"0", false}, {" 5 ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Old messages are dropped for each case, since the refused ones compare the complete list
        // of toasts.
        forgetToasts();
        clickAction(0, QStringLiteral("restock"));
        RestockDialog* dialog = dialogOf<RestockDialog>(screen);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("currentStock"))->text(),
                  QStringLiteral("Current Stock: 3"));
        retype(dialog->quantityField(), c.typed);
        click(dialog->updateButton());
        if (c.accepted) {
            ASSERT_TRUE(waitUntil([&] { return sawToast(AppNotifType::success, QStringLiteral("Stock Updated!")); }));
            EXPECT_EQ(dialogOf<RestockDialog>(screen), nullptr);
            // 3 in stock plus the 5 typed gives 8. The table is then polled separately, because it
            // may catch up later than the database.
            EXPECT_EQ(storedProduct(id)->quantity, 8);
            EXPECT_TRUE(waitUntil([&] { return cellText(0, 6) == QStringLiteral("8"); }));
        } else {
            EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::warning, QStringLiteral("Enter valid quantity")}}));
            // Comparing the pointers shows that it is still the same dialog, not one closed and
            // opened again.
            EXPECT_EQ(dialogOf<RestockDialog>(screen), dialog) << "the dialog stays open";
            EXPECT_EQ(storedProduct(id)->quantity, 3);
            // Closes the dialog by hand, so the next case finds its own and not this one.
            click(dialog->cancelButton());
            EXPECT_EQ(dialogOf<RestockDialog>(screen), nullptr);
        }
    }
}

// The row offers the restock action to everyone who can see the list, so the edit right is checked
// when the action is used.
TEST_F(ProductsScreenTest, RestockWithoutTheEditRightOpensNothing)
{
    // The flags are view, add, edit and delete. The add right is granted here to show that it does
    // not allow restocking.
    signIn(QStringLiteral("staff"), {{QStringLiteral("products"), true, true, false, false}});
    const qint64 id = storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1"), 3));
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);
    forgetToasts();

    clickAction(0, QStringLiteral("restock"));
    EXPECT_EQ(dialogOf<RestockDialog>(screen), nullptr);
    EXPECT_EQ(toasts(),
              (QList<Toast>{{AppNotifType::warning, QStringLiteral("You don't have permission to edit products.")}}));
    EXPECT_EQ(storedProduct(id)->quantity, 3);
}

// The delete action asks no question first: one click removes the product from the database and
// leaves the list in its empty state.
TEST_F(ProductsScreenTest, DeleteRemovesTheProductAtOnce)
{
    signIn();
    const qint64 id = storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);
    forgetToasts();

    clickAction(0, QStringLiteral("delete"));
    ASSERT_TRUE(waitUntil(
        [&] { return sawToast(AppNotifType::success, QString::fromUtf8("✓ Product deleted successfully")); }));
    EXPECT_FALSE(storedProduct(id).has_value());
    // The list is polled on its own, since the toast does not promise that the table has already
    // been rebuilt.
    EXPECT_TRUE(waitUntil([&] { return screen->scaffold()->state() == ListScaffold::State::empty; }));
    EXPECT_EQ(screen->scaffold()->countLabel()->text(), QStringLiteral("1 - 0 of 0"));
}

// Runs the same list with different rights. The owner role needs no flags, each staff right brings
// only its own control, and restock is listed in every case.
TEST_F(ProductsScreenTest, RightsDecideTheAddButtonAndTheActionsOfARow)
{
    struct Case
    {
        const char* name;
        QString role;
        bool add, edit, del;
        QStringList keys;
    };
    const QString dash = RowActionDelegate::dash();
    // A row with neither edit nor delete shows a dash after restock. The add right belongs to the
    // button above the table, so "add only" and "view only" rows look alike.
    const QList<Case> cases = {
        {"owner", "owner", false, false, false, {"restock", "edit", "delete"}},
        {"add only", "staff", true, false, false, {"restock", dash}},
        {"edit only", "staff", false, true, false, {"restock", "edit"}},
        {"delete only", "staff", false, false, true, {"restock", "delete"}},
        {"view only", "staff", false, false, false, {"restock", dash}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case signs in its own user and stores the same SKU again, so the data of the
        // previous case has to go first.
        await(DatabaseService::instance().clearAllData());
        signIn(c.role, {{QStringLiteral("products"), true, c.add, c.edit, c.del}});
        storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
        ProductsScreen* screen = openProducts();
        ASSERT_NE(screen, nullptr);
        const bool mayAdd = c.role == QStringLiteral("owner") || c.add;
        EXPECT_EQ(screen->scaffold()->addButton()->isVisibleTo(screen), mayAdd);
        // Export and sync are tied to none of the three varied rights, so they are expected in
        // every case.
        EXPECT_TRUE(screen->exportButton()->isVisibleTo(screen));
        EXPECT_TRUE(screen->scaffold()->syncButton()->isVisibleTo(screen));
        EXPECT_EQ(screen->actions()->keysOf(0), c.keys);

        if (!(c.role == QStringLiteral("owner") || c.del)) {
            // The screen asks again whatever drew the row.
            forgetToasts();
            // The row draws no delete action here, so the method is called directly. It has to
            // refuse by itself and leave the product in the list.
            await(screen->remove(0));
            EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::warning,
                                               QStringLiteral("You don't have permission to delete products.")}}));
            EXPECT_EQ(app.context.products().products().size(), 1);
        }
    }
}

// Uses the second row, so a form that always opened the first product would fail. A depth of 2
// means the list is still underneath for the way back.
TEST_F(ProductsScreenTest, EditOpensTheEditFormForTheRowOnTopOfTheList)
{
    signIn();
    storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    storeProduct(shopProduct(QStringLiteral("Cola"), QStringLiteral("C-1")));
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);

    clickAction(1, QStringLiteral("edit"));
    auto* form = qobject_cast<EditProductScreen*>(currentScreen());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(navigator()->depth(), 2);
    EXPECT_EQ(form->form()->skuEdit()->text(), QStringLiteral("C-1"));
}

// Takes one pending product through three syncs: offline, with a failing service and with a
// working one. The product stays pending until the service has accepted it.
TEST_F(ProductsScreenTest, SyncTellsWhatReachedTheService)
{
    signIn();
    // Reported before the list opens, because opening pushes pending rows by itself and this
    // product must still be pending at the first sync.
    network.report({QStringLiteral("none")});
    const qint64 id = storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);
    // A sync counts as over when there is a toast and the button is enabled again. Waiting for
    // both keeps the next click from falling into a run that has not finished.
    const auto syncAndWait = [&] {
        forgetToasts();
        click(screen->scaffold()->syncButton());
        return waitUntil([&] { return !toasts().isEmpty() && screen->scaffold()->syncButton()->isEnabled(); });
    };

    ASSERT_TRUE(syncAndWait());
    EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::warning, QStringLiteral("Offline: changes stay pending")}}));

    network.report({QStringLiteral("wifi")});
    // With the network back, the failure now comes from the service's answer, and the toast counts
    // the one product that was not accepted.
    fake.service().script("POST", kProductsPath, 500, R"({"message":"down"})");
    ASSERT_TRUE(syncAndWait());
    EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::warning, QStringLiteral("Sync finished: 1 still pending")}}));
    EXPECT_EQ(cellText(0, 7), QStringLiteral("Pending"));

    fake.service().script("POST", kProductsPath, 200, R"({"id": 77})");
    ASSERT_TRUE(syncAndWait());
    EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::success, QStringLiteral("Sync completed")}}));
    // The product is still found under its local id after the service answered with 77, so syncing
    // does not renumber it.
    EXPECT_EQ(storedProduct(id)->isSynced, 1);
    EXPECT_TRUE(waitUntil([&] { return cellText(0, 7) == QStringLiteral("Synced"); }));
}

// Opening the list online does the push without a click and creates the missing barcode record,
// all without a message to the user.
TEST_F(ProductsScreenTest, OpeningOnlinePushesThePendingRowsAndGivesThemBarcodes)
{
    signIn();
    // The answer must be in place before the list opens, because the push starts from there.
    fake.service().script("POST", kProductsPath, 200, R"({"id": 77})");
    const qint64 id = storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(waitUntil([&] { return cellText(0, 7) == QStringLiteral("Synced"); }));
    const QList<GeneratedBarcode> records = await(LocalBarcodeService::instance().getAllBarcodes());
    ASSERT_EQ(records.size(), 1);
    // The record has to name the product's local id and not the 77 from the service.
    EXPECT_EQ(records.first().productId, id);
    EXPECT_TRUE(toasts().isEmpty()) << "the opening steps show no toast";
}

// Exports once with nothing in the list and once with one product, and checks that the progress
// dialog goes away both times.
TEST_F(ProductsScreenTest, ExportShowsItsProgressAndWritesTheFile)
{
    signIn();
    ProductsScreen* screen = openProducts();
    ASSERT_NE(screen, nullptr);
    forgetToasts();
    click(screen->exportButton());
    ASSERT_TRUE(waitUntil([&] { return sawToast(AppNotifType::error, QStringLiteral("No products to export")); }));
    EXPECT_EQ(dialogOf<BusyDialog>(screen), nullptr);

    storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    // The product was written to the database behind the screen's back. The export works on the
    // loaded products, so they have to be loaded again first.
    await(app.context.products().loadProducts());
    forgetToasts();
    click(screen->exportButton());
    // Looked up directly after the click: the dialog has to be up by the time the click returns,
    // and after the wait below it is gone.
    BusyDialog* progress = dialogOf<BusyDialog>(screen);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->textLabel()->text(), QStringLiteral("Preparing your CSV file..."));
    ASSERT_TRUE(waitUntil([&] {
        return sawToast(AppNotifType::success, QString::fromUtf8("✓ Downloaded! Check your Downloads folder"));
    }));
    EXPECT_EQ(dialogOf<BusyDialog>(screen), nullptr);
    const QStringList written =
        QDir(AppPaths::savedFilesDir()).entryList({QStringLiteral("products_*.csv")}, QDir::Files);
    // Exactly one file also means that the refused export above did not leave an empty one behind.
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(screen->exportButton()->text(), QStringLiteral("Export CSV"));
}

// Takes pictures of the list empty and filled, of the restock dialog and of the running export, in
// both window sizes.
TEST_F(ProductsScreenTest, Screenshots)
{
    signIn();
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        // The second pass would otherwise start with the twelve products of the first. The
        // clearing covers the user's data as well, hence the new sign-in right after it.
        await(DatabaseService::instance().clearAllData());
        signIn();
        ProductsScreen* screen = openProducts(size);
        ASSERT_NE(screen, nullptr);
        saveScreenshot(screen, QStringLiteral("products_empty") + suffix);
        // Twelve long names fill the table. Odd numbers go to Drinks and even ones to Snacks, and
        // each quantity equals the number in the name, so rows are easy to tell apart.
        for (int index = 1; index <= 12; ++index) {
            Product made = shopProduct(QStringLiteral("Product number %1 with a long name").arg(index),
                                       QStringLiteral("SKU-%1").arg(index), index);
            made.category = index % 2 ? QStringLiteral("Drinks") : QStringLiteral("Snacks");
            storeProduct(made);
        }
        // The screen is already open while the products are stored, so they have to be loaded
        // before the table can show them.
        await(app.context.products().loadProducts());
        settle();
        saveScreenshot(screen, QStringLiteral("products_seeded") + suffix);
        clickAction(0, QStringLiteral("restock"));
        RestockDialog* dialog = dialogOf<RestockDialog>(screen);
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(dialog, QStringLiteral("products_restock_dialog") + suffix);
        click(dialog->cancelButton());

        forgetToasts();
        click(screen->exportButton());
        BusyDialog* progress = dialogOf<BusyDialog>(screen);
        ASSERT_NE(progress, nullptr);
        // The picture has to be taken before anything waits, as the dialog closes when the export
        // ends.
        saveScreenshot(progress, QStringLiteral("products_export_progress") + suffix);
        // Lets the export finish before the next pass clears the database.
        ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    }
}

} // namespace
