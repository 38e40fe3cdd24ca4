#pragma once

#include "core/models/receipt_item.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct Order;

// What a receipt prints: the sale's number and time as stored, its customer, lines and sums.
struct OrderData
{
    QString orderNumber;
    QDateTime date;
    QString customerName; // empty for a sale without a customer
    QList<ReceiptItem> items;
    double subtotal = 0;
    double discount = 0;
    double total = 0; // the amount charged
    QString paymentMethod;
    double cashReceived = 0;
    double change = 0;

    // A stored order: its number, time, sums and lines (each read by ReceiptItem::fromOrderLine);
    // no customer name reads "Walk in Customer". The order's stored tax is not used. Throws a
    // PosError when a line holds a value that is not a number.
    static OrderData fromOrder(const Order& order);

    bool operator==(const OrderData&) const = default;
};
