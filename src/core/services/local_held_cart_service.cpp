/*
 * Puts carts aside in a table and lists, fetches, counts and removes them. Each database operation
 * awaits the shared connection, hands it a job that captures what it needs by value, and awaits
 * that job's result. Rows come back as plain column maps, and the cart's JSON text passes through
 * without being parsed.
 */
#include "core/services/local_held_cart_service.h"

#include "core/models/date_text.h"
#include "core/models/row_readers.h"
#include "core/services/database/database_service.h"

LocalHeldCartService& LocalHeldCartService::instance()
{
    static LocalHeldCartService service;
    return service;
}

QCoro::Task<qint64> LocalHeldCartService::insert(NewCart cart)
{
    // The row is complete before the first await, so createdOn is the time of the call even if
    // opening the database takes a while. An absent label, customer id or customer name is written
    // as NULL, which keeps it distinct from an empty text or 0.
    const QVariantMap row = {
        {QStringLiteral("label"), rows::orNull(cart.label)},
        {QStringLiteral("customerId"), rows::orNull(cart.customerId)},
        {QStringLiteral("customerName"), rows::orNull(cart.customerName)},
        {QStringLiteral("cartJson"), cart.cartJson},
        {QStringLiteral("total"), cart.total},
        {QStringLiteral("itemCount"), cart.itemCount},
        {QStringLiteral("createdOn"), rows::dateValue(dates::now())},
    };
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    // The job takes a copy of the row and returns the id of the inserted cart, which is the key
    // that getById and remove expect.
    auto inserting =
        connection->run([row](QSqlDatabase& handle) { return sql::insert(handle, QStringLiteral("held_carts"), row); });
    co_return co_await std::move(inserting);
}

QCoro::Task<QList<QVariantMap>> LocalHeldCartService::getAll()
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    auto reading = connection->run([](QSqlDatabase& handle) {
        return sql::select(handle, QStringLiteral("SELECT * FROM held_carts ORDER BY id DESC"));
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QVariantMap>> LocalHeldCartService::getById(qint64 id)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    // The result is empty when no cart has this id, for instance after it was removed.
    auto reading = connection->run([id](QSqlDatabase& handle) {
        return sql::selectOne(handle, QStringLiteral("SELECT * FROM held_carts WHERE id = ? LIMIT 1"), {id});
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> LocalHeldCartService::remove(qint64 id)
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    // The lambda returns nothing, so the caller does not learn whether a row was there.
    auto deleting =
        connection->run([id](QSqlDatabase& handle) { sql::deleteById(handle, QStringLiteral("held_carts"), id); });
    co_await std::move(deleting);
}

QCoro::Task<qint64> LocalHeldCartService::count()
{
    auto opening = DatabaseService::instance().database();
    const DbHandle connection = co_await std::move(opening);
    auto counting = connection->run([](QSqlDatabase& handle) {
        const QVariant counted = sql::scalar(handle, QStringLiteral("SELECT COUNT(*) AS c FROM held_carts"));
        // An invalid value is reported as 0 carts, so callers get a number in either case.
        return counted.isValid() ? counted.toLongLong() : qint64(0);
    });
    co_return co_await std::move(counting);
}
