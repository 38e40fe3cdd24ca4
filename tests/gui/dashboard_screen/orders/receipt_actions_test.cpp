// The receipts of stored orders from the real routes: the sales history's reprint and download go
// through a receipt holder of their own to the installed printer and the downloads folder, and the
// sales dashboard's receipt button opens the receipt dialog of the stored order.
#include "gui/dashboard_screen/orders/receipt_actions.h"

#include "core/platform/app_paths.h"
#include "core/providers/order_history_model.h"
#include "core/services/local_product_service.h"
#include "core/services/order_service.h"
#include "gui/dashboard_screen/orders/order_card_delegate.h"
#include "gui/platform/dialog_receipt_printer.h"
#include "gui/pos/receipt_dialog.h"
#include "gui/shell/route_table.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_model.h"
#include "gui/widgets/row_table_view.h"
#include "support/await.h"
#include "support/dashboard_records.h"
#include "support/fake_receipt_printer.h"
#include "support/gui/screen_harness.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace dashboard_records;
using namespace screen_testing;

// Runs the application's own route table against a fake printer installed as the shared one, so
// that a click passes through the real receipt code up to the point of printing.
class ReceiptActionsRoutesTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        // Installed before any route is opened, so that no screen can reach another printer.
        DialogReceiptPrinter::setShared(&printer);
        await(OrderService::instance().init());
        await(LocalProductService::instance().init());
        signIn();
    }
    void TearDown() override
    {
        // A failed assertion can leave the dialog open, so it is removed here; deleting null does
        // nothing. The shared pointer is then cleared while `printer` still exists, since it would
        // dangle once the fixture is gone.
        delete shownWindow<ReceiptDialog>();
        DialogReceiptPrinter::setShared(nullptr);
        ScreenTest::TearDown();
    }

    // The total is stored as passed and not worked out from the lines, so a test has to keep the
    // two in step.
    static void addOrder(const QString& number, const QDateTime& createdOn, QList<OrderLine> lines, double total)
    {
        await(OrderService::instance().addOrder(
            order(number, createdOn, total, std::move(lines), QStringLiteral("completed"), QStringLiteral("Sana"))));
    }

    OrderHistoryScreen* openHistory()
    {
        auto* screen = qobject_cast<OrderHistoryScreen*>(
            openRoute(OrderHistoryScreen::routeName(), RouteTable::navigatorRoutes(app.context)));
        // A non-void helper cannot use ASSERT, so it records the failure and answers null, which
        // the caller checks before going on.
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        EXPECT_TRUE(waitUntil([&] { return !screen->model().isLoading() && !screen->model().isIndexing(); }));
        settle();
        return screen;
    }

    // Clicks `action` on the first card and waits until `reached` holds and the card is no longer
    // busy.
    static void pressAndWait(OrderHistoryScreen* screen, OrderCardDelegate::Action action,
                             const std::function<bool()>& reached)
    {
        QListView* list = screen->list();
        const QModelIndex index = list->model()->index(0, 0);
        // The first row needs no scrolling, but its card may still be loading, and its button is
        // only worth clicking once the card is there.
        ASSERT_TRUE(waitUntil([&] { return screen->model().card(0) != nullptr; }));
        const QRect button = screen->cardDelegate()->actionRect(list->visualRect(index), action);
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        // Both conditions are needed: the card is also not busy before the click has been handled,
        // and `reached` can hold while the action is still finishing.
        ASSERT_TRUE(waitUntil([&] { return reached() && !screen->cardDelegate()->busyOrderId().has_value(); }));
        settle();
    }

    // Lives in the fixture because the shared pointer refers to it until TearDown clears it.
    FakeReceiptPrinter printer{QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("printed"))};
};

} // namespace

TEST_F(ReceiptActionsRoutesTest, TheHistoryReprintFollowsWhatThePrintDialogDid)
{
    addOrder(QStringLiteral("ORD1741165620000"), at(2025, 3, 5, 9, 7), {line(QStringLiteral("Tea"), 10, 2)}, 20);
    OrderHistoryScreen* screen = openHistory();
    ASSERT_NE(screen, nullptr);

    struct Case
    {
        const char* name;
        FakeReceiptPrinter::Answer answer;
        // The running number of printed receipts, not that of this case: the first case prints one
        // and the other three add none, so it stays at 1.
        int printed;
        QList<Toast> toasts;
    };
    // A cancelled dialog gives no toast, while a printer that cannot begin and a dialog that
    // throws both end as "Print failed: " followed by their cause.
    const QList<Case> cases = {
        {"printed", FakeReceiptPrinter::Answer::Print, 1, {{AppNotifType::success, "Receipt sent to printer"}}},
        {"dialog cancelled", FakeReceiptPrinter::Answer::Cancel, 1, {}},
        {"printer cannot begin",
         FakeReceiptPrinter::Answer::Fail,
         1,
         {{AppNotifType::error, "Print failed: The printer cannot begin"}}},
        {"dialog raised",
         FakeReceiptPrinter::Answer::Throw,
         1,
         {{AppNotifType::error, "Print failed: The print dialog broke"}}},
    };
    // Counts up with the cases, as the printer is asked each time, even when the dialog is then
    // cancelled or fails.
    int calls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetToasts();
        printer.setAnswer(c.answer);
        ++calls;
        pressAndWait(screen, OrderCardDelegate::Action::Reprint, [&] { return printer.calls() == calls; });
        EXPECT_EQ(printer.calls(), calls);
        EXPECT_EQ(printer.printed().size(), c.printed);
        EXPECT_EQ(toasts(), c.toasts);
    }
}

