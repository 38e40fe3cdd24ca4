// The application context creates the catalogue holders and keeps the barcode holder's settings
// current.
#include "support/catalogue_fixture.h"
#include "support/test_app_context.h"

namespace {

using namespace catalogue_testing;

TEST(CatalogueContextTest, HoldersAreSharedAndTheBarcodeHolderFollowsTheSettings)
{
    TestAppContext app;
    ProductProvider& products = app.context.products();
    // Comparing addresses shows that repeated calls hand out one shared object, not equal copies.
    EXPECT_EQ(&products, &app.context.products());
    EXPECT_EQ(&app.context.categories(), &app.context.categories());
    EXPECT_EQ(&app.context.lowStock(), &app.context.lowStock());
    BarcodeProvider& barcodes = app.context.barcodes();
    // The name used while no business settings have been loaded.
    EXPECT_EQ(barcodes.companyName(), "Store");

    await(LocalSettingsService::instance().init());
    Settings record;
    record.companyName = QStringLiteral(" Green Leaf ");
    await(LocalSettingsService::instance().saveBusiness(record));
    // Saving writes only to the settings store; the barcode holder's name is checked after this
    // load has brought the saved record in.
    await(app.settings.loadSettings(true));

    // The reference was taken before the change, so the existing holder was updated. The spaces
    // around the stored name are trimmed.
    EXPECT_EQ(barcodes.companyName(), "Green Leaf");
}

} // namespace

namespace {

class CatalogueResetTest : public catalogue_testing::CatalogueTest
{
};

TEST_F(CatalogueResetTest, EveryCatalogueHolderForgetsWhatItHeldWhenAnotherOwnerTakesOver)
{
    using namespace catalogue_testing;
    goOffline();
    Product low = product("Tea", "T1");
    // One left with an alert level of 3 makes this a low stock product, so the low stock holder
    // has something to forget.
    low.quantity = 1;
    low.quantityAlert = 3;
    low.id = store(low);
    CategoryProvider categories{users};
    LowStockProvider lowStock;
    Category category;
    category.name = QStringLiteral("Drinks");
    category.createdOn = clock.now();
    EXPECT_TRUE(await(categories.addCategory(category)));
    await(barcodes.generateForProductsBulk({low}));
    await(products.loadProducts());
    await(lowStock.loadProducts());
    // Both settings are moved away from their defaults; otherwise the checks for "All" and the low
    // stock tab would pass without a reset.
    categories.setStatusFilter("Active");
    lowStock.setTabType(false);
    // Every list must hold something first, or finding it empty afterwards would prove nothing.
    ASSERT_FALSE(categories.categories().isEmpty() || barcodes.barcodes().isEmpty() || products.products().isEmpty() ||
                 lowStock.allProducts().isEmpty());

    // No await follows, so the holders must have cleared themselves by the time this call returns.
    SessionEvents::instance().announceTenantDataReset();

    EXPECT_TRUE(categories.categories().isEmpty());
    EXPECT_EQ(categories.statusFilter(), "All");
    EXPECT_TRUE(barcodes.barcodes().isEmpty());
    EXPECT_TRUE(products.products().isEmpty());
    EXPECT_TRUE(lowStock.allProducts().isEmpty());
    EXPECT_TRUE(lowStock.isLowStockTab());
}

} // namespace
