// The SIM, package and account dialogs of the mobile-load screen, driven offscreen over the real
// holders and a real database file, offline and without a token.
#include "core/providers/digital_banking_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_service_module_service.h"
#include "gui/dashboard_screen/mobile_load/add_edit_digital_account_dialog.h"
#include "gui/dashboard_screen/mobile_load/add_package_dialog.h"
#include "gui/dashboard_screen/mobile_load/add_sim_dialog.h"
#include "gui/dashboard_screen/mobile_load/edit_service_dialog.h"
#include "gui/dashboard_screen/mobile_load/margin_panel.h"
#include "gui/theme/scaler.h"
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

#include <memory>

namespace {

using namespace drawer_testing;

// Drives the four dialogs through their own widgets, over the holders kept in app.context. A test
// seeds rows, opens a dialog with its static show(), waits for it with shown(), types and clicks,
// then waits for gone() before it reads the toast, the holder's list or the stored row. That wait
// matters because saving runs asynchronously, and a closed dialog is the sign that the write has
// gone through.
class MobileLoadDialogsTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // Order matters: the base fixture first, then the signed-in user, then both holders, so
        // that a test body can open a dialog at once.
        DialogTest::SetUp();
        signIn();
        await(sims().init());
        await(accounts().init());
    }

    // Seeds a SIM straight through the service, past the dialog and its checks, and returns the
    // row as read back from the database. The number stays unset. The balance is a separate
    // argument, so a test can make it differ from the load and notice an edit that overwrites it.
    Sim storedSim(const QString& name, double load, double sale, double balance)
    {
        Sim sim;
        sim.name = name;
        sim.loadAmount = load;
        sim.salePrice = sale;
        sim.margin = sale - load;
        sim.balance = balance;
        sim.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        sim.id = await(LocalServiceModuleService::instance().addSim(sim));
        // The service write goes around the holder, so the holder has to reload before its list
        // contains the new SIM.
        await(sims().loadSims());
        return *await(LocalServiceModuleService::instance().getSimById(*sim.id));
    }

    ServiceModuleProvider& sims() { return app.context.serviceModule(); }
    DigitalBankingProvider& accounts() { return app.context.digitalBanking(); }
};

// The panel recalculates while the user types, without a save. The percentage is the margin over
// the load, not over the sale price.
TEST_F(MobileLoadDialogsTest, TheMarginPanelFollowsLoadAndSale)
{
    struct Case
    {
        QString load, sale, amount, percentage;
        bool warning;
    };
    // 10000 to 10500 gives 500 / 10000 = 5.0%, and 3 to 4 gives 1 / 3 = 33.3%. A sale below the
    // load turns the arrow and raises the warning. Unreadable text or a negative load falls back
    // to zero, so -100 and 50 do not give 150. Equal prices count as no loss, and spaces around a
    // number are ignored.
    const QList<Case> cases = {
        {"10000", "10500", "Rs 500", "↗ 5.0%", false}, {"10000", "9500", "Rs -500", "↘ -5.0%", true},
        {"3", "4", "Rs 1", "↗ 33.3%", false},          {"100", "abc", "Rs 0", "↗ 0.0%", false},
        {"-100", "50", "Rs 0", "↗ 0.0%", false},       {"500", "500", "Rs 0", "↗ 0.0%", false},
        {" 250 ", "260", "Rs 10", "↗ 4.0%", false},
    };
    AddSimDialog::show(window.get(), sims());
    AddSimDialog* dialog = shown<AddSimDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->margin()->amountLabel()->text(), "Rs 0");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.load + "/" + c.sale).toStdString());
        // One dialog serves all the cases, so after this line the new load still stands beside the
        // previous sale price. The labels are read once both fields have been retyped.
        retype(dialog->loadField(), c.load);
        retype(dialog->saleField(), c.sale);
        EXPECT_EQ(dialog->margin()->amountLabel()->text(), c.amount);
        EXPECT_EQ(dialog->margin()->percentageLabel()->text(), c.percentage);
        // isVisibleTo() asks whether the label would show whenever the dialog does, so the result
        // depends on the label's own state and not on what the window is doing.
        EXPECT_EQ(dialog->margin()->warningLabel()->isVisibleTo(dialog), c.warning);
    }
    click(dialog->cancelButton());
    ASSERT_TRUE(gone<AddSimDialog>());
}

