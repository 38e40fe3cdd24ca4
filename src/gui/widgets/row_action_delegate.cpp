/*
 * Draws a row's action icons inside one table cell and turns clicks and hovers on them into action
 * keys. `keysOf` decides what a row shows and `iconRect` where each key lies; painting, clicks and
 * tooltips all use these two, so the area that reacts is the area drawn. No positions are stored:
 * they are worked out anew from the cell's rectangle on each call.
 */
#include "gui/widgets/row_action_delegate.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/item_ground.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <utility>

namespace {

int iconSide()
{
    return Scaler::sp(20);
}
int iconGap()
{
    return Scaler::w(8);
}
int edge()
{
    return Scaler::w(8);
}

int dashWidth()
{
    // Measured in the same font that `paint` uses, with a little room added so the dash is not cut
    // off.
    return QFontMetrics(Scaler::font(14)).horizontalAdvance(RowActionDelegate::dash()) + Scaler::w(4);
}

} // namespace

RowActionDelegate::RowActionDelegate(QList<Action> actions, std::function<QStringList(int row)> shown, QObject* parent,
                                     Qt::Alignment alignment)
    : QStyledItemDelegate(parent), m_actions(std::move(actions)), m_shown(std::move(shown)), m_alignment(alignment)
{
}

// The pointer leads into `m_actions`, so it holds only while that list is unchanged; an unknown
// key gives nullptr.
const RowActionDelegate::Action* RowActionDelegate::action(const QString& key) const
{
    for (const Action& candidate : m_actions) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

QStringList RowActionDelegate::keysOf(int row) const
{
    QStringList keys = m_shown ? m_shown(row) : QStringList();
    // Dropping keys without an action lets `paint` use the result of `action` without a null test.
    keys.removeIf([this](const QString& key) { return key != dash() && !action(key); });
    // The list is therefore never empty; a delegate without a `shown` callback gives a dash in
    // every row.
    if (keys.isEmpty())
        keys << dash();
    return keys;
}

QRect RowActionDelegate::iconRect(const QRect& cell, int row, const QString& key) const
{
    const QStringList keys = keysOf(row);
    int total = 0;
    for (const QString& each : keys)
        total += (each == dash() ? dashWidth() : iconSide()) + iconGap();
    // The loop adds a gap after each key, the last one included. Two icons of 20 with gaps of 8
    // make 56, less 8 is 48.
    total -= iconGap();
    // `QRect::right` is one less than the true edge, hence the + 1. In a cell from 0, 100 wide,
    // with an edge of 8 and a total of 48, the icons start at 99 + 1 - 8 - 48 = 44 and end at 92.
    int x = (m_alignment & Qt::AlignRight) ? cell.right() + 1 - edge() - total : cell.left() + edge();
    const int side = iconSide();
    for (const QString& each : keys) {
        const int width = each == dash() ? dashWidth() : side;
        if (each == key)
            return {x, cell.center().y() - side / 2 + 1, width, side};
        x += width + iconGap();
    }
    // A key the row does not show gets a null rectangle, which contains no point.
    return {};
}

QString RowActionDelegate::keyAt(const QRect& cell, int row, const QPoint& point) const
{
    for (const QString& key : keysOf(row)) {
        if (key != dash() && iconRect(cell, row, key).contains(point))
            return key;
    }
    return {};
}

void RowActionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem ground = option;
    initStyleOption(&ground, index);
    // The ground goes first, as it would otherwise cover the icons.
    paintItemGround(painter, ground);

    painter->save();
    for (const QString& key : keysOf(index.row())) {
        const QRect box = iconRect(option.rect, index.row(), key);
        if (key == dash()) {
            painter->setFont(Scaler::font(14));
            painter->setPen(QColor(palette::greyText));
            painter->drawText(box, int(Qt::AlignCenter), dash());
            continue;
        }
        const Action* drawn = action(key);
        painter->drawPixmap(box, Icons::pixmap(drawn->icon, box.height(), QColor(drawn->colour)));
    }
    painter->restore();
}

QSize RowActionDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(option);
    int width = 2 * edge();
    // Counts a gap after the last key too, so the hint is one gap wider than the icons and both
    // edges need.
    for (const QString& key : keysOf(index.row()))
        width += (key == dash() ? dashWidth() : iconSide()) + iconGap();
    return {width, iconSide() + 2 * Scaler::h(12)};
}

bool RowActionDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QString key = keyAt(option.rect, index.row(), mouse->position().toPoint());
            // Returning true consumes the release; one beside the icons or on the dash goes on to
            // the base class.
            if (!key.isEmpty()) {
                Q_EMIT triggered(key, index.row());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool RowActionDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        const QString key = keyAt(option.rect, index.row(), event->pos());
        if (const Action* hovered = key.isEmpty() ? nullptr : action(key)) {
            QToolTip::showText(event->globalPos(), hovered->tooltip, view, iconRect(option.rect, index.row(), key));
            return true;
        }
        // Off the icons an open tip is closed, and the event still counts as handled, so the base
        // class shows no tip of its own.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QList<RowActionDelegate::Action> RowActionDelegate::recordActions()
{
    return {{QStringLiteral("view"), QStringLiteral("visibility"), QStringLiteral("View")},
            {QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Edit")},
            {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Delete"), 0xFFEF4444}};
}

QStringList RowActionDelegate::recordKeys(const std::function<bool(const QString& action)>& may)
{
    // "view" is listed without asking `may`, which must be callable. The keys have to match those
    // in `recordActions`, or `keysOf` drops them.
    QStringList keys{QStringLiteral("view")};
    for (const QString& action : {QStringLiteral("edit"), QStringLiteral("delete")}) {
        if (may(action))
            keys << action;
    }
    return keys;
}
