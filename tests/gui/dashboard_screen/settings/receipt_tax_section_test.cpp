// The receipt and tax sections: what their controls show, the switches' availability, and what a
// save stores. Also the rule that a control never shows a value the working copy does not hold.
#include "gui/dashboard_screen/settings/settings_screen_fixture.h"

namespace {

using namespace settings_testing;

// Checks the receipt and tax controls against the working copy while they are used, and against
// the stored row after a save. expectControlsShowTheWorkingCopy() is the shared rule, called after
// loads, failed loads and saves. Much depends on whether a row exists before open(): without one
// the controls show defaults and write them into the working copy, with one they show its values.
// A receipt switch also needs its data, such as a phone number, before it can be used.
class ReceiptTaxSectionTest : public SettingsScreenTest
{
protected:
    ToggleRow* row(const char* name) const { return find<ToggleRow>(name); }
    QComboBox* box(const char* name) const { return find<QComboBox>(name); }

    // Every drop-down and available switch shows exactly what the working copy holds.
    void expectControlsShowTheWorkingCopy() const
    {
        const Settings& s = app.settings.settings();
        EXPECT_EQ(box("printerTypeBox")->currentText(), s.printerType.value_or("<none>"));
        EXPECT_EQ(box("currencyBox")->currentText(), s.currency.value_or("<none>"));
        EXPECT_EQ(box("currencyPositionBox")->currentText(), s.currencyPosition.value_or("<none>"));
        EXPECT_EQ(box("roundingBox")->currentText(), s.rounding.value_or("<none>"));
        const struct
        {
            const char* name;
            std::optional<bool> value;
        } switches[] = {
            {"showLogoRow", s.showLogo},   {"showAddressRow", s.showAddress},
            {"showPhoneRow", s.showPhone}, {"showTaxBreakdownRow", s.showTaxBreakdown},
            {"enableTaxRow", s.enableTax},
        };
        for (const auto& entry : switches) {
            SCOPED_TRACE(entry.name);
            ToggleRow* toggle = row(entry.name);
            ASSERT_NE(toggle, nullptr);
            // A switch that is not available shows off whatever its field holds, so comparing it
            // with the field would fail for a field that is true. Only the off state is checked.
            if (!toggle->isAvailable()) {
                EXPECT_FALSE(toggle->switchButton()->isChecked());
                continue;
            }
            // Guards the dereference in the next line: an available switch must have a value
            // behind it.
            ASSERT_TRUE(entry.value.has_value());
            EXPECT_EQ(toggle->switchButton()->isChecked(), *entry.value);
        }
    }
};

TEST_F(ReceiptTaxSectionTest, ControlsShowTheStoredRow)
{
    signIn();
    storeRow(completeSettings());
    open();

    EXPECT_EQ(box("printerTypeBox")->currentText(), "58mm Thermal");
    // The stored printer type is one of the three choices, so no extra entry is added for it.
    EXPECT_EQ(box("printerTypeBox")->count(), 3);
    EXPECT_EQ(find<QPlainTextEdit>("footerField")->toPlainText(), "Come again");
    EXPECT_EQ(box("currencyBox")->currentText(), "USD");
    EXPECT_EQ(box("currencyPositionBox")->currentText(), "After Amount");
    EXPECT_EQ(box("roundingBox")->currentText(), "Round to nearest 5");
    // The stored number is shown with one decimal even when it is whole.
    EXPECT_EQ(find<QLineEdit>("taxPercentField")->text(), "17.0");
    EXPECT_TRUE(row("enableTaxRow")->switchButton()->isChecked());
    EXPECT_FALSE(row("showPhoneRow")->switchButton()->isChecked());
    EXPECT_TRUE(row("showTaxBreakdownRow")->switchButton()->isChecked());
    EXPECT_FALSE(row("showLogoRow")->isAvailable()); // no logo
    expectControlsShowTheWorkingCopy();
}

TEST_F(ReceiptTaxSectionTest, ControlsNeverShowAValueTheWorkingCopyDoesNotHold)
{
    signIn();
    // First start: the load writes the shown defaults into the working copy.
    open();
    expectControlsShowTheWorkingCopy();
    EXPECT_EQ(app.settings.settings().currency, QString("PKR"));

    // A failed load leaves a working copy that holds nothing: the sections write what they show.
    app.settings.reset();
    // The table goes away after the reset, so the following load has nothing to read and the
    // working copy starts out empty.
    execRaw("DROP TABLE settings");
    await(app.settings.loadSettings());
    settle();
    // Proves that the load did fail; after a good load the defaults below would say nothing about
    // this case.
    ASSERT_TRUE(app.settings.error().has_value());
    const Settings& s = app.settings.settings();
    EXPECT_EQ(s.printerType, QString("80mm Thermal"));
    // True although no logo exists: the greyed switch shows off, but its field still gets the
    // default.
    EXPECT_EQ(s.showLogo, true);
    EXPECT_EQ(s.showAddress, true);
    EXPECT_EQ(s.showPhone, true);
    EXPECT_EQ(s.showTaxBreakdown, true);
    EXPECT_EQ(s.currency, QString("PKR"));
    EXPECT_EQ(s.currencyPosition, QString("Before Amount"));
    EXPECT_EQ(s.enableTax, true);
    EXPECT_EQ(s.rounding, QString("No Rounding"));
    expectControlsShowTheWorkingCopy();
}

TEST_F(ReceiptTaxSectionTest, AStoredValueOutsideTheChoicesIsShownAsItIs)
{
    signIn();
    Settings settings = completeSettings();
    // Neither value is among the offered choices, as a row written elsewhere might contain.
    settings.printerType = "Thermal 76mm";
    settings.currency = "AED";
    storeRow(settings);
    open();
    EXPECT_EQ(box("printerTypeBox")->currentText(), "Thermal 76mm");
    // The unknown type joins the three regular choices as a fourth entry instead of being replaced
    // by a default.
    EXPECT_EQ(box("printerTypeBox")->count(), 4);
    EXPECT_EQ(box("currencyBox")->currentText(), "AED");
    expectControlsShowTheWorkingCopy();
    // The regular choices must stay selectable beside the added one.
    choose(box("currencyBox"), "SAR");
    EXPECT_EQ(app.settings.settings().currency, QString("SAR"));
}

TEST_F(ReceiptTaxSectionTest, ReceiptSwitchesAreAvailableOnlyWithTheirData)
{
    signIn();
    open();
    // No row was stored, so there is no phone, address or logo, and the switches that print them
    // are greyed.
    EXPECT_FALSE(row("showPhoneRow")->isAvailable());
    EXPECT_FALSE(row("showPhoneRow")->switchButton()->isEnabled());
    EXPECT_FALSE(row("showPhoneRow")->switchButton()->isChecked());
    EXPECT_FALSE(row("showAddressRow")->isAvailable());
    EXPECT_FALSE(row("showLogoRow")->isAvailable());
    EXPECT_FALSE(row("showTaxBreakdownRow")->isAvailable());
    // This switch needs no other data; it is itself one of the conditions for the tax breakdown.
    EXPECT_TRUE(row("enableTaxRow")->isAvailable());
    click(row("showPhoneRow")->switchButton());
    EXPECT_EQ(app.settings.settings().showPhone, true); // a greyed switch keeps its field

    // Typing a phone number sends a notification, which unlocks the switch at once. It comes up
    // checked because the earlier click on the greyed switch left showPhone at true.
    QTest::keyClicks(find<QLineEdit>("phoneField"), "0421234567");
    EXPECT_TRUE(row("showPhoneRow")->isAvailable());
    EXPECT_TRUE(row("showPhoneRow")->switchButton()->isChecked());

    // Tax 5 with the shown currency, position and switch: the breakdown unlocks at the next
    // notification.
    retype(find<QLineEdit>("taxPercentField"), "5");
    // Typing the percentage alone does not refresh the row, so it stays locked for now.
    EXPECT_FALSE(row("showTaxBreakdownRow")->isAvailable());
    // The first click turns the tax off and the second turns it on again. The pair leaves
    // enableTax as it was but brings the notification that refreshes the breakdown switch and
    // reformats "5" as "5.0".
    click(row("enableTaxRow")->switchButton());
    click(row("enableTaxRow")->switchButton());
    EXPECT_EQ(app.settings.settings().enableTax, true);
    EXPECT_TRUE(row("showTaxBreakdownRow")->isAvailable());
    EXPECT_EQ(find<QLineEdit>("taxPercentField")->text(), "5.0");

    // One tap turns a switch that shows on off.
    click(row("showPhoneRow")->switchButton());
    EXPECT_EQ(app.settings.settings().showPhone, false);
    EXPECT_FALSE(row("showPhoneRow")->switchButton()->isChecked());
}

TEST_F(ReceiptTaxSectionTest, TheReceiptSaveStoresTheChoicesAndAnEmptyFooter)
{
    signIn();
    open();
    EXPECT_EQ(find<QPlainTextEdit>("footerField")->toPlainText(), "Thank you for shopping with us!");
    choose(box("printerTypeBox"), "A4 Printer");
    // Without a phone number the switch would be greyed and the click below would change nothing.
    QTest::keyClicks(find<QLineEdit>("phoneField"), "0421234567");
    click(row("showPhoneRow")->switchButton());
    // An emptied footer is a choice of its own and must not be taken for a missing one, which
    // shows the default text.
    retype(find<QPlainTextEdit>("footerField"), "");

    saveWith("receiptSaveButton");

    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Receipt settings saved"}));
    const auto stored = storedRow();
    EXPECT_EQ(stored->printerType, QString("A4 Printer"));
    EXPECT_EQ(stored->showPhone, false);
    // The address switch was never available here, yet its default is stored with the section.
    EXPECT_EQ(stored->showAddress, true);
    EXPECT_EQ(stored->footerMessage, QString(""));
    EXPECT_EQ(stored->phone, std::nullopt); // the business section was not saved
    // After the save a tile offers the way back into the section; opening it must show the empty
    // footer, not the default text.
    click(find<QFrame>("receiptTile")->findChild<QPushButton*>("tileEditButton"));
    EXPECT_EQ(find<QPlainTextEdit>("footerField")->toPlainText(), "");
    EXPECT_EQ(box("printerTypeBox")->currentText(), "A4 Printer");
}

TEST_F(ReceiptTaxSectionTest, TheFirstReceiptSaveStoresTheDefaultFooter)
{
    signIn();
    open();
    saveWith("receiptSaveButton");
    // The counterpart to the emptied footer: a text that was only shown and never touched is
    // stored as well.
    EXPECT_EQ(storedRow()->footerMessage, QString("Thank you for shopping with us!"));
    EXPECT_EQ(storedRow()->printerType, QString("80mm Thermal"));
}

TEST_F(ReceiptTaxSectionTest, TheTaxFieldSavesItsNumberAndZeroForAnythingElse)
{
    // Text that is no number counts as 0, and so does "1e400", which exceeds the range of a double
    // (about 1.8e308). "-3" is a valid number and is kept with its sign, so the field sets no
    // lower limit at zero.
    const struct
    {
        const char* typed;
        double stored;
        const char* shownAfter;
    } cases[] = {
        {"12.5", 12.5, "12.5"}, {"abc", 0, "0.0"},   {"17", 17, "17.0"},
        {"", 0, "0.0"},         {"1e400", 0, "0.0"}, {"-3", -3, "-3.0"},
    };
    signIn();
    storeRow(completeSettings());
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(find<QLineEdit>("taxPercentField"), c.typed);
        saveWith("taxSaveButton");
        EXPECT_EQ(storedRow()->taxPercent, c.stored);
        // The field is rewritten from the number that was saved, so "abc" turns into "0.0" and
        // "17" into "17.0".
        EXPECT_EQ(find<QLineEdit>("taxPercentField")->text(), c.shownAfter);
    }
    // Six saves have left their messages by now, so only the last one is compared.
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Tax settings saved"}));
}

