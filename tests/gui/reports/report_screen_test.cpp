/*
 * Drives the report screens through the application's routes over a small shop in the database,
 * and checks what they show, load, sort, narrow, export and print. The fixture writes the shop
 * before a test body runs; the body then signs in, opens a route and reads back both the screen
 * and the ReportsProvider. The provider holds the applied range, the search, the sort key and the
 * inventory category, so several tests open a second report to see what carries over. Loads and
 * exports can end after the click that starts them has returned, so the tests wait on the
 * provider's loading state, a toast, a file or the printer before they compare. The expected
 * figures are worked out from the rows in shop(), and a change there moves them in many tests at
 * once.
 */
#include "gui/dashboard_screen/reports/report_screen.h"

#include "core/models/permission_modules.h"
#include "core/models/user_roles.h"
#include "core/providers/reports_provider.h"
#include "core/services/report_exporter_service.h"
#include "gui/dashboard_screen/reports/report_header_view.h"
#include "gui/dashboard_screen/reports/report_screens.h"
#include "gui/dashboard_screen/reports/report_table_model.h"
#include "gui/platform/dialog_receipt_printer.h"
#include "gui/shell/route_table.h"
#include "gui/shell/side_menu.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/date_range_filter.h"
#include "gui/widgets/date_range_picker_dialog.h"
#include "gui/widgets/row_table_view.h"
#include "support/await.h"
#include "support/fake_receipt_printer.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"
#include "support/pdf_tools.h"
#include "support/report_shop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace screen_testing;
using Content = ReportScreen::Content;
using ExportKind = ReportScreen::ExportKind;

// Builds one line of an order's item list. The product id is null, so the reports can tie the line
// to a product just by its name: "Tea" is what leads to SKU T1 and cost 30. Price and discount are
// zero, so an amount such as 100.00 has to come from the total and not from price times quantity.
QJsonObject saleLine(const QString& name, int quantity, double total)
{
    return {{QStringLiteral("productId"), QJsonValue()},
            {QStringLiteral("productName"), name},
            {QStringLiteral("price"), 0},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("lineDiscount"), 0},
            {QStringLiteral("total"), total},
            {QStringLiteral("type"), QStringLiteral("product")}};
}

// One report screen's expected face on the small shop.
struct ReportFace
{
    // The texts are UTF-8 literals, turned into QString with fromUtf8 where they are compared.
    const char* route;
    const char* screenName;
    // One title is checked in three places: the page title, the end of the "Dashboard > " subtitle
    // and the selected item of the side menu.
    const char* title;
    QStringList headers;
    QStringList cards;
    // Card values as the formatted text on the card, in the same order as the labels in cards, so
    // "150.00" and "150" would not match.
    QStringList values;
    int rows;
    const char* hint;
    const char* heading;
    // Empty for a report that must show no note; the check compares the text in either case.
    const char* note;
};

