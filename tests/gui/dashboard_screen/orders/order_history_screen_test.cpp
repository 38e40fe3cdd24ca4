#include "gui/dashboard_screen/orders/order_history_screen.h"

#include "core/models/date_text.h"
#include "core/providers/order_history_model.h"
#include "core/services/order_service.h"
#include "gui/dashboard_screen/orders/order_card_delegate.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/style_sheet.h"
#include "support/await.h"
#include "support/dashboard_records.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"
#include "support/test_gate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace {

using namespace dashboard_records;
using namespace screen_testing;
using Outcome = OrderHistoryScreen::ReceiptOutcome;

// The receipt actions as the screen sees them: each call is recorded and then held at `gate`
// until the test opens it, and answers `outcome`.
struct HistoryReceiptsStandIn
{
    TestGate gate;
    // Read while the call runs, so a test sets it before the click. While it is false, an answer
    // comes back without touching the gate.
    bool hold = false;
    // Copied when the answer returns, after any wait at the gate, so a change made during a hold
    // still reaches the screen.
    Outcome outcome{Outcome::Kind::Done, {}};
    QStringList calls;

    // The action itself is no coroutine: its closure belongs to the screen and goes with it, while a
    // held answer may end after the screen has closed. The waiting lives in `answer`, on the stand-in.
    OrderHistoryScreen::ReceiptAction action()
    {
        return [this](const Order& order, bool download) {
            calls << (download ? QStringLiteral("download ") : QStringLiteral("print ")) + order.orderNumber;
            return answer();
        };
    }

    QCoro::Task<Outcome> answer()
    {
        if (hold) {
            auto waiting = qCoro(&gate, &TestGate::opened);
            co_await std::move(waiting);
        }
        co_return Outcome(outcome);
    }
};

class OrderHistoryScreenTest : public ScreenTest
{
protected:
    // The base set-up runs first, and the style sheet is on the application before any screen is
    // built, so that card sizes and screenshots are the styled ones.
    void SetUp() override
    {
        ScreenTest::SetUp();
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        await(OrderService::instance().init());
        signIn();
    }

    // Stores one completed order and answers what the service returns for it. `lines` sets the
    // item count on the card, which counts lines and not pieces: three lines of quantity 2 read "3
    // items". The order's `total` is stored as given, and no customer means a walk-in.
    static qint64 addOrder(const QString& number, std::optional<QString> customer, const QDateTime& createdOn,
                           double total, int lines = 1)
    {
        QList<OrderLine> items;
        for (int i = 0; i < lines; ++i)
            items << line(QStringLiteral("Item %1").arg(i), total / lines, 2);
        return await(OrderService::instance().addOrder(
            order(number, createdOn, total, items, QStringLiteral("completed"), std::move(customer))));
    }

    // `count` orders stored as the server fill stores them: one transaction.
    static void addManyOrders(int count)
    {
        QList<QVariantMap> rows;
        for (int i = 0; i < count; ++i) {
            // Orders are ten minutes apart with rising numbers and ids: i = 0 gives ORD100000 with
            // id 1, the oldest, and i = 2999 gives ORD102999 with id 3000. Totals cycle through 10
            // to 16 and the names through fifty customers.
            Order record =
                order(QStringLiteral("ORD%1").arg(100000 + i), at(2025, 1, 1).addSecs(600 * i), 10 + i % 7,
                      {line("Tea", 10, 1)}, QStringLiteral("completed"), QStringLiteral("Customer %1").arg(i % 50));
            record.id = i + 1;
            rows << record.toMap();
        }
        await(OrderService::instance().insertFullOrders(rows));
    }

    OrderHistoryScreen* open(QSize size = kWideWindow)
    {
        const QList<Navigator::Route> routes = {{OrderHistoryScreen::routeName(), [this] {
                                                     return new OrderHistoryScreen(app.context, receipts.action());
                                                 }}};
        auto* screen = qobject_cast<OrderHistoryScreen*>(openRoute(OrderHistoryScreen::routeName(), routes, size));
        // Both flags have to clear: the totals and the search are checked straight after opening,
        // and a model still loading or indexing could show partial results.
        EXPECT_TRUE(waitUntil([&] { return !screen->model().isLoading() && !screen->model().isIndexing(); }));
        settle();
        return screen;
    }

