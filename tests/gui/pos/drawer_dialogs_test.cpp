// The drawer's dialogs of the point of sale, driven offscreen over the real holders.
#include "core/models/order.h"
#include "core/providers/cash_transaction_provider.h"
#include "core/providers/shift_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "gui/pos/cash_register_dialog.h"
#include "gui/pos/cash_transaction_dialog.h"
#include "gui/pos/desk_calculator_dialog.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/confirm_dialog.h"
#include "support/await.h"
#include "support/gui/drawer_fixture.h"
#include "support/gui/screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace drawer_testing;

using DrawerDialogsTest = DialogTest;

// Takes one shift through the dialog from refused openings to the stored closing. The sums build
// on each other: 500 in hand, then a cash sale of 40, so the drawer is expected to hold 540 when
// the cash is counted.
TEST_F(DrawerDialogsTest, TheCashRegisterStartsCountsAndClosesAShift)
{
    const qint64 user = signIn();
    ShiftProvider& shifts = app.context.shifts();
    CashRegisterDialog::show(window.get(), shifts, app.context.users());
    CashRegisterDialog* dialog = shown<CashRegisterDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->showsActiveView());
    EXPECT_TRUE(dialog->startButton()->isDefault());
    EXPECT_EQ(dialog->findChild<QLabel*>("roleValue")->text(), "Owner");

    // Refusals keep the start view.
    click(dialog->startButton());
    EXPECT_TRUE(toastShown({AppNotifType::warning, "Please enter cash in hand amount"}));
    // Blanks are not treated like an untouched field: three spaces are an invalid amount, not a
    // missing one.
    retype(dialog->openingCashField(), "   ");
    click(dialog->startButton());
    EXPECT_TRUE(toastShown({AppNotifType::warning, "Invalid amount"}));
    EXPECT_FALSE(shifts.currentShift().has_value());

    // Enter in the field presses the default button.
    retype(dialog->openingCashField(), "500");
    QTest::keyClick(dialog->openingCashField(), Qt::Key_Return);
    ASSERT_TRUE(toastShown({AppNotifType::success, "Shift started successfully!"}));
    ASSERT_TRUE(shifts.currentShift().has_value());
    EXPECT_TRUE(shifts.isOwnShift(user));
    EXPECT_DOUBLE_EQ(shifts.currentShift()->cashInHand, 500);
    EXPECT_TRUE(dialog->showsActiveView());
    EXPECT_FALSE(dialog->startButton()->isDefault());
    EXPECT_FALSE(dialog->varianceRow()->isVisible());

    // The sale goes straight to the order service, past the dialog, so the refresh button is what
    // brings it into the figures. It is paid in cash and belongs to the shift's user.
    Order sale;
    sale.userId = user;
    sale.orderNumber = QStringLiteral("DR-1");
    sale.totalAmount = 40;
    sale.paymentMethod = QStringLiteral("Cash");
    sale.createdOn = QDateTime::currentDateTime();
    await(OrderService::instance().addOrder(sale));
    click(dialog->refreshButton());
    // The total is read only after the sales figure has arrived: 500 + 40 = 540.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->findChild<QLabel*>("cashSalesValue")->text() == "Rs 40.00"; }));
    EXPECT_EQ(dialog->findChild<QLabel*>("totalCashValue")->text(), "Rs 540.00");

    struct Case
    {
        const char* counted;
        bool shows;
        const char* label;
        const char* amount;
    };
    // The variance is the counted cash less the expected 540: 520 gives -20.00 and 560.5 gives
    // 20.50. An exact count, here typed with blanks around it, is labelled as over with 0.00. Text
    // that is no number, such as "5-", hides the row just as an empty field does.
    const Case cases[] = {
        {"520", true, "Variance (short)", "Rs -20.00"},
        {" 540 ", true, "Variance (over)", "Rs 0.00"},
        {"560.5", true, "Variance (over)", "Rs 20.50"},
        {"5-", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counted);
        retype(dialog->countedCashField(), QString::fromLatin1(c.counted));
        EXPECT_EQ(dialog->varianceRow()->isVisible(), c.shows);
        if (c.shows) {
            EXPECT_EQ(dialog->varianceLabel()->text(), c.label);
            EXPECT_EQ(dialog->varianceAmount()->text(), c.amount);
        }
    }

    // "Cancel" in the question leaves the shift open.
    retype(dialog->countedCashField(), "530.5");
    click(dialog->closeShiftButton());
    ConfirmDialog* question = shown<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->confirmButton()->text(), "Close Shift");
    click(question->cancelButton());
    // The first question has to be gone before the shift is closed again, so that the next one
    // found is the new one.
    ASSERT_TRUE(gone<ConfirmDialog>());
    EXPECT_TRUE(shifts.currentShift().has_value());
    EXPECT_TRUE(dialog->isVisible());

    // Read while the shift is open: after closing, the holder has no current shift, and the id is
    // what finds the stored row.
    const qint64 id = *shifts.currentShift()->id;
    click(dialog->closeShiftButton());
    question = shown<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    click(question->confirmButton());
    ASSERT_TRUE(toastShown({AppNotifType::success, "Shift closed successfully!"}));
    EXPECT_TRUE(gone<CashRegisterDialog>());
    EXPECT_FALSE(shifts.currentShift().has_value());
    const std::optional<ShiftModel> closed = await(LocalShiftService::instance().getShiftById(id));
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->status, "closed");
    // The count typed before the cancelled question is still the one stored by the second try,
    // half a rupee included.
    EXPECT_EQ(closed->countedCash, 530.5);
}

