#pragma once

#include <QRgb>
#include <QStyledItemDelegate>

// Paints a cell as a picture followed by its text on one line, cut with "…": the picture is the
// file named by the cell's detail (`RowTableModel::DetailRole`), cropped to fill a rounded square
// (a thumbnail) or a circle (an avatar). Pictures come from the `ThumbnailCache`, decoded off the
// GUI thread at the painted size; until one is ready, and when the file is missing or unreadable,
// a placeholder icon stands in its place.
class ThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Look
    {
        // The picture's side in design units.
        double side = 32;
        bool round = false;
        QString placeholderIcon = QStringLiteral("image");
        double textSize = 13;
        QFont::Weight weight = QFont::Medium;
        QRgb colour = 0xFF006064;
    };

    // `parent` is normally the view, which is repainted when a picture becomes ready.
    explicit ThumbnailDelegate(const Look& look, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the picture of a cell at `cell` is drawn.
    QRect pictureRect(const QRect& cell) const;
    // Whether the picture of `index` is drawn as the placeholder right now.
    bool showsPlaceholder(const QModelIndex& index, const QRect& cell) const;

    // Paints the picture of `path` (or the placeholder) into `box`; shared with the details dialog.
    static void paintPicture(QPainter* painter, const QRect& box, const QString& path, bool round,
                             const QString& placeholderIcon, qreal devicePixelRatio);

private:
    Look m_look;
};
