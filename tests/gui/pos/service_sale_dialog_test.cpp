// The service-sale dialog driven offscreen: its opening modes, its checks in order, the lines it
// makes, the cart it feeds and the Enter slot it holds while open.
#include "core/providers/digital_banking_provider.h"
#include "core/providers/pos_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_service_module_service.h"
#include "core/shortcuts/shortcut_context_manager.h"
#include "gui/pos/service_sale_dialog.h"
#include "gui/shell/shortcut_dispatcher.h"
#include "gui/theme/scaler.h"
#include "support/await.h"
#include "support/gui/drawer_fixture.h"
#include "support/gui/screenshots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace drawer_testing;

// Passing std::nullopt as the number gives a SIM whose label is its name alone, while the default
// gives "SIM-A (0300-1234567)". A caller that stores the SIM must reset the id first so that the
// service assigns one.
Sim saleSim(qint64 id, const QString& name, std::optional<QString> number = QStringLiteral("0300-1234567"))
{
    Sim sim;
    sim.id = id;
    sim.name = name;
    sim.number = std::move(number);
    sim.balance = 500;
    sim.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
    return sim;
}

// A package without a simId belongs to no single SIM, which is why stockedInputs lists package 13
// under both.
SimPackage salePackage(qint64 id, const QString& name, double price, std::optional<qint64> simId)
{
    SimPackage package;
    package.id = id;
    package.name = name;
    package.price = price;
    package.simId = simId;
    package.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
    return package;
}

// Bank and title together form the label the tests choose by, "Meezan (Shop)".
DigitalAccount saleAccount(qint64 id, const QString& bank)
{
    DigitalAccount account;
    account.id = id;
    account.bankName = bank;
    account.accountTitle = QStringLiteral("Shop");
    account.accountNumber = QStringLiteral("03001234567");
    account.balance = 1000;
    return account;
}

// Two SIMs (the first with packages of 50, 99.6 and 100, the second with none) and one account.
ServiceSaleInputs stockedInputs(std::optional<ServiceMode> mode = std::nullopt)
{
    ServiceSaleInputs inputs;
    inputs.sims = {saleSim(1, "SIM-A"), saleSim(2, "SIM-B", std::nullopt)};
    // The prices cover the display cases: 50 and 100 show without decimals, while 99.6 is rounded
    // in the package label but kept exact in the amount field.
    inputs.packagesBySim.insert(1, {salePackage(11, "Small", 50, 1), salePackage(12, "Weekly", 99.6, 1),
                                    salePackage(13, "Big", 100, std::nullopt)});
    inputs.packagesBySim.insert(2, {salePackage(13, "Big", 100, std::nullopt)});
    inputs.accounts = {saleAccount(7, "Meezan")};
    inputs.mode = mode;
    // Only load modes preselect the SIM and only transfer modes the account and direction. The
    // remaining modes, and no mode, leave these inputs unset, so a test has to choose them in the
    // dialog.
    if (mode && isSimLoad(*mode))
        inputs.initialSimId = 1;
    if (mode && isDigitalTransfer(*mode)) {
        inputs.initialAccountId = 7;
        inputs.initialTxType = *mode == ServiceMode::digitalCashIn ? "Cash In" : "Cash Out";
    }
    return inputs;
}

// Opens the dialog directly on prepared inputs and collects what it hands back in a list, so most
// tests need neither a database row nor a cart.
class ServiceSaleDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        signIn();
    }

    // The Enter slot is reached through static calls and would outlive the test. A handler may
    // hold a reference to a local of the test body, so the slot is emptied before the window goes.
    void TearDown() override
    {
        ShortcutContextManager::clearEnterHandler();
        DialogTest::TearDown();
    }

    // Clears the recorded lines and toasts, so later checks count only what this dialog did. The
    // dialog is looked up by type under the window, so the previous one must be gone or the search
    // could return it. On a timeout the expectation fails and the result may be null or a dialog
    // not yet visible.
    ServiceSaleDialog* open(ServiceSaleInputs inputs)
    {
        lines.clear();
        forgetToasts();
        ServiceSaleDialog::show(window.get(), std::move(inputs), [this](const ServiceLine& line) { lines << line; });
        ServiceSaleDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            dialog = window->findChild<ServiceSaleDialog*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }

    // Call this after every closing action and before the next open, which searches for the dialog
    // by type.
    bool closed() { return gone<ServiceSaleDialog>(); }

    // Gives nothing when there is no toast or when the last one is not an error, so a success
    // message does not count as a refusal.
    std::optional<QString> lastError() const
    {
        const std::optional<Toast> toast = lastToast();
        if (!toast || toast->kind != AppNotifType::error)
            return std::nullopt;
        return toast->message;
    }

    // Filled by the dialog's callback; an accepted sale adds exactly one entry and a refused one
    // none.
    QList<ServiceLine> lines;
};

