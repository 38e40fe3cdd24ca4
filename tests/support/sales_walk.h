/*
 * Computes the rows of the two derived sales tables from a list of orders and reads the stored
 * rows in the same text form, so a test can compare the lists directly. `expectedLines` pairs with
 * `storedLines` and `expectedSales` with `storedSales`. All four sort their result, because the
 * queries ask for no order; duplicates are kept, so a row stored twice shows as a difference.
 */
#pragma once

#include "core/models/date_text.h"
#include "core/models/order.h"
#include "core/services/database/db_connection.h"
#include "core/services/database/sql.h"
#include "core/services/order_service.h"
#include "support/await.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The derived sales tables as the stored orders say they should be: every line of every order
// (`order_lines`), and per product name the quantity sold and the price of the line met first when
// the orders are walked newest first (`product_sales`). Rows are compared as texts.
namespace sales_walk {

// Shared by both sides, so a change of format cannot make them disagree. Doubles take the default
// six significant digits: 1234.567 becomes 1234.57 on either side.
inline QString lineText(qint64 orderId, qsizetype index, const QString& createdOn, const OrderLine& line)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
        .arg(orderId)
        .arg(index)
        .arg(createdOn, line.productId ? QString::number(*line.productId) : QStringLiteral("null"), line.productName)
        .arg(line.quantity)
        .arg(line.price)
        .arg(line.lineDiscount)
        .arg(line.total)
        .arg(line.type);
}

// Walks getAllOrders (newest first).
inline QStringList expectedLines(const QList<Order>& newestFirst)
{
    // The index restarts at 0 for each order and blank product names are kept here, unlike in
    // `expectedSales`. Orders must have been stored, as their id is dereferenced.
    QStringList lines;
    for (const Order& order : newestFirst)
        for (qsizetype i = 0; i < order.items.size(); ++i)
            lines << lineText(*order.id, i, dates::toIso(order.createdOn), order.items.at(i));
    lines.sort();
    return lines;
}

// Needs the orders newest first, because the first line met sets the price. If the newest order
// has 2 Tea at 5 and an older one 3 Tea at 4, the result is "Tea|5|5": quantity 2 + 3, price from
// the newest.
inline QStringList expectedSales(const QList<Order>& newestFirst)
{
    QStringList names;
    QHash<QString, qint64> quantity;
    QHash<QString, double> price;
    for (const Order& order : newestFirst) {
        for (const OrderLine& line : order.items) {
            if (line.productName.isEmpty())
                continue;
            // Has to come before the addition below, which inserts the name and would make it look
            // already seen.
            if (!quantity.contains(line.productName)) {
                names << line.productName;
                price.insert(line.productName, line.price);
            }
            quantity[line.productName] += line.quantity;
        }
    }
    QStringList sales;
    for (const QString& name : names)
        sales << QStringLiteral("%1|%2|%3").arg(name).arg(quantity.value(name)).arg(price.value(name));
    sales.sort();
    return sales;
}

inline QStringList storedLines(const DbHandle& db)
{
    return await(db->run([](QSqlDatabase& c) {
        QStringList lines;
        QSqlQuery query = sql::exec(c, QStringLiteral("SELECT orderId, lineIndex, createdOn, productId, productName, "
                                                      "quantity, price, lineDiscount, total, type FROM order_lines"));
        while (query.next()) {
            OrderLine line;
            // A NULL id stays unset and is rendered as "null"; converting it would give 0 and look
            // like a real product id.
            if (!query.value(3).isNull())
                line.productId = query.value(3).toLongLong();
            line.productName = query.value(4).toString();
            line.quantity = query.value(5).toLongLong();
            line.price = query.value(6).toDouble();
            line.lineDiscount = query.value(7).toDouble();
            line.total = query.value(8).toDouble();
            line.type = query.value(9).toString();
            lines << lineText(query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString(),
                              line);
        }
        lines.sort();
        return lines;
    }));
}

inline QStringList storedSales(const DbHandle& db)
{
    return await(db->run([](QSqlDatabase& c) {
        QStringList sales;
        QSqlQuery query = sql::exec(c, QStringLiteral("SELECT productName, quantity, price FROM product_sales"));
        // The format must stay the same as in `expectedSales`, name, quantity and price, since the
        // two lists are compared as text.
        while (query.next())
            sales << QStringLiteral("%1|%2|%3")
                         .arg(query.value(0).toString())
                         .arg(query.value(1).toLongLong())
                         .arg(query.value(2).toDouble());
        sales.sort();
        return sales;
    }));
}

} // namespace sales_walk
