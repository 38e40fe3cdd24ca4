// The mobile-load screen and its four dialogs, driven offscreen over the real holders and a real
// database file, with the device offline and no token (nothing reaches the server).
#include "core/models/permission_modules.h"
#include "core/providers/app_context.h"
#include "core/providers/digital_banking_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_service_module_service.h"
#include "gui/dashboard_screen/mobile_load/add_edit_digital_account_dialog.h"
#include "gui/dashboard_screen/mobile_load/add_package_dialog.h"
#include "gui/dashboard_screen/mobile_load/add_sim_dialog.h"
#include "gui/dashboard_screen/mobile_load/edit_service_dialog.h"
#include "gui/dashboard_screen/mobile_load/margin_panel.h"
#include "gui/dashboard_screen/mobile_load/mobile_load_screen.h"
#include "gui/shell/route_table.h"
#include "gui/widgets/confirm_dialog.h"
#include "support/await.h"
#include "support/gui/drawer_fixture.h"
#include "support/gui/screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace drawer_testing;

const QString kCashRegister = QString(permissionModules::cashRegister);

// Opens the real route over rows the tests have put in the database. The usual order is to sign
// in, store rows through the services, open the route, then wait in settledOn() until the holders
// have loaded and the wanted widget exists. Only then are rows, cells and buttons looked up, since
// before that they may not be there.
class MobileLoadScreenTest : public DrawerTest
{
protected:
    void SetUp() override
    {
        DrawerTest::SetUp();
        // The services are made ready here because tests write rows through them before the screen
        // is opened.
        await(LocalServiceModuleService::instance().init());
        await(LocalDigitalBankingService::instance().init());
    }

    // Returns the new row's id, which simRow() and toggleSim() take. Passing std::nullopt as the
    // number gives a SIM without one, while leaving the argument out gives a fixed number. The
    // margin is derived from the two prices, but the balance is free.
    static qint64 storeSim(const QString& name, double load, double sale, double balance,
                           std::optional<QString> number = QStringLiteral("0300-1234567"))
    {
        Sim sim;
        sim.name = name;
        sim.number = std::move(number);
        sim.loadAmount = load;
        sim.salePrice = sale;
        sim.margin = sale - load;
        sim.balance = balance;
        sim.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        return await(LocalServiceModuleService::instance().addSim(sim));
    }

    // Without a simId the package is a general one, shown under each SIM.
    static qint64 storePackage(const QString& name, double price, std::optional<qint64> simId)
    {
        SimPackage package;
        package.name = name;
        package.price = price;
        package.simId = simId;
        package.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        return await(LocalServiceModuleService::instance().addPackage(package));
    }

    static qint64 storeAccount(const QString& bank, double balance)
    {
        DigitalAccount account;
        account.bankName = bank;
        account.accountTitle = QStringLiteral("Shop");
        account.accountNumber = QStringLiteral("03001234567");
        account.balance = balance;
        account.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        return await(LocalDigitalBankingService::instance().addAccount(account));
    }

    // Searches from the top-level window, not from the screen, because that is where the dialogs
    // are found. After a time-out the failure is recorded and the result may be null, so callers
    // that go on to use it can assert on it.
    template <typename Dialog> Dialog* shown()
    {
        Dialog* dialog = nullptr;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            dialog = currentScreen()->window()->findChild<Dialog*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }

    template <typename Dialog> bool gone()
    {
        return QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return currentScreen()->window()->findChild<Dialog*>() == nullptr;
        });
    }

    // Waits until the loads are over and the screen shows that row or state.
    static bool settledOn(MobileLoadScreen* screen, const char* objectName)
    {
        AppContext& context = AppContext::current();
        const bool shown = QTest::qWaitFor([&] {
            settle();
            // The loading flags alone are not enough, since they are also clear before a load has
            // started. Asking for a named widget inside the card as well proves that the result
            // has been drawn.
            return !context.serviceModule().isLoading() && !context.digitalBanking().isLoading() &&
                   screen->card()->findChild<QWidget*>(QString::fromUtf8(objectName));
        });
        // One more round after the wait, so that work queued by the last load is done before the
        // caller reads the widgets.
        settle();
        return shown;
    }

    ServiceModuleProvider& sims() { return app.context.serviceModule(); }
    DigitalBankingProvider& accounts() { return app.context.digitalBanking(); }
};

