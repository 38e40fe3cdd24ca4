/*
 * Works out the sales sums of each day twice and expects equal rows: once as SQLite triggers and a
 * refresh of marked days left them in the report tables, once by a plain loop over the stored
 * orders and their JSON lines. The tests change `orders` through the store, by server fills, by
 * direct SQL, by migrating a file set back to an older version and by clearing all data, and then
 * compare. They share the one database service, so a test that needs another state of the file
 * closes it and opens it again. Reading through stored() refreshes the ledger first, while
 * ledgerAsStored() shows it untouched, so the order of the two matters.
 */
#include "core/services/report_ledger.h"

#include "core/models/order.h"
#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/database/migrations.h"
#include "core/services/database/sql.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/report_shop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>

// The reports' day sums, kept by the triggers on `orders` through every kind of write, compared
// with a walk of the orders' stored texts.
namespace {

using namespace report_shop;

// One text for each table row, its columns joined with "|" and the list sorted, so that two
// ledgers can be compared as plain lists and a failed test prints readable rows.
struct LedgerTables
{
    // Day, orders, cents, cash cents, card cents and last time, as in
    // 20260305|1|500|500|0|2026-03-05T10:00:00.000.
    QStringList days;
    // Day, product name, quantity, cents, plain quantity, cost cents and the key of the latest
    // line.
    QStringList lines;
    // Day, customer key, customer name, orders, cents and last time.
    QStringList customers;
};

// The sums as stored, each row as text, after the marked days were summed again.
LedgerTables stored(const DbHandle& db)
{
    return await(db->run([](QSqlDatabase& c) {
        sql::TransactionGuard guard(c);
        // Has to run before the tables are read: a day that is only marked still holds its old
        // sums.
        reportLedger::refresh(c);
        guard.commit();
        const auto texts = [&c](const QString& statement) {
            QStringList rows;
            QSqlQuery query = sql::exec(c, statement);
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
            // The statements give no order, so the rows are sorted before they are compared.
            rows.sort();
            return rows;
        };
        // The inner join leaves out lines whose nameId has no name. Sums cut off from their name
        // therefore show up as missing rows.
        return LedgerTables{
            texts(QStringLiteral("SELECT day, orders, cents, cashCents, cardCents, lastOn FROM report_days")),
            texts(QStringLiteral("SELECT d.day, n.name, d.qty, d.cents, d.plainQty, d.costCents, d.lastKey FROM "
                                 "report_day_lines d JOIN report_names n ON n.id = d.nameId")),
            texts(QStringLiteral("SELECT day, customerKey, customerName, orders, cents, lastOn FROM "
                                 "report_day_customers"))};
    }));
}

// The pattern settles the shape: three digits of milliseconds and no zone. The date and the time
// are then checked as values, which refuses 2026-02-29 or 24:00:00. It is written apart from
// reportLedger::isPlainTime, so that the walk does not lean on the code it checks.
bool isPlain(const QString& time)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    return shape.match(time).hasMatch() && QDate::fromString(time.left(10), Qt::ISODate).isValid() &&
           QTime::fromString(time.mid(11, 8), QStringLiteral("HH:mm:ss")).isValid();
}

