#pragma once

#include <QSqlDatabase>
#include <QString>

// Day sums of the orders kept beside them for the reports, so a report over a year reads a few
// hundred day rows (and one row per product name and day) instead of every order's JSON lines:
//
// - `report_days`: per day, the orders, their total, the cash and card parts, the newest time;
// - `report_day_lines`: per day and line name (`report_names`), the lines' quantity, total, the
//   quantity priced at the product's cost, the cost written on service lines, and the key of the
//   line met first walking the orders newest first;
// - `report_day_customers`: per day and customer (key and name), the orders, total, newest time.
//
// Only orders stored with a plain local time ("2026-03-05T10:00:00.000", the form every store
// writes) are summed; their day is the date written in the text, whatever the machine's time
// zone, so a change of zone never makes a row stale. A time with "Z" or an offset, or of any other
// form, is read from the order itself at report time (an index finds those few rows).
//
// Triggers on `orders` keep the sums in step inside the writing statement's transaction, whoever
// writes: an insert adds to its day; a delete, a replacement or an edit of a summed field marks
// the days concerned in `report_dirty_days`, and `refresh` sums those days again from the orders.
// The sums are whole cents, each order's or line's amount rounded before it is added.
namespace reportLedger {

// An SQL condition: `column` holds a plain local time of a real day and time.
QString plainTime(const QString& column);
// The cheap half of `plainTime` (the form only), for reads that check the rest with `isPlainTime`.
QString plainForm(const QString& column);
// `plainTime` of a text, in C++.
bool isPlainTime(const QString& text);
// An SQL expression: the day written in a plain time, as the number yyyymmdd.
QString dayNumber(const QString& column);

// One row per line of the orders that `orders` gives (a FROM item with the columns `oid`, `created`
// and `items`): oid, created, lineIndex, name, qty, cents, cost. Lines are read leniently: the
// name as text ('' when missing), the quantity cut toward zero or a text read as a whole number,
// the total a number or a text read as a decimal, else 0; `cost` (whole cents) only on a service
// line that carries a number, else NULL.
QString linesOf(const QString& orders);
// The key of a line of `linesOf`: greater for the line met first walking orders newest first.
QString lineKey(const QString& lines);

// Creates the tables, the index of the other times and the triggers, and sums every stored order.
void install(QSqlDatabase& db);
// Sums again the days marked since the last refresh. Runs inside the caller's transaction.
void refresh(QSqlDatabase& db);

// For a bulk write that keeps the sums in step by itself, inside the caller's transaction: the
// triggers on `orders` taken off, then put back as `install` creates them. With them off, a DELETE
// of every order is one truncation of the table rather than a trigger run per row; a write made
// meanwhile changes no sum and marks no day.
void dropTriggers(QSqlDatabase& db);
void createTriggers(QSqlDatabase& db);
// Empties the sums, the names and the marked days: the ledger of a file without orders. Runs inside
// the caller's transaction.
void clear(QSqlDatabase& db);
// Sums every stored order again into an emptied ledger, the names numbered afresh. Runs inside the
// caller's transaction.
void rebuild(QSqlDatabase& db);

} // namespace reportLedger
