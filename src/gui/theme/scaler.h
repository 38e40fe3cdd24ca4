#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QWidget;

// Turns lengths of the 1440 x 1024 design frame into pixels of the main window: widths by the
// window's width over 1440, heights by its height over 1024, text sizes by the width factor. One
// instance for the process; it follows the window it watches and announces every new factor.
class Scaler : public QObject
{
    Q_OBJECT

public:
    static constexpr double designWidth = 1440.0;
    static constexpr double designHeight = 1024.0;

    static Scaler& instance();

    // Design units to pixels. A length that is not zero never shrinks to nothing, so thin borders
    // and small gaps survive a small window.
    static int w(double units);
    static int h(double units);
    // The smallest text, in pixels, that stays readable in the smallest window.
    static constexpr int minimumTextPixels = 11;

    // A size of the design in pixels that follows the width factor (at least 1): icon sizes.
    static int sp(double size);
    // The application font at a design text size and weight; it never draws smaller than
    // `minimumTextPixels`, whatever the window width.
    static QFont font(double size, QFont::Weight weight = QFont::Normal);

    // Runs `apply` now and again whenever the factors change, while `owner` lives: the one way a
    // widget keeps the sizes it set itself in step with the window.
    static void onRescale(QObject* owner, const std::function<void()>& apply);

    double widthFactor() const { return m_widthFactor; }
    double heightFactor() const { return m_heightFactor; }

    // Sets the factors for a window of `size`; an empty size is ignored.
    void setWindowSize(const QSize& size);
    // Follows `window`'s size from now on (the main window; the last one given wins).
    void watch(QWidget* window);

Q_SIGNALS:
    // The factors changed: screens that laid out fixed sizes lay them out again.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Scaler() = default;

    static int scaled(double units, double factor);

    double m_widthFactor = 1.0;
    double m_heightFactor = 1.0;
    QPointer<QWidget> m_window;
};
