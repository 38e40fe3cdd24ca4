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
    EXPECT_EQ(&products, &app.context.products());
    EXPECT_EQ(&app.context.categories(), &app.context.categories());
    EXPECT_EQ(&app.context.lowStock(), &app.context.lowStock());
    BarcodeProvider& barcodes = app.context.barcodes();
    EXPECT_EQ(barcodes.companyName(), "Store");

    await(LocalSettingsService::instance().init());
    Settings record;
    record.companyName = QStringLiteral(" Green Leaf ");
    await(LocalSettingsService::instance().saveBusiness(record));
    await(app.settings.loadSettings(true));

    EXPECT_EQ(barcodes.companyName(), "Green Leaf");
}

} // namespace