    // A label that is not found answers a marker text, so a comparison fails with something
    // readable instead of a null pointer being followed.
    QString text(const QString& name) const
    {
        auto* label = find<QLabel>(name);
        return label ? label->text() : QStringLiteral("<hidden>");
    }

    // Clicks `action`'s button on the card of `row` (scrolled into view first).
    static void press(OrderHistoryScreen* screen, int row, OrderCardDelegate::Action action)
    {
        QListView* list = screen->list();
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        // The row's card can still be null after the scroll, so the click waits for the model to
        // hold it. A failed ASSERT ends only this helper, and the calling test carries on.
        ASSERT_TRUE(waitUntil([&] { return screen->model().card(row) != nullptr; }));
        // The buttons are painted by the delegate and are no widgets, so the click goes to the
        // viewport at the button's centre. The rectangle is taken after the scroll, which moves
        // the row.
        const QRect button = screen->cardDelegate()->actionRect(list->visualRect(index), action);
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    }

    HistoryReceiptsStandIn receipts;
};

} // namespace

// Three orders cover the customer cases: a plain name, none at all, and one with accents and
// surrounding spaces. Searching must ignore letter case, and the order count and sales total must
// follow the rows left over.
TEST_F(OrderHistoryScreenTest, TheSearchNarrowsTheListAndTheCards)
{
    addOrder(QStringLiteral("ORD-100"), QStringLiteral("Ayesha Khan"), at(2026, 2, 1, 9), 100, 3);
    addOrder(QStringLiteral("ord-200"), std::nullopt, at(2026, 2, 2, 9), 20.5);
    addOrder(QStringLiteral("X-1"), QStringLiteral("  Çağla Öz "), at(2026, 2, 3, 14, 5), 40);
    OrderHistoryScreen* screen = open();
    EXPECT_EQ(screen->sideMenu()->selectedItem(), QStringLiteral("Sales History"));

    struct Case
    {
        QString search;
        QString orders;
        QString total;
        int rows;
        QString empty;
    };
    // An empty or blank search keeps all three: 100 + 20.50 + 40 = 160.50. "ORD" also finds
    // "ord-200", giving 100 + 20.50 = 120.50. "walk in" finds nothing, because that wording is
    // only put on the card and the order itself has no customer.
    const QList<Case> cases = {
        {QString(), "3", "Rs 160.50", 3, {}},
        {QStringLiteral("  "), "3", "Rs 160.50", 3, {}},
        {QStringLiteral("ORD"), "2", "Rs 120.50", 2, {}},
        {QStringLiteral("ÇAĞLA"), "1", "Rs 40.00", 1, {}},
        {QStringLiteral("walk in"), "0", "Rs 0.00", 0, QStringLiteral("No matching orders")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        // The test keyboard types only ASCII; other letters arrive as the field's new text.
        auto* field = find<QLineEdit>(QStringLiteral("searchField"));
        // The two encodings agree only for pure ASCII: "Ç" is one byte in Latin-1 but two in
        // UTF-8, so "ÇAĞLA" takes the other branch.
        if (QStringView(c.search).toLatin1() == c.search.toUtf8())
            retype(field, c.search);
        else
            field->setText(c.search);
        // Read with no wait after the typing, so the filter has to be applied by then.
        EXPECT_EQ(text(QStringLiteral("ordersValue")), c.orders);
        EXPECT_EQ(text(QStringLiteral("totalSalesValue")), c.total);
        EXPECT_EQ(screen->list()->model()->rowCount(), c.rows);
        if (!c.empty.isEmpty()) {
            EXPECT_EQ(text(QStringLiteral("emptyText")), c.empty);
        }
    }

    retype(find<QLineEdit>(QStringLiteral("searchField")), QString());
    // With the search cleared, the list is back to newest first: row 0 is the order of 3 February
    // and row 2 that of 1 February.
    ASSERT_TRUE(waitUntil([&] { return screen->model().card(2) != nullptr; }));
    const OrderHistoryModel::Card* oldest = screen->model().card(2);
    EXPECT_EQ(oldest->lineCount, 3);
    EXPECT_EQ(OrderCardDelegate::detailLine(oldest->customerName, oldest->lineCount, oldest->createdOn),
              QStringLiteral("Ayesha Khan  •  3 items  •  01 Feb 2026, 09:00 AM"));
    const OrderHistoryModel::Card* newest = screen->model().card(0);
    EXPECT_EQ(OrderCardDelegate::detailLine(newest->customerName, newest->lineCount, newest->createdOn),
              QStringLiteral("Çağla Öz  •  1 items  •  03 Feb 2026, 02:05 PM"));
    // "Walk in Customer" has 16 letters and spaces, so 18 takes in the two blanks after it and
    // stops before the bullet.
    EXPECT_EQ(OrderCardDelegate::detailLine(std::nullopt, 0, newest->createdOn).left(18),
              QStringLiteral("Walk in Customer  "));
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_history_seeded_1440x1024"));
    open(kSmallWindow);
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_history_seeded_800x600"));
}

TEST_F(OrderHistoryScreenTest, StatusChipsTakeTheirColourInAnyLetterCase)
{
    // Any status outside the known ones, the empty one included, falls back to the last colour.
    const QList<std::pair<QString, QRgb>> cases = {
        {"completed", 0xFF00C853}, {"COMPLETED", 0xFF00C853}, {"Held", 0xFFFFB74D}, {"draft", 0xFFFFB74D},
        {"pending", 0xFFFFB74D},   {"refunded", 0xFF455A64},  {"", 0xFF455A64},
    };
    for (const auto& [status, colour] : cases)
        EXPECT_EQ(OrderCardDelegate::statusColour(status), colour) << status.toStdString();
}

TEST_F(OrderHistoryScreenTest, AnEmptyStoreSaysNoSalesYet)
{
    open();
    EXPECT_EQ(text(QStringLiteral("ordersValue")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("totalSalesValue")), QStringLiteral("Rs 0.00"));
    EXPECT_EQ(text(QStringLiteral("emptyText")), QStringLiteral("No sales yet"));
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_history_empty_1440x1024"));
    // A single space matches every order in a filled store, yet here it already changes the
    // wording: the text depends on the field holding something, not on what is left after
    // trimming.
    retype(find<QLineEdit>(QStringLiteral("searchField")), QStringLiteral(" "));
    EXPECT_EQ(text(QStringLiteral("emptyText")), QStringLiteral("No matching orders"));
    open(kSmallWindow);
    saveScreenshot(currentScreen()->window(), QStringLiteral("sales_history_empty_800x600"));
}

TEST_F(OrderHistoryScreenTest, AReceiptActionMarksItsCardBusyAndToastsItsOutcome)
{
    addOrder(QStringLiteral("ORD-1"), QStringLiteral("Sana"), at(2026, 2, 1, 9), 10);
    addOrder(QStringLiteral("ORD-2"), QStringLiteral("Omar"), at(2026, 2, 2, 9), 20);
    OrderHistoryScreen* screen = open();

    struct Case
    {
        const char* name;
        OrderCardDelegate::Action action;
        Outcome outcome;
        std::optional<Toast> toast;
    };
    // Success is worded by the action, a cancelled dialog stays silent, and a failure shows its
    // own cause or, without one, a general text.
    const QList<Case> cases = {
        {"printed",
         OrderCardDelegate::Action::Reprint,
         {Outcome::Kind::Done, {}},
         Toast{AppNotifType::success, QStringLiteral("Receipt sent to printer")}},
        {"downloaded",
         OrderCardDelegate::Action::Download,
         {Outcome::Kind::Done, {}},
         Toast{AppNotifType::success, QStringLiteral("Receipt downloaded")}},
        {"print dialog cancelled", OrderCardDelegate::Action::Reprint, {Outcome::Kind::Cancelled, {}}, std::nullopt},
        {"failed with a cause",
         OrderCardDelegate::Action::Reprint,
         {Outcome::Kind::Failed, QStringLiteral("Print failed: no printer")},
         Toast{AppNotifType::error, QStringLiteral("Print failed: no printer")}},
        {"failed without a cause",
         OrderCardDelegate::Action::Download,
         {Outcome::Kind::Failed, {}},
         Toast{AppNotifType::error, QStringLiteral("Could not generate receipt")}},
    };
    receipts.hold = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetToasts();
        receipts.calls.clear();
        receipts.outcome = c.outcome;
        press(screen, 1, c.action);
        // The call is recorded and its answer started in one go, so once the call is seen the
        // answer is already waiting at the gate.
        ASSERT_TRUE(waitUntil([&] { return !receipts.calls.isEmpty(); }));
        // Row 1 is the older order, ORD-1; pressing the second card shows that the busy mark and
        // the call follow the clicked row.
        const qint64 oldestId = screen->model().card(1)->id;
        EXPECT_EQ(screen->cardDelegate()->busyOrderId(), oldestId);
        EXPECT_TRUE(toasts().isEmpty());
        receipts.gate.open();
        ASSERT_TRUE(waitUntil([&] { return !screen->cardDelegate()->busyOrderId().has_value(); }));
        settle();
        EXPECT_EQ(receipts.calls,
                  QStringList{QString::fromLatin1(c.action == OrderCardDelegate::Action::Download ? "download ORD-1"
                                                                                                  : "print ORD-1")});
        if (c.toast) {
            EXPECT_EQ(toasts(), QList<Toast>{*c.toast});
        } else {
            EXPECT_TRUE(toasts().isEmpty());
        }
    }
}

