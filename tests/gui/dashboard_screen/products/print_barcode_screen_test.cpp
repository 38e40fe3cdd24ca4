// The print-barcode screen: the records' list, the preview cards, the label sheet, the delete
// question, the delete right and the Sync button, over the real barcode holder and store.
#include "gui/dashboard_screen/products/catalogue_side_screens_fixture.h"
#include "gui/dashboard_screen/products/print_barcode_screen.h"
#include "gui/widgets/confirm_dialog.h"
#include "support/pdf_tools.h"

#include "core/providers/barcode_provider.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

using namespace catalogue_side_screens;

// This table has no checkbox column, so the count starts at Product and Action is 4.
constexpr int kActionColumn = 4;
// What stands in the toast before the file path. The download test cuts this off to find the file,
// so it must match to the last character, the final space included.
const QString kPdfToast = QStringLiteral("✅ PDF downloaded: ");

// The tests store products and barcode records directly, then open the screen, whose holder loads
// every record. A row's icons lead to four paths: preview opens a dialog with a card per label,
// download writes a PDF of all the records, print only shows a toast, and delete asks first.
// Preview rows are addressed by number, so the creation times given to the records matter: they
// decide the order.
class PrintBarcodeScreenTest : public CatalogueSideScreenTest
{
protected:
    // Loaded means that the holder is idle and has as many records as the store. Pushing the
    // pending ones may still be under way, so a test that needs the badges waits for them itself.
    PrintBarcodeScreen* openScreen(QSize size = kWideWindow)
    {
        PrintBarcodeScreen* screen = open<PrintBarcodeScreen>(QStringLiteral("/printBarcodeScreen"), size);
        EXPECT_TRUE(waitUntil([&] {
            return !app.context.barcodes().isLoading() &&
                   app.context.barcodes().barcodes().size() == storedBarcodes().size();
        }));
        return screen;
    }

    // Two products with a record each: "Tea" (older) and "Coffee".
    void seedTwo()
    {
        // The records below name their product by this id, so the products are stored first.
        // Coffee's record has the later creation time and two labels, Tea's has one, so Coffee is
        // row 0 and Tea row 1.
        const qint64 tea = storeProduct(productNamed(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 4, 5));
        const qint64 coffee = storeProduct(productNamed(QStringLiteral("Coffee"), QStringLiteral("COF-1"), 4, 5));
        storeBarcodes({barcodeOf(tea, QStringLiteral("Tea"), QStringLiteral("TEA-1"), QStringLiteral("Code128"), 1,
                                 QStringLiteral("2026-02-01T10:00:00")),
                       barcodeOf(coffee, QStringLiteral("Coffee"), QStringLiteral("COF-1"), QStringLiteral("Code128"),
                                 2, QStringLiteral("2026-02-02T10:00:00"))});
    }

    // Opens the dialog by the row's icon. An older preview must be closed before the call, as the
    // wait would accept it as the new one. Null is returned if none appeared.
    BarcodePreviewDialog* preview(PrintBarcodeScreen* screen, int row)
    {
        clickAction(screen->scaffold(), screen->actions(), row, kActionColumn, QStringLiteral("preview"));
        EXPECT_TRUE(waitUntil([&] { return screen->preview() && screen->preview()->isVisible(); }));
        return screen->preview();
    }

    // Clicks the dialog's top left corner, which lies outside its content, to close it the way a
    // click beside it does. A failed ASSERT ends only this helper, not the test that called it.
    static void closeByBarrier(PrintBarcodeScreen* screen)
    {
        BarcodePreviewDialog* dialog = screen->preview();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_TRUE(waitUntil([&] { return !screen->preview(); }));
    }
};

