#pragma once

#include "core/models/product.h"
#include "core/providers/product_provider.h"
#include "gui/dashboard_screen/products/product_form.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_product_service.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"
#include "gui/dashboard_screen/products/products_screen.h"
#include "support/await.h"
#include "support/gui/fake_file_picker.h"
#include "support/gui/screen_harness.h"

#include <QTest>

// The catalogue's product screens in their world: the shared holders over a real database file and
// the fake vendor service, a signed-in user, a file picker the test answers, and the real route
// table, so the screens lead where they lead in the application.
namespace product_screens_testing {

using namespace screen_testing;

inline const QString kProductsRoute = QStringLiteral("/product-screen");
inline const QString kCreateRoute = QStringLiteral("/createProductScreen");
inline const QString kProductsPath = QStringLiteral("/api/v1/products");

inline Product shopProduct(const QString& name, const QString& sku, int quantity = 3)
{
    Product made;
    made.name = name;
    made.sku = sku;
    made.category = QStringLiteral("General");
    made.brand = QStringLiteral("Acme");
    made.unit = QStringLiteral("Pc");
    made.quantity = quantity;
    made.purchasePrice = 80;
    made.salePrice = 100;
    made.createdBy = QStringLiteral("Someone Else");
    made.createdOn = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
    return made;
}

inline qint64 storeProduct(const Product& made)
{
    return await(LocalProductService::instance().addProduct(made));
}

inline std::optional<Product> storedProduct(qint64 id)
{
    return await(LocalProductService::instance().getProductById(id));
}

class ProductScreensTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        await(LocalProductService::instance().init());
        await(LocalCategoryService::instance().init());
        await(LocalBarcodeService::instance().init());
        // The service's lists are empty: a holder that finds its table empty fills from them.
        fake.service().script("GET", kProductsPath, 200, "[]");
        fake.service().script("GET", QStringLiteral("/api/v1/categories"), 200, "[]");
    }

    QWidget* open(const QString& route, QSize size = kWideWindow)
    {
        return openRoute(route, RouteTable::navigatorRoutes(app.context), size);
    }

    // Opens the products screen and waits until its opening steps have read the list.
    ProductsScreen* openProducts(QSize size = kWideWindow)
    {
        open(kProductsRoute, size);
        auto* screen = qobject_cast<ProductsScreen*>(currentScreen());
        EXPECT_NE(screen, nullptr);
        if (screen) {
            EXPECT_TRUE(waitForOpening());
        }
        return screen;
    }

    // Polled at the top level: the condition itself awaits the stores.
    bool waitForOpening()
    {
        for (int round = 0; round < 1000; ++round) {
            if (openingDone())
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    // The opening reads the list, pushes, reads again, then asks for barcode records: done once
    // every stored product has its record.
    bool openingDone()
    {
        if (app.context.products().isLoading())
            return false;
        const qint64 stored = await(LocalProductService::instance().getAllProducts()).size();
        return app.context.products().products().size() == stored &&
               await(LocalBarcodeService::instance().getAllBarcodes()).size() >= stored;
    }

    ProductsScreen* productsScreen() const { return qobject_cast<ProductsScreen*>(currentScreen()); }

    // Clicks the row action `key` of `row` where the delegate draws it.
    void clickAction(int row, const QString& key)
    {
        ProductsScreen* screen = productsScreen();
        ASSERT_NE(screen, nullptr);
        RowTableView* view = screen->scaffold()->table();
        const QRect cell = view->visualRect(view->model()->index(row, ProductsScreen::kActionColumn));
        const QRect icon = screen->actions()->iconRect(cell, row, key);
        ASSERT_FALSE(icon.isEmpty()) << key.toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon.center());
        settle();
    }

    template <typename T> T* dialogOf(QWidget* owner) const
    {
        settle();
        for (T* dialog : owner->findChildren<T*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    bool sawToast(AppNotifType kind, const QString& text) const { return toasts().contains(Toast{kind, text}); }

    FakeFilePicker picker;
};

} // namespace product_screens_testing