// Makes the database itself fail: the start because its table is renamed away, the close because a
// trigger aborts the update. Both times the error must reach a toast, and the dialog must keep its
// view and the typed amount so that the user can try again.
TEST_F(DrawerDialogsTest, AFailedStartOrCloseShowsTheHoldersErrorAndKeepsTheDialogOpen)
{
    signIn();
    ShiftProvider& shifts = app.context.shifts();
    CashRegisterDialog::show(window.get(), shifts, app.context.users());
    CashRegisterDialog* dialog = shown<CashRegisterDialog>();
    ASSERT_NE(dialog, nullptr);
    // Runs one statement on the application's database and waits for it. The inner lambda copies
    // the statement, so it does not depend on the caller's string while the work is under way.
    const auto execute = [](const QString& statement) {
        const DbHandle db = await(DatabaseService::instance().database());
        await(db->run([statement](QSqlDatabase& c) { sql::exec(c, statement); }));
    };

    execute(QStringLiteral("ALTER TABLE shifts RENAME TO shifts_away"));
    // Zero is a valid opening amount: it passes the field's check and gets as far as the database,
    // where the missing table makes the start fail.
    retype(dialog->openingCashField(), "0");
    click(dialog->startButton());
    // Waits for the kind of toast only, because the message ends in the database's own words; the
    // fixed beginning is compared afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastToast() && lastToast()->kind == AppNotifType::error; }));
    EXPECT_TRUE(lastToast()->message.startsWith("Failed to start shift: ")) << lastToast()->message.toStdString();
    EXPECT_FALSE(dialog->showsActiveView());
    EXPECT_EQ(dialog->openingCashField()->text(), "0");
    EXPECT_TRUE(dialog->startButton()->isEnabled());

    execute(QStringLiteral("ALTER TABLE shifts_away RENAME TO shifts"));
    // The field still holds the 0 of the failed try, so a click alone repeats the start.
    click(dialog->startButton());
    ASSERT_TRUE(toastShown({AppNotifType::success, "Shift started successfully!"}));
    // A click on a disabled button does nothing, so the close button must be ready before the
    // steps below use it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->closeShiftButton()->isEnabled(); }));

    // SQLite runs the trigger before an update of a shift row, and RAISE(ABORT) cancels that
    // statement with the given text. The toast must carry the text 'kept open' through to the
    // user. The trigger is made after the start, so only the close meets it.
    execute(
        QStringLiteral("CREATE TRIGGER no_close BEFORE UPDATE ON shifts BEGIN SELECT RAISE(ABORT, 'kept open'); END"));
    retype(dialog->countedCashField(), "10");
    click(dialog->closeShiftButton());
    ConfirmDialog* question = shown<ConfirmDialog>();
    ASSERT_NE(question, nullptr);
    click(question->confirmButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastToast() && lastToast()->kind == AppNotifType::error; }));
    EXPECT_TRUE(lastToast()->message.contains("Failed to close shift: ")) << lastToast()->message.toStdString();
    EXPECT_TRUE(lastToast()->message.contains("kept open")) << lastToast()->message.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->showsActiveView());
    EXPECT_EQ(dialog->countedCashField()->text(), "10");
    // The holder must not drop the shift before the database has closed it.
    EXPECT_TRUE(shifts.currentShift().has_value());
}

