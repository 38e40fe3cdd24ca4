// The business section: its fields, the required ones, and the logo from pick to push.
#include "gui/dashboard_screen/settings/settings_screen_fixture.h"

#include "core/platform/app_paths.h"
#include "core/services/logo_store.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

using namespace settings_testing;

// Drives the business form through its widgets and compares three places: what the widget shows,
// the working copy in app.settings.settings(), and the row that storedRow() reads back. A test
// signs in, stores a row if it needs one, and only then opens the screen, because the fields are
// filled from what is stored by that time. Typing reaches the working copy at once, while the row
// changes only through a save button. Logo picks are answered by the scripted picker, so an answer
// has to be queued before the upload button is clicked.
class BusinessSectionTest : public SettingsScreenTest
{
protected:
    QLineEdit* field(const char* name) const { return find<QLineEdit>(name); }
    QPlainTextEdit* address() const { return find<QPlainTextEdit>("addressField"); }
    LogoPreview* preview() const { return find<LogoPreview>("logoPreview"); }

    // Writes a one-colour picture into the test's home directory; QImage::save takes the file
    // format from the suffix of the name. The check is an EXPECT because an ASSERT cannot be used
    // in a function that returns a value.
    static QString picture(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(0, 96, 100));
        const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // The answer is queued first, since the click is what asks the picker for it; std::nullopt
    // plays a cancelled dialog. The logo is still being worked on after the click, so the helper
    // waits for isLogoBusy() to end before a test looks at the result. A failed ASSERT leaves only
    // this helper, not the calling test.
    void pickLogo(const std::optional<QString>& answer)
    {
        picker.answers << answer;
        click(find<QPushButton>("uploadLogoButton"));
        ASSERT_TRUE(waitUntil([this] { return !section<BusinessSection>()->isLogoBusy(); }));
        settle();
    }

    // Reads the raw content, so that callers compare files byte for byte and not as decoded
    // pictures.
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

TEST_F(BusinessSectionTest, TheFieldsShowTheStoredRowAndSaveWhatIsTyped)
{
    signIn();
    storeRow(completeSettings());
    open();
    EXPECT_EQ(field("companyNameField")->text(), "Varnek Mart");
    EXPECT_EQ(field("taglineField")->text(), "Fresh every day");
    EXPECT_EQ(field("phoneField")->text(), "0421234567");
    EXPECT_EQ(field("whatsappField")->text(), "03001234567");
    EXPECT_EQ(field("emailField")->text(), "shop@varnek.pk");
    EXPECT_EQ(field("websiteField")->text(), "varnek.pk");
    EXPECT_EQ(address()->toPlainText(), "12 Mall Road\nLahore");
    EXPECT_EQ(field("ntnField")->text(), "NTN-42");
    EXPECT_EQ(preview()->message(), "No Logo");

    // The outer blanks are there on purpose: the name must reach the row with them.
    retype(field("companyNameField"), "  Varnek Super Mart ");
    retype(field("taglineField"), "");
    retype(field("websiteField"), "www.varnek.pk");
    saveWith("businessSaveButton");

    EXPECT_EQ(lastToast(), (Toast{AppNotifType::success, "Business settings saved"}));
    const auto row = storedRow();
    EXPECT_EQ(row->companyName, QString("  Varnek Super Mart ")); // as typed, not trimmed
    EXPECT_EQ(row->tagline, QString(""));                         // an empty text, not nothing
    EXPECT_EQ(row->website, QString("www.varnek.pk"));
    EXPECT_EQ(row->phone, QString("0421234567"));
    // The emptied field stays empty after the save, so the old tagline does not come back.
    EXPECT_EQ(field("taglineField")->text(), "");
}

TEST_F(BusinessSectionTest, CompanyNamePhoneAndAddressAreRequired)
{
    // Each case spoils exactly one required field, so a missing warning points to that field.
    // Blanks and line breaks count as empty: " \n " has three characters, yet the address is
    // refused.
    const struct
    {
        const char* name;
        QString company;
        QString phone;
        QString address;
    } cases[] = {
        {"company name of blanks", "   ", "0421234567", "12 Mall Road"},
        {"no phone", "Varnek Mart", "", "12 Mall Road"},
        {"address of blanks and a line break", "Varnek Mart", "0421234567", " \n "},
    };
    signIn();
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the second round would still hold the first round's warning and the exact
        // list comparison below would fail.
        forgetToasts();
        retype(field("companyNameField"), c.company);
        retype(field("phoneField"), c.phone);
        retype(address(), c.address);
        click(find<QPushButton>("businessSaveButton"));
        settle();
        EXPECT_EQ(toasts(), (QList<Toast>{{AppNotifType::warning, "Company name, phone & address are required"}}));
        // No row existed at the start, so a refused save must leave none behind, not even one with
        // the two valid fields.
        EXPECT_EQ(storedRow(), std::nullopt);
        EXPECT_FALSE(app.settings.isSaving());
    }
}

