/*
 * Checks the sales dashboard from seeded local stores through to its cards, recent orders table
 * and cash overview, and checks the cash card on its own. The screen tests seed orders or script
 * the server first, then open the dashboard, which is ready once its page exists and its holder
 * has stopped loading. Receipts are not really opened: the opener handed to the screen notes the
 * order number, which a test then reads. The cash card needs no screen, as it is built from a
 * plain list of movements.
 */
#include "gui/dashboard_screen/sales/sales_dashboard_screen.h"

#include "core/providers/sales_dashboard_provider.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/services/local_product_service.h"
#include "core/services/order_service.h"
#include "gui/dashboard_screen/sales/cash_overview_card.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_model.h"
#include "gui/widgets/row_table_view.h"
#include "support/await.h"
#include "support/dashboard_records.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace dashboard_records;
using namespace screen_testing;

// The sales dashboard inside a navigator, with the history's route as a plain page and a receipt
// opener that records the orders it is given.
class SalesDashboardScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Applied to the whole application before a screen is built, so the widgets and
        // screenshots carry the theme.
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        await(OrderService::instance().init());
        await(LocalProductService::instance().init());
    }

    // Tests date their records from the fixture's clock, in local time, because the QDateTime
    // values built from this date are local too.
    QDate today() const { return clock.now().toLocalTime().date(); }

    // The order has a single Tea line carrying the whole total. Pass std::nullopt for an order
    // without a customer name; leaving the argument out gives the default name.
    qint64 addOrder(const QString& number, const QDateTime& createdOn, double total,
                    std::optional<QString> customer = QStringLiteral("Sana Khan"),
                    const QString& status = QStringLiteral("completed"))
    {
        return await(OrderService::instance().addOrder(
            order(number, createdOn, total, {line("Tea", total, 1)}, status, std::move(customer))));
    }

    SalesDashboardScreen* open(QSize size = kWideWindow)
    {
        const QList<Navigator::Route> routes = {
            {SalesDashboardScreen::routeName(),
             [this] {
                 // Captures the fixture, so `opened` collects numbers from every dashboard that a
                 // test opens.
                 return new SalesDashboardScreen(app.context,
                                                 [this](const Order& order, QWidget*) { opened << order.orderNumber; });
             }},
            placeholderRoute(QStringLiteral("/orderHistoryScreen"))};
        auto* screen = qobject_cast<SalesDashboardScreen*>(openRoute(SalesDashboardScreen::routeName(), routes, size));
        // Both conditions are needed: the content page has to be built and the holder has to be
        // done loading before the cards can be read.
        EXPECT_TRUE(waitUntil([&] { return screen->contentPage() && !app.context.salesDashboard().isLoading(); }));
        settle();
        return screen;
    }

    // Finds a card by its `cardTitle` property and returns the text of its value label. A missing
    // card yields a marker text, so a failed comparison tells it apart from a card with an empty
    // value.
    QString cardValue(const QString& title) const
    {
        for (QWidget* card : findAll<QWidget>()) {
            if (card->property("cardTitle").toString() == title) {
                if (auto* value = card->findChild<QLabel*>(QStringLiteral("cardValue")))
                    return value->text();
            }
        }
        return QStringLiteral("<no card>");
    }

    // Order numbers handed to the receipt opener, in the order of the clicks.
    QStringList opened;
};

} // namespace