// The report screens over a small shop written straight into a real database file: three
// products, three orders (one long before the applied range), a purchase, a supplier and two
// customers.
class ReportScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Must come before shop(), because at() counts its days back from this date. It is taken
        // from the harness clock in local time, the same zone at() writes its timestamps in.
        today = clock.now().toLocalTime().date();
        report_shop::write(shop());
    }

    void TearDown() override
    {
        // The tests that set a shared printer keep it as a local of their body, which has ended by
        // now. The pointer is dropped ahead of the base teardown and does not carry over to the
        // next test.
        DialogReceiptPrinter::setShared(nullptr);
        ScreenTest::TearDown();
    }

    // Gives the local timestamp for a full hour some days before today, as ISO text with
    // milliseconds and no zone. For example at(1, 9) is yesterday at 09:00:00.000.
    QString at(int daysBack, int hour) const
    {
        return QDateTime(today.addDays(-daysBack), QTime(hour, 0), Qt::LocalTime)
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }

    // The rows are picked so that the reports differ in ways the tests can tell apart: one
    // completed and one pending order on two different days, three stock states, and a part-paid
    // purchase.
    report_shop::Rows shop() const
    {
        using namespace report_shop;
        Rows rows;
        // With the opening range of 30 days, ORD1 and ORD2 count and ORD3 does not: revenue is 100
        // + 50 = 150 and units are 2 + 5 = 7. ORD3 lies 60 days back with the large total 999, so
        // a range that is not applied shows up at once in the figures.
        rows.orders = {
            order(QStringLiteral("ORD1"), at(0, 10), 100, json({saleLine(QStringLiteral("Tea"), 2, 100)}),
                  QStringLiteral("Cash"), QStringLiteral("completed"), QStringLiteral("Ali Khan")),
            order(QStringLiteral("ORD2"), at(1, 9), 50, json({saleLine(QStringLiteral("Biscuit"), 5, 50)}),
                  QStringLiteral("Card"), QStringLiteral("pending"), QStringLiteral("Walk in Customer")),
            order(QStringLiteral("ORD3"), at(60, 9), 999, json({saleLine(QStringLiteral("Tea"), 9, 999)}),
                  QStringLiteral("Cash"), QStringLiteral("completed"), QStringLiteral("Ali Khan")),
        };
        // The last four numbers are quantity, low-stock limit, cost and sale price. Tea sits
        // exactly on its limit (5 and 5), Biscuit is well above it (20 and 5) and Cola has none
        // left, which gives one product for each stock status.
        rows.products = {
            product(QStringLiteral("T1"), QStringLiteral("Tea"), QStringLiteral("Drinks"), 5, 5, 30, 50),
            product(QStringLiteral("B1"), QStringLiteral("Biscuit"), QStringLiteral("Snacks"), 20, 5, 5, 8),
            product(QStringLiteral("C1"), QStringLiteral("Cola"), QStringLiteral("Drinks"), 0, 2, 4, 10),
        };
        rows.suppliers = {party(QStringLiteral("Bob"), QStringLiteral("Stone"), QStringLiteral("0300"),
                                QStringLiteral("Lahore"), at(90, 8), QVariant(), QStringLiteral("bob@shop.pk"))};
        // 300 in total, 100 paid and 200 due. It falls on today, so it is inside the opening
        // range.
        rows.purchases = {purchase(QStringLiteral("PO-1"), 1, QStringLiteral("Bob Stone"), at(0, 8), 300, 100, 200,
                                   QStringLiteral("Pending"), at(0, 8))};
        // ORD2's "Walk in Customer" has no row here, so its 50 counts in the revenue of the
        // customers report without adding a customer.
        rows.customers = {
            party(QStringLiteral("Ali"), QStringLiteral("Khan"), QStringLiteral("0311"), QStringLiteral("Lahore"),
                  at(90, 8)),
            party(QStringLiteral("Sara"), QStringLiteral("Malik"), QStringLiteral("0312"), QStringLiteral("Quetta"),
                  at(91, 8)),
        };
        return rows;
    }

    ReportsProvider& reports() { return app.context.reports(); }

    // Opens `route` among the application's routes and waits for the load its opening starts.
    ReportScreen* open(const QString& route, QSize size = kWideWindow)
    {
        // Stays null when the route does not end on a ReportScreen, since qobject_cast then gives
        // null. The check below does not stop the test, so a caller that wants to stop asserts on
        // the result itself.
        ReportScreen* screen = nullptr;
        loadAfter(
            [&] { screen = qobject_cast<ReportScreen*>(openRoute(route, RouteTable::getRoutes(app.context), size)); });
        EXPECT_NE(screen, nullptr) << route.toStdString();
        return screen;
    }

    // Waits for the load `action` starts to end.
    void loadAfter(const std::function<void()>& action)
    {
        // Records that a load was seen running. Without it the wait could pass at once, while the
        // provider is still idle because the load has not begun.
        bool sawLoad = false;
        // Connected before the action runs, so a load that starts inside the action is not missed.
        const QMetaObject::Connection watch = QObject::connect(&reports(), &ReportsProvider::changed,
                                                               [&] { sawLoad = sawLoad || reports().isLoading(); });
        action();
        // An action that starts no load fails here once the wait runs out. The failure is not
        // fatal, so the disconnect below is still reached.
        EXPECT_TRUE(waitUntil([&] { return sawLoad && !reports().isLoading(); }));
        // The handler writes to the local sawLoad through a reference, so it has to be gone before
        // this method returns.
        QObject::disconnect(watch);
        settle();
    }

    static QStringList headersOf(const ReportScreen* screen)
    {
        QStringList headers;
        for (int column = 0; column < screen->model()->columnCount(); ++column)
            headers << screen->model()->headerData(column, Qt::Horizontal).toString();
        return headers;
    }

    // Reads the default display role, so tests compare the text the table shows, such as "100.00",
    // and not the number behind it.
    static QString cell(const ReportScreen* screen, int row, int column)
    {
        return screen->model()->data(screen->model()->index(row, column)).toString();
    }

    // Clicks the title of `column` in the table's header.
    static void clickHeader(ReportScreen* screen, int column)
    {
        QHeaderView* header = screen->tableView()->horizontalHeader();
        // The section position is counted in the header's viewport, and so is the click sent
        // below. Four pixels in from the left edge lands inside the wanted column however wide it
        // is.
        const QPoint inside(header->sectionViewportPosition(column) + 4, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, inside);
        settle();
    }

    // Looks through the whole list of toasts and not just the newest. A test that expects the same
    // toast twice must call forgetToasts() in between, or the old one satisfies the second wait.
    bool waitForToast(const Toast& expected)
    {
        return waitUntil([&] { return toasts().contains(expected); });
    }

    // Gives bare file names, without their folder, from the export folders in turn. Tests compare
    // the list or its size before and after an action to see whether a file was written.
    static QStringList exportedFiles()
    {
        QStringList files;
        for (const QString& folder : ReportExporterService::exportFolders())
            files << QDir(folder).entryList({QStringLiteral("*_report_*")}, QDir::Files);
        return files;
    }

    // Set once in SetUp. The timestamps of the rows and the date texts the tests expect both come
    // from it, so they agree.
    QDate today;
};

const QString kDenied = QStringLiteral("You don't have permission to access this module.");
const QString kGenerated = QStringLiteral("Report generated for the selected range.");

} // namespace

