/*
 * Holds the report data for one date range and serves it as tables, totals and export rows. A load
 * goes through compute, which reads the parts asked for in a database job, hands them to
 * m_snapshot and arranges the report on display; other reports are arranged when they are needed.
 * Bit masks keep track: m_stale and m_computing hold data parts, m_arranged holds one bit per
 * report. Invalidating m_loads makes earlier jobs drop their results. Large sorts run on a worker
 * and are matched back by serial number, key and rows.
 */
#include "core/providers/reports_provider.h"

#include "core/logging.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/in_pieces.h"
#include "core/services/database/database_service.h"
#include "core/session_events.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

using reportReading::Days;

// The bit comes from the enumerator's position: sales is 1, inventory 2, purchase 4, up to 128 for
// dailySales. These bits belong to m_arranged and must not be mixed with the part bits of m_stale
// and m_computing.
unsigned reportBit(ReportType type)
{
    return 1u << unsigned(type);
}

// Sums are kept in whole cents and divided only here, so 12345 gives 123.45 and adding up many
// rows gathers no rounding drift.
double amount(qint64 cents)
{
    return double(cents) / 100.0;
}

// The initial range: today and the 30 calendar days before it.
ReportsProvider::DateRange rangeOf(const QDate& first, const QDate& last)
{
    // Widens the two dates to whole local days, 00:00:00.000 to 23:59:59.999. setDateRange uses it
    // too, so a time of day passed there is dropped.
    return {QDateTime(first, QTime(0, 0), Qt::LocalTime), QDateTime(last, QTime(23, 59, 59, 999), Qt::LocalTime)};
}

// QString::number ignores the locale and writes no group separators: 12500 stays 12500, while
// money would write commas.
QString number(const ReportTable::Cell& value)
{
    return QString::number(value.toLongLong());
}

QString percent(double value)
{
    // A fixed English format, whatever locale the machine uses, so exports read the same
    // everywhere.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(value, 'f', 1);
    // The English locale groups digits, so 1234.5 is first written as 1,234.5; without the
    // separator it becomes 1234.5%.
    text.remove(english.groupSeparator());
    return text + QLatin1Char('%');
}

// Export rows: each field of the view's rows written by `write`, a long view in pieces at once.
template <typename Write> QList<QStringList> exportRows(const ReportTable& table, Write write)
{
    // Each call covers the half-open range from first to last and fills a list of its own; the
    // shared table is only read.
    std::vector<QList<QStringList>> pieces = inPieces(table.size(), [&table, &write](qsizetype first, qsizetype last) {
        QList<QStringList> rows;
        rows.reserve(last - first);
        for (qsizetype i = first; i < last; ++i)
            rows.append(write(table.row(i)));
        return rows;
    });
    // A single piece is handed over whole, without moving its rows into a second list.
    if (pieces.size() == 1)
        return std::move(pieces.front());
    QList<QStringList> rows;
    rows.reserve(table.size());
    // Joined in the order received, which has to be row order for the export to match the view.
    for (QList<QStringList>& piece : pieces)
        rows.append(std::move(piece));
    return rows;
}

} // namespace

// Starts with an empty snapshot and a range from 30 days ago through today (on 31 March it begins
// on 1 March), so the getters have something to read before the first load. No load is started
// here.
ReportsProvider::ReportsProvider(QObject* parent) : QObject(parent), m_snapshot(reportReading::empty())
{
    const QDate today = Clock::current().now().toLocalTime().date();
    m_range = rangeOf(today.addDays(-30), today);
    arrangeActive();
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &ReportsProvider::resetData);
}

// Remembers only success: a failure is logged and the next call tries again. compute does not
// depend on the outcome, as it awaits the database itself and turns a failure there into an error
// message.
QCoro::Task<void> ReportsProvider::init()
{
    if (m_initialized)
        co_return;
    // The provider can be destroyed while the coroutine is suspended, so after the wait its member
    // is reached only through this guarded pointer.
    QPointer<ReportsProvider> self(this);
    try {
        auto opening = DatabaseService::instance().database();
        co_await std::move(opening);
        if (self)
            self->m_initialized = true;
    } catch (const std::exception& error) {
        qCWarning(lcDatabase).noquote() << QStringLiteral("❌ ReportsProvider init failed: ") + PosError::textOf(error);
    }
}

QCoro::Task<void> ReportsProvider::loadAll()
{
    return reload();
}

QCoro::Task<void> ReportsProvider::setDateRange(const QDateTime& start, const QDateTime& end)
{
    // Must be set before reload: compute starts running inside that call and copies the range
    // before its first wait.
    m_range = rangeOf(start.date(), end.date());
    return reload();
}