TEST_F(PrintBarcodeScreenTest, ListsEveryRecordNewestFirstAndPushesThePendingOnesOnOpening)
{
    signIn();
    goOnline();
    // Two ids for the two seeded records, which go out together in one request. Scripted before
    // the opening, since that is what sends them.
    fake.service().script("POST", kBulkPath, 201, R"({"ids":[70,71]})");
    seedTwo();
    PrintBarcodeScreen* screen = openScreen();

    EXPECT_EQ(find<QLabel>("pageTitle")->text(), "Print Barcode");
    EXPECT_EQ(find<QLabel>("pageSubtitle")->text(), "Dashboard > Print Barcode");
    EXPECT_EQ(find<QLabel>("sectionTitle")->text(), "Generated Barcodes");
    // Unlike its sibling screens this one has neither a search field nor an add button.
    EXPECT_EQ(find<QLineEdit>("searchField"), nullptr);
    EXPECT_EQ(screen->scaffold()->addButton(), nullptr);
    EXPECT_EQ(headers(screen->model()), QStringList({"Product", "SKU", "Barcode", "Sync", "Action"}));
    EXPECT_EQ(columnTexts(screen->model(), 0), QStringList({"Coffee", "Tea"}));
    EXPECT_EQ(columnTexts(screen->model(), 2), QStringList({"COF-1", "TEA-1"}));
    ASSERT_TRUE(waitUntil([&] { return columnTexts(screen->model(), 3) == QStringList({"Synced", "Synced"}); }));
    const QList<FakeVendorService::Request> sent = fake.service().requests();
    // Counted by path because the service may have received other requests too. One bulk request
    // must have carried both records; one request each would give 2.
    const auto bulk = std::count_if(sent.cbegin(), sent.cend(), [](const FakeVendorService::Request& request) {
        return request.path == kBulkPath;
    });
    EXPECT_EQ(bulk, 1);
}

TEST_F(PrintBarcodeScreenTest, WithoutRecordsItSaysSoAndOffersOnlySync)
{
    signIn();
    PrintBarcodeScreen* screen = openScreen();
    EXPECT_EQ(screen->scaffold()->state(), ListScaffold::State::empty);
    EXPECT_EQ(screen->scaffold()->emptyLabel()->text(), "No barcodes generated yet");
    QStringList buttons;
    // Looks at the two header buttons by object name and passes over the other buttons of the
    // window. Only Sync may turn up.
    for (QPushButton* button : findAll<QPushButton>()) {
        if (button->objectName() == "addButton" || button->objectName() == "syncButton")
            buttons << button->text();
    }
    EXPECT_EQ(buttons, QStringList{"Sync"});
}

TEST_F(PrintBarcodeScreenTest, TheDeleteIconFollowsTheBarcodeDeleteRight)
{
    struct Case
    {
        const char* name;
        bool owner;
        ModuleRights rights;
        QStringList keys;
    };
    // Only the last flag counts here. The second case has view, add and edit and still gets no
    // delete icon, while the third has neither add nor edit and keeps the other three icons.
    const QList<Case> cases = {
        {"owner", true, {}, {"preview", "download", "print", "delete"}},
        {"view only", false, {"barcode", true, true, true, false}, {"preview", "download", "print"}},
        {"delete", false, {"barcode", true, false, false, true}, {"preview", "download", "print", "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user, the rights and the records of the case before are cleared before the next one
        // begins.
        await(app.context.users().logout());
        resetInstallation();
        seedTwo();
        c.owner ? signIn() : signIn(QStringLiteral("staff"), {c.rights});
        PrintBarcodeScreen* screen = openScreen();
        EXPECT_EQ(screen->actions()->keysOf(0), c.keys);
    }
}

TEST_F(PrintBarcodeScreenTest, DeletingAsksWithTheSequenceNumberAndCancelKeepsTheRecord)
{
    signIn();
    seedTwo();
    PrintBarcodeScreen* screen = openScreen();
    // A copy taken while the row exists. Its sequence number is needed for the question's text,
    // and the whole record again after it has been deleted.
    const GeneratedBarcode coffee = screen->model()->rowAt(0);

    clickAction(screen->scaffold(), screen->actions(), 0, kActionColumn, "delete");
    ConfirmDialog* question = waitForQuestion(screen);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>("titleLabel")->text(), "Delete Barcode");
    EXPECT_EQ(question->findChild<QLabel*>("textLabel")->text(),
              QString("Are you sure you want to delete barcode #%1 for Coffee?").arg(coffee.sequenceNumber));
    // The number is shown in full, all 13 digits of it.
    EXPECT_EQ(QString::number(coffee.sequenceNumber).size(), 13);
    click(question->cancelButton());
    settle();
    EXPECT_EQ(storedBarcodes().size(), 2);

    clickAction(screen->scaffold(), screen->actions(), 0, kActionColumn, "delete");
    question = waitForQuestion(screen);
    click(question->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return lastToast() == Toast{AppNotifType::success, "Barcode deleted successfully"}; }));
    EXPECT_EQ(columnTexts(screen->model(), 0), QStringList{"Tea"});
    EXPECT_EQ(storedBarcodes().size(), 1);

    // A record that is gone by the time it is deleted.
    GeneratedBarcode gone = coffee;
    // Drops the success toast, which would otherwise end the wait for the failure at once.
    forgetToasts();
    // Called directly because the row is no longer in the table. The question is still asked, and
    // the missing record is noticed only after it has been confirmed.
    screen->deleteBarcode(gone);
    question = waitForQuestion(screen);
    click(question->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "Failed to delete barcode"}));
}