// Opens the eight reports one after another and compares each with its row in the table of
// expected faces. The route, screen name, texts, columns, cards and row count are checked
// together, so a mix-up between two reports shows in the trace of the route it happened on.
TEST_F(ReportScreenTest, EachReportShowsItsTextsCardsAndColumnsOnTheShop)
{
    signIn();
    const QString todayLabel = QLocale(QLocale::English).toString(today, QStringLiteral("dd MMM yyyy"));
    // Figures traced from shop(): the daily average is 150 / 2 days = 75.00, and the best day is
    // today with 100 against 50. Stock value uses the sale price: 5 x 50 + 20 x 8 + 0 x 10 = 410.
    // Low Stock is 1 because Cola counts as out of stock, not low. Cost of goods is 2 x 30 + 5 x 5
    // = 85, leaving 65 of 150, or 43.3%. For invoices, the completed ORD1 is the 100 paid and the
    // pending ORD2 the 50 outstanding.
    const std::vector<ReportFace> faces = {
        {"/salesReportScreen",
         "salesReportScreen",
         "Sales Report",
         {"SKU", "Product Name", "Brand", "Category", "Sold Qty", "Sold Amount", "Instock Qty"},
         {"New Sales", "Total Orders", "Total Customers", "Units Sold"},
         {"150.00", "2", "2", "7"},
         2,
         "SKU / Product / Brand",
         "Sales Report",
         ""},
        {"/dailySalesReportScreen",
         "dailySalesReportScreen",
         "Daily Sales Summary",
         {"Date", "Orders", "Total Sales", "Cash", "Card"},
         {"Days Covered", "Best Day", "Average / Day"},
         {"2", todayLabel, "75.00"},
         2,
         "Date",
         "Daily Sales Summary",
         ""},
        {"/inventoryReportScreen",
         "inventoryReportScreen",
         "Inventory Report",
         {"SKU", "Product Name", "Category", "Brand", "Quantity", "Sale Price", "Stock Value", "Status"},
         {"Total Products", "Low Stock", "Stock Value"},
         {"3", "1", "410.00"},
         3,
         "SKU / Product / Brand",
         "Inventory Report",
         ""},
        {"/invoiceReportScreen",
         "invoiceReportScreen",
         "Invoice Report",
         {"Invoice No", "Customer", "Date", "Amount", "Payment", "Status"},
         {"Total Invoices", "Total Paid", "Outstanding"},
         {"2", "100.00", "50.00"},
         2,
         "Invoice / Customer / Status",
         "Invoice Report",
         ""},
        {"/profitLossReportScreen",
         "profitLossReportScreen",
         "Profit & Loss",
         {"Product Name", "Qty Sold", "Revenue", "Cost (COGS)", "Profit", "Margin %"},
         {"Revenue", "COGS", "Gross Profit", "Gross Margin"},
         {"150.00", "85.00", "65.00", "43.3%"},
         2,
         "Product Name",
         "Product Profit & Loss",
         "Period Purchases (info): 300.00"},
        {"/purchaseReportScreen",
         "purchaseReportScreen",
         "Purchase Report",
         {"Reference", "Supplier", "Date", "Total Amount", "Paid", "Due", "Status"},
         {"Total Purchases", "Total Amount", "Total Due"},
         {"1", "300.00", "200.00"},
         1,
         "Reference / Supplier / Status",
         "Purchase Report",
         ""},
        {"/supplierReportScreen",
         "supplierReportScreen",
         "Supplier Report",
         {"Name", "Phone", "Email", "City", "Total Purchased", "Due Amount"},
         {"Total Suppliers", "Total Purchased"},
         {"1", "300.00"},
         1,
         "Name / Phone / Email / City",
         "Supplier Report",
         ""},
        {"/customersReportScreen",
         "customersReportScreen",
         "Customers Report",
         {"Name", "Phone", "City", "Total Orders", "Total Spent", "Last Order"},
         {"Total Customers", "Revenue From Customers", "Top Spender"},
         {"2", "150.00", "Ali Khan"},
         2,
         "Name / Phone / City",
         "Customers Report",
         ""},
    };
    // Just the value "1" turns on the second pass below, which opens each report again in the
    // small window and so waits for another load.
    const bool screenshots = qEnvironmentVariable("VARNEK_SCREENSHOTS") == QLatin1String("1");
    for (const ReportFace& face : faces) {
        SCOPED_TRACE(face.route);
        ReportScreen* screen = open(QString::fromUtf8(face.route));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->objectName(), QString::fromUtf8(face.screenName));
        EXPECT_EQ(find<QLabel>(QStringLiteral("pageTitle"))->text(), QString::fromUtf8(face.title));
        EXPECT_EQ(find<QLabel>(QStringLiteral("pageSubtitle"))->text(),
                  QStringLiteral("Dashboard > ") + QString::fromUtf8(face.title));
        EXPECT_EQ(screen->sideMenu()->selectedItem(), QString::fromUtf8(face.title));
        EXPECT_EQ(headersOf(screen), face.headers);
        EXPECT_EQ(screen->cardLabels(), face.cards);
        EXPECT_EQ(screen->cardValues(), face.values);
        EXPECT_EQ(screen->model()->rowCount(), face.rows);
        EXPECT_EQ(screen->content(), Content::table);
        EXPECT_EQ(screen->searchField()->placeholderText(), QString::fromUtf8(face.hint));
        EXPECT_EQ(find<QLabel>(QStringLiteral("tableHeading"))->text(), QString::fromUtf8(face.heading));
        EXPECT_EQ(screen->noteText(), QString::fromUtf8(face.note));
        EXPECT_EQ(screen->errorText(), QString());
        // Opening a screen must also make its report the provider's active one, because the
        // provider is shared between the screens.
        EXPECT_EQ(reports().activeReport(), screen->config().type);
        // A report names its screen's route and the export's base the way the hub and the files do.
        EXPECT_EQ(reportRoute(screen->config().type), QString::fromUtf8(face.route));
        // Copied out of the screen's config, so the second opening below needs nothing more from
        // this screen.
        const QString fileBase = screen->config().fileBase;
        saveScreenshot(currentScreen()->window(), QStringLiteral("report_%1_1440x1024").arg(fileBase));
        if (screenshots) {
            open(QString::fromUtf8(face.route), kSmallWindow);
            saveScreenshot(currentScreen()->window(), QStringLiteral("report_%1_800x600").arg(fileBase));
        }
    }
}

