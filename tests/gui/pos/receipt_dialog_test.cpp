/*
 * Drives the receipt dialog through real mouse clicks and checks its rows, buttons, toasts and
 * saved files, then checks the system print dialog on its own. The fixture installs a manual
 * clock, a toast recorder, in-memory settings and a fake printer before any dialog exists, so each
 * test adjusts these and then calls open(). Downloads and prints finish asynchronously, which is
 * why tests spin the event loop until the provider is idle or a file appears before they assert.
 * The clock and the scaler are process-wide and are put back after each test.
 */
#include "gui/pos/receipt_dialog.h"

#include "core/documents/receipt_document.h"
#include "core/platform/app_paths.h"
#include "core/providers/settings_provider.h"
#include "gui/platform/dialog_receipt_printer.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "support/fake_receipt_printer.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"
#include "support/manual_clock.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using screen_testing::Toast;
using screen_testing::ToastRecorder;

CartItem receiptDialogLine(const QString& name, double price, int quantity, const QString& sku = {})
{
    CartItem item;
    item.product.name = name;
    item.product.sku = sku;
    item.product.salePrice = price;
    item.quantity = quantity;
    return item;
}

ReceiptProvider::Sale receiptDialogSale()
{
    ReceiptProvider::Sale sale;
    sale.cartItems = {receiptDialogLine(QStringLiteral("Green Tea"), 2.5, 3, QStringLiteral("TEA-1")),
                      receiptDialogLine(QStringLiteral("Rusk"), 5, 1)};
    sale.date = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    sale.orderNumber = QStringLiteral("ORD1741165620000");
    sale.paymentMethod = QStringLiteral("Cash");
    sale.subtotal = 12.5;
    sale.total = 12.5;
    sale.cashReceived = 20;
    sale.change = 7.5;
    return sale;
}

class ReceiptDialogTest : public ::testing::Test
{
protected:
    // The settings and the toast recorder are in place before the window, because a dialog opened
    // later takes both as it finds them.
    void SetUp() override
    {
        Clock::install(&clock);
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        settings.updateReceipt({.printerType = QStringLiteral("80mm Thermal")}, false);
        toasts = std::make_unique<ToastRecorder>();
        openWindow(screen_testing::kWideWindow);
    }
    void TearDown() override
    {
        // The dialog goes first, while the window, settings and printer it was built with still
        // exist. The clock is uninstalled last, since the installed pointer refers to a fixture
        // member that dies with the test.
        delete dialog;
        window.reset();
        toasts.reset();
        Scaler::instance().setWindowSize(screen_testing::kWideWindow);
        Clock::install(nullptr);
    }

    void openWindow(QSize size)
    {
        // Removing the earlier dialog here lets one test call openWindow() and open() repeatedly.
        // On the first call the pointer is null and the delete does nothing.
        delete dialog;
        // The scale is set before any widget is built, so that sizes taken from Scaler match the
        // new window.
        Scaler::instance().setWindowSize(size);
        window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void open(ReceiptProvider::Sale sale = receiptDialogSale())
    {
        // The pointer is simply overwritten, so a second open() in one test needs openWindow() in
        // between to delete the former dialog.
        dialog = new ReceiptDialog(window.get(), settings, std::move(sale), printer);
        // QDialog::open() returns at once, unlike exec(), which would block the test in a nested
        // event loop.
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    // Waits until the dialog's holder is idle again.
    void waitIdle() const
    {
        // The dialog must still exist, as the condition dereferences it on every poll. A timeout
        // fails the test but returns only from this helper.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->provider().isLoading(); }));
        // Lets events queued at the end of the work run before the caller asserts.
        QCoreApplication::processEvents();
    }

    // Deliberately a different day from the sale's 2025 date, so a mix-up of the current time and
    // the sale time shows up in the results.
    ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))};
    SettingsProvider settings;
    FakeReceiptPrinter printer{QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("printed"))};
    std::unique_ptr<ToastRecorder> toasts;
    std::unique_ptr<QWidget> window;
    // QPointer turns null when the dialog is destroyed, whoever destroys it, so the deletes in
    // openWindow() and TearDown() cannot hit it twice.
    QPointer<ReceiptDialog> dialog;
};