TEST_F(PrintBarcodeScreenTest, AWithdrawnDeleteRightIsRefusedWithAToast)
{
    const qint64 staff = signIn(QStringLiteral("staff"), {{"barcode", true, true, true, true}});
    seedTwo();
    PrintBarcodeScreen* screen = openScreen();
    // The right goes after the rows were drawn. deleteBarcode() has to look it up again and refuse
    // before any question appears.
    replaceRights(staff, {{"barcode", true, false, false, false}});
    forgetToasts();
    screen->deleteBarcode(screen->model()->rowAt(0));
    settle();
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::error, "You don't have permission to delete barcodes."}));
    EXPECT_EQ(screen->findChild<ConfirmDialog*>(), nullptr);
    EXPECT_EQ(storedBarcodes().size(), 2);
}

TEST_F(PrintBarcodeScreenTest, AnyRowsDownloadWritesTheSheetOfEveryRecordAndTellsWhere)
{
    signIn();
    seedTwo();
    PrintBarcodeScreen* screen = openScreen();
    forgetToasts();
    // Row 1 is Tea, yet the sheet must hold Coffee's labels as well: the icon of any row writes
    // all the records.
    clickAction(screen->scaffold(), screen->actions(), 1, kActionColumn, "download");
    ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    const Toast shown = *lastToast();
    EXPECT_EQ(shown.kind, AppNotifType::success);
    // Stops the test here if the text differs, because the next line would cut the path at the
    // wrong place.
    ASSERT_TRUE(shown.message.startsWith(kPdfToast)) << shown.message.toStdString();
    const QFileInfo file(shown.message.mid(kPdfToast.size()));
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(file.isAbsolute());
    EXPECT_TRUE(file.fileName().startsWith("barcodes_"));
    EXPECT_EQ(file.suffix(), "pdf");
    // One sheet with the labels of every record, not only the row's (the scanner reads each value once).
    QStringList scanned =
        pdfTools::scan(pdfTools::render(file.absoluteFilePath(), file.absolutePath() + "/sheet-scan", 200));
    // Sorting makes the result independent of where the labels stand on the page, and dropping
    // repeats of how often a value was read, as Coffee has two labels.
    scanned.sort();
    scanned.removeDuplicates();
    EXPECT_EQ(scanned, QStringList({"COF-1", "TEA-1"}));
}

TEST_F(PrintBarcodeScreenTest, PrintOnlyWarnsThatItIsComing)
{
    signIn();
    seedTwo();
    PrintBarcodeScreen* screen = openScreen();
    // Taken after the opening, so only requests caused by the print icon would change the count.
    const auto requestsBefore = fake.service().requests().size();
    forgetToasts();
    clickAction(screen->scaffold(), screen->actions(), 0, kActionColumn, "print");
    settle();
    // Compares the whole list and not just the last toast, so a second message would fail the
    // test.
    EXPECT_EQ(toasts(), QList<Toast>({{AppNotifType::warning, "🖨️ Print functionality coming soon..."}}));
    EXPECT_EQ(screen->preview(), nullptr);
    EXPECT_EQ(screen->findChild<QDialog*>(), nullptr);
    EXPECT_EQ(fake.service().requests().size(), requestsBefore);
    EXPECT_EQ(storedBarcodes().size(), 2);
}

