#include "core/services/database/database_service.h"

#include "core/logging.h"
#include "core/platform/app_paths.h"
#include "core/services/database/migrations.h"
#include "core/services/database/schema.h"
#include "core/services/database/sql.h"
#include "core/services/report_ledger.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The tables whose rows carry `isSynced`, in the order their waiting rows are counted.
const QStringList kCountedTables = {
    QStringLiteral("products"),
    QStringLiteral("customers"),
    QStringLiteral("suppliers"),
    QStringLiteral("employees"),
    QStringLiteral("categories"),
    QStringLiteral("orders"),
    QStringLiteral("purchases"),
    QStringLiteral("shifts"),
    QStringLiteral("settings"),
    QStringLiteral("generated_barcodes"),
    QStringLiteral("sims"),
    QStringLiteral("sim_packages"),
    QStringLiteral("digital_accounts"),
    QStringLiteral("digital_transactions"),
    QStringLiteral("cash_transactions"),
    QStringLiteral("users"),
};

// The folder holds password verifiers, the POS PIN, customers and sales: only the user may read
// it. Wider rights found on an existing folder or file are narrowed to the owner's.
void narrowToOwner(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return;
    if ((status.st_mode & 077) == 0)
        return;
    if (::chmod(QFile::encodeName(path).constData(), status.st_mode & 0700) != 0)
        throw sql::SqlError(QStringLiteral("Cannot make %1 private").arg(path).toStdString());
}

// Creates the file owner-only before SQLite first opens it; its journal takes the file's rights.
void keepPrivate(const QString& path)
{
    narrowToOwner(QFileInfo(path).absolutePath());
    const QByteArray file = QFile::encodeName(path);
    const int created = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (created >= 0)
        ::close(created);
    narrowToOwner(path);
    narrowToOwner(path + QStringLiteral("-journal"));
}

// Runs on the worker: open, configure, version and open steps. The version is read before anything
// could write, so a file of a later application is closed again untouched.
void openConnection(const QString& path, const QString& name)
{
    keepPrivate(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw sql::SqlError(QStringLiteral("Cannot open %1: %2").arg(DatabaseService::fileName(), error).toStdString());
    }
    try {
        sql::exec(db, QStringLiteral("PRAGMA foreign_keys = ON"));
        sql::exec(db, QStringLiteral("PRAGMA busy_timeout = 5000"));
        const int version = migrations::storedVersion(db);
        sql::exec(db, QStringLiteral("PRAGMA journal_mode = DELETE"));
        migrations::upgrade(db, version);

        for (const schema::Table& table : schema::queueTables())
            sql::exec(db, schema::createStatement(table, true));
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw;
    }
}

void closeConnection(const QString& name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

DatabaseService& DatabaseService::instance()
{
    static DatabaseService service;
    return service;
}

DatabaseService::DatabaseService()
{
    // Before SQLite starts (the first connection starts it): no process-wide count of its memory,
    // which every allocation of every connection would otherwise update under one lock, and the
    // reports read on several connections at once. Refused, harmlessly, once SQLite has started.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    m_thread.setObjectName(QStringLiteral("varnek-database"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

DatabaseService::~DatabaseService()
{
    closeNow();
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

QFuture<DbHandle> DatabaseService::startOpen()
{
    const QString name = QStringLiteral("varnekpos-%1").arg(++m_openCount);
    QObject* workerObject = m_worker;
    return worker::post(m_worker, [name, workerObject]() -> DbHandle {
        openConnection(AppPaths::appDataFile(fileName()), name);
        return std::make_shared<DbConnection>(workerObject, name);
    });
}

QCoro::Task<DbHandle> DatabaseService::database()
{
    // QCoro moves from an lvalue given to co_return: hand it a copy, never the member itself.
    if (m_connection)
        co_return DbHandle(m_connection);
    if (!m_opening)
        m_opening = startOpen();
    QFuture<DbHandle> opening = *m_opening;
    DbHandle handle;
    try {
        handle = co_await opening;
    } catch (...) {
        m_opening.reset();
        throw;
    }
    m_opening.reset();
    if (!m_connection && handle->isOpen())
        m_connection = handle;
    if (m_connection)
        co_return DbHandle(m_connection);
    // Closed while it was opening (the application was quitting, or a test closed it): open anew.
    auto reopening = database();
    co_return co_await std::move(reopening);
}

QCoro::Task<void> DatabaseService::closeDatabase()
{
    if (!m_connection)
        co_return;
    DbHandle handle = std::exchange(m_connection, nullptr);
    handle->markClosed();
    const QString name = handle->connectionName();
    auto closing = worker::run(m_worker, [name]() { closeConnection(name); });
    co_await std::move(closing);
}

void DatabaseService::closeNow()
{
    // An open still under way would leave a connection behind on the worker: let it finish first.
    if (!m_connection && m_opening && QThread::currentThread() != &m_thread) {
        QFuture<DbHandle> opening = *m_opening;
        try {
            opening.waitForFinished();
            if (opening.resultCount() > 0)
                m_connection = opening.result();
        } catch (...) {
            // A failed open left nothing to close.
        }
        m_opening.reset();
    }
    if (!m_connection)
        return;
    DbHandle handle = std::exchange(m_connection, nullptr);
    handle->markClosed();
    const QString name = handle->connectionName();
    if (QThread::currentThread() == &m_thread)
        closeConnection(name);
    else if (m_thread.isRunning())
        QMetaObject::invokeMethod(
            m_worker, [name]() { closeConnection(name); }, Qt::BlockingQueuedConnection);
}

QCoro::Task<void> DatabaseService::clearAllData()
{
    auto opening = database();
    DbHandle db = co_await std::move(opening);
    auto clearing = db->run([](QSqlDatabase& connection) {
        sql::TransactionGuard guard(connection);
        // The orders go in one statement, not one trigger run each marking its day to be summed
        // again: the report ledger's triggers are off meanwhile, and its sums emptied with them.
        reportLedger::dropTriggers(connection);
        bool ordersCleared = false;
        QList<schema::Table> tables = schema::shopTables();
        tables += schema::queueTables();
        tables += schema::derivedTables();
        for (const schema::Table& table : tables) {
            try {
                sql::exec(connection, QStringLiteral("DELETE FROM %1").arg(table.name));
                ordersCleared = ordersCleared || table.name == QLatin1String("orders");
            } catch (const sql::SqlError& error) {
                qCWarning(lcDatabase).noquote() << "⚠️ Clearing" << table.name << "failed:" << error.what();
            }
        }
        // Orders that could not be deleted are all still there, and so are their sums. A ledger that
        // cannot be emptied or triggers that cannot be put back undo the whole clear.
        if (ordersCleared)
            reportLedger::clear(connection);
        reportLedger::createTriggers(connection);
        guard.commit();
    });
    co_await std::move(clearing);
}

QCoro::Task<int> DatabaseService::pendingSyncCount()
{
    auto opening = database();
    DbHandle db = co_await std::move(opening);
    auto counting = db->run([](QSqlDatabase& connection) {
        int total = 0;
        for (const QString& table : kCountedTables) {
            try {
                total += sql::scalar(connection,
                                     QStringLiteral("SELECT COUNT(*) AS c FROM %1 WHERE isSynced = 0").arg(table))
                             .toInt();
            } catch (const sql::SqlError&) {
                // A table that cannot be counted adds nothing; the others still count.
            }
        }
        try {
            total += sql::scalar(connection, QStringLiteral("SELECT COUNT(*) AS c FROM pending_deletes")).toInt();
        } catch (const sql::SqlError&) {
        }
        return total;
    });
    co_return co_await std::move(counting);
}
