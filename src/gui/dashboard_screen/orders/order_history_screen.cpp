/*
 * Shows past sales as a searchable list under two summary figures, and has a receipt printed or
 * downloaded for a chosen order. The model holds the orders and the search; its signals lead to
 * the update methods, which choose between the progress, error and content pages and, within the
 * content, between the list and the empty notice. A click on a card's button travels from the
 * delegate's signal to reprint, which reads the order, passes it to the receipt callback and
 * reports the outcome. The model and the content widgets must exist before the first update, since
 * the update methods use them unchecked.
 */
#include "gui/dashboard_screen/orders/order_history_screen.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/order_history_model.h"
#include "gui/dashboard_screen/orders/error_retry.h"
#include "gui/dashboard_screen/orders/order_card_delegate.h"
#include "gui/dashboard_screen/dashboard_parts.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/spinner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves both as the start of the log line and as the user's message when a failure brings no text
// of its own.
const QString kNoReceipt = QStringLiteral("Could not generate receipt");

// Comes without a parent; the layout it is added to gives it one.
Spinner* smallSpinner(double diameter)
{
    auto* spinner = new Spinner;
    spinner->setColor(QColor(palette::accent));
    spinner->setDiameter(Scaler::w(diameter));
    return spinner;
}

} // namespace

OrderHistoryScreen::OrderHistoryScreen(AppContext& context, ReceiptAction receipts, QWidget* parent)
    : QWidget(parent), m_context(context), m_receipts(std::move(receipts))
{
    setObjectName(QStringLiteral("orderHistoryScreen"));
    // Made before buildContent, which hands it to the list and gives the delegate a reference to
    // it.
    m_model = new OrderHistoryModel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ManagementFrame(this);
    m_frame->setSideMenu(new SideMenu(QStringLiteral("Sales History"), m_context.users()));
    m_frame->setHeader(new Header(m_context));
    layout->addWidget(m_frame);

    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("orderHistoryBody"));
    m_progress = dashboardParts::progressPage(QStringLiteral("orderHistoryProgress"));
    m_error = new ErrorRetry(QStringLiteral("Failed to load orders"), [this] { reload(); });
    // Sets the delegate, the search field, the list and the figure labels, so it has to run before
    // the connections below and before reload.
    m_content = buildContent();
    m_body->addWidget(m_progress);
    m_body->addWidget(m_error);
    m_body->addWidget(m_content);
    m_frame->setPage(m_body);

    // State changes refresh the whole screen, while a reset or new rows only call for the choice
    // between list and empty notice.
    connect(m_model, &OrderHistoryModel::stateChanged, this, &OrderHistoryScreen::updateState);
    connect(m_model, &OrderHistoryModel::figuresChanged, this, &OrderHistoryScreen::updateFigures);
    connect(m_model, &QAbstractItemModel::modelReset, this, &OrderHistoryScreen::updateListState);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &OrderHistoryScreen::updateListState);
    connect(m_delegate, &OrderCardDelegate::triggered, this, [this](OrderCardDelegate::Action action, qint64 id) {
        // Nothing waits for the task. A QCoro task starts at once and runs on after its handle is
        // dropped, so the click returns while the receipt is still being made.
        auto acting = reprint(id, action == OrderCardDelegate::Action::Download);
        Q_UNUSED(acting);
    });
    // Comes last: it leads straight to updateState, which needs the pages and widgets built above.
    reload();
}

OrderHistoryScreen::~OrderHistoryScreen() = default;

// Gives nullptr when the frame's menu is not a SideMenu.
SideMenu* OrderHistoryScreen::sideMenu() const
{
    return qobject_cast<SideMenu*>(m_frame->sideMenu());
}

// Shared by the first load, the refresh button and the error page's retry. The screen is updated
// at once from the model's present state instead of waiting for its next signal.
void OrderHistoryScreen::reload()
{
    m_model->loadSoon();
    updateState();
}

// Returns the page without a parent, for the body stack to adopt, and leaves the widgets that
// change later in members.
QWidget* OrderHistoryScreen::buildContent()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("orderHistoryContent"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    layout->setSpacing(Scaler::h(16));

    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setIcon(Icons::icon(QStringLiteral("refresh"), QColor(palette::accent)));
    refresh->setIconSize(QSize(Scaler::w(20), Scaler::w(20)));
    refresh->setFixedSize(Scaler::w(36), Scaler::w(36));
    refresh->setCursor(Qt::PointingHandCursor);
    // The radius of 18 is half the button's side of 36, which makes the background a circle.
    refresh->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }")
                               .arg(palette::css(palette::accent, 0.10))
                               .arg(Scaler::w(18)));
    connect(refresh, &QToolButton::clicked, this, &OrderHistoryScreen::reload);
    layout->addWidget(ManagementFrame::titleRow(
        QStringLiteral("Sales History"), QStringLiteral("Reprint or download receipts for past sales"), refresh));

    auto* cards = new QHBoxLayout;
    cards->setSpacing(Scaler::w(16));
    cards->addWidget(
        buildSummaryCard(QStringLiteral("Orders"), QStringLiteral("ordersValue"), m_ordersValue, m_ordersBusy), 1);
    cards->addWidget(
        buildSummaryCard(QStringLiteral("Total Sales"), QStringLiteral("totalSalesValue"), m_totalValue, m_totalBusy),
        1);
    layout->addLayout(cards);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Search by order number or customer"));
    m_search->setFont(Scaler::font(14));
    m_search->setMinimumHeight(Scaler::h(44));
    m_search->addAction(Icons::icon(QStringLiteral("search"), QColor(palette::blueGrey)), QLineEdit::LeadingPosition);
    // The empty notice depends on the field's text as well as on the rows, so it is chosen again
    // here and not only on the model's signals.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setSearch(text);
        updateListState();
    });
    layout->addWidget(m_search);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("orderList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view take one row's size for all instead of asking for each; this holds only while
    // the delegate gives every row the same height.
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    m_list->setMinimumHeight(Scaler::h(240));
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A view does not take ownership of its delegate, so the list is made its parent. The
    // delegate's reference must point to the same model that the list shows, because it looks
    // orders up by row number.
    m_delegate = new OrderCardDelegate(*m_model, m_list);
    // Without a receipt callback the cards carry no buttons, and reprint would return at once.
    m_delegate->setActionsShown(bool(m_receipts));
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);

    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(iconLabel(QStringLiteral("receipt_long"), 72, palette::grey), 0, Qt::AlignHCenter);
    // Left blank here; updateListState fills it in before it shows the notice.
    m_emptyText = textLabel(QString(), 15, QFont::Medium, palette::blueGrey);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);

    m_listStack = new QStackedWidget;
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_empty);
    layout->addWidget(m_listStack, 1);
    return page;
}

