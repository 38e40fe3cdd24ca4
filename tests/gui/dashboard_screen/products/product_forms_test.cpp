// The create and edit product forms and the CSV import, over a real database file and the fake
// vendor service.
#include "products_screens_fixture.h"

#include "core/models/category.h"
#include "core/models/generated_barcode.h"
#include "core/services/picture_store.h"
#include "gui/dashboard_screen/products/create_product_screen.h"
#include "gui/dashboard_screen/products/edit_product_screen.h"
#include "gui/dashboard_screen/products/import_result_dialog.h"
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/switch_button.h"
#include "support/gui/screenshots.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace product_screens_testing;

// 2026-03-01 at 12:02:03.456 UTC: its epoch milliseconds end in the digits "123456".
const QDateTime kFormTime = QDateTime::fromMSecsSinceEpoch(1772366123456, Qt::UTC);

// Draws a small one-colour picture and encodes it in memory, so the picture test has valid PNG
// content without a sample file in the source tree.
QByteArray pngBytes()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes into the byte array it points to, so the array has to outlive it. It must
    // also be open for writing before the image is saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Reads the categories through the service rather than from a form, so a test sees what was stored
// and not what a field shows.
QList<Category> storedCategories()
{
    return await(LocalCategoryService::instance().getAllCategories());
}

// Adds to the shared products fixture the steps these tests repeat: opening either form and
// looking up a stored product. The openers return null when the wrong screen is on top, so a test
// asserts on the pointer before using it.
class ProductFormsTest : public ProductScreensTest
{
protected:
    // Navigates by route and then casts whatever screen is current. The cast gives null if the
    // navigation ended on another type of screen.
    CreateProductScreen* openCreate(QSize size = kWideWindow)
    {
        open(kCreateRoute, size);
        return qobject_cast<CreateProductScreen*>(currentScreen());
    }

    // The product stored under `sku`, if any.
    std::optional<Product> storedBySku(const QString& sku)
    {
        // Loads the whole product list and compares each SKU exactly, case included. The first
        // match wins and no match gives nullopt, so callers check has_value() before reading the
        // product.
        for (const Product& product : await(LocalProductService::instance().getAllProducts())) {
            if (product.sku == sku)
                return product;
        }
        return std::nullopt;
    }

    // Opens the edit form for the first row of the products screen.
    EditProductScreen* openEditForFirstRow()
    {
        if (!openProducts())
            return nullptr;
        // Goes through the row action and not the route, because the form has to learn which
        // product it edits. Row 0 is the product stored first in the tests that use this.
        clickAction(0, QStringLiteral("edit"));
        return qobject_cast<EditProductScreen*>(currentScreen());
    }
};

