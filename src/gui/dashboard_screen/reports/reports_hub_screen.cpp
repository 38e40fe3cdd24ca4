/*
 * Shows the hub from which the report screens and the report builder are opened. The page is built
 * from a fixed catalogue: a banner for the builder, then for each section a header and a grid of
 * clickable cards. Each card holds a function that passes its route to `open`, which pushes it on
 * the navigator. Sizes go through `Scaler` while the widgets are made, so a change of scale
 * rebuilds the whole page instead of adjusting it. The grid has no layout; it places its cards by
 * hand and sets its own height from the result.
 */
#include "gui/dashboard_screen/reports/reports_hub_screen.h"

#include "core/providers/app_context.h"
#include "core/providers/report_type.h"
#include "gui/dashboard_screen/reports/report_screens.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The reports' own accent colours (Material 500 shades).
constexpr QRgb kIndigo = 0xFF3F51B5;
constexpr QRgb kBlueGrey = 0xFF607D8B;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kDeepPurple = 0xFF673AB7;
constexpr QRgb kBrown = 0xFF795548;
constexpr QRgb kPink = 0xFFE91E63;
constexpr QRgb kOrange = 0xFFFF9800;

// A report's title and route are its own (`reportType::label`, `reportRoute`); the card adds the rest.
struct HubReportCard
{
    ReportType type;
    // The texts are literals and live as long as the program, so the bare pointers stay valid
    // after the catalogue is gone. They are read as UTF-8 when the widgets are made.
    const char* description;
    const char* icon;
    // Colours the icon, the "Open" row and the border under the mouse or focus; a 12% tint of it
    // fills the icon's tile.
    QRgb colour;
};

// One heading with its cards; each section gets a grid of its own, so its cards never share a row
// with another section's.
struct HubReportSection
{
    const char* title;
    const char* icon;
    QList<HubReportCard> cards;
};

// The catalogue, in display order; built afresh for every page.
QList<HubReportSection> catalogue()
{
    // Each of the eight report types appears once. A type added elsewhere gets no card on the hub
    // until it has an entry here.
    return {
        {"Sales & Orders",
         "shopping_cart",
         {
             {ReportType::sales, "Product-wise units sold, revenue & stock.", "point_of_sale", palette::teal},
             {ReportType::invoice, "Every invoice with customer, amount & status.", "receipt_long", kIndigo},
             {ReportType::dailySales, "Day-by-day orders, total, cash & card split.", "calendar_month", kBlueGrey},
             {ReportType::profitLoss, "Revenue vs COGS, profit & margin per product.", "trending_up", kGreen},
         }},
        {"Inventory & Purchases",
         "inventory_2",
         {
             {ReportType::inventory, "Stock on hand, value & low-stock status.", "inventory", kDeepPurple},
             {ReportType::purchase, "Purchases with supplier, paid & due amounts.", "local_shipping", kBrown},
         }},
        {"People",
         "groups",
         {
             {ReportType::customers, "Orders, total spent & last order per customer.", "person", kPink},
             {ReportType::supplier, "Suppliers with total purchased & due amounts.", "handshake", kOrange},
         }},
    };
}

// A card that acts as one button: a click anywhere on it, or Enter or Space while it has the
// focus, runs its action.
class HubClickableCard : public QFrame
{
public:
    // The action is called without a check, so it must not be empty. The strong focus policy lets
    // the card take the focus by Tab as well as by click, which the keyboard handling needs.
    explicit HubClickableCard(std::function<void()> action) : m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // Accepting the left press keeps it from travelling on to the parent widget. Nothing is run
    // yet, so the user can still back out before letting go.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            QFrame::mousePressEvent(event);
    }
    // The action runs on release, and only if the pointer is still on the card. Pressing on a card
    // 320 wide, dragging to x = 350 and letting go there does nothing.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
            QFrame::mouseReleaseEvent(event);
            return;
        }
        m_action();
    }
    // Return and Enter are separate keys in Qt, the second being the one on the number pad. Keys
    // not handled here go to the base class, which passes them on to the parent.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            m_action();
            return;
        }
        QFrame::keyPressEvent(event);
    }