// Begins a new load. All parts become stale, but only those of the active report are read now; the
// rest are read once a report that needs them is chosen.
QCoro::Task<void> ReportsProvider::reload()
{
    m_loads.invalidate();
    // The counters can restart at zero because a compute with an outdated ticket returns before it
    // would decrement them.
    m_running = 0;
    m_computing = 0;
    m_stale = reportReading::allParts;
    m_failed.clear();
    m_error.reset();
    return compute(reportReading::partsOf(m_activeReport));
}

void ReportsProvider::setActiveReport(ReportType type)
{
    // The report on display named again keeps waiting for a sort under way; another one, or this
    // one again after another, is arranged at once.
    const bool again = type == m_activeReport;
    m_activeReport = type;
    if (again)
        arrangeActive();
    else if (!(m_arranged & reportBit(type)))
        arrange(type);
    // Looks for parts that are needed, stale and not yet on their way. With needed 011, stale 110
    // and computing 100 in binary, 010 is left and a compute is due.
    if (reportReading::partsOf(type) & m_stale & ~m_computing) {
        // Computed from the event loop: a load that follows at once brings it instead.
        m_isLoading = true;
        // The provider is the timer's context object, so the call is dropped if the provider is
        // destroyed first.
        QTimer::singleShot(0, this, [this] {
            computeActive();
            // If the user went back to a current report before the timer fired, computeActive
            // starts nothing. No compute will then end and lower the loading flag, so it is
            // lowered here.
            if (m_running == 0 && m_isLoading) {
                m_isLoading = false;
                Q_EMIT changed();
            }
        });
    }
    Q_EMIT changed();
}

// Says nothing about success: parts whose read failed also count as delivered, and the failure
// shows in m_error instead.
bool ReportsProvider::isCurrent(ReportType type) const
{
    return (reportReading::partsOf(type) & m_stale) == 0;
}

// Can be called at any time, since parts under way are left out. The task is not awaited; a QCoro
// task starts at once and its coroutine goes on after the task object is gone.
void ReportsProvider::computeActive()
{
    const unsigned missing = reportReading::partsOf(m_activeReport) & m_stale & ~m_computing;
    if (missing == 0)
        return;
    auto computing = compute(missing);
    Q_UNUSED(computing);
}

// The `parts` for the applied range in one job; a newer load or range makes this one write
// nothing, and the loading state falls when the last computation of the newest load ends.
QCoro::Task<void> ReportsProvider::compute(unsigned parts)
{
    // The ticket, counter and mask are set before the first wait, so a computeActive right after
    // this call already sees these parts as under way.
    const ResultGuard::Ticket ticket = m_loads.ticket();
    ++m_running;
    m_computing |= parts;
    m_isLoading = true;
    Q_EMIT changed();

    // The days go to the job by value, so a later setDateRange cannot change what a running job
    // reads.
    std::optional<Days> days;
    if (m_range)
        days = Days{m_range->start.date(), m_range->end.date()};
    auto initialising = init();
    co_await std::move(initialising);
    // After a reload or reset during the wait, the counters belong to the newer load, so this one
    // leaves without touching them.
    if (!ticket.isCurrent())
        co_return;

    reportReading::Snapshot snapshot;
    try {
        auto opening = DatabaseService::instance().database();
        const DbHandle db = co_await std::move(opening);
        // The callback captures copies only, so the job needs neither the provider nor its
        // members.
        auto reading =
            db->run([days, parts](QSqlDatabase& connection) { return reportReading::read(connection, days, parts); });
        snapshot = co_await std::move(reading);
    } catch (const std::exception& error) {
        qCWarning(lcDatabase).noquote() << QStringLiteral("❌ ReportsProvider load failed: ") + PosError::textOf(error);
        // An exception counts as a failure of all five lists. The parts are still reported as
        // delivered; left stale, they would be requested again by computeActive below, over and
        // over while the database fails.
        snapshot = reportReading::empty();
        snapshot.parts = parts;
        snapshot.failed = {QStringLiteral("products"), QStringLiteral("orders"), QStringLiteral("purchases"),
                           QStringLiteral("suppliers"), QStringLiteral("customers")};
    }
    if (!ticket.isCurrent())
        co_return;
    // Read now, because the snapshot is moved from before the masks are updated.
    const unsigned delivered = snapshot.parts;
    // The lists this load could not read, over all its computations, in load order.
    for (const QString& name : std::as_const(snapshot.failed))
        if (!m_failed.contains(name))
            m_failed.append(name);
    // Computations can end in any order, so the message is rebuilt in a fixed one: if customers
    // failed first and products later, it still says "products, customers".
    QStringList failed;
    for (const char* name : {"products", "orders", "purchases", "suppliers", "customers"})
        if (m_failed.contains(QLatin1String(name)))
            failed.append(QLatin1String(name));
    if (failed.isEmpty())
        m_error.reset();
    else
        m_error = QStringLiteral("Could not load: ") + failed.join(QStringLiteral(", ")) +
                  QStringLiteral(". Please try again.");
    reportReading::take(m_snapshot, std::move(snapshot));
    // Both masks must be updated before computeActive runs below: a part still stale but no longer
    // computing would be read again.
    m_stale &= ~delivered;
    m_computing &= ~delivered;
    --m_running;
    m_isLoading = m_running > 0;
    // A report that draws on a delivered part loses its arranged bit, even if its other parts are
    // unchanged. Only the active one is arranged again here.
    for (ReportType type : reportType::all())
        if (reportReading::partsOf(type) & delivered)
            m_arranged &= ~reportBit(type);
    arrangeActive();
    // The active report may have changed while this one was computed.
    computeActive();
    Q_EMIT changed();
}

