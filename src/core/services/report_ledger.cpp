/*
 * Keeps sums of the orders table by day, by product name and by customer in tables of its own. A
 * trigger adds a new order to its day; a replaced, deleted or changed order marks its day in
 * report_dirty_days, and refresh() sums the marked days again, so their sums are stale until it
 * runs. The triggers and build() share the same SQL fragment functions, which keeps both ways of
 * summing equal. Orders whose createdOn fails plainTime() are left out of the sums. install() must
 * come first; rebuild() starts the sums over.
 */
#include "core/services/report_ledger.h"

#include "core/services/database/sql.h"

#include <QDate>

namespace reportLedger {
namespace {

// A text read as a whole number: optional sign and digits, blanks around it ignored; else 0.
QString wholeNumberOfText(const QString& value)
{
    // The length difference counts the leading signs and allows one at most: "-12" gives -12,
    // while "+-5", "3.5" and "12abc" give 0. A bare CAST would read the last one as 12.
    return QStringLiteral("(CASE WHEN ltrim(trim(%1), '+-') <> '' AND ltrim(trim(%1), '+-') NOT GLOB '*[^0-9]*' "
                          "AND length(trim(%1)) - length(ltrim(trim(%1), '+-')) <= 1 THEN CAST(trim(%1) AS INTEGER) "
                          "ELSE 0 END)")
        .arg(value);
}

// A text read as a decimal number: optional sign, digits with at most one point, blanks around it
// ignored; else 0.
QString decimalOfText(const QString& value)
{
    // The first GLOB demands a digit, so "." alone gives 0. "-.5" gives -0.5, while "1.2.3" and
    // "1e3" give 0.
    return QStringLiteral("(CASE WHEN ltrim(trim(%1), '+-') GLOB '*[0-9]*' AND ltrim(trim(%1), '+-') NOT GLOB "
                          "'*[^0-9.]*' AND ltrim(trim(%1), '+-') NOT GLOB '*.*.*' AND length(trim(%1)) - "
                          "length(ltrim(trim(%1), '+-')) <= 1 THEN CAST(trim(%1) AS REAL) ELSE 0 END)")
        .arg(value);
}

// Whole cents of an order (`%1` is its row: o, NEW), its payment method lower-cased, and the key
// that tells its customers apart: the id, else the name, else one walk-in customer.
QString orderCents(const QString& row)
{
    // ROUND must come before the CAST, which cuts toward zero: 19.99 * 100 is slightly below 1999
    // in floating point and would otherwise become 1998.
    return QStringLiteral("CAST(ROUND(%1.totalAmount * 100) AS INTEGER)").arg(row);
}

// Finds "cash" anywhere in the method, in any letter case. A missing method compares as NULL and
// falls to 0.
QString cashCents(const QString& row)
{
    return QStringLiteral("(CASE WHEN instr(lower(%1.paymentMethod), 'cash') > 0 THEN %2 ELSE 0 END)")
        .arg(row, orderCents(row));
}

// The test for no "cash" keeps an order out of both sums: "Cash + Card" counts as cash only. A
// method with neither word is in the day's cents alone, so cash and card need not add up to it.
QString cardCents(const QString& row)
{
    return QStringLiteral("(CASE WHEN instr(lower(%1.paymentMethod), 'cash') = 0 AND instr(lower(%1.paymentMethod), "
                          "'card') > 0 THEN %2 ELSE 0 END)")
        .arg(row, orderCents(row));
}

// The double CAST gives an id one spelling, so 12 and 12.0 share the key "12". Only NULL moves on
// to the next choice: an empty name is still a key of its own.
QString customerKey(const QString& row)
{
    return QStringLiteral("(CASE WHEN %1.customerId IS NOT NULL THEN CAST(CAST(%1.customerId AS INTEGER) AS TEXT) "
                          "WHEN %1.customerName IS NOT NULL THEN %1.customerName ELSE 'walkin' END)")
        .arg(row);
}

// Sums the orders of `orders` o that `where` narrows (with `values` bound) into the three tables.
void build(QSqlDatabase& db, const QString& where, const QVariantList& values)
{
    // The same two fragments go into all three sums, so they agree on which orders count and on
    // which day.
    const QString plain = plainTime(QStringLiteral("o.createdOn"));
    const QString day = dayNumber(QStringLiteral("o.createdOn"));
    // There is no conflict clause, so the days being built must have no rows yet: refresh() and
    // rebuild() delete them first, and install() starts with new tables. GROUP BY also means that
    // a day without orders gets no row.
    sql::exec(db,
              QStringLiteral("INSERT INTO report_days (day, orders, cents, cashCents, cardCents, lastOn) "
                             "SELECT %1, COUNT(*), SUM(%2), SUM(%3), SUM(%4), MAX(o.createdOn) FROM orders o "
                             "WHERE %5 AND %6 GROUP BY 1")
                  .arg(day, orderCents(QStringLiteral("o")), cashCents(QStringLiteral("o")),
                       cardCents(QStringLiteral("o")), plain, where),
              values);
    // The name is part of the group, so a customer id that appears under two names on one day gets
    // two rows with the same key.
    sql::exec(db,
              QStringLiteral("INSERT INTO report_day_customers (day, customerKey, customerName, orders, cents, lastOn) "
                             "SELECT %1, %2, IFNULL(o.customerName, ''), COUNT(*), SUM(%3), MAX(o.createdOn) "
                             "FROM orders o WHERE %4 AND %5 GROUP BY 1, 2, 3")
                  .arg(day, customerKey(QStringLiteral("o")), orderCents(QStringLiteral("o")), plain, where),
              values);
    // Clears a table that an interrupted build may have left on this connection; the CREATE below
    // would fail on it.
    sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS temp.report_build_lines"));
    // The JSON is unpacked once into a temporary table because the lines are read twice: first for
    // their names, then for their sums. Lines without a name are dropped here.
    sql::exec(db,
              QStringLiteral("CREATE TEMP TABLE report_build_lines AS SELECT %1 AS day, l.name AS name, l.qty AS qty, "
                             "l.cents AS cents, l.cost AS cost, %2 AS k FROM (%3) l WHERE l.name <> ''")
                  .arg(dayNumber(QStringLiteral("l.created")), lineKey(QStringLiteral("l")),
                       linesOf(QStringLiteral("(SELECT o.id AS oid, o.createdOn AS created, o.items AS items FROM "
                                              "orders o WHERE %1 AND %2)")
                                   .arg(plain, where))),
              values);
    // Names must exist before the join below can find their ids. IGNORE leaves a known name's row
    // and id alone, so the lines of other days still point to it.
    sql::exec(db, QStringLiteral("INSERT OR IGNORE INTO report_names (name) SELECT DISTINCT name FROM "
                                 "temp.report_build_lines"));
    // plainQty counts the quantity of lines without a cost and costCents adds up the costs of the
    // others. A line of 2 without a cost and a line of 1 costing 3.50 give qty 3, plainQty 2 and
    // costCents 350.
    sql::exec(db, QStringLiteral("INSERT INTO report_day_lines (day, nameId, qty, cents, plainQty, costCents, lastKey) "
                                 "SELECT b.day, n.id, SUM(b.qty), SUM(b.cents), SUM(CASE WHEN b.cost IS NULL THEN "
                                 "b.qty ELSE 0 END), SUM(IFNULL(b.cost, 0)), MAX(b.k) FROM temp.report_build_lines b "
                                 "JOIN report_names n ON n.name = b.name GROUP BY b.day, n.id"));
    sql::exec(db, QStringLiteral("DROP TABLE temp.report_build_lines"));
}

// The tables of the ledger, and its triggers by name.
const char* const kTables[] = {"report_days", "report_day_lines", "report_day_customers", "report_names",
                               "report_dirty_days"};
// These must match the names in triggerStatements(): dropTriggers() goes by this list, and a
// trigger it misses would make the next createTriggers() fail.
const char* const kTriggers[] = {"report_orders_insert", "report_orders_replace", "report_orders_delete",
                                 "report_orders_update"};

// The statements creating the triggers that keep the sums in step with `orders`.
QStringList triggerStatements()
{
    const QString newRow = QStringLiteral("NEW");
    const QString newDay = dayNumber(QStringLiteral("NEW.createdOn"));
    // Dresses the inserted row up as a one-row table with the columns linesOf() expects.
    const QString newLines =
        linesOf(QStringLiteral("(SELECT NEW.id AS oid, NEW.createdOn AS created, NEW.items AS items)"));
    // Only an insert can be added on directly: with 4 orders and 1000 cents on a day, an order of
    // 250 makes 5 and 1250. Removing an order could not undo MAX values such as lastOn, so the
    // other triggers only mark days. Adding to a marked day does no harm, since refresh() deletes
    // its rows first. Their OR IGNORE may turn into a REPLACE without loss, because a marked day's
    // row is nothing but its key.
    return {
        // A new order adds to its day. Its new names are added without a conflict clause of their
        // own: inside a trigger, the writing statement's clause wins, and under an INSERT OR REPLACE
        // (a server fill) an "OR IGNORE" would replace the name's row, leaving its earlier sums
        // under a number no name has.
        QStringLiteral(
            "CREATE TRIGGER report_orders_insert AFTER INSERT ON orders WHEN %1 BEGIN "
            "INSERT INTO report_days (day, orders, cents, cashCents, cardCents, lastOn) VALUES (%2, 1, %3, %4, %5, "
            "NEW.createdOn) ON CONFLICT (day) DO UPDATE SET orders = orders + 1, cents = cents + excluded.cents, "
            "cashCents = cashCents + excluded.cashCents, cardCents = cardCents + excluded.cardCents, "
            "lastOn = MAX(lastOn, excluded.lastOn); "
            "INSERT INTO report_day_customers (day, customerKey, customerName, orders, cents, lastOn) VALUES (%2, %6, "
            "IFNULL(NEW.customerName, ''), 1, %3, NEW.createdOn) ON CONFLICT (day, customerKey, customerName) DO "
            "UPDATE SET orders = orders + 1, cents = cents + excluded.cents, lastOn = MAX(lastOn, excluded.lastOn); "
            "INSERT INTO report_names (name) SELECT DISTINCT l.name FROM (%7) l WHERE l.name <> '' AND NOT EXISTS "
            "(SELECT 1 FROM report_names n WHERE n.name = l.name); "
            "INSERT INTO report_day_lines (day, nameId, qty, cents, plainQty, costCents, lastKey) SELECT %2, n.id, "
            "SUM(l.qty), SUM(l.cents), SUM(CASE WHEN l.cost IS NULL THEN l.qty ELSE 0 END), SUM(IFNULL(l.cost, 0)), "
            "MAX(%8) FROM (%7) l JOIN report_names n ON n.name = l.name WHERE l.name <> '' GROUP BY n.id "
            "ON CONFLICT (day, nameId) DO UPDATE SET qty = qty + excluded.qty, cents = cents + excluded.cents, "
            "plainQty = plainQty + excluded.plainQty, costCents = costCents + excluded.costCents, "
            "lastKey = MAX(lastKey, excluded.lastKey); END")
            .arg(plainTime(QStringLiteral("NEW.createdOn")), newDay, orderCents(newRow), cashCents(newRow),
                 cardCents(newRow), customerKey(newRow), newLines, lineKey(QStringLiteral("l"))),
        // A row about to be replaced (same id or order number): its day is summed again.
        QStringLiteral("CREATE TRIGGER report_orders_replace BEFORE INSERT ON orders BEGIN "
                       "INSERT OR IGNORE INTO report_dirty_days (day) SELECT %1 FROM orders o WHERE (o.orderNumber "
                       "= NEW.orderNumber OR o.id = NEW.id) AND %2; END")
            .arg(dayNumber(QStringLiteral("o.createdOn")), plainTime(QStringLiteral("o.createdOn"))),
        QStringLiteral("CREATE TRIGGER report_orders_delete AFTER DELETE ON orders WHEN %1 BEGIN "
                       "INSERT OR IGNORE INTO report_dirty_days (day) VALUES (%2); END")
            .arg(plainTime(QStringLiteral("OLD.createdOn")), dayNumber(QStringLiteral("OLD.createdOn"))),
        QStringLiteral("CREATE TRIGGER report_orders_update AFTER UPDATE OF id, createdOn, items, totalAmount, "
                       "paymentMethod, customerId, customerName ON orders BEGIN "
                       "INSERT OR IGNORE INTO report_dirty_days (day) SELECT %1 WHERE %2; "
                       "INSERT OR IGNORE INTO report_dirty_days (day) SELECT %3 WHERE %4; END")
            .arg(dayNumber(QStringLiteral("OLD.createdOn")), plainTime(QStringLiteral("OLD.createdOn")), newDay,
                 plainTime(QStringLiteral("NEW.createdOn"))),
    };
}

} // namespace

// Checks the shape only, yyyy-MM-ddTHH:mm:ss.zzz, so a 99th month passes. A zone suffix such as
// "Z" makes the text too long and fails.
QString plainForm(const QString& column)
{
    return QStringLiteral(
               "(length(%1) = 23 AND %1 GLOB "
               "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9].[0-9][0-9][0-9]')")
        .arg(column);
}

// An SQL condition for a real calendar time in the plain form. isPlainTime() applies the same
// rules in C++, so a change to one needs the same change in the other.
QString plainTime(const QString& column)
{
    // The day and the time checked by number: SQLite's date() and time() take a 31st of any month
    // and 24:00 as they are.
    const auto number = [&column](int at, int count) {
        // substr() counts from 1, so the month is at 6 here and at 5 in isPlainTime().
        return QStringLiteral("CAST(substr(%1, %2, %3) AS INTEGER)").arg(column).arg(at).arg(count);
    };
    const QString year = number(1, 4);
    const QString month = number(6, 2);
    // The leap rule gives February 29 days in 2000 but 28 in 1900. A "%" followed by a space is
    // SQL's remainder operator; arg() replaces only a "%" with a number right after it, so the
    // space must stay.
    return QStringLiteral("(%1 AND %2 >= 1 AND %3 BETWEEN 1 AND 12 AND %4 BETWEEN 1 AND CASE %3 WHEN 2 THEN CASE "
                          "WHEN (%2 % 4 = 0 AND %2 % 100 <> 0) OR %2 % 400 = 0 THEN 29 ELSE 28 END WHEN 4 THEN 30 "
                          "WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END AND %5 < 24 AND %6 < 60 AND "
                          "%7 < 60)")
        .arg(plainForm(column), year, month, number(9, 2), number(12, 2), number(15, 2), number(18, 2));
}

bool isPlainTime(const QString& text)
{
    // Each "d" stands for one digit from 0 to 9; every other character must match itself.
    static const QString form = QStringLiteral("dddd-dd-ddTdd:dd:dd.ddd");
    if (text.size() != form.size())
        return false;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (form.at(i) == QLatin1Char('d') ? c < u'0' || c > u'9' : c != form.at(i).unicode())
            return false;
    }
    const auto number = [&text](qsizetype at, qsizetype count) { return QStringView(text).mid(at, count).toInt(); };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (year < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes the table, and the order of these tests keeps the
    // index within 0 to 11.
    if (month < 1 || month > 12 || day < 1 || day > days[month - 1] + (month == 2 && leap ? 1 : 0))
        return false;
    return number(11, 2) < 24 && number(14, 2) < 60 && number(17, 2) < 60;
}

// Joins year, month and day into one integer, so 2000-03-05 becomes 20000305 and number order is
// date order. The text must already have passed plainTime(); nothing is checked here.
QString dayNumber(const QString& column)
{
    return QStringLiteral("CAST(substr(%1, 1, 4) || substr(%1, 6, 2) || substr(%1, 9, 2) AS INTEGER)").arg(column);
}

// Returns a query giving one row per object in each order's items array. `orders` is a table or
// bracketed SELECT with the columns oid, created and items. Both build() and the insert trigger
// read lines through it.
QString linesOf(const QString& orders)
{
    const auto field = [](const char* key) {
        return QStringLiteral("json_extract(j.value, '$.%1')").arg(QLatin1String(key));
    };
    // json_type() answers NULL for a missing key, which matches no WHEN and so falls to the ELSE
    // of the CASEs below.
    const auto type = [](const char* key) {
        return QStringLiteral("json_type(j.value, '$.%1')").arg(QLatin1String(key));
    };
    // A real quantity is cut to its whole part, 2.7 to 2; text goes through the strict reading,
    // and anything else counts as 0.
    const QString quantity = QStringLiteral("(CASE %1 WHEN 'integer' THEN %2 WHEN 'real' THEN CAST(%2 AS INTEGER) "
                                            "WHEN 'text' THEN %3 ELSE 0 END)")
                                 .arg(type("quantity"), field("quantity"), wholeNumberOfText(field("quantity")));
    const QString total = QStringLiteral("(CASE %1 WHEN 'integer' THEN %2 WHEN 'real' THEN %2 WHEN 'text' THEN %3 "
                                         "ELSE 0 END)")
                              .arg(type("total"), field("total"), decimalOfText(field("total")));
    // Items that are NULL, malformed or not an array are swapped for '[]', because json_each()
    // raises an error on bad JSON and would stop the whole statement. A name that is not text or a
    // number becomes '', which the callers filter out. The cost has no ELSE, so it is NULL unless
    // the line has a type other than "product" and a numeric cost; the sums tell the two kinds of
    // line apart by that NULL.
    return QStringLiteral("SELECT o.oid AS oid, o.created AS created, CAST(j.key AS INTEGER) AS lineIndex, "
                          "CASE WHEN %1 IN ('text', 'integer', 'real') THEN CAST(%2 AS TEXT) ELSE '' END AS name, "
                          "%3 AS qty, CAST(ROUND(%4 * 100) AS INTEGER) AS cents, "
                          "CASE WHEN %5 = 'text' AND %6 <> 'product' AND %7 IN ('integer', 'real') THEN "
                          "CAST(ROUND(%8 * 100) AS INTEGER) END AS cost "
                          "FROM %9 o JOIN json_each(CASE WHEN json_valid(o.items) AND json_type(o.items) = 'array' "
                          "THEN o.items ELSE '[]' END) j WHERE j.type = 'object'")
        .arg(type("productName"), field("productName"), quantity, total, type("type"), field("type"), type("cost"),
             field("cost"), orders);
}

QString lineKey(const QString& lines)
{
    // The numbers at a fixed width, so the text order is the order of (time, order id, -line).
    return QStringLiteral("(%1.created || char(1) || (100000000000000000 + %1.oid) || char(1) || "
                          "(2000000000 - %1.lineIndex))")
        .arg(lines);
}

// Needs the orders table to exist and the ledger's tables not to, since none of the CREATE
// statements allows for an existing one.
void install(QSqlDatabase& db)
{
    // The index at the end holds just the orders the sums leave out, so these can be found without
    // reading the whole orders table.
    const QStringList tables = {
        QStringLiteral("CREATE TABLE report_names (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"),
        QStringLiteral("CREATE TABLE report_days (day INTEGER PRIMARY KEY, orders INTEGER NOT NULL, cents INTEGER NOT "
                       "NULL, cashCents INTEGER NOT NULL, cardCents INTEGER NOT NULL, lastOn TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE report_day_lines (day INTEGER NOT NULL, nameId INTEGER NOT NULL, qty INTEGER NOT "
                       "NULL, cents INTEGER NOT NULL, plainQty INTEGER NOT NULL, costCents INTEGER NOT NULL, lastKey "
                       "TEXT NOT NULL, PRIMARY KEY (day, nameId)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE report_day_customers (day INTEGER NOT NULL, customerKey TEXT NOT NULL, "
                       "customerName TEXT NOT NULL, orders INTEGER NOT NULL, cents INTEGER NOT NULL, lastOn TEXT NOT "
                       "NULL, PRIMARY KEY (day, customerKey, customerName)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE report_dirty_days (day INTEGER PRIMARY KEY)"),
        QStringLiteral("CREATE INDEX orders_otherTimes ON orders (createdOn) WHERE NOT %1")
            .arg(plainTime(QStringLiteral("createdOn"))),
    };
    for (const QString& statement : tables)
        sql::exec(db, statement);

    createTriggers(db);

    // The condition "1" is true for every row, so all orders already present are summed. build()
    // writes nothing to orders, so the new triggers do not fire for it.
    build(db, QStringLiteral("1"), {});
}

// To be called before the sums are read when orders may have been replaced, deleted or changed.
void refresh(QSqlDatabase& db)
{
    // The marked days are read to the end first, so no query is still stepping while the tables
    // change.
    QList<qint64> days;
    QSqlQuery dirty = sql::exec(db, QStringLiteral("SELECT day FROM report_dirty_days"));
    while (dirty.next())
        days.append(dirty.value(0).toLongLong());
    for (qint64 number : std::as_const(days)) {
        // report_names is not touched: its ids are shared with the lines of other days.
        for (const char* table : {"report_days", "report_day_lines", "report_day_customers"})
            sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE day = ?").arg(QLatin1String(table)), {number});
        // Undoes dayNumber(): 20000305 splits into 2000, 3 and 5.
        const QDate day(int(number / 10000), int(number / 100 % 100), int(number % 100));
        // Compares as text: "2000-03-05T…" sorts after the bare "2000-03-05" and before
        // "2000-03-06", so the range holds exactly that day. A day whose orders are all gone gets
        // no new rows.
        build(db, QStringLiteral("o.createdOn >= ? AND o.createdOn < ?"),
              {day.toString(Qt::ISODate), day.addDays(1).toString(Qt::ISODate)});
    }
    // The marks go last, so a refresh that stops early still has its days listed for the next one.
    sql::exec(db, QStringLiteral("DELETE FROM report_dirty_days"));
}

// Order changes made while the triggers are gone reach neither the sums nor the marked days, so
// only rebuild() brings the ledger back in step.
void dropTriggers(QSqlDatabase& db)
{
    for (const char* trigger : kTriggers)
        sql::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
}

// Fails when the triggers already exist; after dropTriggers() it can be run again.
void createTriggers(QSqlDatabase& db)
{
    for (const QString& statement : triggerStatements())
        sql::exec(db, statement);
}

// Empties the names and the marked days too; the orders themselves stay.
void clear(QSqlDatabase& db)
{
    for (const char* table : kTables)
        sql::exec(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// Clearing first is required, as build() only inserts and would clash with the rows already there.
void rebuild(QSqlDatabase& db)
{
    clear(db);
    build(db, QStringLiteral("1"), {});
}

} // namespace reportLedger
