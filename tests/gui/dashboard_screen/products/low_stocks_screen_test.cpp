// The low-stock screen: its tabs, filters and table over the real low-stock holder, the quick edit
// through the real product holder, and the edit right.
#include "gui/dashboard_screen/products/catalogue_side_screens_fixture.h"
#include "gui/dashboard_screen/products/low_stocks_screen.h"
#include "gui/theme/palette.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/switch_button.h"

#include "core/providers/low_stock_provider.h"
#include "core/providers/product_provider.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

namespace {

using namespace catalogue_side_screens;

// Both are counted from 0 with the checkbox column included: Qty is the fifth of the eight headers
// and Action the last.
constexpr int kQuantityColumn = 4;
constexpr int kActionColumn = 7;

// Lets a staff user see the low-stock screen and no more. The edit icon does not depend on this
// module but on the edit flag of "products", which the cases add separately.
const ModuleRights kViewLowStocks{"low_stocks", true, false, false, false};

// The tests seed products straight into the store, open the screen so that the low-stock holder
// loads them, and edit through the dialog, which saves through the product holder. A saved change
// therefore has to travel from one holder to the other before the table shows it, which is why the
// tests wait on the table after saving. Tab, search and category are settings of the holder, not
// of one visit.
class LowStocksScreenTest : public CatalogueSideScreenTest
{
protected:
    // Compares all the products held with all those stored, not the rows on the tab: after
    // seedShop() four are held while the low-stock tab lists two.
    LowStocksScreen* openScreen(QSize size = kWideWindow)
    {
        LowStocksScreen* screen = open<LowStocksScreen>(QStringLiteral("/lowStocksScreen"), size);
        EXPECT_TRUE(waitUntil([&] {
            return !app.context.lowStock().isLoading() && app.context.lowStock().allProducts().size() == storedCount();
        }));
        return screen;
    }

    static qsizetype storedCount() { return await(LocalProductService::instance().getAllProducts()).size(); }

    // Tea and Sugar run low, Milk is out, Rice has plenty.
    void seedShop()
    {
        // The two numbers are the quantity and the alert level. Tea has 3 against 5 and is low,
        // Milk has 0 and is out, Rice has 10 and is on neither tab. Sugar sits on the boundary: 5
        // against 5 still counts as low. It is also the one product outside the General category,
        // which the filter test relies on.
        m_tea = storeProduct(productNamed(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 3, 5));
        m_milk = storeProduct(productNamed(QStringLiteral("Milk"), QStringLiteral("MLK-1"), 0, 5));
        storeProduct(productNamed(QStringLiteral("Rice"), QStringLiteral("RCE-1"), 10, 5));
        m_sugar = storeProduct(productNamed(QStringLiteral("Sugar"), QStringLiteral("SGR-1"), 5, 5, "Baking"));
    }

    // Finds the product among the rows now shown, so it must be on the current tab and pass the
    // filters. Returns null when it is not listed or its dialog did not open in time, and the
    // callers stop on that.
    LowStockEditDialog* quickEdit(LowStocksScreen* screen, const QString& name)
    {
        const int row = int(columnTexts(screen->model(), 1).indexOf(name));
        EXPECT_GE(row, 0) << name.toStdString();
        // EXPECT only records the failure and runs on, so this return keeps row -1 from reaching
        // clickAction().
        if (row < 0)
            return nullptr;
        clickAction(screen->scaffold(), screen->actions(), row, kActionColumn, QStringLiteral("edit"));
        EXPECT_TRUE(waitUntil([&] { return screen->editDialog() && screen->editDialog()->isVisible(); }));
        return screen->editDialog();
    }

    static QStringList names(LowStocksScreen* screen) { return columnTexts(screen->model(), 1); }

