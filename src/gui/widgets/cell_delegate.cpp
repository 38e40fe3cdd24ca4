/*
 * Paints table cells and sizes them from one `Look` fixed at construction. Painting draws the
 * item's ground first, then hands an inset area to the chip routine or to the text routine,
 * depending on the look's kind. What differs from cell to cell comes from the model: the display
 * role gives the text, and `RowTableModel::DetailRole` gives a second line, a colour or a
 * `CellChip`. The size hint measures with the same fonts and line gap as the two-line painting, so
 * the two have to change together.
 */
#include "gui/widgets/cell_delegate.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/item_ground.h"
#include "gui/widgets/row_table_model.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

CellDelegate::CellDelegate(const Look& look, QObject* parent) : QStyledItemDelegate(parent), m_look(look) {}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option arrives const, so a copy takes in the index's data before the ground is drawn
    // from it.
    QStyleOptionViewItem ground = option;
    initStyleOption(&ground, index);
    paintItemGround(painter, ground);

    // The hint, fonts and pens set below are undone by `restore`, because the view goes on using
    // the same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect.adjusted(Scaler::w(6), 0, -Scaler::w(6), 0);
    if (m_look.kind == Kind::chip || m_look.kind == Kind::filledChip)
        paintChip(painter, area, index);
    else
        paintLines(painter, area, index);
    painter->restore();
}

QSize CellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option);
    Q_UNUSED(index);
    const QFontMetrics first(Scaler::font(m_look.size, m_look.weight));
    int height = first.height();
    // A two-line row is as tall as its texts or its tile, whichever is more. Unscaled, lines of 16
    // and 14 with the gap of 2 match the tile's 32, and the padding of 12 above and below makes
    // 56.
    if (m_look.kind == Kind::twoLines)
        height = qMax(height + Scaler::h(2) + QFontMetrics(Scaler::font(m_look.detailSize)).height(),
                      m_look.tileIcon.isEmpty() ? 0 : Scaler::w(32));
    return {Scaler::w(40), height + 2 * Scaler::h(12)};
}

void CellDelegate::paintLines(QPainter* painter, const QRect& area, const QModelIndex& index) const
{
    QRect texts = area;
    if (m_look.kind == Kind::twoLines && !m_look.tileIcon.isEmpty()) {
        const int side = Scaler::w(32);
        const QRect tile(area.left(), area.center().y() - side / 2, side, side);
        QPainterPath ground;
        ground.addRoundedRect(tile, Scaler::w(10), Scaler::w(10));
        painter->fillPath(ground, QColor(palette::lightCyan));
        const int iconSize = Scaler::sp(18);
        painter->drawPixmap(
            QRect(tile.center().x() - iconSize / 2 + 1, tile.center().y() - iconSize / 2 + 1, iconSize, iconSize),
            Icons::pixmap(m_look.tileIcon, iconSize, QColor(palette::accent)));
        // `QRect::right()` is the last pixel inside, so the + 1 steps past the tile: one 32 wide
        // at 0 ends at 31, and a gap of 10 starts the texts at 42.
        texts.setLeft(tile.right() + 1 + Scaler::w(10));
    }

    // Only the horizontal part of the model's alignment is kept, since each line adds its own
    // vertical centring.
    const Qt::Alignment alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    const QFont firstFont = Scaler::font(m_look.size, m_look.weight);
    const QFontMetrics first(firstFont);
    const QString text = first.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, texts.width());
    if (m_look.kind != Kind::twoLines) {
        painter->setFont(firstFont);
        // The type is tested before the value is read, because a QVariant can convert a string to
        // a QColor; a textual detail must leave the look's colour in place.
        const QVariant own = index.data(RowTableModel::DetailRole);
        painter->setPen(own.userType() == QMetaType::QColor ? own.value<QColor>() : QColor(m_look.colour));
        painter->drawText(texts, int(alignment | Qt::AlignVCenter), text);
        return;
    }

    const QFont secondFont = Scaler::font(m_look.detailSize);
    const QFontMetrics second(secondFont);
    const int gap = Scaler::h(2);
    // Both lines and the gap are centred as one block: heights of 16, 2 and 14 around a centre of
    // 50 start the first line at 34 and the second at 52.
    const int top = texts.center().y() - (first.height() + gap + second.height()) / 2;
    painter->setFont(firstFont);
    painter->setPen(QColor(m_look.colour));
    painter->drawText(QRect(texts.left(), top, texts.width(), first.height()), int(alignment | Qt::AlignVCenter), text);
    painter->setFont(secondFont);
    painter->setPen(QColor(m_look.detailColour));
    const QString detail =
        second.elidedText(index.data(RowTableModel::DetailRole).toString(), Qt::ElideRight, texts.width());
    painter->drawText(QRect(texts.left(), top + first.height() + gap, texts.width(), second.height()),
                      int(alignment | Qt::AlignVCenter), detail);
}

void CellDelegate::paintChip(QPainter* painter, const QRect& area, const QModelIndex& index) const
{
    // A detail that holds no `CellChip` yields a default one, whose empty icon name means no icon.
    const CellChip chip = index.data(RowTableModel::DetailRole).value<CellChip>();
    const bool filled = m_look.kind == Kind::filledChip;
    const QFont font = Scaler::font(m_look.size, m_look.weight);
    const QFontMetrics metrics(font);
    const QString text = index.data(Qt::DisplayRole).toString();

    const int iconSize = filled && !chip.icon.isEmpty() ? Scaler::sp(13) : 0;
    const int left = filled ? Scaler::w(8) : Scaler::w(10);
    const int right = Scaler::w(10);
    const int iconGap = iconSize > 0 ? Scaler::w(4) : 0;
    // One pixel of slack: the advance is rounded, and a chip that fits should never elide.
    int width = left + iconSize + iconGap + metrics.horizontalAdvance(text) + 1 + right;
    // The look's minimum is applied first and the cell's width last, so the cell wins: a minimum
    // of 80 in an area of 60 gives a chip of 60.
    width = qMin(area.width(), qMax(width, Scaler::w(m_look.chipMinimumWidth)));
    const int height = qMax(metrics.height(), iconSize) + 2 * Scaler::h(4);
    const QRect box(area.left(), area.center().y() - height / 2, width, height);

    // Only this copy turns translucent; `chip.colour` stays as it is for the ink of an unfilled
    // chip.
    QColor ground = chip.colour;
    if (!filled)
        ground.setAlphaF(0.15f);
    QPainterPath path;
    path.addRoundedRect(box, Scaler::w(8), Scaler::w(8));
    painter->fillPath(path, ground);

    const QColor ink = filled ? QColor(palette::white) : chip.colour;
    int x = box.left() + left;
    if (iconSize > 0) {
        painter->drawPixmap(QRect(x, box.center().y() - iconSize / 2 + 1, iconSize, iconSize),
                            Icons::pixmap(chip.icon, iconSize, ink));
        x += iconSize + iconGap;
    }
    painter->setFont(font);
    painter->setPen(ink);
    // The text gets what the paddings and icon leave: a box 100 wide at 0 with paddings of 10 and
    // no icon gives 99 + 1 - 10 - 10 = 80.
    const QRect textBox(x, box.top(), box.right() + 1 - right - x, box.height());
    painter->drawText(textBox, int((filled ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter),
                      metrics.elidedText(text, Qt::ElideRight, textBox.width()));
}
