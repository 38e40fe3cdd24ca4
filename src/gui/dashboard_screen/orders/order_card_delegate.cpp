/*
 * Draws a sales order as a card and turns clicks on its painted buttons into the triggered signal.
 * The layout is worked out afresh from the cell's rectangle, and painting, clicks and tooltips
 * take the buttons' places from the same actionRect, so what is drawn and what reacts stay
 * together. The order itself comes from the model by row number, not through item data roles. The
 * setters for the buttons and the busy order only store a value, so their caller must repaint the
 * view.
 */
#include "gui/dashboard_screen/orders/order_card_delegate.h"

#include "core/providers/order_history_model.h"
#include "gui/dashboard_screen/dashboard_parts.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

// The card inside its cell: the gap between cards is the cell's bottom margin.
QRect cardRect(const QRect& cell)
{
    // At a scale of 1, a cell 1000 by 84 leaves a card 999 by 75.
    return cell.adjusted(0, 0, -1, -Scaler::h(8) - 1);
}

// Serves as both width and height, so the box is square and drawEllipse makes a circle of it.
int buttonSide()
{
    return Scaler::w(34);
}

// Icons are glyphs of a font, drawn as text. The painter keeps this font and pen afterwards, so a
// caller has to set its own before it writes anything else.
void drawIcon(QPainter* painter, const QRect& box, const QString& name, QRgb colour, int size)
{
    painter->setFont(Icons::font(size));
    painter->setPen(QColor(colour));
    painter->drawText(box, Qt::AlignCenter, Icons::glyph(name));
}

} // namespace

OrderCardDelegate::OrderCardDelegate(const OrderHistoryModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QRgb OrderCardDelegate::statusColour(const QString& status)
{
    const QString lower = status.toLower();
    if (lower == QLatin1String("completed"))
        return palette::success;
    if (lower == QLatin1String("held") || lower == QLatin1String("draft") || lower == QLatin1String("pending"))
        return palette::pending;
    // An empty status ends here too.
    return palette::blueGrey;
}

QString OrderCardDelegate::detailLine(const std::optional<QString>& customerName, int lineCount,
                                      const QDateTime& createdOn)
{
    // A missing name, an empty one and one of spaces alone all become empty here, so the three
    // read as a walk-in.
    const QString name = customerName.value_or(QString()).trimmed();
    const QString customer = name.isEmpty() ? QStringLiteral("Walk in Customer") : name;
    // The fixed locale keeps month names and AM/PM in English whatever the system's language;
    // 15:05 reads "03:05 PM".
    const QString time =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(createdOn, QStringLiteral("dd MMM yyyy, hh:mm AP"));
    return customer + QStringLiteral("  •  ") + QString::number(lineCount) + QStringLiteral(" items  •  ") + time;
}

QRect OrderCardDelegate::actionRect(const QRect& cell, Action action) const
{
    // An empty rectangle contains no point, so hidden buttons can be neither clicked nor hovered
    // over.
    if (!m_actionsShown)
        return {};
    const QRect card = cardRect(cell);
    const int side = buttonSide();
    const int gap = Scaler::w(8);
    const int right = card.right() - Scaler::w(16);
    // QRect counts its right edge as inside, hence the + 1. At a scale of 1, a cell 1000 wide from
    // 0 has its card end at 998 and right at 982: Download covers 949 to 982 and Reprint 907 to
    // 940, with 8 pixels between them.
    const int left = action == Action::Download ? right - side + 1 : right - 2 * side - gap + 1;
    return QRect(left, card.center().y() - side / 2, side, side);
}

std::optional<OrderCardDelegate::Action> OrderCardDelegate::actionAt(const QRect& cell, const QPoint& point) const
{
    // The two boxes do not overlap, so the order of the search does not matter.
    for (const Action action : {Action::Reprint, Action::Download}) {
        if (actionRect(cell, action).contains(point))
            return action;
    }
    return std::nullopt;
}

// The height does not depend on the index; the list relies on that when it treats its rows as
// uniform. The second term is the gap that cardRect cuts off again.
QSize OrderCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), Scaler::h(76) + Scaler::h(8));
}