// Amounts are rounded for display alone. The seeded values have fractions on purpose, to show
// which way each cell rounds.
TEST_F(MobileLoadScreenTest, CellsShowWholeRupeesAndEveryRowItsPackagesAndGeneralOnes)
{
    signIn();
    // A load of 250.6 shows as 251, the margin 300 - 250.6 = 49.4 as 49, and the balance 80.4 as
    // 80. The missing number becomes a dash.
    const qint64 a = storeSim("Jazz", 250.6, 300, 80.4, std::nullopt);
    const qint64 b = storeSim("Zong", 1000, 1050, 500);
    storePackage("Monthly", 500, a);
    // Belongs to no SIM, so it must turn up under both. Its price of 99.6 reads "Rs 100" on the
    // chip.
    storePackage("General", 99.6, std::nullopt);
    storeAccount("Meezan", 80.4);
    openRoute(MobileLoadScreen::routeName(), RouteTable::navigatorRoutes(app.context), kWideWindow);
    auto* screen = qobject_cast<MobileLoadScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    // Waits for a package chip instead of a row, so the packages have arrived too and not just the
    // SIMs.
    ASSERT_TRUE(settledOn(screen, "packageChip"));

    EXPECT_EQ(screen->titleLabel()->text(), "Mobile Load Services");
    EXPECT_EQ(screen->breadcrumbLabel()->text(), "Dashboard > Mobile Load");
    const QWidget* row = screen->simRow(a);
    struct Cell
    {
        const char* column;
        QString text;
    };
    // The balance cell has no "Rs." in front, unlike the other amounts. The column name is printed
    // on failure, as the cells share one check.
    for (const Cell& c : {Cell{"Name", "Jazz"}, Cell{"Number", "-"}, Cell{"Load", "Rs. 251"}, Cell{"Margin", "Rs. 49"},
                          Cell{"SalePrice", "Rs. 300"}, Cell{"Balance", "80"}})
        EXPECT_EQ(MobileLoadScreen::cellText(row, c.column), c.text) << c.column;
    // The device is offline and has no token, so the stored SIM cannot have been synced.
    EXPECT_EQ(row->findChild<QLabel*>("syncBadge")->text(), "Pending");

    // Each row's strip: its own packages and the general one.
    screen->toggleSim(a);
    screen->toggleSim(b);
    settle();
    // Finds the row by id at each call and returns the chip texts in the order they are found. The
    // comparisons below therefore check the order as well: the general package comes first
    // although it was stored second.
    const auto chips = [&](qint64 id) {
        QStringList texts;
        for (const QLabel* chip : screen->simRow(id)->findChildren<QLabel*>("packageChip"))
            texts << chip->text();
        return texts;
    };
    EXPECT_EQ(chips(a), (QStringList{"General - Rs 100", "Monthly - Rs 500"}));
    EXPECT_EQ(chips(b), (QStringList{"General - Rs 100"}));
    saveScreenshot(screen, QStringLiteral("mobile_load_sims_1440x1024"));

    click(screen->tabButton(1));
    // Row widgets are named after the database id, and the first account in a fresh database gets
    // id 1.
    ASSERT_TRUE(settledOn(screen, "accountRow_1"));
    EXPECT_EQ(screen->titleLabel()->text(), "Digital Banking");
    EXPECT_EQ(screen->breadcrumbLabel()->text(), "Dashboard > Digital Banking");
    EXPECT_EQ(MobileLoadScreen::cellText(screen->accountRow(1), "Balance"), "Rs. 80");
    // The add button changes with the tab: the SIM button is hidden while the accounts are shown.
    EXPECT_FALSE(screen->addSimButton()->isVisible());
    EXPECT_TRUE(screen->addAccountButton()->isVisible());
    saveScreenshot(screen, QStringLiteral("mobile_load_accounts_1440x1024"));

    openRoute(MobileLoadScreen::routeName(), RouteTable::navigatorRoutes(app.context), kSmallWindow);
    // Fetched again, because the earlier pointer belongs to the previous opening of the route.
    screen = qobject_cast<MobileLoadScreen*>(currentScreen());
    ASSERT_TRUE(settledOn(screen, "simRow_1"));
    // The strip has to be opened again on this screen so that the small picture shows it.
    screen->toggleSim(a);
    settle();
    saveScreenshot(screen, QStringLiteral("mobile_load_sims_800x600"));
}