// The same sums walked from every stored order: plain local times only, by the date in the text.
LedgerTables walked(const DbHandle& db)
{
    const QList<QVariantMap> orders = await(db->run([](QSqlDatabase& c) {
        return sql::select(c, QStringLiteral("SELECT id, createdOn, items, totalAmount, paymentMethod, customerId, "
                                             "customerName FROM orders"));
    }));
    struct Sums
    {
        // One type serves all three maps, and each map fills only the sums its table has.
        qint64 orders = 0, cents = 0, cash = 0, card = 0, qty = 0, plainQty = 0, cost = 0;
        QString last;
    };
    // The map keys are the first columns of a row, already joined with "|": the day here, day and
    // product for the lines, and day, customer key and customer name for the customers.
    QMap<QString, Sums> days;
    QMap<QString, Sums> lines;
    QMap<QString, Sums> customers;
    for (const QVariantMap& o : orders) {
        const QString time = o.value(QStringLiteral("createdOn")).toString();
        // An order with a zoned or malformed time counts in none of the three tables.
        if (!isPlain(time))
            continue;
        // 2026-03-01T09:00:00.000 becomes 20260301, the form in which the ledger stores a day.
        const QString day = time.left(10).remove(QLatin1Char('-'));
        const qint64 id = o.value(QStringLiteral("id")).toLongLong();
        // Turned into whole cents for each order before adding, so the sum does not depend on the
        // order of the rows: 55.5 is 5550.
        const qint64 cents = toCents(o.value(QStringLiteral("totalAmount")).toDouble());
        const QString method = o.value(QStringLiteral("paymentMethod")).toString().toLower();
        Sums& d = days[day];
        ++d.orders;
        d.cents += cents;
        // Cash is tried first and may stand anywhere in the name, so "JazzCash" counts as cash. A
        // method with neither word adds to the orders and cents of the day alone.
        if (method.contains(QLatin1String("cash")))
            d.cash += cents;
        else if (method.contains(QLatin1String("card")))
            d.card += cents;
        // Plain times all have the same width, so the greater text is the later time.
        d.last = std::max(d.last, time);

        const QVariant customerId = o.value(QStringLiteral("customerId"));
        const QVariant customerName = o.value(QStringLiteral("customerName"));
        // The id comes first, then the name, and a sale with neither goes under "walkin".
        const QString key = !customerId.isNull()     ? QString::number(customerId.toLongLong())
                            : !customerName.isNull() ? customerName.toString()
                                                     : QStringLiteral("walkin");
        // The name is part of the key even when there is an id, so one customer id sold to under
        // two names on a day makes two rows. Sale S2 below goes under 20260301|7|Ali Khan.
        Sums& c = customers[day + QLatin1Char('|') + key + QLatin1Char('|') + customerName.toString()];
        ++c.orders;
        c.cents += cents;
        c.last = std::max(c.last, time);

        // Text that is not a JSON array gives an empty array, so the order still counts for its
        // day and customer but has no lines.
        const QJsonArray items = QJsonDocument::fromJson(o.value(QStringLiteral("items")).toString().toUtf8()).array();
        for (qsizetype at = 0; at < items.size(); ++at) {
            const QJsonObject line = items.at(at).toObject();
            const QString name = line.value(QStringLiteral("productName")).toString();
            // Lines without a name are passed over, but `at` still counts them: it is the place in
            // the stored array and goes into the line key.
            if (!items.at(at).isObject() || name.isEmpty())
                continue;
            // Names are told apart by case, so Tea and TEA have sums of their own.
            Sums& l = lines[day + QLatin1Char('|') + name];
            const qint64 qty = quantityOf(line.value(QStringLiteral("quantity")));
            l.qty += qty;
            l.cents += toCents(totalOf(line.value(QStringLiteral("total"))));
            const QJsonValue type = line.value(QStringLiteral("type"));
            const QJsonValue cost = line.value(QStringLiteral("cost"));
            // A line of another type than "product" with a numeric cost adds that cost and leaves
            // the plain quantity alone. Transfer, sold for 1000 at a cost of 980, adds 1 to the
            // quantity and 98000 to the cost cents. A service line without a numeric cost counts
            // as a plain one.
            if (type.isString() && type.toString() != QLatin1String("product") && cost.isDouble())
                l.cost += toCents(cost.toDouble());
            else
                l.plainQty += qty;
            // Made so that the greatest text is the latest line: first by time, then by order id,
            // then by place in the order. Adding the large number to the id gives it a fixed width
            // of 18 digits, so text order is number order. The place is subtracted, so the first
            // line of an order (2000000000) beats the second (1999999999).
            const QString lineKey = time + QChar(1) + QString::number(100000000000000000LL + id) + QChar(1) +
                                    QString::number(2000000000LL - at);
            l.last = std::max(l.last, lineKey);
        }
    }
    LedgerTables tables;
    // The values must follow the column order of the SELECT statements in stored(), here and in
    // the two loops below.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        tables.days << QStringList{it.key(),
                                   QString::number(it->orders),
                                   QString::number(it->cents),
                                   QString::number(it->cash),
                                   QString::number(it->card),
                                   it->last}
                           .join(QLatin1Char('|'));
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        tables.lines << QStringList{it.key(),
                                    QString::number(it->qty),
                                    QString::number(it->cents),
                                    QString::number(it->plainQty),
                                    QString::number(it->cost),
                                    it->last}
                            .join(QLatin1Char('|'));
    for (auto it = customers.cbegin(); it != customers.cend(); ++it)
        tables.customers << QStringList{it.key(), QString::number(it->orders), QString::number(it->cents), it->last}
                                .join(QLatin1Char('|'));
    // The maps are in key order, which is not always the order of the joined texts. "Tea" comes
    // before "Tea 2" as a key, but "Tea|" comes after "Tea 2|" as text, since a blank sorts below
    // the bar. Sorting again gives the order stored() uses.
    tables.days.sort();
    tables.lines.sort();
    tables.customers.sort();
    return tables;
}

