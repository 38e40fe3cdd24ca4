/*
 * Stores orders, products and customers through the local services, opens the dashboard through
 * the application's route table and compares the texts on its cards, lists and table with what was
 * stored. A fixed clock decides which orders belong to this month, today or the last hour. The
 * fixture's open() counts the loads that begin and end, and the synchronisation tests use these
 * counts to tell a reload from none. Data is stored before open(), except where a test checks that
 * a later change is picked up.
 */
#include "gui/dashboard_screen/home/dashboard_screen.h"

#include "core/app_notifier.h"
#include "support/user_provider_fixture.h"
#include "core/models/customer.h"
#include "core/models/order.h"
#include "core/models/product.h"
#include "core/providers/dashboard_provider.h"
#include "core/providers/low_stock_provider.h"
#include "core/providers/order_history_model.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_settings_service.h"
#include "core/services/order_service.h"
#include "gui/dashboard_screen/orders/order_history_screen.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_table.h"
#include "gui/shell/side_menu.h"
#include "support/await.h"
#include "support/dashboard_records.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "support/gui/screenshots.h"
#include "support/manual_clock.h"
#include "support/gui/smallest_text.h"
#include "support/test_app_context.h"
#include "support/test_gate.h"
#include "core/sync/sync_manager.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "core/token_store.h"
#include "gui/theme/palette.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/row_table_model.h"
#include "gui/widgets/row_table_view.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace dashboard_records;

// Counts on through the whole process and is not reset between tests. The first test expects the
// third order of storeShop() to be number 3, so no order may be made before it runs.
int g_orderNumber = 0;

// Gives each order its own number; the counter is raised first, so the first order gets 1. Without
// a customer the table shows "Walk in Customer".
Order makeOrder(const QDateTime& createdOn, double total, QList<OrderLine> lines = {},
                const QString& status = QStringLiteral("completed"), std::optional<QString> customer = std::nullopt)
{
    return order(QStringLiteral("ORD17100000%1").arg(++g_orderNumber), createdOn, total, std::move(lines), status,
                 std::move(customer));
}

// Returns the id the service gives the new order, which tests need for updateSyncStatus() and for
// the "#id" text in the payment column.
qint64 storeOrder(const QDateTime& createdOn, double total, QList<OrderLine> lines = {},
                  const QString& status = QStringLiteral("completed"), std::optional<QString> customer = std::nullopt)
{
    return await(OrderService::instance().addOrder(makeOrder(createdOn, total, std::move(lines), status, customer)));
}

void storeProduct(const QString& name, int quantity, int alert, const QString& category)
{
    await(LocalProductService::instance().addProduct(product(name, quantity, alert, category)));
}

void storeCustomer(const QString& first, const QString& last, const QString& email, const QDateTime& created)
{
    await(LocalCustomerService::instance().addCustomer(customer(first, last, email, created)));
}