// Seeds seven orders, one of them from the last second of yesterday, so that today's sum, the
// overall count and the five-row limit each give a different answer.
TEST_F(SalesDashboardScreenTest, ShowsTodaysTakingsTheCountsAndTheFiveNewestOrders)
{
    signIn();
    addOrder(QStringLiteral("ORD-OLD"), QDateTime(today().addDays(-1), QTime(23, 59, 59)), 5000);
    // Order i is placed i minutes after midnight for 100.25 x i, making ORD-6 the newest. ORD-6
    // has no customer, and ORD-5 spells its status with a capital letter.
    for (int i = 1; i <= 6; ++i)
        addOrder(QStringLiteral("ORD-%1").arg(i), QDateTime(today(), QTime(0, i)), 100.25 * i,
                 i == 6 ? std::nullopt : std::optional<QString>(QStringLiteral("Customer %1").arg(i)),
                 i == 5 ? QStringLiteral("Completed") : QStringLiteral("completed"));
    await(LocalProductService::instance().addProduct(product(QStringLiteral("Tea"), 4, 1)));
    // Not part of SetUp(), so the service has to be initialised here before the transaction is
    // added.
    await(LocalCashTransactionService::instance().init());
    CashTransaction cashIn;
    cashIn.type = QStringLiteral("cash_in");
    cashIn.amount = 1234.75;
    cashIn.note = QStringLiteral("Float");
    cashIn.createdOn = QDateTime(today(), QTime(8, 0));
    await(LocalCashTransactionService::instance().addTransaction(cashIn));

    SalesDashboardScreen* screen = open();
    // open() does not wait for the cash rows, so they are awaited separately. The amount is
    // rounded to whole rupees: 1234.75 becomes 1235.
    ASSERT_TRUE(waitUntil([&] { return !findAll<QLabel>(QStringLiteral("cashRowAmount")).isEmpty(); }));
    EXPECT_EQ(find<QLabel>(QStringLiteral("cashRowAmount"))->text(), QStringLiteral("Rs 1235"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("cashRowNote"))->text(), QStringLiteral("Float"));

    EXPECT_EQ(screen->sideMenu()->selectedItem(), QStringLiteral("Sales"));
    // 100.25 x (1 + 2 + 3 + 4 + 5 + 6) = 2105.25. Yesterday's 5000 is left out here but its order
    // counts among the 7 sales below, and ORD-5 is included whatever the case of its status.
    EXPECT_EQ(cardValue(QStringLiteral("Today's Earning")), QStringLiteral("Rs 2105.25"));
    EXPECT_EQ(cardValue(QStringLiteral("No of Total Sales")), QStringLiteral("7+"));
    EXPECT_EQ(cardValue(QStringLiteral("No of Purchased Goods")), QStringLiteral("1+"));
    const RowTableModel* table = screen->recentOrdersModel();
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Action"));
    // A cell can hold two texts: the main one under DisplayRole and a second one, such as the
    // order number, under DetailRole.
    const auto cell = [table](int row, int column, bool detail = false) {
        return table->data(table->index(row, column), detail ? RowTableModel::DetailRole : Qt::DisplayRole).toString();
    };
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    // ORD-6 has no customer, so the main text is empty while the order number still shows.
    EXPECT_EQ(cell(0, 1), QString());
    EXPECT_EQ(cell(0, 1, true), QStringLiteral("Order: ORD-6"));
    // The status comparison is case-sensitive: "Completed" on ORD-5 shows as Pending, "completed"
    // on ORD-4 as Success.
    EXPECT_EQ(cell(1, 3), QStringLiteral("Pending"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("Success"));
    // Five rows from ORD-6 down end at ORD-2; ORD-1 and yesterday's order are cut off.
    EXPECT_EQ(cell(4, 1, true), QStringLiteral("Order: ORD-2"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("Rs 601.50"));
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_dashboard_seeded_1440x1024"));

    // The print button of a row opens the stored order's receipt.
    auto* view = find<RowTableView>(QStringLiteral("transactionTable"));
    ASSERT_NE(view, nullptr);
    auto* actions = qobject_cast<RowActionDelegate*>(view->itemDelegateForColumn(6));
    ASSERT_NE(actions, nullptr);
    // The delegate paints the icon and there is no button widget to click, so its rectangle is
    // worked out from the cell, in the viewport's coordinates. Row 1 is ORD-5.
    const QRect icon = actions->iconRect(view->visualRect(table->index(1, 6)), 1, QStringLiteral("print"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, icon.center());
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("ORD-5")});

    // "View All" leads to the sales history.
    click(find<QPushButton>(QStringLiteral("viewAllButton")));
    EXPECT_EQ(navigator()->currentRouteName(), QStringLiteral("/orderHistoryScreen"));

    open(kSmallWindow);
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_dashboard_seeded_800x600"));
}

// With nothing stored locally the dashboard turns to the server, and an empty answer must settle
// the matter rather than cause another request.
TEST_F(SalesDashboardScreenTest, AnEmptyStoreShowsZerosAndAsksTheServerOnce)
{
    signIn();
    // Scripted before open(), because the request is made while the dashboard loads.
    fake.service().script(QStringLiteral("GET"), QStringLiteral("/api/v1/orders"), {200, "[]"});

    open();

    EXPECT_EQ(cardValue(QStringLiteral("Today's Earning")), QStringLiteral("Rs 0.00"));
    EXPECT_EQ(cardValue(QStringLiteral("No of Total Sales")), QStringLiteral("0+"));
    EXPECT_EQ(cardValue(QStringLiteral("No of Purchased Goods")), QStringLiteral("0+"));
    auto* empty = find<QLabel>(QStringLiteral("emptyText"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No transactions available"));
    int asked = 0;
    // Other paths may be requested as well, so only those for orders are counted; each match adds
    // 1.
    for (const auto& request : fake.service().requests())
        asked += request.path == QLatin1String("/api/v1/orders");
    EXPECT_EQ(asked, 1);
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_dashboard_empty_1440x1024"));
    open(kSmallWindow);
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_dashboard_empty_800x600"));
}

// "cash_in" counts as money in, while "cash_out" and the unlisted type "refund" both count as
// money out.
TEST_F(SalesDashboardScreenTest, TheCashOverviewSumsInAndOutInWholeRupees)
{
    const auto movement = [](const QString& type, double amount, std::optional<QString> note) {
        CashTransaction transaction;
        transaction.type = type;
        transaction.amount = amount;
        transaction.note = std::move(note);
        return transaction;
    };
    const QList<CashTransaction> movements = {
        movement(QStringLiteral("cash_in"), 1234.75, QStringLiteral("Float")),
        movement(QStringLiteral("cash_out"), 100.5, std::nullopt),
        movement(QStringLiteral("refund"), 10, QStringLiteral("Other type")),
        movement(QStringLiteral("cash_in"), 1, {}),
        movement(QStringLiteral("cash_in"), 2, {}),
        movement(QStringLiteral("cash_in"), 3, {}),
    };
    // The card is built without a parent, so the test owns it and deletes it.
    std::unique_ptr<QWidget> card(buildCashCard(movements));
    QStringList amounts;
    for (QLabel* label : card->findChildren<QLabel*>(QStringLiteral("cashBoxAmount")))
        amounts << label->text();
    // In: 1234.75 + 1 + 2 + 3 = 1240.75, shown as 1241. Out: 100.5 + 10 = 110.5, shown as 111, so
    // a half rounds up.
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("Rs 1241"), QStringLiteral("Rs 111")}));
    const QList<QLabel*> titles = card->findChildren<QLabel*>(QStringLiteral("cashRowTitle"));
    // Six movements go into the sums but only five get a row. The third row is the refund, titled
    // as cash out.
    ASSERT_EQ(titles.size(), 5);
    EXPECT_EQ(titles.at(2)->text(), QStringLiteral("Cash Out"));
    EXPECT_EQ(card->findChildren<QLabel*>(QStringLiteral("cashRowAmount")).first()->text(), QStringLiteral("Rs 1235"));

    std::unique_ptr<QWidget> empty(buildCashCard({}));
    auto* none = empty->findChild<QLabel*>(QStringLiteral("emptyText"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("No transactions"));
}
