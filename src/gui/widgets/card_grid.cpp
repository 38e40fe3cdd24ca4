/*
 * Paints a holder's records as cards in a list view. The model keeps no cards, only the holder's
 * two functions; the delegate asks for a whole card by row and draws it. Painting and the menu's
 * hit test both derive from `cardArea`, so the dots and their clickable square stay together.
 * `layoutCards` sets the cell size and the widget's height, and runs on construction, on `reload`
 * and on each resize. The holder must call `reload` after changing its list.
 */
#include "gui/widgets/card_grid.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace {

constexpr int kCardRole = Qt::UserRole + 1;
constexpr int kGap = 24;
constexpr int kCardHeight = 390;
// Plain pixels, unlike the gap and the card height, which go through the scaler.
constexpr int kMenuSize = 32;

// Each read calls the holder's functions, so data is as current as the holder's list, but the view
// learns of added or removed rows only through `reset`.
class CardListModel : public QAbstractListModel
{
public:
    CardListModel(std::function<int()> count, std::function<GridCard(int)> card, QObject* parent)
        : QAbstractListModel(parent), m_count(std::move(count)), m_card(std::move(card))
    {
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_count(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return m_card(index.row()).title;
        if (role == kCardRole)
            return QVariant::fromValue(index.row());
        return {};
    }

    GridCard cardAt(int row) const { return m_card(row); }
    void reset()
    {
        // Nothing changes between the two calls, as the data lives with the holder; the signals
        // alone make the view read again.
        beginResetModel();
        endResetModel();
    }

private:
    std::function<int()> m_count;
    std::function<GridCard(int)> m_card;
};

// The card inside its grid cell: half a gap at each side, a whole gap below.
QRect cardArea(const QRect& cell)
{
    // With a gap of 24, a cell 300 wide holds a card 276 wide; the 12 left on each side join the
    // neighbour's 12 to make the full gap.
    const int half = Scaler::w(kGap) / 2;
    return cell.adjusted(half, 0, -half, -Scaler::h(kGap));
}

// Replaces the colour's own alpha; on the 0 to 255 range, 28 is about 11 per cent.
QColor tinted(QRgb colour, int alpha)
{
    QColor tint = QColor::fromRgba(colour);
    tint.setAlpha(alpha);
    return tint;
}

void drawBox(QPainter* painter, const QRect& area, const QString& text, QRgb colour, bool bold)
{
    QFont font = Scaler::font(11, bold ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width() - 16);
    // Eight pixels of padding on each side: in an area 200 wide, text of 60 gives a box of 76,
    // while longer text is elided to fit 184 and the box stops at 200.
    const int width = qMin(area.width(), metrics.horizontalAdvance(shown) + 16);
    const QRect box(area.center().x() - width / 2, area.top(), width, area.height());
    painter->setPen(Qt::NoPen);
    painter->setBrush(tinted(colour, 28));
    painter->drawRoundedRect(box, 6, 6);
    painter->setPen(QColor::fromRgba(colour));
    painter->drawText(box, Qt::AlignCenter, shown);
}

// Draws from the `GridCard` itself rather than from model roles. The cell size comes from the
// view, so `layoutCards` has to set the grid size for the cards to have one.
class CardDelegate : public QStyledItemDelegate
{
public:
    // The cast only lets the view be the delegate's parent and owner; the delegate itself just
    // reads from it.
    CardDelegate(const CardListModel* model, const QListView* view)
        : QStyledItemDelegate(const_cast<QListView*>(view)), m_model(model), m_view(view)
    {
    }

    // Every card fills its grid cell.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return m_view->gridSize(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const GridCard card = m_model->cardAt(index.row());
        const QRect area = cardArea(option.rect);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QColor(0xE0, 0xE0, 0xE0));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(area, 12, 12);

