#pragma once

#include <QWidget>

// The application logo on the splash screen: fitted inside a square of `logoSize` pixels, centred
// in a white circle that casts a soft shadow. The widget leaves room around the circle for that
// shadow.
class SplashLogo : public QWidget
{
    Q_OBJECT

public:
    explicit SplashLogo(QWidget* parent = nullptr);

    // The logo's square, the circle's padding around it and the shadow's reach beyond the circle,
    // in pixels; the widget takes the size they need.
    void setSizes(int logoSize, int padding, int shadow);

    int logoSize() const { return m_logoSize; }
    int circleDiameter() const { return m_logoSize + 2 * m_padding; }
    // Where the circle and the logo are drawn, in the widget's pixels.
    QRect circleRect() const;
    QRect logoRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_logoSize = 170;
    int m_padding = 28;
    int m_shadow = 24;
};
