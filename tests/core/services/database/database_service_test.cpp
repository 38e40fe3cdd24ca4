#include "core/platform/app_paths.h"
#include "core/services/database/database_service.h"
#include "core/services/database/migrations.h"
#include "core/services/database/schema.h"
#include "core/services/database/sql.h"
#include "support/await.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// The declared columns of every table: name, declared type, NOT NULL, default, primary key.
struct Column
{
    const char* name;
    const char* type;
    // True only where the declaration itself says NOT NULL. SQLite reports 0 for an INTEGER
    // PRIMARY KEY without those words, which is why kId has false here.
    bool notNull;
    // Held as SQL source text, because table_info returns a default in that form: a text default
    // keeps its quotes, as in 'staff', and a number is written "0".
    const char* defaultValue; // nullptr: no default
    bool primaryKey;
};

struct TableColumns
{
    const char* table;
    std::vector<Column> columns;
};

const Column kId{"id", "INTEGER", false, nullptr, true};
const Column kServerId{"serverId", "INTEGER", false, nullptr, false};
const Column kSynced{"isSynced", "INTEGER", true, "0", false};
// Differs from kSynced in one respect: an explicit NULL can be stored, although a row that leaves
// the column out still gets 0. The sync count test below relies on this for settings.
const Column kSyncedNullable{"isSynced", "INTEGER", false, "0", false};
// Takes no default, unlike the helpers for INTEGER and REAL. The two text columns that have one,
// users.role and shifts.status, are therefore written out as full initialisers in the list.
Column text(const char* name, bool notNull = false)
{
    return {name, "TEXT", notNull, nullptr, false};
}
Column integer(const char* name, bool notNull = false, const char* def = nullptr)
{
    return {name, "INTEGER", notNull, def, false};
}
Column real(const char* name, bool notNull = false, const char* def = nullptr)
{
    return {name, "REAL", notNull, def, false};
}

