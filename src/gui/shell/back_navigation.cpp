/*
 * Listens to the events of the whole application and turns a back key or back button press inside
 * one window into a step back of its navigator. The filter sits on the application object because
 * a press goes to whichever child has the focus or lies under the mouse.
 */
#include "gui/shell/back_navigation.h"

#include "gui/shell/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

BackNavigation* BackNavigation::install(QWidget* window, Navigator* navigator)
{
    return new BackNavigation(window, navigator);
}

BackNavigation::BackNavigation(QWidget* window, Navigator* navigator)
    : QObject(window), m_window(window), m_navigator(navigator)
{
    qApp->installEventFilter(this);
}

BackNavigation::~BackNavigation()
{
    qApp->removeEventFilter(this);
}

bool BackNavigation::isBackRequest(const QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Leaves out the keypad flag, which some platforms set for arrow keys and which would make
        // the comparison below fail.
        const Qt::KeyboardModifiers modifiers =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        return key->key() == Qt::Key_Left && modifiers == Qt::AltModifier;
    }
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    return false;
}

bool BackNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (!isBackRequest(event) || !m_window || !m_navigator)
        return false;
    // The filter also sees the press on its way to the native QWindow, which is no widget; that
    // delivery is passed over.
    const auto* target = qobject_cast<const QWidget*>(watched);
    if (!target || target->window() != m_window)
        return false;
    // Consumed only when it went back; otherwise the press goes on as if nothing watched it.
    return m_navigator->goBack();
}