// Covers three kinds of empty: no SIMs, no accounts, and a SIM that has neither a package of its
// own nor a general one.
TEST_F(MobileLoadScreenTest, EmptyTablesShowTheirEmptyStatesAndASimWithoutPackagesSaysSo)
{
    signIn();
    openRoute(MobileLoadScreen::routeName(), RouteTable::navigatorRoutes(app.context), kWideWindow);
    auto* screen = qobject_cast<MobileLoadScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tab(), 0);
    ASSERT_TRUE(settledOn(screen, "emptyState"));
    // Collects the label texts afresh at each call, since the card's content changes with the tab.
    const auto texts = [&] {
        QStringList all;
        for (const QLabel* label : screen->card()->findChildren<QLabel*>())
            all << label->text();
        return all;
    };
    EXPECT_TRUE(texts().contains("No SIM services added yet."));
    EXPECT_TRUE(texts().contains("Click 'Add SIM' to create one"));
    saveScreenshot(screen, QStringLiteral("mobile_load_empty_1440x1024"));
    click(screen->tabButton(1));
    // Waits for the text itself. The SIM tab was already showing an empty state, so the presence
    // of such a widget would not prove that the tab had changed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts().contains("No Digital Accounts Added."); }));
    EXPECT_TRUE(texts().contains("Click 'Add Account' to setup EasyPaisa, JazzCash, etc."));
    saveScreenshot(screen, QStringLiteral("mobile_load_accounts_empty_1440x1024"));

    const qint64 id = storeSim("Lone", 10, 11, 10);
    // The row was written behind the holder's back, so it must reload before the screen can list
    // it.
    await(sims().loadSims());
    click(screen->tabButton(0));
    settle();
    screen->toggleSim(id);
    settle();
    ASSERT_NE(screen->simRow(id), nullptr);
    // With no packages to show, the opened row has this label in place of chips.
    const QLabel* none = screen->simRow(id)->findChild<QLabel*>("noPackages");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), "No packages added.");
}

// Calls the confirm methods directly instead of pressing the row buttons. Each delete is then
// tried again with a row that no longer exists, to check the failure text.
TEST_F(MobileLoadScreenTest, DeletesAskFirstAndSayWhatHappened)
{
    signIn();
    const qint64 sim = storeSim("Jazz", 10, 11, 10);
    const qint64 account = storeAccount("Meezan", 10);
    openRoute(MobileLoadScreen::routeName(), RouteTable::navigatorRoutes(app.context), kWideWindow);
    auto* screen = qobject_cast<MobileLoadScreen*>(currentScreen());
    ASSERT_TRUE(settledOn(screen, "simRow_1"));

    // Nothing is deleted by this call. It opens the question, and the delete follows when the
    // confirm button is pressed.
    screen->confirmDeleteSim(sims().sims().first());
    auto* confirm = shown<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    QStringList texts;
    for (const QLabel* label : confirm->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Delete SIM"));
    EXPECT_TRUE(texts.contains("Are you sure you want to delete 'Jazz'?"));
    click(confirm->confirmButton());
    // The delete finishes after the click returns, so the test waits for its toast before it looks
    // in the database.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastToast() == Toast{AppNotifType::success, "SIM deleted"}; }));
    EXPECT_EQ(await(LocalServiceModuleService::instance().getSimById(sim)), std::nullopt);

    // A SIM no longer listed: the holder's text.
    Sim stale;
    // The id was valid until the delete above. Id and name are all that is filled in here: the
    // name goes into the question, the id decides the outcome.
    stale.id = sim;
    stale.name = "Jazz";
    screen->confirmDeleteSim(stale);
    click(shown<ConfirmDialog>()->confirmButton());
    // Compares the whole toast, type and text, so the success message left from the first delete
    // cannot end the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return lastToast() == Toast{AppNotifType::error, "Failed to delete SIM: SIM not found"};
    }));

    // The wait at the top asked for a SIM row. The account list is checked here on its own,
    // because first() must not be called while it is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !accounts().accounts().isEmpty(); }));
    screen->confirmDeleteAccount(accounts().accounts().first());
    confirm = shown<ConfirmDialog>();
    // The list is used again, so the texts of the SIM question have to go first.
    texts.clear();
    for (const QLabel* label : confirm->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Are you sure you want to delete 'Meezan'? This will not affect transaction history "
                               "but will remove the account from the list."));
    click(confirm->confirmButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastToast() == Toast{AppNotifType::success, "Account deleted"}; }));
    EXPECT_EQ(await(LocalDigitalBankingService::instance().getAccountById(account)), std::nullopt);

    // From here on the name means this account and hides the fixture's gone() helper for the rest
    // of the test.
    DigitalAccount gone;
    gone.id = account;
    gone.bankName = "Meezan";
    screen->confirmDeleteAccount(gone);
    click(shown<ConfirmDialog>()->confirmButton());
    // Unlike the SIM failure, this text carries no reason after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastToast() == Toast{AppNotifType::error, "Failed to delete account"}; }));
}

