/*
 * Shows the provider's purchases in a table that can be searched, narrowed by payment status and
 * acted on row by row. The search text, the filter and the purchases live in the provider behind
 * m_holder; the screen keeps the widgets, the table model and the row actions allowed at build
 * time. Input is written to the provider, and its changed signal runs refresh(), which reloads the
 * model and then the scaffold. Deleting and syncing wait on a dialog or on the provider inside
 * coroutines, so they check that the screen still exists before touching it again.
 */
#include "gui/dashboard_screen/purchase/purchase_list_screen.h"

#include "core/app_notifier.h"
#include "core/network_helper.h"
#include "core/providers/app_context.h"
#include "core/providers/purchase_provider.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/purchase/add_purchase_dialog.h"
#include "gui/shell/header.h"
#include "gui/shell/side_menu.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/details_dialog.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/table_badge.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kModule = QStringLiteral("purchases");

QString money(double amount)
{
    // QString::number ignores the user's locale and does not group digits: 1250.5 becomes
    // "1250.50".
    return QString::number(amount, 'f', 2);
}

QString day(const QDateTime& when)
{
    // The time of day is dropped, and an invalid date gives an empty string.
    return when.date().toString(QStringLiteral("yyyy-MM-dd"));
}

// A cell's text in the colour its detail holds.
class ColouredText : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the palette from the index, so it has to come first or it could
        // overwrite the colour set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant colour = index.data(RowTableModel::DetailRole);
        // Without a detail the cell keeps the view's normal text colour.
        if (colour.isValid())
            option->palette.setColor(QPalette::Text, QColor::fromRgba(colour.toUInt()));
    }
};

QRgb orderStatusColour(const QString& status)
{
    if (status == QLatin1String("Received"))
        return 0xFF00C853;
    if (status == QLatin1String("Ordered"))
        return 0xFFFFB74D;
    if (status == QLatin1String("Pending"))
        return 0xFF00BCD4;
    // Matching is exact and case-sensitive, so "received" ends up in this grey too.
    return 0xFF455A64;
}

// The opening's second pass (push, then load), which runs only online.
QCoro::Task<void> secondPassOnline(PurchaseProvider* holder)
{
    // The provider comes in as a parameter, which is copied into the coroutine's frame; nothing
    // here refers to the screen after a suspension.
    const bool online = co_await NetworkHelper::isConnected();
    if (!online)
        co_return;
    // Pushing comes before loading, so the list is read back after the local changes have been
    // sent.
    co_await holder->syncUnsyncedPurchases();
    co_await holder->loadPurchases();
}

} // namespace