// A shop with sales, low stock and customers; the clock reads 15 March 2026, 10:30.
QList<qint64> storeShop()
{
    QList<qint64> ids;
    // Last month's sale: it stays out of the monthly, daily and hourly sums, but its nine bags
    // still lead the best sellers, so that list reaches back past the month.
    ids << storeOrder(at(2026, 2, 20), 5000, {line("Rice 5kg", 900, 9)});
    // In this month but not today. It is pending, yet its 960.85 is part of the monthly sum.
    ids << storeOrder(at(2026, 3, 2), 960.85, {line("Basmati Rice Premium Quality 10kg Bag", 250, 2)}, "pending",
                      QStringLiteral("Ayesha Siddiqui"));
    // At 9:00, ninety minutes before the clock's time: it counts for today but not for the last
    // hour.
    ids << storeOrder(at(2026, 3, 15, 9, 0), 1250.5, {line("Basmati Rice Premium Quality 10kg Bag", 250, 3)},
                      QStringLiteral("completed"), QStringLiteral("Bilal Ahmed"));
    // At 10:05, twenty-five minutes before the clock's time, so this is the only sale in the last
    // hour.
    ids << storeOrder(at(2026, 3, 15, 10, 5), 99.5, {line("Green Tea", 99.5, 4)});
    // Marks the third order alone as synced, so exactly one table row differs in the sync column.
    await(OrderService::instance().updateSyncStatus(ids.at(2)));

    // Four of these six count as low: oil 3 of 5, sugar 2 of 10, milk 1 of 4 and soap 5 of 5, so a
    // quantity equal to the alert level is included. Flour has plenty, and eggs at 0 are not
    // counted on the dashboard.
    storeProduct(QStringLiteral("Cooking Oil 1L"), 3, 5, QStringLiteral("Grocery"));
    storeProduct(QStringLiteral("Sugar 1kg"), 2, 10, QStringLiteral("Grocery"));
    storeProduct(QStringLiteral("Milk Pack"), 1, 4, QStringLiteral("Dairy"));
    storeProduct(QStringLiteral("Soap"), 5, 5, QStringLiteral("Personal Care"));
    storeProduct(QStringLiteral("Flour 10kg"), 40, 5, QStringLiteral("Grocery"));
    storeProduct(QStringLiteral("Eggs"), 0, 12, QStringLiteral("Dairy"));

    storeCustomer(QStringLiteral("Ayesha"), QStringLiteral("Siddiqui"), QStringLiteral("ayesha@example.com"),
                  at(2026, 3, 1));
    storeCustomer(QStringLiteral("Bilal"), QStringLiteral("Ahmed"), QStringLiteral("bilal@example.com"),
                  at(2026, 3, 5));
    return ids;
}

// A sale that reaches the table while a pass runs.
QCoro::Task<void> sellDuringPass()
{
    // Falls on the clock's day, so a reload after the pass raises both the order count and the
    // sales of today.
    auto adding = OrderService::instance().addOrder(makeOrder(at(2026, 3, 15, 10, 20), 40));
    co_await std::move(adding);
}

// Holds a pass until `gate` opens.
QCoro::Task<void> waitAtGate(TestGate* gate)
{
    // Waits for the next emission of the signal; one sent before this point would not be seen. The
    // gate belongs to the caller and must outlive the task.
    auto waiting = qCoro(gate, &TestGate::opened);
    co_await std::move(waiting);
}

// Holds the clock, the application context and the widget stack for one test. The helpers read the
// screen by object names and by the cardTitle property, so renaming those in the screen breaks the
// lookups here.
class DashboardScreenTest : public ::testing::Test
{
protected:
    // Installs the clock before anything else, so the services and the screen read the fixed time
    // from the start. The style sheet needs a QApplication, not just a core application.
    void SetUp() override
    {
        Clock::install(&clock);
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        await(OrderService::instance().init());
        await(LocalProductService::instance().init());
        await(LocalCustomerService::instance().init());
        await(app.settings.init());
    }
    // Destroys the widgets while the context and the clock they use still exist. The clock is then
    // uninstalled, because it is a member and is about to go away with the fixture.
    void TearDown() override
    {
        stack.reset();
        Clock::install(nullptr);
    }

    // Saves both parts of the settings and loads them again, since the setup state is judged from
    // what app.settings has loaded. An assertion that fails here ends this helper only, not the
    // test that called it.
    void completeSetup()
    {
        Settings settings;
        settings.companyName = QStringLiteral("Corner Store");
        settings.phone = QStringLiteral("0300 1234567");
        settings.address = QStringLiteral("12 Mall Road, Lahore");
        settings.printerType = QStringLiteral("80mm Thermal");
        await(LocalSettingsService::instance().saveBusiness(settings));
        await(LocalSettingsService::instance().saveReceipt(settings));
        await(app.settings.loadSettings());
        ASSERT_TRUE(app.settings.isSetupComplete());
    }