// Places the parts from both ends: the tile at the left, the buttons and the amount column at the
// right, and the order's texts in what remains. The painter is shared with other rows, so each way
// out must restore what was saved at the start.
void OrderCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect card = cardRect(option.rect);
    QPainterPath outline;
    // A pen one pixel wide is centred on its path; the half-pixel inset puts the line on whole
    // pixels, so antialiasing does not blur the straight edges.
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), Scaler::w(12), Scaler::w(12));
    painter->fillPath(outline, QColor(palette::white));
    painter->setPen(QPen(QColor(palette::paleTeal), 1));
    painter->drawPath(outline);

    const int padding = Scaler::w(16);
    const int tileSide = Scaler::w(44);
    const QRect tile(card.left() + padding, card.center().y() - tileSide / 2, tileSide, tileSide);
    QPainterPath tilePath;
    tilePath.addRoundedRect(QRectF(tile), Scaler::w(10), Scaler::w(10));
    painter->fillPath(tilePath, palette::tint(palette::accent, 0.12));
    drawIcon(painter, tile, QStringLiteral("receipt_long"), palette::accent, Scaler::w(22));

    const OrderHistoryModel::Card* order = m_model.card(index.row());
    // Reprint is the left one of the two buttons, so the texts end before it; without buttons they
    // run on to the card's padding.
    const int right =
        m_actionsShown ? actionRect(option.rect, Action::Reprint).left() - padding : card.right() - padding;
    const int amountWidth = Scaler::w(150);
    const QRect amountBox(right - amountWidth, card.top(), amountWidth, card.height());
    const int textLeft = tile.right() + Scaler::w(14);
    // The amount keeps its fixed width and this column takes the rest, never below 0 on a narrow
    // card. At a scale of 1, a cell 1000 wide with buttons has the amount at 741 to 890 and this
    // column from 73, 656 wide.
    const QRect textBox(textLeft, card.top(), std::max(0, amountBox.left() - Scaler::w(12) - textLeft), card.height());
    const int lineHeight = card.height() / 2;
    // The two lines share the card's halves, with the margin of 10 above the upper and below the
    // lower one. A card 75 high gives both a height of 27, at 10 and at 37 from its top.
    const QRect upper(textBox.left(), card.top() + Scaler::h(10), textBox.width(), lineHeight - Scaler::h(10));
    const QRect lower(textBox.left(), card.top() + lineHeight, textBox.width(), lineHeight - Scaler::h(10));

    // With no order to show, the amount, chip and buttons are left out as well; editorEvent
    // ignores clicks on such a card.
    if (!order) {
        const QColor bar = palette::tint(palette::blueGrey, 0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(bar);
        painter->drawRoundedRect(
            QRect(upper.left(), upper.center().y() - Scaler::h(6), upper.width() / 3, Scaler::h(12)), 4, 4);
        painter->drawRoundedRect(
            QRect(lower.left(), lower.center().y() - Scaler::h(5), upper.width() / 2, Scaler::h(10)), 4, 4);
        painter->restore();
        return;
    }

    // Order number, cut with an ellipsis, then the status chip.
    const QString chipText = order->status.isEmpty() ? QStringLiteral("—") : order->status;
    const QFont chipFont = Scaler::font(11, QFont::DemiBold);
    const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(chipText) + Scaler::w(16);
    const QFont numberFont = Scaler::font(15, QFont::Bold);
    painter->setFont(numberFont);
    painter->setPen(QColor(palette::darkTeal));
    // The chip's room is set aside first, so a long number is shortened and the chip keeps its
    // full text. With 656 pixels and a chip of 80, the number may take 568.
    const int numberRoom = std::max(0, upper.width() - chipWidth - Scaler::w(8));
    const QString number = QFontMetrics(numberFont).elidedText(order->orderNumber, Qt::ElideRight, numberRoom);
    painter->drawText(QRect(upper.left(), upper.top(), numberRoom, upper.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      number);
    // Measured after the cut, so the chip follows directly on the visible number: one 120 wide
    // puts the chip 128 from the left.
    const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(number);
    const QRgb chipColour = statusColour(order->status);
    const QRect chip(upper.left() + numberWidth + Scaler::w(8), upper.center().y() - Scaler::h(11), chipWidth,
                     Scaler::h(22));
    QPainterPath chipPath;
    chipPath.addRoundedRect(QRectF(chip), chip.height() / 2.0, chip.height() / 2.0);
    painter->fillPath(chipPath, palette::tint(chipColour, 0.15));
    painter->setFont(chipFont);
    painter->setPen(QColor(chipColour));
    painter->drawText(chip, Qt::AlignCenter, chipText);

    const QFont detailFont = Scaler::font(12, QFont::Normal);
    painter->setFont(detailFont);
    painter->setPen(QColor(palette::blueGrey));
    painter->drawText(lower, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(detailFont)
                          .elidedText(detailLine(order->customerName, order->lineCount, order->createdOn),
                                      Qt::ElideRight, lower.width()));

    // The amount over the payment.
    painter->setFont(Scaler::font(15, QFont::Bold));
    painter->setPen(QColor(palette::darkTeal));
    painter->drawText(QRect(amountBox.left(), upper.top(), amountBox.width(), upper.height()),
                      Qt::AlignRight | Qt::AlignVCenter, dashboardParts::money(order->totalAmount));
    if (!order->paymentMethod.isEmpty()) {
        painter->setFont(detailFont);
        painter->setPen(QColor(palette::blueGrey));
        painter->drawText(QRect(amountBox.left(), lower.top(), amountBox.width(), lower.height()),
                          Qt::AlignRight | Qt::AlignVCenter,
                          QFontMetrics(detailFont).elidedText(order->paymentMethod, Qt::ElideRight, amountBox.width()));
    }

    if (m_actionsShown) {
        // An empty optional equals no id, so with no busy order the cards draw their buttons.
        if (m_busyOrderId == order->id) {
            const QRect both =
                actionRect(option.rect, Action::Reprint).united(actionRect(option.rect, Action::Download));
            const int side = Scaler::w(20);
            const QRect ring(both.center().x() - side / 2, both.center().y() - side / 2, side, side);
            painter->setPen(QPen(QColor(palette::accent), Scaler::w(2.5), Qt::SolidLine, Qt::RoundCap));
            painter->setBrush(Qt::NoBrush);
            // Qt counts arcs in sixteenths of a degree: this one starts at the top and runs
            // clockwise, as the minus sign says, over three quarters of the circle.
            painter->drawArc(ring, 90 * 16, -270 * 16);
        } else {
            for (const auto& [action, icon] : {std::pair{Action::Reprint, QStringLiteral("print")},
                                               std::pair{Action::Download, QStringLiteral("download")}}) {
                const QRect button = actionRect(option.rect, action);
                painter->setPen(Qt::NoPen);
                painter->setBrush(palette::tint(palette::accent, 0.10));
                painter->drawEllipse(button);
                drawIcon(painter, button, icon, palette::accent, Scaler::w(18));
            }
        }
    }
    painter->restore();
}

// Acts on the release of the left button, and only over a painted button of an order that is
// loaded and not busy. Other events go to the base class. While one order is busy, the buttons of
// the other cards still work.
bool OrderCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const OrderHistoryModel::Card* order = m_model.card(index.row());
        const std::optional<Action> action = actionAt(option.rect, mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && order && action && m_busyOrderId != order->id) {
            Q_EMIT triggered(*action, order->id);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Answers for the painted buttons, which are not widgets and so have no tooltips of their own;
// elsewhere on the card the base class decides.
bool OrderCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event->type() == QEvent::ToolTip) {
        if (const std::optional<Action> action = actionAt(option.rect, event->pos())) {
            QToolTip::showText(
                event->globalPos(),
                *action == Action::Reprint ? QStringLiteral("Reprint receipt") : QStringLiteral("Download PDF"), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
