#include "gui/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace {

bool isField(const QObject* object)
{
    return qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object);
}

// The drop-down or number field `object` belongs to (a spin box receives the wheel through its
// inner line edit), or nullptr.
QWidget* guardedField(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    for (int depth = 0; widget && depth < 2; ++depth, widget = widget->parentWidget()) {
        if (isField(widget))
            return widget;
    }
    return nullptr;
}

// The scrolling page around `field`, if any.
QAbstractScrollArea* pageAround(QWidget* field)
{
    for (QWidget* widget = field->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            return area;
    }
    return nullptr;
}

} // namespace

void WheelGuard::install(QCoreApplication& app)
{
    static QPointer<WheelGuard> guard;
    if (guard)
        return;
    guard = new WheelGuard(&app);
    app.installEventFilter(guard);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Qt's default lets the wheel itself give these fields the focus; only a click or the Tab key
    // may.
    if (event->type() == QEvent::Polish && isField(watched)) {
        auto* field = static_cast<QWidget*>(watched);
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    QWidget* field = guardedField(watched);
    if (!field || field->hasFocus())
        return QObject::eventFilter(watched, event);

    auto* wheel = static_cast<QWheelEvent*>(event);
    if (QAbstractScrollArea* page = pageAround(field)) {
        QWidget* viewport = page->viewport();
        const QPointF position = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent forwarded(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(viewport, &forwarded);
    }
    wheel->accept();
    return true;
}