// The search text is shared by all reports, so every arranged bit is cleared, while the work is
// done only for the report on display.
void ReportsProvider::setSearch(const QString& text)
{
    m_search = text;
    m_arranged = 0;
    arrangeActive();
    Q_EMIT changed();
}

// The same key again reverses the direction; a new key starts ascending. Key and direction are
// shared by the reports, hence the full reset of m_arranged.
void ReportsProvider::setSort(const QString& key)
{
    if (key == m_sortKey) {
        m_sortAsc = !m_sortAsc;
    } else {
        m_sortKey = key;
        m_sortAsc = true;
    }
    m_arranged = 0;
    const auto [sortKey, ascending] = sortOf(m_activeReport);
    const ReportTable& table = tableOf(m_activeReport);
    // A worker is used only for a large table that already has an order to show in the meantime.
    // In that case arrangeActive below finds the sort pending and keeps the present order;
    // otherwise it sorts right here.
    if (table.computedCount() >= kBackgroundSortRows && table.isOrdered() && table.needsSort(sortKey))
        sortInBackground(m_activeReport, sortKey, ascending);
    arrangeActive();
    Q_EMIT changed();
}

// Returns at once; the result arrives in takeSorted. Only the latest request is remembered in
// m_pendingSort, and an earlier worker is not cancelled but runs to its end.
void ReportsProvider::sortInBackground(ReportType type, const QString& key, bool ascending)
{
    const ReportTable& table = tableOf(type);
    // The direction is not compared, because takeSorted arranges by the one in force when the sort
    // ends.
    if (m_pendingSort && m_pendingSort->type == type && m_pendingSort->key == key &&
        table.holdsRowsOf(m_pendingSort->rows))
        return;
    const quint64 serial = ++m_sortSerial;
    // Keeps a copy of the table, so that holdsRowsOf can later tell whether the rows being sorted
    // are still the current ones.
    m_pendingSort = PendingSort{type, key, table, serial};
    // The watcher reports from the event loop, never from within this call, and goes with the
    // provider.
    auto* watcher = new QFutureWatcher<ReportTable::Order>(this);
    // Connected before setFuture, so the end of even a very quick sort is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, type, serial] {
        // Deletion waits for the event loop, so the result can still be read on the next line.
        watcher->deleteLater();
        takeSorted(type, serial, watcher->result());
    });
    // The copy shares the kept rows, which nothing writes to once computed; the worker only reads it.
    watcher->setFuture(
        QtConcurrent::run([rows = ReportTable(table), key, ascending] { return rows.sorted(key, ascending); }));
}

// An order that is not from the newest request can still be used if its key fits. After sorting by
// name, price and name again, the first name sort may end first and is taken, while the third
// request stays pending.
void ReportsProvider::takeSorted(ReportType type, quint64 serial, ReportTable::Order order)
{
    const bool ended = m_pendingSort && m_pendingSort->serial == serial;
    if (ended)
        m_pendingSort.reset();
    // Rows replaced meanwhile, another key asked for, or the report sorted at once by a bundle or
    // an export: nothing is written.
    const bool kept = sortOf(type).first == order.key() && keptTable(type).takeOrder(std::move(order));
    // Arranged by the search, category and direction in force now.
    const bool shown = kept && type == m_activeReport && !(m_arranged & reportBit(type));
    if (shown)
        arrange(type);
    // Also announced when the awaited sort ended without being shown, since sortIsComing can
    // change its answer at that moment.
    if (ended || shown)
        Q_EMIT changed();
}

