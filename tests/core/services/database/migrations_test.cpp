/*
 * Checks how database files of several versions are brought up to the latest one, and that their
 * rows, ids and access rights come through. Most tests build a file directly through a separate Qt
 * connection, stamp its user_version, and then let the service open it, which runs the outstanding
 * steps. Rows read before that are compared with rows read through the service's handle
 * afterwards. The order matters: the file has to be complete and the direct connection closed
 * before the service is first asked for its database. Further tests cover a failing step, a file
 * from a newer version, the query plans of frequent reads and the modes of the folder and file.
 */
#include "core/services/database/migrations.h"

#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/database/schema.h"
#include "core/services/database/sql.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/log_capture.h"
#include "support/sales_walk.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString databasePath()
{
    // Takes the file name from the service, so the files prepared here are the ones it will open.
    return AppPaths::appDataFile(DatabaseService::fileName());
}

// Works on the file directly, the way an older or newer application left it.
void withFile(const std::function<void(QSqlDatabase&)>& work)
{
    {
        // Uses its own connection name, apart from the service's connection. The callers here use
        // it only while the service has no open connection: before the first open, or after an
        // open that failed.
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        file.setDatabaseName(databasePath());
        ASSERT_TRUE(file.open());
        work(file);
        file.close();
    }
    // Stands outside the block so that the QSqlDatabase object is already gone, as Qt requires. It
    // also frees the name "direct" for the next call, since some tests come through here several
    // times.
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
}