    // Opens the dashboard through the route table and waits for the first load to end.
    void open(const QSize& window = {1440, 1024})
    {
        // The window size is set before the screen is built, so its first layout already uses the
        // right scale.
        Scaler::instance().setWindowSize(window);
        // A second call replaces the stack and so drops the earlier screen. The counters keep
        // their values, so they are exact for one open() per test; the test that opens twice waits
        // on the low stock provider instead.
        stack = std::make_unique<QStackedWidget>();
        navigator = new Navigator(stack.get(), RouteTable::navigatorRoutes(app.context));
        stack->resize(window);
        // Connected before the route is pushed, otherwise the start of the first load could be
        // missed. A change signalled while loading counts as a start, any other as an end.
        QObject::connect(&app.context.dashboard(), &DashboardProvider::changed, [this] {
            if (app.context.dashboard().isLoading())
                ++loadsStarted;
            else
                ++loadsEnded;
        });
        ASSERT_TRUE(navigator->pushNamed(DashboardScreen::routeName()));
        stack->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return loadsEnded >= 1; }, 10000));
        settle();
    }

    // processEvents() alone does not carry out deleteLater() when called outside an event loop, so
    // those deletions are sent by hand. The last pass handles what they set off.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Null while another screen is on top, for example the settings or the sales history.
    DashboardScreen* screen() const { return qobject_cast<DashboardScreen*>(navigator->currentScreen()); }

    QWidget* content() const { return screen()->contentPage(); }

    QString textOf(const QString& name) const
    {
        auto* label = content()->findChild<QLabel*>(name);
        if (auto* elided = qobject_cast<ElidedLabel*>(label))
            return elided->fullText();
        return label ? label->text() : QStringLiteral("<none>");
    }

    // Cards are told apart by the cardTitle property rather than by object name. The first match
    // wins, so titles must be unique on the page.
    QFrame* card(const QString& title) const
    {
        for (QFrame* frame : content()->findChildren<QFrame*>()) {
            if (frame->property("cardTitle").toString() == title)
                return frame;
        }
        return nullptr;
    }

    // Returns a different marker for an absent card than for an absent label, so a failure shows
    // which of the two was not found.
    QString cardText(const QString& title, const QString& name) const
    {
        QFrame* found = card(title);
        if (!found)
            return QStringLiteral("<no card>");
        auto* label = found->findChild<QLabel*>(name);
        if (auto* elided = qobject_cast<ElidedLabel*>(label))
            return elided->fullText();
        return label ? label->text() : QStringLiteral("<none>");
    }

    // The texts of the labels called `name` in the card, in the order they were made.
    QStringList cardTexts(const QString& title, const QString& name) const
    {
        // An absent card gives an empty list, which then fails the comparison with the expected
        // texts.
        QStringList texts;
        QFrame* found = card(title);
        if (!found)
            return texts;
        for (QLabel* label : found->findChildren<QLabel*>(name)) {
            auto* elided = qobject_cast<ElidedLabel*>(label);
            texts << (elided ? elided->fullText() : label->text());
        }
        return texts;
    }

    // The texts (or details) of a column of the newest orders, top to bottom.
    QStringList columnTexts(int column, int role = Qt::DisplayRole) const
    {
        // The model is read instead of the drawn cells, so rows scrolled out of view are included
        // too.
        QStringList texts;
        const RowTableModel* orders = screen()->recentOrdersModel();
        for (int row = 0; row < orders->rowCount(); ++row)
            texts << orders->index(row, column).data(role).toString();
        return texts;
    }

    static QColor textColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

    // Declared before the context and the stack, so it is destroyed after them.
    ManualClock clock{at(2026, 3, 15, 10, 30)};
    TestAppContext app;
    std::unique_ptr<QStackedWidget> stack;
    Navigator* navigator = nullptr;
    // Starts and ends are counted apart: tests wait on the ends, then check the starts to be sure
    // that no extra load began.
    int loadsStarted = 0;
    int loadsEnded = 0;
};

} // namespace

