/*
 * Drives the report builder screen over a database and checks what the user sees: toasts, labels,
 * the result table, exported files and print jobs. A typical test writes a small shop, opens the
 * screen through the application's routes, generates a report and compares the outcome. Loads run
 * on the database worker, so the helpers wait for the provider's change signal and its loading
 * flag instead of reading results at once. Tests about unfinished loads block that worker with a
 * semaphore and must release it before waiting for a load to end. The clock is set to 15 January
 * 2026, which determines both the date ranges and the names of exported files.
 */
#include "gui/dashboard_screen/reports/report_builder_screen.h"

#include "core/platform/app_paths.h"
#include "core/providers/reports_provider.h"
#include "core/services/report_exporter_service.h"
#include "gui/platform/dialog_receipt_printer.h"
#include "gui/shell/route_table.h"
#include "gui/shell/side_menu.h"
#include "gui/widgets/date_range_filter.h"
#include "gui/widgets/date_range_picker_dialog.h"
#include "gui/widgets/elided_label.h"
#include "support/fake_receipt_printer.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"
#include "support/pdf_tools.h"
#include "support/report_shop.h"
#include "support/test_environment.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace screen_testing;

// Builds one order line as JSON with a null product id. The unit price is derived from the total,
// for example 50 / 2 = 25, and a quantity of 0 gives a price of 0 instead of a division by zero.
QJsonObject builderLine(const QString& name, int quantity, double total)
{
    return {{QStringLiteral("productId"), QJsonValue()},
            {QStringLiteral("productName"), name},
            {QStringLiteral("price"), quantity == 0 ? 0 : total / quantity},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("lineDiscount"), 0},
            {QStringLiteral("total"), total},
            {QStringLiteral("type"), QStringLiteral("product")}};
}

// A shop whose sales fall in the builder's first range (16 December 2025 to 15 January 2026):
// `count` products, each sold once on 10 January.
report_shop::Rows builderShop(int count)
{
    report_shop::Rows rows;
    for (int i = 1; i <= count; ++i) {
        // The number is padded to two digits, so the second product is "Product 02".
        const QString name =
            i == 1 ? QStringLiteral("Tea") : QStringLiteral("Product %1").arg(i, 2, 10, QLatin1Char('0'));
        // Totals grow by 10 from 50: Tea sells for 50 and Product 02 for 60, which makes the
        // 110.00 that the summary test expects for a shop of two.
        const double total = 40.0 + i * 10;
        rows.products << report_shop::product(QStringLiteral("SKU%1").arg(i), name,
                                              i % 2 ? QStringLiteral("Drinks") : QStringLiteral("Snacks"), 10 + i, 5,
                                              total / 4, total / 2);
        // The hour is 8 + i % 12, so it stays between 08 and 19 and every order remains on 10
        // January however many there are. Every third order is paid by card.
        rows.orders << report_shop::order(
            QStringLiteral("ORD%1").arg(i),
            QStringLiteral("2026-01-10T%1:00:00.000").arg(8 + i % 12, 2, 10, QLatin1Char('0')), total,
            report_shop::json({builderLine(name, 2, total)}), i % 3 ? QStringLiteral("Cash") : QStringLiteral("Card"),
            QStringLiteral("completed"), QStringLiteral("Customer %1").arg(i));
    }
    return rows;
}