TEST_F(ReportScreenTest, CellsAreWrittenAsTheirColumnsSayAndStatusesCarryTheirColours)
{
    signIn();
    // The rows are read by position here, so this part also fixes the order of an unsorted sales
    // report.
    ReportScreen* sales = open(QStringLiteral("/salesReportScreen"));
    // Newest order first: Tea, then Biscuit.
    EXPECT_EQ(cell(sales, 0, 0), QStringLiteral("T1"));
    EXPECT_EQ(cell(sales, 0, 1), QStringLiteral("Tea"));
    EXPECT_EQ(cell(sales, 0, 4), QStringLiteral("2"));
    EXPECT_EQ(cell(sales, 0, 5), QStringLiteral("100.00"));
    EXPECT_EQ(cell(sales, 0, 6), QStringLiteral("5"));

    ReportScreen* inventory = open(QStringLiteral("/inventoryReportScreen"));
    const ReportTableModel* model = inventory->model();
    // Statuses and colours are collected by product name, so these checks do not depend on the
    // order of the inventory rows.
    QMap<QString, QString> statuses;
    QMap<QString, QColor> colours;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString name = cell(inventory, row, 1);
        statuses[name] = cell(inventory, row, 7);
        // The status colour travels in DetailRole, next to the display text of the same cell.
        colours[name] = model->data(model->index(row, 7), RowTableModel::DetailRole).value<QColor>();
    }
    // Tea has 5 in stock with a limit of 5: a quantity equal to the limit is already low. Cola
    // also lies under its limit, but zero stock takes the other status.
    EXPECT_EQ(statuses.value(QStringLiteral("Tea")), QStringLiteral("Low Stock"));
    EXPECT_EQ(statuses.value(QStringLiteral("Cola")), QStringLiteral("Out of Stock"));
    EXPECT_EQ(statuses.value(QStringLiteral("Biscuit")), QStringLiteral("In Stock"));
    EXPECT_EQ(colours.value(QStringLiteral("Tea")), QColor(0xFFFF9800));
    EXPECT_EQ(colours.value(QStringLiteral("Cola")), QColor(0xFFD32F2F));
    EXPECT_EQ(colours.value(QStringLiteral("Biscuit")), QColor(0xFF2E7D32));

    ReportScreen* invoices = open(QStringLiteral("/invoiceReportScreen"));
    EXPECT_EQ(cell(invoices, 0, 0), QStringLiteral("ORD1"));
    EXPECT_EQ(cell(invoices, 0, 2), QLocale(QLocale::English).toString(today, QStringLiteral("dd MMM yyyy")));
    EXPECT_EQ(cell(invoices, 0, 3), QStringLiteral("100.00"));
    // Row 0 is the completed ORD1 in green and row 1 the pending ORD2 in orange, the same orange
    // as Low Stock in the inventory.
    EXPECT_EQ(invoices->model()->data(invoices->model()->index(0, 5), RowTableModel::DetailRole).value<QColor>(),
              QColor(0xFF2E7D32));
    EXPECT_EQ(invoices->model()->data(invoices->model()->index(1, 5), RowTableModel::DetailRole).value<QColor>(),
              QColor(0xFFFF9800));

    ReportScreen* profit = open(QStringLiteral("/profitLossReportScreen"));
    EXPECT_EQ(cell(profit, 0, 0), QStringLiteral("Tea"));
    // Tea sold 2 for 100 at a cost of 30 each: 100 - 60 = 40, which is 40.0% of the revenue.
    EXPECT_EQ(cell(profit, 0, 4), QStringLiteral("40.00"));
    EXPECT_EQ(cell(profit, 0, 5), QStringLiteral("40.0%"));
}

// Choosing a range and applying it are two steps. The date filter shows the pick at once, while
// the provider, the cards, the rows and the export period stay on the old range until "Generate
// Report" is clicked.
TEST_F(ReportScreenTest, APickedRangeWaitsForGenerateWhichConfirmsWithAToast)
{
    signIn();
    ReportScreen* screen = open(QStringLiteral("/salesReportScreen"));
    // Kept as text, to show further down that a pick alone does not change it.
    const QString period = screen->rangeSubtitle();
    const QString format = QStringLiteral("dd-MM-yyyy");
    EXPECT_EQ(period, QStringLiteral("Period: ") + today.addDays(-30).toString(format) + QStringLiteral(" - ") +
                          today.toString(format));

    // Yesterday holds ORD2 alone, so applying this range must take revenue from 150 to 50 and the
    // rows from 2 to 1.
    screen->dateFilter()->choose(DateRangePreset::yesterday);
    settle();
    const QString yesterday = today.addDays(-1).toString(format);
    EXPECT_EQ(DateRangeFilter::textOf(screen->dateFilter()->range()), yesterday + QStringLiteral(" - ") + yesterday);
    // Nothing follows the picked range yet: not the cards, the rows, nor the period of an export.
    EXPECT_FALSE(reports().isLoading());
    EXPECT_EQ(screen->cardValues().value(0), QStringLiteral("150.00"));
    EXPECT_EQ(screen->model()->rowCount(), 2);
    EXPECT_EQ(screen->rangeSubtitle(), period);
    EXPECT_TRUE(toasts().isEmpty());

    click(screen->generateButton());
    ASSERT_TRUE(waitForToast({AppNotifType::success, kGenerated}));
    // Read straight after the toast with no further wait, so the new figures have to be on the
    // screen by the time the toast appears.
    EXPECT_EQ(screen->cardValues().value(0), QStringLiteral("50.00"));
    EXPECT_EQ(screen->model()->rowCount(), 1);
    EXPECT_EQ(screen->rangeSubtitle(), QStringLiteral("Period: ") + yesterday + QStringLiteral(" - ") + yesterday);

    // Another report keeps the applied range; "Generate Report" without a pick reloads and confirms.
    forgetToasts();
    ReportScreen* invoices = open(QStringLiteral("/invoiceReportScreen"));
    EXPECT_EQ(invoices->cardValues().value(0), QStringLiteral("1"));
    // The applied range is shown in the filter of the new screen but is not a pick there, so
    // nothing is pending.
    EXPECT_EQ(invoices->pendingRange(), std::nullopt);
    EXPECT_EQ(DateRangeFilter::textOf(invoices->dateFilter()->range()), yesterday + QStringLiteral(" - ") + yesterday);
    click(invoices->generateButton());
    // The first toast had the same text and was forgotten before this screen opened, so this one
    // must come from the second click.
    ASSERT_TRUE(waitForToast({AppNotifType::success, kGenerated}));
    EXPECT_EQ(invoices->cardValues().value(0), QStringLiteral("1"));
}

