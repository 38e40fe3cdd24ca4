#pragma once

#include <QListView>
#include <QRgb>
#include <QString>

#include <functional>

// One card of a `CardGrid`: a round avatar (the picture, else the initial on a tint of `colour`),
// a code box, the title, a tag box, a two-part footer and a status badge.
struct GridCard
{
    QString title;
    QString code;
    QString tag;
    QString footerLeftCaption;
    QString footerLeft;
    QString footerRightCaption;
    QString footerRight;
    QString badge;
    QRgb badgeColour = 0xFF00C853;
    QString picturePath;
    QRgb colour = 0xFF00BCD4;
};

// A grid of painted cards, four per row, over a list a holder keeps: a model/view list (no widget
// per card), as tall as all its rows so that the page around it scrolls. Each card has a menu
// button at its top right; a click there emits `menuRequested`.
class CardGrid : public QListView
{
    Q_OBJECT

public:
    static constexpr int columns = 4;

    CardGrid(std::function<int()> count, std::function<GridCard(int row)> card, QWidget* parent = nullptr);

    // The holder's list changed.
    void reload();
    // Where the menu button of `row` lies, in the viewport.
    QRect menuRect(int row) const;

Q_SIGNALS:
    void menuRequested(int row, const QPoint& globalPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layoutCards();

    QAbstractListModel* m_model;
};
