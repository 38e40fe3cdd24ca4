#pragma once

#include "core/models/order_line.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Keeps the tables derived from the orders' stored lines: `order_lines` (one row per line of every
// order) and `product_sales` (per product name, the quantity sold in all and the price of its
// newest sale), so reports and the dashboard read sums and best sellers without decoding every
// order. The orders' `items` text stays the one source: whoever writes an order row calls the
// ledger in the same transaction, and `rebuild` derives both tables anew from the stored orders.
//
// Runs on the database worker, inside the caller's transaction.
class SalesLedger
{
public:
    // Prepares the statements once, for any number of orders written through this ledger.
    explicit SalesLedger(QSqlDatabase& db);

    // Adds the lines of the stored order `orderId`, dated by its stored `createdOn` text.
    void addOrder(qint64 orderId, const QString& createdOn, const QList<OrderLine>& lines);
    // Takes out what the orders `orderIds` added; call it before their rows are replaced or deleted.
    void removeOrders(const QList<qint64>& orderIds);

    // Empties both tables and derives them from every stored order. An order whose items cannot be
    // read adds no line (it is logged); the others still count.
    static void rebuild(QSqlDatabase& db);

private:
    void insertLines(qint64 orderId, const QString& createdOn, const QList<OrderLine>& lines);
    void addSale(qint64 orderId, const QString& createdOn, qsizetype index, const OrderLine& line);

    QSqlDatabase& m_db;
    QSqlQuery m_insertLine;
    QSqlQuery m_addQuantity;
    QSqlQuery m_takeNewerPrice;
};