TEST_F(ReportScreenTest, RefreshReloadsTheListsWithoutAToast)
{
    signIn();
    ReportScreen* screen = open(QStringLiteral("/customersReportScreen"));
    EXPECT_EQ(screen->cardValues(), QStringList({"2", "150.00", "Ali Khan"}));

    report_shop::Rows more;
    // Dated today and added to the rows already there: revenue becomes 150 + 400 = 550. The
    // customer's name is in lower case and still has to count for Sara Malik, whose 400 beats Ali
    // Khan's 100.
    more.orders = {report_shop::order(
        QStringLiteral("ORD4"), at(0, 11), 400, report_shop::json({saleLine(QStringLiteral("Tea"), 1, 400)}),
        QStringLiteral("Cash"), QStringLiteral("completed"), QStringLiteral("sara malik"))};
    report_shop::write(more);
    // A picked range is not applied by a refresh.
    screen->dateFilter()->choose(DateRangePreset::yesterday);
    // Had the refresh applied the picked range, just yesterday's 50 would be left and ORD4 would
    // not show.
    loadAfter([&] { click(screen->refreshButton()); });
    EXPECT_EQ(screen->cardValues(), QStringList({"2", "550.00", "Sara Malik"}));
    EXPECT_EQ(screen->content(), Content::table);
    EXPECT_TRUE(toasts().isEmpty());
}

// Goes through the outcomes of the three export buttons in one run: saved files, a failed print, a
// cancelled print, and a report with no rows to write.
TEST_F(ReportScreenTest, ExportsWriteTheShownRowsAndAnEmptyReportOnlyWarns)
{
    signIn();
    FakeReceiptPrinter printer(QDir::tempPath());
    DialogReceiptPrinter::setShared(&printer);
    ReportScreen* screen = open(QStringLiteral("/purchaseReportScreen"));

    click(screen->exportButton(ExportKind::csv));
    ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast()->kind, AppNotifType::success);
    EXPECT_TRUE(lastToast()->message.startsWith(QStringLiteral("Saved to ")));
    EXPECT_TRUE(lastToast()->message.contains(QStringLiteral("purchase_report_")));
    EXPECT_TRUE(lastToast()->message.endsWith(QStringLiteral(".csv")));

    forgetToasts();
    click(screen->exportButton(ExportKind::pdf));
    // The list was cleared before the click. Otherwise the toast of the CSV export would end this
    // wait before the PDF is done.
    ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
    EXPECT_EQ(lastToast()->kind, AppNotifType::success);
    EXPECT_TRUE(lastToast()->message.endsWith(QStringLiteral(".pdf")));
    // Taken after the CSV and the PDF, one file each. The end of the test compares with this list
    // to show that the empty report wrote nothing.
    const QStringList written = exportedFiles();
    EXPECT_EQ(written.size(), 2);

    // A failed print says so; a cancelled one says nothing.
    forgetToasts();
    printer.setAnswer(FakeReceiptPrinter::Answer::Fail);
    click(screen->exportButton(ExportKind::print));
    ASSERT_TRUE(waitForToast({AppNotifType::error, QStringLiteral("Print failed.")}));
    forgetToasts();
    printer.setAnswer(FakeReceiptPrinter::Answer::Cancel);
    // A cancelled print gives no toast to wait for, so the test waits for the printer's call count
    // to go up by one instead.
    const int calls = printer.calls();
    click(screen->exportButton(ExportKind::print));
    ASSERT_TRUE(waitUntil([&] { return printer.calls() == calls + 1; }));
    // Gives a toast that should not come the time to show up before the list is checked.
    settle();
    EXPECT_TRUE(toasts().isEmpty());

    // A search that leaves no row shows the empty state, and no button writes anything.
    retype(screen->searchField(), QStringLiteral("no such purchase"));
    settle();
    EXPECT_EQ(screen->content(), Content::empty);
    EXPECT_NE(find<QLabel>(QStringLiteral("emptyText")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("emptyText"))->text(), QStringLiteral("No records for the selected range"));
    for (ExportKind kind : {ExportKind::pdf, ExportKind::csv, ExportKind::print}) {
        forgetToasts();
        click(screen->exportButton(kind));
        ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
        EXPECT_EQ(*lastToast(), (Toast{AppNotifType::warning, QStringLiteral("No records to export.")}));
    }
    EXPECT_EQ(exportedFiles(), written);
    // Still just the cancelled print on top of the earlier count: printing the empty report must
    // not reach the printer.
    EXPECT_EQ(printer.calls(), calls + 1);
}