TEST_F(ReceiptDialogTest, ShowsTheSaleWithTheSettingsCurrency)
{
    settings.updateTax({.currency = QStringLiteral("PKR"), .currencyPosition = QStringLiteral("After Amount")}, false);
    ReceiptProvider::Sale sale = receiptDialogSale();
    sale.customerName = QStringLiteral("<b>Ayesha</b>");
    // The total stays at 12.5 despite the discount, so the Total row below shows that the dialog
    // prints the stored figure and does not recalculate it.
    sale.discount = 5;
    open(sale);

    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("subtitleLabel"))->text(),
              QStringLiteral("Order #ORD1741165620000"));
    const struct
    {
        const char* label;
        const char* value;
    } rows[] = {
        {"Order Number", "ORD1741165620000"}, {"Date", "5 Mar 2025, 09:07"},
        {"Customer", "<b>Ayesha</b>"},        {"Subtotal", "12.50 PKR"},
        {"Discount", "- 5.00 PKR"},           {"Total", "12.50 PKR"},
        {"Cash Received", "20.00 PKR"},       {"Change", "7.50 PKR"},
        {"Payment Method", "Cash"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(dialog->valueOf(QString::fromUtf8(row.label)), QString::fromUtf8(row.value)) << row.label;
    // Names from records are plain text, never markup.
    int shown = 0;
    // QLabel::text() returns the raw string even when the label renders it as rich text, so the
    // row checks above would not notice markup being interpreted. The format has to be checked
    // separately.
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1String("Ayesha")) || label->text().contains(QLatin1String("ORD"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            ++shown;
        }
    }
    // The three are the subtitle, the Order Number value and the Customer value. The caption
    // "Order Number" does not match because the search is case-sensitive. The count also keeps the
    // loop from passing with no label found.
    EXPECT_EQ(shown, 3);

    const QAbstractItemModel* lines = dialog->itemList()->model();
    ASSERT_EQ(lines->rowCount(), 2);
    // The first line's total, 2.5 x 3. The role number is tied to the model's own role order and
    // must follow it.
    EXPECT_EQ(lines->index(0, 0).data(Qt::UserRole + 4).toString(), QStringLiteral("7.50 PKR"));
}

TEST_F(ReceiptDialogTest, NoDiscountRowAndAWalkInCustomer)
{
    open();
    EXPECT_EQ(dialog->valueOf(QStringLiteral("Customer")), QStringLiteral("Walk-in Customer"));
    // An empty string stands for a row that is not there.
    EXPECT_EQ(dialog->valueOf(QStringLiteral("Discount")), QString());
    EXPECT_EQ(dialog->valueOf(QStringLiteral("Subtotal")), QStringLiteral("Rs 12.50"));
}

TEST_F(ReceiptDialogTest, FortyLinesScrollInsideTheirBox)
{
    ReceiptProvider::Sale sale = receiptDialogSale();
    sale.cartItems.clear();
    for (int i = 0; i < 40; ++i)
        sale.cartItems.append(receiptDialogLine(QStringLiteral("Line %1").arg(i), 1, 1));
    open(sale);

    // The box has a scaled height limit, and a scroll bar maximum above zero proves that the lines
    // overflow it.
    EXPECT_LE(dialog->itemList()->height(), Scaler::h(200));
    EXPECT_GT(dialog->itemList()->verticalScrollBar()->maximum(), 0);
}