    // Filled by seedShop(). Before that call they are 0 and name no product.
    qint64 m_tea = 0;
    qint64 m_milk = 0;
    qint64 m_sugar = 0;
};

TEST_F(LowStocksScreenTest, ListsTheLowProductsAndTheOutOfStockOnTheirTab)
{
    signIn();
    seedShop();
    LowStocksScreen* screen = openScreen();

    EXPECT_EQ(find<QLabel>("pageTitle")->text(), "Low Stocks");
    EXPECT_EQ(find<QLabel>("pageSubtitle")->text(), "Dashboard > Low Stocks");
    EXPECT_EQ(screen->lowStockTab()->text(), "Low Stocks");
    EXPECT_EQ(screen->outOfStockTab()->text(), "Out of Stocks");
    EXPECT_TRUE(screen->notifySwitch()->isChecked());
    EXPECT_EQ(screen->scaffold()->searchField()->placeholderText(), "Search products...");
    EXPECT_EQ(screen->scaffold()->searchField()->width(), 250);
    EXPECT_EQ(headers(screen->model()), QStringList({QString(QChar(0x2610)), "Product Name", "Category", "SKU", "Qty",
                                                     "Alert", "Status", "Action"}));
    // Milk is missing though 0 is below its alert: a quantity of zero belongs to the other tab
    // only.
    EXPECT_EQ(names(screen), QStringList({"Tea", "Sugar"}));
    EXPECT_EQ(columnTexts(screen->model(), 6), QStringList({"Low", "Low"}));
    // The quantity cell carries its colour under DetailRole: the warning colour for a low product
    // here, the danger colour for one that is out further down.
    EXPECT_EQ(screen->model()->index(0, kQuantityColumn).data(RowTableModel::DetailRole).value<QColor>(),
              QColor(palette::warning));
    EXPECT_EQ(screen->scaffold()->countLabel()->text(), "1 - 2 of 2");
    ChoiceMenu* categories = find<ChoiceMenu>("categoryFilter");
    ASSERT_NE(categories, nullptr);
    // General comes before Baking, so the categories are not sorted by name. "All" leads them as
    // the choice that filters nothing.
    EXPECT_EQ(categories->values(), QStringList({"All", "General", "Baking"}));
    EXPECT_EQ(categories->currentText(), "All");

    click(screen->outOfStockTab());
    EXPECT_EQ(names(screen), QStringList{"Milk"});
    EXPECT_EQ(columnTexts(screen->model(), 6), QStringList{"Out"});
    EXPECT_EQ(screen->model()->index(0, kQuantityColumn).data(RowTableModel::DetailRole).value<QColor>(),
              QColor(palette::danger));

    // The tab keeps the category, and an empty list says which tab it is on.
    choose(categories, "Baking");
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
    EXPECT_EQ(screen->scaffold()->emptyLabel()->text(), "No out of stock products found");
    EXPECT_EQ(screen->scaffold()->countLabel()->text(), "1 - 0 of 0");
    // Baking is still chosen after the change of tab. It hid Milk on the other tab, and here it
    // leaves Sugar but not Tea.
    click(screen->lowStockTab());
    EXPECT_EQ(names(screen), QStringList{"Sugar"});
    choose(categories, "All");
    // The search ignores case: "te" finds Tea, while Sugar has it neither in its name nor in its
    // SKU.
    retype(screen->scaffold()->searchField(), "te");
    EXPECT_EQ(names(screen), QStringList{"Tea"});
    retype(screen->scaffold()->searchField(), "zzz");
    EXPECT_EQ(screen->scaffold()->emptyLabel()->text(), "No low stock products found");

    // The switch was on at the start, so one click turns it off, and the value is read back from
    // the holder.
    click(screen->notifySwitch());
    EXPECT_FALSE(app.context.lowStock().notify());
}

TEST_F(LowStocksScreenTest, TheQuickEditKeepsWhatIsBlankOrUnreadable)
{
    signIn();
    seedShop();
    LowStocksScreen* screen = openScreen();
    LowStockEditDialog* dialog = quickEdit(screen, "Tea");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("titleLabel")->text(), "Edit Product");
    EXPECT_EQ(dialog->nameField()->text(), "Tea");
    EXPECT_EQ(dialog->purchasePriceField()->text(), "80.0");
    EXPECT_EQ(dialog->salePriceField()->text(), "120.0");
    EXPECT_EQ(dialog->quantityField()->text(), "3");
    EXPECT_EQ(dialog->alertField()->text(), "5");

