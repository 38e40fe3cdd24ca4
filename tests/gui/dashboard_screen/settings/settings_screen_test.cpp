// The settings screen's modes: first-run setup, normal mode, the edit right, the sync indicator and
// the finish-setup footer.
#include "gui/dashboard_screen/settings/settings_screen_fixture.h"

#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "support/gui/smallest_text.h"
#include "gui/widgets/wheel_guard.h"

#include <QWheelEvent>

namespace {

using namespace settings_testing;

// The first-run test splits the label's text at line breaks and compares it with this list, so one
// entry is one line, an empty entry is a blank line, and the order counts.
const QStringList kDependencyNote = {
    "Some options are disabled because required data is missing.",
    "",
    "• Printer → Select printer type first",
    "• Logo → Upload in Business Settings",
    "• Phone & Address → Add in Business Settings",
    "• Tax Breakdown → Configure Tax Settings (currency, tax %, enable tax)",
    "",
    "These options will automatically unlock once configured.",
};

class SettingsScreenModes : public SettingsScreenTest
{
protected:
    SideMenu* sideMenu() const { return find<SideMenu>(QString()); }
    // Lets pending events run, then accepts a menu that is not hidden relative to the screen, so a
    // menu that exists but is hidden counts as none. The settings screen must be the current one,
    // because screen() is null otherwise.
    bool hasSideMenu() const
    {
        settle();
        for (SideMenu* menu : screen()->findChildren<SideMenu*>()) {
            if (menu->isVisibleTo(screen()))
                return true;
        }
        return false;
    }
    QPushButton* finishButton() const { return find<QPushButton>("finishSetupButton"); }

    // Types three of the four values that setup requires and saves nothing. The fourth, the
    // printer type, already holds "80mm Thermal" on a first start, so these three are enough to
    // unlock the finish button.
    void fillRequiredBusinessFields()
    {
        retype(find<QLineEdit>("companyNameField"), "Varnek Mart");
        retype(find<QLineEdit>("phoneField"), "0421234567");
        retype(find<QPlainTextEdit>("addressField"), "12 Mall Road");
    }
};

// No settings row is stored before open(), which is what puts the screen in setup.
TEST_F(SettingsScreenModes, FirstStartRunsTheSetupWithFourOpenSectionsAndALockedFinish)
{
    signIn();
    open();

    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::firstRun);
    EXPECT_FALSE(hasSideMenu());
    EXPECT_NE(find<Header>(QString()), nullptr);
    EXPECT_EQ(text("dependencyNoteText").split('\n'), kDependencyNote);
    EXPECT_EQ(text("settingsTitle"), "Settings");
    EXPECT_EQ(text("settingsSubtitle"), "Manage your store branding");
    EXPECT_EQ(text("syncText"), "Not Synced");
    EXPECT_EQ(shownSections(), QStringList({"businessSection", "receiptSection", "taxSection", "securitySection"}));
    // The footer names all four requirements even though the printer type already has a value, so
    // it is a fixed sentence and not a list of what is still missing.
    EXPECT_EQ(text("footerText"), "Fill Company Name, Phone, Address & Printer Type to finish.");
    EXPECT_EQ(find<QLabel>("footerText")->palette().color(QPalette::WindowText), QColor(palette::warning));
    ASSERT_NE(finishButton(), nullptr);
    // label() returns the wording as given, while text() carries the doubled ampersand, because a
    // Qt button reads a single one as the mark of a shortcut key.
    EXPECT_EQ(qobject_cast<BusyButton*>(finishButton())->label(), "Save & Complete Setup");
    EXPECT_EQ(finishButton()->text(), "Save && Complete Setup"); // shows one ampersand
    EXPECT_FALSE(finishButton()->isEnabled());
    // The default printer type is in the drop-down and in the holder alike, although the database
    // has no row yet.
    EXPECT_EQ(find<QComboBox>("printerTypeBox")->currentText(), "80mm Thermal");
    EXPECT_EQ(app.settings.settings().printerType, QString("80mm Thermal"));
    // Nothing is stored until a save.
    EXPECT_EQ(storedRow(), std::nullopt);
}

TEST_F(SettingsScreenModes, TypingTheRequiredFieldsUnlocksTheFinishWithoutASave)
{
    signIn();
    open();
    fillRequiredBusinessFields();

    // The footer and the button react to the typed text itself: the mode is still firstRun and the
    // table still empty when they change.
    EXPECT_EQ(text("footerText"), "All required info is filled — click Save to finish setup.");
    EXPECT_EQ(find<QLabel>("footerText")->palette().color(QPalette::WindowText), QColor(palette::success));
    EXPECT_TRUE(finishButton()->isEnabled());
    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::firstRun);
    EXPECT_EQ(storedRow(), std::nullopt);
}