// Quantity and total are JSON values rather than numbers, so that a test can also store text or
// null there.
QJsonObject line(const QString& name, const QJsonValue& quantity, const QJsonValue& total)
{
    return {{QStringLiteral("productName"), name},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("total"), total},
            {QStringLiteral("price"), 1},
            {QStringLiteral("lineDiscount"), 0}};
}

// A type other than "product" and a numeric cost are what make the sums treat this as a service.
QJsonObject serviceLine(const QString& name, double total, const QJsonValue& cost)
{
    QJsonObject service = line(name, 1, total);
    service.insert(QStringLiteral("type"), QStringLiteral("transfer"));
    service.insert(QStringLiteral("cost"), cost);
    return service;
}

// Without a customer and an id both columns are null, and the sale counts under "walkin".
QVariantMap orderMap(const QString& number, const QString& time, double total, const QJsonArray& items,
                     const QString& payment, const QVariant& customer = QVariant(), const QVariant& customerId = {})
{
    return order(number, time, total, json(items), payment, QStringLiteral("completed"), customer, customerId);
}

// Compares table by table, so a failure tells which of the three sums is off.
void expectSumsEqualTheWalk(const DbHandle& db)
{
    const LedgerTables have = stored(db);
    const LedgerTables want = walked(db);
    EXPECT_EQ(have.days, want.days);
    EXPECT_EQ(have.lines, want.lines);
    EXPECT_EQ(have.customers, want.customers);
}

// Two sales of 12 (Tea, cash, Ali) and 8 (`secondName`, card) written straight into `orders`.
void storeTwoSales(QSqlDatabase& c, const QString& secondTime, const QString& secondName)
{
    // Goes past the order service, so only triggers present on the table at that moment can sum
    // these sales.
    sql::insert(c, QStringLiteral("orders"),
                orderMap(QStringLiteral("V1"), QStringLiteral("2026-02-01T10:00:00.000"), 12,
                         {line(QStringLiteral("Tea"), 3, 12)}, QStringLiteral("Cash"), QStringLiteral("Ali")));
    sql::insert(c, QStringLiteral("orders"),
                orderMap(QStringLiteral("V2"), secondTime, 8, {line(secondName, 1, 8)}, QStringLiteral("Card")));
}

// The file shaped by `shape` as an older `version` left it, opened again: it migrates to the latest.
DbHandle reopenedFrom(int version, const std::function<void(QSqlDatabase&)>& shape)
{
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([version, shape](QSqlDatabase& c) {
        // The shape is applied while the file is open at the latest version; the version number is
        // set back only after that.
        shape(c);
        sql::exec(c, QStringLiteral("PRAGMA user_version = %1").arg(version));
    }));
    // Closing is what makes the next database() call open the file anew and migrate it. The first
    // handle is not used after this.
    DatabaseService::instance().closeNow();
    const DbHandle reopened = await(DatabaseService::instance().database());
    // Reaching the latest version shows that the remaining steps ran on the reshaped file.
    EXPECT_EQ(await(reopened->run(
                  [](QSqlDatabase& c) { return sql::scalar(c, QStringLiteral("PRAGMA user_version")).toInt(); })),
              migrations::latestVersion());
    return reopened;
}

} // namespace

