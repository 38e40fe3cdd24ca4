#pragma once

#include "core/providers/dashboard_provider.h"
#include "gui/widgets/row_table_model.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// What the home and the sales dashboards (and the sales history) share: the money text, the newest
// orders' table and card, and the page shown while figures load.
namespace dashboardParts {

// "Rs " and the amount with exactly two decimals, without grouping: 1250.5 → "Rs 1250.50".
QString money(double amount);

// The newest orders' columns: "#", the customer over the order number, the payment over the order's
// id, the status and sync chips and the amount. An order without a customer (or with only spaces) shows
// `customerWhenNone`.
QList<TableColumn<DashboardProvider::RecentOrder>> recentOrderColumns(const QString& customerWhenNone);

// The card "Recent Transactions": the table of `model` filled with `orders`, or "No transactions
// available" when there are none; "View All" runs `viewAll`.
QWidget* recentTransactionsCard(TypedTableModel<DashboardProvider::RecentOrder>* model,
                                const QList<DashboardProvider::RecentOrder>& orders, std::function<void()> viewAll);

// A page holding only a centred spinner, named `name`.
QWidget* progressPage(const QString& name);

} // namespace dashboardParts