// The checks run name, load, sale and stop at the first failure. Nothing is saved until all three
// pass.
TEST_F(MobileLoadDialogsTest, AddSimChecksInOrderAndStoresTheMarginExactly)
{
    struct Case
    {
        QString name, load, sale, warning;
    };
    // The first case has three bad fields but expects the name warning alone. In the second, a
    // single space passes as a name, so the load is the next to fail. The last two show that
    // letters and an empty sale price get the same text.
    const QList<Case> cases = {
        {"", "-1", "abc", "Please enter SIM Name"},
        {" ", "-100", "50", "Please enter valid Load Amount"},
        {"Jazz", "100", "abc", "Please enter valid Sale Price"},
        {"Jazz", "100", "", "Please enter valid Sale Price"},
    };
    AddSimDialog::show(window.get(), sims());
    AddSimDialog* dialog = shown<AddSimDialog>();
    for (const Case& c : cases) {
        // Earlier toasts are dropped so that the count of one below belongs to this press.
        forgetToasts();
        retype(dialog->nameField(), c.name);
        retype(dialog->loadField(), c.load);
        retype(dialog->saleField(), c.sale);
        click(dialog->saveButton());
        EXPECT_TRUE(toastShown(Toast{AppNotifType::warning, c.warning})) << c.warning.toStdString();
        EXPECT_EQ(toasts().size(), 1);
        EXPECT_TRUE(dialog->isVisible());
    }
    // The name is stored with its spaces, as the check on added.name below shows.
    retype(dialog->nameField(), " Jazz ");
    retype(dialog->loadField(), "3");
    retype(dialog->saleField(), "4");
    saveScreenshot(dialog, QStringLiteral("mobile_load_add_sim_1440x1024"));
    click(dialog->saveButton());
    ASSERT_TRUE(gone<AddSimDialog>());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "SIM Saved Successfully!"}));
    // An assertion and not an expectation, because first() must not be called on an empty list.
    ASSERT_EQ(sims().sims().size(), 1);
    const Sim added = sims().sims().first();
    EXPECT_EQ(added.name, " Jazz ");
    EXPECT_EQ(added.number, std::nullopt);
    // Margin is 4 - 3 = 1. A new SIM's balance starts at its load amount, here 3, and the
    // untouched number field is stored as no value instead of an empty string.
    EXPECT_EQ(added.margin, 1);
    EXPECT_EQ(added.balance, 3);
}