TEST(ReportLedgerTest, TheDaySumsFollowEveryKindOfWriteToTheOrders)
{
    OrderService& store = OrderService::instance();
    await(store.init());
    const DbHandle db = await(DatabaseService::instance().database());

    // Sales through the store: plain local times, a service line with its cost, case pairs.
    const QList<QVariantMap> sales = {
        orderMap(QStringLiteral("S1"), QStringLiteral("2026-03-01T09:00:00.000"), 120,
                 {line(QStringLiteral("Tea"), 2, 80), line(QStringLiteral("Milk"), 1, 40)}, QStringLiteral("Cash")),
        orderMap(QStringLiteral("S2"), QStringLiteral("2026-03-01T18:30:00.000"), 1020,
                 {line(QStringLiteral("TEA"), 1, 40), serviceLine(QStringLiteral("Transfer"), 1000, 980)},
                 QStringLiteral("JazzCash"), QStringLiteral("Ali Khan"), 7),
        orderMap(QStringLiteral("S3"), QStringLiteral("2026-03-02T10:00:00.000"), 55.5,
                 {line(QStringLiteral("Tea"), 1, 55.5)}, QStringLiteral("Card"), QStringLiteral("Sara ")),
    };
    // Stored one by one into an empty table, the sales get the ids 1, 2 and 3. The fill below
    // counts on S3 having id 3.
    for (const QVariantMap& sale : sales)
        await(store.addOrder(Order::fromMap(sale)));
    expectSumsEqualTheWalk(db);

    // A server fill: new orders, one replacing S1 (same order number) on another day, one with the
    // id of S3 and other lines.
    QVariantMap replacing = orderMap(QStringLiteral("S1"), QStringLiteral("2026-03-03T08:00:00.000"), 10,
                                     {line(QStringLiteral("Milk"), 3, 10)}, QStringLiteral("Card"));
    // An id no order has, so this one meets the old S1 through its order number alone.
    replacing.insert(QStringLiteral("id"), 900);
    QVariantMap sameId = orderMap(QStringLiteral("F3"), QStringLiteral("2026-03-02T11:00:00.000"), 77,
                                  {line(QStringLiteral("Biscuit"), 7, 77)}, QStringLiteral("Cash"));
    // The other way round: a new order number with an id already taken, which pushes out S3.
    sameId.insert(QStringLiteral("id"), 3);
    QVariantMap fresh =
        orderMap(QStringLiteral("F4"), QStringLiteral("2026-03-02T12:00:00.000"), 5,
                 {line(QStringLiteral("Tea"), 5, 5)}, QStringLiteral("Cash"), QStringLiteral("ali khan"));
    fresh.insert(QStringLiteral("id"), 901);
    await(store.insertFullOrders({replacing, sameId, fresh}));
    // A replaced order has to leave the sums of its old day: S1 goes from the 1st to the 3rd of
    // March, and on the 2nd the card sale of 55.5 gives way to the 77 in cash.
    expectSumsEqualTheWalk(db);

    // Rows written by hand: awkward line values, a zoned time (not summed), an edit of the lines,
    // a move to another day, a delete.
    await(db->run([](QSqlDatabase& c) {
        // The lines hold a fraction, numbers as text, text that is no number, a null total and a
        // line without a name. The sum of the day comes from totalAmount, not from these lines, so
        // H1 adds 900 cents whatever they are read as.
        sql::insert(c, QStringLiteral("orders"),
                    orderMap(QStringLiteral("H1"), QStringLiteral("2026-03-04T07:00:00.000"), 9,
                             {line(QStringLiteral("Tea"), 2.7, QStringLiteral("3.5")),
                              line(QStringLiteral("Tea"), QStringLiteral("2.7"), QStringLiteral("x")),
                              line(QStringLiteral("Tea"), QStringLiteral(" 4 "), QJsonValue()), line(QString(), 9, 9)},
                             QStringLiteral("card")));
        sql::insert(c, QStringLiteral("orders"),
                    orderMap(QStringLiteral("H2"), QStringLiteral("2026-03-04T23:30:00Z"), 40,
                             {line(QStringLiteral("Tea"), 1, 40)}, QStringLiteral("Cash")));
        // Changes the lines and the total at once, so Transfer and TEA must vanish from the sums
        // of the 1st and Milk must enter.
        sql::exec(c, QStringLiteral("UPDATE orders SET items = ?, totalAmount = 33 WHERE orderNumber = 'S2'"),
                  {json({line(QStringLiteral("Milk"), 2, 33)})});
        // A move touches two days: the order has to leave the 2nd and arrive on the 5th.
        sql::exec(c, QStringLiteral("UPDATE orders SET createdOn = '2026-03-05T10:00:00.000' WHERE orderNumber = "
                                    "'F4'"));
        sql::exec(c, QStringLiteral("DELETE FROM orders WHERE orderNumber = 'F3'"));
    }));
    // The fixed rows that follow would catch a mistake made alike by the triggers and the walk. On
    // the 1st only S2 is left: one order with a new total of 33, so 3300 cents, all of it cash
    // because JazzCash contains the word. The 2nd has no row, as its last orders were moved or
    // deleted.
    expectSumsEqualTheWalk(db);
    // S1 moved to the 3rd, S3 replaced by F3 and deleted, F4 moved to the 5th; H2 is zoned.
    EXPECT_EQ(stored(db).days, (QStringList{QStringLiteral("20260301|1|3300|3300|0|2026-03-01T18:30:00.000"),
                                            QStringLiteral("20260303|1|1000|0|1000|2026-03-03T08:00:00.000"),
                                            QStringLiteral("20260304|1|900|0|900|2026-03-04T07:00:00.000"),
                                            QStringLiteral("20260305|1|500|500|0|2026-03-05T10:00:00.000")}));

    // Everything gone, as a takeover leaves the file: no day keeps a sum.
    await(DatabaseService::instance().clearAllData());
    // Refreshes before reading, so a day still marked after the clear would be summed here and
    // show up.
    const LedgerTables cleared = stored(db);
    EXPECT_TRUE(cleared.days.isEmpty());
    EXPECT_TRUE(cleared.lines.isEmpty());
    EXPECT_TRUE(cleared.customers.isEmpty());
}