// The pending sort counts only while it still fits the key in force and the current rows. Once a
// new key or load has overtaken it, this returns false and the report is arranged at once instead
// of waiting.
bool ReportsProvider::sortIsComing(ReportType type) const
{
    if (!m_pendingSort || m_pendingSort->type != type)
        return false;
    const ReportTable& table = tableOf(type);
    return m_pendingSort->key == sortOf(type).first && table.holdsRowsOf(m_pendingSort->rows) && table.isOrdered() &&
           table.needsSort(m_pendingSort->key);
}

// Arranging, background sorting and takeSorted all ask here instead of reading m_sortKey, so the
// default of the daily report holds in each of them.
std::pair<QString, bool> ReportsProvider::sortOf(ReportType type) const
{
    // Without a sort key the days stand newest first.
    if (type == ReportType::dailySales && m_sortKey.isEmpty())
        return {QStringLiteral("date"), false};
    return {m_sortKey, m_sortAsc};
}

// Only the inventory bit is cleared, as the category filters no other table. With another report
// on display, the filter takes effect when inventory is next arranged.
void ReportsProvider::setInventoryCategory(const QString& category)
{
    m_inventoryCategory = category;
    m_arranged &= ~reportBit(ReportType::inventory);
    arrangeActive();
    Q_EMIT changed();
}

// Filled from the right: 1234.5 becomes 123450 cents, put as 0, 5, point, 4, 3, 2, comma, 1, and
// reads 1,234.50.
QString ReportsProvider::money(double amount)
{
    // Whole cents first, so -0.001 does not show as -0.00; then written digit by digit as English
    // writes them (a year of rows writes this hundreds of thousands of times).
    const qint64 cents = reportReading::cents(amount);
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart.
    quint64 rest = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    // Large enough for any qint64: 17 digits before the point, 5 commas, the point, 2 decimals and
    // a sign make 26.
    char16_t text[32];
    qsizetype at = 32;
    const auto put = [&text, &at](char c) { text[--at] = char16_t(c); };
    put(char('0' + rest % 10));
    rest /= 10;
    put(char('0' + rest % 10));
    rest /= 10;
    put('.');
    int digits = 0;
    // Runs at least once, so 5 cents become 0.05 and not .05.
    do {
        // The comma goes in before the 4th, 7th and later digits counted from the right, so 999
        // gets none.
        if (digits > 0 && digits % 3 == 0)
            put(',');
        put(char('0' + rest % 10));
        rest /= 10;
        ++digits;
    } while (rest > 0);
    if (cents < 0)
        put('-');
    // The constructor copies the characters, so the local buffer may end with this call.
    return QString(reinterpret_cast<const QChar*>(text + at), 32 - at);
}

void ReportsProvider::arrangeActive()
{
    if (m_arranged & reportBit(m_activeReport))
        return;
    if (sortIsComing(m_activeReport)) {
        // Until the sort under way ends, the search and category narrow the order shown now; the
        // report stays to be arranged.
        const ReportTable& table = tableOf(m_activeReport);
        // A copy, so the key passed on stays the same while arrangeBy changes the table it came
        // from.
        const QString shownKey = table.orderKey();
        // Calls arrangeBy directly, because arrange would set the bit and takeSorted would then
        // not show the new order.
        arrangeBy(m_activeReport, shownKey, table.orderAscending());
        return;
    }
    arrange(m_activeReport);
}

// Const, because the view and the figures drawn from it are filled on demand for const callers
// such as the exports.
void ReportsProvider::arrange(ReportType type) const
{
    m_arranged |= reportBit(type);
    const auto [key, ascending] = sortOf(type);
    arrangeBy(type, key, ascending);
}

// Sorts on the calling thread even if a background sort is pending, so an export never gets the
// interim order. takeSorted later finds the bit set and does not arrange again.
const ReportTable& ReportsProvider::arrangedTable(ReportType type) const
{
    if (!(m_arranged & reportBit(type)))
        arrange(type);
    return tableOf(type);
}