// One click stores what was typed in the business, tax and security sections, together with the
// defaults of the fields nobody touched.
TEST_F(SettingsScreenModes, FinishingSetupSavesEverySectionAndOpensTheDashboard)
{
    signIn();
    open();
    fillRequiredBusinessFields();
    retype(find<QLineEdit>("taxPercentField"), "8");
    retype(find<QLineEdit>("pinField"), "2468");

    click(finishButton());
    // The arrival at the dashboard marks the end of the save here, so the row is read after this
    // wait.
    ASSERT_TRUE(waitUntil([this] { return navigator()->currentRouteName() == "/dashboard-screen"; }));

    // A depth of one means the dashboard took the place of the settings screen, so there is no
    // finished setup to go back to.
    EXPECT_EQ(navigator()->depth(), 1);
    const auto row = storedRow();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->companyName, QString("Varnek Mart"));
    EXPECT_EQ(row->phone, QString("0421234567"));
    EXPECT_EQ(row->address, QString("12 Mall Road"));
    EXPECT_EQ(row->printerType, QString("80mm Thermal"));
    // This and the currency position, rounding, tax switch and phone switch were never edited, so
    // the values checked are the defaults that setup writes.
    EXPECT_EQ(row->currency, QString("PKR"));
    EXPECT_EQ(row->currencyPosition, QString("Before Amount"));
    EXPECT_EQ(row->rounding, QString("No Rounding"));
    EXPECT_EQ(row->enableTax, true);
    EXPECT_EQ(row->showPhone, true);
    EXPECT_EQ(row->taxPercent, 8.0);
    EXPECT_EQ(row->posPin, QString("2468"));
    // The fixture reports no connectivity in SetUp, so the row is stored locally and stays marked
    // as not synchronised.
    EXPECT_EQ(row->isSynced, 0);
    EXPECT_TRUE(app.settings.isSetupComplete());
}

TEST_F(SettingsScreenModes, AFailedFinishShowsTheErrorAndStaysInSetup)
{
    signIn();
    open();
    fillRequiredBusinessFields();
    // The table goes after open(), so the first load has already run and it is the save that
    // fails.
    execRaw("DROP TABLE settings");

    click(finishButton());
    ASSERT_TRUE(waitUntil([this] { return lastToast().has_value(); }));

    EXPECT_EQ(lastToast()->kind, AppNotifType::error);
    EXPECT_TRUE(lastToast()->message.startsWith("Save failed: ")) << lastToast()->message.toStdString();
    // The toast must repeat the holder's own error, trimmed. If the holder had none, the
    // comparison would be with an empty string and fail, since the message starts with "Save
    // failed: ".
    EXPECT_EQ(lastToast()->message, app.settings.error().value_or(QString()).trimmed());
    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::firstRun);
    EXPECT_EQ(navigator()->currentRouteName(), SettingsScreen::routeName());
    // The button is enabled again after the failure, so the user can retry without typing anything
    // anew.
    EXPECT_TRUE(finishButton()->isEnabled());
}

// Company name, phone and address are still missing, so saving the tax section alone cannot end
// setup, and the section folds into a tile instead.
TEST_F(SettingsScreenModes, ASavedSectionFoldsIntoATileAndEditOpensItAgain)
{
    signIn();
    open();
    retype(find<QLineEdit>("taxPercentField"), "5");

    saveWith("taxSaveButton");

    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Tax settings saved"}));
    EXPECT_EQ(screen()->savedKeys(), QSet<QString>({"tax"}));
    // The tile is named "taxTile", which does not end in "Section", so shownSections() leaves it
    // out and three names remain.
    EXPECT_EQ(shownSections(), QStringList({"businessSection", "receiptSection", "securitySection"}));
    auto* tile = find<QFrame>("taxTile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->findChild<QLabel*>("tileText")->text(), "Tax & Currency — Saved");
    EXPECT_EQ(storedRow()->taxPercent, 5.0);

    click(tile->findChild<QPushButton*>("tileEditButton"));

    EXPECT_EQ(find<QFrame>("taxTile"), nullptr);
    EXPECT_EQ(shownSections(), QStringList({"businessSection", "receiptSection", "taxSection", "securitySection"}));
    // The user typed "5" but the reopened field reads "5.0", so its text is formatted from the
    // saved number and is not the string left over from before.
    EXPECT_EQ(find<QLineEdit>("taxPercentField")->text(), "5.0");
}

TEST_F(SettingsScreenModes, SavingBusinessThenReceiptSwitchesToNormalMode)
{
    signIn();
    open();
    fillRequiredBusinessFields();
    saveWith("businessSaveButton");
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Business settings saved"}));
    // The business save alone does not finish setup even though the printer type has a default on
    // screen. The receipt save below is what switches the mode.
    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::firstRun);
    ASSERT_NE(find<QFrame>("businessTile"), nullptr);
    EXPECT_EQ(find<QFrame>("businessTile")->findChild<QLabel*>("tileText")->text(), "Business Information — Saved");

    saveWith("receiptSaveButton");

    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Receipt settings saved"}));
    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::normal);
    EXPECT_TRUE(hasSideMenu());
    EXPECT_EQ(sideMenu()->selectedItem(), "Settings");
    EXPECT_EQ(finishButton(), nullptr);
    EXPECT_EQ(find<QFrame>("dependencyNote"), nullptr);
    // Normal mode adds the password section and puts security before tax, where setup has tax
    // first. shownSections() sorts by vertical position, so this list checks the layout too.
    EXPECT_EQ(shownSections(),
              QStringList({"businessSection", "receiptSection", "securitySection", "taxSection", "passwordSection"}));
    EXPECT_EQ(find<QLineEdit>("companyNameField")->text(), "Varnek Mart");
}