// Hands the value label and its spinner back through the two references, so the caller's members
// point to them. They share a row, where updateState shows one or the other. The spinner's object
// name is derived: "ordersValue" gives "ordersValueBusy".
QWidget* OrderHistoryScreen::buildSummaryCard(const QString& title, const QString& valueName, QLabel*& value,
                                              QWidget*& busy)
{
    QFrame* card = whiteCard(title);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(16), Scaler::w(20), Scaler::h(16));
    layout->setSpacing(Scaler::h(6));
    layout->addWidget(textLabel(title, 13, QFont::Normal, palette::blueGrey));
    auto* valueRow = new QHBoxLayout;
    value = textLabel(QString(), 22, QFont::Bold, palette::darkTeal);
    value->setObjectName(valueName);
    valueRow->addWidget(value);
    busy = smallSpinner(22);
    busy->setObjectName(valueName + QStringLiteral("Busy"));
    valueRow->addWidget(busy);
    valueRow->addStretch(1);
    layout->addLayout(valueRow);
    return card;
}

void OrderHistoryScreen::updateState()
{
    // Loading outranks an error, so a retry shows progress even if an earlier error is still set.
    if (m_model->isLoading())
        m_body->setCurrentWidget(m_progress);
    else if (!m_model->error().isEmpty())
        m_body->setCurrentWidget(m_error);
    else
        m_body->setCurrentWidget(m_content);
    // Indexing does not hide the content page: the list stays, while the search is locked and
    // spinners stand in for both figures.
    const bool indexing = m_model->isIndexing();
    m_search->setEnabled(!indexing);
    m_ordersBusy->setVisible(indexing);
    m_totalBusy->setVisible(indexing);
    m_ordersValue->setVisible(!indexing);
    m_totalValue->setVisible(!indexing);
    updateFigures();
    updateListState();
}

// Also runs while the spinners are up; the hidden labels then take the text without showing it.
void OrderHistoryScreen::updateFigures()
{
    m_ordersValue->setText(QString::number(m_model->listedCount()));
    m_totalValue->setText(dashboardParts::money(m_model->listedTotal()));
}

void OrderHistoryScreen::updateListState()
{
    // An empty list stays up during loading, so that the notice does not claim there are no sales
    // before the orders have been read.
    if (m_model->rowCount() > 0 || m_model->isLoading()) {
        m_listStack->setCurrentWidget(m_list);
        return;
    }
    // The text is not trimmed: a single space already counts as a search and gives "No matching
    // orders".
    m_emptyText->setText(m_search->text().isEmpty() ? QStringLiteral("No sales yet")
                                                    : QStringLiteral("No matching orders"));
    m_listStack->setCurrentWidget(m_empty);
}

// Only one card carries the busy mark: a second action moves it, and the first action to end
// clears it. An answer that comes after the screen has closed changes nothing.
QCoro::Task<void> OrderHistoryScreen::reprint(qint64 orderId, bool download)
{
    if (!m_receipts)
        co_return;
    QPointer<OrderHistoryScreen> self(this);
    // The delegate only stores the id, so the viewport has to be repainted for the mark to appear.
    // From here on the delegate also ignores clicks on this card's buttons.
    m_delegate->setBusyOrderId(orderId);
    m_list->viewport()->update();

    ReceiptOutcome outcome;
    try {
        auto reading = OrderHistoryModel::readOrder(orderId);
        const std::optional<Order> order = co_await std::move(reading);
        // If no order comes back, the callback is not run and the outcome keeps its default value.
        if (order) {
            auto making = m_receipts(*order, download);
            outcome = co_await std::move(making);
        }
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << kNoReceipt + QStringLiteral(": ") + PosError::textOf(error);
        // The exception's text goes to the log only; the outcome returns to its default, so the
        // switch below treats this like an order that was not found.
        outcome = {};
    }
    // The screen may have been destroyed during a wait, and the delegate and the list with it; the
    // result is then dropped without a notice.
    if (!self)
        co_return;
    m_delegate->setBusyOrderId(std::nullopt);
    m_list->viewport()->update();
    // A cancelled receipt ends silently, and a failure shows its own text if it has one.
    switch (outcome.kind) {
    case ReceiptOutcome::Kind::Done:
        AppNotifier::success(download ? QStringLiteral("Receipt downloaded")
                                      : QStringLiteral("Receipt sent to printer"));
        break;
    case ReceiptOutcome::Kind::Cancelled:
        break;
    case ReceiptOutcome::Kind::Failed:
        AppNotifier::error(outcome.error.isEmpty() ? kNoReceipt : outcome.error);
        break;
    }
}