// The builder over the application's routes, an owner signed in.
class ReportBuilderScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Local time, so the builder's days are these whatever the machine's zone.
        clock.set(QDateTime(QDate(2026, 1, 15), QTime(10, 0), Qt::LocalTime));
        signIn();
    }

    // A test's fake printer is a local of its body and is already destroyed here, so the shared
    // pointer to it must be cleared before the rest is torn down.
    void TearDown() override
    {
        DialogReceiptPrinter::setShared(nullptr);
        ScreenTest::TearDown();
    }

    ReportsProvider& reports() { return app.context.reports(); }
    // Adds a bare route to the application's own, so a test can leave the builder for a screen
    // that does nothing.
    QList<Navigator::Route> routes() { return RouteTable::getRoutes(app.context) << placeholderRoute(kElsewhere); }

    // Holds the database worker until `release`, so the loads queued meanwhile wait.
    void holdWorker()
    {
        // The handle is fetched before the blocking job is queued. The job then waits on the
        // semaphore inside the worker, and its task is kept so that releaseWorker can await its
        // end.
        const DbHandle db = await(DatabaseService::instance().database());
        m_holding.emplace(db->run([this](QSqlDatabase&) { m_gate.acquire(); }));
    }
    // Needs a preceding holdWorker, because it awaits the stored task. It returns once the
    // blocking job has ended; loads queued behind that job may still be running, so callers wait
    // for those themselves.
    void releaseWorker()
    {
        m_gate.release();
        await(std::move(*m_holding));
        m_holding.reset();
    }

    // Opens the builder and waits for the load of its first frame to end.
    ReportBuilderScreen* open(QSize size = kWideWindow)
    {
        // The spy is created before the route opens so that no signal is missed. Waiting for two
        // notifications matters because isLoading is also false before the load has begun, and
        // that flag alone could end the wait too early.
        QSignalSpy notified(&reports(), &ReportsProvider::changed);
        auto* screen = qobject_cast<ReportBuilderScreen*>(openRoute(ReportBuilderScreen::routeName(), routes(), size));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(waitUntil([&] { return notified.count() >= 2 && !reports().isLoading(); }));
        settle();
        return screen;
    }

    QPushButton* button(const QString& name) const { return find<QPushButton>(name); }
    QString labelText(const QString& name) const
    {
        // A missing label gives a readable text that matches no expected value, so the comparison
        // fails with a clear message instead of dereferencing null.
        const QLabel* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<not shown>");
    }
    bool shown(const QString& name) const { return find<QWidget>(name) != nullptr; }

    void chooseReport(const QString& label) { choose(find<QComboBox>(QStringLiteral("reportTypeBox")), label); }

    // Runs `action` and waits for the toast it ends with.
    void andWaitForToast(const std::function<void()>& action)
    {
        // Old toasts are dropped before the action, or one of them would satisfy the wait at once.
        // The action has to end in a toast; for one that shows none, the wait runs out and fails.
        forgetToasts();
        action();
        ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty() && !reports().isLoading(); }));
        settle();
    }

    void generate()
    {
        andWaitForToast([&] { click(button(QStringLiteral("generateButton"))); });
    }

    // Picks a preset of the date filter as the user does, then lets the load it starts end.
    void pickRange(DateRangePreset preset)
    {
        // As in open, two notifications mark the start and the end of the load. This suits a range
        // change made before any generation, when no toast announces the end.
        QSignalSpy notified(&reports(), &ReportsProvider::changed);
        find<DateRangeFilter>()->choose(preset);
        ASSERT_TRUE(waitUntil([&] { return notified.count() >= 2 && !reports().isLoading(); }));
        settle();
    }

    static Toast success(const QString& text) { return {AppNotifType::success, text}; }
    static Toast warning(const QString& text) { return {AppNotifType::warning, text}; }
    static Toast error(const QString& text) { return {AppNotifType::error, text}; }

    // An export's stamp: the test clock's local time now.
    QString stamp() const { return clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")); }

    static QString downloaded(const QString& name) { return QDir(AppPaths::downloadsDir()).filePath(name); }

    static inline const QString kElsewhere = QStringLiteral("/builderTestElsewhere");

private:
    // Starts without permits, so the job's acquire blocks until releaseWorker adds one.
    QSemaphore m_gate;
    // Holds a task only between holdWorker and releaseWorker.
    std::optional<QCoro::Task<void>> m_holding;
};

} // namespace