// Besides ordering and filtering one table, this recomputes the figures that depend on the rows in
// view: units sold, best day, daily average and top spender. The cent totals in the snapshot are
// left alone and so do not follow the search.
void ReportsProvider::arrangeBy(ReportType type, const QString& key, bool asc) const
{
    switch (type) {
    case ReportType::sales:
        m_snapshot.sales.arrange(key, asc, m_search);
        m_salesUnitsSold = 0;
        for (qsizetype i = 0; i < m_snapshot.sales.size(); ++i)
            m_salesUnitsSold += m_snapshot.sales.row(i).cell(4).toLongLong();
        break;
    case ReportType::dailySales: {
        m_snapshot.daily.arrange(key, asc, m_search);
        qint64 dailyCents = 0;
        // Starts below zero so that the first row is taken. The strict comparison keeps the
        // earlier row on a tie: totals of 0, 500 and 500 pick the second row, so the winner among
        // equal days can change with the sort.
        qint64 bestCents = -1;
        m_dailyBestDay = QStringLiteral("-");
        for (qsizetype i = 0; i < m_snapshot.daily.size(); ++i) {
            const qint64 total = reportReading::cents(m_snapshot.daily.row(i).cell(3).toDouble());
            dailyCents += total;
            if (total > bestCents) {
                bestCents = total;
                m_dailyBestDay = m_snapshot.daily.row(i).cell(1).toString();
            }
        }
        // Without a day above zero there is no best day, and the dash returns.
        if (bestCents <= 0)
            m_dailyBestDay = QStringLiteral("-");
        // Divides by the days in view, not by the length of the range: 3 rows totalling 10000
        // cents give about 33.33.
        m_dailyAverage = m_snapshot.daily.size() == 0 ? 0.0 : amount(dailyCents) / double(m_snapshot.daily.size());
        break;
    }
    case ReportType::inventory: {
        // A category no longer offered counts as "All", as the drop-down shows it.
        const bool anyCategory =
            m_inventoryCategory == QLatin1String("All") || !m_snapshot.categories.contains(m_inventoryCategory);
        // The filter gets its own copy, independent of later changes to the member.
        const QString category = m_inventoryCategory;
        m_snapshot.inventory.arrange(
            key, asc, m_search,
            [anyCategory, category](const ReportTable::Row& row) {
                return anyCategory || row.cell(2).toString() == category;
            },
            anyCategory ? QString() : category);
        break;
    }
    case ReportType::invoice:
        m_snapshot.invoices.arrange(key, asc, m_search);
        break;
    case ReportType::profitLoss:
        m_snapshot.profitLoss.arrange(key, asc, m_search);
        break;
    case ReportType::purchase:
        m_snapshot.purchases.arrange(key, asc, m_search);
        break;
    case ReportType::supplier:
        m_snapshot.suppliers.arrange(key, asc, m_search);
        break;
    case ReportType::customers: {
        m_snapshot.customers.arrange(key, asc, m_search);
        // Same rule as for the best day: the earlier row wins a tie, and no spending above zero
        // leaves the dash.
        qint64 bestSpent = -1;
        m_topSpender = QStringLiteral("-");
        for (qsizetype i = 0; i < m_snapshot.customers.size(); ++i) {
            const qint64 spent = reportReading::cents(m_snapshot.customers.row(i).cell(4).toDouble());
            if (spent > bestSpent) {
                bestSpent = spent;
                m_topSpender = m_snapshot.customers.row(i).cell(0).toString();
            }
        }
        if (bestSpent <= 0)
            m_topSpender = QStringLiteral("-");
        break;
    }
    }
}

// Goes back to the starting range, search, sort and category when the tenant's data is reset, but
// keeps the active report. Invalidating the tickets first keeps a running compute from writing old
// rows into the new snapshot. It starts no load itself.
void ReportsProvider::resetData()
{
    m_loads.invalidate();
    m_running = 0;
    m_computing = 0;
    m_stale = reportReading::allParts;
    m_failed.clear();
    // Makes the next init ask for the database again.
    m_initialized = false;
    m_isLoading = false;
    m_error.reset();
    const QDate today = Clock::current().now().toLocalTime().date();
    m_range = rangeOf(today.addDays(-30), today);
    m_search.clear();
    m_sortKey.clear();
    m_sortAsc = true;
    m_inventoryCategory = QStringLiteral("All");
    // Must come before arrangeActive, so that the figures of the active report are drawn from the
    // new snapshot and not from the old rows.
    m_snapshot = reportReading::empty();
    m_pendingSort.reset();
    m_arranged = 0;
    arrangeActive();
    Q_EMIT changed();
}

// Like the other money totals below, this comes from the snapshot's cent sums, so search and sort
// do not change it.
double ReportsProvider::salesTotalAmount() const
{
    return amount(m_snapshot.salesTotalCents);
}

double ReportsProvider::inventoryTotalStockValue() const
{
    return amount(m_snapshot.inventoryStockValueCents);
}