TEST_F(ReceiptTaxSectionTest, TheTaxSaveStoresTheChoices)
{
    signIn();
    open();
    // Every choice made here differs from the default, so a save that stored defaults would be
    // noticed.
    choose(box("currencyBox"), "USD");
    choose(box("currencyPositionBox"), "After Amount");
    choose(box("roundingBox"), "Round to nearest 1");
    retype(find<QLineEdit>("taxPercentField"), "16");
    // The switch starts on, so a single click stores false.
    click(row("enableTaxRow")->switchButton());

    saveWith("taxSaveButton");

    const auto stored = storedRow();
    EXPECT_EQ(stored->currency, QString("USD"));
    EXPECT_EQ(stored->currencyPosition, QString("After Amount"));
    EXPECT_EQ(stored->rounding, QString("Round to nearest 1"));
    EXPECT_EQ(stored->taxPercent, 16.0);
    EXPECT_EQ(stored->enableTax, false);
    EXPECT_EQ(stored->printerType, std::nullopt); // another section
    click(find<QFrame>("taxTile")->findChild<QPushButton*>("tileEditButton"));
    EXPECT_EQ(box("currencyBox")->currentText(), "USD");
    EXPECT_FALSE(row("enableTaxRow")->switchButton()->isChecked());
    expectControlsShowTheWorkingCopy();
}