TEST_F(ReportBuilderScreenTest, OpensWithTheSpinnerWhileTheListsLoadThenThePlaceholder)
{
    // The first frame's load cannot end while the worker is held.
    holdWorker();
    // The route is opened directly because the open helper waits for the first load to end, which
    // cannot happen while the worker is held.
    auto* screen = qobject_cast<ReportBuilderScreen*>(openRoute(ReportBuilderScreen::routeName(), routes()));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return reports().isLoading(); }));
    EXPECT_EQ(reports().activeReport(), ReportType::sales);
    EXPECT_TRUE(shown(QStringLiteral("builderSpinner")));
    EXPECT_FALSE(shown(QStringLiteral("placeholderTitle")));
    // Generating is blocked during the first load and allowed again once it has ended, as checked
    // further down.
    EXPECT_FALSE(button(QStringLiteral("generateButton"))->isEnabled());
    EXPECT_EQ(find<QComboBox>(QStringLiteral("reportTypeBox"))->currentText(), QStringLiteral("Sales Report"));
    EXPECT_EQ(screen->sideMenu()->selectedItem(), QStringLiteral("Reports"));

    releaseWorker();
    ASSERT_TRUE(waitUntil([&] { return !reports().isLoading(); }));
    settle();
    EXPECT_FALSE(shown(QStringLiteral("builderSpinner")));
    EXPECT_EQ(labelText(QStringLiteral("placeholderTitle")), QStringLiteral("Build any report"));
    EXPECT_EQ(labelText(QStringLiteral("placeholderText")),
              QStringLiteral("Choose a report and date range, then tap \"Generate\"."));
    EXPECT_TRUE(button(QStringLiteral("generateButton"))->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("resultSlot")));
    EXPECT_FALSE(shown(QStringLiteral("errorRow")));
    EXPECT_EQ(find<QComboBox>(QStringLiteral("reportTypeBox"))->count(), 8);
    // The default range spans 31 days with both ends counted: 16 days from 16 to 31 December and
    // 15 in January.
    EXPECT_EQ(find<DateRangeFilter>()->rangeText()->fullText(), QStringLiteral("16-12-2025 - 15-01-2026"));
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(screen->isGenerated());
}

// Checks a sales report for two products all the way from the click to the table cells.
TEST_F(ReportBuilderScreenTest, GeneratesTheChosenReportWithItsSummaryTableAndToast)
{
    report_shop::write(builderShop(2));
    ReportBuilderScreen* screen = open();
    generate();
    EXPECT_EQ(toasts(), QList<Toast>({success(QStringLiteral("Sales Report generated • 2 records"))}));
    EXPECT_EQ(labelText(QStringLiteral("resultTitle")), QStringLiteral("Sales Report"));
    // 50 for Tea plus 60 for Product 02 gives 110.00.
    EXPECT_EQ(labelText(QStringLiteral("resultSummary")), QStringLiteral("2 products • Sales 110.00"));
    EXPECT_FALSE(shown(QStringLiteral("placeholderTitle")));
    EXPECT_FALSE(shown(QStringLiteral("emptyState")));
    auto* table = find<QTableView>(QStringLiteral("resultTable"));
    ASSERT_NE(table, nullptr);
    const QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->columnCount(), int(ReportsProvider::salesHeaders().size()));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Product Name"));
    // Names are sorted before comparing, so the test does not depend on the order of the rows.
    QStringList names{model->index(0, 1).data().toString(), model->index(1, 1).data().toString()};
    names.sort();
    EXPECT_EQ(names, QStringList({"Product 02", "Tea"}));
    // The table is for reading only: clicking a header must not reorder the rows, and no cell can
    // be selected.
    EXPECT_TRUE(table->isSortingEnabled() == false);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_TRUE(screen->isGenerated());
}