TEST_F(ReportScreenTest, AListThatFailsToLoadShowsTheErrorRowAboveWhatDidLoad)
{
    signIn();
    // Profit and loss reads the purchases beside the orders: without them the lines still show.
    ReportScreen* screen = open(QStringLiteral("/profitLossReportScreen"));
    EXPECT_EQ(screen->errorText(), QString());
    const DbHandle db = await(DatabaseService::instance().database());
    // The table is dropped after the first load went well, so the error checked below can only
    // come from the refresh. Both awaits finish before the click, so the load cannot run ahead of
    // the drop.
    await(db->run([](QSqlDatabase& connection) {
        QSqlQuery(connection).exec(QStringLiteral("DROP TABLE purchases"));
        return true;
    }));
    loadAfter([&] { click(screen->refreshButton()); });
    EXPECT_EQ(screen->errorText(), QStringLiteral("Could not load: purchases. Please try again."));
    EXPECT_EQ(screen->content(), Content::table);
    // Revenue comes from the orders, which still load, so it keeps its 150.00 while the purchases
    // are missing.
    EXPECT_EQ(screen->cardValues().value(0), QStringLiteral("150.00"));
}

// The search text belongs to the provider and not to the screen, so it follows the user from one
// report to the next and filters there as well.
TEST_F(ReportScreenTest, TheSearchFieldOpensWithTheSearchTheProviderHolds)
{
    signIn();
    ReportScreen* sales = open(QStringLiteral("/salesReportScreen"));
    EXPECT_EQ(sales->searchField()->text(), QString());
    retype(sales->searchField(), QStringLiteral("tea"));
    settle();
    EXPECT_EQ(reports().search(), QStringLiteral("tea"));
    EXPECT_EQ(sales->model()->rowCount(), 1);
    // The search narrows the rows and the units, not the range's figures.
    EXPECT_EQ(sales->cardValues(), QStringList({"150.00", "2", "2", "2"}));

    ReportScreen* profit = open(QStringLiteral("/profitLossReportScreen"));
    EXPECT_EQ(profit->searchField()->text(), QStringLiteral("tea"));
    EXPECT_EQ(profit->model()->rowCount(), 1);
    retype(profit->searchField(), QStringLiteral("bis"));
    settle();
    EXPECT_EQ(reports().search(), QStringLiteral("bis"));
    // "bis" finds "Biscuit": the search takes part of a name and ignores case.
    EXPECT_EQ(cell(profit, 0, 0), QStringLiteral("Biscuit"));
}

TEST_F(ReportScreenTest, TheSortArrowShowsOnlyOnAColumnOfTheReportsOwnKey)
{
    signIn();
    ReportScreen* sales = open(QStringLiteral("/salesReportScreen"));
    ReportHeaderView* header = sales->headerView();
    for (int column = 0; column < sales->model()->columnCount(); ++column)
        EXPECT_EQ(header->arrow(column), ReportHeaderView::Arrow::neutral);

    // The first click sorts upwards, so Tea with 2 sold comes before Biscuit with 5; the second
    // click on the same column turns the order round.
    clickHeader(sales, 4);
    EXPECT_EQ(reports().sortKey(), QStringLiteral("soldQty"));
    EXPECT_EQ(header->arrow(4), ReportHeaderView::Arrow::up);
    EXPECT_EQ(cell(sales, 0, 1), QStringLiteral("Tea"));
    clickHeader(sales, 4);
    EXPECT_EQ(header->arrow(4), ReportHeaderView::Arrow::down);
    EXPECT_EQ(cell(sales, 0, 1), QStringLiteral("Biscuit"));
    EXPECT_EQ(header->arrow(1), ReportHeaderView::Arrow::neutral);

    // The customers have no "soldQty": no column shows an active arrow.
    ReportScreen* customers = open(QStringLiteral("/customersReportScreen"));
    // The provider still holds "soldQty" at this point. The model answers -1 because none of its
    // columns has that key.
    EXPECT_EQ(customers->model()->sortedColumn(), -1);
    for (int column = 0; column < customers->model()->columnCount(); ++column)
        EXPECT_EQ(customers->headerView()->arrow(column), ReportHeaderView::Arrow::neutral);

    // A key both reports have carries its arrow over.
    ReportScreen* invoices = open(QStringLiteral("/invoiceReportScreen"));
    // The last sort was downwards. A click on a column with another key starts upwards again, as
    // the arrow on the purchases shows below.
    clickHeader(invoices, 2);
    EXPECT_EQ(reports().sortKey(), QStringLiteral("date"));
    ReportScreen* purchases = open(QStringLiteral("/purchaseReportScreen"));
    EXPECT_EQ(purchases->model()->sortedColumn(), 2);
    EXPECT_EQ(purchases->headerView()->arrow(2), ReportHeaderView::Arrow::up);
}

TEST_F(ReportScreenTest, TheInventoryCategoryNarrowsTheRowsButNotTheCards)
{
    signIn();
    ReportScreen* screen = open(QStringLiteral("/inventoryReportScreen"));
    ChoiceMenu* menu = screen->categoryMenu();
    ASSERT_NE(menu, nullptr);
    // "All" comes first, followed by one entry per category, although Drinks has two products.
    EXPECT_EQ(menu->values(), QStringList({"All", "Drinks", "Snacks"}));
    EXPECT_EQ(menu->value(), QStringLiteral("All"));

    choose(menu, QStringLiteral("Drinks"));
    settle();
    EXPECT_EQ(reports().inventoryCategory(), QStringLiteral("Drinks"));
    EXPECT_EQ(screen->model()->rowCount(), 2);
    // Drinks keeps Tea and Cola, so cards that followed the choice would read 2 products and
    // 250.00.
    EXPECT_EQ(screen->cardValues(), QStringList({"3", "1", "410.00"}));

    // The choice outlives the screen; the other reports have no drop-down.
    ReportScreen* again = open(QStringLiteral("/inventoryReportScreen"));
    EXPECT_EQ(again->categoryMenu()->value(), QStringLiteral("Drinks"));
    EXPECT_EQ(again->model()->rowCount(), 2);
    EXPECT_EQ(open(QStringLiteral("/salesReportScreen"))->categoryMenu(), nullptr);
}