TEST_F(PrintBarcodeScreenTest, ThePreviewShowsOneCardPerLabelThroughTheSharedRules)
{
    signIn();
    const qint64 id = storeProduct(productNamed(QStringLiteral("Green Tea"), QStringLiteral("GT-1"), 4, 5));
    // Each record tries one rule: the label count, a count of zero, letters under a type meant for
    // digits, a square code, and a value that Code128 cannot write. The falling dates put them in
    // rows 0 to 4 in this order.
    storeBarcodes({
        barcodeOf(id, QStringLiteral("Two labels"), QStringLiteral("CODE-2"), QStringLiteral("Code128"), 2,
                  QStringLiteral("2026-02-05T10:00:00")),
        barcodeOf(id, QStringLiteral("No label"), QStringLiteral("CODE-0"), QStringLiteral("Code128"), 0,
                  QStringLiteral("2026-02-04T10:00:00")),
        barcodeOf(id, QStringLiteral("Letters"), QStringLiteral("AB-12345"), QStringLiteral("EAN13"), 1,
                  QStringLiteral("2026-02-03T10:00:00")),
        barcodeOf(id, QStringLiteral("Square"), QStringLiteral("https://varnek.pk/p/1"), QStringLiteral("QR Code"), 1,
                  QStringLiteral("2026-02-02T10:00:00")),
        barcodeOf(id, QStringLiteral("Unwritable"), QStringLiteral("条码-1"), QStringLiteral("Code128"), 1,
                  QStringLiteral("2026-02-01T10:00:00")),
    });
    PrintBarcodeScreen* screen = openScreen();
    // The cases below pick their record by row number, so there is no use going on if the order is
    // different.
    ASSERT_EQ(columnTexts(screen->model(), 0),
              QStringList({"Two labels", "No label", "Letters", "Square", "Unwritable"}));

    struct Case
    {
        int row;
        int cards;
        bool fallback;
        QSize symbolSize;
    };
    // Row 0 gives two cards of 160 by 60 and row 1 none. The letters under EAN13 in row 2 still
    // get a bar symbol and no fallback. The QR code is 100 by 100, and row 4 falls back to text.
    // The size stays empty where there is no symbol to measure.
    const QList<Case> cases = {
        {0, 2, false, {160, 60}},  {1, 0, false, {}}, {2, 1, false, {160, 60}},
        {3, 1, false, {100, 100}}, {4, 1, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        BarcodePreviewDialog* dialog = preview(screen, c.row);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->cards().size(), c.cards);
        for (BarcodeLabelCard* card : dialog->cards()) {
            EXPECT_EQ(card->isFallback(), c.fallback);
            // Read from the table's own record, so the number and the SKU on every card are
            // compared with the row it was opened from.
            const GeneratedBarcode record = screen->model()->rowAt(c.row);
            EXPECT_EQ(card->findChild<QLabel*>("sequenceTag")->text(), "#" + QString::number(record.sequenceNumber));
            EXPECT_EQ(card->findChild<QLabel*>("companyName")->text(), "Varnek Mart");
            EXPECT_EQ(card->findChild<QLabel*>("price")->text(), "Rs 12.50");
            EXPECT_EQ(card->findChild<QLabel*>("sku")->text(), record.sku);
            // A fallback card has no symbol at all and shows the value as plain text in its place.
            if (c.fallback) {
                EXPECT_EQ(card->findChild<QWidget*>("barcodeSymbol"), nullptr);
                EXPECT_EQ(card->findChild<QLabel*>("fallbackValue")->text(), "条码-1");
            } else {
                ASSERT_NE(card->findChild<QWidget*>("barcodeSymbol"), nullptr);
                EXPECT_EQ(card->findChild<QWidget*>("barcodeSymbol")->size(), c.symbolSize);
            }
        }
        // Closes this preview before the next row, since preview() would otherwise find it still
        // open and hand it back.
        closeByBarrier(screen);
    }
    // Short numbers are filled with zeros to three digits and longer ones are left whole: 7
    // becomes "#007", 1234 stays "#1234".
    EXPECT_EQ(BarcodeLabelCard::sequenceTag(7), "#007");
    EXPECT_EQ(BarcodeLabelCard::sequenceTag(1234), "#1234");
}