// An empty report still counts as generated, with a success toast and a summary of zeros, but it
// offers no table and nothing to export.
TEST_F(ReportBuilderScreenTest, ReportsWithNothingToShowGiveTheirSummaryAndTheEmptyState)
{
    // A shop with nothing stored yet.
    struct EmptyCase
    {
        const char* report;
        QString summary;
        QString toast;
    };
    const std::vector<EmptyCase> cases = {
        {"Inventory Report", QStringLiteral("0 products • Stock value 0.00"),
         QStringLiteral("Inventory Report generated • 0 records")},
        {"Profit & Loss", QStringLiteral("Revenue 0.00 • Gross profit 0.00"),
         QStringLiteral("Profit & Loss generated • 0 records")},
    };
    // One screen serves all cases, so the second report also has to replace the title and summary
    // of the first.
    open();
    for (const EmptyCase& entry : cases) {
        SCOPED_TRACE(entry.report);
        chooseReport(QString::fromUtf8(entry.report));
        generate();
        EXPECT_EQ(toasts(), QList<Toast>({success(entry.toast)}));
        EXPECT_EQ(labelText(QStringLiteral("resultTitle")), QString::fromUtf8(entry.report));
        EXPECT_EQ(labelText(QStringLiteral("resultSummary")), entry.summary);
        EXPECT_EQ(labelText(QStringLiteral("emptyStateText")),
                  QStringLiteral("No data for this report in the selected range"));
        EXPECT_FALSE(shown(QStringLiteral("resultTable")));
        for (const QString& name : {QStringLiteral("exportPdfButton"), QStringLiteral("exportCsvButton"),
                                    QStringLiteral("exportPrintButton")}) {
            SCOPED_TRACE(name.toStdString());
            forgetToasts();
            click(button(name));
            // The warning is shown without a load, so letting the events settle is enough here.
            settle();
            EXPECT_EQ(toasts(), QList<Toast>({warning(QStringLiteral("Nothing to export. Generate a report first."))}));
        }
    }
    // Looks at the folder itself, so a file written in spite of the warning would be noticed.
    EXPECT_TRUE(QDir(AppPaths::downloadsDir()).entryList(QDir::Files).isEmpty());
}

// Export works from the stored result, not from the drop-down. The type changes to customers as
// soon as it is chosen, while the title, the file name and the contents stay those of the sales
// report.
TEST_F(ReportBuilderScreenTest, ExportsTheReportGeneratedLastWhateverTheDropDownShowsNow)
{
    report_shop::write(builderShop(2));
    ReportBuilderScreen* screen = open();
    generate();
    chooseReport(QStringLiteral("Customers Report"));
    EXPECT_EQ(screen->type(), ReportType::customers);
    // Choosing alone generates nothing: the sales report stays on display.
    settle();
    EXPECT_EQ(labelText(QStringLiteral("resultTitle")), QStringLiteral("Sales Report"));

    andWaitForToast([&] { click(button(QStringLiteral("exportPdfButton"))); });
    // With the clock at 10:00 on 15 January the name is "sales_report_2026-01-15 10-00-00.pdf".
    const QString file = QStringLiteral("sales_report_") + stamp() + QStringLiteral(".pdf");
    EXPECT_EQ(toasts(), QList<Toast>({success(QStringLiteral("Saved to Downloads/") + file)}));
    ASSERT_TRUE(QFileInfo::exists(downloaded(file)));
    // The text can be read only where pdftotext is installed; elsewhere the test stops at the
    // file's existence.
    if (pdfTools::has(QStringLiteral("pdftotext"))) {
        const QString text = pdfTools::text(downloaded(file));
        // The pattern allows any run of white space around the bullet, since text extraction need
        // not keep the spacing of the page.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Sales Report\\s+•\\s+16-12-2025 - 15-01-2026"))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Tea")));
        EXPECT_FALSE(text.contains(QStringLiteral("Customers Report")));
    }
}