TEST_F(ReceiptActionsRoutesTest, TheHistoryDownloadSavesIntoTheDownloadsFolder)
{
    addOrder(QStringLiteral("ORD1741165620000"), at(2025, 3, 5, 9, 7), {line(QStringLiteral("Tea"), 10, 2)}, 20);
    OrderHistoryScreen* screen = openHistory();
    ASSERT_NE(screen, nullptr);
    // A download leaves the printer alone, so its toast is the sign that it has ended.
    pressAndWait(screen, OrderCardDelegate::Action::Download, [&] { return !toasts().isEmpty(); });

    EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::success, QStringLiteral("Receipt downloaded")}}));
    // The file name carries the order number and the test clock's milliseconds, so the clock must
    // read the same here as when the file was saved.
    const QString expected =
        QDir(AppPaths::downloadsDir()).filePath(QStringLiteral("receipt_ORD1741165620000_%1.pdf").arg(clock.nowMs()));
    const QFileInfo saved(expected);
    EXPECT_TRUE(saved.isFile()) << expected.toStdString();
    EXPECT_GT(saved.size(), 0);
    EXPECT_EQ(printer.calls(), 0);
}

TEST_F(ReceiptActionsRoutesTest, TheDashboardReceiptButtonOpensTheStoredOrdersReceipt)
{
    // The amounts add up to the stored total: Tea is 10 × 3 less 5 = 25, Rusk is 4.50 × 2 = 9,
    // together 34.
    QList<OrderLine> lines = {line(QStringLiteral("Tea"), 10, 3), line(QStringLiteral("Rusk"), 4.5, 2)};
    lines[0].lineDiscount = 5;
    addOrder(QStringLiteral("ORD1741165620000"), at(2025, 3, 5, 9, 7), lines, 34);
    // A newer order, so that opening the wrong row would show another number and a single line.
    addOrder(QStringLiteral("ORD1741165680000"), at(2025, 3, 5, 9, 8), {line(QStringLiteral("Tea"), 10, 1)}, 10);

    auto* screen = qobject_cast<SalesDashboardScreen*>(
        openRoute(SalesDashboardScreen::routeName(), RouteTable::navigatorRoutes(app.context)));
    ASSERT_NE(screen, nullptr);
    // The page has to exist and the dashboard's data to have arrived before the table is read.
    ASSERT_TRUE(waitUntil([&] { return screen->contentPage() && !app.context.salesDashboard().isLoading(); }));
    settle();
    const RowTableModel* table = screen->recentOrdersModel();
    ASSERT_EQ(table->rowCount(), 2);
    // The action column is taken as the last one; the title check stops the test if the columns
    // are ever rearranged.
    const int action = table->columnCount() - 1;
    ASSERT_EQ(table->headerData(action, Qt::Horizontal).toString(), QStringLiteral("Action"));

    // The older order is the second row.
    auto* view = find<RowTableView>(QStringLiteral("transactionTable"));
    ASSERT_NE(view, nullptr);
    auto* actions = qobject_cast<RowActionDelegate*>(view->itemDelegateForColumn(action));
    ASSERT_NE(actions, nullptr);
    // The print icon is painted by the delegate, so its place is worked out from the cell's
    // rectangle and clicked on the viewport.
    const QRect icon = actions->iconRect(view->visualRect(table->index(1, action)), 1, QStringLiteral("print"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon.center());
    ReceiptDialog* dialog = nullptr;
    // The condition itself stores the dialog, so the pointer is set as soon as the wait succeeds.
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownWindow<ReceiptDialog>()) != nullptr; }));

    EXPECT_EQ(dialog->valueOf(QStringLiteral("Order Number")), QStringLiteral("ORD1741165620000"));
    EXPECT_EQ(dialog->valueOf(QStringLiteral("Date")), QStringLiteral("5 Mar 2025, 09:07"));
    EXPECT_EQ(dialog->valueOf(QStringLiteral("Customer")), QStringLiteral("Sana"));
    const QAbstractItemModel* shown = dialog->itemList()->model();
    ASSERT_EQ(shown->rowCount(), 2);
    // Amounts are per line after the discount, hence 25.00 for Tea and not 30.00.
    const struct
    {
        const char* name;
        int quantity;
        const char* amount;
    } expected[] = {{"Tea", 3, "Rs 25.00"}, {"Rusk", 2, "Rs 9.00"}};
    for (int row = 0; row < 2; ++row) {
        const QModelIndex index = shown->index(row, 0);
        // The list gives its values under custom roles: +1 the name, +3 the quantity and +4 the
        // amount as text. Renumbering them in the dialog's model breaks these checks.
        EXPECT_EQ(index.data(Qt::UserRole + 1).toString(), QString::fromUtf8(expected[row].name));
        EXPECT_EQ(index.data(Qt::UserRole + 3).toInt(), expected[row].quantity);
        EXPECT_EQ(index.data(Qt::UserRole + 4).toString(), QString::fromUtf8(expected[row].amount));
    }

    // Its print goes to the installed printer with the stored number.
    QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
    // Closing comes after the receipt has reached the printer, so the print is not cut short by
    // the dialog going away.
    ASSERT_TRUE(waitUntil([&] { return printer.printed().size() == 1; }));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([] { return shownWindow<ReceiptDialog>() == nullptr; }));
}