PurchaseListScreen::PurchaseListScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_holder(context.purchases()), m_users(context.users()), m_products(context.products())
{
    setObjectName(QStringLiteral("purchaseListScreen"));
    auto* frame = new ManagementFrame;
    frame->setSideMenu(new SideMenu(QStringLiteral("Purchases"), m_users));
    frame->setHeader(new Header(context));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Purchase");
    setup.subtitle = QStringLiteral("Manage your purchases");
    setup.addText = QStringLiteral("Add Purchase");
    setup.mayAdd = [this] { return may(QStringLiteral("add")); };
    setup.addDenied = QStringLiteral("You don't have permission to add purchases.");
    setup.sync = [this]() -> QCoro::Task<SyncOutcome> { return syncAndReload(); };
    setup.searchHint = QStringLiteral("Search purchases...");
    setup.emptyText = QStringLiteral("No purchases found\nAdd a new purchase to get started");
    setup.emptyIcon = QStringLiteral("remove_shopping_cart");
    setup.footer = ListScaffold::Footer::pagerOnly;
    // Counts the unfiltered list, so a search or a payment filter does not change this number.
    setup.total = [this] { return QStringLiteral("Total Purchases: ") + QString::number(m_holder.purchases().size()); };
    m_scaffold = new ListScaffold(setup);
    // The box reads and writes the provider's query and keeps no copy here, so the provider's
    // filtered list and the shown text have one source.
    m_scaffold->bindSearch([this] { return m_holder.searchQuery(); },
                           [this](const QString& text) { m_holder.setSearchQuery(text); });
    m_scaffold->addFilter(
        QStringLiteral("paymentFilter"),
        [] {
            return QStringList{QStringLiteral("All"), QStringLiteral("Paid"), QStringLiteral("Unpaid"),
                               QStringLiteral("Overdue")};
        },
        [this] { return m_holder.paymentStatusFilter(); },
        [this](const QString& status) { m_holder.setPaymentStatusFilter(status); });

    // The rights as they were when the screen was built; Edit and Delete ask again when used.
    m_shownActions = RowActionDelegate::recordKeys([this](const QString& action) { return may(action); });
    // With a single permitted action, the dash is added as a second entry after it.
    if (m_shownActions.size() == 1)
        m_shownActions << RowActionDelegate::dash();
    // Has to exist before columns() runs below, because the last column is built around this
    // pointer. The lambda hands out the stored list, so painting a row does not query the rights
    // again.
    m_actions = new RowActionDelegate(RowActionDelegate::recordActions(), [this](int) { return m_shownActions; });
    // The explicit reference return type lets the model read the provider's list in place; a plain
    // lambda would return a copy on each call.
    m_model = std::make_unique<HeldTableModel<Purchase>>(
        [this]() -> const QList<Purchase>& { return m_holder.filteredPurchases(); }, columns());
    m_scaffold->setTable(m_model.get());
    frame->setPage(m_scaffold);

    connect(&m_holder, &PurchaseProvider::changed, this, &PurchaseListScreen::refresh);
    connect(m_scaffold, &ListScaffold::addRequested, this, &PurchaseListScreen::openAdd);
    connect(m_actions, &RowActionDelegate::triggered, this, &PurchaseListScreen::act);
    // Shows what the provider already holds before the opening steps below have loaded anything.
    refresh();

    // The loading steps capture the provider itself instead of the screen, so their calls do not
    // go through `this`.
    PurchaseProvider* holder = &m_holder;
    bool* opened = &m_opened;
    OpeningSequence::afterFirstFrame(frame, {
                                                [holder] { return holder->init(); },
                                                [holder] { return holder->loadPurchases(); },
                                                [holder] { return secondPassOnline(holder); },
                                                [opened]() -> QCoro::Task<void> {
                                                    *opened = true;
                                                    // With nothing to await, this co_return is what
                                                    // makes the lambda a coroutine that can return a
                                                    // Task.
                                                    co_return;
                                                },
                                            });
}

PurchaseListScreen::~PurchaseListScreen() = default;

QRgb PurchaseListScreen::dueColour(double due)
{
    // A negative due counts as settled: 0 and -5 are both green, 0.01 is red.
    return due > 0 ? 0xFFEF4444 : 0xFF00C853;
}

// Shared by the table's chip and the details badge, so both show a status in the same colour. The
// comparison is case-sensitive; "paid" gets the fallback grey.
QRgb PurchaseListScreen::paymentColour(const QString& status)
{
    if (status == QLatin1String("Paid"))
        return 0xFF00C853;
    if (status == QLatin1String("Unpaid"))
        return 0xFFEF4444;
    if (status == QLatin1String("Overdue"))
        return 0xFFFFB74D;
    return 0xFF455A64;
}

bool PurchaseListScreen::may(const QString& action) const
{
    // Asks the user provider afresh on each call, unlike m_shownActions, which is filled once in
    // the constructor.
    return m_users.hasPermission(kModule, action);
}

