/*
 * Builds the data of a receipt from a stored order, copying the sums instead of recalculating
 * them.
 */
#include "core/models/order_data.h"

#include "core/models/order.h"

OrderData OrderData::fromOrder(const Order& order)
{
    OrderData data;
    data.orderNumber = order.orderNumber;
    data.date = order.createdOn;
    data.customerName = order.customerName.value_or(QString());
    if (data.customerName.isEmpty())
        data.customerName = QStringLiteral("Walk in Customer");
    // Lines are handed over in their stored JSON form, so renaming a key in OrderLine::toJson also
    // affects receipts.
    for (const OrderLine& line : order.items)
        data.items.append(ReceiptItem::fromOrderLine(line.toJson().toVariantMap()));
    data.subtotal = order.subtotal;
    data.discount = order.discount;
    data.total = order.totalAmount;
    data.paymentMethod = order.paymentMethod;
    data.cashReceived = order.cashReceived;
    data.change = order.changeAmount;
    return data;
}