TEST_F(SettingsScreenModes, ASetUpShopOpensInNormalModeWithTheSideMenu)
{
    signIn();
    // The row has to be stored before open(), because the mode follows from what the first load
    // finds.
    storeRow(completeSettings());
    open();

    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::normal);
    EXPECT_TRUE(hasSideMenu());
    EXPECT_EQ(find<QFrame>("dependencyNote"), nullptr);
    EXPECT_EQ(finishButton(), nullptr);
    EXPECT_EQ(shownSections(),
              QStringList({"businessSection", "receiptSection", "securitySection", "taxSection", "passwordSection"}));
    EXPECT_EQ(text("syncText"), "Not Synced");
}

// Access follows the edit right: staff with edit but no view get in, and staff with view but no
// edit do not. The owner gets in with both flags false.
TEST_F(SettingsScreenModes, WithoutTheEditRightOnlyAccessDeniedShows)
{
    const struct
    {
        const char* name;
        QString role; // empty: nobody signed in
        std::pair<bool, bool> rights;
        // Stores a complete settings row before the screen opens. It does not change the access
        // decision, but it decides whether the side menu appears beside the denial.
        bool setUpShop;
        bool allowed;
    } cases[] = {
        {"staff with the view right only", "staff", {true, false}, false, false},
        {"staff with the view right only, shop set up", "staff", {true, false}, true, false},
        {"an admin without a settings row", "admin", {false, false}, false, false},
        {"nobody signed in", "", {false, false}, false, false},
        {"staff with the edit right", "staff", {false, true}, false, true},
        {"the owner", "owner", {false, false}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the users, rights and settings of the previous case, which could otherwise decide
        // this one. The settings service is then initialised again for the fresh installation.
        resetInstallation();
        await(LocalSettingsService::instance().init());
        if (!c.role.isEmpty())
            signIn(c.role, c.rights);
        else
            await(app.context.users().logout());
        if (c.setUpShop)
            storeRow(completeSettings());
        open();

        EXPECT_EQ(screen()->mode() != SettingsScreen::Mode::noPermission, c.allowed);
        EXPECT_NE(find<Header>(QString()), nullptr);
        if (c.allowed) {
            EXPECT_EQ(find<QWidget>("accessDenied"), nullptr);
            continue;
        }
        EXPECT_EQ(text("accessDeniedTitle"), "Access Denied");
        EXPECT_EQ(text("accessDeniedText"),
                  "You don't have permission to access Settings.\nPlease contact your administrator.");
        EXPECT_TRUE(shownSections().isEmpty());
        EXPECT_EQ(finishButton(), nullptr);
        EXPECT_EQ(find<QFrame>("dependencyNote"), nullptr);
        // With access denied, the menu depends on the shop being set up: it shows in the second
        // case and is absent in the other refused ones.
        EXPECT_EQ(hasSideMenu(), c.setUpShop);
    }
}

TEST_F(SettingsScreenModes, TheSyncIndicatorFollowsWhetherTheServerTookTheSave)
{
    signIn();
    storeRow(completeSettings());
    open();
    EXPECT_EQ(text("syncText"), "Not Synced");
    EXPECT_EQ(find<QLabel>("syncText")->palette().color(QPalette::WindowText), QColor(palette::danger));

    goOnline();
    // Scripts a 200 answer for all four section paths before the click, so the save finds its
    // reply waiting.
    scriptSections(200);
    saveWith("securitySaveButton");

    EXPECT_EQ(storedRow()->isSynced, 1);
    EXPECT_EQ(text("syncText"), "Synced");
    EXPECT_EQ(find<QLabel>("syncText")->palette().color(QPalette::WindowText), QColor(palette::success));

    // The row has one flag for all its sections, so a tax save made offline turns the whole shop
    // back to "Not Synced" although the security save had reached the server.
    network.report({QStringLiteral("none")});
    saveWith("taxSaveButton");
    EXPECT_EQ(storedRow()->isSynced, 0);
    EXPECT_EQ(text("syncText"), "Not Synced");
}

TEST_F(SettingsScreenModes, TheScreenShowsAProgressRingWhileItLoads)
{
    signIn();
    storeRow(completeSettings());
    open();
    // The 600 ms delay keeps the load under way while the checks after settle() run. The empty
    // object brings no settings, so the load ends in setup.
    fake.service().script("GET", "/api/v1/settings", {200, "{}", 600, "application/json"});
    // With the local row gone, the load has nothing stored to show, while the holder still has the
    // complete settings from open().
    execRaw("DELETE FROM settings");
    goOnline();

    // The load is started but not awaited, so the loading state can be observed. It is awaited
    // further down, before the final mode is checked.
    auto loading = app.settings.loadSettings();
    settle();
    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::loading);
    EXPECT_NE(find<QWidget>("settingsSpinner"), nullptr);
    EXPECT_TRUE(shownSections().isEmpty());
    EXPECT_TRUE(hasSideMenu()); // the shop was set up when the load began
    await(std::move(loading));
    settle();
    EXPECT_EQ(screen()->mode(), SettingsScreen::Mode::firstRun);
    EXPECT_EQ(shownSections().size(), 4);
}

