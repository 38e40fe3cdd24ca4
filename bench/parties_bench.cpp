// The customer and purchase registers at shop scale: 50,000 customers and 20,000 purchases of five
// lines each, seeded into this run's own database. A search keystroke refilters the holder's loaded
// list in memory; its twin is one LIKE query over the same columns on a bare sqlite3 handle. The
// loads (through the database worker, with the busy state) and the next purchase reference are
// reported beside their bare statements.
#include "bench_support.h"

#include "core/platform/app_paths.h"
#include "core/providers/customer_provider.h"
#include "core/providers/purchase_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/purchase_editor.h"

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

// The benchmarks compare the loaded sizes and the next reference with these constants, so a change
// to the seed must keep them in step.
constexpr int kCustomers = 50000;
constexpr int kPurchases = 20000;
constexpr int kLinesEach = 5;

// One list serves both registers, so some steps find nothing in one of them: "pend" matches no
// customer and "0300" no purchase. "0300-12" matches no one, because the seeded phones run from
// 0300-0000000 to 0300-0049999.
const QStringList kKeystrokes = {"a", "al", "ali", "ali k", "0300", "0300-12", "pur-0000", "pend", "acme 1"};

// Fills the two registers once per run, in one transaction each.
void seed()
{
    static bool seeded = false;
    if (seeded)
        return;
    seeded = true;
    const DbHandle handle = QCoro::waitFor(DatabaseService::instance().database());
    // Customers, purchase headers and lines are all written inside this single transaction.
    QCoro::waitFor(handle->transaction([](QSqlDatabase& connection) {
        QList<QVariantMap> customers;
        customers.reserve(kCustomers);
        for (int i = 0; i < kCustomers; ++i) {
            Customer customer;
            customer.firstName = QStringLiteral("Ali %1").arg(i);
            customer.lastName = QStringLiteral("Khan");
            customer.email = QStringLiteral("c%1@shop.pk").arg(i);
            customer.phone = QStringLiteral("0300-%1").arg(i, 7, 10, QLatin1Char('0'));
            // Every sixth customer, starting with the first, is inactive.
            customer.status = i % 6 != 0;
            // One second apart, so no two rows tie when the statements order by createdOn.
            customer.createdOn = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(i);
            QVariantMap row = customer.toMap();
            // Dropped so that the rows do not all carry the unset id of a new Customer.
            row.remove(QStringLiteral("id"));
            customers.append(row);
        }
        sql::insertAll(connection, QStringLiteral("customers"), customers);
        QList<QVariantMap> headers;
        headers.reserve(kPurchases);
        for (int i = 0; i < kPurchases; ++i) {
            Purchase purchase;
            // Set here and not left to the table, because the lines below refer to their purchase
            // as i + 1.
            purchase.id = i + 1;
            // 300 suppliers repeat over the purchases. "acme 1" matches 111 of them: Acme 1, 10 to
            // 19 and 100 to 199.
            purchase.supplierName = QStringLiteral("Acme %1").arg(i % 300);
            // Runs from PUR-00000001 to PUR-00020000, so "pur-0000" matches the first 9,999
            // purchases.
            purchase.reference = QStringLiteral("PUR-%1").arg(i + 1, 8, 10, QLatin1Char('0'));
            purchase.status = i % 3 == 0 ? QStringLiteral("Pending") : QStringLiteral("Received");
            purchase.purchaseDate = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).addSecs(i * 60);
            purchase.createdOn = purchase.purchaseDate;
            purchase.isSynced = 1;
            QVariantMap header = purchase.toMap();
            header.insert(QStringLiteral("isSynced"), 1);
            headers.append(header);
        }
        sql::insertAll(connection, QStringLiteral("purchases"), headers);
        QList<QVariantMap> lines;
        lines.reserve(kPurchases * kLinesEach);
        // Gives 100,000 lines; every purchase has the same five product ids, 1 to 5.
        for (int i = 0; i < kPurchases; ++i) {
            for (int line = 0; line < kLinesEach; ++line) {
                PurchaseItem item;
                item.purchaseId = i + 1;
                item.productId = line + 1;
                item.productName = QStringLiteral("Product %1").arg(line);
                item.quantity = 2;
                item.purchasePrice = 10;
                item.totalCost = 20;
                QVariantMap row = item.toMap();
                row.remove(QStringLiteral("id"));
                lines.append(row);
            }
        }
        sql::insertAll(connection, QStringLiteral("purchase_items"), lines);
    }));
}