// Several cases break two fields at once, so the message shows which check runs first. A load with
// no SIM and the amount "abc" must complain about the SIM, and a transfer with no account and a
// fee of -5 about the account.
TEST_F(ServiceSaleDialogTest, EachRefusalIsOneToastInOrderAndKeepsTheDialogOpen)
{
    struct Case
    {
        const char* name;
        std::function<void(ServiceSaleDialog*)> fill;
        QString refusal;
    };
    // Returns an action that clicks the named chip. The name is captured by value because the
    // parameter is gone by the time the action runs.
    const auto service = [](const QString& name) { return [name](ServiceSaleDialog* d) { click(d->chip(name)); }; };
    const QList<Case> cases = {
        {"no service", [](ServiceSaleDialog*) {}, "Please enter service title"},
        {"load without SIM",
         [&](ServiceSaleDialog* d) {
             service("Easy Load")(d);
             retype(d->amountField(), "abc");
         },
         "Please select a SIM"},
        {"transfer without account",
         [&](ServiceSaleDialog* d) {
             service("Digital Transfer")(d);
             retype(d->feeField(), "-5");
         },
         "Please select a Digital Account"},
        {"negative fee",
         [&](ServiceSaleDialog* d) {
             service("Digital Transfer")(d);
             choose(d->accountBox(), "Meezan (Shop)");
             retype(d->amountField(), "100");
             retype(d->feeField(), "-5");
         },
         "Fee cannot be negative"},
        {"title cleared",
         [&](ServiceSaleDialog* d) {
             service("Bag")(d);
             retype(d->titleField(), "");
             retype(d->amountField(), "0");
         },
         "Please enter service title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceSaleDialog* dialog = open(stockedInputs());
        ASSERT_NE(dialog, nullptr);
        c.fill(dialog);
        // Enter is used rather than a click because the add button is disabled while no service is
        // chosen, and the first case could not reach its check through it.
        ShortcutContextManager::triggerEnter();
        EXPECT_EQ(lastError(), c.refusal);
        // Checks stop at the first failure: a dialog with two wrong fields still shows one toast.
        EXPECT_EQ(toasts().size(), 1);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(lines.isEmpty());
        click(dialog->cancelButton());
        ASSERT_TRUE(closed());
    }

    // Zero, negative, textual and blank amounts must all be refused. "NaN" and "inf" are here
    // because a plain floating-point parse such as strtod accepts them, and a NaN also slips past
    // a test like amount <= 0, since every ordered comparison with it is false.
    for (const QString amount : {"0", "-3", "abc", "NaN", "", "  ", "inf"}) {
        SCOPED_TRACE(amount.toStdString());
        ServiceSaleDialog* dialog = open(stockedInputs());
        click(dialog->chip("Repair"));
        retype(dialog->amountField(), amount);
        click(dialog->addButton());
        EXPECT_EQ(lastError(), "Please enter valid amount");
        EXPECT_TRUE(lines.isEmpty());
        // This loop leaves through the close button and the one above through the cancel button,
        // so both ways out are exercised after a refusal.
        click(dialog->closeButton());
        ASSERT_TRUE(closed());
    }
}

// Each case opens the dialog in a mode, fills it in as a cashier would and compares the whole
// resulting line, so a value left over from another service shows up as a difference.
TEST_F(ServiceSaleDialogTest, EachServiceMakesItsLine)
{
    struct Case
    {
        const char* name;
        std::optional<ServiceMode> mode;
        std::function<void(ServiceSaleDialog*)> fill;
        // The values start with title, description and amount, followed by the ids and transfer
        // details. A trailing value that a case leaves out must have its default in the line as
        // well.
        ServiceLine expected;
    };
    // The first case types " 300 " with spaces around it and expects 300, so the amount is trimmed
    // before it is read.
    const QList<Case> cases = {
        {"custom load",
         ServiceMode::easyLoad,
         [](ServiceSaleDialog* d) { retype(d->amountField(), " 300 "); },
         {"Easy Load - SIM-A", "Easy Load", 300, 1}},
        {"package priced exactly",
         std::nullopt,
         [](ServiceSaleDialog* d) {
             click(d->chip("Easy Load"));
             choose(d->simBox(), "SIM-A (0300-1234567)");
             // The label rounds 99.6 to "Rs 100", but the field and the line must keep 99.60, or
             // the customer would be charged 0.40 too much.
             choose(d->packageBox(), "Weekly - Rs 100");
             EXPECT_EQ(d->amountField()->text(), "99.60");
         },
         {"Easy Load - SIM-A", "Package: Weekly", 99.6, 1, 12}},
        {"transfer without fee",
         ServiceMode::digitalCashOut,
         [](ServiceSaleDialog* d) {
             retype(d->amountField(), "1000");
             // An empty fee counts as 0, so the amount stays 1000 + 0 = 1000 and the description
             // still states "Fee: Rs.0.0".
             retype(d->feeField(), "");
         },
         {"Cash Out - Meezan", "Transfer: Rs.1000.0 | Fee: Rs.0.0", 1000, std::nullopt, std::nullopt, 7, "Cash Out", 0,
          "Cash", "Cash"}},
        {"transfer with fee from the account and a phone",
         ServiceMode::digitalCashIn,
         [](ServiceSaleDialog* d) {
             // The fee is not typed: the field opens with 10, so the line amounts to 1000 + 10 =
             // 1010. The account button changes where the fee goes, not the total.
             retype(d->amountField(), "1000");
             click(d->feeAccountButton());
             retype(d->phoneField(), "0300-7654321");
         },
         {"Cash In - Meezan", "Transfer: Rs.1000.0 | Fee: Rs.10.0", 1010, std::nullopt, std::nullopt, 7, "Cash In", 10,
          "Cash", "Account", "0300-7654321"}},
        {"bag with description cleared",
         ServiceMode::bag,
         [](ServiceSaleDialog* d) {
             // A cleared description is not refused, unlike a cleared title; the line then carries
             // "Bag" in both places.
             retype(d->descriptionField(), "");
             retype(d->amountField(), "20");
         },
         {"Bag", "Bag", 20}},
        {"repair after a transfer",
         std::nullopt,
         [](ServiceSaleDialog* d) {
             // Fills in a complete transfer first, so the change to Repair has an account, an
             // amount and a fee to clear. A leftover account would turn the repair line into a
             // transfer.
             click(d->chip("Digital Transfer"));
             choose(d->accountBox(), "Meezan (Shop)");
             retype(d->amountField(), "1000");
             retype(d->feeField(), "20");
             click(d->chip("Repair"));
             EXPECT_EQ(d->selectedAccountId(), std::nullopt);
             EXPECT_EQ(d->amountField()->text(), "");
             EXPECT_EQ(d->feeField()->text(), "");
             EXPECT_EQ(d->titleField()->text(), "Repair");
             EXPECT_EQ(d->descriptionField()->text(), "Repair service");
             retype(d->amountField(), "150");
         },
         {"Repair", "Repair service", 150}},
        {"a load after a fixed service describes the load",
         std::nullopt,
         [](ServiceSaleDialog* d) {
             // Installation fills in its own title and description. Both must be empty after the
             // change to Easy Load, so that the line takes its texts from the load and from SIM-B.
             click(d->chip("Installation"));
             click(d->chip("Easy Load"));
             EXPECT_EQ(d->titleField()->text(), "");
             EXPECT_EQ(d->descriptionField()->text(), "");
             choose(d->simBox(), "SIM-B");
             retype(d->amountField(), "40");
         },
         {"Easy Load - SIM-B", "Easy Load", 40, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceSaleDialog* dialog = open(stockedInputs(c.mode));
        ASSERT_NE(dialog, nullptr);
        c.fill(dialog);
        click(dialog->addButton());
        EXPECT_EQ(lastError(), std::nullopt);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first(), c.expected)
            << lines.first().title.toStdString() << " / " << lines.first().description.toStdString() << " / "
            << lines.first().amount;
        ASSERT_TRUE(closed());
    }
}

// Walks through one dialog per way of opening it and checks both what is preselected and what a
// new choice empties.
TEST_F(ServiceSaleDialogTest, OpeningModesPreselectAndChoicesClearWhatDependsOnThem)
{
    // Ctrl+2 with packages: the first one is chosen and priced.
    ServiceSaleDialog* dialog = open(stockedInputs(ServiceMode::packageLoad));
    EXPECT_EQ(dialog->selectedService(), "Easy Load");
    EXPECT_EQ(dialog->selectedSimId(), 1);
    EXPECT_EQ(dialog->selectedPackageId(), 11);
    EXPECT_EQ(dialog->amountField()->text(), "50");
    // Package 11 is not offered for SIM-B, so it must be dropped, and its price of 50 with it.
    choose(dialog->simBox(), "SIM-B");
    EXPECT_EQ(dialog->selectedPackageId(), std::nullopt);
    EXPECT_EQ(dialog->amountField()->text(), "") << "another SIM empties the amount";
    EXPECT_EQ(dialog->packageBox()->count(), 2) << "no package, then the general one";
    choose(dialog->packageBox(), "Big - Rs 100");
    EXPECT_EQ(dialog->amountField()->text(), "100");
    // Going back to a custom amount empties the field too, so the price of 100 does not remain as
    // if it had been typed.
    choose(dialog->packageBox(), "No Package (Custom Amount)");
    EXPECT_EQ(dialog->amountField()->text(), "");
    click(dialog->closeButton());
    ASSERT_TRUE(closed());
    EXPECT_TRUE(lines.isEmpty());

    // Ctrl+3 without accounts.
    ServiceSaleInputs none = stockedInputs(ServiceMode::digitalCashIn);
    // The helper sets account 7 for transfer modes, so both the list and the initial id must go;
    // otherwise the id would point at an account that is not listed.
    none.accounts.clear();
    none.initialAccountId.reset();
    dialog = open(none);
    EXPECT_EQ(dialog->selectedService(), "Digital Transfer");
    EXPECT_EQ(dialog->selectedAccountId(), std::nullopt);
    // Direction and the default fee do not depend on an account and are still filled in.
    EXPECT_EQ(dialog->transactionType(), "Cash In");
    EXPECT_EQ(dialog->feeField()->text(), "10");
    retype(dialog->amountField(), "500");
    click(dialog->addButton());
    EXPECT_EQ(lastError(), "Please select a Digital Account");
    click(dialog->cancelButton());
    ASSERT_TRUE(closed());

    // The footer button: nothing chosen, "Add to Cart" disabled.
    dialog = open(stockedInputs());
    EXPECT_EQ(dialog->selectedService(), "");
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    // Index 1 is the second SIM, so this box has no leading "none" row, unlike the package box.
    EXPECT_EQ(dialog->simBox()->itemText(1), "SIM-B") << "a SIM without a number shows its name only";
    click(dialog->cancelButton());
    ASSERT_TRUE(closed());
}

// The dialog takes over the single Enter slot while it is open. Closing it leaves the slot empty
// and does not put the screen's handler back, so a second Enter neither repeats the sale nor
// triggers the screen.
TEST_F(ServiceSaleDialogTest, WhileOpenEnterAddsOnceAndAfterClosingEnterRunsNothing)
{
    // The dispatcher has to be on the window for a real key press to be routed to the slot.
    ShortcutDispatcher::install(window.get());
    int screenEnters = 0;
    // Stands for the screen's own action; the counter must stay at 0 even though this handler was
    // set before the dialog opened.
    ShortcutContextManager::setEnterHandler([&] { ++screenEnters; }, window.get());

    ServiceSaleDialog* dialog = open(stockedInputs(ServiceMode::delivery));
    retype(dialog->amountField(), "75");
    // A key event sent to the focused field tests the whole route, where triggerEnter would call
    // the slot directly.
    QTest::keyClick(dialog->amountField(), Qt::Key_Return);
    ASSERT_TRUE(closed());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), (ServiceLine{"Delivery", "Home delivery", 75}));
    EXPECT_EQ(screenEnters, 0);
    EXPECT_FALSE(ShortcutContextManager::hasEnterHandler());
    ShortcutContextManager::triggerEnter();
    EXPECT_EQ(screenEnters, 0);
    EXPECT_EQ(lines.size(), 1);

    // Closed without adding: the slot is empty too.
    dialog = open(stockedInputs());
    EXPECT_TRUE(ShortcutContextManager::hasEnterHandler());
    click(dialog->closeButton());
    ASSERT_TRUE(closed());
    EXPECT_FALSE(ShortcutContextManager::hasEnterHandler());
}