// Tea is sold on two days, and only the second is written by the fill. If the row of its name were
// replaced, it would get a new number and the sums of the 1st would point to a name that is gone.
TEST(ReportLedgerTest, AServerFillKeepsTheEarlierSumsOfTheNamesItSellsAgain)
{
    // Inside a trigger the writing statement's conflict clause wins: a server fill replaces orders,
    // and must not replace the row of a name sold on a day that is not summed again.
    OrderService& store = OrderService::instance();
    await(store.init());
    const DbHandle db = await(DatabaseService::instance().database());
    await(store.addOrder(Order::fromMap(
        orderMap(QStringLiteral("S1"), QStringLiteral("2026-03-01T09:00:00.000"), 120,
                 {line(QStringLiteral("Tea"), 2, 80), line(QStringLiteral("Milk"), 1, 40)}, QStringLiteral("Cash")))));
    QVariantMap again = orderMap(
        QStringLiteral("F1"), QStringLiteral("2026-03-02T09:00:00.000"), 60,
        {line(QStringLiteral("Tea"), 1, 40), line(QStringLiteral("Tea"), 1, 20), line(QStringLiteral("Bread"), 1, 0)},
        QStringLiteral("Cash"));
    again.insert(QStringLiteral("id"), 900);
    // The same order twice in one fill: the second copy replaces the first and may count only
    // once. Tea then stands at quantity 2 and 6000 cents on the 2nd, from its two lines of 40 and
    // 20.
    await(store.insertFullOrders({again, again}));
    expectSumsEqualTheWalk(db);
    // One row for the 1st and one for the 2nd; a lost name would leave only one, as stored() joins
    // on the names.
    EXPECT_EQ(stored(db).lines.filter(QStringLiteral("|Tea|")).size(), 2);
    // Names keep their numbers, and a name sold again takes none.
    const QStringList names = await(db->run([](QSqlDatabase& c) {
        QStringList rows;
        QSqlQuery query = sql::exec(c, QStringLiteral("SELECT id, name FROM report_names ORDER BY id"));
        while (query.next())
            rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
        return rows;
    }));
    // The numbers assume a file in which no name was stored before. Bread gets 3, the next one
    // free, and is named although its line has a total of 0.
    EXPECT_EQ(names, (QStringList{QStringLiteral("1|Tea"), QStringLiteral("2|Milk"), QStringLiteral("3|Bread")}));
}

TEST(ReportLedgerTest, AVersionSixFileWhoseNamesLostTheirSumsIsSummedAgain)
{
    // A version-6 file after server fills: names were numbered again and their earlier sums stand
    // under numbers no name has.
    const DbHandle reopened = reopenedFrom(6, [](QSqlDatabase& c) {
        storeTwoSales(c, QStringLiteral("2026-02-02T11:00:00.000"), QStringLiteral("Milk"));
        // The names move to 5001 and 5002 while the sums still point to 1 and 2, so no sum finds
        // its name until the migration has run.
        sql::exec(c, QStringLiteral("UPDATE report_names SET id = id + 5000"));
    });
    expectSumsEqualTheWalk(reopened);
    EXPECT_EQ(stored(reopened).lines.size(), 2);
    // A highest number of 2 shows that the names were built anew; with the shifted rows kept it
    // would be 5002.
    EXPECT_EQ(await(reopened->run([](QSqlDatabase& c) {
                  return sql::scalar(c, QStringLiteral("SELECT MAX(id) FROM report_names")).toInt();
              })),
              2);
}