TEST_F(DashboardScreenTest, ShowsTheFiguresAndListsOfTheStore)
{
    // Without a finished setup the alert would take the place of the side menu checked below.
    completeSetup();
    const QList<qint64> ids = storeShop();
    open();

    ASSERT_NE(screen(), nullptr);
    ASSERT_NE(screen()->sideMenu(), nullptr);
    EXPECT_EQ(screen()->sideMenu()->selectedItem(), QStringLiteral("Dashboard"));
    EXPECT_EQ(screen()->setupAlert(), nullptr);
    EXPECT_NE(screen()->findChild<Header*>(), nullptr);
    EXPECT_FALSE(screen()->isShowingProgress());

    EXPECT_EQ(textOf("welcomeTitle"), QStringLiteral("Welcome, Admin"));
    // The two orders of 15 March; the ones of 20 February and 2 March are not counted.
    EXPECT_EQ(textOf("ordersTodayLine"), QStringLiteral("You have 2+ orders today"));
    EXPECT_EQ(textOf("todayDate"), QStringLiteral("15 Mar 2026"));
    EXPECT_EQ(textOf("lowStockText"), QStringLiteral("You have 4 products running low on stock!"));

    // 960.85 + 1250.50 + 99.50 = 2310.85, without the 5000 of February. Today's sum below is
    // 1250.50 + 99.50 = 1350.00.
    EXPECT_EQ(cardText("Monthly Sales", "cardValue"), QStringLiteral("Rs 2310.85"));
    EXPECT_EQ(cardText("Today Sales", "cardValue"), QStringLiteral("Rs 1350.00"));
    EXPECT_EQ(cardText("Last Hour", "cardValue"), QStringLiteral("Rs 99.50"));
    EXPECT_EQ(cardText("Today Orders", "cardValue"), QStringLiteral("2"));

    EXPECT_EQ(cardText("Total Products", "cardValue"), QStringLiteral("6"));
    EXPECT_EQ(cardText("Total Products", "cardTrend"), QStringLiteral("+3%"));
    EXPECT_EQ(cardText("Total Products", "cardTrendNote"), QStringLiteral("vs Last Month"));
    EXPECT_EQ(cardText("Total Customers", "cardValue"), QStringLiteral("2"));
    EXPECT_EQ(cardText("Total Customers", "cardTrend"), QStringLiteral("+12%"));
    EXPECT_EQ(cardText("Low Stock Items", "cardValue"), QStringLiteral("4"));
    EXPECT_EQ(cardText("Low Stock Items", "cardTrend"), QStringLiteral("Alert"));
    // With low stock the note must not exist at all, since "Alert" stands alone. The empty store
    // test checks the other case.
    EXPECT_EQ(cardText("Low Stock Items", "cardTrendNote"), QStringLiteral("<none>"));
    EXPECT_EQ(textColour(card("Low Stock Items")->findChild<QLabel*>("cardValue")), QColor(palette::danger));

    // Best sellers: the price of the newest sale, written as a plain number.
    EXPECT_EQ(cardTexts("Top Selling Products", "rowTitle"),
              QStringList({"Rice 5kg", "Basmati Rice Premium Quality 10kg Bag", "Green Tea"}));
    // These prices keep at least one decimal, so 900 becomes 900.0, unlike the sums on the cards
    // with their fixed two.
    EXPECT_EQ(cardTexts("Top Selling Products", "rowSubtitle"), QStringList({"Rs 900.0", "Rs 250.0", "Rs 99.5"}));
    // Quantities are added over all orders of a product: the basmati sold 2 and 3, which makes 5.
    // The order follows the number sold, not the money earned.
    EXPECT_EQ(cardTexts("Top Selling Products", "rowBadge"), QStringList({"9 Sold", "5 Sold", "4 Sold"}));
    // Four products are low but the card lists three, in the order they were stored; soap is the
    // one left out.
    EXPECT_EQ(cardTexts("Low Stock Products", "rowTitle"), QStringList({"Cooking Oil 1L", "Sugar 1kg", "Milk Pack"}));
    EXPECT_EQ(cardTexts("Low Stock Products", "rowSubtitle"), QStringList({"Grocery", "Grocery", "Dairy"}));
    EXPECT_EQ(cardTexts("Low Stock Products", "rowBadge"), QStringList({"3 pcs", "2 pcs", "1 pcs"}));
    // Newest first: Bilal was created on 5 March, Ayesha on 1 March.
    EXPECT_EQ(cardTexts("Recent Customers", "rowTitle"), QStringList({"Bilal Ahmed", "Ayesha Siddiqui"}));
    EXPECT_EQ(cardTexts("Recent Customers", "rowSubtitle"), QStringList({"bilal@example.com", "ayesha@example.com"}));
    EXPECT_EQ(cardTexts("Recent Customers", "avatar"), QStringList({"B", "A"}));

    // The newest orders first, four of them.
    const QString table = QStringLiteral("Recent Transactions");
    ASSERT_NE(card(table)->findChild<RowTableView*>("transactionTable"), nullptr);
    // The first column numbers the rows from the top and has nothing to do with the order number.
    EXPECT_EQ(columnTexts(0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(columnTexts(1), QStringList({"Walk in Customer", "Bilal Ahmed", "Ayesha Siddiqui", "Walk in Customer"}));
    // Row 1 is the third order stored, and its number comes from the counter that makeOrder()
    // raises.
    EXPECT_EQ(columnTexts(1, RowTableModel::DetailRole).at(1), QStringLiteral("Order: ORD171000003"));
    EXPECT_EQ(columnTexts(2).first(), QStringLiteral("Cash"));
    // The detail under the payment is the database id that storeOrder() returned, not the order
    // number.
    EXPECT_EQ(columnTexts(2, RowTableModel::DetailRole).at(1), QStringLiteral("#%1").arg(ids.at(2)));
    EXPECT_EQ(columnTexts(3), QStringList({"Success", "Success", "Pending", "Success"}));
    EXPECT_EQ(columnTexts(4), QStringList({"Pending", "Synced", "Pending", "Pending"}));
    EXPECT_EQ(columnTexts(5), QStringList({"Rs 99.50", "Rs 1250.50", "Rs 960.85", "Rs 5000.00"}));
    const RowTableModel* orders = screen()->recentOrdersModel();
    QStringList headers;
    for (int column = 0; column < orders->columnCount(); ++column)
        headers << orders->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"#", "Customer", "Payment", "Status", "Sync", "Amount"}));
    // The chips take their colours from the row: a pending sale in amber, a synced one in green.
    EXPECT_EQ(orders->index(2, 3).data(RowTableModel::DetailRole).value<CellChip>().colour, QColor(palette::pending));
    // Row 1 is the order marked as synced in storeShop(), the only one that gets the check mark.
    EXPECT_EQ(orders->index(1, 4).data(RowTableModel::DetailRole).value<CellChip>().icon,
              QStringLiteral("check_circle"));
    // The value may hold a vertical flag as well, so only the right-alignment bit is compared.
    EXPECT_EQ(orders->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(DashboardScreenTest, AnEmptyStoreShowsZerosAndEmptyLists)
{
    completeSetup();
    open();

    // The banner must not be created at all when nothing is low; hiding it would fail this check.
    EXPECT_EQ(content()->findChild<QFrame*>("lowStockBanner"), nullptr);
    EXPECT_EQ(textOf("ordersTodayLine"), QStringLiteral("You have 0+ orders today"));
    for (const char* title : {"Monthly Sales", "Today Sales", "Last Hour"})
        EXPECT_EQ(cardText(title, "cardValue"), QStringLiteral("Rs 0.00")) << title;
    EXPECT_EQ(cardText("Today Orders", "cardValue"), QStringLiteral("0"));
    EXPECT_EQ(cardText("Low Stock Items", "cardValue"), QStringLiteral("0"));
    // At zero the card drops the red "Alert" for a green "+0" and gets its note back.
    EXPECT_EQ(cardText("Low Stock Items", "cardTrend"), QStringLiteral("+0"));
    EXPECT_EQ(cardText("Low Stock Items", "cardTrendNote"), QStringLiteral("vs Last Month"));
    EXPECT_EQ(textColour(card("Low Stock Items")->findChild<QLabel*>("cardTrend")), QColor(palette::success));
    for (const char* title : {"Top Selling Products", "Low Stock Products", "Recent Customers"})
        EXPECT_EQ(cardText(title, "emptyText"), QStringLiteral("No data available")) << title;
    EXPECT_EQ(cardText("Recent Transactions", "emptyText"), QStringLiteral("No transactions available"));
    // Without orders the empty text takes the place of the table, which is never built.
    EXPECT_EQ(content()->findChild<QWidget*>("transactionTable"), nullptr);
}

TEST_F(DashboardScreenTest, EachVisitStartsTheLowStockHoldersLoad)
{
    completeSetup();
    storeProduct(QStringLiteral("Tea"), 2, 5, QStringLiteral("Drinks"));
    LowStockProvider& lowStock = app.context.lowStock();
    // Loads started: each turn of the busy flag from off to on.
    int lowStockLoads = 0;
    // The provider may signal several changes during one load, so only the step from idle to busy
    // adds one to the count.
    bool wasLoading = false;
    QObject::connect(&lowStock, &LowStockProvider::changed, [&] {
        lowStockLoads += !wasLoading && lowStock.isLoading() ? 1 : 0;
        wasLoading = lowStock.isLoading();
    });
    open();
    // open() waits for the dashboard's own load, not for this provider's, so the test waits here
    // for the second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lowStock.isLoading() && lowStock.allProducts().size() == 1; }, 10000));
    EXPECT_EQ(lowStockLoads, 1);
    EXPECT_EQ(lowStock.filteredProducts().size(), 1);

    // The next visit loads again and sees what changed since.
    storeProduct(QStringLiteral("Milk"), 0, 5, QStringLiteral("Dairy"));
    open();
    // Milk has a quantity of 0 and still raises the provider's list to 2, whereas the dashboard's
    // low stock count leaves such products out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lowStock.isLoading() && lowStock.allProducts().size() == 2; }, 10000));
    EXPECT_EQ(lowStockLoads, 2);
}

// Two of the required settings are left empty, so the setup counts as unfinished although some of
// it is saved.
TEST_F(DashboardScreenTest, AnIncompleteSetupShowsTheAlertInsteadOfTheSideMenu)
{
    Settings partial;
    partial.companyName = QStringLiteral("Corner Store");
    partial.phone = QStringLiteral("0300 1234567");
    await(LocalSettingsService::instance().saveBusiness(partial)); // no address, no printer type
    await(app.settings.loadSettings());
    open();

    // Checks the accessor and then searches the children, so a menu that was built but not
    // reported would be found too.
    EXPECT_EQ(screen()->sideMenu(), nullptr);
    EXPECT_EQ(screen()->findChild<SideMenu*>(), nullptr);
    ASSERT_NE(screen()->setupAlert(), nullptr);
    EXPECT_TRUE(screen()->setupAlert()->isVisible());
    EXPECT_EQ(screen()->setupAlert()->findChild<QLabel*>("setupAlertText")->text(),
              QStringLiteral("Please complete your business setup before using the system."));
    EXPECT_NE(screen()->findChild<Header*>(), nullptr);

    // "Go to Settings" opens the settings on top; coming back after a complete save shows the menu.
    auto* goToSettings = screen()->setupAlert()->findChild<QPushButton*>("goToSettingsButton");
    ASSERT_NE(goToSettings, nullptr);
    EXPECT_EQ(goToSettings->text(), QStringLiteral("Go to Settings"));
    // Kept to prove after the pop that the same screen has come back and updated itself, rather
    // than a new one being built.
    DashboardScreen* dashboard = screen();
    QTest::mouseClick(goToSettings, Qt::LeftButton);
    settle();
    EXPECT_EQ(navigator->stackNames(), QStringList({"/dashboard-screen", "/settingsScreen"}));

    // The setup is finished while the dashboard lies under the settings screen, so it has to take
    // up the change by the time it is back on top.
    completeSetup();
    ASSERT_TRUE(navigator->pop());
    settle();
    EXPECT_EQ(screen(), dashboard);
    ASSERT_NE(screen()->sideMenu(), nullptr);
    EXPECT_TRUE(screen()->sideMenu()->isVisible());
    EXPECT_EQ(screen()->setupAlert(), nullptr);
    // The settle() above has carried out pending deletions, so an alert that was merely let go of
    // would still be found by name here.
    EXPECT_EQ(screen()->findChild<QWidget*>("setupAlert"), nullptr);
}

TEST_F(DashboardScreenTest, ReloadsOnceWhenASynchronisationPassEnds)
{
    // The fakes are set up before the token is saved and before any pass runs, so neither the real
    // secret store nor the real network comes into play.
    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
    await(TokenStore::setToken("tok"));
    completeSetup();
    storeOrder(at(2026, 3, 15, 9, 0), 100);
    SyncManager& manager = app.context.syncManager();
    // Replaces the usual steps with a single one that adds a sale of 40, so the pass changes a
    // figure the dashboard shows.
    manager.setSteps({SyncStep{QStringLiteral("orders"), [] { return sellDuringPass(); }}});
    open();
    // The baseline: opening the screen causes exactly one load, and each later check counts from
    // here.
    ASSERT_EQ(loadsStarted, 1);
    EXPECT_EQ(cardText("Today Orders", "cardValue"), QStringLiteral("1"));

    // Recounting the pending changes alone reloads nothing.
    await(manager.refreshPendingCount());
    settle();
    EXPECT_EQ(loadsStarted, 1);

    await(manager.flush());
    // Waits for the second load to end. The check of loadsStarted after settle() then shows that
    // the pass caused one reload and not several.
    ASSERT_TRUE(QTest::qWaitFor([this] { return loadsEnded >= 2; }, 10000));
    settle();
    EXPECT_EQ(loadsStarted, 2);
    EXPECT_EQ(cardText("Today Orders", "cardValue"), QStringLiteral("2"));
    // 100 from the order stored before opening plus 40 from the one sold during the pass.
    EXPECT_EQ(cardText("Today Sales", "cardValue"), QStringLiteral("Rs 140.00"));

    // Offline no pass starts, and nothing reloads.
    network.report({"none"});
    settle();
    // flush() must still come to an end when offline, otherwise this await would hang.
    await(manager.flush());
    settle();
    EXPECT_EQ(loadsStarted, 2);
}

TEST_F(DashboardScreenTest, APassAlreadyRunningWhenTheScreenOpensReloadsWhenItEnds)
{
    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
    await(TokenStore::setToken("tok"));
    completeSetup();
    TestGate gate;
    SyncManager& manager = app.context.syncManager();
    // The lambda is no coroutine itself; it returns the task of a free function, whose own copy of
    // the pointer lives as long as the task.
    manager.setSteps({SyncStep{QStringLiteral("orders"), [&gate] { return waitAtGate(&gate); }}});
    // Started but not awaited, because it cannot end before the gate opens. The task is kept so
    // that it can be awaited later.
    auto pass = manager.flush();
    ASSERT_TRUE(QTest::qWaitFor([&manager] { return manager.isSyncing(); }, 10000));

    open();
    EXPECT_EQ(loadsStarted, 1);
    // Stored after the first load has ended, so the count of 1 below can only come from the reload
    // at the end of the pass.
    storeOrder(at(2026, 3, 15, 10, 10), 25);
    gate.open();
    // The gate is open by now; awaiting the pass earlier would block for good.
    await(std::move(pass));
    ASSERT_TRUE(QTest::qWaitFor([this] { return loadsEnded >= 2; }, 10000));
    settle();
    EXPECT_EQ(loadsStarted, 2);
    EXPECT_EQ(cardText("Today Orders", "cardValue"), QStringLiteral("1"));
}

TEST_F(DashboardScreenTest, ViewAllNeedsTheRightToSeeTheSales)
{
    // Stands in for the widget that shows the toasts. It is a local object, so it is detached
    // again before the test returns.
    QObject overlay;
    AppNotifier::instance().attachOverlay(&overlay);
    completeSetup();
    storeShop();
    open();

    // Nobody signed in: refused with the side menu's warning.
    auto* viewAll = content()->findChild<QPushButton*>("viewAllButton");
    ASSERT_NE(viewAll, nullptr);
    // The button stays enabled for everyone; the right is checked when it is clicked.
    EXPECT_TRUE(viewAll->isEnabled());
    QTest::mouseClick(viewAll, Qt::LeftButton);
    settle();
    // The stack still holds the dashboard alone, so the refused click opened nothing.
    EXPECT_EQ(navigator->stackNames(), QStringList({"/dashboard-screen"}));
    const QList<AppNotifier::ToastModel> toasts = AppNotifier::instance().toasts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().kind, AppNotifType::warning);
    EXPECT_EQ(toasts.first().message, QStringLiteral("You don't have permission to access this module."));
    AppNotifier::instance().detachOverlay(&overlay);
}