TEST_F(ReportBuilderScreenTest, ExportsTheProfitAndLossAsCsvUnderItsOwnBaseName)
{
    report_shop::write(builderShop(2));
    open();
    chooseReport(QStringLiteral("Profit & Loss"));
    generate();
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().first().kind, AppNotifType::success);
    andWaitForToast([&] { click(button(QStringLiteral("exportCsvButton"))); });
    // The base name is "profit_loss", without the ampersand and spaces of the label "Profit &
    // Loss".
    const QString file = QStringLiteral("profit_loss_") + stamp() + QStringLiteral(".csv");
    EXPECT_EQ(toasts(), QList<Toast>({success(QStringLiteral("Saved to Downloads/") + file)}));
    QFile csv(downloaded(file));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // The header line must equal the plain join with commas, which also means that no header is
    // quoted.
    EXPECT_EQ(QString::fromUtf8(lines.first()), ReportsProvider::profitLossHeaders().join(QLatin1Char(',')));
    // The header line, two products and the end of the last line.
    EXPECT_EQ(lines.size(), 4);
}

// The report itself generates normally; only writing it fails, and both file formats must answer
// with the same message.
TEST_F(ReportBuilderScreenTest, AFileThatCannotBeWrittenSaysExportFailed)
{
    report_shop::write(builderShop(2));
    open();
    generate();
    // A file stands where each folder should be, so none can be made or written.
    for (const QString& folder : ReportExporterService::exportFolders()) {
        // The folder is removed first and its parent made, so that a file can take the folder's
        // own name. The file remains on disk after the QFile object closes at the end of each
        // pass.
        QDir(folder).removeRecursively();
        QDir().mkpath(QFileInfo(folder).path());
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    for (const QString& name : {QStringLiteral("exportPdfButton"), QStringLiteral("exportCsvButton")}) {
        SCOPED_TRACE(name.toStdString());
        andWaitForToast([&] { click(button(name)); });
        EXPECT_EQ(toasts(), QList<Toast>({error(QStringLiteral("Export failed."))}));
    }
}

TEST_F(ReportBuilderScreenTest, PrintsTheReportAndSaysSoOnlyWhenThePrintFails)
{
    report_shop::write(builderShop(2));
    // Declared in the test body so that it outlives every click below; TearDown drops the shared
    // pointer to it.
    FakeReceiptPrinter printer{QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("printed"))};
    DialogReceiptPrinter::setShared(&printer);
    open();
    generate();
    struct PrintCase
    {
        // Each case pairs the printer's answer with the toasts that should follow: success and
        // cancellation are silent, and failure alone shows a message.
        const char* name;
        FakeReceiptPrinter::Answer answer;
        QList<Toast> toasts;
    };
    const std::vector<PrintCase> cases = {
        {"printed", FakeReceiptPrinter::Answer::Print, {}},
        {"cancelled", FakeReceiptPrinter::Answer::Cancel, {}},
        {"failed", FakeReceiptPrinter::Answer::Fail, {error(QStringLiteral("Print failed."))}},
    };
    for (const PrintCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        printer.setAnswer(entry.answer);
        // The wait is on the number of calls because two of the three cases show no toast, and
        // waiting for one would time out.
        const int calls = printer.calls();
        forgetToasts();
        click(button(QStringLiteral("exportPrintButton")));
        ASSERT_TRUE(waitUntil([&] { return printer.calls() == calls + 1; }));
        settle();
        EXPECT_EQ(toasts(), entry.toasts);
    }
    // Three calls were made, but only the one answered with Print leaves a document.
    ASSERT_EQ(printer.printed().size(), 1);
    if (pdfTools::has(QStringLiteral("pdftotext"))) {
        const QString text = pdfTools::text(printer.printed().first());
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Sales Report\\s+•\\s+16-12-2025 - 15-01-2026"))))
            << text.toStdString();
    }
}

