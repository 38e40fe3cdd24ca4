/*
 * Builds orders, products and customers in memory with the fields a dashboard test varies as
 * parameters and the rest fixed. Nothing is stored here; the caller passes the records on. Dates
 * come from at() and order lines from line(), whose results go into order().
 */
#pragma once

#include "core/models/customer.h"
#include "core/models/order.h"
#include "core/models/product.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The records the home dashboard sums up (sales, products, customers) as tests write them.
namespace dashboard_records {

// Local time, with noon as the default hour, so a record given only a date lies well inside that
// local day and away from midnight.
inline QDateTime at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

inline OrderLine line(const QString& name, double price, qint64 quantity,
                      const QString& type = QStringLiteral("product"))
{
    // The same 0 is stored in the line and passed to lineTotal(), so the line's total agrees with
    // its other figures.
    return {std::nullopt, name, price, quantity, 0, OrderLine::lineTotal(price, quantity, 0), type};
}

// A cash sale of `total` (no tax, no discount).
inline Order order(const QString& number, const QDateTime& createdOn, double total, QList<OrderLine> lines,
                   const QString& status, std::optional<QString> customer)
{
    Order record;
    record.orderNumber = number;
    record.customerName = std::move(customer);
    record.items = std::move(lines);
    // Taken as given and not summed from the lines, so a test that needs the two to agree must
    // pass matching figures.
    record.totalAmount = total;
    record.subtotal = total;
    record.paymentMethod = QStringLiteral("Cash");
    record.status = status;
    record.createdOn = createdOn;
    return record;
}

inline Product product(const QString& name, int quantity, int alert,
                       const QString& category = QStringLiteral("Grocery"))
{
    Product record;
    record.name = name;
    record.sku = QStringLiteral("SKU-") + name;
    record.category = category;
    record.salePrice = 100;
    record.quantity = quantity;
    record.quantityAlert = alert;
    record.status = 1;
    record.createdOn = at(2026, 1, 2);
    return record;
}

inline Customer customer(const QString& first, const QString& last, std::optional<QString> email,
                         const QDateTime& created)
{
    Customer record;
    record.firstName = first;
    record.lastName = last;
    record.email = std::move(email);
    record.createdOn = created;
    return record;
}

} // namespace dashboard_records