// The order of the returned list is the order of the columns. Values are formatted to text here,
// so the model holds no raw amounts or dates for these cells.
QList<TableColumn<Purchase>> PurchaseListScreen::columns()
{
    // The box is a fixed character, the same in each row; no selection state stands behind it.
    TableColumn<Purchase> check{QString(), [](const Purchase&, int) -> QVariant { return QStringLiteral("☐"); }};
    check.stretch = 0;
    TableColumn<Purchase> supplier{QStringLiteral("Supplier Name"),
                                   [](const Purchase& row, int) -> QVariant { return row.supplierName; }};
    supplier.stretch = 20;
    TableColumn<Purchase> reference{QStringLiteral("Reference"),
                                    [](const Purchase& row, int) -> QVariant { return row.reference; }};
    reference.stretch = 15;
    TableColumn<Purchase> date{QStringLiteral("Date"),
                               [](const Purchase& row, int) -> QVariant { return day(row.purchaseDate); }};
    date.stretch = 12;
    TableColumn<Purchase> total{QStringLiteral("Total"),
                                [](const Purchase& row, int) -> QVariant { return money(row.totalAmount); }};
    total.stretch = 10;
    TableColumn<Purchase> paid{QStringLiteral("Paid"),
                               [](const Purchase& row, int) -> QVariant { return money(row.paidAmount); }};
    paid.stretch = 10;
    TableColumn<Purchase> due{QStringLiteral("Due"),
                              [](const Purchase& row, int) -> QVariant { return money(row.dueAmount); }};
    due.stretch = 10;
    // ColouredText reads this value back with toUInt(), so the detail has to stay an unsigned ARGB
    // number. A due of 120 yields 0xFFEF4444.
    due.detail = [](const Purchase& row) -> QVariant { return uint(dueColour(row.dueAmount)); };
    due.delegate = [](QObject* parent) { return new ColouredText(parent); };
    TableColumn<Purchase> payment =
        TableBadge::column<Purchase>(QStringLiteral("Payment Status"), 14, [](const Purchase& row) {
            return TableBadge::of(row.paymentStatus, paymentColour(row.paymentStatus));
        });
    // Replaces the delegate of the badge column with a chip of its own size and weight.
    payment.delegate = [](QObject* parent) {
        CellDelegate::Look look;
        look.kind = CellDelegate::Kind::chip;
        look.size = 12;
        look.weight = QFont::DemiBold;
        return new CellDelegate(look, parent);
    };
    return {check,
            supplier,
            reference,
            date,
            total,
            paid,
            due,
            payment,
            TableBadge::column<Purchase>(QStringLiteral("Sync"), 12,
                                         [](const Purchase& row) { return TableBadge::sync(row.isSynced == 1); }),
            RowActionDelegate::column<Purchase>(m_actions)};
}

void PurchaseListScreen::refresh()
{
    // The model goes first so that the scaffold updates itself against the new rows.
    m_model->reload();
    m_scaffold->refresh(m_holder.isLoading());
}

void PurchaseListScreen::act(const QString& key, int row)
{
    // The row number counts in the filtered list, the same one the model shows, not in the full
    // list of purchases.
    const QList<Purchase>& shown = m_holder.filteredPurchases();
    if (row < 0 || row >= shown.size())
        return;
    // A copy, because `shown` refers to the provider's own list, which may change while a dialog
    // is open.
    const Purchase purchase = shown.at(row);
    if (key == QStringLiteral("view")) {
        showDetails(purchase);
    } else if (key == QStringLiteral("edit")) {
        if (!may(QStringLiteral("edit"))) {
            AppNotifier::error(QStringLiteral("You don't have permission to edit purchases."));
            return;
        }
        openDialog(purchase);
    } else if (key == QStringLiteral("delete")) {
        // remove() checks the right itself, so there is no check here. A purchase without an id is
        // passed on as 0.
        remove(purchase.id.value_or(0));
    }
}

void PurchaseListScreen::openAdd()
{
    // Asked again when pressed: the right may have gone since the screen was built.
    if (!may(QStringLiteral("add"))) {
        AppNotifier::error(QStringLiteral("You don't have permission to add purchases."));
        return;
    }
    // No purchase means the dialog adds a new one; act() passes the row's purchase to edit it.
    openDialog(std::nullopt);
}

