/*
 * Keeps two tables derived from the orders: order_lines with the lines of each order, and
 * product_sales with the total quantity and newest price per product name. New orders are added
 * onto the stored sums line by line, while removal and rebuilding work the sums out from
 * order_lines with one shared statement. Both ways must agree on the newest line: latest
 * createdOn, then highest order id, then lowest line index. No transaction is opened here, so the
 * two tables change together only inside one held by the caller.
 */
#include "core/services/database/sales_ledger.h"

#include "core/logging.h"
#include "core/models/order.h"
#include "core/models/row_readers.h"
#include "core/services/database/sql.h"

#include <QSqlError>
#include <QVariant>

namespace {

// Per product name, from its lines: the quantity sold in all and the newest line (newest order by
// createdOn, then by id; within that order the first line of the name). `%1` narrows the lines.
const QString kSummaryFromLines = QStringLiteral(
    "INSERT INTO product_sales (productName, quantity, price, lastSoldOn, lastOrderId, lastLineIndex) "
    "SELECT productName, sold, price, createdOn, orderId, lineIndex FROM ("
    " SELECT productName, price, createdOn, orderId, lineIndex,"
    "  SUM(quantity) OVER (PARTITION BY productName) AS sold,"
    "  ROW_NUMBER() OVER (PARTITION BY productName ORDER BY createdOn DESC, orderId DESC, lineIndex) AS place"
    " FROM order_lines WHERE productName <> '' %1) "
    "WHERE place = 1");

[[noreturn]] void fail(const QSqlQuery& query)
{
    // The database's own message is preferred; Qt's combined text stands in when there is none.
    QString text = query.lastError().databaseText();
    if (text.isEmpty())
        text = query.lastError().text();
    throw sql::SqlError(text.toStdString());
}

QSqlQuery prepared(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.prepare(statement))
        fail(query);
    return query;
}

void run(QSqlQuery& query, const QVariantList& values)
{
    // Values bind by position from 0, so their order must match the question marks. A reused
    // statement gets every value overwritten, provided the list is complete.
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec())
        fail(query);
}

// A null QString would be bound as NULL; a line's texts are never missing, at most empty.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

// The three statements are prepared once and run again for each line, so the tables must exist
// before a ledger is constructed.
SalesLedger::SalesLedger(QSqlDatabase& db)
    : m_db(db),
      m_insertLine(prepared(db, QStringLiteral("INSERT INTO order_lines (orderId, lineIndex, createdOn, productId, "
                                               "productName, quantity, price, lineDiscount, total, type) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))),
      m_addQuantity(prepared(db, QStringLiteral("INSERT INTO product_sales (productName, quantity, price, lastSoldOn, "
                                                "lastOrderId, lastLineIndex) VALUES (?, ?, ?, ?, ?, ?) "
                                                "ON CONFLICT (productName) DO UPDATE SET quantity = quantity + "
                                                "excluded.quantity"))),
      // Lines of one order come in their order, so a later line of the same name never takes over.
      m_takeNewerPrice(prepared(db, QStringLiteral("UPDATE product_sales SET price = ?, lastSoldOn = ?, lastOrderId = "
                                                   "?, lastLineIndex = ? WHERE productName = ? AND "
                                                   "(lastSoldOn, lastOrderId, -lastLineIndex) < (?, ?, ?)")))
{
}

// Quantities are added to what is stored, so an order already counted must go through removeOrders
// before it is added again.
void SalesLedger::addOrder(qint64 orderId, const QString& createdOn, const QList<OrderLine>& lines)
{
    insertLines(orderId, createdOn, lines);
    for (qsizetype i = 0; i < lines.size(); ++i)
        addSale(orderId, createdOn, i, lines.at(i));
}

void SalesLedger::insertLines(qint64 orderId, const QString& createdOn, const QList<OrderLine>& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const OrderLine& line = lines.at(i);
        run(m_insertLine, {orderId, qint64(i), text(createdOn), rows::orNull(line.productId), text(line.productName),
                           line.quantity, line.price, line.lineDiscount, line.total, text(line.type)});
    }
}

// A line without a name cannot be shown among the best sellers and is left out of them.
void SalesLedger::addSale(qint64 orderId, const QString& createdOn, qsizetype index, const OrderLine& line)
{
    if (line.productName.isEmpty())
        return;
    // For a known name only the quantity changes: 5 stored and 2 sold give 7, with the old price
    // kept until the next statement decides.
    run(m_addQuantity, {line.productName, line.quantity, line.price, createdOn, orderId, qint64(index)});
    run(m_takeNewerPrice,
        {line.price, createdOn, orderId, qint64(index), line.productName, createdOn, orderId, -qint64(index)});
}

void SalesLedger::removeOrders(const QList<qint64>& orderIds)
{
    QStringList names;
    for (qint64 orderId : orderIds) {
        QSqlQuery sold = sql::exec(
            m_db,
            QStringLiteral("SELECT DISTINCT productName FROM order_lines WHERE orderId = ? AND productName <> ''"),
            {orderId});
        // The names must be collected before the delete below, since afterwards nothing tells
        // which products the order had sold.
        while (sold.next())
            names << sold.value(0).toString();
        sql::exec(m_db, QStringLiteral("DELETE FROM order_lines WHERE orderId = ?"), {orderId});
    }
    names.removeDuplicates();
    // Each name's figures are worked out again from the lines that remain.
    for (const QString& name : std::as_const(names)) {
        sql::exec(m_db, QStringLiteral("DELETE FROM product_sales WHERE productName = ?"), {name});
        // When no line of the name remains, the select yields nothing and the name stays out of
        // product_sales.
        sql::exec(m_db, kSummaryFromLines.arg(QStringLiteral("AND productName = ?")), {name});
    }
}

void SalesLedger::rebuild(QSqlDatabase& db)
{
    sql::exec(db, QStringLiteral("DELETE FROM order_lines"));
    sql::exec(db, QStringLiteral("DELETE FROM product_sales"));
    SalesLedger ledger(db);
    QSqlQuery orders = sql::exec(db, QStringLiteral("SELECT id, createdOn, items FROM orders ORDER BY id"));
    qint64 unreadable = 0;
    while (orders.next()) {
        QList<OrderLine> lines;
        try {
            // An order whose items cannot be parsed is counted and skipped, so one bad row does
            // not stop the whole rebuild.
            lines = Order::itemsFromText(orders.value(2).toString());
        } catch (const std::exception&) {
            ++unreadable;
            continue;
        }
        // Only the lines are stored here; calling addOrder would also build the sums, and the
        // summary insert after the loop would then meet names already present.
        ledger.insertLines(orders.value(0).toLongLong(), orders.value(1).toString(), lines);
    }
    // next() returns false on an error as well as at the end, so without this check a broken read
    // would pass for a complete one.
    if (orders.lastError().isValid())
        fail(orders);
    sql::exec(db, kSummaryFromLines.arg(QString()));
    if (unreadable > 0)
        qCWarning(lcDatabase).noquote() << QStringLiteral(
                                               "⚠️ %1 orders hold lines that cannot be read; they add no "
                                               "sales lines")
                                               .arg(unreadable);
}