// The guard sits on the routes: a refused push returns false, leaves the current screen in place
// and warns. The user does hold the sales right, which must not be enough for the sales report.
TEST_F(ReportScreenTest, AUserWithoutTheReportsRightIsRefusedOnEveryReportRoute)
{
    signIn(userRoles::staff, {{permissionModules::reports, false}, {permissionModules::sales, true}});
    QList<Navigator::Route> routes = RouteTable::getRoutes(app.context);
    routes << placeholderRoute(QStringLiteral("/start"));
    // The plain start page gives the navigator a screen to stay on. openRoute() is used directly
    // because this page is not a report and starts no load to wait for.
    openRoute(QStringLiteral("/start"), routes);
    QWidget* start = currentScreen();
    for (ReportType type : reportType::all()) {
        SCOPED_TRACE(reportRoute(type).toStdString());
        // The refusal reads the same for every report, so an old toast would hide a route that
        // gives none.
        forgetToasts();
        EXPECT_FALSE(navigator()->pushNamed(reportRoute(type)));
        EXPECT_EQ(currentScreen(), start);
        EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, kDenied}));
    }
}

TEST_F(ReportScreenTest, AUserWithTheReportsRightOpensEveryReportRoute)
{
    signIn(userRoles::staff, {{permissionModules::reports, true}});
    QList<Navigator::Route> routes = RouteTable::getRoutes(app.context);
    routes << placeholderRoute(QStringLiteral("/start"));
    openRoute(QStringLiteral("/start"), routes);
    for (ReportType type : reportType::all()) {
        SCOPED_TRACE(reportRoute(type).toStdString());
        // Replaces the current screen instead of pushing, so the reports do not pile up on the
        // stack.
        EXPECT_TRUE(navigator()->replaceNamed(reportRoute(type)));
        auto* screen = qobject_cast<ReportScreen*>(currentScreen());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->config().type, type);
    }
    // The loop moves on without waiting for the loads its screens start, so the test waits here
    // before the teardown begins.
    ASSERT_TRUE(waitUntil([&] { return !reports().isLoading(); }));
}

TEST_F(ReportScreenTest, AFileThatCannotBeWrittenSaysExportFailed)
{
    signIn();
    ReportScreen* screen = open(QStringLiteral("/supplierReportScreen"));
    // A file stands where each folder should be, so none can be made or written.
    for (const QString& folder : ReportExporterService::exportFolders()) {
        // Removes the folder with whatever it holds, because a file cannot be created under a name
        // a folder already has. The next line makes sure the parent folder exists to hold that
        // file.
        QDir(folder).removeRecursively();
        QDir().mkpath(QFileInfo(folder).path());
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    for (ExportKind kind : {ExportKind::csv, ExportKind::pdf}) {
        forgetToasts();
        click(screen->exportButton(kind));
        ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
        EXPECT_EQ(*lastToast(), (Toast{AppNotifType::error, QStringLiteral("Export failed.")}));
    }
}

// A load or an export may outlast the screen that started it. The work itself still finishes, but
// its toast must not appear over the next screen.
TEST_F(ReportScreenTest, AScreenLeftBeforeItsLoadOrExportEndsShowsNoToast)
{
    signIn();
    ReportScreen* screen = open(QStringLiteral("/salesReportScreen"));
    loadAfter([&] {
        click(screen->generateButton());
        // Leaves the sales screen right after the click, before its load can report back. A failed
        // ASSERT inside this lambda ends the lambda and not the test, so the screen is checked
        // again after it.
        ASSERT_TRUE(navigator()->replaceNamed(QStringLiteral("/supplierReportScreen")));
    });
    // The old pointer belongs to the screen that was just replaced, so it is set to the current
    // one before it is used again.
    screen = qobject_cast<ReportScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !reports().isLoading(); }));
    settle();
    EXPECT_TRUE(toasts().isEmpty());

    const QStringList before = exportedFiles();
    click(screen->exportButton(ExportKind::csv));
    ASSERT_TRUE(navigator()->replaceNamed(QStringLiteral("/invoiceReportScreen")));
    // With no toast to go by, the new file is the sign that the export ran to its end after its
    // screen was left.
    ASSERT_TRUE(waitUntil([&] { return exportedFiles().size() == before.size() + 1; }));
    settle();
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(ReportScreenTest, AReportShownAgainIsTheProvidersActiveReportAgain)
{
    signIn();
    QList<Navigator::Route> routes = RouteTable::getRoutes(app.context);
    routes << placeholderRoute(QStringLiteral("/above"));
    // Calls openRoute() itself because open() cannot take the extra "/above" route.
    loadAfter([&] { openRoute(QStringLiteral("/invoiceReportScreen"), routes); });
    EXPECT_EQ(reports().activeReport(), ReportType::invoice);

    ASSERT_TRUE(navigator()->pushNamed(QStringLiteral("/above")));
    // Stands in for another report becoming active while the invoice screen is covered. Popping
    // back must make that screen claim its own report again.
    reports().setActiveReport(ReportType::customers);
    ASSERT_TRUE(navigator()->pop());
    settle();
    EXPECT_EQ(reports().activeReport(), ReportType::invoice);
}

