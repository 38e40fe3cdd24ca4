#pragma once

#include "core/documents/report_bundle.h"
#include "core/providers/report_reading.h"
#include "core/providers/report_table.h"
#include "core/providers/report_type.h"
#include "core/providers/result_guard.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

// The state holder behind the eight report screens and the report builder: the filters they share
// (date range, search text, sort key and direction, inventory category) and each report's rows and
// figures.
//
// Reports are computed on the database worker, from the reports' day sums (see reportLedger) and
// the lists, and kept; a getter reads what is kept and computes nothing. Only the active report is
// computed when it is asked for:
// - `loadAll` and `setDateRange` make every kept report stale and compute the active one (with
//   what its cards and note need: profit and loss also the sales revenue and the period's
//   purchases) under `isLoading`;
// - `setActiveReport` on a stale report computes it in the background under `isLoading` (started
//   from the event loop, so a `loadAll` or `setDateRange` that follows at once computes it once);
//   until it arrives its getters give what was kept before;
// - a load or range change overtakes every computation started before it: those write nothing.
// A search keystroke, a new sort or a category only narrows or reorders the active report's kept
// rows; another report is rearranged when it becomes active (or is packed by `reportBundle`).
// The first sort of a big report by a new column runs on a worker thread, from a copy of its rows
// (`isSorting`): until it ends the report shows the order it had, narrowed by what is typed
// meanwhile, and the sort key and direction read as asked. Its result is kept only while the rows
// are the same and the key is still wanted; whatever needs the final rows at once (a bundle, a
// pack, an export, another report named and this one again) sorts them then.
// Amounts are summed in whole cents; money and dates are written in English whatever the
// system's locale.
class ReportsProvider : public QObject
{
    Q_OBJECT

public:
    struct DateRange
    {
        QDateTime start; // 00:00:00.000 of the first day
        QDateTime end;   // 23:59:59.999 of the last day
    };

    explicit ReportsProvider(QObject* parent = nullptr);

    // A report of at least this many rows sorts by a new column on a worker thread.
    static constexpr qsizetype kBackgroundSortRows = 20000;

    bool isLoading() const { return m_isLoading; }
    // A sort by a new column runs on a worker thread (never for a load: see `isLoading`).
    bool isSorting() const { return m_pendingSort.has_value(); }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<DateRange>& range() const { return m_range; }
    const QString& search() const { return m_search; }
    const QString& sortKey() const { return m_sortKey; }
    bool sortAsc() const { return m_sortAsc; }
    const QString& inventoryCategory() const { return m_inventoryCategory; }
    const QStringList& categories() const { return m_snapshot.categories; }

    // Makes the stores the reports read ready; a failure is logged and tried again by the next load.
    QCoro::Task<void> init();
    // Reads every report anew for the applied range; never fails: a list that cannot be read
    // leaves its reports empty and is named in `error()`.
    QCoro::Task<void> loadAll();
    // Applies the calendar days of `start` and `end` and computes the reports for them.
    QCoro::Task<void> setDateRange(const QDateTime& start, const QDateTime& end);
    void setSearch(const QString& text);
    // The same key again flips the direction; another key sorts ascending by it.
    void setSort(const QString& key);
    void setInventoryCategory(const QString& category);
    // The report on display (a report screen, or the builder's chosen type). Screens name it
    // before they load: a load computes that report only. A stale report named here is computed
    // in the background.
    void setActiveReport(ReportType type);
    ReportType activeReport() const { return m_activeReport; }
    // The report's rows and figures belong to the applied range and the last load.
    bool isCurrent(ReportType type) const;

    // "1,234.50": grouped thousands, two decimals, a leading minus when negative, no currency sign.
    static QString money(double amount);

    // Sales.
    const ReportTable& salesTable() const { return m_snapshot.sales; }
    QList<QVariantMap> salesRows() const { return m_snapshot.sales.rows(); }
    QList<QStringList> salesExportRows() const;
    static QStringList salesHeaders();
    qint64 salesUnitsSold() const { return m_salesUnitsSold; }
    qint64 salesTotalCustomers() const { return m_snapshot.salesTotalCustomers; }
    qint64 salesTotalOrders() const { return m_snapshot.salesTotalOrders; }
    double salesTotalAmount() const;

    // Daily sales.
    const ReportTable& dailySalesTable() const { return m_snapshot.daily; }
    QList<QVariantMap> dailySalesRows() const { return m_snapshot.daily.rows(); }
    QList<QStringList> dailySalesExportRows() const;
    static QStringList dailySalesHeaders();
    double dailySalesAveragePerDay() const { return m_dailyAverage; }
    QString dailySalesBestDay() const { return m_dailyBestDay; }
    qint64 dailySalesDaysCovered() const { return m_snapshot.daily.size(); }

    // Inventory: every product, whatever the range.
    const ReportTable& inventoryTable() const { return m_snapshot.inventory; }
    QList<QVariantMap> inventoryRows() const { return m_snapshot.inventory.rows(); }
    QList<QStringList> inventoryExportRows() const;
    static QStringList inventoryHeaders();
    double inventoryTotalStockValue() const;
    qint64 inventoryLowStockCount() const { return m_snapshot.inventoryLowStockCount; }
    qint64 inventoryTotalProducts() const { return m_snapshot.inventoryTotalProducts; }

    // Invoices: "completed" and "paid", in any case, are paid.
    const ReportTable& invoiceTable() const { return m_snapshot.invoices; }
    QList<QVariantMap> invoiceRows() const { return m_snapshot.invoices.rows(); }
    QList<QStringList> invoiceExportRows() const;
    static QStringList invoiceHeaders();
    qint64 invoiceTotalCount() const { return m_snapshot.invoiceCount; }
    double invoiceTotalPaid() const;
    double invoiceOutstanding() const;

