#pragma once

#include <QObject>

class QCoreApplication;

// Keeps the mouse wheel from changing a closed drop-down or a number field the user has not put
// the focus in: over such a field the wheel scrolls the page around it, as it does everywhere else
// on the page. Once the field has the focus (clicked or tabbed into), the wheel changes its value.
class WheelGuard : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application from now on (once, at start-up).
    static void install(QCoreApplication& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