TEST_F(PrintBarcodeScreenTest, SyncTellsWhatReachedTheService)
{
    signIn();
    seedTwo();
    PrintBarcodeScreen* screen = openScreen();

    // Still offline, so the press leaves both records pending, and the press after goOnline() has
    // something to send.
    EXPECT_EQ(pressSync(screen->scaffold()), (Toast{AppNotifType::warning, "Offline: changes stay pending"}));
    EXPECT_EQ(columnTexts(screen->model(), 3), QStringList({"Pending", "Pending"}));

    goOnline();
    // One id for each of the two records, ready before the press that sends them.
    fake.service().script("POST", kBulkPath, 201, R"({"ids":[5,6]})");
    EXPECT_EQ(pressSync(screen->scaffold()), (Toast{AppNotifType::success, "Sync completed"}));
    EXPECT_EQ(columnTexts(screen->model(), 3), QStringList({"Synced", "Synced"}));
}

TEST_F(PrintBarcodeScreenTest, Screenshots)
{
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        const QString suffix = size == kWideWindow ? QString() : QStringLiteral("_small");
        resetInstallation();
        signIn();
        PrintBarcodeScreen* screen = openScreen(size);
        saveScreenshot(screen, "print_barcode_screen_empty" + suffix);

        const qint64 id = storeProduct(productNamed(QStringLiteral("Green Tea 250g"), QStringLiteral("GT-250"), 4, 5));
        // One record for each picture, dated from 4 to 1 February so that the rows come out in the
        // order written here.
        storeBarcodes({
            barcodeOf(id, QStringLiteral("Green Tea 250g"), QStringLiteral("GT-250"), QStringLiteral("Code128"), 2,
                      QStringLiteral("2026-02-04T10:00:00")),
            barcodeOf(id, QStringLiteral("Basmati Rice 5kg"), QStringLiteral("890123456789"), QStringLiteral("EAN13"),
                      1, QStringLiteral("2026-02-03T10:00:00")),
            barcodeOf(id, QStringLiteral("Gift Card"), QStringLiteral("https://varnek.pk/g/42"),
                      QStringLiteral("QR Code"), 1, QStringLiteral("2026-02-02T10:00:00")),
            barcodeOf(id, QStringLiteral("Imported Noodles"), QStringLiteral("条码-1"), QStringLiteral("Code128"), 1,
                      QStringLiteral("2026-02-01T10:00:00")),
        });
        // The records were stored behind the open screen's back, so it is opened again to load
        // them.
        screen = openScreen(size);
        saveScreenshot(screen, "print_barcode_screen" + suffix);

        // These names stand in row order, since the index picks both the row to preview and the
        // file name: row 0 is the Code128 record and row 3 the one that falls back to text.
        const QStringList kinds = {"code128", "ean13", "qr", "fallback"};
        for (int row = 0; row < kinds.size(); ++row) {
            BarcodePreviewDialog* dialog = preview(screen, row);
            ASSERT_NE(dialog, nullptr);
            saveScreenshot(dialog, "barcode_preview_" + kinds.at(row) + suffix);
            closeByBarrier(screen);
        }
        // Runs after the last preview has closed, so the question is the only dialog over the
        // screen.
        shootQuestion(screen->scaffold(), screen->actions(), kActionColumn, "barcode_delete_dialog" + suffix);
    }
}

} // namespace
