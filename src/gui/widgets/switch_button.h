#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPropertyAnimation>

// An on/off switch: a rounded track with a round thumb that slides to the right when on. A click,
// or the space bar while it has the focus, flips it and emits `toggled`; a disabled switch is drawn
// greyed and ignores both.
class SwitchButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(qreal thumbPosition READ thumbPosition WRITE setThumbPosition)

public:
    explicit SwitchButton(QWidget* parent = nullptr);

    QColor onColor() const { return m_onColor; }
    void setOnColor(const QColor& color);

    // Where the thumb is drawn: 0 at the off end, 1 at the on end (between the two while it slides).
    qreal thumbPosition() const { return m_thumbPosition; }
    void setThumbPosition(qreal position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slideTo(bool checked);

    QColor m_onColor;
    qreal m_thumbPosition = 0.0;
    QPropertyAnimation m_slide;
};