        // Menu dots at the top right, the badge left of them.
        painter->setBrush(QColor::fromRgba(palette::blueGrey));
        painter->setPen(Qt::NoPen);
        // The middle of the menu square: for a card whose right edge is 300 and top is 0, the dots
        // sit at x = 284 and y = 10, 16 and 22.
        const QPoint dots(area.right() - kMenuSize / 2, area.top() + kMenuSize / 2);
        for (int i = -1; i <= 1; ++i)
            painter->drawEllipse(QPoint(dots.x(), dots.y() + i * 6), 2, 2);
        if (!card.badge.isEmpty()) {
            const QFont font = Scaler::font(10, QFont::Bold);
            painter->setFont(font);
            const int width = QFontMetrics(font).horizontalAdvance(card.badge) + 14;
            // Ends 35 pixels from the card's right edge, clear of the 32-pixel menu square, and
            // grows leftwards with its text.
            const QRect badge(area.right() - 35 - width, area.top() + 5, width, 20);
            painter->setBrush(QColor::fromRgba(card.badgeColour));
            painter->drawRoundedRect(badge, 10, 10);
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, card.badge);
        }

        // The avatar: the picture cropped to a circle, else the initial on a tint.
        const QRect avatar(area.center().x() - 35, area.top() + 40, 70, 70);
        QPainterPath circle;
        circle.addEllipse(avatar);
        QPixmap picture;
        // An empty path skips the load, and a file that cannot be loaded falls through to the
        // initial as well.
        if (!card.picturePath.isEmpty() && picture.load(card.picturePath)) {
            painter->setClipPath(circle);
            painter->drawPixmap(
                avatar, picture.scaled(avatar.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
            // Without this, everything drawn below would be cut to the avatar's circle.
            painter->setClipping(false);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(tinted(card.colour, 26));
            painter->drawPath(circle);
            painter->setPen(QColor::fromRgba(card.colour));
            painter->setFont(Scaler::font(24, QFont::Bold));
            // An empty title gives an empty initial, leaving just the tinted circle.
            painter->drawText(avatar, Qt::AlignCenter, card.title.left(1).toUpper());
        }

        // Twelve pixels stay free at each side. Below the avatar the code box spans 14 to 36, the
        // title 44 to 70 and the tag box 76 to 98.
        const int inner = area.width() - 24;
        const int left = area.left() + 12;
        drawBox(painter, QRect(left, avatar.bottom() + 14, inner, 22), card.code, palette::accentDark, false);
        painter->setPen(QColor::fromRgba(palette::darkTeal));
        const QFont titleFont = Scaler::font(15, QFont::Bold);
        painter->setFont(titleFont);
        painter->drawText(QRect(left, avatar.bottom() + 44, inner, 26), Qt::AlignCenter,
                          QFontMetrics(titleFont).elidedText(card.title, Qt::ElideRight, inner));
        drawBox(painter, QRect(left, avatar.bottom() + 76, inner, 22), card.tag, palette::accent, false);

        // The footer strip.
        const int strip = area.bottom() - 56;
        painter->setPen(QColor(0xEE, 0xEE, 0xEE));
        painter->drawLine(area.left() + 12, strip, area.right() - 12, strip);
        const QFont caption = Scaler::font(11);
        const QFont value = Scaler::font(12, QFont::DemiBold);
        const int half = inner / 2;
        // Draws one half of the footer. Only the value is elided to the half's width; the caption
        // is drawn as given.
        const auto footer = [&](int x, const QString& top, const QString& bottom, Qt::Alignment align) {
            painter->setFont(caption);
            painter->setPen(QColor::fromRgba(palette::greyText));
            painter->drawText(QRect(x, strip + 8, half, 18), align, top);
            painter->setFont(value);
            painter->setPen(QColor::fromRgba(palette::darkTeal));
            painter->drawText(QRect(x, strip + 28, half, 20), align,
                              QFontMetrics(value).elidedText(bottom, Qt::ElideRight, half));
        };
        footer(left, card.footerLeftCaption, card.footerLeft, Qt::AlignLeft | Qt::AlignVCenter);
        footer(left + half, card.footerRightCaption, card.footerRight, Qt::AlignRight | Qt::AlignVCenter);
        painter->restore();
    }

private:
    const CardListModel* m_model;
    const QListView* m_view;
};

} // namespace

CardGrid::CardGrid(std::function<int()> count, std::function<GridCard(int)> card, QWidget* parent)
    : QListView(parent), m_model(new CardListModel(std::move(count), std::move(card), this))
{
    setObjectName(QStringLiteral("cardGrid"));
    setModel(m_model);
    setItemDelegate(new CardDelegate(static_cast<CardListModel*>(m_model), this));
    setSpacing(0);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // `layoutCards` makes the widget as tall as its rows. With no bar to take room, the viewport's
    // width does not depend on the height, which that calculation relies on.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView#cardGrid { background: transparent; }"));
    layoutCards();
}

void CardGrid::reload()
{
    static_cast<CardListModel*>(m_model)->reset();
    layoutCards();
}

QRect CardGrid::menuRect(int row) const
{
    // `visualRect` and the positions of mouse events are both in viewport coordinates, so the
    // press handler can compare them directly.
    const QRect card = cardArea(visualRect(m_model->index(row, 0)));
    return QRect(card.right() - kMenuSize, card.top(), kMenuSize, kMenuSize);
}

void CardGrid::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    layoutCards();
}

void CardGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press on the menu square ends here; other presses go on to the list view. The position is
    // sent in global coordinates, ready for placing a pop-up menu.
    if (index.isValid() && menuRect(index.row()).contains(event->position().toPoint())) {
        Q_EMIT menuRequested(index.row(), viewport()->mapToGlobal(event->position().toPoint()));
        return;
    }
    QListView::mousePressEvent(event);
}

void CardGrid::layoutCards()
{
    const int gapY = Scaler::h(kGap);
    // Four cells fill the width; each card keeps half a gap from its cell's sides.
    // One pixel spare: the view wraps a cell that would end exactly at the edge.
    const int width = qMax(120, (viewport()->width() - 1) / columns);
    const int height = Scaler::h(kCardHeight) + gapY;
    setGridSize(QSize(width, height));
    // Rounds up: 9 cards give (9 + 3) / 4 = 3 rows. An empty list gives 0, raised to 1 below so
    // the grid keeps one row's height.
    const int rows = (m_model->rowCount({}) + columns - 1) / columns;
    // This can trigger another resize and so another pass, but the height follows from the row
    // count and the scale alone, so the second pass sets the same value and it settles.
    setFixedHeight(qMax(1, rows) * height);
}