// Builds the expected schema by hand and does not read it from the schema code, so an unintended
// change there shows up as a difference. A deliberate schema change has to be repeated here, with
// the column at its exact position.
std::vector<TableColumns> declaredTables()
{
    // The eleven leading columns that customers and suppliers have in common. Each list copies
    // them and then adds its own tail.
    const std::vector<Column> party = {kId,           kServerId,       text("firstName"), text("lastName"),
                                       text("email"), text("phone"),   text("address"),   text("city"),
                                       text("state"), text("country"), text("postalCode")};
    std::vector<Column> customers = party;
    customers.insert(customers.end(), {integer("status", true), text("imagePath"), text("createdOn", true), kSynced});
    std::vector<Column> suppliers = party;
    // Here status may be NULL, whereas in customers it is NOT NULL. That is why the two tails are
    // written separately.
    suppliers.insert(suppliers.end(), {integer("status"), text("imagePath"), text("createdOn", true), kSynced});

    std::vector<Column> employees = {
        kId, kServerId, text("firstName"), text("lastName"), text("email"), text("contactNumber"), text("empCode")};
    // These 25 columns are all optional text and follow the seven above in this order. With the
    // three added after the loop, employees has 35 columns.
    for (const char* name : {"dateOfBirth",
                             "gender",
                             "nationality",
                             "joiningDate",
                             "shift",
                             "department",
                             "designation",
                             "bloodGroup",
                             "about",
                             "address",
                             "country",
                             "state",
                             "city",
                             "zipcode",
                             "emergencyContact1",
                             "emergencyRelation1",
                             "emergencyName1",
                             "emergencyContact2",
                             "emergencyRelation2",
                             "emergencyName2",
                             "bankName",
                             "accountNumber",
                             "ifsc",
                             "branch",
                             "profileImagePath"})
        employees.push_back(text(name));
    employees.insert(employees.end(), {integer("status", true), text("createdOn", true), kSynced});

    // Positions matter in each list. In shifts, countedCash comes after isSynced because SQLite
    // appends an added column at the end of a table. In purchases, the text status and the integer
    // status_ are two separate columns. held_carts and pending_deletes carry no isSynced flag, and
    // pending_deletes requires its serverId, so it does not use kServerId.
    return {
        {"users",
         {kId,
          kServerId,
          integer("parentId"),
          text("name", true),
          text("username"),
          text("email"),
          text("password", true),
          {"role", "TEXT", true, "'staff'", false},
          integer("status", true, "1"),
          text("createdOn", true),
          kSynced}},
        {"categories", {kId, kServerId, text("name", true), integer("status", true), text("createdOn", true), kSynced}},
        {"products",
         {kId,
          kServerId,
          text("name", true),
          text("sku", true),
          text("category", true),
          text("brand", true),
          real("purchasePrice", true),
          real("salePrice", true),
          real("margin"),
          text("unit", true),
          integer("quantity", true),
          text("createdBy", true),
          text("description"),
          real("discountValue"),
          integer("quantityAlert", true),
          text("productType", true),
          integer("status", true),
          text("imagePath"),
          text("createdOn", true),
          kSynced}},
        {"customers", customers},
        {"suppliers", suppliers},
        {"employees", employees},
        {"purchases",
         {kId, kServerId, integer("supplierId", true), text("supplierName"), text("purchaseDate"), text("reference"),
          real("orderTax"), real("discount"), real("shipping"), text("status"), text("paymentStatus"),
          text("description"), real("subtotal"), real("totalAmount"), real("paidAmount"), real("dueAmount"),
          integer("status_", true), text("createdOn", true), kSynced}},
        {"purchase_items",
         {kId, kServerId, integer("purchaseId", true), integer("productId", true), text("productName", true),
          integer("quantity", true), real("purchasePrice", true), real("discount", true), real("taxPercentage", true),
          real("taxAmount", true), real("unitCost", true), real("totalCost", true), kSynced}},
        {"orders",
         {kId, kServerId, integer("userId"), text("orderNumber", true), integer("customerId"), text("customerName"),
          text("items", true), real("subtotal", true), real("shipping", true), real("tax", true),
          real("discount", true), real("roundoff", true), real("totalAmount", true), real("cashReceived", true, "0"),
          real("changeAmount", true, "0"), text("paymentMethod", true), text("status", true), text("createdOn", true),
          kSynced}},
        {"settings",
         {kId,
          kServerId,
          text("companyName"),
          text("logoPath"),
          text("tagline"),
          text("phone"),
          text("whatsapp"),
          text("email"),
          text("website"),
          text("address"),
          text("ntn"),
          text("printerType"),
          integer("showLogo"),
          integer("showAddress"),
          integer("showPhone"),
          integer("showTaxBreakdown"),
          text("footerMessage"),
          text("currency"),
          text("currencyPosition"),
          real("taxPercent"),
          integer("enableTax"),
          text("rounding"),
          text("posPin"),
          text("updatedOn"),
          kSyncedNullable}},
        {"shifts",
         {kId,
          kServerId,
          integer("userId", true),
          text("userName", true),
          real("cashInHand", true, "0"),
          text("startTime", true),
          text("endTime"),
          real("totalSales", true, "0"),
          integer("totalOrders", true, "0"),
          {"status", "TEXT", true, "'active'", false},
          text("createdOn", true),
          kSynced,
          real("countedCash")}},
        {"generated_barcodes",
         {kId, kServerId, integer("productId"), text("productName"), text("sku"), text("barcodeValue"),
          text("barcodeFormat"), real("price"), text("companyName"), integer("sequenceNumber"), integer("quantity"),
          text("paperSize"), text("generatedAt"), kSynced}},
        {"permissions",
         {kId, kServerId, integer("ownerId", true), integer("subUserId", true), text("module", true),
          integer("canView", false, "0"), integer("canAdd", false, "0"), integer("canEdit", false, "0"),
          integer("canDelete", false, "0"), kSyncedNullable}},
        {"sims",
         {kId, kServerId, text("name", true), text("number"), real("balance", false, "0"),
          real("loadAmount", false, "0"), real("salePrice", false, "0"), real("margin", false, "0"),
          text("createdOn", true), kSyncedNullable}},
        {"service_transactions",
         {kId, kServerId, integer("simId", true), text("type", true), text("category", true), real("amount", true),
          integer("packageId"), text("description"), text("createdOn", true), kSyncedNullable}},
        {"sim_packages",
         {kId, kServerId, text("name", true), real("price", true), text("description"), integer("simId"),
          text("createdOn", true), kSyncedNullable}},
        {"digital_accounts",
         {kId, kServerId, text("bankName", true), text("accountTitle", true), text("accountNumber", true),
          real("balance", false, "0"), integer("status", false, "1"), text("createdOn", true), kSyncedNullable}},
        {"digital_transactions",
         {kId, kServerId, integer("accountId", true), text("type", true), real("amount", true), real("fee", false, "0"),
          real("totalAmount", true), text("customerPhone"), text("description"), text("paymentMode"),
          text("feePaymentMethod"), text("createdOn", true), kSyncedNullable}},
        {"cash_transactions",
         {kId, kServerId, text("type", true), real("amount", true), text("note"), text("createdOn", true),
          kSyncedNullable}},
        {"held_carts",
         {kId, text("label"), integer("customerId"), text("customerName"), text("cartJson", true),
          real("total", true, "0"), integer("itemCount", true, "0"), text("createdOn", true)}},
        {"pending_deletes", {kId, text("entity", true), integer("serverId", true), text("createdOn", true)}},
    };
}

