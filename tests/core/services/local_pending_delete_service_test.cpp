/*
 * Checks the queue of deletions still to be sent to the server. Entries go in through add() as an
 * entity name and a server id, come back from getAll() in the order they were queued, and leave
 * one at a time through remove() by row id. Each waiting entry also raises the database's pending
 * sync count, so the tests need a database with nothing else pending.
 */
#include "core/models/date_text.h"
#include "core/services/database/database_service.h"
#include "core/services/local_pending_delete_service.h"
#include "support/await.h"

#include <gtest/gtest.h>

namespace {

using Entry = std::pair<QString, qint64>;

QList<Entry> entries(const QList<QVariantMap>& rows)
{
    QList<Entry> list;
    for (const QVariantMap& row : rows)
        list << Entry(row.value("entity").toString(), row.value("serverId").toLongLong());
    return list;
}

// None of these tests runs init() anywhere: the store asks for the connection on every call.
LocalPendingDeleteService& queue()
{
    return LocalPendingDeleteService::instance();
}

TEST(LocalPendingDeleteServiceTest, ReplaysInQueueOrderWhateverTheEntity)
{
    EXPECT_TRUE(await(queue().getAll()).isEmpty());
    const QDateTime before = dates::now();
    await(queue().add("product", 31));
    await(queue().add("customer", 5));
    await(queue().add("category", 2));
    await(queue().add("product", 31)); // queued twice, kept twice

    const QList<QVariantMap> rows = await(queue().getAll());
    EXPECT_EQ(entries(rows), QList<Entry>({{"product", 31}, {"customer", 5}, {"category", 2}, {"product", 31}}));
    // Row ids must rise strictly, which also tells the two equal product entries apart.
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows.at(i).value("id").toLongLong(), rows.at(i - 1).value("id").toLongLong());
    const auto createdOn = dates::parseIso(rows.first().value("createdOn").toString());
    ASSERT_TRUE(createdOn.has_value());
    EXPECT_GE(*createdOn, before.addMSecs(-1));
}

TEST(LocalPendingDeleteServiceTest, RemoveTakesOutOnlyThatRowAndEachRowIsPending)
{
    await(queue().add("supplier", 1));
    await(queue().add("employee", 2));
    await(queue().add("purchase", 3));
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 3);

    // remove() takes the row's own id, not the server id 2, so the id is read back from the list
    // first.
    const qint64 middle = await(queue().getAll()).at(1).value("id").toLongLong();
    await(queue().remove(middle));
    // The second removal finds nothing; it must neither throw nor take a neighbouring row, so two
    // entries stay pending.
    await(queue().remove(middle));
    EXPECT_EQ(entries(await(queue().getAll())), QList<Entry>({{"supplier", 1}, {"purchase", 3}}));
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 2);
}

TEST(LocalPendingDeleteServiceTest, FailuresReachTheCallerUnwrapped)
{
    DbHandle db = await(DatabaseService::instance().database());
    await(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("DROP TABLE pending_deletes")); }));
    try {
        await(queue().add("product", 1));
        FAIL() << "queued into a dropped table";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("no such table")) << error.what();
    }
    // Reading and removing must raise the same SqlError type, so a caller can catch it for each of
    // the three operations.
    EXPECT_THROW(await(queue().getAll()), sql::SqlError);
    EXPECT_THROW(await(queue().remove(1)), sql::SqlError);
}

} // namespace