TEST(ReportLedgerTest, AVersionFourFileGainsTheSumsOfItsStoredOrders)
{
    // The stored orders of a version-4 file (the triggers are not there yet) are summed by step 5.
    const DbHandle reopened = reopenedFrom(4, [](QSqlDatabase& c) {
        // The triggers go before the sales are stored. They would otherwise write to tables that
        // are dropped below, and each insert would fail.
        for (const char* trigger :
             {"report_orders_insert", "report_orders_replace", "report_orders_delete", "report_orders_update"})
            sql::exec(c, QStringLiteral("DROP TRIGGER %1").arg(QLatin1String(trigger)));
        for (const char* table :
             {"report_names", "report_days", "report_day_lines", "report_day_customers", "report_dirty_days"})
            sql::exec(c, QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        // Removed with the tables, so that the migration meets a file without them.
        sql::exec(c, QStringLiteral("DROP INDEX orders_otherTimes"));
        sql::exec(c, QStringLiteral("DROP INDEX orders_invoices"));
        // Stored with no trigger in place, so the sums compared below can only come from the
        // migration. Tea and tea must become two lines.
        storeTwoSales(c, QStringLiteral("2026-02-01T11:00:00.000"), QStringLiteral("tea"));
    });
    expectSumsEqualTheWalk(reopened);
    // Both sales are on one day: 12 + 8 is 2000 cents, 1200 in cash and 800 by card.
    EXPECT_EQ(stored(reopened).days, QStringList{QStringLiteral("20260201|2|2000|1200|800|2026-02-01T11:00:00.000")});
}

// The rule for a plain time exists twice, as an SQL expression and as a C++ function. This
// compares the two answers and says nothing about which texts ought to pass, so a change to one
// has to be made in the other.
TEST(ReportLedgerTest, APlainTimeIsTheSameInSqlAndInCode)
{
    const DbHandle db = await(DatabaseService::instance().database());
    // Covers the leap years, where 2000 has a 29 February and 1900 has none, then values one past
    // their range, such as month 13, hour 24 and second 60, and at last other shapes: zones, a
    // blank for the T and missing parts.
    const QStringList texts = {
        QStringLiteral("2026-03-05T10:00:00.000"),
        QStringLiteral("2024-02-29T23:59:59.999"),
        QStringLiteral("2000-02-29T00:00:00.000"),
        QStringLiteral("1900-02-29T00:00:00.000"),
        QStringLiteral("2026-02-29T10:00:00.000"),
        QStringLiteral("2026-04-31T10:00:00.000"),
        QStringLiteral("2026-13-01T10:00:00.000"),
        QStringLiteral("2026-00-10T10:00:00.000"),
        QStringLiteral("2026-03-00T10:00:00.000"),
        QStringLiteral("2026-03-05T24:00:00.000"),
        QStringLiteral("2026-03-05T23:60:00.000"),
        QStringLiteral("2026-03-05T23:59:60.000"),
        QStringLiteral("2026-03-05T10:00:00Z"),
        QStringLiteral("2026-03-05T10:00:00.000Z"),
        QStringLiteral("2026-03-05 10:00:00.000"),
        QStringLiteral("2026-03-05T10:00:00"),
        QStringLiteral("2026-03-05"),
        QStringLiteral(""),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const bool inSql = await(db->run([text](QSqlDatabase& c) {
            // plainTime takes the name of a column and gives an expression on it, so the text is
            // bound once as column t and the expression can use it as often as it needs.
            return sql::scalar(c,
                               QStringLiteral("SELECT %1 FROM (SELECT ? AS t)")
                                   .arg(reportLedger::plainTime(QStringLiteral("t"))),
                               {text})
                .toBool();
        }));
        EXPECT_EQ(reportLedger::isPlainTime(text), inSql);
    }
}

namespace {

// The ledger's tables as stored, marks and names included, with nothing summed again first.
QStringList ledgerAsStored(const DbHandle& db)
{
    return await(db->run([](QSqlDatabase& c) {
        // No refresh here, on purpose: summing the marked days would change the very marks and
        // rows the caller wants to see.
        QStringList rows;
        for (const char* table :
             {"report_days", "report_day_lines", "report_day_customers", "report_names", "report_dirty_days"}) {
            // Takes all columns, name numbers included, so ledgers are equal only if their names
            // were numbered alike.
            QSqlQuery query = sql::exec(c, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            QStringList texts;
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < query.record().count(); ++i)
                    values << query.value(i).toString();
                // The table name in front keeps equal values from two tables apart.
                texts << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
            }
            texts.sort();
            rows += texts;
        }
        return rows;
    }));
}

// Lists each trigger on the table, also one a test has added itself. The order by name is what
// allows a direct comparison with kLedgerTriggers.
QStringList triggersOnOrders(const DbHandle& db)
{
    const QList<QVariantMap> rows = await(db->run([](QSqlDatabase& c) {
        return sql::select(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = "
                                             "'orders' ORDER BY name"));
    }));
    QStringList names;
    for (const QVariantMap& row : rows)
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

qint64 rowsOf(const DbHandle& db, const QString& table)
{
    // A table name cannot be a bound value, so it is put into the statement.
    return await(db->run([table](QSqlDatabase& c) {
        return sql::scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }));
}

// Keep these in alphabetical order, as triggersOnOrders returns them sorted.
const QStringList kLedgerTriggers = {QStringLiteral("report_orders_delete"), QStringLiteral("report_orders_insert"),
                                     QStringLiteral("report_orders_replace"), QStringLiteral("report_orders_update")};

// A few days of sales, one of them deleted so a day waits to be summed again, and a category.
void writeTakenOverShop(const DbHandle& db)
{
    await(db->run([](QSqlDatabase& c) {
        for (int day = 1; day <= 5; ++day) {
            // The zero is written out, so this form fits days of one digit only.
            const QString time = QStringLiteral("2026-03-0%1T10:00:00.000").arg(day);
            sql::insert(c, QStringLiteral("orders"),
                        orderMap(QStringLiteral("T%1").arg(day), time, 10.0 * day,
                                 {line(QStringLiteral("Tea"), day, 10.0 * day)}, QStringLiteral("Cash"),
                                 QStringLiteral("Ali"), 3));
        }
        // A zoned time: the order is stored but never summed, so the clear also meets an order the
        // ledger does not know.
        sql::insert(c, QStringLiteral("orders"),
                    orderMap(QStringLiteral("Z1"), QStringLiteral("2026-03-02T23:30:00Z"), 7,
                             {line(QStringLiteral("Milk"), 1, 7)}, QStringLiteral("Card")));
        sql::exec(c, QStringLiteral("DELETE FROM orders WHERE orderNumber = 'T3'"));
        // A row outside the orders and the ledger, which shows whether the rest of the data was
        // cleared.
        sql::exec(c, QStringLiteral("INSERT INTO categories (name, status, createdOn) VALUES ('Drinks', 1, "
                                    "'2026-03-01T09:00:00.000')"));
    }));
}

// The first sale of the new owner, with the same id on every file so its line keys agree.
void writeFirstSale(const DbHandle& db)
{
    await(db->run([](QSqlDatabase& c) {
        // A plain line, a service line with a cost and a customer with an id, so one sale fills
        // each kind of sum.
        QVariantMap sale =
            orderMap(QStringLiteral("N1"), QStringLiteral("2026-04-01T12:00:00.000"), 1020,
                     {line(QStringLiteral("Sugar"), 2, 20), serviceLine(QStringLiteral("Load"), 1000, 990)},
                     QStringLiteral("Card"), QStringLiteral("Sara"), 9);
        sale.insert(QStringLiteral("id"), 1);
        sql::insert(c, QStringLiteral("orders"), sale);
    }));
}

} // namespace