    // Profit and loss: a service line costs what checkout wrote on it; any other line the matched
    // product's purchase price now.
    const ReportTable& profitLossTable() const { return m_snapshot.profitLoss; }
    QList<QVariantMap> profitLossRows() const { return m_snapshot.profitLoss.rows(); }
    QList<QStringList> profitLossExportRows() const;
    static QStringList profitLossHeaders();
    double plCogs() const;
    double plGrossProfit() const;
    double plGrossMargin() const;

    // Purchases dated in range.
    const ReportTable& purchaseTable() const { return m_snapshot.purchases; }
    QList<QVariantMap> purchaseRows() const { return m_snapshot.purchases.rows(); }
    QList<QStringList> purchaseExportRows() const;
    static QStringList purchaseHeaders();
    qint64 purchaseTotalCount() const { return m_snapshot.purchaseTotalCount; }
    double purchaseTotalAmount() const;
    double purchaseTotalDue() const;

    // Suppliers, each credited with the purchases of every date that name it.
    const ReportTable& supplierTable() const { return m_snapshot.suppliers; }
    QList<QVariantMap> supplierRows() const { return m_snapshot.suppliers.rows(); }
    QList<QStringList> supplierExportRows() const;
    static QStringList supplierHeaders();
    qint64 supplierTotalCount() const { return m_snapshot.supplierTotalCount; }
    double supplierTotalPurchased() const;

    // Customers, matched to the orders in range by name.
    const ReportTable& customersTable() const { return m_snapshot.customers; }
    QList<QVariantMap> customersRows() const { return m_snapshot.customers.rows(); }
    QList<QStringList> customersExportRows() const;
    static QStringList customersHeaders();
    qint64 customersTotalCount() const { return m_snapshot.customersTotalCount; }
    double customersTotalRevenue() const;
    QString customersTopSpender() const { return m_topSpender; }

    // One report packed as the builder shows and exports it: its title, headers, export rows (as
    // filtered and sorted now), a one-line summary, the file base name and the number columns.
    ReportBundle reportBundle(ReportType type) const;
    // The same bundle, its rows written on a worker thread from a copy of the report's arranged
    // rows taken now: a year of invoices packs without holding the window, and filters or loads
    // that follow do not change what it packs.
    QCoro::Task<ReportBundle> packReport(ReportType type);

Q_SIGNALS:
    void changed();

private:
    // Makes every kept report stale and computes the active one.
    QCoro::Task<void> reload();
    QCoro::Task<void> compute(unsigned parts);
    // Starts computing what the active report lacks, when nothing under way brings it.
    void computeActive();
    // Narrows and orders one kept report by the shared filters and takes the figures that follow
    // its rows; the arrangement is kept until a filter or its rows change.
    void arrange(ReportType type) const;
    // Narrows and orders `type` by `key` and `ascending` and takes its figures.
    void arrangeBy(ReportType type, const QString& key, bool ascending) const;
    void arrangeActive();
    // The key and direction `type` is ordered by under the shared sort.
    std::pair<QString, bool> sortOf(ReportType type) const;
    // Sorts `type`'s rows by `key` on a worker thread, unless that sort is already under way.
    void sortInBackground(ReportType type, const QString& key, bool ascending);
    // Keeps the order a worker made when it still fits, and shows it when `type` is on display.
    void takeSorted(ReportType type, quint64 serial, ReportTable::Order order);
    // True while `type` waits for the sort under way by its current key, of its current rows.
    bool sortIsComing(ReportType type) const;
    // The report's kept table, arranged by the current filters.
    const ReportTable& arrangedTable(ReportType type) const;
    void resetData();
    // The bundle of the arranged report without its rows, and the kept table they are written from.
    ReportBundle bundleFrame(ReportType type) const;
    const ReportTable& tableOf(ReportType type) const { return keptTable(type); }
    ReportTable& keptTable(ReportType type) const;
    // The export rows of `table`'s view, written as `type`'s export writes them; reads `table` only.
    static QList<QStringList> exportRowsOf(ReportType type, const ReportTable& table);

    ResultGuard m_loads{this};
    bool m_initialized = false;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<DateRange> m_range;
    QString m_search;
    QString m_sortKey;
    bool m_sortAsc = true;
    QString m_inventoryCategory = QStringLiteral("All");
    ReportType m_activeReport = ReportType::sales;

    // Parts (reportReading::Part) not computed for the applied range and the last load, and parts
    // that computations of this load are bringing; how many of those are running.
    unsigned m_stale = reportReading::allParts;
    unsigned m_computing = 0;
    int m_running = 0;
    // The lists this load could not read.
    QStringList m_failed;

    // The kept rows; arranging them changes only which rows a getter shows and in what order.
    mutable reportReading::Snapshot m_snapshot;
    // Reports (one bit per ReportType) arranged by the current filters.
    mutable unsigned m_arranged = 0;
    mutable qint64 m_salesUnitsSold = 0;
    mutable double m_dailyAverage = 0;
    mutable QString m_dailyBestDay = QStringLiteral("-");
    mutable QString m_topSpender = QStringLiteral("-");

    // The last sort started on a worker thread, until its result arrives: the report, the key and
    // a copy of the rows it sorts (which keeps them known while the provider's own may be replaced).
    struct PendingSort
    {
        ReportType type;
        QString key;
        ReportTable rows;
        quint64 serial = 0;
    };
    std::optional<PendingSort> m_pendingSort;
    quint64 m_sortSerial = 0;
};