private:
    std::function<void()> m_action;
};

// A section's cards in rows of `ReportsHubScreen::cardsPerRow` cards; its own height follows its
// width.
class HubCardGrid : public QWidget
{
public:
    // Takes ownership of the cards by becoming their parent. The vertical policy is fixed because
    // `arrange` decides the height; a surrounding layout must not stretch or squeeze it.
    explicit HubCardGrid(const QList<QWidget*>& cards) : m_cards(cards)
    {
        setObjectName(QStringLiteral("reportCardGrid"));
        for (QWidget* card : m_cards)
            card->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // A small minimum width lets the page become narrow enough for a single card per row.
    QSize minimumSizeHint() const override { return QSize(Scaler::w(200), 0); }
    // Reports the height that `arrange` set last, since there is no layout to work one out.
    QSize sizeHint() const override { return QSize(Scaler::w(200), height()); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        arrange();
    }
    // Measures again on showing, because fonts and style sheets may not have been applied to the
    // cards before and can change the heights they ask for.
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        arrange();
    }

private:
    // A wrapped description needs more lines in a narrow card, so the height is asked for at the
    // actual width. A card without that dependency gives -1 here, and the size hint then wins.
    static int heightAt(QWidget* card, int width)
    {
        const int wrapped = card->hasHeightForWidth() ? card->heightForWidth(width) : -1;
        return std::max(wrapped, card->sizeHint().height());
    }

    // Works in two passes: first the common width and height of the cards, then their positions
    // row by row. It depends only on the grid's width and the cards, so running it again at the
    // same width gives the same result.
    void arrange()
    {
        const int width = this->width();
        const int perRow = ReportsHubScreen::cardsPerRow(width);
        const int gap = Scaler::w(ReportsHubScreen::cardGap);
        const int rowGap = Scaler::h(ReportsHubScreen::cardGap);
        // The gaps lie only between cards, one fewer than there are cards. With a width of 1000,
        // three cards and a scaled gap of 20 this is (1000 - 40) / 3 = 320; a remainder stays free
        // at the right edge.
        const int cardWidth = perRow == 1 ? width : (width - (perRow - 1) * gap) / perRow;
        // Every card as tall as the tallest, so the rows line up.
        int cardHeight = 0;
        for (QWidget* card : m_cards)
            cardHeight = std::max(cardHeight, heightAt(card, cardWidth));
        int top = 0;
        for (qsizetype first = 0; first < m_cards.size(); first += perRow) {
            // The last row may be short; its cards keep the common width and start at the left.
            const qsizetype end = std::min<qsizetype>(first + perRow, m_cards.size());
            for (qsizetype i = first; i < end; ++i)
                m_cards.at(i)->setGeometry(int(i - first) * (cardWidth + gap), top, cardWidth, cardHeight);
            top += cardHeight + rowGap;
        }
        // The loop adds a gap after the last row too, so it is taken off again: two rows of 180
        // with a gap of 20 leave `top` at 400 and a total of 380. An empty grid has no such gap
        // and gets 0.
        const int total = m_cards.isEmpty() ? 0 : top - rowGap;
        // Setting the height triggers another resize and so another `arrange`. The comparison ends
        // that chain, as the second run finds the height already right.
        if (height() != total)
            setFixedHeight(total);
    }

    QList<QWidget*> m_cards;
};

