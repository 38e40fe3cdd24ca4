/*
 * Paints a product card straight from PosProductModel, which it reads by row number instead of
 * through item data roles. The screen sets the card size, sizeHint() reports it to the view, and
 * paint() divides the rectangle it is given into picture, name, price and badge. A picture that is
 * not ready is replaced by an icon; when the thumbnail cache reports one ready, pictureReady
 * passes that on and the view's next paint looks it up again.
 */
#include "gui/pos/product_card_delegate.h"

#include "core/models/product.h"
#include "gui/pos/pos_product_model.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/thumbnail_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// Half of it is taken off each side of a card, so neighbouring cards stand 6 pixels apart: a cell
// 200 wide holds a card of 194.
constexpr int kGap = 6;

// The name on at most two lines, the second cut with an ellipsis.
void drawName(QPainter* painter, const QRect& area, const QString& name)
{
    const QFontMetrics metrics(painter->font());
    QTextLayout layout(name, painter->font());
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    for (int count = 0; count < 2; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's start and length are read, as this is what
        // breaks the text.
        line.setLineWidth(area.width());
        if (count == 1) {
            // The second line takes the whole rest of the name, not just what the layout would put
            // there, so the ellipsis shows that something was cut.
            lines << metrics.elidedText(name.mid(start), Qt::ElideRight, area.width());
            break;
        }
        lines << name.mid(line.textStart(), line.textLength()).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    int y = area.top();
    for (const QString& text : lines) {
        painter->drawText(QRect(area.left(), y, area.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          text);
        y += metrics.height();
    }
}

} // namespace

ProductCardDelegate::ProductCardDelegate(const PosProductModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{
    connect(&ThumbnailCache::instance(), &ThumbnailCache::ready, this, &ProductCardDelegate::pictureReady);
}

QString ProductCardDelegate::priceText(double salePrice)
{
    // Rounded, not cut: 1499.6 becomes "Rs 1500".
    return QStringLiteral("Rs ") + QString::number(salePrice, 'f', 0);
}

// One size for all rows, as the grid's uniform item sizes require.
QSize ProductCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_cardSize;
}

void ProductCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows are checked against the model's present count, since the product is fetched by
    // position.
    if (!index.isValid() || index.row() >= m_model.rowCount())
        return;
    const Product& product = m_model.product(index.row());
    // A product without an id cannot be marked, which matches the click handler, where only ids
    // are passed to mark().
    const bool marked = product.id && m_model.isMarked(*product.id);
    const bool inStock = product.quantity > 0;

    // The view uses the same painter for all cards, so pen, brush, font and clip must be put back
    // at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = option.rect.adjusted(kGap / 2, kGap / 2, -kGap / 2, -kGap / 2);
    const int radius = Scaler::w(12);
    painter->setPen(QPen(QColor(marked ? palette::success : palette::paleTeal), marked ? 2.5 : 1));
    painter->setBrush(QColor(palette::white));
    painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), radius, radius);

    const int padding = qMax(4, Scaler::w(8));
    const QRect inner = card.adjusted(padding, padding, -padding, -padding);
    // Room for two name lines, the price line and some padding is set aside first and the picture
    // gets what remains. Two lines are reserved even for a short name, so pictures are equally
    // high on all cards.
    const int textHeight = QFontMetrics(Scaler::font(13, QFont::Bold)).height() * 2 +
                           QFontMetrics(Scaler::font(13, QFont::DemiBold)).height() + padding;
    const QRect picture(inner.left(), inner.top(), inner.width(), qMax(10, inner.height() - textHeight));

    QPainterPath clip;
    clip.addRoundedRect(QRectF(picture), radius / 1.5, radius / 1.5);
    painter->fillPath(clip, QColor(palette::greyLight));
    const QString path = product.imagePath.value_or(QString());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The size is asked for in device pixels to stay sharp on scaled screens: 150 by 120 at a
    // ratio of 1.5 asks for 225 by 180.
    const ThumbnailCache::Lookup lookup = ThumbnailCache::instance().lookup(path, picture.size() * ratio);
    if (lookup.state == ThumbnailCache::State::ready) {
        // The inner save and restore confine the rounded clip to the picture; without them the
        // name, price and badge would be clipped away.
        painter->save();
        painter->setClipPath(clip);
        painter->drawImage(picture, lookup.image);
        painter->restore();
    } else {
        const int iconSize = qMin(picture.width(), picture.height()) / 2;
        const QPixmap icon = Icons::pixmap(QStringLiteral("image"), iconSize, QColor(palette::grey));
        painter->drawPixmap(picture.center() - QPoint(iconSize / 2, iconSize / 2), icon);
    }

    painter->setPen(QColor(palette::darkTeal));
    painter->setFont(Scaler::font(13, QFont::Bold));
    const int nameTop = picture.bottom() + padding / 2;
    const int lineHeight = QFontMetrics(painter->font()).height();
    drawName(painter, QRect(inner.left(), nameTop, inner.width(), lineHeight * 2), product.name);

    painter->setFont(Scaler::font(13, QFont::DemiBold));
    painter->setPen(QColor(palette::accentDark));
    // Placed from the bottom edge, so prices line up across a row whatever the length of the
    // names.
    const QRect priceRow(inner.left(), inner.bottom() - QFontMetrics(painter->font()).height(), inner.width(),
                         QFontMetrics(painter->font()).height());
    painter->drawText(priceRow, Qt::AlignLeft | Qt::AlignVCenter, priceText(product.salePrice));

    const int badge = qMax(16, Scaler::w(24));
    const QRect badgeRect(inner.right() - badge, inner.bottom() - badge, badge, badge);
    // Lack of stock wins over the mark for the colour, but not for the symbol: a marked card whose
    // stock ran out shows a check on grey.
    QColor badgeColour(!inStock ? palette::grey : marked ? palette::success : palette::cyan);
    if (!inStock)
        badgeColour.setAlphaF(0.5);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badgeColour);
    painter->drawRoundedRect(badgeRect, badge / 3.0, badge / 3.0);
    const QPixmap mark =
        Icons::pixmap(marked ? QStringLiteral("check") : QStringLiteral("add"), badge * 2 / 3, QColor(palette::white));
    // The pixmap's size is in device pixels and the badge's in logical ones, hence the division:
    // 32 pixels at a ratio of 2 are 16 logical, so the offset is 8.
    painter->drawPixmap(badgeRect.center() - QPoint(mark.width() / 2, mark.height() / 2) / mark.devicePixelRatio(),
                        mark);
    painter->restore();
}