TEST_F(OrderHistoryScreenTest, AReceiptEndingAfterTheScreenClosedShowsNothing)
{
    addOrder(QStringLiteral("ORD-1"), QStringLiteral("Sana"), at(2026, 2, 1, 9), 10);
    OrderHistoryScreen* screen = open();
    receipts.hold = true;
    press(screen, 0, OrderCardDelegate::Action::Download);
    ASSERT_TRUE(waitUntil([&] { return !receipts.calls.isEmpty(); }));
    // Turns null when the screen is destroyed, which has to happen before the gate opens;
    // otherwise the answer would still meet a living screen.
    QPointer<OrderHistoryScreen> watched(screen);
    navigator()->replace(new QWidget, QStringLiteral("/elsewhere"));
    settle();
    ASSERT_TRUE(watched.isNull());
    receipts.gate.open();
    settle();
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(OrderHistoryScreenTest, AListOfThousandsScrollsToItsLastCard)
{
    addManyOrders(3000);
    OrderHistoryScreen* screen = open();
    EXPECT_EQ(text(QStringLiteral("ordersValue")), QStringLiteral("3000"));
    QListView* list = screen->list();
    ASSERT_EQ(list->model()->rowCount(), 3000);

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const int last = 2999;
    // Cards are not all there from the start: the row count is complete at once, but the last card
    // has to be waited for after the jump.
    ASSERT_TRUE(waitUntil([&] { return screen->model().card(last) != nullptr; }));
    settle();
    // Probes the middle of the list 20 pixels above its lower edge, where the last card must lie
    // once scrolled to the end.
    const QModelIndex bottom = list->indexAt(QPoint(list->viewport()->width() / 2, list->viewport()->height() - 20));
    EXPECT_EQ(bottom.row(), last);
    // Newest first puts the oldest order, the one made with i = 0, at row 2999.
    EXPECT_EQ(screen->model().card(last)->orderNumber, QStringLiteral("ORD100000"));
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(last, 0))));
}