// Saving without typing must write back what was stored, not what the labels show after rounding.
TEST_F(MobileLoadDialogsTest, AnUnchangedEditKeepsExactAmountsAndTheBalance)
{
    // The load has a fraction and the balance differs from it, so a rounded load or a balance
    // reset to the load would both fail the checks below.
    const Sim sim = storedSim("Jazz", 10000.75, 10500, 7500);
    EditServiceDialog::show(window.get(), sims(), sim, {});
    EditServiceDialog* dialog = shown<EditServiceDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->loadField()->text(), "10000.75");
    EXPECT_EQ(dialog->saleField()->text(), "10500");
    // The margin is 10500 - 10000.75 = 499.25. The panel shows it in whole rupees, while the
    // fields above keep the decimals they need: "10000.75" but "10500".
    EXPECT_EQ(dialog->margin()->amountLabel()->text(), "Rs 499");
    click(dialog->saveButton());
    ASSERT_TRUE(gone<EditServiceDialog>());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "SIM Updated Successfully"}));
    Sim row = *await(LocalServiceModuleService::instance().getSimById(*sim.id));
    EXPECT_EQ(row.loadAmount, 10000.75);
    EXPECT_EQ(row.salePrice, 10500);
    // Compared exactly, without a tolerance: both amounts have an exact binary form, so the stored
    // margin must be 499.25 and not the 499 on screen.
    EXPECT_EQ(row.margin, 10500 - 10000.75);
    EXPECT_EQ(row.balance, 7500);

    // A changed load replaces the stored one; the balance stays.
    EditServiceDialog::show(window.get(), sims(), row, {});
    dialog = shown<EditServiceDialog>();
    retype(dialog->loadField(), "12000");
    // An emptied number field is stored as no value, not as an empty string.
    retype(dialog->numberField(), "");
    click(dialog->saveButton());
    ASSERT_TRUE(gone<EditServiceDialog>());
    row = *await(LocalServiceModuleService::instance().getSimById(*sim.id));
    EXPECT_EQ(row.loadAmount, 12000);
    // 10500 - 12000 = -1500. Selling below the load does not stop the save, and the negative
    // margin is stored as it is.
    EXPECT_EQ(row.margin, -1500);
    EXPECT_EQ(row.balance, 7500);
    EXPECT_EQ(row.number, std::nullopt);

    // The dialog gets the row that was just read back, so it opens on the current values. An empty
    // name is refused with the same text as in the add dialog, and the dialog stays open until it
    // is cancelled.
    EditServiceDialog::show(window.get(), sims(), row, {});
    dialog = shown<EditServiceDialog>();
    forgetToasts();
    retype(dialog->nameField(), "");
    click(dialog->saveButton());
    EXPECT_TRUE(toastShown(Toast{AppNotifType::warning, "Please enter SIM Name"}));
    click(dialog->cancelButton());
    ASSERT_TRUE(gone<EditServiceDialog>());
}

// Packages added or deleted in this dialog are written at once, apart from the dialog's own save
// button.
TEST_F(MobileLoadDialogsTest, TheInlinePackageRowAddsOnlyAReadablePrice)
{
    const Sim sim = storedSim("Jazz", 100, 110, 100);
    SimPackage general;
    general.name = "General";
    general.price = 20;
    general.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
    // No simId is set, which makes this a general package. It goes in through the service, so
    // loadPackages() has to follow before the dialog opens.
    await(LocalServiceModuleService::instance().addPackage(general));
    await(sims().loadPackages());
    EditServiceDialog::show(window.get(), sims(), sim, {});
    EditServiceDialog* dialog = shown<EditServiceDialog>();
    ASSERT_EQ(dialog->shownPackages().size(), 1) << "a general package shows under every SIM";
    EXPECT_EQ(dialog->countBadge()->text(), "1");

    struct Case
    {
        QString name, price;
        bool stored;
        double expected;
    };
    // A row needs a name and a price that reads as a number. Zero and -5 are accepted here,
    // although the separate package dialog refuses them. " 500 " is read as 500.
    const QList<Case> cases = {
        {"Monthly", "", false, 0}, {"", "500", false, 0},     {"Letters", "abc", false, 0},
        {"Zero", "0", true, 0},    {"Minus", "-5", true, -5}, {"Monthly", " 500 ", true, 500},
    };
    // Starts at one for the general package. The three cases that store a row bring it to 4.
    int count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.price.toStdString());
        retype(dialog->packageNameField(), c.name);
        retype(dialog->packagePriceField(), c.price);
        click(dialog->addPackageButton());
        if (c.stored) {
            ++count;
            // Adding is asynchronous, so the test waits for the list to grow. The fields are
            // cleared after a successful add, ready for the next package.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->shownPackages().size() == count; }));
            EXPECT_EQ(dialog->packageNameField()->text(), "");
            EXPECT_EQ(dialog->packagePriceField()->text(), "");
        } else {
            // A refused row gives no change to wait for. Pending work is run first, so that a
            // package added by mistake would have had time to appear.
            settle();
            EXPECT_EQ(dialog->shownPackages().size(), count);
        }
    }
    EXPECT_EQ(dialog->countBadge()->text(), QString::number(count));
    EXPECT_EQ(sims().getPackagesForSim(*sim.id).last().price, 500);
    saveScreenshot(dialog, QStringLiteral("mobile_load_edit_sim_1440x1024"));

    // Deleted at once; "Cancel" keeps it deleted.
    click(dialog->deleteButton(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->shownPackages().size() == count - 1; }));
    click(dialog->cancelButton());
    ASSERT_TRUE(gone<EditServiceDialog>());
    // Read from the database instead of the dialog's list, so it proves that the row itself is
    // gone: 4 - 1 = 3.
    EXPECT_EQ(await(LocalServiceModuleService::instance().getAllPackages()).size(), count - 1);

    // Without the rights the row's controls are off.
    EditServiceDialog::show(window.get(), sims(), sim, {false, false});
    dialog = shown<EditServiceDialog>();
    EXPECT_FALSE(dialog->addPackageButton()->isEnabled());
    EXPECT_FALSE(dialog->deleteButton(0)->isEnabled());
    click(dialog->cancelButton());
    ASSERT_TRUE(gone<EditServiceDialog>());
}