    // Each field is judged by itself. The blank name, "abc" as a price and "2.5" as a quantity,
    // which must be whole, all fall back to the old values. " 99.5 " is read despite its spaces,
    // and the alert 6 is taken as it is.
    retype(dialog->nameField(), "   ");
    retype(dialog->purchasePriceField(), "abc");
    retype(dialog->salePriceField(), " 99.5 ");
    retype(dialog->quantityField(), "2.5");
    retype(dialog->alertField(), "6");
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->editDialog(); }));
    // The dialog's closing and the toast are waited for separately, as one does not promise the
    // other has happened.
    ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Product updated successfully"}));

    const std::optional<Product> tea = storedProduct(m_tea);
    ASSERT_TRUE(tea.has_value());
    EXPECT_EQ(tea->name, "Tea");
    EXPECT_EQ(tea->purchasePrice, 80);
    EXPECT_EQ(tea->salePrice, 99.5);
    EXPECT_EQ(tea->quantity, 3);
    EXPECT_EQ(tea->quantityAlert, 6);
    // Worked out again on saving: the new sale price 99.5 less the kept purchase price 80.
    EXPECT_EQ(tea->margin, 19.5);
    // The description, the discount and the SKU have no field in the dialog, so the save must
    // start from the stored product and not from the fields alone.
    EXPECT_EQ(tea->description, "Kept as it is");
    EXPECT_EQ(tea->discountValue, 5);
    EXPECT_EQ(tea->sku, "TEA-1");
    EXPECT_EQ(tea->isSynced, 0);
    // Column 5 is the alert. Sugar's is 5, so a "6" can only come from Tea's saved row reaching
    // the table.
    ASSERT_TRUE(waitUntil([&] { return columnTexts(screen->model(), 5).contains("6"); }));
}

TEST_F(LowStocksScreenTest, AQuantityAboveTheAlertLeavesTheTabAndZeroMovesToOut)
{
    signIn();
    seedShop();
    LowStocksScreen* screen = openScreen();

    LowStockEditDialog* dialog = quickEdit(screen, "Tea");
    ASSERT_NE(dialog, nullptr);
    retype(dialog->quantityField(), "20");
    click(dialog->saveButton());
    // 20 is above Tea's alert of 5, so the row leaves the tab without the screen being opened
    // again.
    ASSERT_TRUE(waitUntil([&] { return names(screen) == QStringList{"Sugar"}; }));
    EXPECT_EQ(storedProduct(m_tea)->quantity, 20);

    dialog = quickEdit(screen, "Sugar");
    ASSERT_NE(dialog, nullptr);
    retype(dialog->quantityField(), "0");
    click(dialog->saveButton());
    // Sugar was the last row on this tab. At 0 it counts as out, so the tab turns empty and the
    // product is looked for on the other one.
    ASSERT_TRUE(waitUntil([&] { return screen->scaffold()->state() == ListScaffold::State::empty; }));
    click(screen->outOfStockTab());
    EXPECT_EQ(names(screen), QStringList({"Milk", "Sugar"}));
    EXPECT_EQ(columnTexts(screen->model(), 6), QStringList({"Out", "Out"}));
}

TEST_F(LowStocksScreenTest, CancelAndTheCloseIconStoreNothing)
{
    signIn();
    seedShop();
    LowStocksScreen* screen = openScreen();
    // A copy of the whole product, so the comparison after each way out would notice a change in
    // any field and not just in the two typed over.
    const Product before = *storedProduct(m_tea);
    for (const char* way : {"cancel", "close"}) {
        SCOPED_TRACE(way);
        LowStockEditDialog* dialog = quickEdit(screen, "Tea");
        ASSERT_NE(dialog, nullptr);
        retype(dialog->nameField(), "Green Tea");
        retype(dialog->quantityField(), "40");
        // The cast makes this compare text; two plain C strings would be compared by address.
        click(QString(way) == "cancel" ? dialog->cancelButton() : dialog->closeButton());
        ASSERT_TRUE(waitUntil([&] { return !screen->editDialog(); }));
        EXPECT_EQ(*storedProduct(m_tea), before);
    }
}

TEST_F(LowStocksScreenTest, SaveWaitsWhileTheProductHolderLoadsAndAFailedSaveTellsWhy)
{
    signIn();
    seedShop();
    LowStocksScreen* screen = openScreen();
    LowStockEditDialog* dialog = quickEdit(screen, "Tea");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    // What the button showed at each notification of the product holder (the dialog hears it first).
    QList<std::tuple<bool, bool, bool>> seen;
    ProductProvider& products = app.context.products();
    const auto watching = QObject::connect(&products, &ProductProvider::changed, [&] {
        // The tuple holds loading, enabled and busy. Qt calls slots in the order they were
        // connected, so the dialog's own has already set the button when these values are read.
        seen << std::tuple(products.isLoading(), dialog->saveButton()->isEnabled(), dialog->saveButton()->isBusy());
    });
    await(products.loadProducts());
    // Must come before the save: the lambda uses the dialog, and a later notification of the
    // holder could reach it after the dialog has closed.
    QObject::disconnect(watching);
    ASSERT_FALSE(seen.isEmpty());
    // The load starts with the button disabled and busy and ends with it enabled and idle.
    EXPECT_EQ(seen.first(), std::tuple(true, false, true));
    EXPECT_EQ(seen.last(), std::tuple(false, true, false));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    // The product went away meanwhile: the dialog closes and says why.
    await(LocalProductService::instance().deleteProduct(m_tea));
    // Leaves the wait below to be ended only by a toast from this save.
    forgetToasts();
    click(dialog->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !screen->editDialog() && lastToast().has_value(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "Product not found"}));
}