// Runs one SELECT through the handle and blocks until the rows are back. The lambda captures the
// statement and values by copy, so it owns what it reads while it runs on the other thread.
QList<QVariantMap> query(const DbHandle& db, const QString& statement, const QVariantList& values = {})
{
    return await(db->run([statement, values](QSqlDatabase& c) { return sql::select(c, statement, values); }));
}

// Waits for the statement to finish, so a following count or query sees its effect. An error
// thrown by the statement comes out of await in the calling test.
void exec(const DbHandle& db, const QString& statement, const QVariantList& values = {})
{
    await(db->run([statement, values](QSqlDatabase& c) { sql::exec(c, statement, values); }));
}

// The table name is inserted into the text because SQLite cannot bind an identifier as a
// parameter. COUNT(*) without grouping yields exactly one row even for an empty table, so first()
// has something to return.
qint64 count(const DbHandle& db, const QString& table)
{
    return query(db, QStringLiteral("SELECT COUNT(*) AS c FROM %1").arg(table)).first().value("c").toLongLong();
}

// A fixed timestamp for the NOT NULL createdOn columns, so that no result depends on the clock.
const QString kNow = QStringLiteral("2026-01-01T10:00:00.000");

TEST(DatabaseServiceTest, NewFileHasEveryDeclaredTableAndTheLatestVersion)
{
    DbHandle db = await(DatabaseService::instance().database());
    // Checked after the handle has arrived, since it is the open that creates the file.
    EXPECT_TRUE(QFile::exists(AppPaths::appDataFile(QStringLiteral("varnekpos.db"))));
    EXPECT_EQ(query(db, QStringLiteral("PRAGMA user_version")).first().first().toInt(), migrations::latestVersion());

    // The shop's twenty-one tables as declared, the two derived sales tables and the reports' five.
    const auto tables = declaredTables();
    EXPECT_EQ(tables.size(), 21u);
    // sqlite_sequence is left out because SQLite creates it by itself once a table uses
    // AUTOINCREMENT. What remains is 21 + 2 + 5 = 28.
    const QList<QVariantMap> names =
        query(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name != 'sqlite_sequence'"));
    EXPECT_EQ(names.size(), 28);

    for (const TableColumns& table : tables) {
        // Adds the table name to any failure below. The second trace adds the column, as the
        // assertions alone would not say which of them was being checked.
        SCOPED_TRACE(table.table);
        const QList<QVariantMap> info = query(db, QStringLiteral("PRAGMA table_info(%1)").arg(table.table));
        // An ASSERT and not an EXPECT: the loop reads info by the index of the expected column,
        // and a shorter list would be read past its end.
        ASSERT_EQ(info.size(), qsizetype(table.columns.size()));
        for (size_t i = 0; i < table.columns.size(); ++i) {
            const Column& expected = table.columns[i];
            const QVariantMap& actual = info.at(qsizetype(i));
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(actual.value("name").toString(), QString::fromLatin1(expected.name));
            EXPECT_EQ(actual.value("type").toString(), QString::fromLatin1(expected.type));
            EXPECT_EQ(actual.value("notnull").toInt() == 1, expected.notNull);
            // table_info returns NULL when no default is declared, which differs from a default of
            // empty text. The two cases are therefore checked separately.
            if (expected.defaultValue)
                EXPECT_EQ(actual.value("dflt_value").toString(), QString::fromLatin1(expected.defaultValue));
            else
                EXPECT_TRUE(actual.value("dflt_value").isNull());
            EXPECT_EQ(actual.value("pk").toInt() == 1, expected.primaryKey);
        }
    }
}

TEST(DatabaseServiceTest, PragmasAreApplied)
{
    DbHandle db = await(DatabaseService::instance().database());
    // SQLite keeps foreign_keys and busy_timeout per connection and not in the file, so they have
    // to be set on each open. The timeout is in milliseconds.
    EXPECT_EQ(query(db, "PRAGMA foreign_keys").first().first().toInt(), 1);
    // In this mode a write keeps its rollback journal beside the database file and deletes it at
    // the end. The tests that look for a "-journal" file depend on it.
    EXPECT_EQ(query(db, "PRAGMA journal_mode").first().first().toString(), "delete");
    EXPECT_EQ(query(db, "PRAGMA busy_timeout").first().first().toInt(), 5000);
}

TEST(DatabaseServiceTest, UniqueColumnsAreDeclared)
{
    DbHandle db = await(DatabaseService::instance().database());
    // The complete set, not a sample: a unique column added to or lost from a declared table fails
    // the comparison. The id columns are missing because SQLite uses an INTEGER PRIMARY KEY as the
    // rowid and makes no index for it.
    const QStringList expected = {"users.email",         "users.username",    "categories.name", "products.sku",
                                  "customers.email",     "suppliers.email",   "employees.email", "employees.empCode",
                                  "purchases.reference", "orders.orderNumber"};
    QStringList found;
    for (const auto& table : declaredTables()) {
        for (const QVariantMap& index : query(db, QStringLiteral("PRAGMA index_list(%1)").arg(table.table))) {
            if (index.value("unique").toInt() != 1)
                continue;
            // A unique index over several columns would add one entry for each of them, so it
            // would show up as extra names in the list.
            for (const QVariantMap& column :
                 query(db, QStringLiteral("PRAGMA index_info('%1')").arg(index.value("name").toString())))
                found << QStringLiteral("%1.%2").arg(table.table, column.value("name").toString());
        }
    }
    // The entries arrive in the order of the tables and of SQLite's index list. Both sides are
    // sorted so that only the content matters, and a repeated entry would still make the lists
    // differ.
    found.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(found, sortedExpected);
}

TEST(DatabaseServiceTest, ReopeningKeepsRowsAndCreatesNothing)
{
    DbHandle db = await(DatabaseService::instance().database());
    exec(db, "INSERT INTO categories (name, status, createdOn) VALUES (?, 1, ?)", {"Drinks", kNow});
    await(DatabaseService::instance().closeDatabase());
    await(DatabaseService::instance().closeDatabase()); // harmless twice
    // The old handle outlives the connection it stood for. It reports itself closed, and work
    // given to it fails with an SqlError and is not run on the next connection.
    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(await(db->run([](QSqlDatabase&) { return 1; })), sql::SqlError);

    DbHandle reopened = await(DatabaseService::instance().database());
    // Opening again gives a new handle, so code that kept the earlier one has to ask the service
    // for the current one.
    EXPECT_NE(reopened, db);
    // The one row shows that opening an existing file neither emptied the table nor added rows to
    // it.
    EXPECT_EQ(count(reopened, "categories"), 1);
}

TEST(DatabaseServiceTest, ConcurrentFirstCallsShareOneConnection)
{
    // Both requests are made before either is awaited, so the second can arrive while the first is
    // still opening the file. Awaiting the first one straight away would only test the reuse of a
    // finished connection.
    auto first = DatabaseService::instance().database();
    auto second = DatabaseService::instance().database();
    DbHandle a = await(std::move(first));
    DbHandle b = await(std::move(second));
    EXPECT_EQ(a, b);
}

TEST(DatabaseServiceTest, OlderFileGainsTheQueueTablesAndKeepsItsRows)
{
    // A file made before held carts and queued deletions existed: version 1, nineteen tables.
    const QString path = AppPaths::appDataFile(QStringLiteral("varnekpos.db"));
    {
        // The inner block destroys this object before removeDatabase is called below. Qt requires
        // that no QSqlDatabase copy is left when its connection is removed.
        QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old-file");
        old.setDatabaseName(path);
        ASSERT_TRUE(old.open());
        for (const schema::Table& table : schema::shopTables())
            sql::exec(old, schema::createStatement(table, false));
        // The version number tells the service which steps the file has already had. Without it
        // SQLite reports 0, the value of a file that has had none.
        sql::exec(old, "PRAGMA user_version = 1");
        sql::exec(old, "INSERT INTO categories (name, status, createdOn) VALUES ('Kept', 1, ?)", {kNow});
        old.close();
    }
    QSqlDatabase::removeDatabase("old-file");

    DbHandle db = await(DatabaseService::instance().database());
    EXPECT_EQ(count(db, "categories"), 1);
    // A count can be read only if the table exists, so 0 shows that it was both created and left
    // empty. The same goes for the next line.
    EXPECT_EQ(count(db, "held_carts"), 0);
    EXPECT_EQ(count(db, "pending_deletes"), 0);
}

TEST(DatabaseServiceTest, OpenFailsOnAFileThatIsNoDatabaseAndRetriesLater)
{
    const QString path = AppPaths::appDataFile(QStringLiteral("varnekpos.db"));
    {
        // The block ends the life of the QFile, which writes out its buffer and closes it before
        // the service reads the file.
        QFile junk(path);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' lack the header that an SQLite file starts with, so SQLite rejects the
        // content although the file itself can be opened.
        junk.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(await(DatabaseService::instance().database()), std::exception);
    QFile::remove(path);
    // With the junk removed, the same service has to succeed. A failed open that was remembered
    // and handed out again would throw here a second time.
    DbHandle db = await(DatabaseService::instance().database());
    EXPECT_TRUE(db->isOpen());
}

TEST(DatabaseServiceTest, ClearAllDataEmptiesEveryTableButKeepsCountingIds)
{
    DbHandle db = await(DatabaseService::instance().database());
    // A and B take the ids 1 and 2, which the check at the end builds on. The other inserts put
    // rows into a few more tables, so that the loop over all declared tables finds some that had
    // content.
    exec(db, "INSERT INTO categories (name, status, createdOn) VALUES ('A', 1, ?)", {kNow});
    exec(db, "INSERT INTO categories (name, status, createdOn) VALUES ('B', 1, ?)", {kNow});
    exec(db, "INSERT INTO users (name, email, password, createdOn) VALUES ('Owner', 'o@x.pk', '', ?)", {kNow});
    exec(db, "INSERT INTO held_carts (cartJson, createdOn) VALUES ('[]', ?)", {kNow});
    exec(db, "INSERT INTO pending_deletes (entity, serverId, createdOn) VALUES ('product', 9, ?)", {kNow});

    await(DatabaseService::instance().clearAllData());

    // Uses the handle obtained before the clearing, so this also shows that clearAllData leaves
    // the connection open.
    for (const auto& table : declaredTables())
        EXPECT_EQ(count(db, table.table), 0) << table.table;
    exec(db, "INSERT INTO categories (name, status, createdOn) VALUES ('C', 1, ?)", {kNow});
    // C gets 3 because the counter in sqlite_sequence went on from 2. Had the clearing reset it, C
    // would get 1, an id that A once had.
    EXPECT_EQ(query(db, "SELECT id FROM categories").first().value("id").toLongLong(), 3);
}

TEST(DatabaseServiceTest, PendingSyncCountCountsWaitingRowsAndQueuedDeletes)
{
    // Asked before this test requests a handle, so the count has to open the database by itself
    // and cope with empty tables.
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 0);
    DbHandle db = await(DatabaseService::instance().database());
    exec(db,
         "INSERT INTO products (name, sku, category, brand, purchasePrice, salePrice, unit, quantity, createdBy, "
         "quantityAlert, productType, status, createdOn) VALUES ('Tea', 'T1', 'Drinks', 'B', 1, 2, 'pc', 3, 'me', 1, "
         "'product', 1, ?)",
         {kNow});
    exec(db, "INSERT INTO settings (isSynced) VALUES (0)");
    exec(db, "INSERT INTO pending_deletes (entity, serverId, createdOn) VALUES ('product', 1, ?)", {kNow});
    exec(db, "INSERT INTO pending_deletes (entity, serverId, createdOn) VALUES ('customer', 2, ?)", {kNow});
    // One product, whose isSynced falls back to 0, one settings row with 0 and two queued deletes:
    // 1 + 1 + 2 = 4. Queued deletes have no flag and count by being there.
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 4);

    // Rows of tables that are never counted, and a NULL flag, add nothing.
    exec(db, "INSERT INTO purchase_items (purchaseId, productId, productName, quantity, purchasePrice, discount, "
             "taxPercentage, taxAmount, unitCost, totalCost) VALUES (1, 1, 'Tea', 1, 1, 0, 0, 0, 1, 1)");
    // This row and its neighbours also get isSynced 0 by default, so only the choice of tables
    // keeps them out of the count. No purchase 1 or sim 1 exists, and foreign_keys is on, so the
    // inserts work only while those columns declare no reference to them.
    exec(db, "INSERT INTO permissions (ownerId, subUserId, module) VALUES (1, 2, 'sales')");
    exec(db,
         "INSERT INTO service_transactions (simId, type, category, amount, createdOn) VALUES (1, 'debit', 'load', "
         "5, ?)",
         {kNow});
    exec(db, "INSERT INTO settings (isSynced) VALUES (NULL)");
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 4);
}

