/*
 * Checks receipts from their lines up to the finished PDF. The plain tests feed stored lines, cart
 * lines and a stored order to ReceiptItem and OrderData and compare the fields; the fixture's
 * tests run ReceiptProvider, which builds the document and either saves it under the downloads
 * folder or hands it to a fake printer. After an operation the provider's error, busy flag and
 * last saved path tell how it ended. The fixture's clock is set by hand, so file names can be
 * predicted.
 */
#include "core/providers/receipt_provider.h"

#include "core/platform/app_paths.h"
#include "core/pos_error.h"
#include "core/providers/settings_provider.h"
#include "support/await.h"
#include "support/fake_receipt_printer.h"
#include "support/manual_clock.h"
#include "support/pdf_tools.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The figures agree with each other: 3 at 2.5 make 7.5, and 10 in cash leaves 2.5 change. No
// customer name is set, which the check of the printed text relies on.
Order storedOrder()
{
    Order order;
    order.id = 7;
    order.orderNumber = QStringLiteral("ORD1741165620000");
    order.createdOn = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    // Price comes before quantity here, the reverse of ReceiptItem, where the same line reads 3
    // and then 2.5.
    order.items = {{42, QStringLiteral("Green Tea"), 2.5, 3, 0, 7.5, QStringLiteral("product")}};
    order.subtotal = 7.5;
    order.tax = 1.2; // never printed
    order.totalAmount = 7.5;
    order.cashReceived = 10;
    order.changeAmount = 2.5;
    order.paymentMethod = QStringLiteral("Cash");
    return order;
}

// The line discount is an amount taken off the whole line, not a percentage, and a custom price
// replaces the sale price: 3 at a custom 2 less 1 gives 5.
CartItem cartLine(const QString& name, double price, int quantity, double lineDiscount = 0,
                  std::optional<double> customPrice = std::nullopt)
{
    CartItem item;
    item.product.name = name;
    item.product.salePrice = price;
    item.quantity = quantity;
    item.lineDiscount = lineDiscount;
    item.customPrice = customPrice;
    return item;
}

ReceiptProvider::Sale sale()
{
    ReceiptProvider::Sale sale;
    // The discount of 25 exceeds the Rusk line's 20, so that line nets to 0 and the tea's 7.5 is
    // the whole total.
    sale.cartItems = {cartLine(QStringLiteral("Green Tea"), 2.5, 3), cartLine(QStringLiteral("Rusk"), 10, 2, 25)};
    sale.customerName = QStringLiteral("Ayesha");
    sale.date = QDateTime(QDate(2025, 3, 5), QTime(9, 7));
    sale.orderNumber = QStringLiteral("ORD1741165620000");
    sale.paymentMethod = QStringLiteral("Cash");
    sale.cashReceived = 10;
    sale.change = 2.5;
    sale.subtotal = 7.5;
    sale.total = 7.5;
    return sale;
}

// Every state the holder told its listeners about: busy flag and error at each notification.
struct ReceiptNotes
{
    // The slot writes into this object but lives as long as the provider, so the notes must stay
    // in place while the provider can still emit.
    explicit ReceiptNotes(ReceiptProvider& provider)
    {
        QObject::connect(&provider, &ReceiptProvider::changed, &provider, [this, &provider] {
            states.append({provider.isLoading(), provider.error()});
        });
    }
    QList<std::pair<bool, std::optional<QString>>> states;
};

class ReceiptProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is installed as a pointer to a member, so TearDown takes it out again before
        // the fixture is destroyed.
        Clock::install(&clock);
        settings.updateReceipt({.printerType = QStringLiteral("80mm Thermal")}, false);
    }
    void TearDown() override { Clock::install(nullptr); }

    ManualClock clock{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))};
    SettingsProvider settings;
    FakeReceiptPrinter printer{QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("printed"))};
    // Declared last because it is built from the settings and the printer, and members are
    // constructed in declaration order.
    ReceiptProvider provider{settings, printer};
};