// The same user action has two effects depending on whether a report has been generated: before,
// it stores the range and reloads; after, it also generates the report currently chosen.
TEST_F(ReportBuilderScreenTest, ARangeChangeOnlyStoresTheRangeUntilAReportIsGeneratedThenRegenerates)
{
    report_shop::write(builderShop(2));
    ReportBuilderScreen* screen = open();

    // Before any generation the range is only applied.
    forgetToasts();
    // Uses pickRange, since no toast is expected at this stage.
    pickRange(DateRangePreset::today);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(screen->isGenerated());
    EXPECT_TRUE(shown(QStringLiteral("placeholderTitle")));
    ASSERT_TRUE(reports().range().has_value());
    EXPECT_EQ(reports().range()->start, QDateTime(QDate(2026, 1, 15), QTime(0, 0), Qt::LocalTime));
    // The range ends at the last millisecond of its end day.
    EXPECT_EQ(reports().range()->end, QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 999), Qt::LocalTime));
    EXPECT_EQ(find<DateRangeFilter>()->rangeText()->fullText(), QStringLiteral("15-01-2026 - 15-01-2026"));

    generate();
    // Both sales are on 10 January, outside a range that covers only the 15th, so the report has 0
    // records.
    EXPECT_EQ(toasts(), QList<Toast>({success(QStringLiteral("Sales Report generated • 0 records"))}));

    // After a generation a new range generates at once the report chosen now.
    chooseReport(QStringLiteral("Profit & Loss"));
    // From here a range change ends in a toast, so the wait is for that. The new range takes in 10
    // January and brings both products back.
    andWaitForToast([&] { find<DateRangeFilter>()->choose(DateRangePreset::thisMonth); });
    EXPECT_EQ(toasts(), QList<Toast>({success(QStringLiteral("Profit & Loss generated • 2 records"))}));
    EXPECT_EQ(labelText(QStringLiteral("resultTitle")), QStringLiteral("Profit & Loss"));
    EXPECT_EQ(reports().range()->start, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime));
    // The preset for this month ends today, on the 15th, and not on the 31st.
    EXPECT_EQ(reports().range()->end, QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 999), Qt::LocalTime));
    EXPECT_EQ(reports().activeReport(), ReportType::profitLoss);
    EXPECT_EQ(find<QTableView>(QStringLiteral("resultTable"))->model()->rowCount(), 2);
}

// A result that arrives for an outdated range must be dropped without a toast, or the user would
// see a report that does not match the filter.
TEST_F(ReportBuilderScreenTest, OnlyTheNewestOfOverlappingGenerationsShowsItsReport)
{
    report_shop::write(builderShop(2));
    ReportBuilderScreen* screen = open();
    // Without this first generation the range changes below would only store the range.
    generate();

    // Two range changes while the worker is held: the first one's load is overtaken by the second.
    holdWorker();
    forgetToasts();
    // Both loads now wait behind the held worker. Today alone would give 0 records and this month
    // gives 2, so the single toast with 2 shows which load was used.
    find<DateRangeFilter>()->choose(DateRangePreset::today);
    find<DateRangeFilter>()->choose(DateRangePreset::thisMonth);
    releaseWorker();
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty() && !reports().isLoading(); }));
    settle();
    EXPECT_EQ(toasts(), QList<Toast>({success(QStringLiteral("Sales Report generated • 2 records"))}));
    EXPECT_EQ(screen->bundle()->rows.size(), 2);
    // The provider's range must agree with the report on display, beginning on 1 January.
    EXPECT_EQ(reports().range()->start, QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime));
}

// The load outlives the screen that asked for it; when it ends, it must not put a toast on
// whatever screen is open by then.
TEST_F(ReportBuilderScreenTest, AGenerationEndingAfterTheScreenClosedShowsNothing)
{
    report_shop::write(builderShop(2));
    open();
    holdWorker();
    // Clicked directly, because the generate helper waits for a toast that must not appear here.
    click(button(QStringLiteral("generateButton")));
    ASSERT_TRUE(navigator()->replaceNamed(kElsewhere));
    settle();
    // Cleared after leaving the screen and before the release, so any toast found at the end comes
    // from the finished load.
    forgetToasts();
    releaseWorker();
    // The provider belongs to the application context and finishes its load even though the screen
    // is gone.
    ASSERT_TRUE(waitUntil([&] { return !reports().isLoading(); }));
    settle();
    EXPECT_TRUE(toasts().isEmpty());
}