// The card is returned without a parent; the grid it is handed to adopts it.
QWidget* reportCard(const HubReportCard& entry, std::function<void()> open)
{
    const QString title = reportType::label(entry.type);
    auto* card = new HubClickableCard(std::move(open));
    card->setObjectName(QStringLiteral("reportCard"));
    // The card's class is local to these sources, so the title and route are also attached as
    // properties that can be read through a plain `QWidget`.
    card->setProperty("reportTitle", title);
    card->setProperty("route", reportRoute(entry.type));
    // The selectors carry the object name because labels are frames as well in Qt, and a rule for
    // every `QFrame` would draw borders around the texts too. The focus rule shows keyboard users
    // which card Enter will open. Each single `arg` fills the lowest marker left, so the calls
    // must stay in this order.
    card->setStyleSheet(
        QStringLiteral("QFrame#reportCard { background: %1; border: 1px solid %2; border-radius: %3px; }"
                       "QFrame#reportCard:hover, QFrame#reportCard:focus { border-color: %4; }")
            .arg(palette::css(palette::white), palette::css(palette::paleTeal))
            .arg(Scaler::w(14))
            .arg(palette::css(entry.colour)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(Scaler::w(20), Scaler::h(20), Scaler::w(20), Scaler::h(18));
    column->setSpacing(Scaler::h(10));
    column->addWidget(iconTile(QString::fromUtf8(entry.icon), 26, entry.colour, 52, palette::tint(entry.colour, 0.12)),
                      0, Qt::AlignLeft);
    QLabel* heading = textLabel(title, 17, QFont::Bold, palette::darkTeal);
    heading->setObjectName(QStringLiteral("reportCardTitle"));
    column->addWidget(heading);
    QLabel* description = textLabel(QString::fromUtf8(entry.description), 13, QFont::Normal, palette::blueGrey);
    description->setObjectName(QStringLiteral("reportCardDescription"));
    description->setWordWrap(true);
    column->addWidget(description);
    // The cards of a grid share the tallest one's height; the stretch takes up the spare room, so
    // the "Open" rows line up at the bottom.
    column->addStretch(1);
    auto* openRow = new QHBoxLayout;
    openRow->setSpacing(Scaler::w(6));
    openRow->addWidget(textLabel(QStringLiteral("Open"), 13, QFont::DemiBold, entry.colour));
    openRow->addWidget(iconLabel(QStringLiteral("arrow_forward"), 16, entry.colour, 12));
    openRow->addStretch(1);
    column->addLayout(openRow);
    return card;
}

QWidget* sectionHeader(const HubReportSection& section)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("reportSectionHeader"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(10));
    layout->addWidget(iconLabel(QString::fromUtf8(section.icon), 22, palette::darkTeal, 16));
    QLabel* title = textLabel(QString::fromUtf8(section.title), 18, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("reportSectionTitle"));
    layout->addWidget(title);
    layout->addStretch(1);
    return row;
}

} // namespace

// The frame must exist before `rebuildPage` runs, since the page is put into it. Side menu and
// header are made once here and are not part of what a change of scale rebuilds.
ReportsHubScreen::ReportsHubScreen(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("reportsHubScreen"));
    m_frame = ManagementFrame::within(this, new SideMenu(QStringLiteral("Reports"), m_context.users()),
                                      new Header(m_context));
    m_frame->scrollArea()->setObjectName(QStringLiteral("reportsHubScroll"));
    connect(&Scaler::instance(), &Scaler::changed, this, &ReportsHubScreen::rebuildPage);
    rebuildPage();
}

// Starts another card for each full 300 of width plus one gap, as the last card in a row needs no
// gap after it. A sum of 899 gives two cards and 900 gives three; from 1200 on it stays at four,
// and a very narrow page still gets one.
int ReportsHubScreen::cardsPerRow(int width)
{
    // The division floors any width that is not negative; below that the clamp gives one card.
    const int fitting = (width + cardGap) / 300;
    return std::clamp(fitting, 1, 4);
}

// The cast gives null if the frame's side menu is of another type; the constructor passes in a
// `SideMenu`.
SideMenu* ReportsHubScreen::sideMenu() const
{
    return qobject_cast<SideMenu*>(m_frame->sideMenu());
}

