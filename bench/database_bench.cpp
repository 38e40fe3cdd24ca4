// The cost of running every statement on the database worker and awaiting it, measured against the
// same statements run directly on a sqlite3 handle in this process.
#include "bench_support.h"

#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"

#include <QDir>

#include <qcoro/qcorotask.h>

#include <sqlite3.h>

namespace {

const char* kInsert = "INSERT INTO categories (name, status, createdOn) VALUES (?, 1, '2026-01-01T10:00:00.000')";
const char* kRead = "SELECT * FROM categories WHERE id = ?";

DbHandle openService()
{
    return QCoro::waitFor(DatabaseService::instance().database());
}

void resetCategories(const DbHandle& db)
{
    QCoro::waitFor(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("DELETE FROM categories")); }));
}

// A second file with the same table for the direct runs, so neither side sees the other's rows.
sqlite3* openDirect()
{
    const QString path = QDir(AppPaths::appDataDir()).filePath(QStringLiteral("direct.db"));
    sqlite3* handle = nullptr;
    sqlite3_open(path.toUtf8().constData(), &handle);
    sqlite3_exec(handle, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(handle,
                 "CREATE TABLE IF NOT EXISTS categories (id INTEGER PRIMARY KEY AUTOINCREMENT, serverId INTEGER, "
                 "name TEXT UNIQUE NOT NULL, status INTEGER NOT NULL, createdOn TEXT NOT NULL, isSynced INTEGER NOT "
                 "NULL DEFAULT 0)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(handle, "DELETE FROM categories", nullptr, nullptr, nullptr);
    return handle;
}

void BM_InsertOne_awaited(benchmark::State& state)
{
    DbHandle db = openService();
    resetCategories(db);
    qint64 n = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("c%1").arg(++n);
        benchmark::DoNotOptimize(QCoro::waitFor(db->run([name](QSqlDatabase& c) {
            return sql::exec(c, QString::fromLatin1(kInsert), {name}).lastInsertId().toLongLong();
        })));
    }
}

void BM_InsertOne_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, kInsert, -1, &statement, nullptr);
    qint64 n = 0;
    for (auto _ : state) {
        const QByteArray name = QStringLiteral("c%1").arg(++n).toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_step(statement);
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(handle));
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

void BM_ReadOne_awaited(benchmark::State& state)
{
    DbHandle db = openService();
    resetCategories(db);
    const qint64 id = QCoro::waitFor(db->run([](QSqlDatabase& c) {
        return sql::exec(c, QString::fromLatin1(kInsert), {QStringLiteral("read")}).lastInsertId().toLongLong();
    }));
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(
            db->run([id](QSqlDatabase& c) { return sql::select(c, QString::fromLatin1(kRead), {id}).size(); })));
    }
}

void BM_ReadOne_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_exec(handle, "INSERT INTO categories (name, status, createdOn) VALUES ('read', 1, 'x')", nullptr, nullptr,
                 nullptr);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(handle);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, kRead, -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, id);
        int columns = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
            ++columns;
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(columns);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

constexpr int kBatch = 10000;

void BM_Batch10k_awaited(benchmark::State& state)
{
    DbHandle db = openService();
    QList<QVariantMap> rows;
    for (int i = 0; i < kBatch; ++i)
        rows.append({{QStringLiteral("name"), QStringLiteral("batch%1").arg(i)},
                     {QStringLiteral("status"), 1},
                     {QStringLiteral("createdOn"), QStringLiteral("2026-01-01T10:00:00.000")},
                     {QStringLiteral("isSynced"), 1}});
    for (auto _ : state) {
        state.PauseTiming();
        resetCategories(db);
        state.ResumeTiming();
        QCoro::waitFor(db->transaction([rows](QSqlDatabase& c) {
            sql::insertAll(c, QStringLiteral("categories"), rows, sql::Conflict::Replace);
        }));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_Batch10k_direct(benchmark::State& state)
{
    sqlite3* handle = openDirect();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "INSERT OR REPLACE INTO categories (createdOn, isSynced, name, status) VALUES (?, 1, ?, 1)", -1,
                       &statement, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(handle, "DELETE FROM categories", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kBatch; ++i) {
            const QByteArray name = QStringLiteral("batch%1").arg(i).toUtf8();
            sqlite3_bind_text(statement, 1, "2026-01-01T10:00:00.000", -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace

BENCHMARK(BM_InsertOne_awaited)->Name("InsertOne/awaited")->UseRealTime();
BENCHMARK(BM_InsertOne_direct)->Name("InsertOne/direct")->UseRealTime();
BENCHMARK(BM_ReadOne_awaited)->Name("ReadOne/awaited")->UseRealTime();
BENCHMARK(BM_ReadOne_direct)->Name("ReadOne/direct")->UseRealTime();
BENCHMARK(BM_Batch10k_awaited)->Name("Batch10k/awaited")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batch10k_direct)->Name("Batch10k/direct")->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return bench::runAll(argc, argv);
}
