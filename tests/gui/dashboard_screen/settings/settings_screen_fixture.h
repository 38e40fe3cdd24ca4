#pragma once

// The settings screen as a signed-in user meets it: a real settings row in SQLite, the real user
// holder, the fake vendor service on loopback, a connectivity source and a file picker the test
// drives, and the screen inside a navigator.
#include "core/app_notifier.h"
#include "gui/dashboard_screen/settings/business_section.h"
#include "gui/widgets/busy_button.h"
#include "gui/dashboard_screen/settings/logo_preview.h"
#include "gui/dashboard_screen/settings/password_section.h"
#include "gui/dashboard_screen/settings/receipt_section.h"
#include "gui/dashboard_screen/settings/security_section.h"
#include "gui/dashboard_screen/settings/settings_screen.h"
#include "gui/dashboard_screen/settings/tax_section.h"
#include "gui/widgets/toggle_row.h"
#include "core/providers/settings_provider.h"
#include "core/services/local_settings_service.h"
#include "gui/shell/navigator.h"
#include "gui/shell/side_menu.h"
#include "support/gui/fake_file_picker.h"
#include "support/gui/screen_harness.h"
#include "support/gui/screenshots.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/switch_button.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <memory>

namespace settings_testing {

using namespace screen_testing;

inline const QString kBusinessPath = QStringLiteral("/api/v1/settings/business");
inline const QString kReceiptPath = QStringLiteral("/api/v1/settings/receipt");
inline const QString kTaxPath = QStringLiteral("/api/v1/settings/tax");
inline const QString kSecurityPath = QStringLiteral("/api/v1/settings/security");

// A settings record with the four required fields and a choice in every other field.
inline Settings completeSettings()
{
    Settings s;
    s.companyName = "Varnek Mart";
    s.tagline = "Fresh every day";
    s.phone = "0421234567";
    s.whatsapp = "03001234567";
    s.email = "shop@varnek.pk";
    s.website = "varnek.pk";
    s.address = "12 Mall Road\nLahore";
    s.ntn = "NTN-42";
    s.printerType = "58mm Thermal";
    s.showLogo = false;
    s.showAddress = true;
    s.showPhone = false;
    s.showTaxBreakdown = true;
    s.footerMessage = "Come again";
    s.currency = "USD";
    s.currencyPosition = "After Amount";
    s.taxPercent = 17;
    s.enableTax = true;
    s.rounding = "Round to nearest 5";
    s.posPin = "7391";
    return s;
}

class SettingsScreenTest : public ScreenTest
{
protected:
    // Connected before anything runs, so no notification is missed.
    SettingsScreenTest() { watchHolder(); }

    void SetUp() override
    {
        ScreenTest::SetUp();
        network.report({QStringLiteral("none")});
        await(LocalSettingsService::instance().init());
    }

    // Signs in a user of `role` (a staff user gets `rights` for the settings module: view, edit).
    qint64 signIn(const QString& role = QStringLiteral("owner"), std::pair<bool, bool> rights = {true, true})
    {
        return ScreenTest::signIn(role, {{QStringLiteral("settings"), rights.first, false, rights.second, false}});
    }

    // Stores `settings` as the local row, section by section (unsynchronised).
    static void storeRow(const Settings& settings)
    {
        LocalSettingsService& store = LocalSettingsService::instance();
        await(store.saveBusiness(settings));
        await(store.saveReceipt(settings));
        await(store.saveTax(settings));
        await(store.saveSecurity(settings));
    }

    static void execRaw(const QString& statement)
    {
        const DbHandle handle = await(DatabaseService::instance().database());
        await(handle->run([statement](QSqlDatabase& connection) { sql::exec(connection, statement); }));
    }

    static std::optional<Settings> storedRow() { return await(LocalSettingsService::instance().getSettings()); }

    void goOnline() { network.report({QStringLiteral("wifi")}); }

    void scriptSections(int status, int delayMs = 0)
    {
        for (const QString& path : {kBusinessPath, kReceiptPath, kTaxPath, kSecurityPath})
            fake.service().script("POST", path, {status, R"({"success": true})", delayMs, "application/json"});
    }

    // Opens the settings screen in a navigator, as the route does, and waits for its first load.
    SettingsScreen* open(QSize size = kWideWindow)
    {
        m_loadStarted = false;
        openRoute(SettingsScreen::routeName(),
                  {{SettingsScreen::routeName(), [this] { return new SettingsScreen(app.context); }},
                   placeholderRoute(QStringLiteral("/dashboard-screen"))},
                  size);
        EXPECT_TRUE(waitUntil([this] { return m_loadStarted && !app.settings.isLoading(); }));
        settle();
        return screen();
    }

    SettingsScreen* screen() const { return qobject_cast<SettingsScreen*>(currentScreen()); }

    // The first visible section of type T.
    template <typename T> T* section() const { return find<T>(); }

    // The sections shown, top to bottom, by their object names.
    QStringList shownSections() const
    {
        QWidget* top = currentScreen();
        QList<QWidget*> shown;
        for (QFrame* frame : findAll<QFrame>()) {
            // The side menu's section titles are not settings sections.
            bool inSideMenu = false;
            for (QWidget* up = frame->parentWidget(); up && !inSideMenu; up = up->parentWidget())
                inSideMenu = qobject_cast<SideMenu*>(up) != nullptr;
            if (frame->objectName().endsWith(QLatin1String("Section")) && !inSideMenu)
                shown << frame;
        }
        std::sort(shown.begin(), shown.end(),
                  [top](QWidget* a, QWidget* b) { return a->mapTo(top, QPoint()).y() < b->mapTo(top, QPoint()).y(); });
        QStringList names;
        for (QWidget* widget : shown)
            names << widget->objectName();
        return names;
    }

    // Clicks the save button named `name` and waits until the save it started has ended.
    void saveWith(const QString& name)
    {
        QPushButton* button = find<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        const int before = m_savesEnded;
        click(button);
        ASSERT_TRUE(waitUntil([this, before] { return m_savesEnded > before; })) << name.toStdString();
        settle();
    }

    QString text(const QString& labelName) const
    {
        auto* label = find<QLabel>(labelName);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(labelName);
    }

    void watchHolder()
    {
        QObject::connect(&app.settings, &SettingsProvider::changed, &app.settings, [this] {
            if (app.settings.isLoading())
                m_loadStarted = true;
            if (app.settings.isSaving())
                m_saving = true;
            else if (m_saving) {
                m_saving = false;
                ++m_savesEnded;
            }
        });
    }

    // The receiver of a test's own connections, gone with the test.
    QObject overlay;
    FakeFilePicker picker;

private:
    bool m_loadStarted = false;
    bool m_saving = false;
    int m_savesEnded = 0;
};

} // namespace settings_testing
