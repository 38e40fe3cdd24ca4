/*
 * Builds the window from the inside out, and the order matters: the stack must exist before the
 * sync trigger and the navigator that take it, and the navigator before the sign-out connection
 * and the back navigation that use it.
 */
#include "gui/shell/main_window.h"

#include "core/providers/app_context.h"
#include "core/providers/session_manager.h"
#include "gui/shell/back_navigation.h"
#include "gui/shell/navigator.h"
#include "gui/shell/offline_gate.h"
#include "gui/shell/route_table.h"
#include "gui/shell/shortcut_dispatcher.h"
#include "gui/shell/sync_trigger.h"
#include "gui/shell/toast_host.h"
#include "gui/theme/scaler.h"

#include <QStackedWidget>

MainWindow::MainWindow(AppContext& context, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("VARNEK POS"));
    setMinimumSize(800, 600);
    Scaler::instance().watch(this);

    m_screens = new QStackedWidget;
    auto* trigger = new SyncTrigger(m_screens, context.syncManager(), context.network());
    setCentralWidget(new OfflineGate(trigger, this));
    m_navigator = new Navigator(m_screens, RouteTable::navigatorRoutes(context));
    m_navigator->pushNamed(RouteTable::splashRoute());

    // The navigator is also the connection's context object, so the connection ends when it is
    // destroyed and the captured pointer is never used after that.
    connect(&SessionManager::instance(), &SessionManager::loginScreenRequested, m_navigator,
            [navigator = m_navigator] { navigator->pushNamedAndRemoveAll(RouteTable::loginRoute()); });
    ShortcutDispatcher::install(this);
    BackNavigation::install(this, m_navigator);
    new ToastHost(this);
}