TEST(ReportLedgerTest, ATakeoverClearLeavesAnEmptyLedgerThatKeepsCountingAsOnAFreshFile)
{
    // The ledger of a fresh file after the first sale, for comparison.
    DbHandle db = await(DatabaseService::instance().database());
    writeFirstSale(db);
    // Taken without a refresh, so it holds what the triggers alone wrote, name numbers included.
    const QStringList freshAfterOneSale = ledgerAsStored(db);
    ASSERT_FALSE(freshAfterOneSale.isEmpty());
    // Only the orders are deleted here. Whatever the ledger keeps of them, such as names or marked
    // days, is left for the clear to remove.
    await(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("DELETE FROM orders")); }));

    writeTakenOverShop(db);
    // Makes sure a day is waiting when the clear runs; without one, the check that no mark
    // survives would prove nothing.
    ASSERT_GT(rowsOf(db, QStringLiteral("report_dirty_days")), 0);

    await(DatabaseService::instance().clearAllData());

    // Nothing summed, nothing named, nothing left to sum again; the triggers are all back.
    EXPECT_EQ(ledgerAsStored(db), QStringList());
    EXPECT_EQ(rowsOf(db, QStringLiteral("orders")), 0);
    EXPECT_EQ(triggersOnOrders(db), kLedgerTriggers);

    // Every report of the emptied file reads empty, without an error, and marks nothing.
    {
        // In a scope of its own, so the provider is gone before the next sale is written.
        ReportsProvider reports;
        await(reports.setDateRange(QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                   QDateTime(QDate(2026, 3, 31), QTime(0, 0))));
        ASSERT_TRUE(openEveryReport(reports));
        EXPECT_FALSE(reports.error().has_value());
        for (ReportType type : reportType::all())
            EXPECT_TRUE(reports.reportBundle(type).rows.isEmpty()) << reportType::label(type).toStdString();
    }
    // Opening the reports may not leave a row or a mark behind, not even for days without sales.
    EXPECT_EQ(ledgerAsStored(db), QStringList());

    // The new owner's first sale is summed by the triggers exactly as on a fresh file.
    writeFirstSale(db);
    // Equal down to the name numbers, so the clear must also let Sugar and Load be numbered as on
    // a new file. This comes before the comparison with the walk, which refreshes the ledger and
    // could hide a difference.
    EXPECT_EQ(ledgerAsStored(db), freshAfterOneSale);
    expectSumsEqualTheWalk(db);
}