double ReportsProvider::invoiceTotalPaid() const
{
    return amount(m_snapshot.invoicePaidCents);
}

double ReportsProvider::invoiceOutstanding() const
{
    return amount(m_snapshot.invoiceOutstandingCents);
}

double ReportsProvider::plCogs() const
{
    return amount(m_snapshot.cogsCents);
}

// Subtracted in whole cents before the conversion: 10010 less 9990 is exactly 20 cents.
double ReportsProvider::plGrossProfit() const
{
    return amount(m_snapshot.salesTotalCents - m_snapshot.cogsCents);
}

double ReportsProvider::plGrossMargin() const
{
    // Avoids a division by zero when nothing was sold. Otherwise the result is a percentage: 20000
    // cents of revenue and 15000 of cost give 25.
    if (m_snapshot.salesTotalCents <= 0)
        return 0;
    return double(m_snapshot.salesTotalCents - m_snapshot.cogsCents) / double(m_snapshot.salesTotalCents) * 100.0;
}

double ReportsProvider::purchaseTotalAmount() const
{
    return amount(m_snapshot.purchaseTotalCents);
}

double ReportsProvider::purchaseTotalDue() const
{
    return amount(m_snapshot.purchaseDueCents);
}

double ReportsProvider::supplierTotalPurchased() const
{
    return amount(m_snapshot.supplierTotalPurchasedCents);
}

double ReportsProvider::customersTotalRevenue() const
{
    return amount(m_snapshot.customersRevenueCents);
}

// The order must match the fields written in exportRowsOf and the numberColumns in bundleFrame, so
// a column moved here has to move there too. The same holds for the other header lists.
QStringList ReportsProvider::salesHeaders()
{
    return {QStringLiteral("SKU"),        QStringLiteral("Product Name"), QStringLiteral("Brand"),
            QStringLiteral("Category"),   QStringLiteral("Sold Qty"),     QStringLiteral("Sold Amount"),
            QStringLiteral("Instock Qty")};
}

// Exports the rows the search leaves, in the current sort order, and arranges them first if
// necessary.
QList<QStringList> ReportsProvider::salesExportRows() const
{
    return exportRowsOf(ReportType::sales, arrangedTable(ReportType::sales));
}

QStringList ReportsProvider::dailySalesHeaders()
{
    return {QStringLiteral("Date"), QStringLiteral("Orders"), QStringLiteral("Total Sales"), QStringLiteral("Cash"),
            QStringLiteral("Card")};
}

QList<QStringList> ReportsProvider::dailySalesExportRows() const
{
    return exportRowsOf(ReportType::dailySales, arrangedTable(ReportType::dailySales));
}

QStringList ReportsProvider::inventoryHeaders()
{
    return {QStringLiteral("SKU"),         QStringLiteral("Product Name"), QStringLiteral("Category"),
            QStringLiteral("Brand"),       QStringLiteral("Quantity"),     QStringLiteral("Sale Price"),
            QStringLiteral("Stock Value"), QStringLiteral("Status")};
}

// The chosen category narrows this export as well as the search does.
QList<QStringList> ReportsProvider::inventoryExportRows() const
{
    return exportRowsOf(ReportType::inventory, arrangedTable(ReportType::inventory));
}

QStringList ReportsProvider::invoiceHeaders()
{
    return {QStringLiteral("Invoice No"), QStringLiteral("Customer"), QStringLiteral("Date"),
            QStringLiteral("Amount"),     QStringLiteral("Payment"),  QStringLiteral("Status")};
}

QList<QStringList> ReportsProvider::invoiceExportRows() const
{
    return exportRowsOf(ReportType::invoice, arrangedTable(ReportType::invoice));
}

QStringList ReportsProvider::profitLossHeaders()
{
    return {QStringLiteral("Product Name"), QStringLiteral("Qty Sold"), QStringLiteral("Revenue"),
            QStringLiteral("Cost (COGS)"),  QStringLiteral("Profit"),   QStringLiteral("Margin %")};
}

QList<QStringList> ReportsProvider::profitLossExportRows() const
{
    return exportRowsOf(ReportType::profitLoss, arrangedTable(ReportType::profitLoss));
}

QStringList ReportsProvider::purchaseHeaders()
{
    return {QStringLiteral("Reference"),    QStringLiteral("Supplier"), QStringLiteral("Date"),
            QStringLiteral("Total Amount"), QStringLiteral("Paid"),     QStringLiteral("Due"),
            QStringLiteral("Status")};
}

QList<QStringList> ReportsProvider::purchaseExportRows() const
{
    return exportRowsOf(ReportType::purchase, arrangedTable(ReportType::purchase));
}