// A partial failure is reported but does not hide the data that did load, and the next complete
// load removes the error again.
TEST_F(ReportBuilderScreenTest, AListThatFailsToLoadShowsTheErrorRowAndAWarningInsteadOfTheSuccessToast)
{
    report_shop::write(builderShop(2));
    open();
    // Profit and loss reads the purchases beside the orders: without them the lines still show.
    chooseReport(QStringLiteral("Profit & Loss"));
    const DbHandle db = await(DatabaseService::instance().database());
    // Renaming the table makes reads of it fail without losing its rows. It is done after the
    // screen's first load, so only the generation below is affected.
    await(db->run([](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("ALTER TABLE purchases RENAME TO purchases_gone"));
    }));
    const QString failure = QStringLiteral("Could not load: purchases. Please try again.");
    generate();
    // The warning replaces the success toast instead of joining it: the list holds exactly one
    // entry.
    EXPECT_EQ(toasts(), QList<Toast>({warning(failure)}));
    EXPECT_TRUE(shown(QStringLiteral("errorRow")));
    EXPECT_EQ(labelText(QStringLiteral("errorText")), failure);
    // What did load is still shown.
    EXPECT_EQ(labelText(QStringLiteral("resultTitle")), QStringLiteral("Profit & Loss"));
    EXPECT_EQ(find<QTableView>(QStringLiteral("resultTable"))->model()->rowCount(), 2);

    await(db->run([](QSqlDatabase& connection) {
        sql::exec(connection, QStringLiteral("ALTER TABLE purchases_gone RENAME TO purchases"));
    }));
    // Generating again with the table back must both succeed and take the error row away.
    generate();
    EXPECT_EQ(toasts(), QList<Toast>({success(QStringLiteral("Profit & Loss generated • 2 records"))}));
    EXPECT_FALSE(shown(QStringLiteral("errorRow")));
}

// Tests the table model by itself, so it needs no screen, database or fixture.
TEST(ReportBuilderTable, ShowsEveryHeaderAndPadsOrCutsEachRowToThem)
{
    ReportBundle bundle;
    bundle.headers = {QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Amount")};
    // The rows have three, one and four cells against three headers, which covers the exact, short
    // and long cases.
    bundle.rows = {{QStringLiteral("Tea"), QStringLiteral("2"), QStringLiteral("100.00")},
                   {QStringLiteral("Short")},
                   {QStringLiteral("Long"), QStringLiteral("1"), QStringLiteral("5.00"), QStringLiteral("beyond")}};
    // The unique_ptr takes ownership of the returned model and deletes it at the end of the test.
    const std::unique_ptr<QAbstractItemModel> model(ReportBuilderScreen::tableModel(bundle));
    ASSERT_EQ(model->columnCount(), 3);
    ASSERT_EQ(model->rowCount(), 3);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), bundle.headers.at(column));
    // Reads a whole row as text. A cell with no data and one with an empty string both read as "",
    // so a padded cell may be either.
    const auto row = [&](int index) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(index, column).data().toString();
        return cells;
    };
    EXPECT_EQ(row(0), QStringList({"Tea", "2", "100.00"}));
    EXPECT_EQ(row(1), QStringList({"Short", "", ""}));
    // The fourth cell, "beyond", has no header and is dropped.
    EXPECT_EQ(row(2), QStringList({"Long", "1", "5.00"}));
}

// Sixteen products give the table enough rows to show how it fills the page at both window sizes.
TEST_F(ReportBuilderScreenTest, Screenshots)
{
    report_shop::write(builderShop(16));
    for (const QSize size : {kWideWindow, kSmallWindow}) {
        open(size);
        generate();
        // Without a table the picture would show an empty state, so the test stops before saving
        // it.
        ASSERT_TRUE(shown(QStringLiteral("resultTable")));
        saveScreenshot(currentScreen()->window(),
                       QStringLiteral("report_builder_generated_%1x%2").arg(size.width()).arg(size.height()));
    }
}