// One notch of the wheel over a drop-down the user has not clicked into moves the page, never the
// value the section would save.
TEST_F(SettingsScreenModes, TheWheelOverAnUnfocusedDropDownScrollsThePageAndLeavesItsValue)
{
    WheelGuard::install(*QCoreApplication::instance());
    storeRow(completeSettings());
    signIn();
    // The small window makes the page taller than its view. Without a scroll range the test could
    // not tell a scrolled page from an ignored wheel.
    open({800, 600});
    auto* currency = find<QComboBox>("currencyBox");
    ASSERT_NE(currency, nullptr);
    QScrollArea* page = find<QScrollArea>("settingsScroll");
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The drop-down in view, with room to scroll further down.
    page->ensureWidgetVisible(currency);
    settle();
    const QString before = currency->currentText();
    const int scrolled = bar->value();
    // The rule under test concerns a drop-down without focus, so a focused one would make the
    // result meaningless.
    ASSERT_FALSE(currency->hasFocus());

    const QPointF middle = QPointF(currency->rect().center());
    // An angle delta of -120 is one notch towards the user, which moves a page down and would
    // normally move a combo box to its next entry.
    QWheelEvent notch(middle, currency->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(currency, &notch);
    settle();

    EXPECT_EQ(currency->currentText(), before);
    EXPECT_GT(bar->value(), scrolled);
}

TEST_F(SettingsScreenModes, Screenshots)
{
    for (const QSize size : {QSize(1440, 1024), QSize(800, 600)}) {
        const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
        // Starts each size from an empty installation. Otherwise the row stored during the first
        // size would open the second one in normal mode.
        resetInstallation();
        await(LocalSettingsService::instance().init());
        signIn();
        open(size);
        retype(find<QLineEdit>("companyNameField"), "Varnek Mart");
        saveScreenshot(screen(), "settings_first_run" + suffix);
        // Saving tax leaves the required fields unsaved, so the screen stays in setup and the
        // bottom picture includes a folded tile.
        saveWith("taxSaveButton");
        QScrollBar* bar = find<QScrollArea>("settingsScroll")->verticalScrollBar();
        bar->setValue(bar->maximum());
        saveScreenshot(screen(), "settings_first_run_bottom" + suffix);

        storeRow(completeSettings());
        open(size);
        // No text draws under 11 pixels, the side menu and header included.
        EXPECT_GE(smallestTextPixels(screen()), Scaler::minimumTextPixels) << suffix.toStdString();
        saveScreenshot(screen(), "settings_normal" + suffix);
        // Looks the scroll area up again, because the second open() built a new screen and the
        // earlier bar belongs to the old one.
        find<QScrollArea>("settingsScroll")
            ->verticalScrollBar()
            ->setValue(find<QScrollArea>("settingsScroll")->verticalScrollBar()->maximum());
        saveScreenshot(screen(), "settings_normal_bottom" + suffix);
    }
    // Removes the stored shop, so the denial is pictured as it looks before setup, without the
    // side menu.
    resetInstallation();
    signIn("staff", {true, false});
    open();
    saveScreenshot(screen(), "settings_access_denied");
}

} // namespace
