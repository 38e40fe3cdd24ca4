/*
 * Keeps one pair of scale factors in step with the watched window. A resize travels from the event
 * filter to setWindowSize(), which stores the factors and emits changed(). That signal reruns the
 * callbacks given to onRescale(), which can then ask for fresh pixel values.
 */
#include "gui/theme/scaler.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cmath>

Scaler& Scaler::instance()
{
    static Scaler scaler;
    return scaler;
}

int Scaler::scaled(double units, double factor)
{
    const double pixels = units * factor;
    if (units == 0.0)
        return 0;
    const int rounded = int(std::lround(pixels));
    // At a factor of 0.4, 1 unit rounds to 0 and is returned as 1, and -1 unit as -1.
    if (rounded == 0)
        return units > 0 ? 1 : -1;
    return rounded;
}

int Scaler::w(double units)
{
    return scaled(units, instance().m_widthFactor);
}

int Scaler::h(double units)
{
    return scaled(units, instance().m_heightFactor);
}

int Scaler::sp(double size)
{
    return qMax(1, scaled(size, instance().m_widthFactor));
}

QFont Scaler::font(double size, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(qMax(minimumTextPixels, sp(size)));
    font.setWeight(weight);
    return font;
}

void Scaler::onRescale(QObject* owner, const std::function<void()>& apply)
{
    apply();
    QObject::connect(&instance(), &Scaler::changed, owner, apply);
}

void Scaler::setWindowSize(const QSize& size)
{
    if (size.isEmpty())
        return;
    const double widthFactor = size.width() / designWidth;
    const double heightFactor = size.height() / designHeight;
    if (widthFactor == m_widthFactor && heightFactor == m_heightFactor)
        return;
    m_widthFactor = widthFactor;
    m_heightFactor = heightFactor;
    // Emitted after both factors are stored, so a slot never reads a new width factor with an old
    // height factor.
    Q_EMIT changed();
}

void Scaler::watch(QWidget* window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    // The window may already have its final size, so it is read without waiting for a resize
    // event.
    setWindowSize(window->size());
}

bool Scaler::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        setWindowSize(m_window->size());
    return QObject::eventFilter(watched, event);
}