void PurchaseListScreen::openDialog(std::optional<Purchase> editing)
{
    // The callback may run later, so it captures the provider and not the screen.
    PurchaseProvider* holder = &m_holder;
    AddPurchaseDialog::present(this, m_users, m_products, std::move(editing), [holder] { holder->loadPurchases(); });
}

void PurchaseListScreen::showDetails(const Purchase& purchase)
{
    DetailsDialog::Content content;
    content.title = QStringLiteral("Purchase ") + purchase.reference;
    content.placeholderIcon = QStringLiteral("receipt_long");
    content.badges = {TableBadge::of(purchase.status, orderStatusColour(purchase.status)),
                      TableBadge::of(purchase.paymentStatus, paymentColour(purchase.paymentStatus))};
    content.rows = {
        {QStringLiteral("Supplier:"), purchase.supplierName},
        {QStringLiteral("Date:"), day(purchase.purchaseDate)},
        {QStringLiteral("Status:"), purchase.status},
        {QStringLiteral("Payment Status:"), purchase.paymentStatus},
        {QStringLiteral("Subtotal:"), money(purchase.subtotal)},
        {QStringLiteral("Total:"), money(purchase.totalAmount)},
        {QStringLiteral("Paid:"), money(purchase.paidAmount)},
        {QStringLiteral("Due:"), money(purchase.dueAmount)},
    };
    // The description is optional, and its row is left out when there is none.
    if (purchase.description)
        content.rows.append({QStringLiteral("Description:"), *purchase.description});
    QStringList items;
    // Gives lines such as "• Rice - Qty: 3, Total: 45.00". The three texts go into one arg() call,
    // which fills all markers in a single pass, so a "%2" inside a product name stays as it is.
    for (const PurchaseItem& line : purchase.items)
        items << QStringLiteral("• %1 - Qty: %2, Total: %3")
                     .arg(line.productName, QString::number(line.quantity), money(line.totalCost));
    // This row is present even without items; its value is then empty.
    content.rows.append({QStringLiteral("Items:"), items.join(QLatin1Char('\n'))});
    DetailsDialog::present(this, content);
}

QCoro::Task<void> PurchaseListScreen::remove(qint64 id)
{
    if (!may(QStringLiteral("delete"))) {
        AppNotifier::error(QStringLiteral("You don't have permission to delete purchases."));
        co_return;
    }
    // The screen can be destroyed while the question is open or the deletion runs. QPointer turns
    // null in that case, and the provider pointer is held separately so it can be used without
    // `this`.
    QPointer<PurchaseListScreen> self(this);
    PurchaseProvider* holder = &m_holder;
    const bool confirmed = co_await ConfirmDialog::ask(
        this, QStringLiteral("Delete Purchase"), QStringLiteral("Are you sure you want to delete this purchase?"));
    if (!confirmed || !self)
        co_return;
    const bool deleted = co_await holder->deletePurchase(id);
    // The deletion stands either way; just the notice is dropped when the screen is gone or
    // hidden.
    if (!self || !self->isVisible())
        co_return;
    // A failure shows the provider's own error if it has one, otherwise the general text.
    if (deleted)
        AppNotifier::success(QStringLiteral("Purchase deleted successfully"));
    else
        AppNotifier::error(holder->error().value_or(QStringLiteral("Delete failed")));
}

QCoro::Task<SyncOutcome> PurchaseListScreen::syncAndReload()
{
    QPointer<PurchaseListScreen> self(this);
    PurchaseProvider* holder = &m_holder;
    // Kept aside so that the caller gets the result of the push, not of the reload that follows.
    // The reload runs whatever the outcome was, but is skipped once the screen is gone.
    const SyncOutcome outcome = co_await holder->syncUnsyncedPurchases();
    if (self)
        co_await holder->loadPurchases();
    co_return outcome;
}