TEST_F(ReportScreenTest, TheGrossProfitIconTurnsRedBelowZero)
{
    signIn();
    report_shop::Rows dear;
    // Sells 100 Cola for 10 in total. At a cost of 4 each that is 400 of cost against 10 of
    // revenue, enough to push the whole report into a loss.
    dear.orders = {report_shop::order(QStringLiteral("ORD9"), at(0, 12), 10,
                                      report_shop::json({saleLine(QStringLiteral("Cola"), 100, 10)}),
                                      QStringLiteral("Cash"), QStringLiteral("completed"), QStringLiteral("Ali Khan"))};
    ReportScreen* screen = open(QStringLiteral("/profitLossReportScreen"));
    // Finds the card by its "cardTitle" property and gives its icon colour as text. It searches
    // afresh on each call, so it does not rely on the cards staying the same widgets over a
    // refresh. With no such card it returns an empty string, which matches neither colour.
    const auto grossProfitIcon = [&] {
        for (QWidget* card : findAll<QWidget>()) {
            if (card->property("cardTitle").toString() == QStringLiteral("Gross Profit"))
                return card->findChild<QLabel*>(QStringLiteral("statIcon"))->property("iconColour").toString();
        }
        return QString();
    };
    EXPECT_EQ(grossProfitIcon(), QColor(0xFF2E7D32).name());
    // Written after the green icon was checked, so the same screen goes from a profit of 65 to a
    // loss.
    report_shop::write(dear);
    loadAfter([&] { click(screen->refreshButton()); });
    // Revenue 160, cost 85 + 400.
    EXPECT_EQ(screen->cardValues(), QStringList({"160.00", "485.00", "-325.00", "-203.1%"}));
    EXPECT_EQ(grossProfitIcon(), QColor(0xFFD32F2F).name());
}

// Reads the text back out of the saved and the printed PDF, and is skipped where the pdftotext
// tool is missing.
TEST_F(ReportScreenTest, EachReportExportsUnderItsOwnTitleAndBaseWithThePeriodWhereItHasOne)
{
    if (!pdfTools::has(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    signIn();
    struct ExportFace
    {
        const char* route;
        const char* title;
        const char* fileBase;
        // False for the inventory and supplier reports, whose output must not contain the period
        // text even though the screen can give one.
        bool period;
    };
    const std::vector<ExportFace> faces = {
        {"/salesReportScreen", "Sales Report", "sales_report", true},
        {"/dailySalesReportScreen", "Daily Sales Summary", "daily_sales_report", true},
        {"/inventoryReportScreen", "Inventory Report", "inventory_report", false},
        {"/invoiceReportScreen", "Invoice Report", "invoice_report", true},
        {"/profitLossReportScreen", "Profit & Loss Report", "profit_loss_report", true},
        {"/purchaseReportScreen", "Purchase Report", "purchase_report", true},
        {"/supplierReportScreen", "Supplier Report", "supplier_report", false},
        {"/customersReportScreen", "Customers Report", "customers_report", true},
    };
    // Declared before the printer that writes into it, so the folder is removed after the printer
    // is gone.
    QTemporaryDir printed;
    FakeReceiptPrinter printer(printed.path());
    DialogReceiptPrinter::setShared(&printer);
    for (const ExportFace& face : faces) {
        SCOPED_TRACE(face.route);
        ReportScreen* screen = open(QString::fromUtf8(face.route));
        const QString period = screen->rangeSubtitle();
        forgetToasts();
        click(screen->exportButton(ExportKind::pdf));
        ASSERT_TRUE(waitUntil([&] { return lastToast().has_value(); }));
        const QString prefix = QStringLiteral("Saved to Downloads/");
        ASSERT_TRUE(lastToast()->message.startsWith(prefix)) << lastToast()->message.toStdString();
        // The toast names the file under "Downloads/"; what follows is the bare file name, which
        // is then looked up in the first export folder.
        const QString file = lastToast()->message.mid(prefix.size());
        EXPECT_TRUE(file.startsWith(QString::fromUtf8(face.fileBase) + QLatin1Char('_'))) << file.toStdString();
        const QString pdf = pdfTools::text(QDir(ReportExporterService::exportFolders().value(0)).filePath(file));
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(face.title)));
        EXPECT_EQ(pdf.contains(period), face.period);

        const int calls = printer.calls();
        click(screen->exportButton(ExportKind::print));
        // Compares the number of printed files with the number of calls, which works because each
        // earlier call in this test also printed a file.
        ASSERT_TRUE(waitUntil([&] { return printer.printed().size() == calls + 1; }));
        const QString print = pdfTools::text(printer.printed().last());
        EXPECT_TRUE(print.contains(QString::fromUtf8(face.title)));
        EXPECT_EQ(print.contains(period), face.period);
    }
}

// Adds 60 products to the 3 of the shop and checks that the table stays shorter than its 63 rows
// and scrolls, instead of growing with them.
TEST_F(ReportScreenTest, ALongReportScrollsInsideItsTable)
{
    signIn();
    report_shop::Rows many;
    for (int i = 1; i <= 60; ++i)
        many.products << report_shop::product(QStringLiteral("S%1").arg(i), QStringLiteral("Soap %1").arg(i),
                                              QStringLiteral("Care"), i, 0, 1, 2);
    report_shop::write(many);
    ReportScreen* screen = open(QStringLiteral("/inventoryReportScreen"));
    ASSERT_EQ(screen->model()->rowCount(), 63);
    RowTableView* view = screen->tableView();
    EXPECT_GT(view->maximumVisibleRows(), 0);
    // A limit of 63 or more would let the table show all its rows and never need its own scroll
    // bar.
    EXPECT_LT(view->maximumVisibleRows(), 63);
    EXPECT_LT(view->height(), 63 * view->rowHeight(0));
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}
