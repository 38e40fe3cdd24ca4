#pragma once

#include "core/providers/report_table.h"
#include "core/providers/report_type.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

#include <optional>

// What the reports show for one range, read in one job on the database worker: each report's rows
// and the figures that do not follow the search. Amounts are summed in whole cents.
namespace reportReading {

// The calendar days of a range, both included: from 00:00 of `first` to the last millisecond of
// `last`, in local time.
struct Days
{
    QDate first;
    QDate last;
};

// What one read computes; each report needs some of them (`partsOf`).
enum Part : unsigned {
    inventoryPart = 1,     // inventory rows, its three figures, the categories
    salesLinesPart = 2,    // sales rows per product name
    salesCardsPart = 4,    // the orders' total, count and distinct customers
    dailyPart = 8,         // the day rows
    invoicesPart = 16,     // invoice rows, count, paid and outstanding
    customersPart = 32,    // customer rows, count and revenue
    purchasesPart = 64,    // purchase rows in range and their figures
    suppliersPart = 128,   // supplier rows and figures
    profitLinesPart = 256, // profit-and-loss rows per product name, COGS
    allParts = 511,
};

// The parts a report shows: its rows and every figure of its cards and note line.
unsigned partsOf(ReportType type);

struct Snapshot
{
    // The parts this snapshot holds.
    unsigned parts = 0;

    ReportTable sales;
    ReportTable daily;
    ReportTable inventory;
    ReportTable invoices;
    ReportTable profitLoss;
    ReportTable purchases;
    ReportTable suppliers;
    ReportTable customers;

    qint64 salesTotalCents = 0;
    qint64 salesTotalOrders = 0;
    qint64 salesTotalCustomers = 0;
    qint64 invoiceCount = 0;
    qint64 invoicePaidCents = 0;
    qint64 invoiceOutstandingCents = 0;
    qint64 cogsCents = 0;
    qint64 inventoryTotalProducts = 0;
    qint64 inventoryLowStockCount = 0;
    qint64 inventoryStockValueCents = 0;
    qint64 purchaseTotalCount = 0;
    qint64 purchaseTotalCents = 0;
    qint64 purchaseDueCents = 0;
    qint64 supplierTotalCount = 0;
    qint64 supplierTotalPurchasedCents = 0;
    qint64 customersTotalCount = 0;
    qint64 customersRevenueCents = 0;

    // "All", then each distinct non-empty product category in first-seen order.
    QStringList categories;
    // The lists that could not be read, in load order: products, orders, purchases, suppliers,
    // customers.
    QStringList failed;
};

// Empty tables with each report's fields.
Snapshot empty();
// Reads the `parts` for `range` (every date when none). The day sums are brought up to date first.
Snapshot read(QSqlDatabase& db, const std::optional<Days>& range, unsigned parts);
// Moves the parts `from` holds into `into`, leaving its other parts as they are; the rows they
// replace are freed on a pool thread.
void take(Snapshot& into, Snapshot&& from);

// A day as the reports write it: "05 Jan 2026", in English whatever the system's locale.
QString dayLabel(const QDate& day);
// Half a cent away from zero, as a receipt shows the amount.
qint64 cents(double amount);

} // namespace reportReading
