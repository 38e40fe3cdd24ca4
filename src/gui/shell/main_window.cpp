#include "shell/main_window.h"

#include "shell/navigator.h"
#include "shell/route_table.h"
#include "shell/toast_host.h"
#include "theme/scaler.h"

#include <QStackedWidget>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("VARNEK POS"));
    setMinimumSize(800, 600);
    Scaler::instance().watch(this);

    m_screens = new QStackedWidget(this);
    setCentralWidget(m_screens);
    m_navigator = new Navigator(m_screens, RouteTable::navigatorRoutes());
    m_navigator->pushNamed(RouteTable::splashRoute());
    new ToastHost(this);
}
