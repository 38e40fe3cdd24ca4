/*
 * Builds shop rows as column maps, stores them directly through SQL and then drives a
 * ReportsProvider until its reports are computed. A test fills Rows with the row builders, passes
 * it to `write`, and opens reports afterwards, so that they find both the rows and the sales lines
 * derived from them. The reading helpers turn stored line values into numbers by lenient rules,
 * giving a test figures of its own to compare with a report. Values a helper cannot read count as
 * 0 and raise no error.
 */
#pragma once

#include "core/providers/reports_provider.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sales_ledger.h"
#include "core/services/database/sql.h"
#include "support/await.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>

#include <cmath>

// Rows written straight into the tables the reports read, with any stored form (awkward line
// values, zoned times), then the derived sales lines rebuilt as a migration would.
namespace report_shop {

// Each list goes to the table of the same name. The map keys are column names, so a test can
// change or add a column after calling a builder.
struct Rows
{
    QList<QVariantMap> orders;
    QList<QVariantMap> products;
    QList<QVariantMap> purchases;
    QList<QVariantMap> suppliers;
    QList<QVariantMap> customers;
};

// The lenient readings of a stored line, as the reports' rules give them.
inline qint64 toCents(double value)
{
    // Rounds where a cast would cut: 19.99 * 100 is slightly below 1999 as a double and would
    // become 1998. Infinity and NaN count as 0, because llround has no defined result for them.
    return std::isfinite(value) ? qint64(std::llround(value * 100.0)) : 0;
}

// A text read as a whole number: blanks around it, one optional sign, digits.
inline qint64 wholeText(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    // The pattern decides, not the conversion: "12.5" and "3 pcs" give 0, and " +7 " gives 7.
    // Digits too large for 64 bits give 0 as well, which is what `toLongLong` returns on failure.
    return whole.match(trimmed).hasMatch() ? trimmed.toLongLong() : 0;
}

inline double decimalText(const QString& text)
{
    // Digits are optional on both sides of the point, so the pattern alone also accepts "", "+"
    // and "."; the separate search for a digit rules those out.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch() || !trimmed.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return 0;
    return trimmed.toDouble();
}

// The JSON type matters: the number 2.9 is cut towards zero to 2, but the text "2.9" is not a
// whole number and gives 0. Null, booleans, arrays, objects and a missing value give 0.
inline qint64 quantityOf(const QJsonValue& value)
{
    if (value.isString())
        return wholeText(value.toString());
    if (value.isDouble())
        return qint64(std::trunc(value.toDouble()));
    return 0;
}

// Text follows the decimal rule and a JSON number is taken unrounded; `toCents` is the step that
// rounds.
inline double totalOf(const QJsonValue& value)
{
    if (value.isString())
        return decimalText(value.toString());
    return value.isDouble() ? value.toDouble() : 0;
}

// Gives the text for the `items` argument of `order`. That argument is a plain string, so a test
// can also store text that is not valid JSON.
inline QString json(const QJsonArray& items)
{
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

inline QVariantMap order(const QString& number, const QString& createdOn, double total, const QString& items,
                         const QString& payment, const QString& status, const QVariant& customerName,
                         const QVariant& customerId = QVariant())
{
    // `total` fills both subtotal and totalAmount, and the charges between them are 0, so the
    // amounts agree. `total` is not derived from `items`; a test that needs the two to match has
    // to pass matching values. A default QVariant for the customer's id or name is stored as NULL.
    return {{QStringLiteral("orderNumber"), number},
            {QStringLiteral("customerId"), customerId},
            {QStringLiteral("customerName"), customerName},
            {QStringLiteral("items"), items},
            {QStringLiteral("subtotal"), total},
            {QStringLiteral("shipping"), 0},
            {QStringLiteral("tax"), 0},
            {QStringLiteral("discount"), 0},
            {QStringLiteral("roundoff"), 0},
            {QStringLiteral("totalAmount"), total},
            {QStringLiteral("paymentMethod"), payment},
            {QStringLiteral("status"), status},
            {QStringLiteral("createdOn"), createdOn},
            {QStringLiteral("isSynced"), 0}};
}

inline QVariantMap product(const QString& sku, const QString& name, const QString& category, int quantity, int alert,
                           double purchasePrice, double salePrice)
{
    // Brand is derived from the SKU, "Brand A1" for "A1", so different SKUs have different brands.
    // Creation time is fixed, which keeps products independent of the day the test runs.
    return {{QStringLiteral("sku"), sku},
            {QStringLiteral("name"), name},
            {QStringLiteral("category"), category},
            {QStringLiteral("brand"), QStringLiteral("Brand ") + sku},
            {QStringLiteral("purchasePrice"), purchasePrice},
            {QStringLiteral("salePrice"), salePrice},
            {QStringLiteral("unit"), QStringLiteral("pc")},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("createdBy"), QStringLiteral("owner")},
            {QStringLiteral("quantityAlert"), alert},
            {QStringLiteral("productType"), QStringLiteral("product")},
            {QStringLiteral("status"), 1},
            {QStringLiteral("createdOn"), QStringLiteral("2026-01-01T00:00:00.000")}};
}

inline QVariantMap purchase(const QString& reference, qint64 supplierId, const QString& supplierName,
                            const QString& purchaseDate, double total, double paid, double due, const QString& status,
                            const QString& createdOn)
{
    // Total, paid and due are stored as given, with no check that they add up. `status` and
    // `status_` are two columns: the caller's text and a constant 1.
    return {{QStringLiteral("reference"), reference},
            {QStringLiteral("supplierId"), supplierId},
            {QStringLiteral("supplierName"), supplierName},
            {QStringLiteral("purchaseDate"), purchaseDate},
            {QStringLiteral("totalAmount"), total},
            {QStringLiteral("paidAmount"), paid},
            {QStringLiteral("dueAmount"), due},
            {QStringLiteral("status"), status},
            {QStringLiteral("status_"), 1},
            {QStringLiteral("createdOn"), createdOn}};
}

// A supplier or customer row.
inline QVariantMap party(const QString& first, const QString& last, const QString& phone, const QString& city,
                         const QString& createdOn, const QVariant& serverId = QVariant(),
                         const QVariant& email = QVariant())
{
    // One shape serves both tables; the list of Rows it is put in decides which. Email and
    // serverId are NULL unless given.
    return {{QStringLiteral("firstName"), first}, {QStringLiteral("lastName"), last},
            {QStringLiteral("phone"), phone},     {QStringLiteral("city"), city},
            {QStringLiteral("email"), email},     {QStringLiteral("serverId"), serverId},
            {QStringLiteral("status"), 1},        {QStringLiteral("createdOn"), createdOn}};
}

// Returns once the job has finished, so a report opened next reads the new rows. Failures inside
// the job come before the commit.
inline void write(const Rows& rows)
{
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([rows](QSqlDatabase& connection) {
        sql::TransactionGuard guard(connection);
        sql::insertAll(connection, QStringLiteral("orders"), rows.orders);
        sql::insertAll(connection, QStringLiteral("products"), rows.products);
        sql::insertAll(connection, QStringLiteral("purchases"), rows.purchases);
        sql::insertAll(connection, QStringLiteral("suppliers"), rows.suppliers);
        sql::insertAll(connection, QStringLiteral("customers"), rows.customers);
        // Has to follow the inserts, since the sales lines are derived from the stored orders, and
        // precede the commit, so that orders and lines become visible together.
        SalesLedger::rebuild(connection);
        guard.commit();
    }));
}

// Names `type` as the report on display, as its screen does, and waits until it is computed.
inline bool openReport(ReportsProvider& provider, ReportType type)
{
    provider.setActiveReport(type);
    QDeadlineTimer deadline(30000);
    // Both conditions are needed: a report that is not loading may still be out of date, for
    // example before its computation has begun.
    const auto ready = [&] { return provider.isCurrent(type) && !provider.isLoading(); };
    while (!ready() && !deadline.hasExpired()) {
        // Results reach the provider through this thread's event loop, so a plain sleep would wait
        // for the full 30 seconds. The 1 ms pause keeps the loop from spinning when no event is
        // pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    // Asks again instead of testing the deadline, so a report that became ready in the last turn
    // still counts.
    return ready();
}

// Every report computed for the applied range, one after the other.
inline bool openEveryReport(ReportsProvider& provider)
{
    bool all = true;
    // The call stands left of `&&`, so a report that failed does not keep the later ones from
    // being opened. Each has its own 30-second limit.
    for (ReportType type : reportType::all())
        all = openReport(provider, type) && all;
    return all;
}

} // namespace report_shop