// The checks run SIM, package name, price present, price valid. The inserted SIM is what makes the
// later cases reachable.
TEST_F(MobileLoadDialogsTest, AddPackageChecksInOrder)
{
    storedSim("Spare", 10, 11, 10);
    AddPackageDialog::show(window.get(), sims());
    AddPackageDialog* dialog = shown<AddPackageDialog>();
    ASSERT_NE(dialog, nullptr);
    // A SIM without a number is listed with "N/A" in its place. Being first in the box does not
    // select it, as the first case below still gets the "select a SIM" warning.
    EXPECT_EQ(dialog->simBox()->itemText(0), "Spare (N/A)");
    EXPECT_TRUE(dialog->linkNote()->isVisibleTo(dialog));
    struct Case
    {
        bool chooseSim;
        QString name, price, warning;
    };
    // Only the first case leaves the SIM unchosen, and it must stay first because the choice
    // persists in the reused dialog. An empty price and an unusable one have different texts: two
    // spaces pass as present, then fail as a number. The price must be above zero.
    const QList<Case> cases = {
        {false, "Monthly", "5", "Please select a SIM first"},  {true, "", "", "Please enter Package Name"},
        {true, "Monthly", "", "Please enter Package Price"},   {true, "Monthly", "0", "Please enter a valid price"},
        {true, "Monthly", "-5", "Please enter a valid price"}, {true, "Monthly", "  ", "Please enter a valid price"},
    };
    for (const Case& c : cases) {
        forgetToasts();
        if (c.chooseSim)
            choose(dialog->simBox(), "Spare (N/A)");
        retype(dialog->nameField(), c.name);
        retype(dialog->priceField(), c.price);
        click(dialog->saveButton());
        EXPECT_TRUE(toastShown(Toast{AppNotifType::warning, c.warning})) << c.warning.toStdString();
    }
    // The note is there only while no SIM is chosen, so by now it has gone.
    EXPECT_FALSE(dialog->linkNote()->isVisibleTo(dialog));
    retype(dialog->nameField(), "Monthly Super");
    retype(dialog->priceField(), "12.5");
    saveScreenshot(dialog, QStringLiteral("mobile_load_add_package_1440x1024"));
    click(dialog->saveButton());
    ASSERT_TRUE(gone<AddPackageDialog>());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Package Saved Successfully!"}));
    ASSERT_EQ(sims().packages().size(), 1);
    EXPECT_EQ(sims().packages().first().price, 12.5);
    // The package is linked by the id of the SIM chosen during the cases above. The untouched
    // description is stored as no value.
    EXPECT_EQ(sims().packages().first().simId, sims().sims().first().id);
    EXPECT_EQ(sims().packages().first().description, std::nullopt);
}

