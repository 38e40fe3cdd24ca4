#include "shell/main_window.h"

#include "shell/toast_host.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("VARNEK POS"));
    setMinimumSize(800, 600);
    new ToastHost(this);
}
