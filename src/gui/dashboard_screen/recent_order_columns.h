#pragma once

#include "core/providers/dashboard_provider.h"
#include "gui/widgets/row_table_model.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// The newest orders as the home and the sales dashboards show them: "#", the customer over the order
// number, the payment over the order's id, the status and sync chips and the amount, in the card
// "Recent Transactions" with its "View All" button.
namespace recentOrderColumns {

// "Rs " and the amount with exactly two decimals, without grouping: 1250.5 → "Rs 1250.50".
QString money(double amount);

// The columns; an order without a customer (or with only spaces) shows `customerWhenNone`.
QList<TableColumn<DashboardProvider::RecentOrder>> make(const QString& customerWhenNone);

// The card "Recent Transactions": the table of `model` filled with `orders`, or "No transactions
// available" when there are none; "View All" runs `viewAll`.
QWidget* card(TypedTableModel<DashboardProvider::RecentOrder>* model,
              const QList<DashboardProvider::RecentOrder>& orders, std::function<void()> viewAll);

} // namespace recentOrderColumns