// Reads through the service's handle and needs a table with an id column. The fixed order makes
// the lists comparable by position.
QList<QVariantMap> rowsOf(const DbHandle& db, const QString& table)
{
    return await(db->run([table](QSqlDatabase& c) {
        return sql::select(c, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    }));
}

QStringList namesOf(const DbHandle& db, const QString& type)
{
    return await(db->run([type](QSqlDatabase& c) {
        QStringList names;
        // SQLite stores no SQL text for the indexes it makes itself for UNIQUE constraints, so
        // "sql IS NOT NULL" leaves just those created by a statement.
        for (const QVariantMap& row : sql::select(
                 c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = ? AND sql IS NOT NULL"), {type}))
            names << row.value("name").toString();
        // Sorted so that callers can compare with a literal list, which therefore has to be in
        // sorted order too.
        names.sort();
        return names;
    }));
}

// Counts lines and not matches: a line that contains the text twice adds one.
qsizetype occurrences(const LogCapture& log, const QString& text)
{
    qsizetype found = 0;
    for (const QString& line : log.lines())
        found += line.contains(text) ? 1 : 0;
    return found;
}

int userVersion(const DbHandle& db)
{
    return await(
        db->run([](QSqlDatabase& c) { return sql::scalar(c, QStringLiteral("PRAGMA user_version")).toInt(); }));
}

Order sale(const QString& number, const QDateTime& when, QList<OrderLine> lines)
{
    Order order;
    order.userId = 1;
    order.orderNumber = number;
    order.items = std::move(lines);
    // The total is a fixed 10 and does not follow from the lines. The tests here check rows
    // derived from the lines, so the two need not agree.
    order.totalAmount = 10;
    order.paymentMethod = QStringLiteral("Cash");
    order.status = QStringLiteral("completed");
    order.createdOn = when;
    return order;
}

OrderLine soldLine(const QString& name, double price, qint64 quantity)
{
    // The line total is computed with the same price, quantity and 0 that the line itself stores,
    // so the fields agree. The leading 7 is the same for each product, which leaves the name to
    // tell Tea from Milk.
    return {7, name, price, quantity, 0, OrderLine::lineTotal(price, quantity, 0), QStringLiteral("product")};
}

// A version-1 file with one row in every table but `orders`, which holds three sales.
void writeVersionOneFile()
{
    withFile([](QSqlDatabase& file) {
        // The queue tables are created as well, so this file starts with 21 tables. The file in
        // the database service test that lacks them has 19, also at version 1.
        QList<schema::Table> tables = schema::shopTables();
        tables += schema::queueTables();
        for (const schema::Table& table : tables)
            sql::exec(file, schema::createStatement(table, false));
        for (const schema::Table& table : tables) {
            if (table.name == QStringLiteral("orders"))
                continue;
            QVariantMap row;
            // The columns are read from the table just created, so a column added to the schema
            // gets a value without a change here. Each column other than id is filled, including
            // optional ones, so that a step which loses one is noticed.
            for (const QVariantMap& column :
                 sql::select(file, QStringLiteral("PRAGMA table_info(%1)").arg(table.name))) {
                const QString name = column.value("name").toString();
                const QString type = column.value("type").toString();
                // Left to SQLite, which numbers the row itself.
                if (name == QStringLiteral("id"))
                    continue;
                if (type == QStringLiteral("INTEGER"))
                    row.insert(name, 3);
                else if (type == QStringLiteral("REAL"))
                    row.insert(name, 2.5);
                else
                    row.insert(name, QStringLiteral("%1 of %2").arg(name, table.name));
            }
            sql::insert(file, table.name, row);
        }
        // The three sales cover different cases: Tea sold twice at different prices, a line with
        // an empty name, and a sale without lines. ORD3 is dated a day before ORD1, so the order
        // of the ids is not the order of the dates.
        const QDateTime day(QDate(2026, 3, 1), QTime(9, 0));
        const QList<Order> orders = {
            sale("ORD1", day, {soldLine("Tea", 100, 2), soldLine("Milk", 50, 1)}),
            sale("ORD2", day.addDays(1), {soldLine("Tea", 120, 1), soldLine("", 1, 9)}),
            sale("ORD3", day.addDays(-1), {}),
        };
        // Uses the application's own conversion of an order to a row, so the items column has the
        // form that the migration has to read.
        for (const Order& order : orders)
            sql::insert(file, QStringLiteral("orders"), sql::withoutId(order.toMap(), 0));
        // Marks the first step as done. The service then starts with the second one and does not
        // treat the file as new.
        sql::exec(file, QStringLiteral("PRAGMA user_version = 1"));
    });
}

// A version-1 file brought to version 2 by the second step alone, as the previous release left it.
void writeVersionTwoFile()
{
    writeVersionOneFile();
    withFile([](QSqlDatabase& file) {
        // steps() counts from 0, so index 1 is the second step. It is applied directly because
        // opening the file through the service would run on to the latest version.
        migrations::steps().at(1).apply(file);
        // Set by hand after the step, because the direct call bypasses the service's own version
        // handling.
        sql::exec(file, QStringLiteral("PRAGMA user_version = 2"));
    });
}

// Every table of the file with its rows, by table name.
QHash<QString, QList<QVariantMap>> tablesOfFile()
{
    QHash<QString, QList<QVariantMap>> tables;
    withFile([&tables](QSqlDatabase& file) {
        for (const QVariantMap& table :
             sql::select(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name != "
                                              "'sqlite_sequence'"))) {
            const QString name = table.value("name").toString();
            // Ordered by rowid, which does not depend on the table having a column called id. The
            // derived sales tables are read here as well.
            tables.insert(name, sql::select(file, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(name)));
        }
    });
    return tables;
}

// The rows of `table` as the database holds them, without the shift's counted cash (a column the
// third step adds), which must be NULL on every row that was there before.
QList<QVariantMap> rowsBeforeCountedCash(const DbHandle& db, const QString& table)
{
    QList<QVariantMap> rows = await(db->run([table](QSqlDatabase& c) {
        return sql::select(c, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
    }));
    for (QVariantMap& row : rows) {
        if (table != QStringLiteral("shifts"))
            continue;
        EXPECT_TRUE(row.contains(QStringLiteral("countedCash")));
        // take() returns the value and removes it from the row in one go. What is left has the
        // same columns as the row read before the migration, so callers can compare whole rows.
        EXPECT_TRUE(row.take(QStringLiteral("countedCash")).isNull());
    }
    return rows;
}

} // namespace

TEST(MigrationsTest, ANewFileGoesThroughEveryStep)
{
    // Created before the open, because the message it has to catch is logged during it.
    LogCapture log;
    const DbHandle db = await(DatabaseService::instance().database());
    EXPECT_EQ(userVersion(db), migrations::latestVersion());
    // A literal on purpose: adding a step breaks this line and draws attention to the expectations
    // in this file that go with it.
    EXPECT_EQ(migrations::latestVersion(), 7);
    EXPECT_EQ(occurrences(log, QStringLiteral("✅ Database initialized (v1 FULL + cash)")), 1);
    // Lists all ten named indexes, so an additional one fails as much as a missing one. The
    // indexes behind UNIQUE columns are filtered out by namesOf.
    EXPECT_EQ(namesOf(db, QStringLiteral("index")),
              QStringList({"customers_createdOn", "generated_barcodes_barcodeValue", "generated_barcodes_productId",
                           "order_lines_productName", "orders_createdOn", "orders_invoices", "orders_otherTimes",
                           "orders_userId_createdOn", "product_sales_rank", "products_lowStock"}));
    EXPECT_TRUE(rowsOf(db, QStringLiteral("orders")).isEmpty());
}

TEST(MigrationsTest, AVersionOneFileKeepsEveryRowAndGainsTheSalesRows)
{
    writeVersionOneFile();
    // Read from the file itself before the service touches it. After the open, the original state
    // could no longer be seen.
    QHash<QString, QList<QVariantMap>> before;
    withFile([&before](QSqlDatabase& file) {
        for (const QVariantMap& table :
             sql::select(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name != "
                                              "'sqlite_sequence'"))) {
            const QString name = table.value("name").toString();
            before.insert(name, sql::select(file, QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(name)));
        }
    });
    ASSERT_EQ(before.size(), 21);

    LogCapture log;
    const DbHandle db = await(DatabaseService::instance().database());
    EXPECT_EQ(userVersion(db), migrations::latestVersion());
    // Searches for the start of the message only, so any variant of it would be found. It belongs
    // to a new file and must not appear when existing rows are migrated.
    EXPECT_EQ(occurrences(log, QStringLiteral("✅ Database initialized")), 0);
    // Goes through the tables that were there before, so tables added by the steps do not disturb
    // the comparison.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        EXPECT_EQ(it.value().size(), it.key() == QStringLiteral("orders") ? 3 : 1) << it.key().toStdString();
        EXPECT_EQ(rowsBeforeCountedCash(db, it.key()), it.value()) << it.key().toStdString();
    }

    // The orders are read back through the order service, and the expected sales rows are worked
    // out from them. The stored rows are thus checked against the orders and not only against the
    // literals below.
    await(OrderService::instance().init());
    const QList<Order> orders = await(OrderService::instance().getAllOrders());
    EXPECT_EQ(sales_walk::storedLines(db), sales_walk::expectedLines(orders));
    EXPECT_EQ(sales_walk::storedSales(db), sales_walk::expectedSales(orders));
    // Name, quantity and price. Tea adds up to 2 + 1 = 3 and shows 120, the price of the later
    // sale ORD2, not the 100 of ORD1. The line with the empty name and quantity 9 yields no entry.
    EXPECT_EQ(sales_walk::storedSales(db), QStringList({"Milk|1|50", "Tea|3|120"}));
    // Two lines from ORD1, two from ORD2 and none from ORD3. The line without a name is kept here
    // although it is missing from the totals above.
    EXPECT_EQ(sales_walk::storedLines(db).size(), 4);
}