// Follows one product from the empty form to its row in the list: proposed SKU and barcode,
// margin, copied picture, stored fields, new category, barcode record and the return to the
// products screen.
TEST_F(ProductFormsTest, CreatesAProductWithItsBarcodeRecordPictureAndNewCategory)
{
    const qint64 userId = signIn();
    // The clock must be fixed before the form opens, because the proposed barcode contains digits
    // of the current time and could not be predicted otherwise.
    clock.set(kFormTime);
    CreateProductScreen* screen = openCreate();
    ASSERT_NE(screen, nullptr);
    ProductForm* form = screen->form();
    EXPECT_FALSE(screen->showsAccessDenied());

    // The first proposal comes after the first frame, with the barcode derived from it.
    ASSERT_TRUE(waitUntil([&] { return form->skuEdit()->text() == QStringLiteral("PRD-0001"); }));
    // The value can be read in pieces: 0001 are the digits that end PRD-0001, and 123456 are the
    // last six digits of the fixed time in milliseconds. The remaining 00 ends the code.
    EXPECT_EQ(form->barcodeEdit()->text(), QStringLiteral("000112345600"));
    EXPECT_TRUE(form->barcodeEdit()->isReadOnly());
    EXPECT_EQ(form->barcodeMode()->text(), QStringLiteral("Auto"));
    EXPECT_TRUE(form->skuStatus()->text().endsWith(QStringLiteral("Auto-generated")));
    EXPECT_EQ(form->createdByLabel()->text(), QStringLiteral("Name of ann@shop.pk"));

    retype(form->nameEdit(), QStringLiteral("Green Tea"));
    // A new name leads to a new SKU proposal, with GRE taken from "Green Tea". The proposal does
    // not have to be there when typing ends, so the test polls for it.
    ASSERT_TRUE(waitUntil([&] { return form->skuEdit()->text() == QStringLiteral("PRD-GRE-0001"); }));
    // The barcode stays the same although the SKU changed: the SKU still ends in 0001 and the
    // clock has not moved.
    EXPECT_EQ(form->barcodeEdit()->text(), QStringLiteral("000112345600"));

    // Before any price is typed the margin reads zero in both parts, so the percentage has to cope
    // with a purchase price of zero.
    EXPECT_EQ(form->marginDisplay()->text(), QStringLiteral("0.00 (0.00%)"));
    retype(form->purchaseEdit(), QStringLiteral("80"));
    retype(form->saleEdit(), QStringLiteral("100"));
    // The margin is sale minus purchase, and the percentage is taken of the purchase price: 100 -
    // 80 = 20, and 20 / 80 = 25%. Taken of the sale price it would be 20%.
    EXPECT_EQ(form->marginDisplay()->text(), QStringLiteral("20.00 (25.00%)"));
    retype(form->quantityEdit(), QStringLiteral("12"));
    retype(form->categoryField(), QStringLiteral("Herbal Teas"));

    const QString picked = testFiles::write(QStringLiteral("tea.png"), pngBytes());
    // The fake picker hands out this prepared answer in place of a file dialog, so it has to be
    // set before the button is clicked.
    picker.answers = {picked};
    click(form->picture()->chooseButton());
    ASSERT_TRUE(waitUntil([&] { return !form->picture()->path().isEmpty(); }));
    // The form must point to a picture inside the application's own folder and not to the chosen
    // file. Otherwise a product would lose its picture when the user moves or deletes the
    // original.
    EXPECT_TRUE(form->picture()->path().startsWith(PictureStore::picturesDir()));
    EXPECT_NE(form->picture()->path(), picked);
    EXPECT_TRUE(sawToast(AppNotifType::success, QStringLiteral("Image added")));

    // Taken before the save, so the later comparison with the barcode record does not depend on
    // what the form shows afterwards.
    const QString barcode = form->barcodeEdit()->text();
    click(form->saveButton());
    ASSERT_TRUE(
        waitUntil([&] { return sawToast(AppNotifType::success, QStringLiteral("Product added successfully!")); }));

    const std::optional<Product> stored = storedBySku(QStringLiteral("PRD-GRE-0001"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Green Tea"));
    EXPECT_EQ(stored->category, QStringLiteral("Herbal Teas"));
    // Brand and unit were never touched, so the form's defaults are expected. The test asks the
    // screen for them and does not spell them out.
    EXPECT_EQ(stored->brand, CreateProductScreen::defaultBrand());
    EXPECT_EQ(stored->unit, CreateProductScreen::defaultUnit());
    EXPECT_EQ(stored->quantity, 12);
    EXPECT_EQ(stored->purchasePrice, 80);
    EXPECT_EQ(stored->salePrice, 100);
    EXPECT_EQ(stored->createdBy, QStringLiteral("Name of ann@shop.pk"));
    EXPECT_EQ(stored->productType, QStringLiteral("Single"));
    // This still reads from the form, so it has to come before the wait further down in which the
    // form is replaced by the list.
    EXPECT_EQ(stored->imagePath, form->picture()->path());
    QStringList categories;
    for (const Category& category : storedCategories())
        categories << category.name;
    // Comparing the whole list shows that the typed category was created once and that nothing
    // else was added beside it.
    EXPECT_EQ(categories, QStringList{QStringLiteral("Herbal Teas")});

    // The barcode record names the id the product was stored under.
    const QList<GeneratedBarcode> records = await(LocalBarcodeService::instance().getAllBarcodes());
    ASSERT_EQ(records.size(), 1);
    // The id exists only once the product is stored, so the record can name it only if it is
    // written with the result of that step.
    EXPECT_EQ(records.first().productId, *stored->id);
    EXPECT_EQ(records.first().barcodeValue, barcode);
    Q_UNUSED(userId);

    // A second later the form gives way to the list, where the row shows.
    ASSERT_TRUE(waitUntil([&] { return navigator()->currentRouteName() == kProductsRoute; }));
    ProductsScreen* list = productsScreen();
    ASSERT_NE(list, nullptr);
    // The route name changes before the list has necessarily loaded its rows, so the opening steps
    // have to finish before a cell is read.
    ASSERT_TRUE(waitForOpening());
    EXPECT_EQ(list->scaffold()->table()->model()->index(0, 1).data().toString(), QStringLiteral("PRD-GRE-0001"));
}

// Covers the fallbacks of the create form: a blank name is refused, a quantity that is no number
// becomes 0, blank category, brand and unit take defaults, and a typed SKU or barcode is stored as
// it stands.
TEST_F(ProductFormsTest, BlankFieldsStoreTheDefaultsAndACustomSkuStays)
{
    signIn();
    CreateProductScreen* screen = openCreate();
    ASSERT_NE(screen, nullptr);
    ProductForm* form = screen->form();
    // Waiting for the automatic proposal first makes sure that the typed SKU replaces a proposal,
    // and not an empty field that is still to be filled.
    ASSERT_TRUE(waitUntil([&] { return !form->skuEdit()->text().isEmpty(); }));

    retype(form->skuEdit(), QStringLiteral("MY-SKU"));
    EXPECT_TRUE(form->skuStatus()->text().endsWith(QStringLiteral("Custom SKU")));
    // A name of two spaces counts as blank. The SKU is filled at this point, so the refusal below
    // is caused by the name alone.
    retype(form->nameEdit(), QStringLiteral("  "));
    // Gives a possible new proposal time to arrive. Without this pause the next check could pass
    // simply because nothing had happened yet.
    settle();
    EXPECT_EQ(form->skuEdit()->text(), QStringLiteral("MY-SKU")) << "name changes leave a custom SKU";
    click(form->saveButton());
    // Checked without waiting: the refusal has to be shown by the time the click returns, before
    // any storing starts.
    EXPECT_TRUE(sawToast(AppNotifType::error, QStringLiteral("Product name and SKU are required")));

    // Manual mode empties the barcode and lets it be typed.
    click(form->barcodeSwitch());
    EXPECT_EQ(form->barcodeMode()->text(), QStringLiteral("Manual"));
    EXPECT_TRUE(form->barcodeEdit()->text().isEmpty());
    EXPECT_FALSE(form->barcodeEdit()->isReadOnly());
    retype(form->barcodeEdit(), QStringLiteral("4006381333931"));

    retype(form->nameEdit(), QStringLiteral("Plain"));
    // Text that is no number does not block the save. It is stored as quantity 0, as checked
    // below.
    retype(form->quantityEdit(), QStringLiteral("lots"));
    click(form->saveButton());
    // This has to follow the click directly. After the wait below the save is over and the
    // button's state would say nothing about it.
    EXPECT_FALSE(form->saveButton()->isEnabled()) << "disabled while its own save runs";
    ASSERT_TRUE(
        waitUntil([&] { return sawToast(AppNotifType::success, QStringLiteral("Product added successfully!")); }));
    const std::optional<Product> stored = storedBySku(QStringLiteral("MY-SKU"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->category, CreateProductScreen::defaultCategory());
    EXPECT_EQ(stored->brand, CreateProductScreen::defaultBrand());
    EXPECT_EQ(stored->unit, CreateProductScreen::defaultUnit());
    EXPECT_EQ(stored->quantity, 0);
    EXPECT_TRUE(storedCategories().isEmpty()) << "a blank category creates none";
    const QList<GeneratedBarcode> records = await(LocalBarcodeService::instance().getAllBarcodes());
    ASSERT_EQ(records.size(), 1);
    // A typed barcode gets its record just like a generated one, with the digits unchanged.
    EXPECT_EQ(records.first().barcodeValue, QStringLiteral("4006381333931"));

    // The same SKU again is refused by the holder.
    forgetToasts();
    // The fields still hold the product just saved, so a second click submits the same SKU while
    // the form is still open.
    click(form->saveButton());
    ASSERT_TRUE(waitUntil([&] { return sawToast(AppNotifType::error, QStringLiteral("SKU already exists")); }));
}

// With the add right missing, the form and the import button are hidden and a message with a way
// back takes their place.
TEST_F(ProductFormsTest, WithoutTheAddRightTheCreateFormShowsOnlyTheAccessDeniedView)
{
    // The flags after the module name are view, add, edit and delete. Only add is off here, which
    // shows that the other three rights do not open the form.
    signIn(QStringLiteral("staff"), {{QStringLiteral("products"), true, false, true, true}});
    CreateProductScreen* screen = openCreate();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->showsAccessDenied());
    // isVisibleTo asks whether the widget would show if the screen did, so the answer does not
    // depend on the window really being on display.
    EXPECT_FALSE(screen->importButton()->isVisibleTo(screen));
    EXPECT_FALSE(screen->form()->nameEdit()->isVisibleTo(screen));
    QStringList lines;
    for (QLabel* label : findAll<QLabel>())
        lines << label->text();
    EXPECT_TRUE(lines.contains(QStringLiteral("Access Denied")));
    EXPECT_TRUE(lines.contains(QStringLiteral("You don't have permission to add products.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Please contact your administrator.")));
    saveScreenshot(screen, QStringLiteral("create_product_access_denied_1440x1024"));
    // Opening the route again may replace the screen, so the pointer from above is not used from
    // here on and the current screen is asked for instead.
    open(kCreateRoute, kSmallWindow);
    saveScreenshot(currentScreen(), QStringLiteral("create_product_access_denied_800x600"));

    click(find<QPushButton>(QStringLiteral("deniedBackButton")));
    EXPECT_TRUE(waitUntil([&] { return navigator()->currentRouteName() == kProductsRoute; }));
}

// An edit overwrites only what was filled in with something usable. Emptied or unreadable fields
// fall back to the stored values, and fields such as the description, the discount and the creator
// pass through unchanged.
TEST_F(ProductFormsTest, EditKeepsEmptyFieldsAndTheCreatorAndTakesATypedCategory)
{
    signIn();
    Product made = shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1"), 3);
    // Description, discount and picture path get values of their own here, so that an update which
    // dropped them would show in the checks at the end.
    made.description = QStringLiteral("Loose leaves");
    made.discountValue = 5;
    made.imagePath = QStringLiteral("/nowhere/tea.png");
    const qint64 id = storeProduct(made);
    storeProduct(shopProduct(QStringLiteral("Cola"), QStringLiteral("C-1")));
    EditProductScreen* screen = openEditForFirstRow();
    ASSERT_NE(screen, nullptr);
    ProductForm* form = screen->form();
    EXPECT_EQ(form->nameEdit()->text(), QStringLiteral("Green Tea"));
    // The form fills prices in with one decimal, so a stored 80 reads "80.0".
    EXPECT_EQ(form->purchaseEdit()->text(), QStringLiteral("80.0"));
    EXPECT_EQ(form->marginDisplay()->text(), QStringLiteral("20.00 (25.00%)"));
    EXPECT_EQ(form->unit(), QStringLiteral("Pc"));
    EXPECT_EQ(form->createdByLabel()->text(), QStringLiteral("Someone Else"));

    retype(form->nameEdit(), QString());
    retype(form->skuEdit(), QString());
    retype(form->brandEdit(), QString());
    retype(form->saleEdit(), QStringLiteral("abc"));
    // While typing, an unreadable sale price counts as 0 in the margin: 0 - 80 = -80, which is
    // -100% of 80. Saving treats the same text differently and keeps the stored 100, as checked
    // below.
    EXPECT_EQ(form->marginDisplay()->text(), QStringLiteral("-80.00 (-100.00%)"));
    retype(form->quantityEdit(), QStringLiteral("7"));
    // The spaces around the name are there to be trimmed: both the product and the new category
    // must be stored as "Herbal".
    retype(form->categoryField(), QStringLiteral("  Herbal  "));
    click(form->saveButton());
    ASSERT_TRUE(
        waitUntil([&] { return sawToast(AppNotifType::success, QStringLiteral("Product updated successfully!")); }));

    const std::optional<Product> stored = storedProduct(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Green Tea"));
    EXPECT_EQ(stored->sku, QStringLiteral("T-1"));
    EXPECT_EQ(stored->brand, QStringLiteral("Acme"));
    EXPECT_EQ(stored->salePrice, 100);
    EXPECT_EQ(stored->quantity, 7);
    EXPECT_EQ(stored->category, QStringLiteral("Herbal"));
    EXPECT_EQ(stored->createdBy, QStringLiteral("Someone Else")) << "the editor does not become the creator";
    EXPECT_EQ(stored->description, QStringLiteral("Loose leaves"));
    EXPECT_EQ(stored->discountValue, 5);
    EXPECT_EQ(stored->imagePath, QStringLiteral("/nowhere/tea.png"));
    QStringList categories;
    for (const Category& category : storedCategories())
        categories << category.name;
    EXPECT_EQ(categories, QStringList{QStringLiteral("Herbal")});
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<ProductsScreen*>(currentScreen()) != nullptr; }));
}