TEST(ReportLedgerTest, ATakeoverClearKeepsTheLedgerInStepWithOrdersItCouldNotDelete)
{
    // A table that refuses its delete. The orders' refusal is tolerated as any table's: they and
    // their sums stay, the rest is cleared. A ledger that cannot be emptied undoes the whole clear.
    struct Case
    {
        // The table whose rows cannot be deleted.
        const char* refusing;
        // Whether clearAllData is expected to throw.
        bool clearFails;
    };
    for (const Case& refusal : {Case{"orders", false}, Case{"report_days", true}}) {
        SCOPED_TRACE(refusal.refusing);
        // Each case needs a new file. The database is closed before its file is removed, and the
        // next database() call creates it again.
        DatabaseService::instance().closeNow();
        QFile::remove(AppPaths::appDataFile(DatabaseService::fileName()));
        const DbHandle db = await(DatabaseService::instance().database());
        writeTakenOverShop(db);
        const QString table = QLatin1String(refusal.refusing);
        // Added after the shop is written, for two reasons: writing it deletes an order itself,
        // which the refusal on `orders` would stop, and a row trigger fires only when there are
        // rows to delete.
        await(db->run([table](QSqlDatabase& c) {
            sql::exec(c, QStringLiteral("CREATE TRIGGER test_refusal BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                                        "'refused'); END")
                             .arg(table));
        }));
        // Taken with the mark of the deleted sale still in place, so a clear that summed or
        // dropped marked days would be noticed.
        const QStringList ledgerBefore = ledgerAsStored(db);
        const qint64 ordersBefore = rowsOf(db, QStringLiteral("orders"));

        if (refusal.clearFails)
            EXPECT_THROW(await(DatabaseService::instance().clearAllData()), std::exception);
        else
            await(DatabaseService::instance().clearAllData());

        // The ledger is unchanged in both cases, for different reasons: with `orders` refusing,
        // its sums still belong to orders that stayed; with `report_days` refusing, the whole
        // clear was undone.
        EXPECT_EQ(ledgerAsStored(db), ledgerBefore);
        EXPECT_EQ(rowsOf(db, QStringLiteral("orders")), ordersBefore);
        // Here the cases differ: the category goes when only the orders refuse, and is back when
        // the clear was undone.
        EXPECT_EQ(rowsOf(db, QStringLiteral("categories")), refusal.clearFails ? 1 : 0);
        // The refusing trigger is listed only when it sits on `orders`, and its name sorts after
        // the others. The ledger's own triggers must be there either way, or later sales would go
        // unsummed.
        EXPECT_EQ(triggersOnOrders(db), table == QLatin1String("orders")
                                            ? kLedgerTriggers + QStringList{QStringLiteral("test_refusal")}
                                            : kLedgerTriggers);
        // The refusal goes before the marked days are summed again (that deletes their sums).
        await(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("DROP TRIGGER test_refusal")); }));
        // With the refusal gone, the waiting day is summed again, and the ledger must agree with
        // the orders that are still stored.
        expectSumsEqualTheWalk(db);
    }
}
