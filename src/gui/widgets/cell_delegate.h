#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QRgb>
#include <QStyledItemDelegate>

// What a chip cell shows beside its text: its colour and, for a filled chip, a leading icon.
struct CellChip
{
    QColor colour;
    QString icon;
};
Q_DECLARE_METATYPE(CellChip)

// Paints the cells of a table column in the application's look: a single line of text, a text over
// a smaller second line (the model's detail) after an optional icon tile, or a rounded chip whose
// colour (a `CellChip`) is the detail. A one-line text whose detail is a `QColor` is drawn in that
// colour rather than the look's (a quantity red when it ran out). Every size is in design units and follows the scaler.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Kind { text, twoLines, chip, filledChip };

    struct Look
    {
        Kind kind = Kind::text;
        double size = 13;
        QFont::Weight weight = QFont::Normal;
        QRgb colour = 0xFF006064;
        // The second line of `twoLines`.
        double detailSize = 11;
        QRgb detailColour = 0xFF455A64;
        // A leading icon tile of `twoLines`, in the accent on the light ground (none: no tile).
        QString tileIcon;
        // The narrowest a chip draws, in design units.
        double chipMinimumWidth = 0;
    };

    explicit CellDelegate(const Look& look, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintLines(QPainter* painter, const QRect& area, const QModelIndex& index) const;
    void paintChip(QPainter* painter, const QRect& area, const QModelIndex& index) const;

    Look m_look;
};
