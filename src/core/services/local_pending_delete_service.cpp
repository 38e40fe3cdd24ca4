/*
 * Keeps a durable queue of deletions still to be sent to the server. Entries are appended with the
 * time of the call, read in the order they were queued, and removed one at a time. Reading takes
 * nothing off the queue, so an entry whose removal is not reached is still there for the next
 * reading.
 */
#include "core/services/local_pending_delete_service.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"
#include "core/services/database/database_service.h"

LocalPendingDeleteService& LocalPendingDeleteService::instance()
{
    static LocalPendingDeleteService service;
    return service;
}

QCoro::Task<void> LocalPendingDeleteService::add(QString entity, qint64 serverId)
{
    const QVariantMap row = {
        {QStringLiteral("entity"), entity},
        {QStringLiteral("serverId"), serverId},
        {QStringLiteral("createdOn"), rows::dateValue(dates::now())},
    };
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    auto inserting =
        connection->run([row](QSqlDatabase& handle) { sql::insert(handle, QStringLiteral("pending_deletes"), row); });
    co_await std::move(inserting);
}

QCoro::Task<QList<QVariantMap>> LocalPendingDeleteService::getAll()
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    auto reading = connection->run([](QSqlDatabase& handle) {
        return sql::select(handle, QStringLiteral("SELECT * FROM pending_deletes ORDER BY id ASC"));
    });
    co_return co_await std::move(reading);
}

// Takes the queue row's own id, not the server's: if row 4 holds the deletion of server id 120,
// the call is remove(4). A second row for the same pair stays queued.
QCoro::Task<void> LocalPendingDeleteService::remove(qint64 id)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    auto deleting =
        connection->run([id](QSqlDatabase& handle) { sql::deleteById(handle, QStringLiteral("pending_deletes"), id); });
    co_await std::move(deleting);
}
