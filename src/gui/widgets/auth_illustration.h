#pragma once

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

class QPainter;

// The decorative panel beside the login and registration forms: a teal gradient with soft
// circles and, in the middle, a drawn point-of-sale scene (a sales chart card, a receipt card and
// three round icon badges), the panel's title and subtitle, and three feature chips. Nothing in
// it is data and nothing reacts to the user; it only shows the two texts it is given.
//
// Lengths are design units scaled with the window like every screen; the middle column is scaled
// down as a whole when the panel is too small for it, never up.
class AuthIllustration : public QWidget
{
    Q_OBJECT

public:
    AuthIllustration(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

    // The middle column's size in design units (its texts wrapped at their widths).
    QSizeF columnSize() const;
    // Design units to pixels for the middle column at the current size: the window's scale, or
    // less when the panel is too small to hold the column.
    double columnScale() const;
    // Where the middle column, the title and the subtitle are drawn, in the panel's pixels.
    QRectF columnRect() const;
    QRectF titleRect() const;
    QRectF subtitleRect() const;
    // The feature chips' rectangles in the panel's pixels, in order.
    QList<QRectF> chipRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Chip
    {
        QString icon;
        QString label;
    };
    // The column's parts in design units, relative to the column's top left.
    struct Parts
    {
        QSizeF size;
        QRectF scene;
        QRectF title;
        QRectF subtitle;
        QList<QRectF> chips;
    };

    static const QList<Chip>& chips();
    Parts parts() const;
    // Maps a rectangle of the column's design units to the panel's pixels.
    QRectF toPanel(const QRectF& columnUnits) const;

    void paintBackground(QPainter& painter) const;
    void paintScene(QPainter& painter, const QRectF& scene) const;
    void paintReceiptCard(QPainter& painter) const;
    void paintChartCard(QPainter& painter) const;
    void paintBadge(QPainter& painter, const QPointF& centre, const QString& icon) const;
    void paintChip(QPainter& painter, const QRectF& rect, const Chip& chip) const;

    QString m_title;
    QString m_subtitle;
};