void ReportsHubScreen::rebuildPage()
{
    m_frame->setPage(buildPage());
}

// Returns a page without a parent, with all scaled sizes fixed at the current scale; `rebuildPage`
// hands it to the frame.
QWidget* ReportsHubScreen::buildPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("reportsHubPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    column->setSpacing(Scaler::h(24));
    column->addWidget(ManagementFrame::titleRow(
        QStringLiteral("Reports"), QStringLiteral("Business Intelligence Hub — pick a report or build your own.")));
    column->addWidget(builderBanner());

    for (const HubReportSection& section : catalogue()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(Scaler::h(14));
        block->addWidget(sectionHeader(section));
        QList<QWidget*> cards;
        for (const HubReportCard& entry : section.cards) {
            const QString route = reportRoute(entry.type);
            // The route is captured by value, because the loop variable is gone by the time the
            // card is clicked.
            cards.append(reportCard(entry, [this, route] { open(route); }));
        }
        block->addWidget(new HubCardGrid(cards));
        column->addLayout(block);
    }
    // Takes up the height left on a tall window, so the sections stay together at the top.
    column->addStretch(1);
    return page;
}

// The whole banner is one clickable card; the pill at its right looks like a button but has no
// action of its own.
QWidget* ReportsHubScreen::builderBanner()
{
    const QString route = QString::fromUtf8(routeNames::reportBuilder);
    auto* banner = new HubClickableCard([this, route] { open(route); });
    banner->setObjectName(QStringLiteral("builderBanner"));
    // The sheet on the banner also reaches its children, which is how the pill gets its white
    // background before it is even created. The markers are filled in ascending order: first the
    // radius, then the three colours in one call, then the pill's radius.
    banner->setStyleSheet(
        QStringLiteral("QFrame#builderBanner { border-radius: %1px; background: qlineargradient(x1: 0, y1: 0, x2: 1, "
                       "y2: 1, stop: 0 %2, stop: 1 %3); }"
                       "QFrame#builderPill { background: %4; border-radius: %5px; }")
            .arg(Scaler::w(16))
            .arg(palette::css(palette::accent), palette::css(palette::accentDark), palette::css(palette::white))
            .arg(Scaler::h(14)));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(Scaler::w(24), Scaler::h(22), Scaler::w(24), Scaler::h(22));
    row->setSpacing(Scaler::w(18));
    row->addWidget(iconTile(QStringLiteral("tune"), 28, palette::white, 56, palette::tint(palette::white, 0.2)), 0,
                   Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(6));
    QLabel* heading = textLabel(QStringLiteral("Custom Report Builder"), 20, QFont::Bold, palette::white);
    heading->setObjectName(QStringLiteral("builderBannerTitle"));
    texts->addWidget(heading);
    QLabel* line = textLabel(QStringLiteral("Generate any report in one place — pick the report, set a date range, "
                                            "then export to PDF, CSV or print."),
                             13, QFont::Normal, palette::white, 0.9);
    line->setWordWrap(true);
    texts->addWidget(line);
    // Only the texts have a stretch factor, so they take the spare width and push the pill to the
    // right edge.
    row->addLayout(texts, 1);

    auto* pill = new QFrame;
    pill->setObjectName(QStringLiteral("builderPill"));
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(Scaler::w(16), Scaler::h(8), Scaler::w(14), Scaler::h(8));
    pillRow->setSpacing(Scaler::w(6));
    pillRow->addWidget(textLabel(QStringLiteral("Open builder"), 14, QFont::DemiBold, palette::accentDark));
    pillRow->addWidget(iconLabel(QStringLiteral("arrow_forward"), 18, palette::accentDark, 12));
    row->addWidget(pill, 0, Qt::AlignVCenter);
    return banner;
}

// Does nothing when the hub is not inside a navigator, for example when it is shown on its own.
void ReportsHubScreen::open(const QString& route)
{
    // The route's builder makes the screen; the hub stays beneath it on the stack.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(route);
}
