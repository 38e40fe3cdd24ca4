#pragma once

#include <QMainWindow>

// The application's one window. Screens are placed in it by the shell; toasts show at its top right.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};