// Seeds the database before loading, then keeps both providers loaded for the benchmarks to share.
struct Registers
{
    Registers()
    {
        seed();
        QCoro::waitFor(customers.init());
        QCoro::waitFor(purchases.init());
        QCoro::waitFor(customers.loadCustomers());
        QCoro::waitFor(purchases.loadPurchases());
    }

    // Declared first because both providers are built with a reference to it; members are
    // destroyed in reverse order, so it also outlives them.
    UserProvider users;
    CustomerProvider customers{users};
    PurchaseProvider purchases{users};
};

// Built on the first call and kept until the process ends. The benchmarks call it before their
// timed loops, so seeding and the first load are not measured. State left in a provider carries
// over to the next benchmark.
Registers& registers()
{
    static Registers loaded;
    return loaded;
}

// A bare handle on this run's database, read-only.
sqlite3* openDirect()
{
    // The file must exist and be filled before the open below, as a read-only open does not create
    // one.
    registers();
    sqlite3* handle = nullptr;
    sqlite3_open_v2(AppPaths::appDataFile(DatabaseService::fileName()).toUtf8().constData(), &handle,
                    SQLITE_OPEN_READONLY, nullptr);
    return handle;
}

// Runs `statement` with each keystroke as a contains pattern and counts the rows.
void directKeystrokes(benchmark::State& state, const char* statement)
{
    // The statement is prepared once, outside the loop, so a keystroke costs only the bind, the
    // run and the reset.
    sqlite3* handle = openDirect();
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(handle, statement, -1, &query, nullptr);
    qsizetype i = 0;
    for (auto _ : state) {
        // "ali k" becomes "%ali k%". The index wraps round, so the reported time is a mean over
        // the whole list of keystrokes.
        const QByteArray pattern = '%' + kKeystrokes.at(i++ % kKeystrokes.size()).toUtf8() + '%';
        sqlite3_bind_text(query, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        qint64 found = 0;
        // Rows are only counted and no column is read, but ORDER BY still makes SQLite order every
        // match.
        while (sqlite3_step(query) == SQLITE_ROW)
            ++found;
        benchmark::DoNotOptimize(found);
        // SQLite refuses a new binding on a statement that has been stepped and not reset.
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    sqlite3_close(handle);
}

// Reads every row of `statement` (a whole-table read, the bare side of a load).
void directRead(benchmark::State& state, const char* statement)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(handle, statement, -1, &query, nullptr);
    for (auto _ : state) {
        qint64 rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            // Asking for every column as text makes SQLite produce each value, numbers converted
            // included; stepping alone would leave that work out.
            for (int column = 0; column < sqlite3_column_count(query); ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(query, column));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    sqlite3_close(handle);
}

void BM_CustomerKeystroke_awaited(benchmark::State& state)
{
    CustomerProvider& holder = registers().customers;
    // After SkipWithError the loop below runs no iterations, so a partly loaded list gives an
    // error and not a flattering time.
    if (holder.customers().size() != kCustomers)
        state.SkipWithError("the holder did not load every seeded customer");
    qsizetype i = 0;
    for (auto _ : state) {
        holder.setSearchQuery(kKeystrokes.at(i++ % kKeystrokes.size()));
        // Reading the filtered list inside the loop keeps its cost in the measurement along with
        // the setter's.
        benchmark::DoNotOptimize(holder.filteredCustomers().size());
    }
    // The provider is shared, so a leftover query would make later loads filter as well.
    holder.setSearchQuery({});
}

void BM_CustomerKeystroke_direct(benchmark::State& state)
{
    // ?1 is bound once and used in all four comparisons. The phone is compared as it stands, since
    // its digits and dash have no case.
    directKeystrokes(state, "SELECT * FROM customers WHERE lower(firstName) LIKE lower(?1) OR lower(lastName) LIKE "
                            "lower(?1) OR lower(email) LIKE lower(?1) OR phone LIKE ?1 ORDER BY createdOn DESC");
}

void BM_CustomerLoad_awaited(benchmark::State& state)
{
    CustomerProvider& holder = registers().customers;
    // Each pass loads again over the list already held, as a refresh would, not into an empty
    // provider.
    for (auto _ : state)
        QCoro::waitFor(holder.loadCustomers());
    // Reports customers per second beside the time of one load.
    state.SetItemsProcessed(state.iterations() * kCustomers);
}

void BM_CustomerLoad_direct(benchmark::State& state)
{
    directRead(state, "SELECT * FROM customers ORDER BY createdOn DESC");
}

void BM_PurchaseKeystroke_awaited(benchmark::State& state)
{
    PurchaseProvider& holder = registers().purchases;
    if (holder.purchases().size() != kPurchases)
        state.SkipWithError("the holder did not load every seeded purchase");
    qsizetype i = 0;
    for (auto _ : state) {
        holder.setSearchQuery(kKeystrokes.at(i++ % kKeystrokes.size()));
        benchmark::DoNotOptimize(holder.filteredPurchases().size());
    }
    holder.setSearchQuery({});
}

void BM_PurchaseKeystroke_direct(benchmark::State& state)
{
    directKeystrokes(state, "SELECT * FROM purchases WHERE lower(supplierName) LIKE lower(?1) OR lower(reference) "
                            "LIKE lower(?1) OR lower(status) LIKE lower(?1) ORDER BY createdOn DESC");
}

void BM_PurchaseLoad_awaited(benchmark::State& state)
{
    PurchaseProvider& holder = registers().purchases;
    for (auto _ : state) {
        QCoro::waitFor(holder.loadPurchases());
        // Checked after every load: the busy state must be down again once the await returns, and
        // the list complete.
        if (holder.isLoading() || holder.purchases().size() != kPurchases)
            state.SkipWithError("the load did not end with every purchase");
    }
    state.SetItemsProcessed(state.iterations() * kPurchases);
}

void BM_PurchaseLoad_direct(benchmark::State& state)
{
    // The join yields one row per line, five for each purchase and 100,000 in all; LEFT keeps a
    // purchase without lines as a single row.
    directRead(state, "SELECT p.*, i.* FROM purchases p LEFT JOIN purchase_items i ON i.purchaseId = p.id "
                      "ORDER BY p.createdOn DESC");
}

void BM_NextReference_awaited(benchmark::State& state)
{
    // Called for its seeding: the expected reference depends on the 20,000 purchases being there.
    registers();
    for (auto _ : state) {
        const QString reference = QCoro::waitFor(PurchaseEditor::nextReference());
        // Nothing is saved between iterations, so each one must get the same answer, PUR-00020001.
        if (reference != QStringLiteral("PUR-%1").arg(kPurchases + 1, 8, 10, QLatin1Char('0')))
            state.SkipWithError("unexpected reference");
    }
}

void BM_NextReference_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* query = nullptr;
    // GLOB admits only PUR- and exactly eight digits. With that fixed width, text order equals
    // number order, so the first row in descending order is the highest, PUR-00020000. Adding one
    // to it is not part of this side.
    sqlite3_prepare_v2(
        handle,
        "SELECT reference FROM purchases WHERE reference GLOB 'PUR-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]' "
        "ORDER BY reference DESC LIMIT 1",
        -1, &query, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(query) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(query, 0));
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    sqlite3_close(handle);
}

} // namespace

BENCHMARK(BM_CustomerKeystroke_awaited)
    ->Name("Customers50k/Keystroke/awaited")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerKeystroke_direct)
    ->Name("Customers50k/Keystroke/direct")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// Real time is used because the awaited work runs on the database worker, which the calling
// thread's processor time would miss.
BENCHMARK(BM_CustomerLoad_awaited)->Name("Customers50k/Load/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerLoad_direct)->Name("Customers50k/Load/direct")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchaseKeystroke_awaited)
    ->Name("Purchases20k/Keystroke/awaited")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchaseKeystroke_direct)
    ->Name("Purchases20k/Keystroke/direct")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchaseLoad_awaited)->Name("Purchases20k/Load/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PurchaseLoad_direct)->Name("Purchases20k/Load/direct")->UseRealTime()->Unit(benchmark::kMillisecond);
// Reported in microseconds, as it fetches a single reference and not a whole register.
BENCHMARK(BM_NextReference_awaited)
    ->Name("Purchases20k/NextReference/awaited")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NextReference_direct)
    ->Name("Purchases20k/NextReference/direct")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
