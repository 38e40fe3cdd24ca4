#pragma once

#include <QList>
#include <QString>

// The tables of "varnekpos.db". Names and column declarations are fixed: the server conversions,
// the reports and every stored file rely on them. The numbered steps that create and extend them
// are in migrations.h.
namespace schema {

struct Table
{
    QString name;
    QString columns; // the column declarations between the parentheses of CREATE TABLE
};

// The nineteen tables of the shop, in creation order (`users` … `cash_transactions`).
const QList<Table>& shopTables();
// `held_carts` and `pending_deletes`: created on every open when missing.
const QList<Table>& queueTables();
// `order_lines` and `product_sales`: derived from the orders' stored lines (see SalesLedger).
const QList<Table>& derivedTables();

QString createStatement(const Table& table, bool ifNotExists);

} // namespace schema
