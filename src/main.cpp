#include "gui/shell/main_window.h"
#include "core/logging.h"
#include "core/platform/app_identity.h"
#include "core/platform/local_zone.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/settings_provider.h"
#include "core/services/database/database_service.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/wheel_guard.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>

namespace {

struct Root
{
    std::unique_ptr<SettingsProvider> settings;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
};

// The settings of a stored user are loaded before the first screen is built; the window then
// shows maximised with the keyboard focus.
QCoro::Task<void> startUp(Root* root)
{
    root->settings = std::make_unique<SettingsProvider>();
    auto loading = AppContext::loadSettingsForStoredUser(*root->settings);
    co_await std::move(loading);

    root->context = std::make_unique<AppContext>(*root->settings);
    root->window = std::make_unique<MainWindow>(*root->context);
    // Fills the screen also where no window manager maximises it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        root->window->setGeometry(screen->availableGeometry());
    root->window->showMaximized();
    root->window->raise();
    root->window->activateWindow();
}

} // namespace

int main(int argc, char* argv[])
{
    localZone::pinForProcess();
    // Figures, dates and calendars read the same on every machine, whatever its locale says.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    appIdentity::apply();
    StyleSheet::apply(app);
    WheelGuard::install(app);

    Root root;
    // The database closes when the application ends (it would open again on the next call).
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&root] {
        root.window.reset();
        DatabaseService::instance().closeNow();
    });
    QTimer::singleShot(0, &app, [&root] { startUp(&root); });
    const int code = app.exec();
    root.window.reset();
    root.context.reset();
    root.settings.reset();
    return code;
}
