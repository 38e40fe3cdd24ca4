/*
 * Turns stored orders into receipts for two sales screens. The history action awaits a print or a
 * save and maps its yes or no, together with the provider's error, to an outcome. The dashboard
 * opener converts the order with saleOf, which gets its lines from cartItemsOf, and passes the
 * result to the receipt dialog. Both returned callables hold the settings by reference, so the
 * settings must outlive them.
 */
#include "gui/dashboard_screen/orders/receipt_actions.h"

#include "core/platform/clock.h"
#include "core/providers/settings_provider.h"
#include "gui/platform/dialog_receipt_printer.h"
#include "gui/pos/receipt_dialog.h"

#include <memory>

OrderHistoryScreen::ReceiptAction ReceiptActions::historyAction(SettingsProvider& settings)
{
    using Outcome = OrderHistoryScreen::ReceiptOutcome;
    // The order is taken by value, so it lives in the coroutine while the print or save is
    // awaited.
    return [&settings](Order order, bool download) -> QCoro::Task<Outcome> {
        // Never reused: two actions at once share no state.
        auto provider = std::make_unique<ReceiptProvider>(settings, DialogReceiptPrinter::shared());
        bool done = false;
        if (download) {
            auto saving = provider->downloadOrderReceipt(std::move(order));
            done = co_await std::move(saving);
        } else {
            auto printing = provider->printOrderReceipt(std::move(order));
            done = co_await std::move(printing);
        }
        if (done)
            co_return Outcome{Outcome::Kind::Done, {}};
        const std::optional<QString> error = provider->error();
        // The user closed the print dialog: nothing went wrong and nothing is said.
        if (!download && !error)
            co_return Outcome{Outcome::Kind::Cancelled, {}};
        // A download that fails without an error text also ends here, with an empty cause; a print
        // gets here only with an error.
        co_return Outcome{Outcome::Kind::Failed, error.value_or(QString())};
    };
}

SalesDashboardScreen::ReceiptOpener ReceiptActions::dashboardOpener(SettingsProvider& settings)
{
    return [&settings](const Order& order, QWidget* parent) {
        auto showing = ReceiptDialog::present(parent, settings, saleOf(order));
        Q_UNUSED(showing);
    };
}

// The sums are copied as stored, not worked out again from the lines. An order without a customer
// name gets an empty one.
ReceiptProvider::Sale ReceiptActions::saleOf(const Order& order)
{
    ReceiptProvider::Sale sale;
    sale.cartItems = cartItemsOf(order.items);
    sale.customerName = order.customerName.value_or(QString());
    sale.date = order.createdOn;
    sale.orderNumber = order.orderNumber;
    sale.paymentMethod = order.paymentMethod;
    sale.cashReceived = order.cashReceived;
    sale.change = order.changeAmount;
    sale.discount = order.discount;
    sale.subtotal = order.subtotal;
    sale.total = order.totalAmount;
    return sale;
}

QList<CartItem> ReceiptActions::cartItemsOf(const QList<OrderLine>& lines)
{
    // Read once before the loop, so the lines of one receipt share the same creation time.
    const QDateTime now = Clock::current().now();
    QList<CartItem> items;
    items.reserve(lines.size());
    for (const OrderLine& line : lines) {
        CartItem item;
        item.product.id = line.productId;
        item.product.name = line.productName;
        item.product.salePrice = line.price;
        item.product.quantity = int(line.quantity);
        // A line stored without a type counts as "product".
        item.product.productType = line.type.isEmpty() ? QStringLiteral("product") : line.type;
        item.product.status = 1;
        item.product.createdOn = now;
        item.quantity = int(line.quantity);
        item.lineDiscount = line.lineDiscount;
        items.append(item);
    }
    return items;
}
