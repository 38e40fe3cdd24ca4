/*
 * Draws a cell in three steps: the item's ground, the picture at the left and the shortened text
 * beside it. Each paint asks the thumbnail cache for the picture at its size in device pixels and
 * draws the placeholder icon while there is none; the cache's ready signal then brings a repaint,
 * which asks again. pictureRect serves both painting and showsPlaceholder, so the two agree on the
 * box.
 */
#include "gui/widgets/thumbnail_delegate.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/item_ground.h"
#include "gui/widgets/row_table_model.h"
#include "gui/widgets/thumbnail_cache.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

// A 32-pixel box on a screen of ratio 1.5 asks for 48 by 48 device pixels, which keeps the picture
// sharp.
QSize pixelSize(const QRect& box, qreal devicePixelRatio)
{
    return (QSizeF(box.size()) * devicePixelRatio).toSize();
}

} // namespace

ThumbnailDelegate::ThumbnailDelegate(const Look& look, QObject* parent) : QStyledItemDelegate(parent), m_look(look)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(parent)) {
        // The viewport is the connection's context, so the connection ends with it although the
        // cache lives on. A ready path is not traced back to its rows: the whole viewport is
        // updated.
        connect(&ThumbnailCache::instance(), &ThumbnailCache::ready, view->viewport(),
                [viewport = view->viewport()] { viewport->update(); });
    }
}

QRect ThumbnailDelegate::pictureRect(const QRect& cell) const
{
    const int side = Scaler::w(m_look.side);
    // QRect::center rounds down for an even height, which the + 1 makes up for: in a cell 40 high
    // from y = 0 the centre is 19, and a side of 32 starts at 19 - 16 + 1 = 4, leaving 4 above and
    // below.
    return {cell.left() + Scaler::w(6), cell.center().y() - side / 2 + 1, side, side};
}

bool ThumbnailDelegate::showsPlaceholder(const QModelIndex& index, const QRect& cell) const
{
    const QString path = index.data(RowTableModel::DetailRole).toString();
    const auto* view = qobject_cast<const QWidget*>(parent());
    const qreal ratio = view ? view->devicePixelRatioF() : qApp->devicePixelRatio();
    // This is the lookup painting makes, so asking can itself start a decode.
    return ThumbnailCache::instance().lookup(path, pixelSize(pictureRect(cell), ratio)).state !=
           ThumbnailCache::State::ready;
}

void ThumbnailDelegate::paintPicture(QPainter* painter, const QRect& box, const QString& path, bool round,
                                     const QString& placeholderIcon, qreal devicePixelRatio)
{
    QPainterPath clip;
    if (round)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, Scaler::w(6), Scaler::w(6));

    const ThumbnailCache::Lookup found = ThumbnailCache::instance().lookup(path, pixelSize(box, devicePixelRatio));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    if (found.state == ThumbnailCache::State::ready) {
        painter->drawImage(box, found.image);
    } else {
        painter->fillPath(clip, QColor(palette::lightCyan));
        // Three fifths of the box but at least 8 pixels: a box of 32 gets an icon of 19.
        const int icon = qMax(8, box.width() * 3 / 5);
        painter->drawPixmap(QRect(box.center().x() - icon / 2 + 1, box.center().y() - icon / 2 + 1, icon, icon),
                            Icons::pixmap(placeholderIcon, icon, QColor(palette::accent)));
    }
    painter->restore();
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem ground = option;
    initStyleOption(&ground, index);
    paintItemGround(painter, ground);

    const QWidget* view = option.widget;
    const QRect box = pictureRect(option.rect);
    const qreal ratio = view ? view->devicePixelRatioF() : qApp->devicePixelRatio();
    paintPicture(painter, box, index.data(RowTableModel::DetailRole).toString(), m_look.round, m_look.placeholderIcon,
                 ratio);

    painter->save();
    // QRect::right is the last pixel inside, hence the + 1 after the picture. The width ends the
    // text Scaler::w(6) short of the cell's right edge.
    const QRect text(box.right() + 1 + Scaler::w(10), option.rect.top(),
                     option.rect.right() - Scaler::w(6) - box.right() - Scaler::w(10), option.rect.height());
    const QFont font = Scaler::font(m_look.textSize, m_look.weight);
    painter->setFont(font);
    painter->setPen(QColor(m_look.colour));
    painter->drawText(
        text, int(Qt::AlignLeft | Qt::AlignVCenter),
        QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->restore();
}
