#include "core/services/database/migrations.h"

#include "core/logging.h"
#include "core/services/database/sales_ledger.h"
#include "core/services/database/schema.h"
#include "core/services/database/sql.h"
#include "core/services/report_ledger.h"

namespace migrations {
namespace {

// Version 1: the nineteen tables of the shop, exactly as declared.
void createShopTables(QSqlDatabase& db)
{
    for (const schema::Table& table : schema::shopTables())
        sql::exec(db, schema::createStatement(table, false));
    qCInfo(lcDatabase).noquote() << "✅ Database initialized (v1 FULL + cash)";
}

// Version 2: what the reads at shop scale need. The range sums of the dashboard and the shift
// summary read the amounts from the indexes alone; a scan looks its code up by value; best sellers
// and reports read the derived sales tables, built here from the stored orders.
void addIndexesAndSalesTables(QSqlDatabase& db)
{
    const QStringList indexes = {
        QStringLiteral("CREATE INDEX orders_createdOn ON orders (createdOn, totalAmount)"),
        QStringLiteral(
            "CREATE INDEX orders_userId_createdOn ON orders (userId, createdOn, totalAmount, paymentMethod)"),
        QStringLiteral("CREATE INDEX generated_barcodes_barcodeValue ON generated_barcodes (barcodeValue)"),
        QStringLiteral("CREATE INDEX generated_barcodes_productId ON generated_barcodes (productId)"),
        QStringLiteral("CREATE INDEX customers_createdOn ON customers (createdOn)"),
        QStringLiteral(
            "CREATE INDEX products_lowStock ON products (id) WHERE quantity <= quantityAlert AND quantity > 0"),
    };
    for (const QString& statement : indexes)
        sql::exec(db, statement);

    for (const schema::Table& table : schema::derivedTables())
        sql::exec(db, schema::createStatement(table, false));
    sql::exec(db, QStringLiteral("CREATE INDEX order_lines_productName ON order_lines (productName, createdOn)"));
    sql::exec(db, QStringLiteral("CREATE INDEX product_sales_rank ON product_sales "
                                 "(quantity DESC, lastSoldOn DESC, lastOrderId DESC, lastLineIndex)"));
    SalesLedger::rebuild(db);
}

// Version 3: the cash counted in the drawer when a shift is closed, kept beside the shift so a
// later push sends the counted amount rather than the expected one. NULL: nothing was counted.
void addShiftCountedCash(QSqlDatabase& db)
{
    sql::exec(db, QStringLiteral("ALTER TABLE shifts ADD COLUMN countedCash REAL"));
}

// Version 4: a sub-user may sign in by username alone, so the e-mail of `users` is no longer required;
// it stays unique when given, and any number of users may have none. SQLite cannot drop a NOT NULL,
// so the table is rebuilt: every row keeps its id, an empty e-mail becomes NULL, and the
// AUTOINCREMENT counter is carried over so that the id of a deleted user never comes back (the
// permission rows and the session refer to local ids).
void makeUserEmailOptional(QSqlDatabase& db)
{
    const QString columns = QStringLiteral("id, serverId, parentId, name, username, email, password, role, status, "
                                           "createdOn, isSynced");
    const QVariant counter = sql::scalar(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'users'"));
    sql::exec(db, QStringLiteral(R"(CREATE TABLE users_rebuilt (
            id INTEGER PRIMARY KEY AUTOINCREMENT,
            serverId INTEGER,
            parentId INTEGER,
            name TEXT NOT NULL,
            username TEXT UNIQUE,
            email TEXT UNIQUE,
            password TEXT NOT NULL,
            role TEXT NOT NULL DEFAULT 'staff',
            status INTEGER NOT NULL DEFAULT 1,
            createdOn TEXT NOT NULL,
            isSynced INTEGER NOT NULL DEFAULT 0))"));
    sql::exec(db,
              QStringLiteral("INSERT INTO users_rebuilt (%1) SELECT id, serverId, parentId, name, username, "
                             "NULLIF(email, ''), password, role, status, createdOn, isSynced FROM users ORDER BY id")
                  .arg(columns));
    sql::exec(db, QStringLiteral("DROP TABLE users"));
    sql::exec(db, QStringLiteral("ALTER TABLE users_rebuilt RENAME TO users"));
    if (counter.isValid()) {
        sql::exec(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'users'"));
        sql::exec(db,
                  QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('users', MAX(?, "
                                 "(SELECT IFNULL(MAX(id), 0) FROM users)))"),
                  {counter.toLongLong()});
    }
}

// Version 5: the reports' day sums of the orders, kept by triggers on `orders` and summed here from
// the stored orders (see reportLedger).
void addReportDaySums(QSqlDatabase& db)
{
    reportLedger::install(db);
}

// Version 6: the invoice report lists a year of orders newest first with six of their columns; an
// index holding them (and the id, as every index does) is read on its own, without a look into the
// orders' rows and their lines.
void addInvoiceIndex(QSqlDatabase& db)
{
    sql::exec(db, QStringLiteral("CREATE INDEX orders_invoices ON orders (createdOn, id, orderNumber, customerName, "
                                 "totalAmount, paymentMethod, status)"));
}

// Version 7: the triggers add a sold line's new name without a conflict clause. Under a server
// fill's INSERT OR REPLACE the earlier form replaced the row of every name it met again, so the
// sums of that name's earlier days were left under a number no name has and reports missed them.
// A file where that happened is summed again from its orders, its names numbered afresh.
void keepLineNamesUnderReplace(QSqlDatabase& db)
{
    reportLedger::dropTriggers(db);
    reportLedger::createTriggers(db);
    const bool lost = sql::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM report_day_lines d WHERE NOT "
                                                     "EXISTS (SELECT 1 FROM report_names n WHERE n.id = d.nameId))"))
                          .toBool();
    const bool sparse = sql::scalar(db, QStringLiteral("SELECT IFNULL(MAX(id), 0) > 2 * COUNT(*) + 1000 FROM "
                                                       "report_names"))
                            .toBool();
    if (lost || sparse)
        reportLedger::rebuild(db);
}

} // namespace

const QList<Step>& steps()
{
    static const QList<Step> all = {
        {1, &createShopTables},          {2, &addIndexesAndSalesTables}, {3, &addShiftCountedCash},
        {4, &makeUserEmailOptional},     {5, &addReportDaySums},         {6, &addInvoiceIndex},
        {7, &keepLineNamesUnderReplace},
    };
    return all;
}

int latestVersion()
{
    return steps().last().version;
}

QString newerFileText()
{
    return QStringLiteral("The database was written by a newer version of VARNEK POS");
}

int storedVersion(QSqlDatabase& db)
{
    const int version = sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
    if (version > latestVersion() || version < 0)
        throw sql::SqlError(newerFileText().toStdString());
    return version;
}

void upgrade(QSqlDatabase& db, int fromVersion)
{
    for (const Step& step : steps()) {
        if (step.version <= fromVersion)
            continue;
        sql::TransactionGuard guard(db);
        step.apply(db);
        sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(step.version));
        guard.commit();
    }
}

} // namespace migrations