// The SKU must stay unique on edit too. A clash refuses the whole update, so the new name is not
// stored either, and the user's entries remain in the form.
TEST_F(ProductFormsTest, EditRefusesASkuAnotherProductHas)
{
    signIn();
    const qint64 id = storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    storeProduct(shopProduct(QStringLiteral("Cola"), QStringLiteral("C-1")));
    EditProductScreen* screen = openEditForFirstRow();
    ASSERT_NE(screen, nullptr);
    retype(screen->form()->skuEdit(), QStringLiteral("C-1"));
    retype(screen->form()->nameEdit(), QStringLiteral("Renamed"));
    click(screen->form()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return sawToast(AppNotifType::error, QStringLiteral("SKU already exists")); }));
    // The stored name shows that no part of the update went through, not merely that the SKU was
    // left alone.
    EXPECT_EQ(storedProduct(id)->name, QStringLiteral("Green Tea"));
    EXPECT_EQ(currentScreen(), screen) << "the form stays open with the entries";
    EXPECT_EQ(screen->form()->nameEdit()->text(), QStringLiteral("Renamed"));
}

// Runs the import three times on one screen: cancelled, with an unusable file, and with a file of
// good and bad rows. Only the last one leads to the result dialog and on to the list.
TEST_F(ProductFormsTest, ImportReportsItsCountsAndLeadsToTheList)
{
    signIn();
    CreateProductScreen* screen = openCreate();
    ASSERT_NE(screen, nullptr);

    // Cancelled file dialog.
    picker.answers = {std::nullopt};
    click(screen->importButton());
    ASSERT_TRUE(
        waitUntil([&] { return sawToast(AppNotifType::error, QStringLiteral("Import failed: No file selected")); }));
    // The progress dialog must be gone after a failure as well, or it would stay over the form.
    EXPECT_EQ(dialogOf<BusyDialog>(screen), nullptr);

    // A file without a "name" column.
    forgetToasts();
    picker.answers = {testFiles::write(QStringLiteral("bad.csv"), "sku,price\nA,1\n")};
    click(screen->importButton());
    ASSERT_TRUE(waitUntil([&] {
        return sawToast(AppNotifType::error,
                        QStringLiteral("Import failed: CSV parsing error: Missing \"name\" column"));
    }));

    forgetToasts();
    // Four records, two of them good. Tea takes SKU T1, Cola fails because T1 is then in use, the
    // third has no name, and Milk is stored although two rows before it failed.
    picker.answers = {testFiles::write(QStringLiteral("goods.csv"), "name,sku,quantity\n"
                                                                    "Tea,T1,3\n"
                                                                    "Cola,T1,2\n"
                                                                    ",X1,1\n"
                                                                    "Milk,M1,4\n")};
    QString progressText;
    // The hook runs while the file picker is open. It records the text then, because the progress
    // dialog is gone again by the time the result can be checked.
    picker.whileOpen = [&] {
        if (BusyDialog* progress = dialogOf<BusyDialog>(screen))
            progressText = progress->textLabel()->text();
    };
    click(screen->importButton());
    ImportResultDialog* result = nullptr;
    // The lambda assigns the dialog and tests it in one step, so the pointer found by the
    // successful poll is the one used below.
    ASSERT_TRUE(waitUntil([&] { return (result = dialogOf<ImportResultDialog>(screen)) != nullptr; }));
    EXPECT_EQ(progressText, QStringLiteral("Importing products..."));
    EXPECT_EQ(dialogOf<BusyDialog>(screen), nullptr);
    // A record without a name is a failed row of its own.
    EXPECT_EQ(result->findChild<QLabel*>(QStringLiteral("totalCount"))->text(), QStringLiteral("4"));
    EXPECT_EQ(result->findChild<QLabel*>(QStringLiteral("successCount"))->text(), QStringLiteral("2"));
    EXPECT_EQ(result->findChild<QLabel*>(QStringLiteral("failedCount"))->text(), QStringLiteral("2"));
    // Row numbers count the header as row 1: Tea is row 2, Cola row 3 and the record without a
    // name row 4. A duplicate is reported by its SKU instead.
    EXPECT_EQ(result->findChild<QLabel*>(QStringLiteral("errorLines"))->text().toStdString(),
              "• SKU T1 already exists\n• Row 4: missing name");
    saveScreenshot(result, QStringLiteral("import_result_1440x1024"));
    EXPECT_TRUE(storedBySku(QStringLiteral("M1")).has_value());

    click(result->closeButton());
    ASSERT_TRUE(waitUntil([&] { return navigator()->currentRouteName() == kProductsRoute; }));
    ASSERT_TRUE(waitForOpening());
    // Only the two stored records are counted in the list, not the four of the file.
    EXPECT_EQ(productsScreen()->scaffold()->countLabel()->text(), QStringLiteral("1 - 2 of 2"));
}