// Two sets of rights are tried: one without the first flag, which closes the route, and one with
// that flag alone, which opens the screen but refuses each action on it.
TEST_F(MobileLoadScreenTest, TheRouteAndEachButtonNeedTheirCashRegisterRight)
{
    // The three other flags are on, so the refusal below can come only from the first. Adding,
    // editing or deleting rights do not open the screen by themselves.
    signIn(QStringLiteral("staff"), {{kCashRegister, false, true, true, true}});
    QList<Navigator::Route> routes = RouteTable::navigatorRoutes(app.context);
    // A plain starting screen, so that there is somewhere to remain when the push is refused.
    routes << placeholderRoute(QStringLiteral("/start"));
    openRoute(QStringLiteral("/start"), routes);
    // A refused push returns false and leaves the current route in place, with a toast as the
    // explanation.
    EXPECT_FALSE(navigator()->pushNamed(MobileLoadScreen::routeName()));
    EXPECT_EQ(navigator()->currentRouteName(), "/start");
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, "You don't have permission to access this module."}));

    storeSim("Jazz", 10, 11, 10);
    storeAccount("Meezan", 10);
    // Signing in again replaces the rights before the route is opened a second time.
    signIn(QStringLiteral("staff"), {{kCashRegister, true, false, false, false}});
    openRoute(MobileLoadScreen::routeName(), RouteTable::navigatorRoutes(app.context), kWideWindow);
    auto* screen = qobject_cast<MobileLoadScreen*>(currentScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(settledOn(screen, "simRow_1"));
    struct Press
    {
        // A function instead of a pointer, so that the button is looked up at the moment of the
        // press. Listing the presses then needs no row lookups.
        std::function<QPushButton*()> button;
        QString refusal;
    };
    // The buttons can still be pressed without the right, and the check happens on the click.
    // Adding a package and adding a SIM are refused with separate texts.
    const QList<Press> presses = {
        {[&] { return screen->addPackageButton(); }, "You don't have permission to add packages."},
        {[&] { return screen->addSimButton(); }, "You don't have permission to add SIMs."},
        {[&] { return screen->simRow(1)->findChild<QPushButton*>("edit"); }, "You don't have permission to edit SIMs."},
        {[&] { return screen->simRow(1)->findChild<QPushButton*>("delete"); },
         "You don't have permission to delete SIMs."},
    };
    for (const Press& press : presses) {
        // Without this, a refusal left over from an earlier press could be taken for the answer to
        // this one.
        forgetToasts();
        click(press.button());
        settle();
        EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, press.refusal}));
        // The refusal must come before a dialog is opened, not from inside one.
        EXPECT_EQ(currentScreen()->window()->findChild<DimmedDialog*>(), nullptr);
    }
    click(screen->tabButton(1));
    // The account row must exist before the presses below, because their lookups go through
    // accountRow(1) without a null check.
    ASSERT_TRUE(settledOn(screen, "accountRow_1"));
    const QList<Press> accountPresses = {
        {[&] { return screen->addAccountButton(); }, "You don't have permission to add accounts."},
        {[&] { return screen->accountRow(1)->findChild<QPushButton*>("edit"); },
         "You don't have permission to edit accounts."},
        {[&] { return screen->accountRow(1)->findChild<QPushButton*>("delete"); },
         "You don't have permission to delete accounts."},
    };
    for (const Press& press : accountPresses) {
        forgetToasts();
        click(press.button());
        settle();
        EXPECT_EQ(lastToast(), (Toast{AppNotifType::warning, press.refusal}));
    }
}

} // namespace
