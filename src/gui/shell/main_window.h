#pragma once

#include <QMainWindow>

class Navigator;
class QStackedWidget;

// The application's one window. Its screens sit in a stack driven by the navigator, which starts
// on the splash route; the window's size sets the layout scale; toasts show at its top right.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    Navigator* navigator() const { return m_navigator; }

private:
    QStackedWidget* m_screens = nullptr;
    Navigator* m_navigator = nullptr;
};
