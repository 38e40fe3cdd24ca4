/*
 * Runs the registered benchmarks inside a throwaway home directory and prints how much slower each
 * awaited run is than its direct twin. runAll redirects the paths before the application object
 * exists, hands the results to the reporter, then closes the database before the directory is
 * deleted. The helpers are called from benchmark bodies while that environment stands:
 * insertOrders writes through the database service, while likeKeystrokes goes round it with a
 * sqlite3 handle of its own.
 */
#include "bench_support.h"

#include "core/platform/app_identity.h"
#include "core/platform/local_zone.h"
#include "core/models/date_text.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace bench {
namespace {

std::unique_ptr<QTemporaryDir> home;

// Prints the usual console table, then "awaited / direct" for every pair of runs named alike.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Aggregate rows and failed runs are left out. Repetitions share one name, so the last
        // time recorded replaces the earlier ones.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times.insert(QString::fromStdString(run.benchmark_name()), run.GetAdjustedRealTime());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (auto it = m_times.cbegin(); it != m_times.cend(); ++it) {
            // The marker is searched for anywhere in the name because the library appends suffixes
            // such as "/real_time" to it.
            if (!it.key().contains(QLatin1String("/awaited")))
                continue;
            QString directName = it.key();
            directName.replace(QLatin1String("/awaited"), QLatin1String("/direct"));
            // A run without a twin gets no line, and a zero time is never divided by. The times
            // are in each run's own unit, so both twins must be registered with the same one: 3.0
            // ms awaited over 2.0 ms direct prints 1.50x.
            if (!m_times.contains(directName) || m_times.value(directName) <= 0)
                continue;
            if (!header) {
                std::printf("\nawaited / direct (cost of the database worker):\n");
                header = true;
            }
            std::printf("  %-60s %8.2fx\n", qPrintable(it.key()), it.value() / m_times.value(directName));
        }
    }

private:
    QMap<QString, double> m_times;
};

} // namespace

int runAll(int argc, char** argv)
{
    // QCoreApplication keeps the reference to the argument count, so the factory passes it by
    // reference; the parameter it refers to outlives the application object.
    return runAll(argc, argv,
                  [](int& count, char** values) { return std::make_unique<QCoreApplication>(count, values); });
}

int runAll(int argc, char** argv, const AppFactory& makeApp)
{
    localZone::pinForProcess();
    // On Unix, test mode places the standard paths below the home directory, so HOME has to be
    // changed before the database path is first asked for.
    QStandardPaths::setTestModeEnabled(true);
    home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", home->path().toUtf8());
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/.local/share")).toUtf8());
    const std::unique_ptr<QCoreApplication> app = makeApp(argc, argv);
    appIdentity::apply();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The database file lies in the temporary directory, so it is closed before the reset removes
    // that directory.
    DatabaseService::instance().closeNow();
    home.reset();
    return 0;
}

double memoryMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon stops a field from matching a longer one that begins alike. A line "VmRSS:  204800
    // kB" yields 204800, which becomes 200 megabytes.
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

QString dataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void insertOrders(int count, const std::function<OrderRow(int)>& rowOf)
{
    DbHandle db = QCoro::waitFor(DatabaseService::instance().database());
    // Capturing rowOf by reference works because waitFor returns only once the transaction's task
    // has finished.
    QCoro::waitFor(db->transaction([count, &rowOf](QSqlDatabase& connection) {
        QSqlQuery insert(connection);
        insert.prepare(QStringLiteral(
            "INSERT INTO orders (userId, orderNumber, items, subtotal, shipping, tax, discount, roundoff, totalAmount, "
            "paymentMethod, status, createdOn) VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?, 'completed', ?)"));
        for (int i = 0; i < count; ++i) {
            const OrderRow row = rowOf(i);
            insert.bindValue(0, row.userId);
            insert.bindValue(1, QStringLiteral("ORD%1").arg(i));
            insert.bindValue(2, row.items);
            // Shipping, tax, discount and roundoff are literal zeros, so the subtotal and the
            // total amount take the same value.
            insert.bindValue(3, row.total);
            insert.bindValue(4, row.total);
            insert.bindValue(5, row.paymentMethod);
            insert.bindValue(6, dates::toIso(row.createdOn));
            if (!insert.exec())
                throw sql::SqlError("seeding the orders failed");
        }
    }));
}

void likeKeystrokes(benchmark::State& state, const QString& databasePath, const char* statement,
                    const QStringList& keystrokes)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(handle, statement, -1, &prepared, nullptr);
    // The list must hold at least one keystroke, since the index is taken modulo its size.
    qsizetype i = 0;
    for (auto _ : state) {
        const QByteArray pattern = '%' + keystrokes.at(i++ % keystrokes.size()).toUtf8() + '%';
        // The pattern dies at the end of the iteration while the binding survives the reset, so
        // SQLite is told to make its own copy.
        sqlite3_bind_text(prepared, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
        qint64 found = 0;
        while (sqlite3_step(prepared) == SQLITE_ROW)
            ++found;
        benchmark::DoNotOptimize(found);
        sqlite3_reset(prepared);
    }
    sqlite3_finalize(prepared);
    sqlite3_close(handle);
}

} // namespace bench
