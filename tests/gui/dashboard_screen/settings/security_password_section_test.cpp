// The security section's PIN and the password change against the real user holder.
#include "gui/dashboard_screen/settings/settings_screen_fixture.h"

namespace {

using namespace settings_testing;

// Covers two independent parts of the screen. The PIN belongs to the settings: it goes into the
// working copy while typed and into the row with the security save. The password belongs to the
// user account, so its result is checked by signing in with the old and the new password instead
// of reading a row. The password section is shown only when a row exists, which is why its tests
// call storeRow() before open().
class SecurityPasswordSectionTest : public SettingsScreenTest
{
protected:
    QLineEdit* pin() const { return find<QLineEdit>("pinField"); }
    QLineEdit* current() const { return find<QLineEdit>("currentPasswordField"); }
    QLineEdit* fresh() const { return find<QLineEdit>("newPasswordField"); }
    QLineEdit* confirmation() const { return find<QLineEdit>("confirmPasswordField"); }
    QPushButton* update() const { return find<QPushButton>("updatePasswordButton"); }

    // Presses "Update Password" and waits until the section is idle again.
    void pressUpdate()
    {
        // The change runs on after the click, so the helper waits for the section to become idle
        // before the messages and fields are read.
        click(update());
        ASSERT_TRUE(waitUntil([this] { return !section<PasswordSection>()->isBusy(); }));
        settle();
    }

    // Tries a real sign-in for the test user; a returned value means that the password was
    // accepted.
    static bool signsInWith(const QString& password)
    {
        return await(LocalUserService::instance().loginUser("ann@shop.pk", password)).has_value();
    }
};

TEST_F(SecurityPasswordSectionTest, TheTypedPinIsStoredHiddenAndAnEmptiedFieldKeepsIt)
{
    signIn();
    open();
    EXPECT_EQ(pin()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pin()->text(), "");
    // A dash and a quote among the digits show that the field filters nothing and that the quote
    // survives being stored and read back.
    QTest::keyClicks(pin(), "40-'12");
    EXPECT_EQ(app.settings.settings().posPin, QString("40-'12"));

    saveWith("securitySaveButton");
    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Security settings saved"}));
    EXPECT_EQ(storedRow()->posPin, QString("40-'12"));
    ASSERT_NE(find<QFrame>("securityTile"), nullptr);
    EXPECT_EQ(find<QFrame>("securityTile")->findChild<QLabel*>("tileText")->text(), "Security & PIN — Saved");

    // Leaving and coming back shows the stored PIN, still hidden.
    open();
    EXPECT_EQ(pin()->text(), "40-'12");
    EXPECT_EQ(pin()->echoMode(), QLineEdit::Password);

    // An empty PIN field means "keep the stored one", so a PIN cannot be removed this way. The
    // save leaves the row as it is, and the reopened section shows the old PIN again.
    retype(pin(), "");
    saveWith("securitySaveButton");
    EXPECT_EQ(storedRow()->posPin, QString("40-'12"));
    click(find<QFrame>("securityTile")->findChild<QPushButton*>("tileEditButton"));
    EXPECT_EQ(pin()->text(), "40-'12");
}

TEST_F(SecurityPasswordSectionTest, ThePinTravelsWithTheSecuritySectionWhenOnline)
{
    signIn();
    storeRow(completeSettings());
    open();
    goOnline();
    scriptSections(200);
    retype(pin(), "9090");
    saveWith("securitySaveButton");
    // Without this flag the test would pass when no request went to the security path, because the
    // check inside the loop would never run.
    bool sent = false;
    for (const auto& request : fake.service().requests()) {
        if (request.path == kSecurityPath) {
            sent = true;
            EXPECT_EQ(request.json().value("posPin").toString(), "9090");
        }
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(storedRow()->isSynced, 1);
}

TEST_F(SecurityPasswordSectionTest, ThePasswordFormChecksInOrderAndSendsNothingOnAWarning)
{
    signIn();
    storeRow(completeSettings());
    open();
    for (QLineEdit* field : {current(), fresh(), confirmation()})
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // The checks run in a fixed order: all fields filled, then the length, then equality. So "abc"
    // without a current password gets the first warning although it is also too short, and "abc"
    // against "xyz" gets the length warning although they differ. Nothing is trimmed: "abcdef" and
    // "abcdef " are both long enough but not equal, and a single blank counts as a filled field.
    const struct
    {
        const char* name;
        QString current;
        QString fresh;
        QString confirmation;
        QString warning;
    } cases[] = {
        {"all empty", "", "", "", "All fields are required"},
        {"no confirmation", "secret-1", "abcdef", "", "All fields are required"},
        {"no current password, short new one", "", "abc", "abc", "All fields are required"},
        {"five characters", "secret-1", "abcde", "abcde", "Password must be at least 6 characters"},
        {"short and different", "secret-1", "abc", "xyz", "Password must be at least 6 characters"},
        {"a trailing blank differs", "secret-1", "abcdef", "abcdef ", "Passwords do not match"},
        {"blanks count as filled", " ", "abcdef", "abcdeg", "Passwords do not match"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forgetToasts();
        retype(current(), c.current);
        retype(fresh(), c.fresh);
        retype(confirmation(), c.confirmation);
        pressUpdate();
        EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::warning, c.warning}}));
        // A warning must leave the typed text in place, so that it can be corrected.
        EXPECT_EQ(current()->text(), c.current);
    }
    // After all the refused rounds the old password must still be valid.
    EXPECT_TRUE(signsInWith("secret-1"));
}