TEST_F(LowStocksScreenTest, TheEditIconFollowsTheProductsEditRight)
{
    struct Case
    {
        const char* name;
        bool owner;
        QList<ModuleRights> rights;
        QStringList keys;
    };
    // Shows that the edit flag of "products" alone decides: view, add and delete together do not
    // bring the icon, while edit without view does.
    const QList<Case> cases = {
        {"owner", true, {}, {"edit"}},
        {"no products rights", false, {kViewLowStocks}, {"—"}},
        {"products view, add, delete", false, {kViewLowStocks, {"products", true, true, false, true}}, {"—"}},
        {"products edit", false, {kViewLowStocks, {"products", false, false, true, false}}, {"edit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        await(app.context.users().logout());
        resetInstallation();
        // The products have to be stored again in every case, since the reset has just emptied the
        // shop.
        seedShop();
        c.owner ? signIn() : signIn(QStringLiteral("staff"), c.rights);
        LowStocksScreen* screen = openScreen();
        EXPECT_EQ(screen->actions()->keysOf(0), c.keys);
        EXPECT_EQ(screen->actions()->keysOf(1), c.keys);
    }
}

TEST_F(LowStocksScreenTest, AWithdrawnEditRightOpensNothing)
{
    const qint64 staff = signIn(QStringLiteral("staff"), {kViewLowStocks, {"products", true, true, true, true}});
    seedShop();
    LowStocksScreen* screen = openScreen();
    // Drops every right on "products" while the screen is already open, leaving the view of the
    // low stocks.
    replaceRights(staff, {kViewLowStocks});
    forgetToasts();
    // Called directly with the stored product, so the check inside the screen is reached whether
    // or not the row still shows its icon.
    screen->showEditDialog(*storedProduct(m_tea));
    settle();
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "You don't have permission to edit products."}));
    EXPECT_EQ(screen->editDialog(), nullptr);
}

TEST_F(LowStocksScreenTest, Screenshots)
{
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        const QString suffix = size == kWideWindow ? QString() : QStringLiteral("_small");
        await(app.context.users().logout());
        resetInstallation();
        signIn();
        // The tab and the search stay in the holder between visits. The first pass ends on the
        // out-of-stock tab, so without this the small pictures would start there, and quickEdit()
        // would not find Tea.
        app.context.lowStock().setTabType(true);
        app.context.lowStock().setSearchQuery({});
        LowStocksScreen* screen = openScreen(size);
        saveScreenshot(screen, "low_stocks_screen_empty" + suffix);

        seedShop();
        // Two more low products, 2 against 10 and 1 against 3, so the pictures show longer names
        // and further categories.
        storeProduct(productNamed(QStringLiteral("Basmati Rice 5kg"), QStringLiteral("BR-5"), 2, 10, "Grocery"));
        storeProduct(productNamed(QStringLiteral("Dish Soap"), QStringLiteral("DS-1"), 1, 3, "Household"));
        // Opened again to load the products that were stored after the empty picture was taken.
        screen = openScreen(size);
        saveScreenshot(screen, "low_stocks_screen" + suffix);
        LowStockEditDialog* dialog = quickEdit(screen, "Tea");
        ASSERT_NE(dialog, nullptr);
        saveScreenshot(dialog, "low_stock_quick_edit_dialog" + suffix);
        click(dialog->cancelButton());
        ASSERT_TRUE(waitUntil([&] { return !screen->editDialog(); }));
        // Comes last in the pass because Tea, whose dialog is photographed above, is listed only
        // on the low-stock tab.
        click(screen->outOfStockTab());
        saveScreenshot(screen, "low_stocks_screen_out" + suffix);
    }
}

} // namespace
