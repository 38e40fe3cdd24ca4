#pragma once

#include <QList>
#include <QString>

// The tables of "varnekpos.db", schema version 1. Names and column declarations are fixed: the
// server conversions, the reports and every stored file rely on them.
namespace schema {

constexpr int kVersion = 1;

struct Table
{
    QString name;
    QString columns; // the column declarations between the parentheses of CREATE TABLE
};

// The nineteen tables of the shop, in creation order (`users` … `cash_transactions`).
const QList<Table>& shopTables();
// `held_carts` and `pending_deletes`: created on every open when missing.
const QList<Table>& queueTables();

QString createStatement(const Table& table, bool ifNotExists);

} // namespace schema