// Takes pictures of both forms and the import result in two window sizes. Its assertions only make
// sure that the intended screen is there to be photographed.
TEST_F(ProductFormsTest, Screenshots)
{
    signIn();
    clock.set(kFormTime);
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        // Puts the size into the file name, so the two passes do not overwrite each other. A
        // window of 800 by 600 gives "_800x600".
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        CreateProductScreen* screen = openCreate(size);
        ASSERT_NE(screen, nullptr);
        // The proposed SKU arrives after the form has opened. Without the wait the picture could
        // show the field either empty or filled.
        ASSERT_TRUE(waitUntil([&] { return !screen->form()->skuEdit()->text().isEmpty(); }));
        saveScreenshot(screen, QStringLiteral("create_product_empty") + suffix);
        retype(screen->form()->nameEdit(), QStringLiteral("Green Tea"));
        retype(screen->form()->purchaseEdit(), QStringLiteral("80"));
        retype(screen->form()->saleEdit(), QStringLiteral("100"));
        retype(screen->form()->categoryField(), QStringLiteral("Teas"));
        settle();
        saveScreenshot(screen, QStringLiteral("create_product_filled") + suffix);

        // The dialog is built from a hand-made result, so the picture needs no import and can show
        // an error text that is hard to provoke.
        auto* dialog = new ImportResultDialog(
            screen, {{QStringLiteral("total"), 4},
                     {QStringLiteral("success"), 2},
                     {QStringLiteral("failed"), 2},
                     {QStringLiteral("errors"), QStringList{QStringLiteral("SKU T1 already exists"),
                                                            QStringLiteral("X9: Exception: database is locked")}}});
        dialog->show();
        settle();
        saveScreenshot(dialog, QStringLiteral("import_result_dialog") + suffix);
        // Removes the dialog before the next pass opens a new create screen.
        delete dialog;
    }
    // Stored only after the create forms are done, so those are pictured with no product in the
    // database.
    storeProduct(shopProduct(QStringLiteral("Green Tea"), QStringLiteral("T-1")));
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        // The list is opened anew for each size, because the edit form from the previous pass is
        // on top and the row action needs the table.
        ASSERT_NE(openProducts(size), nullptr);
        clickAction(0, QStringLiteral("edit"));
        ASSERT_NE(qobject_cast<EditProductScreen*>(currentScreen()), nullptr);
        saveScreenshot(currentScreen(), QStringLiteral("edit_product") + suffix);
    }
}

} // namespace