TEST_F(BusinessSectionTest, TypingTheRequiredFieldsNotifiesAndTheOthersDoNot)
{
    signIn();
    open();
    int notified = 0;
    // Only the question whether a notification came is tested, not how many, so the counter is
    // compared with zero.
    QObject::connect(&app.settings, &SettingsProvider::changed, &overlay, [&notified] { ++notified; });
    const struct
    {
        const char* name;
        bool notifies;
        // A pointer to member ties each widget to its field in the working copy, so that one loop
        // can check both the notification and the value.
        std::optional<QString> Settings::*member;
    } cases[] = {
        {"companyNameField", true, &Settings::companyName},
        {"phoneField", true, &Settings::phone},
        {"taglineField", false, &Settings::tagline},
        {"whatsappField", false, &Settings::whatsapp},
        {"emailField", false, &Settings::email},
        {"websiteField", false, &Settings::website},
        {"ntnField", false, &Settings::ntn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each round; otherwise the notifications from the company name would make the
        // tagline round fail.
        notified = 0;
        QTest::keyClicks(field(c.name), "x");
        EXPECT_EQ(notified > 0, c.notifies);
        // The working copy takes the text whether or not a notification goes out: an "x" typed
        // into the tagline leaves the counter at 0 but is already in settings().tagline.
        EXPECT_EQ(app.settings.settings().*c.member, QString("x"));
    }
    notified = 0;
    QTest::keyClicks(address(), "y");
    EXPECT_GT(notified, 0);
    EXPECT_EQ(app.settings.settings().address, QString("y"));
    // Nothing is stored while typing.
    EXPECT_EQ(storedRow(), std::nullopt);
}

TEST_F(BusinessSectionTest, APickedLogoIsNarrowedStoredInTheApplicationDataAndSentWithTheSection)
{
    signIn();
    storeRow(completeSettings());
    open();
    const QString picked = picture("shop-logo.png", {1200, 800});

    pickLogo(picked);

    EXPECT_EQ(picker.filters, QStringList({FilePicker::imageFilter()}));
    const std::optional<QString> stored = section<BusinessSection>()->pickedLogoPath();
    ASSERT_TRUE(stored.has_value());
    // The path points to a copy in the application's own directory and not to the picked file in
    // the test's home directory.
    EXPECT_EQ(QFileInfo(*stored).absolutePath(), QDir(AppPaths::appDataDir()).filePath("logos"));
    EXPECT_TRUE(QFileInfo(*stored).fileName().startsWith("logo_"));
    // The width of 1200 comes down to 600 and the height follows in proportion: 800 * 600 / 1200 =
    // 400.
    EXPECT_EQ(QImageReader(*stored).size(), QSize(600, 400));
    EXPECT_EQ(QImageReader(*stored).format(), QByteArray("jpeg"));
    EXPECT_TRUE(preview()->showsImage());
    // The working copy already names the new file, while the row still has no logo until the
    // section is saved.
    EXPECT_EQ(app.settings.settings().logoPath, stored);
    EXPECT_EQ(storedRow()->logoPath, std::nullopt); // nothing stored before "Save Section"
    EXPECT_TRUE(toasts().isEmpty());

    // The answers must be scripted before the save, because the save is what sends the request.
    goOnline();
    scriptSections(200);
    saveWith("businessSaveButton");

    EXPECT_EQ(storedRow()->logoPath, stored);
    // A save uses up the pending pick, so a later save does not see it as new; the preview goes on
    // showing the image.
    EXPECT_EQ(section<BusinessSection>()->pickedLogoPath(), std::nullopt);
    EXPECT_TRUE(preview()->showsImage());
    // Keeps the last request to the business path. If none was sent, push keeps its default path
    // and the ASSERT below stops the test before the files are looked at.
    FakeVendorService::Request push;
    for (const auto& request : fake.service().requests()) {
        if (request.path == kBusinessPath)
            push = request;
    }
    ASSERT_EQ(push.path, kBusinessPath);
    ASSERT_TRUE(push.files.contains("image"));
    // The upload carries the narrowed copy, byte for byte, and not the 1200 pixel original.
    EXPECT_EQ(push.files.value("image").content, bytesOf(*stored));
    EXPECT_EQ(push.field("companyName"), "Varnek Mart");
    EXPECT_EQ(storedRow()->isSynced, 1);
}

TEST_F(BusinessSectionTest, SmallLogosKeepTheirSizeAndUnreadableFilesAreCopied)
{
    signIn();
    open();
    // At 400 pixels the picture is narrower than the 600 a wide logo is brought down to, and it
    // must not be enlarged.
    pickLogo(picture("small.png", {400, 250}));
    EXPECT_EQ(QImageReader(*section<BusinessSection>()->pickedLogoPath()).size(), QSize(400, 250));

    // Plain text under a picture's name cannot be decoded, so its bytes are copied unchanged. The
    // copy still gets the .jpg suffix and counts as a pick, and only the preview reports the
    // problem.
    const QString notAPicture = QDir(TestEnvironment::homeDir()).filePath("readme.png");
    {
        // The inner block closes the file, which writes out its buffer, before the pick reads it.
        QFile file(notAPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    pickLogo(notAPicture);
    const QString copy = *section<BusinessSection>()->pickedLogoPath();
    EXPECT_TRUE(copy.endsWith(".jpg"));
    EXPECT_EQ(bytesOf(copy), QByteArray("not a picture"));
    EXPECT_EQ(preview()->message(), "Logo load failed");
}

TEST_F(BusinessSectionTest, CancellingThePickChangesNothingAndAFailedPickKeepsThePreview)
{
    signIn();
    open();
    pickLogo(std::nullopt);
    EXPECT_EQ(picker.calls(), 1);
    EXPECT_EQ(section<BusinessSection>()->pickedLogoPath(), std::nullopt);
    EXPECT_EQ(app.settings.settings().logoPath, std::nullopt);
    EXPECT_EQ(preview()->message(), "No Logo");
    EXPECT_TRUE(toasts().isEmpty());

    // This file was never created, so there is nothing to decode or copy. The pick is dropped, the
    // preview keeps its former state, and the button can be used for another try.
    pickLogo(QDir(TestEnvironment::homeDir()).filePath("vanished.png"));
    EXPECT_EQ(section<BusinessSection>()->pickedLogoPath(), std::nullopt);
    EXPECT_EQ(preview()->message(), "No Logo");
    EXPECT_TRUE(find<QPushButton>("uploadLogoButton")->isEnabled());
}

TEST_F(BusinessSectionTest, LeavingTheScreenWhileTheDialogIsOpenDropsThePick)
{
    signIn();
    open();
    picker.answers << picture("late.png", {300, 200});
    // Runs while the picker is open, so the answer arrives when the settings screen has already
    // been replaced. pickLogo() does not fit here, because it asks the section for its state after
    // the click, and by then the section is gone.
    picker.whileOpen = [this] {
        navigator()->replaceNamed(QStringLiteral("/dashboard-screen"));
        settle();
    };
    click(find<QPushButton>("uploadLogoButton"));
    settle();
    EXPECT_EQ(navigator()->currentRouteName(), "/dashboard-screen");
    EXPECT_EQ(app.settings.settings().logoPath, std::nullopt);
    // The late answer must not leave a file behind either, since no row would ever refer to it.
    EXPECT_TRUE(QDir(LogoStore::logosDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(BusinessSectionTest, ThePreviewTellsAMissingFileFromOneThatCannotBeShown)
{
    signIn();
    Settings settings = completeSettings();
    const struct
    {
        const char* name;
        // A function and not a text, so that each path is made only when its round runs.
        std::function<QString()> path;
        QString message; // empty: the image shows
    } cases[] = {
        {"a stored logo",
         [] {
             return picture("stored.png", {60, 40});
         },
         QString()},
        {"a missing file", [] { return QStringLiteral("/nowhere/logo.jpg"); }, "Logo not found"},
        {"an address that fails", [this] { return fake.service().endpoint() + "/logo.png"; }, "Logo load failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.logoPath = c.path();
        storeRow(settings);
        // Opened anew in each round, so that the preview starts from the row stored just before.
        open();
        // Loading goes on after the screen is open; the message is final only when the preview is
        // no longer busy.
        ASSERT_TRUE(waitUntil([this] { return !preview()->isBusy(); }));
        EXPECT_EQ(preview()->message(), c.message);
        EXPECT_EQ(preview()->showsImage(), c.message.isEmpty());
    }
}

TEST_F(BusinessSectionTest, AReloadKeepsTheTypedBusinessTextWhileTheWorkingCopyFollowsTheRow)
{
    signIn();
    storeRow(completeSettings());
    open();
    retype(field("taglineField"), "Open late");

    // Typing had put "Open late" into the working copy. Saving another section ends with the row's
    // values there, so the tagline returns to "Fresh every day", while the text field is not
    // refilled and keeps what was typed.
    saveWith("taxSaveButton");

    EXPECT_EQ(field("taglineField")->text(), "Open late");
    EXPECT_EQ(app.settings.settings().tagline, QString("Fresh every day"));
    EXPECT_EQ(storedRow()->tagline, QString("Fresh every day"));
}

} // namespace
