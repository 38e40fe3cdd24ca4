#pragma once

#include "core/models/cart_item.h"
#include "core/models/order.h"
#include "core/providers/receipt_provider.h"
#include "gui/dashboard_screen/orders/order_history_screen.h"
#include "gui/dashboard_screen/sales/sales_dashboard_screen.h"

#include <QList>

class SettingsProvider;

// The receipts of stored orders as the sales screens use them: the history's reprint and download,
// each through a receipt holder of its own, and the dashboard's receipt dialog. Both follow the
// settings saved when the action runs.
class ReceiptActions
{
public:
    // Prints or saves an order's receipt with the system print dialog (or the printer a test
    // installed). A print dialog closed without printing is a cancel, not a failure.
    static OrderHistoryScreen::ReceiptAction historyAction(SettingsProvider& settings);
    // Opens the receipt dialog of a stored order, with its own number and time.
    static SalesDashboardScreen::ReceiptOpener dashboardOpener(SettingsProvider& settings);

    // The dialog's values of a stored order: its lines as cart lines, its number, time and sums.
    static ReceiptProvider::Sale saleOf(const Order& order);
    // Each stored line as a cart line made for the receipt only (never stored), at its quantity,
    // price and line discount, so the dialog shows the net amount the sale charged.
    static QList<CartItem> cartItemsOf(const QList<OrderLine>& lines);
};
