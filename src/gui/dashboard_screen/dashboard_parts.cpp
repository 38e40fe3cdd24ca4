/*
 * Builds widgets and column definitions from plain order data, keeping no state between calls.
 * recentOrderColumns() pairs each column with a function for the cell's text and a factory for its
 * delegate, and some columns add a second function that supplies a detail line or a chip.
 * recentTransactionsCard() fills the model it is handed but never sets its columns, so the model
 * must already carry them, for instance from recentOrderColumns(). The card and the progress page
 * are created without a parent being passed, so the caller has to place them in a layout or a
 * parent that will own them.
 */
#include "gui/dashboard_screen/dashboard_parts.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/row_table_view.h"
#include "gui/widgets/spinner.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dashboardParts {

using RecentOrder = DashboardProvider::RecentOrder;

// QString::number ignores the user's locale, so the decimal sign is a point everywhere. The amount
// is rounded, not cut: 999.999 gives "Rs 1000.00", and the minus sign of a negative amount follows
// the prefix, as in "Rs -3.50".
QString money(double amount)
{
    return QStringLiteral("Rs ") + QString::number(amount, 'f', 2);
}

// The columns of the newest orders, at relative widths 0.5 : 2 : 1.5 : 1.2 : 1.2 : 1.2.
QList<TableColumn<RecentOrder>> recentOrderColumns(const QString& customerWhenNone)
{
    using Kind = CellDelegate::Kind;
    // Turns a Look into a factory. The look is captured by value because the delegate is created
    // later, when a parent for it is known, and by then the temporary passed in here is gone.
    const auto look = [](CellDelegate::Look look) {
        return [look](QObject* parent) -> QAbstractItemDelegate* { return new CellDelegate(look, parent); };
    };
    // The match is exact and case-sensitive, so any other status text, "Completed" included, is
    // shown as pending. The text and the chip colour of the Status column both use this one test
    // and so cannot disagree.
    const auto completed = [](const RecentOrder& order) { return order.status == QLatin1String("completed"); };
    const auto synced = [](const RecentOrder& order) { return order.isSynced == 1; };
    // The widths are the ratios above times ten, as whole numbers: 5, 20, 15, 12, 12 and 12 add up
    // to 76, so Customer has a share of 20/76, about 26 %.
    return {
        {QStringLiteral("#"), [](const RecentOrder&, int index) { return QString::number(index + 1); },
         Qt::AlignLeft | Qt::AlignVCenter, 5, look({.colour = palette::blueGrey})},
        {QStringLiteral("Customer"),
         [customerWhenNone](const RecentOrder& order, int) {
             // A missing name and one made only of spaces both end up empty here, so a single
             // isEmpty() test covers them.
             const QString name = order.customerName.value_or(QString()).trimmed();
             return name.isEmpty() ? customerWhenNone : name;
         },
         Qt::AlignLeft | Qt::AlignVCenter, 20,
         look({.kind = Kind::twoLines, .weight = QFont::Medium, .tileIcon = QStringLiteral("person")}),
         [](const RecentOrder& order) { return QVariant(QStringLiteral("Order: ") + order.orderNumber); }},
        {QStringLiteral("Payment"), [](const RecentOrder& order, int) { return order.paymentMethod; },
         Qt::AlignLeft | Qt::AlignVCenter, 15, look({.kind = Kind::twoLines, .detailColour = palette::accent}),
         [](const RecentOrder& order) { return QVariant(QStringLiteral("#%1").arg(order.id)); }},
        {QStringLiteral("Status"),
         [completed](const RecentOrder& order, int) {
             return completed(order) ? QStringLiteral("Success") : QStringLiteral("Pending");
         },
         Qt::AlignLeft | Qt::AlignVCenter, 12,
         look({.kind = Kind::chip, .size = 12, .weight = QFont::Bold, .chipMinimumWidth = 80}),
         [completed](const RecentOrder& order) {
             return QVariant::fromValue(
                 CellChip{QColor(completed(order) ? palette::success : palette::pending), QString()});
         }},
        {QStringLiteral("Sync"),
         [synced](const RecentOrder& order, int) {
             return synced(order) ? QStringLiteral("Synced") : QStringLiteral("Pending");
         },
         Qt::AlignLeft | Qt::AlignVCenter, 12, look({.kind = Kind::filledChip, .size = 11, .weight = QFont::Medium}),
         [synced](const RecentOrder& order) {
             return QVariant::fromValue(synced(order)
                                            ? CellChip{QColor(palette::success), QStringLiteral("check_circle")}
                                            : CellChip{QColor(palette::pending), QStringLiteral("sync_problem")});
         }},
        {QStringLiteral("Amount"), [](const RecentOrder& order, int) { return money(order.amount); },
         Qt::AlignRight | Qt::AlignVCenter, 12, look({.weight = QFont::Bold})},
    };
}

// `viewAll` must hold a callable, since calling an empty std::function throws. `model` is used
// only when there are orders; with an empty list it is left untouched and keeps the rows it had.
QWidget* recentTransactionsCard(TypedTableModel<RecentOrder>* model, const QList<RecentOrder>& orders,
                                std::function<void()> viewAll)
{
    const QString title = QStringLiteral("Recent Transactions");
    QFrame* card = whiteCard(title);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout;
    QLabel* titleLabel = textLabel(title, 16, QFont::Bold, palette::darkTeal);
    titleLabel->setObjectName(QStringLiteral("cardTitle"));
    heading->addWidget(titleLabel, 1);
    auto* viewAllButton = new QPushButton(QStringLiteral("View All"));
    viewAllButton->setObjectName(QStringLiteral("viewAllButton"));
    viewAllButton->setProperty("variant", QStringLiteral("outlined"));
    viewAllButton->setFont(Scaler::font(13, QFont::DemiBold));
    viewAllButton->setCursor(Qt::PointingHandCursor);
    // The card is the connection's context object, so the connection and the moved-in callback go
    // away with the card.
    QObject::connect(viewAllButton, &QPushButton::clicked, card, [viewAll = std::move(viewAll)] { viewAll(); });
    heading->addWidget(viewAllButton);
    layout->addLayout(heading);
    layout->addSpacing(Scaler::h(16));

    // The heading is already in the layout at this point, so an empty card still offers "View
    // All".
    if (orders.isEmpty()) {
        layout->addWidget(emptyText(QStringLiteral("No transactions available"), 14));
        return card;
    }
    model->setRows(orders);
    auto* table = new RowTableView(model);
    table->setObjectName(QStringLiteral("transactionTable"));
    layout->addWidget(table);
    return card;
}

QWidget* progressPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* spinner = new Spinner(page);
    spinner->setColor(QColor(palette::accent));
    spinner->setDiameter(Scaler::w(40));
    // The alignment keeps the spinner at its own size in the middle; without it the layout would
    // stretch it over the whole page.
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}

} // namespace dashboardParts
