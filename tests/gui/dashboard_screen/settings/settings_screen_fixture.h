#pragma once

// The settings screen as a signed-in user meets it: a real settings row in SQLite, the real user
// holder, the fake vendor service on loopback, a connectivity source and a file picker the test
// drives, and the screen inside a navigator.
#include "core/providers/user_provider_fixture.h"

#include "app_notifier.h"
#include "dashboard_screen/settings/business_section.h"
#include "widgets/busy_button.h"
#include "dashboard_screen/settings/logo_preview.h"
#include "dashboard_screen/settings/password_section.h"
#include "dashboard_screen/settings/receipt_section.h"
#include "dashboard_screen/settings/security_section.h"
#include "dashboard_screen/settings/settings_screen.h"
#include "dashboard_screen/settings/tax_section.h"
#include "widgets/toggle_row.h"
#include "providers/settings_provider.h"
#include "services/local_settings_service.h"
#include "shell/navigator.h"
#include "shell/side_menu.h"
#include "support/fake_file_picker.h"
#include "support/screenshots.h"
#include "support/test_app_context.h"
#include "theme/palette.h"
#include "theme/scaler.h"
#include "theme/style_sheet.h"
#include "widgets/switch_button.h"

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

using namespace session_testing;

inline const QString kBusinessPath = QStringLiteral("/api/v1/settings/business");
inline const QString kReceiptPath = QStringLiteral("/api/v1/settings/receipt");
inline const QString kTaxPath = QStringLiteral("/api/v1/settings/tax");
inline const QString kSecurityPath = QStringLiteral("/api/v1/settings/security");

struct Toast
{
    AppNotifType kind;
    QString message;
    bool operator==(const Toast&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Toast& toast)
{
    return out << int(toast.kind) << ": " << toast.message.toStdString();
}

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

class SettingsScreenTest : public UserProviderTestBase
{
protected:
    // Connected before anything runs, so no notification is missed.
    SettingsScreenTest() { watchHolder(); }

    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        Scaler::instance().setWindowSize({1440, 1024});
        AppNotifier::instance().attachOverlay(&overlay);
        network.report({QStringLiteral("none")});
        await(LocalSettingsService::instance().init());
    }

    void TearDown() override
    {
        m_stack.reset();
        AppNotifier::instance().detachOverlay(&overlay);
        UserProviderTestBase::TearDown();
    }

    // Signs in a user of `role` (a staff user gets `rights` for the settings module: view, edit).
    qint64 signIn(const QString& role = QStringLiteral("owner"), std::pair<bool, bool> rights = {true, true})
    {
        const qint64 ownerId = seedUser(makeUser("ann@shop.pk", QStringLiteral("ann"), "secret-1", "owner"));
        qint64 userId = ownerId;
        if (role != QLatin1String("owner")) {
            userId = seedUser(makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", role, ownerId));
            await(LocalPermissionService::instance().addPermissionsBulk(
                {permission(userId, "settings", rights.first, false, rights.second, false)}));
        }
        storeSession(userId);
        await(app.context.users().init());
        EXPECT_TRUE(app.context.users().currentUser().has_value());
        return userId;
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
    SettingsScreen* open(QSize size = {1440, 1024})
    {
        m_stack = std::make_unique<QStackedWidget>();
        m_navigator = new Navigator(m_stack.get(), {{SettingsScreen::routeName(), [this] { return new SettingsScreen(app.context); }},
                                                    {QStringLiteral("/dashboard-screen"), [] {
                                                         auto* dashboard = new QWidget;
                                                         dashboard->setObjectName(QStringLiteral("dashboard"));
                                                         return dashboard;
                                                     }}});
        Scaler::instance().setWindowSize(size);
        m_stack->resize(size);
        m_loadStarted = false;
        m_navigator->pushNamed(SettingsScreen::routeName());
        m_stack->show();
        auto* screen = qobject_cast<SettingsScreen*>(m_navigator->currentScreen());
        EXPECT_TRUE(waitUntil([this] { return m_loadStarted && !app.settings.isLoading(); }));
        settle();
        return screen;
    }

    // Lets queued work run (deferred writes, deleted widgets).
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    SettingsScreen* screen() const { return qobject_cast<SettingsScreen*>(m_navigator->currentScreen()); }
    Navigator* navigator() const { return m_navigator; }

    // The visible widget named `name` on the current screen.
    template <typename T> T* find(const QString& name) const
    {
        settle();
        QWidget* top = m_navigator->currentScreen();
        if (!top)
            return nullptr;
        for (T* widget : top->findChildren<T*>(name)) {
            if (widget->isVisibleTo(top))
                return widget;
        }
        return nullptr;
    }

    template <typename T> T* section() const
    {
        settle();
        QWidget* top = m_navigator->currentScreen();
        for (T* widget : top->findChildren<T*>()) {
            if (widget->isVisibleTo(top))
                return widget;
        }
        return nullptr;
    }

    // The sections shown, top to bottom, by their object names.
    QStringList shownSections() const
    {
        settle();
        QWidget* top = m_navigator->currentScreen();
        QList<QWidget*> shown;
        for (QFrame* frame : top->findChildren<QFrame*>()) {
            // The side menu's section titles are not settings sections.
            bool inSideMenu = false;
            for (QWidget* up = frame->parentWidget(); up && !inSideMenu; up = up->parentWidget())
                inSideMenu = qobject_cast<SideMenu*>(up) != nullptr;
            if (frame->objectName().endsWith(QLatin1String("Section")) && !inSideMenu && frame->isVisibleTo(top))
                shown << frame;
        }
        std::sort(shown.begin(), shown.end(),
                  [top](QWidget* a, QWidget* b) { return a->mapTo(top, QPoint()).y() < b->mapTo(top, QPoint()).y(); });
        QStringList names;
        for (QWidget* widget : shown)
            names << widget->objectName();
        return names;
    }

    // Types `text` into the field in place of what it holds, as a user does.
    static void retype(QWidget* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            plain->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype index = 0; index < lines.size(); ++index) {
            if (index > 0)
                QTest::keyClick(field, Qt::Key_Return);
            if (!lines.at(index).isEmpty())
                QTest::keyClicks(field, lines.at(index));
        }
    }

    // Forgets the toasts shown so far; the same toast may show again at once.
    void forgetToasts()
    {
        AppNotifier::instance().detachOverlay(&overlay);
        AppNotifier::instance().attachOverlay(&overlay);
        clock.advanceMs(AppNotifier::repeatWindowMs + 1);
    }

    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    // Picks `choice` in the drop-down with the keyboard.
    static void choose(QComboBox* box, const QString& choice)
    {
        ASSERT_NE(box, nullptr);
        const int target = box->findText(choice);
        ASSERT_GE(target, 0) << choice.toStdString();
        box->setFocus();
        while (box->currentIndex() < target)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > target)
            QTest::keyClick(box, Qt::Key_Up);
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

    QList<Toast> toasts() const
    {
        QList<Toast> shown;
        for (const auto& toast : AppNotifier::instance().toasts())
            shown << Toast{toast.kind, toast.message};
        return shown;
    }
    std::optional<Toast> lastToast() const
    {
        const QList<Toast> shown = toasts();
        if (shown.isEmpty())
            return std::nullopt;
        return shown.last();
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

    TestAppContext app;
    QObject overlay;
    FakeFilePicker picker;

private:
    std::unique_ptr<QStackedWidget> m_stack;
    Navigator* m_navigator = nullptr;
    bool m_loadStarted = false;
    bool m_saving = false;
    int m_savesEnded = 0;
};

} // namespace settings_testing