TEST(DatabaseServiceTest, PendingSyncCountSkipsATableThatCannotBeCounted)
{
    DbHandle db = await(DatabaseService::instance().database());
    exec(db, "INSERT INTO cash_transactions (type, amount, createdOn) VALUES ('cash_in', 5, ?)", {kNow});
    exec(db, "INSERT INTO pending_deletes (entity, serverId, createdOn) VALUES ('product', 1, ?)", {kNow});
    // Makes the count for products fail while the others still work. The result is 1 cash
    // transaction + 1 queued delete = 2, so the error is neither passed on nor allowed to stop the
    // remaining counts.
    exec(db, "DROP TABLE products");
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 2);
}

TEST(DatabaseServiceTest, TransactionRollsBackAsAWhole)
{
    DbHandle db = await(DatabaseService::instance().database());
    // The second insert breaks the unique categories.name and throws inside the lambda. The first
    // insert had succeeded by then, so the count of 0 below proves a rollback and not merely a
    // refused statement.
    EXPECT_THROW(await(db->transaction([](QSqlDatabase& c) {
                     sql::exec(c, "INSERT INTO categories (name, status, createdOn) VALUES ('A', 1, 'x')");
                     sql::exec(c, "INSERT INTO categories (name, status, createdOn) VALUES ('A', 1, 'x')");
                 })),
                 sql::SqlError);
    EXPECT_EQ(count(db, "categories"), 0);

    // Uses the name 'A' again, which is possible only because the earlier attempt left nothing
    // behind. The value returned by the lambda reaches the caller through await after the commit.
    const int committed = await(db->transaction([](QSqlDatabase& c) {
        sql::exec(c, "INSERT INTO categories (name, status, createdOn) VALUES ('A', 1, 'x')");
        sql::exec(c, "INSERT INTO categories (name, status, createdOn) VALUES ('B', 1, 'x')");
        return 2;
    }));
    EXPECT_EQ(committed, 2);
    EXPECT_EQ(count(db, "categories"), 2);
}