QStringList ReportsProvider::supplierHeaders()
{
    return {QStringLiteral("Name"), QStringLiteral("Phone"),           QStringLiteral("Email"),
            QStringLiteral("City"), QStringLiteral("Total Purchased"), QStringLiteral("Due Amount")};
}

QList<QStringList> ReportsProvider::supplierExportRows() const
{
    return exportRowsOf(ReportType::supplier, arrangedTable(ReportType::supplier));
}

QStringList ReportsProvider::customersHeaders()
{
    return {QStringLiteral("Name"),         QStringLiteral("Phone"),       QStringLiteral("City"),
            QStringLiteral("Total Orders"), QStringLiteral("Total Spent"), QStringLiteral("Last Order")};
}

QList<QStringList> ReportsProvider::customersExportRows() const
{
    return exportRowsOf(ReportType::customers, arrangedTable(ReportType::customers));
}

// Builds everything but the rows. Arranging comes first because the daily summary uses an average
// that arrangeBy computes, and because both callers then read the table and expect it in order.
ReportBundle ReportsProvider::bundleFrame(ReportType type) const
{
    if (!(m_arranged & reportBit(type)))
        arrange(type);
    ReportBundle bundle;
    bundle.title = reportType::label(type);
    bundle.fileBase = ReportBundle::fileBaseFor(bundle.title);
    auto summary = [](qint64 count, const QString& middle, double total) {
        return QString::number(count) + middle + money(total);
    };
    switch (type) {
    case ReportType::sales:
        bundle.headers = salesHeaders();
        // The count is that of the rows in view, while the amount is the snapshot's total, which a
        // search does not narrow.
        bundle.summary =
            summary(m_snapshot.sales.size(), QStringLiteral(" products \u2022 Sales "), salesTotalAmount());
        bundle.numberColumns = {4, 5, 6};
        break;
    case ReportType::inventory:
        bundle.headers = inventoryHeaders();
        bundle.summary = summary(m_snapshot.inventory.size(), QStringLiteral(" products \u2022 Stock value "),
                                 inventoryTotalStockValue());
        bundle.numberColumns = {4, 5, 6};
        break;
    case ReportType::purchase:
        bundle.headers = purchaseHeaders();
        bundle.summary =
            summary(purchaseTotalCount(), QStringLiteral(" purchases \u2022 Total "), purchaseTotalAmount());
        bundle.numberColumns = {3, 4, 5};
        break;
    case ReportType::invoice:
        bundle.headers = invoiceHeaders();
        bundle.summary = summary(invoiceTotalCount(), QStringLiteral(" invoices \u2022 Paid "), invoiceTotalPaid());
        bundle.numberColumns = {3};
        break;
    case ReportType::supplier:
        bundle.headers = supplierHeaders();
        bundle.summary =
            summary(supplierTotalCount(), QStringLiteral(" suppliers \u2022 Purchased "), supplierTotalPurchased());
        bundle.numberColumns = {4, 5};
        break;
    case ReportType::profitLoss:
        bundle.headers = profitLossHeaders();
        bundle.summary = QStringLiteral("Revenue ") + money(salesTotalAmount()) +
                         QStringLiteral(" \u2022 Gross profit ") + money(salesTotalAmount() - plCogs());
        bundle.numberColumns = {1, 2, 3, 4, 5};
        break;
    case ReportType::customers:
        bundle.headers = customersHeaders();
        bundle.summary =
            summary(customersTotalCount(), QStringLiteral(" customers \u2022 Revenue "), customersTotalRevenue());
        bundle.numberColumns = {3, 4};
        break;
    case ReportType::dailySales:
        bundle.headers = dailySalesHeaders();
        bundle.summary =
            summary(dailySalesDaysCovered(), QStringLiteral(" days \u2022 Avg/day "), dailySalesAveragePerDay());
        // Positions in the header list counted from 0, not table cells: Orders is column 1 here
        // but cell 2 of its row.
        bundle.numberColumns = {1, 2, 3, 4};
        break;
    }
    return bundle;
}

// Gives write access from a const method, which takeSorted needs to store an order in the kept
// table.
ReportTable& ReportsProvider::keptTable(ReportType type) const
{
    switch (type) {
    case ReportType::sales:
        return m_snapshot.sales;
    case ReportType::dailySales:
        return m_snapshot.daily;
    case ReportType::inventory:
        return m_snapshot.inventory;
    case ReportType::invoice:
        return m_snapshot.invoices;
    case ReportType::profitLoss:
        return m_snapshot.profitLoss;
    case ReportType::purchase:
        return m_snapshot.purchases;
    case ReportType::supplier:
        return m_snapshot.suppliers;
    case ReportType::customers:
        break;
    }
    return m_snapshot.customers;
}