TEST_F(ReceiptTaxSectionTest, AFailedSaveShowsTheErrorAndKeepsTheSectionOpen)
{
    signIn();
    open();
    // Dropped only after the screen has opened, so that the load succeeds and just the saves fail.
    execRaw("DROP TABLE settings");
    // The business section would not get this far: without a stored row its required fields are
    // empty, and the click would end in a warning before anything is saved.
    const struct
    {
        const char* button;
        const char* section;
    } cases[] = {
        {"receiptSaveButton", "receiptSection"},
        {"taxSaveButton", "taxSection"},
        {"securitySaveButton", "securitySection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        forgetToasts();
        saveWith(c.button);
        EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::error, "Save failed. Please try again."}}));
        // The user sees one fixed sentence, while the holder keeps a text with the "Save failed: "
        // prefix and the details behind it.
        EXPECT_TRUE(app.settings.error().value_or(QString()).startsWith("Save failed: "));
        EXPECT_TRUE(shownSections().contains(c.section));
        // A section counts as saved only after success; otherwise it would be closed although its
        // values are not stored.
        EXPECT_TRUE(screen()->savedKeys().isEmpty());
    }
}

TEST_F(ReceiptTaxSectionTest, NoSaveButtonCanStartASecondSaveWhileOneRuns)
{
    signIn();
    storeRow(completeSettings());
    open();
    goOnline();
    scriptSections(200, 700);
    const QStringList buttons = {"businessSaveButton", "receiptSaveButton", "taxSaveButton", "securitySaveButton"};

    click(find<QPushButton>("taxSaveButton"));
    // The save must still be running here, or the checks for disabled buttons would prove nothing.
    ASSERT_TRUE(app.settings.isSaving());
    settle();
    for (const QString& name : buttons) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled());
    }
    // The state is shared by all sections: the tax save makes the other sections' buttons busy
    // too.
    EXPECT_TRUE(qobject_cast<BusyButton*>(find<QPushButton>("businessSaveButton"))->isBusy());
    EXPECT_TRUE(qobject_cast<BusyButton*>(find<QPushButton>("receiptSaveButton"))->isBusy());
    // Gives the security section something to store, so that a second save would show up in the
    // row.
    retype(find<QLineEdit>("pinField"), "1111");
    click(find<QPushButton>("securitySaveButton")); // disabled: nothing happens

    ASSERT_TRUE(waitUntil([this] { return !app.settings.isSaving(); }));
    settle();
    for (const QString& name : buttons) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(find<QPushButton>(name)->isEnabled());
    }
    // Exactly one message means exactly one save: the click on the disabled button was not queued
    // for later.
    EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::success, "Tax settings saved"}}));
    // The row keeps the PIN it had before, not the "1111" that was typed during the save.
    EXPECT_EQ(storedRow()->posPin, QString("7391"));
}

} // namespace
