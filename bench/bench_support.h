#pragma once

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCoreApplication;

// Shared by the benchmark executables: a temporary application-data directory, an application
// object for the event loop, and a reporter that prints each "<name>/awaited" beside its
// "<name>/direct" twin as a ratio.
namespace bench {

// Runs every registered benchmark inside a QCoreApplication with the standard paths pointed at a
// fresh temporary directory. Use as the body of main().
int runAll(int argc, char** argv);
// The same with an application object of the benchmark's own (a QApplication for the benchmarks
// that drive widgets).
using AppFactory = std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)>;
int runAll(int argc, char** argv, const AppFactory& makeApp);

// The application-data directory of this run.
QString dataDir();

// A memory figure of this process from /proc/self/status in megabytes ("VmRSS" resident now,
// "VmHWM" the peak); -1 when it cannot be read.
double memoryMegabytes(const char* field);

// The direct twin of a search keystroke: runs `statement` (its one parameter ?1 bound to
// "%<keystroke>%", the keystrokes taken in turn) on a bare read-only sqlite3 handle over
// `databasePath`, stepping through every row, once per iteration of `state`.
void likeKeystrokes(benchmark::State& state, const QString& databasePath, const char* statement,
                    const QStringList& keystrokes);

// One order row for seeding: what the benchmarks vary; the other money columns are 0.
struct OrderRow
{
    qint64 userId = 1;
    QString items = QStringLiteral("[]");
    double total = 0;
    QString paymentMethod = QStringLiteral("Cash");
    QDateTime createdOn;
};

// Inserts `count` completed orders numbered "ORD<i>", row i given by `rowOf(i)`, in one transaction
// through the database worker.
void insertOrders(int count, const std::function<OrderRow(int)>& rowOf);

} // namespace bench