TEST(ReceiptLines, StoredLinesTakeTheirDefaults)
{
    // A missing or null quantity counts as 1 and a missing or null price as 0. A fraction is cut,
    // 2.9 to 2, and a total that is present wins: 3 is kept although 2 at 2 would make 4. Without
    // one the total is quantity times price, so -2 at 3 gives -6.
    const struct
    {
        const char* line;
        ReceiptItem item;
    } cases[] = {
        {R"({"productName":"Tea","price":4})", {QStringLiteral("Tea"), 1, 4, 4}},
        {R"({"productName":"Tea","quantity":3,"price":2.5})", {QStringLiteral("Tea"), 3, 2.5, 7.5}},
        {R"({"productName":"Tea","quantity":2.9,"price":2,"total":3})", {QStringLiteral("Tea"), 2, 2, 3}},
        {R"({"quantity":2})", {QString(), 2, 0, 0}},
        {R"({"productName":17,"quantity":null,"price":null,"total":null})", {QStringLiteral("17"), 1, 0, 0}},
        {R"({"productName":"Tea","quantity":-2,"price":3})", {QStringLiteral("Tea"), -2, 3, -6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QVariantMap line = QJsonDocument::fromJson(c.line).object().toVariantMap();
        EXPECT_EQ(ReceiptItem::fromOrderLine(line), c.item);
    }
}

// Digits held as text are refused too, not converted: a quantity of "3" throws just as true does.
TEST(ReceiptLines, AStoredValueThatIsNoNumberFailsTheReceipt)
{
    for (const char* line :
         {R"({"productName":"Tea","quantity":"3","price":2})", R"({"productName":"Tea","quantity":3,"price":"2.5"})",
          R"({"productName":"Tea","quantity":3,"price":2,"total":"six"})",
          R"({"productName":"Tea","quantity":true})"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(ReceiptItem::fromOrderLine(QJsonDocument::fromJson(line).object().toVariantMap()), PosError);
    }
}

TEST(ReceiptLines, CartLinesPrintTheirPriceAndNetAmount)
{
    const struct
    {
        CartItem item;
        ReceiptItem expected;
    } cases[] = {
        {cartLine(QStringLiteral("Rusk"), 10, 2, 25), {QStringLiteral("Rusk"), 2, 10, 0}},
        {cartLine(QStringLiteral("Tea"), 2.5, 3), {QStringLiteral("Tea"), 3, 2.5, 7.5}},
        {cartLine(QStringLiteral("Tea"), 2.5, 3, 1, 2), {QStringLiteral("Tea"), 3, 2, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceiptItem::fromCartItem(c.item), c.expected);
}

TEST(ReceiptLines, AStoredOrderWithoutACustomerIsAWalkInCustomer)
{
    // Covers both ways a name can be absent: no value at all, and a value holding a null string.
    for (const std::optional<QString>& name : {std::optional<QString>(), std::optional<QString>(QString())}) {
        Order order = storedOrder();
        order.customerName = name;
        const OrderData data = OrderData::fromOrder(order);
        EXPECT_EQ(data.customerName, QStringLiteral("Walk in Customer"));
        EXPECT_EQ(data.orderNumber, order.orderNumber);
        EXPECT_EQ(data.date, order.createdOn);
        EXPECT_EQ(data.total, 7.5);
        EXPECT_EQ(data.change, 2.5);
        EXPECT_EQ(data.items, QList<ReceiptItem>({{QStringLiteral("Green Tea"), 3, 2.5, 7.5}}));
    }
}

TEST_F(ReceiptProviderTest, ASavedReceiptIsNamedByTheStoredOrderNumber)
{
    ReceiptNotes notes(provider);
    const QString expected =
        QDir(AppPaths::downloadsDir()).filePath(QStringLiteral("receipt_ORD1741165620000_%1.pdf").arg(clock.nowMs()));

    EXPECT_TRUE(await(provider.downloadOrderReceipt(storedOrder())));

    EXPECT_EQ(provider.lastSavedPath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isFile());
    EXPECT_EQ(provider.error(), std::nullopt);
    EXPECT_FALSE(provider.isLoading());
    using State = std::pair<bool, std::optional<QString>>;
    // Two notifications come while the provider is busy and one once it is idle; the notes had to
    // be connected before the download to catch the first.
    EXPECT_EQ(notes.states, QList<State>({{true, std::nullopt}, {true, std::nullopt}, {false, std::nullopt}}));

    // A sale's receipt is saved beside it; the same millisecond does not replace the first file.
    EXPECT_TRUE(await(provider.generateAndDownloadReceipt(sale())));
    // Dropping four characters removes .pdf, so the second file has the same stamp followed by -2.
    EXPECT_EQ(provider.lastSavedPath(), expected.chopped(4) + QStringLiteral("-2.pdf"));
    if (pdfTools::has(QStringLiteral("pdftotext"))) {
        const QString text = pdfTools::text(*provider.lastSavedPath());
        EXPECT_TRUE(text.contains(QStringLiteral("Receipt #: ORD1741165620000")));
        EXPECT_TRUE(text.contains(QStringLiteral("Customer: Ayesha")));
    }
}

TEST_F(ReceiptProviderTest, WithoutADownloadsFolderTheSaveFails)
{
    // A plain file at the folder's path keeps the folder from being created, so the save has
    // nowhere to write.
    QFile blocker(AppPaths::downloadsDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(await(provider.generateAndDownloadReceipt(sale())));

    EXPECT_EQ(provider.error(), QStringLiteral("Failed to save PDF to downloads folder"));
    EXPECT_EQ(provider.lastSavedPath(), std::nullopt);
    EXPECT_FALSE(provider.isLoading());
}

TEST_F(ReceiptProviderTest, PrintingSucceedsIsCancelledOrFails)
{
    const struct
    {
        FakeReceiptPrinter::Answer answer;
        bool result;
        std::optional<QString> error;
    } cases[] = {
        {FakeReceiptPrinter::Answer::Print, true, std::nullopt},
        {FakeReceiptPrinter::Answer::Cancel, false, std::nullopt},
        {FakeReceiptPrinter::Answer::Fail, false, QStringLiteral("Print failed: The printer cannot begin")},
        {FakeReceiptPrinter::Answer::Throw, false, QStringLiteral("Print failed: The print dialog broke")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        printer.setAnswer(c.answer);
        EXPECT_EQ(await(provider.printOrderReceipt(storedOrder())), c.result);
        EXPECT_EQ(provider.error(), c.error);
        EXPECT_FALSE(provider.isLoading());
        EXPECT_EQ(await(provider.generateAndPrintReceipt(sale())), c.result);
        EXPECT_EQ(provider.error(), c.error);
    }
    // Four answers with two operations each make eight calls, and only the Print answer leaves
    // files, one per operation.
    EXPECT_EQ(printer.calls(), 8);
    ASSERT_EQ(printer.printed().size(), 2);
    if (pdfTools::has(QStringLiteral("pdftotext"))) {
        const QString text = pdfTools::text(printer.printed().first());
        EXPECT_TRUE(text.contains(QStringLiteral("Walk-in Customer")) ||
                    text.contains(QStringLiteral("Walk in Customer")));
        EXPECT_TRUE(text.contains(QStringLiteral("Receipt #: ORD1741165620000")));
    }
}

TEST_F(ReceiptProviderTest, AReceiptThatCannotBeBuiltSaysSo)
{
    ReceiptProvider::Sale unprintable = sale();
    // The order number goes into the barcode, which cannot hold these characters, so the build
    // fails before the printer is called.
    unprintable.orderNumber = QStringLiteral("注文1");

    EXPECT_FALSE(await(provider.generateAndPrintReceipt(unprintable)));
    ASSERT_TRUE(provider.error().has_value());
    EXPECT_TRUE(provider.error()->startsWith(QStringLiteral("Failed to generate receipt: Barcode failed: ")))
        << provider.error()->toStdString();
    EXPECT_EQ(printer.calls(), 0);

    // The next operation starts with no error.
    EXPECT_TRUE(await(provider.generateAndPrintReceipt(sale())));
    EXPECT_EQ(provider.error(), std::nullopt);
}

TEST_F(ReceiptProviderTest, TheReceiptReadsTheWorkingSettingsAtEachBuild)
{
    if (!pdfTools::has(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_TRUE(await(provider.generateAndPrintReceipt(sale())));
    // The same provider is kept, so the second page can only change if the settings are read anew
    // for each build.
    settings.updateReceipt({.printerType = QStringLiteral("A4 Printer")}, false);
    EXPECT_TRUE(await(provider.generateAndPrintReceipt(sale())));

    ASSERT_EQ(printer.printed().size(), 2);
    // Widths are in points, 72 to the inch: 80 mm is 80 / 25.4 * 72 = 226.77, and the 210 mm of A4
    // give 595.28.
    EXPECT_NEAR(pdfTools::pageSizes(printer.printed().at(0)).value(0).width(), 226.77, 1);
    EXPECT_NEAR(pdfTools::pageSizes(printer.printed().at(1)).value(0).width(), 595.28, 1);
}

TEST_F(ReceiptProviderTest, ASaveGoesOnWhenTheHolderIsGone)
{
    // A logo at an address makes the build wait for the network; nothing answers on port 1.
    settings.updateBusiness({.logoPath = QStringLiteral("http://127.0.0.1:1/logo.png")}, false);
    settings.updateReceipt({.showLogo = true}, false);
    // Held by a raw pointer so that the provider can be deleted while its save is still pending;
    // the settings and the printer belong to the fixture and outlive it.
    auto* owned = new ReceiptProvider(settings, printer);
    auto saving = owned->generateAndDownloadReceipt(sale());
    delete owned;
    EXPECT_TRUE(await(std::move(saving)));
    EXPECT_EQ(QDir(AppPaths::downloadsDir()).entryList(QDir::Files).size(), 1);
}

} // namespace