TEST_F(SecurityPasswordSectionTest, ASuccessfulChangeEmptiesTheFieldsAndTheNewPasswordSignsIn)
{
    signIn();
    storeRow(completeSettings());
    open();
    EXPECT_EQ(update()->text(), "Update Password");
    retype(current(), "secret-1");
    // Two blanks, one letter and three blanks make exactly the six characters required, so this
    // passes only if blanks are counted and not trimmed.
    retype(fresh(), "  a   ");
    retype(confirmation(), "  a   ");

    pressUpdate();

    EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::success, "Password updated successfully"}}));
    EXPECT_EQ(current()->text(), "");
    EXPECT_EQ(fresh()->text(), "");
    EXPECT_EQ(confirmation()->text(), "");
    // Handed on as typed, as every sign-in takes it.
    EXPECT_TRUE(signsInWith("  a   "));
    // The change replaces the old password; it does not add a second one.
    EXPECT_FALSE(signsInWith("secret-1"));
    EXPECT_TRUE(update()->isEnabled());

    forgetToasts();
    // Pressed again with the fields just emptied, the form starts over at its first check.
    pressUpdate();
    EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::warning, "All fields are required"}}));
}

TEST_F(SecurityPasswordSectionTest, AFailedChangeShowsTheHoldersErrorAndKeepsTheFields)
{
    signIn();
    storeRow(completeSettings());
    open();
    // The first case is refused on the device while offline, the second by the server's reply. A
    // status of 0 means that no reply is scripted.
    const struct
    {
        const char* name;
        bool online;
        int status;
        QByteArray reply;
        QString error;
    } cases[] = {
        {"wrong current password", false, 0, {}, "Current password is incorrect"},
        {"refused by the server", true, 422, R"({"success":false,"message":"Password too common"})",
         "Exception: Password too common"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forgetToasts();
        network.report({c.online ? QStringLiteral("wifi") : QStringLiteral("none")});
        if (c.status)
            fake.service().script("POST", "/api/v1/auth/change-password", c.status, c.reply);
        // Online the current password is the right one, so the refusal can come only from the
        // server's answer.
        const QString typedCurrent = c.online ? QStringLiteral("secret-1") : QStringLiteral("secret-9");
        retype(current(), typedCurrent);
        retype(fresh(), "brand-new-1");
        retype(confirmation(), "brand-new-1");

        // The server's answer is held until the busy state has been seen; the offline check
        // may end at any moment, so only its outcome is looked at.
        if (c.online)
            fake.service().holdAnswers();
        click(update());
        if (c.online) {
            // Once the request has arrived and its answer is held back, the change cannot have
            // finished, so the busy state can be checked without a race.
            ASSERT_TRUE(waitUntil([this] {
                const auto requests = fake.service().requests();
                return std::any_of(requests.begin(), requests.end(), [](const auto& request) {
                    return request.path == QLatin1String("/api/v1/auth/change-password");
                });
            }));
            EXPECT_TRUE(section<PasswordSection>()->isBusy());
            EXPECT_FALSE(update()->isEnabled());
            // The held answer has to be let go here, or the wait below would run out.
            fake.service().releaseAnswers();
        }
        ASSERT_TRUE(waitUntil([this] { return !section<PasswordSection>()->isBusy(); }));
        settle();

        EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::error, c.error}}));
        EXPECT_EQ(current()->text(), typedCurrent);
        EXPECT_EQ(fresh()->text(), "brand-new-1");
        EXPECT_TRUE(update()->isEnabled());
        // A refusal by the server must also leave the password on the device unchanged.
        EXPECT_TRUE(signsInWith("secret-1"));
    }
}

TEST_F(SecurityPasswordSectionTest, ThePasswordSectionIsNotPartOfFirstRunSetup)
{
    signIn();
    // Opened without a stored row, which is what makes this a first run.
    open();
    // The section is not created at all, rather than hidden, so looking it up gives a null
    // pointer.
    EXPECT_EQ(section<PasswordSection>(), nullptr);
    EXPECT_EQ(current(), nullptr);
}

} // namespace