TEST(MigrationsTest, AVersionTwoFileKeepsEveryRowAndItsShiftsHaveNoCountedCash)
{
    writeVersionTwoFile();
    const QHash<QString, QList<QVariantMap>> before = tablesOfFile();
    // The 21 tables of the version-1 file plus the two derived sales tables that the second step
    // adds.
    ASSERT_EQ(before.size(), 23);
    // An empty table would pass the comparison below without proving anything, so each one must
    // hold rows first.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        ASSERT_FALSE(it.value().isEmpty()) << it.key().toStdString();

    const DbHandle db = await(DatabaseService::instance().database());
    EXPECT_EQ(userVersion(db), migrations::latestVersion());
    // Includes the two derived tables, so the later steps must leave the sales rows written by the
    // second one as they are.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(rowsBeforeCountedCash(db, it.key()), it.value()) << it.key().toStdString();

    // The new column takes a counted amount.
    await(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("UPDATE shifts SET countedCash = 12.5")); }));
    EXPECT_EQ(rowsOf(db, QStringLiteral("shifts")).first().value("countedCash").toDouble(), 12.5);
}

TEST(MigrationsTest, AVersionOneFileKeepsItsUsersAndTheirIdsWhileTheEmailBecomesOptional)
{
    // The owner, two sub-users (one with an empty e-mail) and their rights; the highest user was
    // deleted, so the counter is above every stored id.
    withFile([](QSqlDatabase& file) {
        QList<schema::Table> tables = schema::shopTables();
        tables += schema::queueTables();
        for (const schema::Table& table : tables)
            sql::exec(file, schema::createStatement(table, false));
        const QString insert = QStringLiteral("INSERT INTO users (serverId, parentId, name, username, email, password, "
                                              "role, status, createdOn, isSynced) VALUES (?, ?, ?, ?, ?, ?, ?, 1, "
                                              "'2026-01-15T09:30:00.000', ?)");
        // The first value is the serverId, followed by the parentId, which is NULL for the owner.
        // The ids follow from the order of the inserts: Owner 1, Till 2, Ann 3, Gone 4.
        sql::exec(file, insert, {100, QVariant(), "Owner", "boss", "owner@shop.pk", "$argon2id$owner", "owner", 1});
        // The empty e-mail is the case of interest. A unique column takes '' just once, while
        // SQLite allows any number of NULLs in it.
        sql::exec(file, insert, {QVariant(), 1, "Till", "till1", "", "$argon2id$till", "staff", 0});
        sql::exec(file, insert, {201, 1, "Ann", QVariant(), "ann@shop.pk", "$argon2id$ann", "admin", 1});
        sql::exec(file, insert, {202, 1, "Gone", "gone", "gone@shop.pk", "$argon2id$gone", "staff", 1});
        // Leaves 3 as the highest stored id while the AUTOINCREMENT counter stays at 4.
        sql::exec(file, QStringLiteral("DELETE FROM users WHERE id = 4"));
        for (const int subUser : {2, 3})
            sql::exec(file,
                      QStringLiteral("INSERT INTO permissions (ownerId, subUserId, module, canView) VALUES (1, ?, "
                                     "'products', 1)"),
                      {subUser});
        sql::exec(file, QStringLiteral("PRAGMA user_version = 1"));
    });
    QList<QVariantMap> before;
    withFile([&before](QSqlDatabase& file) {
        before = sql::select(file, QStringLiteral("SELECT * FROM users ORDER BY id"));
    });
    ASSERT_EQ(before.size(), 3);

    const DbHandle db = await(DatabaseService::instance().database());
    EXPECT_EQ(userVersion(db), migrations::latestVersion());
    QList<QVariantMap> expected = before;
    // The one change expected in the rows: Till's '' becomes NULL. The variant carries the type
    // QString because the driver returns a NULL text that way, and a plain QVariant() would not
    // compare equal.
    expected[1].insert(QStringLiteral("email"), QVariant(QMetaType::fromType<QString>()));
    const QList<QVariantMap> after = rowsOf(db, QStringLiteral("users"));
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(after.at(1).value("email").isNull());
    // The rights refer to the sub-users 2 and 3. Changing the users table must not remove or
    // detach them.
    EXPECT_EQ(rowsOf(db, QStringLiteral("permissions")).size(), 2);
    const auto scalarOf = [&db](const QString& statement) {
        return await(db->run([statement](QSqlDatabase& c) { return sql::scalar(c, statement); }));
    };
    // Had the counter been worked out from the stored rows, it would be 3, and the next user would
    // get id 4, which belonged to the deleted one.
    EXPECT_EQ(scalarOf(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'users'")).toInt(), 4);
    // The declaration is the old one but for the e-mail, which stays unique when given.
    const QString declared = scalarOf(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'users'")).toString();
    // SQLite keeps the text of the declaration, so this finds the column only if nothing, such as
    // NOT NULL, stands between the type and UNIQUE.
    EXPECT_TRUE(declared.contains(QStringLiteral("email TEXT UNIQUE,"))) << declared.toStdString();
    EXPECT_TRUE(declared.contains(QStringLiteral("username TEXT UNIQUE,")));
    EXPECT_TRUE(declared.contains(QStringLiteral("role TEXT NOT NULL DEFAULT 'staff'")));

    // Two more users without e-mail, the next id past the deleted one; a repeated e-mail still fails.
    const QList<qint64> ids = await(db->run([](QSqlDatabase& c) {
        QList<qint64> added;
        for (const char* username : {"till2", "till3"})
            added << sql::insert(c, QStringLiteral("users"),
                                 {{"name", "T"}, {"username", username}, {"password", "x"}, {"createdOn", "now"}});
        return added;
    }));
    // Continues from the counter at 4. That both inserts succeed also shows that two users can be
    // without an e-mail at once.
    EXPECT_EQ(ids, QList<qint64>({5, 6}));
    // No username is given, so the e-mail, already held by Ann, is the value that collides.
    EXPECT_THROW(await(db->run([](QSqlDatabase& c) {
                     sql::insert(c, QStringLiteral("users"),
                                 {{"name", "T"}, {"email", "ann@shop.pk"}, {"password", "x"}, {"createdOn", "now"}});
                 })),
                 std::exception);
}

TEST(MigrationsTest, AFailedStepLeavesTheFileAtItsVersion)
{
    // A version-1 file that lost its customers table: the second step cannot index it.
    writeVersionOneFile();
    // Dropped after the version was stamped, so the file still claims version 1 and the service
    // begins with the second step.
    withFile([](QSqlDatabase& file) { sql::exec(file, QStringLiteral("DROP TABLE customers")); });

    EXPECT_THROW(await(DatabaseService::instance().database()), std::exception);
    withFile([](QSqlDatabase& file) {
        EXPECT_EQ(sql::scalar(file, QStringLiteral("PRAGMA user_version")).toInt(), 1);
        // What the step did before the failure was rolled back with it.
        EXPECT_FALSE(sql::scalar(file, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'orders_createdOn'"))
                         .isValid());
        EXPECT_FALSE(
            sql::scalar(file, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'order_lines'")).isValid());
    });
}

TEST(MigrationsTest, AFileOfANewerVersionIsRefusedAndLeftAsItWas)
{
    withFile([](QSqlDatabase& file) {
        sql::exec(file, QStringLiteral("CREATE TABLE future (id INTEGER PRIMARY KEY, note TEXT)"));
        sql::exec(file, QStringLiteral("INSERT INTO future (note) VALUES ('kept')"));
        // One above the latest, which is 7 + 1 = 8. Taking it from latestVersion() keeps the file
        // newer when steps are added.
        sql::exec(file, QStringLiteral("PRAGMA user_version = %1").arg(migrations::latestVersion() + 1));
    });
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole content is kept, because reading the tables again would miss changes to the header
    // or to unused pages.
    const QByteArray bytes = file.readAll();
    file.close();

    // Tried twice, because a refusal must not leave the service in a state in which the second
    // request succeeds or fails differently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            await(DatabaseService::instance().database());
            // Reached only if the open succeeds. FAIL() records the failure and returns from the
            // test without throwing, so the handler below does not take it for the expected error.
            FAIL() << "a newer file was opened";
        } catch (const std::exception& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), "The database was written by a newer version of VARNEK POS");
        }
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // A journal file left here would mean that a write to the file had been started and not
    // finished.
    EXPECT_FALSE(QFile::exists(databasePath() + "-journal"));
}

TEST(MigrationsTest, TheHotReadsUseTheirIndexes)
{
    const DbHandle db = await(DatabaseService::instance().database());
    const auto plan = [&db](const QString& statement) {
        return await(db->run([statement](QSqlDatabase& c) {
            QStringList steps;
            // Supplies a 1 for each question mark, so the shift summary gets four. The count is
            // made on the raw text, so a statement here must not contain a question mark inside a
            // literal.
            for (const QVariantMap& row : sql::select(c, QStringLiteral("EXPLAIN QUERY PLAN ") + statement,
                                                      QVariantList(statement.count(QLatin1Char('?')), 1)))
                steps << row.value("detail").toString();
            // A plan has one row per step, and all of them are joined. An extra step, such as a
            // temporary sort for ORDER BY, therefore makes the comparison fail.
            return steps.join(QStringLiteral("; "));
        }));
    };
    struct Case
    {
        const char* what;
        QString statement;
        QStringList expected;
    };
    // The expected texts are SQLite's own wording and have to match in full. COVERING means the
    // query is answered from the index alone, so the index needs the summed and tested columns,
    // such as totalAmount, besides those in the WHERE clause. SCAN with an index walks it in
    // order, which lets LIMIT stop early without sorting.
    const Case cases[] = {
        {"barcode lookup",
         QStringLiteral("SELECT b.productId FROM generated_barcodes AS b JOIN products AS p ON p.id = b.productId "
                        "WHERE b.barcodeValue = ? ORDER BY b.id LIMIT 1"),
         {"SEARCH b USING INDEX generated_barcodes_barcodeValue (barcodeValue=?)",
          "SEARCH p USING INTEGER PRIMARY KEY (rowid=?)"}},
        {"shift summary",
         QStringLiteral("SELECT COUNT(*) AS totalOrders, TOTAL(totalAmount) AS totalSales, TOTAL(CASE WHEN "
                        "paymentMethod = ? THEN totalAmount END) AS cashSales FROM orders WHERE userId = ? AND "
                        "createdOn >= ? AND createdOn <= ?"),
         {"SEARCH orders USING COVERING INDEX orders_userId_createdOn (userId=? AND createdOn>? AND createdOn<?)"}},
        {"dashboard range sum",
         QStringLiteral("SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE "
                        "createdOn >= ? AND createdOn < ?"),
         {"SEARCH orders USING COVERING INDEX orders_createdOn (createdOn>? AND createdOn<?)"}},
        {"dashboard last hour",
         QStringLiteral("SELECT COUNT(*), TOTAL(CAST(ROUND(totalAmount * 100) AS INTEGER)) FROM orders WHERE "
                        "createdOn > ?"),
         {"SEARCH orders USING COVERING INDEX orders_createdOn (createdOn>?)"}},
        {"best sellers",
         QStringLiteral("SELECT productName, price, quantity FROM product_sales ORDER BY quantity DESC, lastSoldOn "
                        "DESC, lastOrderId DESC, lastLineIndex LIMIT ?"),
         {"SCAN product_sales USING INDEX product_sales_rank"}},
        {"low stock",
         QStringLiteral("SELECT name, quantity, category FROM products WHERE quantity <= quantityAlert AND quantity "
                        "> 0 ORDER BY id LIMIT ?"),
         {"SCAN products USING INDEX products_lowStock"}},
        {"newest customers",
         QStringLiteral("SELECT firstName, lastName, email FROM customers ORDER BY createdOn DESC, id DESC LIMIT ?"),
         {"SCAN customers USING INDEX customers_createdOn"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan(c.statement), c.expected.join(QStringLiteral("; "))) << c.what;
}

TEST(DatabaseFileModeTest, TheFolderAndTheFileArePrivateToTheUser)
{
    const auto mode = [](const QString& path) {
        struct stat status = {};
        // An EXPECT, since an ASSERT would need a function that returns nothing. If the call
        // fails, the zeroed structure gives mode 0, which matches none of the expected values.
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
        // The mask drops the file type bits and keeps the nine permission bits, so folders and
        // files can be compared with plain octal numbers.
        return status.st_mode & 0777;
    };
    const QString folder = AppPaths::appDataDir();
    const QString file = databasePath();

    // A first start.
    const DbHandle db = await(DatabaseService::instance().database());
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(file), 0600u);
    // The journal of a write takes the file's rights.
    const unsigned journal = await(db->transaction([file, &mode](QSqlDatabase& c) {
        // SQLite creates the journal with the first write of a transaction and removes it at the
        // commit. Its mode can therefore be read only here, between the insert and the end of the
        // lambda.
        sql::exec(c, QStringLiteral("INSERT INTO categories (name, status, createdOn) VALUES ('A', 1, 'x')"));
        return unsigned(mode(file + QStringLiteral("-journal")));
    }));
    EXPECT_EQ(journal, 0600u);

    // A start over a file and a folder that others may read.
    DatabaseService::instance().closeNow();
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const DbHandle reopened = await(DatabaseService::instance().database());
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(file), 0600u);
    // The row from the first start is still there, so the rights were tightened on the existing
    // file and not by replacing it.
    EXPECT_EQ(rowsOf(reopened, QStringLiteral("categories")).size(), 1);
}