TEST_F(DashboardScreenTest, ViewAllOpensTheSalesHistoryForTheOwner)
{
    FakeSecretStore secrets;
    PasswordHasher::useMinimumLimits();
    await(LocalUserService::instance().init());
    // Builds a signed-in session by hand: a stored owner, a token valid for 400 days (400 * 86400
    // seconds) and the saved user id.
    const qint64 ownerId = session_testing::seedUser(session_testing::makeUser(
        QStringLiteral("owner@example.com"), std::nullopt, QStringLiteral("Secret#123"), QStringLiteral("owner")));
    await(TokenStore::setToken(session_testing::jwtExpiringIn(400 * 86400)));
    Preferences::setValue(sessionKeys::currentUserId, ownerId);
    // Comes last, because the session is restored from the user, token and id stored above. The
    // assertion after it stops the test if that did not work.
    await(app.context.users().init());
    ASSERT_TRUE(app.context.users().currentUser().has_value());
    completeSetup();
    open();

    QTest::mouseClick(content()->findChild<QPushButton*>("viewAllButton"), Qt::LeftButton);
    settle();
    // The history replaces the dashboard instead of lying on top of it, so screen() must not be
    // used from here on.
    EXPECT_EQ(navigator->stackNames(), QStringList({"/orderHistoryScreen"}));
    // The history it opened loads; its reads end before the test does.
    auto* history = qobject_cast<OrderHistoryScreen*>(navigator->currentScreen());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([history] { return !history->model().isLoading() && !history->model().isIndexing(); }, 30000));
    EXPECT_EQ(history->model().error(), QString());
}