// Works from its arguments alone, because packReport runs it on a worker thread; reading provider
// members here would race with changes to them.
QList<QStringList> ReportsProvider::exportRowsOf(ReportType type, const ReportTable& table)
{
    switch (type) {
    case ReportType::sales:
        return exportRows(table, [](const ReportTable::Row& row) {
            return QStringList{row.cell(0).toString(), row.cell(1).toString(), row.cell(2).toString(),
                               row.cell(3).toString(), number(row.cell(4)),    money(row.cell(5).toDouble()),
                               number(row.cell(6))};
        });
    case ReportType::dailySales:
        return exportRows(table, [](const ReportTable::Row& row) {
            // Cell 0 is not exported, so each column comes from the cell one further on.
            return QStringList{row.cell(1).toString(), number(row.cell(2)), money(row.cell(3).toDouble()),
                               money(row.cell(4).toDouble()), money(row.cell(5).toDouble())};
        });
    case ReportType::inventory:
        return exportRows(table, [](const ReportTable::Row& row) {
            return QStringList{row.cell(0).toString(),        row.cell(1).toString(), row.cell(2).toString(),
                               row.cell(3).toString(),        number(row.cell(4)),    money(row.cell(5).toDouble()),
                               money(row.cell(6).toDouble()), row.cell(7).toString()};
        });
    case ReportType::invoice:
        // Cell 2 is left out, so Date comes from cell 3 and the later columns are shifted by one.
        return exportRows(table, [](const ReportTable::Row& row) {
            return QStringList{row.cell(0).toString(),        row.cell(1).toString(), row.cell(3).toString(),
                               money(row.cell(4).toDouble()), row.cell(5).toString(), row.cell(6).toString()};
        });
    case ReportType::profitLoss:
        return exportRows(table, [](const ReportTable::Row& row) {
            // The margin in cell 5 is written as it stands, without multiplying by 100.
            return QStringList{row.cell(0).toString(),        number(row.cell(1)),
                               money(row.cell(2).toDouble()), money(row.cell(3).toDouble()),
                               money(row.cell(4).toDouble()), percent(row.cell(5).toDouble())};
        });
    case ReportType::purchase:
        // As with invoices, cell 2 is left out and the columns after Supplier are shifted by one.
        return exportRows(table, [](const ReportTable::Row& row) {
            return QStringList{row.cell(0).toString(),        row.cell(1).toString(),
                               row.cell(3).toString(),        money(row.cell(4).toDouble()),
                               money(row.cell(5).toDouble()), money(row.cell(6).toDouble()),
                               row.cell(7).toString()};
        });
    case ReportType::supplier:
        return exportRows(table, [](const ReportTable::Row& row) {
            return QStringList{row.cell(0).toString(), row.cell(1).toString(),        row.cell(2).toString(),
                               row.cell(3).toString(), money(row.cell(4).toDouble()), money(row.cell(5).toDouble())};
        });
    case ReportType::customers:
        // Cell 5 is left out; Last Order is the text in cell 6.
        return exportRows(table, [](const ReportTable::Row& row) {
            return QStringList{row.cell(0).toString(), row.cell(1).toString(),        row.cell(2).toString(),
                               number(row.cell(3)),    money(row.cell(4).toDouble()), row.cell(6).toString()};
        });
    }
    return {};
}

// Does all the work on the calling thread. bundleFrame has to run first, as it arranges the table
// read on the next line.
ReportBundle ReportsProvider::reportBundle(ReportType type) const
{
    ReportBundle bundle = bundleFrame(type);
    bundle.rows = exportRowsOf(type, tableOf(type));
    return bundle;
}

// Gives the same bundle as reportBundle, but writes the rows on a worker. The frame and the table
// copy are both taken before the wait, so summary and rows agree even if the search or range
// changes meanwhile. After the wait only locals are used.
QCoro::Task<ReportBundle> ReportsProvider::packReport(ReportType type)
{
    ReportBundle bundle = bundleFrame(type);
    // The copy shares the kept rows and view; a later arrange or load detaches the provider's own,
    // so the worker reads rows nothing writes to.
    auto writing = QtConcurrent::run(&ReportsProvider::exportRowsOf, type, ReportTable(tableOf(type)));
    QList<QStringList> rows = co_await writing;
    bundle.rows = std::move(rows);
    co_return bundle;
}