// The balance field shows two decimals, yet an edit to another field must leave the stored amount
// alone.
TEST_F(MobileLoadDialogsTest, AnUnchangedAccountBalanceStaysExact)
{
    AddEditDigitalAccountDialog::show(window.get(), accounts());
    AddEditDigitalAccountDialog* dialog = shown<AddEditDigitalAccountDialog>();
    ASSERT_NE(dialog, nullptr);
    // The note about adjusting a balance belongs to editing, so it is hidden for a new account and
    // visible in the second opening below.
    EXPECT_FALSE(dialog->adjustmentNote()->isVisibleTo(dialog));
    retype(dialog->bankField(), " ");
    click(dialog->saveButton());
    EXPECT_TRUE(toastShown(Toast{AppNotifType::error, "Please fill all required fields (*)"}));
    // The bank name is still a single space from the refused attempt. With title and number filled
    // in the account is saved, so the required check does not trim.
    retype(dialog->titleField(), "Shop");
    retype(dialog->numberField(), "03001234567");
    retype(dialog->balanceField(), "80.4");
    saveScreenshot(dialog, QStringLiteral("mobile_load_add_account_1440x1024"));
    click(dialog->saveButton());
    ASSERT_TRUE(gone<AddEditDigitalAccountDialog>());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Account Created!"}));
    ASSERT_EQ(accounts().accounts().size(), 1);
    const DigitalAccount added = accounts().accounts().first();
    EXPECT_EQ(added.bankName, " ");
    EXPECT_EQ(added.balance, 80.4);

    // Passing an account opens the dialog for editing instead of creating.
    AddEditDigitalAccountDialog::show(window.get(), accounts(), added);
    dialog = shown<AddEditDigitalAccountDialog>();
    EXPECT_EQ(dialog->balanceField()->text(), "80.40");
    EXPECT_TRUE(dialog->adjustmentNote()->isVisibleTo(dialog));
    retype(dialog->bankField(), "Meezan");
    click(dialog->saveButton());
    ASSERT_TRUE(gone<AddEditDigitalAccountDialog>());
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Account Updated!"}));
    DigitalAccount row = *await(LocalDigitalBankingService::instance().getAccountById(*added.id));
    EXPECT_EQ(row.balance, 80.4);
    EXPECT_EQ(row.bankName, "Meezan");
    // The edit keeps the creation time of the original row.
    EXPECT_EQ(row.createdOn, added.createdOn);

    AddEditDigitalAccountDialog::show(window.get(), accounts(), row);
    dialog = shown<AddEditDigitalAccountDialog>();
    // Unreadable balance text does not block the save. It is stored as 0, in place of the 80.4
    // held before.
    retype(dialog->balanceField(), "letters");
    click(dialog->saveButton());
    ASSERT_TRUE(gone<AddEditDigitalAccountDialog>());
    row = *await(LocalDigitalBankingService::instance().getAccountById(*added.id));
    EXPECT_EQ(row.balance, 0);
}

// Takes one picture of each dialog at the small size and compares no values.
TEST_F(MobileLoadDialogsTest, SmallWindowScreenshots)
{
    // Resized before any dialog opens, so that each is laid out for the small window from the
    // start.
    resizeWindow(kSmallWindow);
    const Sim sim = storedSim("Jazz", 10000, 10500, 10000);
    AddSimDialog::show(window.get(), sims());
    saveScreenshot(shown<AddSimDialog>(), QStringLiteral("mobile_load_add_sim_800x600"));
    // Closed directly instead of through a button. Waiting for gone() before the next show() keeps
    // two dialogs from appearing in one picture.
    shown<AddSimDialog>()->reject();
    ASSERT_TRUE(gone<AddSimDialog>());
    EditServiceDialog::show(window.get(), sims(), sim, {});
    saveScreenshot(shown<EditServiceDialog>(), QStringLiteral("mobile_load_edit_sim_800x600"));
    shown<EditServiceDialog>()->reject();
    ASSERT_TRUE(gone<EditServiceDialog>());
    AddPackageDialog::show(window.get(), sims());
    saveScreenshot(shown<AddPackageDialog>(), QStringLiteral("mobile_load_add_package_800x600"));
    shown<AddPackageDialog>()->reject();
    ASSERT_TRUE(gone<AddPackageDialog>());
    AddEditDigitalAccountDialog::show(window.get(), accounts());
    saveScreenshot(shown<AddEditDigitalAccountDialog>(), QStringLiteral("mobile_load_add_account_800x600"));
    shown<AddEditDigitalAccountDialog>()->reject();
    ASSERT_TRUE(gone<AddEditDigitalAccountDialog>());
}

} // namespace