TEST_F(DashboardScreenTest, Screenshots)
{
    completeSetup();
    storeShop();
    // A long name and address, to see in the pictures how the customer card copes with text wider
    // than its row.
    storeCustomer(QStringLiteral("Chaudhry Muhammad Zubair"), QStringLiteral("Iqbal Khan"),
                  QStringLiteral("chaudhry.zubair.iqbal.khan@example-trading-company.com"), at(2026, 3, 10));
    open({1440, 1024});
    saveScreenshot(stack.get(), QStringLiteral("dashboard_home_1440x1024"));

    // The small window keeps everything readable: the content scrolls instead of clipping.
    Scaler::instance().setWindowSize({800, 600});
    // The same order as in open(): first the scale, then the size of the stack, then a pause for
    // the layout.
    stack->resize(800, 600);
    settle();
    auto* scroll = screen()->findChild<QScrollArea*>("dashboardScroll");
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // The content may grow downwards but must fit the width, so there is no sideways scrolling.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // No text draws under 11 pixels, the side menu and header included.
    EXPECT_GE(smallestTextPixels(screen()), Scaler::minimumTextPixels);
    saveScreenshot(stack.get(), QStringLiteral("dashboard_home_800x600"));
    // A second picture from the bottom, since the first one at this size cannot show the whole
    // page.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    settle();
    saveScreenshot(stack.get(), QStringLiteral("dashboard_home_800x600_scrolled"));
}

TEST_F(DashboardScreenTest, ScreenshotsOfTheSetupAlert)
{
    // No settings are saved here, so the alert shows without further preparation.
    open({1440, 1024});
    ASSERT_NE(screen()->setupAlert(), nullptr);
    saveScreenshot(stack.get(), QStringLiteral("dashboard_setup_alert_1440x1024"));
    Scaler::instance().setWindowSize({800, 600});
    stack->resize(800, 600);
    settle();
    // Asks the screen again after the resize instead of using an earlier pointer, so the check
    // holds even if the alert was rebuilt.
    ASSERT_NE(screen()->setupAlert(), nullptr);
    saveScreenshot(stack.get(), QStringLiteral("dashboard_setup_alert_800x600"));
}
