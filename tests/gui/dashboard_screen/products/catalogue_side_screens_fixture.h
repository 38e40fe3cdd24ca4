/*
 * Supplies ready-made records and a fixture for tests of the catalogue's screens. Set-up prepares
 * the product, category and barcode stores and leaves the network reported as down, with the
 * server made reachable, so a test chooses when to go online. A test signs in, stores its records
 * through the helpers, opens a route and then works on the tables. The helpers wait for each store
 * call to finish, so records are in place before the next step.
 */
#pragma once

// The category, print-barcode and low-stock screens as a signed-in user meets them: real stores
// over a database file, the fake vendor service on loopback, a connectivity source the test drives,
// and the real route table in a navigator.
#include "core/models/category.h"
#include "core/models/generated_barcode.h"
#include "core/models/product.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_product_service.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/held_table_model.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"

#include <QPushButton>
#include <QTest>

namespace catalogue_side_screens {

using namespace screen_testing;

inline const QString kCategoriesPath = QStringLiteral("/api/v1/categories");
inline const QString kBulkPath = QStringLiteral("/api/v1/barcodes/bulk");

// Leaves the id at its default; the time is always 09:30 on the given day.
inline Category categoryNamed(const QString& name, bool active = true, QDate created = QDate(2025, 3, 5))
{
    Category made;
    made.name = name;
    made.status = active;
    made.createdOn = QDateTime(created, QTime(9, 30));
    return made;
}

// Name, SKU, category and the two stock numbers vary. The other fields set here get fixed,
// recognisable values, so a test can notice when saving an edit loses one of them.
inline Product productNamed(const QString& name, const QString& sku, int quantity, int alert,
                            const QString& category = QStringLiteral("General"))
{
    Product made;
    made.name = name;
    made.sku = sku;
    made.category = category;
    made.brand = QStringLiteral("Acme");
    made.unit = QStringLiteral("pc");
    made.createdBy = QStringLiteral("1");
    made.purchasePrice = 80;
    made.salePrice = 120;
    made.quantity = quantity;
    made.quantityAlert = alert;
    made.description = QStringLiteral("Kept as it is");
    made.discountValue = 5;
    made.createdOn = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
    return made;
}

// The SKU and the sequence number both follow from the product id: product 7 gets "SKU-7" and
// 1772359200007. Two records of the same product therefore share them and differ only by what the
// caller passes.
inline GeneratedBarcode barcodeOf(qint64 productId, const QString& name, const QString& value,
                                  const QString& format = QStringLiteral("Code128"), qint64 quantity = 1,
                                  const QString& generatedAt = QStringLiteral("2026-03-01T10:00:00"))
{
    GeneratedBarcode made;
    made.productId = productId;
    made.productName = name;
    made.sku = QStringLiteral("SKU-%1").arg(productId);
    made.barcodeValue = value;
    made.barcodeFormat = format;
    made.price = 12.5;
    made.companyName = QStringLiteral("Varnek Mart");
    made.sequenceNumber = 1772359200000 + productId;
    made.quantity = quantity;
    made.paperSize = QStringLiteral("A4");
    made.generatedAt = generatedAt;
    return made;
}

class CatalogueSideScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        await(LocalProductService::instance().init());
        await(LocalCategoryService::instance().init());
        await(LocalBarcodeService::instance().init());
        // The network is down although the server would answer, so a test that needs the
        // connection calls goOnline itself.
        goOffline();
        reachServer();
    }

    void goOnline() { network.report({QStringLiteral("wifi")}); }
    void goOffline() { network.report({QStringLiteral("none")}); }

    // Opens the route through the real table. When another screen or none appears, the expectation
    // fails and the answer is null, so callers check it before use. It does not wait for the
    // screen's data to load.
    template <typename Screen> Screen* open(const QString& route, QSize size = kWideWindow)
    {
        QWidget* shown = openRoute(route, RouteTable::navigatorRoutes(app.context), size);
        auto* screen = qobject_cast<Screen*>(shown);
        EXPECT_NE(screen, nullptr) << route.toStdString();
        return screen;
    }

    // Gives the signed-in sub-user `rights` in place of what it had, as an edit of its rights does.
    void replaceRights(qint64 userId, const QList<ModuleRights>& rights)
    {
        // The order matters: the old rows go first so that none survive beside the new ones, and
        // the users are initialised again only after the new rows are stored. An empty list leaves
        // the user with no rows at all.
        await(LocalPermissionService::instance().deletePermissionsBySubUser(userId));
        QList<UserPermission> rows;
        for (const ModuleRights& right : rights)
            rows << permission(userId, right.module, right.view, right.add, right.edit, right.del);
        await(LocalPermissionService::instance().addPermissionsBulk(rows));
        await(app.context.users().init());
    }

    static qint64 storeCategory(const Category& category)
    {
        return await(LocalCategoryService::instance().addCategory(category));
    }
    static QList<Category> storedCategories() { return await(LocalCategoryService::instance().getAllCategories()); }
    static qint64 storeProduct(const Product& product)
    {
        return await(LocalProductService::instance().addProduct(product));
    }
    static std::optional<Product> storedProduct(qint64 id)
    {
        return await(LocalProductService::instance().getProductById(id));
    }
    static void storeBarcodes(const QList<GeneratedBarcode>& records)
    {
        await(LocalBarcodeService::instance().addBarcodes(records));
    }
    static QList<GeneratedBarcode> storedBarcodes() { return await(LocalBarcodeService::instance().getAllBarcodes()); }

    // Clicks the icon `key` of `row` in the action column `column` of `scaffold`'s table.
    static void clickAction(ListScaffold* scaffold, RowActionDelegate* actions, int row, int column, const QString& key)
    {
        RowTableView* view = scaffold->table();
        ASSERT_NE(view, nullptr);
        // The icon is painted inside the cell, so its spot is worked out in viewport coordinates.
        // Nothing is scrolled here, so the row must already be in view. A failed ASSERT leaves
        // only this helper.
        const QRect cell = view->visualRect(view->model()->index(row, column));
        const QRect icon = actions->iconRect(cell, row, key);
        ASSERT_FALSE(icon.isEmpty()) << key.toStdString() << " on row " << row;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon.center());
    }

    // The texts of column `column`, top row first.
    template <typename Row> static QStringList columnTexts(const HeldTableModel<Row>* model, int column)
    {
        // Reads the display text, that is, what the user sees, and only for the rows the model
        // holds now.
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    static QStringList headers(const RowTableModel* model)
    {
        QStringList titles;
        for (int column = 0; column < model->columnCount(); ++column)
            titles << model->headerData(column, Qt::Horizontal).toString();
        return titles;
    }

    // The delete question of `screen`, once it shows.
    static ConfirmDialog* waitForQuestion(QWidget* screen)
    {
        // Looked up again on every try, since the dialog may not exist yet. If the wait runs out,
        // the answer can be null or a dialog that is not visible.
        ConfirmDialog* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            found = screen->findChild<ConfirmDialog*>();
            return found && found->isVisible();
        }));
        return found;
    }

    // Opens the delete question of `row`, keeps its picture as `shot` and answers it with Cancel.
    void shootQuestion(ListScaffold* scaffold, RowActionDelegate* actions, int column, const QString& shot)
    {
        // The click goes to the first row, so the table needs at least one record.
        clickAction(scaffold, actions, 0, column, QStringLiteral("delete"));
        // Searched from the whole window, which finds the dialog wherever below it the screen has
        // placed it.
        ConfirmDialog* question = waitForQuestion(scaffold->window());
        ASSERT_NE(question, nullptr);
        saveScreenshot(question, shot);
        click(question->cancelButton());
        settle();
    }

    // Presses Sync once the button is free again and answers the toast it leads to.
    std::optional<Toast> pressSync(ListScaffold* scaffold)
    {
        // Older toasts are dropped first; otherwise the wait below could end at once on one of
        // them.
        forgetToasts();
        // A click on a disabled button would do nothing, and the wait for a toast would then run
        // out.
        EXPECT_TRUE(waitUntil([&] { return scaffold->syncButton()->isEnabled(); }));
        click(scaffold->syncButton());
        EXPECT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
        // Empty when no toast came in time; the expectation above has then already failed.
        return lastToast();
    }
};

} // namespace catalogue_side_screens