TEST_F(ReceiptDialogTest, DownloadSavesAndSaysWhere)
{
    open();
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    waitIdle();

    // The file name carries the clock's milliseconds; the manual clock stands still, so the name
    // can be worked out after the save.
    const QString path =
        QDir(AppPaths::downloadsDir()).filePath(QStringLiteral("receipt_ORD1741165620000_%1.pdf").arg(clock.nowMs()));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(toasts->toasts(), QList<Toast>({{AppNotifType::success, QStringLiteral("Receipt saved to: ") + path}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->downloadButton()->isEnabled());
}

TEST_F(ReceiptDialogTest, ADownloadWithoutAFolderShowsTheError)
{
    // A plain file takes the folder's path, so no folder can be used or created there. Opening it
    // fails if a folder already exists, which would stop the test at the assertion.
    QFile blocker(AppPaths::downloadsDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open();
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    waitIdle();

    EXPECT_EQ(toasts->toasts(),
              QList<Toast>({{AppNotifType::error, QStringLiteral("Failed to save PDF to downloads folder")}}));
}

TEST_F(ReceiptDialogTest, PrintingIsBusyUntilTheDialogAnswers)
{
    open();
    // The hold comes before the click so that the print stays pending and the busy state can be
    // observed.
    printer.hold();
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.waiting() == 1; }));

    EXPECT_FALSE(dialog->printButton()->isEnabled());
    EXPECT_FALSE(dialog->downloadButton()->isEnabled());
    EXPECT_EQ(dialog->printButton()->text(), QStringLiteral("Processing..."));
    saveScreenshot(dialog, QStringLiteral("receipt_dialog_busy"));
    // A second press while busy starts nothing.
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);

    printer.release();
    waitIdle();
    EXPECT_TRUE(dialog->printButton()->isEnabled());
    EXPECT_EQ(dialog->printButton()->text(), QStringLiteral("Print Receipt"));
    // One print and an empty downloads folder together show that the press made while busy was
    // dropped, not queued.
    EXPECT_EQ(printer.printed().size(), 1);
    EXPECT_TRUE(toasts->toasts().isEmpty());
    EXPECT_TRUE(QDir(AppPaths::downloadsDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(ReceiptDialogTest, ACancelledPrintShowsNothingAndAFailedOneSaysWhy)
{
    open();
    printer.setAnswer(FakeReceiptPrinter::Answer::Cancel);
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    waitIdle();
    EXPECT_TRUE(toasts->toasts().isEmpty());
    EXPECT_TRUE(dialog->printButton()->isEnabled());

    // The same dialog is used again, which also shows that a cancel leaves it ready for another
    // attempt. The cancel left no toast, so the list below holds the failure alone.
    printer.setAnswer(FakeReceiptPrinter::Answer::Fail);
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(toasts->toasts(),
              QList<Toast>({{AppNotifType::error, QStringLiteral("Print failed: The printer cannot begin")}}));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ReceiptDialogTest, ClosingDuringASaveStillWritesTheFileWithoutAToast)
{
    // A logo at an address keeps the save waiting for the network; nothing answers on port 1.
    settings.updateBusiness({.logoPath = QStringLiteral("http://127.0.0.1:1/logo.png")}, false);
    settings.updateReceipt({.showLogo = true}, false);
    open();
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    // Loading must already be true when the click returns; otherwise the close would not fall in
    // the middle of the save.
    ASSERT_TRUE(dialog->provider().isLoading());
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    // Polls the folder instead of using waitIdle(), so the wait does not depend on the closed
    // dialog.
    ASSERT_TRUE(QTest::qWaitFor([] { return QDir(AppPaths::downloadsDir()).entryList(QDir::Files).size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts->toasts().isEmpty());
}

TEST_F(ReceiptDialogTest, AClickOutsideCloses)
{
    open();
    // The dialog's own surface extends beyond its panel, and this point near the corner lies on
    // that surrounding area.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ReceiptDialogTest, FitsBothWindowSizes)
{
    for (const QSize size : {screen_testing::kWideWindow, screen_testing::kSmallWindow}) {
        SCOPED_TRACE(size.width());
        openWindow(size);
        ReceiptProvider::Sale sale = receiptDialogSale();
        sale.customerName = QStringLiteral("Ayesha Khan");
        // A discount above zero adds its row, and with the six extra lines this makes a tall panel
        // to fit. The total matches: 12.5 - 2.5 = 10.
        sale.discount = 2.5;
        sale.total = 10;
        for (int i = 0; i < 6; ++i)
            sale.cartItems.append(receiptDialogLine(QStringLiteral("Biscuits %1").arg(i), 1.25, 2));
        open(sale);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->rect().contains(dialog->panel()->geometry())) << dialog->panel()->height();
        saveScreenshot(dialog, QStringLiteral("receipt_dialog_%1x%2").arg(size.width()).arg(size.height()));
    }
}

TEST(DialogReceiptPrinter, OpensTheSystemDialogOnTheRightPaperAndACancelIsNoPrint)
{
    SettingsProvider settings;
    const struct
    {
        const char* printerType;
        // Paper width in points, 72 to the inch: 210 mm / 25.4 x 72 = 595.28 and 58 mm / 25.4 x 72
        // = 164.41. The check allows one point for rounding.
        double width;
    } cases[] = {{"A4 Printer", 595.28}, {"58mm Thermal", 164.41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printerType);
        Settings shop;
        shop.printerType = QString::fromUtf8(c.printerType);
        OrderData data;
        data.orderNumber = QStringLiteral("ORD1");
        data.date = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
        const ReceiptDocument document = ReceiptDocument::build(data, shop, QImage());

        QString jobName;
        QSizeF paper;
        DialogReceiptPrinter::setDialogObserver([&](QPrintDialog* dialog) {
            jobName = dialog->printer()->docName();
            paper = dialog->printer()->pageLayout().pageSize().size(QPageSize::Point);
            // The zero timer rejects the dialog from the event loop after this observer has
            // returned. With the dialog as context, the timer is dropped if the dialog goes first.
            QTimer::singleShot(0, dialog, &QDialog::reject);
        });
        DialogReceiptPrinter printer;
        bool done = false;
        ReceiptPrinter::Outcome outcome;
        // Everything is passed as a parameter because parameters are copied into the coroutine
        // frame, whereas captures would die with the temporary lambda at the first suspension. The
        // flag is set last, so once it is true the outcome has been written.
        [](DialogReceiptPrinter* printer, ReceiptDocument document, ReceiptPrinter::Outcome* outcome,
           bool* done) -> QCoro::Task<void> {
            *outcome = co_await printer->print(std::move(document));
            *done = true;
        }(&printer, document, &outcome, &done);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
        // The observer is static and refers to this iteration's locals, so it is cleared before
        // they go out of scope.
        DialogReceiptPrinter::setDialogObserver({});

        EXPECT_EQ(outcome.kind, ReceiptPrinter::Outcome::Kind::Cancelled);
        EXPECT_EQ(jobName, QStringLiteral("Document"));
        EXPECT_NEAR(paper.width(), c.width, 1);
    }
}

} // namespace
