#pragma once

#include <QSvgRenderer>
#include <QWidget>

// Shows an SVG picture sharp at any size: fitted inside the widget with its proportions kept
// (`Fit::Contain`, the logo) or filling it and cut at the edges (`Fit::Cover`, the banner).
class SvgPicture : public QWidget
{
    Q_OBJECT

public:
    enum class Fit { Contain, Cover };

    explicit SvgPicture(const QString& file, Fit fit = Fit::Contain, QWidget* parent = nullptr);

    bool isValid() const { return m_renderer.isValid(); }
    Fit fit() const { return m_fit; }
    // The picture's own proportions (width over height); 1 for an unreadable file.
    double aspectRatio() const;

    // A width at which the picture is laid out (its height follows the proportions); 0 leaves the
    // picture's own size as the hint.
    void setPreferredWidth(int pixels);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // The picture drawn into a transparent pixmap of `size` (logical pixels), fitted as given.
    static QPixmap pixmap(const QString& file, const QSize& size, Fit fit = Fit::Contain);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QRectF target(const QSizeF& picture, const QRectF& area, Fit fit);

    QSvgRenderer m_renderer;
    Fit m_fit;
    int m_preferredWidth = 0;
};