// Covers the path the other tests here skip: stored rows are loaded into the holders, the launcher
// turns them into inputs, and the added line becomes a cart item.
TEST_F(ServiceSaleDialogTest, ThePointOfSaleLauncherFeedsTheCartFromTheHolders)
{
    // This fixture does not prepare the two services in SetUp, so it is done here before anything
    // is stored.
    await(LocalServiceModuleService::instance().init());
    await(LocalDigitalBankingService::instance().init());
    Sim sim = saleSim(0, "SIM-A");
    // Clearing the placeholder id lets the service assign one; the returned id then ties the
    // package to this SIM.
    sim.id.reset();
    const qint64 simId = await(LocalServiceModuleService::instance().addSim(sim));
    SimPackage own = salePackage(0, "Own", 99.6, simId);
    own.id.reset();
    await(LocalServiceModuleService::instance().addPackage(own));
    ServiceModuleProvider& sims = app.context.serviceModule();
    DigitalBankingProvider& accounts = app.context.digitalBanking();
    await(sims.loadSims());
    await(sims.loadPackages());
    await(accounts.loadAccounts());
    PosProvider& pos = app.context.pos();
    forgetToasts();

    ServiceSaleDialog::openForCart(window.get(), sims, accounts, pos, ServiceMode::packageLoad);
    ServiceSaleDialog* dialog = nullptr;
    // The condition also assigns the pointer, so it is set once the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window->findChild<ServiceSaleDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->selectedSimId(), simId);
    EXPECT_EQ(dialog->amountField()->text(), "99.60");
    click(dialog->addButton());
    ASSERT_TRUE(closed());
    ASSERT_EQ(pos.cartItems().size(), 1);
    const CartItem& item = pos.cartItems().first();
    EXPECT_EQ(item.product.name, "Easy Load - SIM-A");
    // Exact comparison works because the text "99.60" parses to the same double as the literal
    // 99.6. The rounded label price would give 100.
    EXPECT_EQ(item.product.salePrice, 99.6);
    EXPECT_EQ(item.simId, simId);
    EXPECT_EQ(item.product.productType, "service");
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Service added to cart"}));
}

// Saves the dialog in four states at two window sizes, and fails if the panel grows taller than
// the window.
TEST_F(ServiceSaleDialogTest, Screenshots)
{
    for (const QSize& size : {kWideWindow, kSmallWindow}) {
        resizeWindow(size);
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        struct Shot
        {
            std::optional<ServiceMode> mode;
            QString name;
        };
        for (const Shot& shot : {Shot{ServiceMode::packageLoad, "load"}, Shot{ServiceMode::digitalCashOut, "transfer"},
                                 Shot{ServiceMode::repair, "fixed_service"}, Shot{std::nullopt, "none"}}) {
            ServiceSaleDialog* dialog = open(stockedInputs(shot.mode));
            ASSERT_NE(dialog, nullptr);
            // Layout and painting must have finished before the height is measured and the picture
            // is taken.
            settle();
            EXPECT_LE(dialog->panel()->height(), size.height());
            saveScreenshot(dialog, QStringLiteral("pos_service_sale_") + shot.name + suffix);
            click(dialog->cancelButton());
            ASSERT_TRUE(closed());
        }
    }
}

} // namespace
