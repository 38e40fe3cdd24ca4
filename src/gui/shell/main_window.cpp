#include "shell/main_window.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("VARNEK POS"));
    setMinimumSize(800, 600);
}