TEST(DatabaseServiceTest, StatementsNeverRunOnTheCallersThread)
{
    DbHandle db = await(DatabaseService::instance().database());
    QThread* const caller = QThread::currentThread();
    // The lambda reports the thread it runs on, which must differ from the one that waits. Work
    // passed to run should therefore not touch objects bound to the caller's thread.
    QThread* const ran = await(db->run([](QSqlDatabase&) { return QThread::currentThread(); }));
    EXPECT_NE(ran, caller);
}

} // namespace

namespace {

TEST(SqlBindingTest, OnlyAnEmptyVariantIsNull)
{
    DbHandle db = await(DatabaseService::instance().database());
    // Writing and reading happen in one piece of work, and ORDER BY rowid returns the rows in the
    // order of the inserts. The index into stored is thus the position in the list of values.
    const auto stored = await(db->run([](QSqlDatabase& c) {
        sql::exec(c, "CREATE TABLE t (v TEXT)");
        // The last is how the driver hands back a NULL text column: it must stay NULL when written again.
        for (const QVariant& value : {QVariant(QString()), QVariant(QString("")), QVariant(), QVariant(QString("x")),
                                      QVariant(QMetaType::fromType<QString>())})
            sql::exec(c, "INSERT INTO t (v) VALUES (?)", {value});
        // "v IS NULL" is evaluated by SQLite itself. Looking at the returned variant alone could
        // confuse a stored NULL with empty text.
        return sql::select(c, "SELECT v, (v IS NULL) AS missing FROM t ORDER BY rowid");
    }));
    ASSERT_EQ(stored.size(), 5);
    // Position 4 is a variant that has the type QString but no value. It must count as NULL,
    // whereas position 0 holds an actual QString that is merely null and is stored as ''.
    EXPECT_EQ(stored[4].value("missing").toInt(), 1);
    EXPECT_EQ(stored[0].value("missing").toInt(), 0) << "a null QString is the empty text";
    EXPECT_EQ(stored[1].value("missing").toInt(), 0);
    EXPECT_EQ(stored[2].value("missing").toInt(), 1) << "an empty QVariant is NULL";
    EXPECT_EQ(stored[3].value("v").toString(), "x");
}

} // namespace

namespace {

TEST(DatabaseServiceCloseTest, ClosingDuringAnOpenClosesWhatItOpened)
{
    // Not awaited on purpose, so that closeNow is called while the open may still be running.
    auto opening = DatabaseService::instance().database();
    DatabaseService::instance().closeNow();
    // The open that was under way has finished and its connection is closed again.
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains("varnekpos-1"));
    // The forced close must not block later use: the next request opens the database afresh.
    DbHandle reopened = await(DatabaseService::instance().database());
    EXPECT_TRUE(reopened->isOpen());
}

} // namespace