// Tries four amounts that are refused, then the smallest one that is accepted. The note contains
// markup to show that it is stored as typed.
TEST_F(DrawerDialogsTest, CashInOrOutRefusesAmountsBelowOneCentAndStoresTheMovement)
{
    signIn();
    CashTransactionProvider& movements = app.context.cashTransactions();
    CashTransactionDialog::show(window.get(), movements);
    CashTransactionDialog* dialog = shown<CashTransactionDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedType(), "cash_in");
    EXPECT_EQ(dialog->amountField()->placeholderText(), "Enter amount");
    EXPECT_EQ(dialog->noteField()->placeholderText(), "Enter note");

    for (const char* amount : {"", "0", "-5", "."}) {
        SCOPED_TRACE(amount);
        // Without this the first warning would satisfy the check in the later turns as well.
        forgetToasts();
        retype(dialog->amountField(), QString::fromLatin1(amount));
        click(dialog->saveButton());
        EXPECT_TRUE(toastShown({AppNotifType::warning, "Enter valid amount"}));
        EXPECT_TRUE(dialog->isVisible());
    }
    // Asks the service and not the dialog: none of the four refusals may have left a row.
    EXPECT_TRUE(await(LocalCashTransactionService::instance().getAll()).isEmpty());

    click(dialog->cashOutButton());
    EXPECT_EQ(dialog->selectedType(), "cash_out");
    // One cent is the lower bound, so this amount must pass where 0 did not.
    retype(dialog->amountField(), "0.01");
    retype(dialog->noteField(), "<i>change</i> for the till");
    saveScreenshot(dialog, QStringLiteral("pos_cash_in_out_dialog_1440x1024"));
    click(dialog->saveButton());
    ASSERT_TRUE(gone<CashTransactionDialog>());

    // Asserted because first() needs a list that is not empty.
    ASSERT_EQ(movements.transactions().size(), 1);
    const CashTransaction stored = movements.transactions().first();
    EXPECT_EQ(stored.type, "cash_out");
    EXPECT_DOUBLE_EQ(stored.amount, 0.01);
    EXPECT_EQ(stored.note, "<i>change</i> for the till");
    EXPECT_EQ(stored.isSynced, 0) << "offline: it waits for a push";
}

TEST_F(DrawerDialogsTest, TheDeskCalculatorAnswersClicksAndEveryOpeningStartsAtZero)
{
    // The first opening ends with 9 on the display, so the 0 expected at the second one shows that
    // nothing is carried over.
    for (int opening = 0; opening < 2; ++opening) {
        DeskCalculatorDialog::show(window.get());
        DeskCalculatorDialog* dialog = shown<DeskCalculatorDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->display()->text(), "0");
        for (const char* key : {"2", "+", "3", "+", "4"})
            click(dialog->key(QString::fromUtf8(key)));
        // The second plus works out the sum so far: 2 + 3 becomes 5, the 4 follows it, and "="
        // then gives 9.
        EXPECT_EQ(dialog->display()->text(), "5 + 4");
        if (opening == 0)
            saveScreenshot(dialog, QStringLiteral("pos_desk_calculator_1440x1024"));
        click(dialog->key(QStringLiteral("=")));
        EXPECT_EQ(dialog->display()->text(), "9");
        click(dialog->closeButton());
        ASSERT_TRUE(gone<DeskCalculatorDialog>());
    }
}

TEST_F(DrawerDialogsTest, Screenshots)
{
    signIn();
    for (const QSize& size : {kWideWindow, kSmallWindow}) {
        resizeWindow(size);
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        CashRegisterDialog::show(window.get(), app.context.shifts(), app.context.users());
        CashRegisterDialog* dialog = shown<CashRegisterDialog>();
        ASSERT_NE(dialog, nullptr);
        // The shift started at the first size stays open, so the second turn opens on the active
        // view and there is a picture of the start view for the wide window only.
        if (!app.context.shifts().currentShift()) {
            saveScreenshot(dialog, QStringLiteral("pos_cash_register_start") + suffix);
            retype(dialog->openingCashField(), "1000");
            click(dialog->startButton());
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->closeShiftButton()->isEnabled(); }));
        }
        // Counting 950 against the 1000 in hand brings the variance row into the picture, short by
        // 50.
        retype(dialog->countedCashField(), "950");
        settle();
        saveScreenshot(dialog, QStringLiteral("pos_cash_register_active") + suffix);
        click(dialog->closeButton());
        ASSERT_TRUE(gone<CashRegisterDialog>());

        CashTransactionDialog::show(window.get(), app.context.cashTransactions());
        CashTransactionDialog* movement = shown<CashTransactionDialog>();
        ASSERT_NE(movement, nullptr);
        saveScreenshot(movement, QStringLiteral("pos_cash_in_out") + suffix);
        click(movement->cancelButton());
        ASSERT_TRUE(gone<CashTransactionDialog>());

        DeskCalculatorDialog::show(window.get());
        DeskCalculatorDialog* calculator = shown<DeskCalculatorDialog>();
        ASSERT_NE(calculator, nullptr);
        // The division sign takes two bytes in UTF-8, so fromLatin1() would make two characters of
        // it and no longer name the key.
        for (const char* key : {"1", "2", "5", "÷", "4"})
            click(calculator->key(QString::fromUtf8(key)));
        saveScreenshot(calculator, QStringLiteral("pos_calculator") + suffix);
        click(calculator->closeButton());
        ASSERT_TRUE(gone<DeskCalculatorDialog>());
    }
    // The scaler is one object for the whole process; the small size of the last turn must not
    // reach the tests that follow.
    Scaler::instance().setWindowSize(kWideWindow);
}

} // namespace
