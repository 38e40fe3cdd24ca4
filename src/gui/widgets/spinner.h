#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// A circular progress indicator that spins without end: an arc that turns and grows and shrinks,
// in the manner of the Material ring. It animates only while it is visible.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The ring's outer size in pixels (the widget's size hint).
    int diameter() const { return m_diameter; }
    void setDiameter(int pixels);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal pixels);

    bool isSpinning() const { return m_timer.isActive(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    int m_diameter = 24;
    qreal m_lineWidth = 3.0;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
