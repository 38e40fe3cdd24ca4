/*
 * Compares rows read through sql::TypedQuery with the same rows read through the Qt SQL driver,
 * which serves as the reference. The fixture tests write raw SQL literals into the products table,
 * read them back both ways and expect equal values, equal nulls and equal error texts. Database
 * work is handed to the handle's run() as a job, and await() blocks until its result is there. The
 * remaining tests open connections of their own and use SQLite's statement list to see which
 * compiled statements are still alive, since an unfinalized statement keeps a connection from
 * closing.
 */
#include "core/models/product.h"
#include "core/services/database/database_service.h"
#include "core/services/database/db_connection.h"
#include "core/services/database/read_connection.h"
#include "core/services/database/sql.h"
#include "core/services/database/typed_query.h"
#include "core/services/local_product_service.h"
#include "support/await.h"
#include "support/pos_failure.h"
#include "support/test_environment.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <gtest/gtest.h>

#include <limits>

#include <sqlite3.h>

namespace {

// The trailing space matters: readByDriver appends its WHERE clause directly to this text.
const QString kAllProducts = QStringLiteral("SELECT * FROM products ");

// A products row written as SQL literals, so a test can store what no record would: NULLs, values
// of another kind than the column's, blobs.
struct TypedQueryProductRow
{
    // The single quotes belong to the value: 'Tea' with them is SQL text, while NULL, 80 or X'01'
    // without them keep their own kind. Nothing is escaped on the way in, so a quote inside a text
    // would have to be doubled.
    QString serverId = QStringLiteral("NULL");
    QString name = QStringLiteral("'Tea'");
    // Has no default, so each test must set it. Left null, it would join as nothing between two
    // commas and the INSERT would not parse.
    QString sku;
    QString category = QStringLiteral("'Drinks'");
    QString brand = QStringLiteral("'Leaf'");
    QString purchasePrice = QStringLiteral("80");
    QString salePrice = QStringLiteral("120.5");
    QString margin = QStringLiteral("NULL");
    QString unit = QStringLiteral("'box'");
    QString quantity = QStringLiteral("10");
    QString createdBy = QStringLiteral("'owner'");
    QString description = QStringLiteral("NULL");
    QString discountValue = QStringLiteral("NULL");
    QString quantityAlert = QStringLiteral("3");
    QString productType = QStringLiteral("'product'");
    QString status = QStringLiteral("1");
    QString imagePath = QStringLiteral("NULL");
    QString createdOn = QStringLiteral("'2026-02-03T10:15:30.250'");
    QString isSynced = QStringLiteral("0");

    QString insertStatement() const
    {
        // Values are matched to columns by position only. This list and the column list below must
        // stay in the same order, or a literal lands in a neighbouring column.
        const QStringList values = {serverId,      name,        sku,           category,      brand,
                                    purchasePrice, salePrice,   margin,        unit,          quantity,
                                    createdBy,     description, discountValue, quantityAlert, productType,
                                    status,        imagePath,   createdOn,     isSynced};
        return QStringLiteral("INSERT INTO products (serverId, name, sku, category, brand, purchasePrice, salePrice, "
                              "margin, unit, quantity, createdBy, description, discountValue, quantityAlert, "
                              "productType, status, imagePath, createdOn, isSynced) VALUES (%1)")
            .arg(values.join(u", "));
    }
};

// Which text fields of each product are null rather than empty: equality of records does not tell.
QStringList nullTexts(const QList<Product>& products)
{
    // Builds one string of nine marks per product: seven plain texts in the order of the loop,
    // then description and imagePath. 'n' is a null string, '.' a non-null one and '-' an absent
    // optional. A product with all plain texts set and neither optional gives ".......--", so a
    // mismatch shows which field differs.
    QStringList found;
    for (const Product& p : products) {
        QString marks;
        for (const QString* text : {&p.name, &p.sku, &p.category, &p.brand, &p.unit, &p.createdBy, &p.productType})
            marks += text->isNull() ? u'n' : u'.';
        marks += !p.description ? u'-' : (p.description->isNull() ? u'n' : u'.');
        marks += !p.imagePath ? u'-' : (p.imagePath->isNull() ? u'n' : u'.');
        found << marks;
    }
    return found;
}

// Gives each test the product service and a handle to its database. The handle is fetched only
// after init() has finished, and store and readByDriver depend on it. Tests count rows and address
// them by insertion order, so they rely on the products table being empty when SetUp returns.
class TypedQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        await(service.init());
        db = await(DatabaseService::instance().database());
    }

    void store(const TypedQueryProductRow& row)
    {
        const QString statement = row.insertStatement();
        // The job captures its own copy of the statement, and await returns only once it has run,
        // so a following read finds the row.
        await(db->run([statement](QSqlDatabase& c) { sql::exec(c, statement); }));
    }

    // The same rows read through the driver's query and Product::fromMap.
    QList<Product> readByDriver(const QString& clause = {}, const QVariantList& values = {})
    {
        // The clause is optional; without one, every row is read. Values fill the question marks
        // of the clause in order.
        return await(readRecords<Product>(db, kAllProducts + clause, values));
    }

    LocalProductService& service = LocalProductService::instance();
    DbHandle db;
};

TEST_F(TypedQueryTest, ProductListsReadEveryKindOfValueAsTheDriverReadingDoes)
{
    TypedQueryProductRow plain;
    plain.sku = QStringLiteral("'A-1'");
    store(plain);

    // Characters of two, three and four UTF-8 bytes, the last kind taking two UTF-16 units in a
    // QString. The '' columns check that an empty text stays apart from NULL.
    TypedQueryProductRow text;
    text.sku = QStringLiteral("'Ä-2 ✓'");
    text.name = QStringLiteral("'Çay ☕ 茶 — naïve 🍵'");
    text.category = QStringLiteral("'Напитки'");
    text.brand = QStringLiteral("''");
    text.unit = QStringLiteral("''");
    text.description = QStringLiteral("''");
    text.imagePath = QStringLiteral("'pictures/çay 🍵.png'");
    text.createdOn = QStringLiteral("'2026-02-03T10:15:30.250Z'");
    store(text);

    // Values at the edge of their types: the largest 64-bit serverId, the largest 32-bit quantity,
    // a negative alert level, and a real with more digits than a short decimal form would keep.
    TypedQueryProductRow numbers;
    numbers.sku = QStringLiteral("'B-3'");
    numbers.serverId = QStringLiteral("9223372036854775807");
    numbers.purchasePrice = QStringLiteral("0.1");
    numbers.salePrice = QStringLiteral("1e300");
    numbers.margin = QStringLiteral("-0.5");
    numbers.discountValue = QStringLiteral("12.345678901234567");
    numbers.quantity = QStringLiteral("2147483647");
    numbers.quantityAlert = QStringLiteral("-5");
    numbers.status = QStringLiteral("0");
    numbers.isSynced = QStringLiteral("1");
    numbers.createdOn = QStringLiteral("'2025-12-31 23:59'");
    store(numbers);

    // Values of another kind than the column's, read by the lenient rules.
    TypedQueryProductRow lenient;
    // What SQLite stores for these literals can depend on the column's declared type. The test
    // therefore spells out no converted results and only asks that both readings of the same
    // stored row agree.
    lenient.sku = QStringLiteral("'C-4'");
    lenient.purchasePrice = QStringLiteral("' 7.25 '");
    lenient.salePrice = QStringLiteral("'n/a'");
    lenient.margin = QStringLiteral("'abc'");
    lenient.discountValue = QStringLiteral("X'3132'");
    lenient.quantity = QStringLiteral("'twelve'");
    lenient.quantityAlert = QStringLiteral("5.5");
    lenient.status = QStringLiteral("X'01'");
    lenient.isSynced = QStringLiteral("'1x'");
    lenient.createdOn = QStringLiteral("'2026-06-01T08:00:00+02:00'");
    store(lenient);

    TypedQueryProductRow zeroPrice;
    zeroPrice.sku = QStringLiteral("'D-5'");
    zeroPrice.salePrice = QStringLiteral("0");
    zeroPrice.purchasePrice = QStringLiteral("-0.0");
    zeroPrice.productType = QStringLiteral("'service'");
    store(zeroPrice);

    const QList<Product> driver = readByDriver();
    // Fatal on a mismatch, because the checks below index this list up to 4.
    ASSERT_EQ(driver.size(), 5);
    const QList<Product> typed = await(service.getAllProducts());
    EXPECT_EQ(typed, driver);
    EXPECT_EQ(nullTexts(typed), nullTexts(driver));
    // These three compare with fixed values rather than with the driver, so a mistake common to
    // both readings would still show. Index 1 is the row named text and index 2 is numbers, in
    // order of insertion.
    EXPECT_EQ(typed.at(1).name, QStringLiteral("Çay ☕ 茶 — naïve 🍵"));
    EXPECT_EQ(typed.at(2).serverId, std::optional<qint64>(9223372036854775807LL));
    // An empty text in a nullable column is a present, empty value, not an absent one.
    EXPECT_EQ(typed.at(1).description, std::optional<QString>(QStringLiteral("")));

    // Every product read of the store takes the same path: one row, a filter, none.
    const auto byId = await(service.getProductById(*driver.at(3).id));
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(*byId, driver.at(3));
    // An id 100 past that of the last stored row belongs to no product, and a missing row is
    // reported as nullopt rather than as an error.
    EXPECT_EQ(await(service.getProductById(*driver.at(4).id + 100)), std::nullopt);
    // The filter runs in SQLite on the stored values, before any lenient reading. Here plain, text
    // and zeroPrice match; numbers holds 0, and the blob in lenient does not equal the number 1 in
    // SQLite, whatever it would convert to.
    EXPECT_EQ(await(service.getActiveProducts()), readByDriver(QStringLiteral("WHERE status = ?"), {1}));
    EXPECT_EQ(await(service.getUnsyncedProducts()), readByDriver(QStringLiteral("WHERE isSynced = ?"), {0}));
    EXPECT_EQ(await(service.getLowStockProducts()),
              readByDriver(QStringLiteral("WHERE quantity <= quantityAlert AND quantity > 0")));
}

TEST_F(TypedQueryTest, AColumnOfAKindNoReaderTakesFailsWithTheDriverReadingsMessage)
{
    struct Case
    {
        const char* column;
        const char* literal;
    };
    // An integer column is given a text and a fraction; text columns, both required and optional,
    // are given blobs.
    const Case cases[] = {
        {"serverId", "'abc'"},    {"serverId", "2.5"},    {"name", "X'6869'"},
        {"description", "X'00'"}, {"imagePath", "X'ff'"}, {"productType", "X'70'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.literal);
        // Leaves the row stored next as the only one, so the previous case's bad value cannot
        // cause this case's failure.
        await(db->run([](QSqlDatabase& connection) { sql::exec(connection, QStringLiteral("DELETE FROM products")); }));
        TypedQueryProductRow row;
        row.sku = QStringLiteral("'E-1'");
        store(row);
        // The row is first stored with valid values and then spoiled in a single column, so the
        // error can only come from that column. The UPDATE needs no WHERE because the table holds
        // one row.
        const QString update = QStringLiteral("UPDATE products SET %1 = %2").arg(c.column, c.literal);
        await(db->run([update](QSqlDatabase& connection) { sql::exec(connection, update); }));

        // The expected text is taken from the driver reading at run time, with the prefix the
        // service puts in front. If the driver reading does not throw, expected becomes "<read>",
        // which contains no column name, and the check after the catch fails instead of passing
        // unnoticed.
        QString expected;
        try {
            readByDriver();
            expected = QStringLiteral("<read>");
        } catch (const std::exception& error) {
            expected = QStringLiteral("Get all products failed: ") + QString::fromUtf8(error.what());
        }
        EXPECT_TRUE(expected.contains(QLatin1String(c.column))) << expected.toStdString();
        EXPECT_EQ(failureOf(service.getAllProducts()), expected);
    }
}

TEST_F(TypedQueryTest, BindsEachKindOfValueAsTheDriverDoes)
{
    // The first three are nulls of different make: no type at all, a typed null, and a null
    // QString. The empty string after them must not be bound as NULL. The smallest qint64 is
    // written as a subtraction because its magnitude does not fit a signed literal, and the byte
    // array needs its explicit length because it starts with a zero byte.
    const QVariantList values = {QVariant(),
                                 QVariant(QMetaType::fromType<QString>()),
                                 QVariant(QString()),
                                 QVariant(QStringLiteral("")),
                                 QVariant(QStringLiteral("naïve 🍵")),
                                 QVariant(true),
                                 QVariant(42),
                                 QVariant(qint64(-9223372036854775807LL - 1)),
                                 QVariant(2.5),
                                 QVariant(QByteArray("\x00\x01", 2))};
    for (const QVariant& value : values) {
        // typeName() returns a null pointer for a QVariant without a type, which must not reach
        // the trace message.
        SCOPED_TRACE(value.typeName() ? value.typeName() : "invalid");
        const auto readings = await(db->run([value](QSqlDatabase& connection) {
            // typeof(?) returns the storage class SQLite received. It exposes a value bound as the
            // wrong kind even where the value itself would compare equal, such as 42 bound as a
            // real. Two placeholders mean the value is bound twice.
            const QString statement = QStringLiteral("SELECT typeof(?) AS kind, ? AS value");
            const QVariantMap byDriver = *sql::selectOne(connection, statement, {value, value});
            sql::TypedQuery query(connection, statement);
            query.bind({value, value});
            EXPECT_TRUE(query.next());
            // Both columns are copied out before next() is called again, since stepping the
            // statement ends the validity of the current row.
            const QVariantList typed = {query.row().at(0), query.row().at(1)};
            EXPECT_FALSE(query.next());
            return std::make_pair(QVariantList{byDriver.value("kind"), byDriver.value("value")}, typed);
        }));
        EXPECT_EQ(readings.second.at(0), readings.first.at(0));
        EXPECT_EQ(readings.second.at(1), readings.first.at(1));
        // Checked separately because a null and an empty QString compare equal.
        EXPECT_EQ(readings.second.at(1).isNull(), readings.first.at(1).isNull());
    }
}

TEST_F(TypedQueryTest, AStatementThatFailsGivesSQLitesText)
{
    const QString message = await(db->run([](QSqlDatabase& connection) {
        try {
            // Compiling happens in the constructor, so a missing table is reported before bind or
            // next is called. The error is caught inside the job, which hands back its text as an
            // ordinary result.
            sql::TypedQuery query(connection, QStringLiteral("SELECT * FROM no_such_table"));
            return QStringLiteral("<compiled>");
        } catch (const sql::SqlError& error) {
            return QString::fromUtf8(error.what());
        }
    }));
    EXPECT_EQ(message, QStringLiteral("no such table: no_such_table"));
}

// The positional readers, for reads of many rows: every kind of stored value converts as the
// driver's value of it would.
TEST_F(TypedQueryTest, PositionalReadersConvertEachKindOfValueAsTheDriversValue)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    struct Case
    {
        const char* literal;
        qint64 integer;
        double real;
        QString text; // null for NULL
    };
    // Reals round to the nearest integer, halves away from zero: 2.5 gives 3, -1234.75 gives -1235
    // and 0.1 gives 0. Text converts only if the whole of it is a number of the wanted kind, so
    // '17' gives 17, while '-3.75' gives 0 as an integer but -3.75 as a real, and '12abc' gives 0
    // for both. The largest qint64 has no exact double, hence double(max).
    const Case cases[] = {
        {"42", 42, 42.0, QStringLiteral("42")},
        {"-7", -7, -7.0, QStringLiteral("-7")},
        {"0", 0, 0.0, QStringLiteral("0")},
        {"9223372036854775807", max, double(max), QStringLiteral("9223372036854775807")},
        {"(-9223372036854775807 - 1)", min, double(min), QStringLiteral("-9223372036854775808")},
        {"2.5", 3, 2.5, QStringLiteral("2.5")},
        {"0.1", 0, 0.1, QStringLiteral("0.1")},
        {"-1234.75", -1235, -1234.75, QStringLiteral("-1234.75")},
        {"'17'", 17, 17.0, QStringLiteral("17")},
        {"'-3.75'", 0, -3.75, QStringLiteral("-3.75")},
        {"'9223372036854775807'", max, double(max), QStringLiteral("9223372036854775807")},
        {"'12abc'", 0, 0.0, QStringLiteral("12abc")},
        {"'naïve 🍵 茶 — Çay'", 0, 0.0, QStringLiteral("naïve 🍵 茶 — Çay")},
        {"''", 0, 0.0, QStringLiteral("")},
        {"NULL", 0, 0.0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        // Carries the results out of the job, because the query and its current row exist only
        // inside it.
        struct Reading
        {
            bool isNull = false;
            qint64 integer = 0;
            double real = 0;
            QString text;
            QVariant driver;
        };
        const QString statement = QStringLiteral("SELECT %1").arg(QString::fromUtf8(c.literal));
        const Reading reading = await(db->run([statement](QSqlDatabase& connection) {
            Reading read;
            // The column has no alias, so its name would be the literal itself; taking the first
            // entry of a one-column row avoids looking it up by name.
            read.driver = sql::selectOne(connection, statement)->first();
            sql::TypedQuery query(connection, statement);
            EXPECT_TRUE(query.next());
            // Four readers take the same column of the same row in turn, so none of them may spoil
            // the value for the next.
            read.isNull = query.row().isNull(0);
            read.integer = query.row().integer(0);
            read.real = query.row().real(0);
            read.text = query.row().text(0);
            EXPECT_FALSE(query.next());
            return read;
        }));
        // A null expected text doubles as the mark of the NULL case. That is why the '' case
        // carries an empty but non-null string.
        EXPECT_EQ(reading.isNull, c.text.isNull());
        EXPECT_EQ(reading.integer, c.integer);
        EXPECT_EQ(reading.real, c.real);
        EXPECT_EQ(reading.text, c.text);
        EXPECT_EQ(reading.text.isNull(), c.text.isNull());
        EXPECT_EQ(reading.isNull, reading.driver.isNull());
        // The table above fixes the expected numbers; these checks tie them to what QVariant makes
        // of the driver's value, so the two cannot drift apart.
        EXPECT_EQ(reading.integer, reading.driver.toLongLong());
        EXPECT_EQ(reading.real, reading.driver.toDouble());
    }
}

// A reading thread's query on a read-only connection of its own to the worker's file: it sees the
// worker's rows, fails with SQLite's text, and leaves no statement behind to hold the close back.
TEST_F(TypedQueryTest, AQueryOnAReadOnlyConnectionOfItsOwnReadsWhatTheWorkerWrote)
{
    TypedQueryProductRow first;
    first.sku = QStringLiteral("'A-1'");
    store(first);
    TypedQueryProductRow second;
    second.sku = QStringLiteral("'B-2'");
    second.name = QStringLiteral("'Çay 🍵'");
    // Zero sits exactly on the bound of the quantity >= ? filter below, so the row must still be
    // returned.
    second.quantity = QStringLiteral("0");
    store(second);
    const QByteArray path =
        await(db->run([](QSqlDatabase& connection) { return sql::filePathOf(sql::handleOf(connection)); }));
    // SQLite gives an empty path for a database without a file, and a second connection could not
    // reach such a database.
    ASSERT_FALSE(path.isEmpty());

    // The handle is only borrowed from this object, so the connection has to outlive every query
    // made on it. The inner blocks end those queries early, before the statement check further
    // down.
    const sql::ReadConnection connection(path);
    sqlite3* handle = connection.handle();
    QStringList seen;
    {
        sql::TypedQuery query(handle, QStringLiteral("SELECT sku, name, quantity FROM products WHERE quantity >= ? "
                                                     "AND sku <> ? ORDER BY id"));
        // Values go to the placeholders in order, one integer and one text. No row has the sku
        // C-3, so both stored rows pass.
        query.bind({qint64(0), QStringLiteral("C-3")});
        while (query.next())
            seen
                << QStringLiteral("%1 %2 %3").arg(query.row().text(0), query.row().text(1)).arg(query.row().integer(2));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("A-1 Tea 10"), QStringLiteral("B-2 Çay 🍵 0")}));
    {
        // Left before its last row.
        sql::TypedQuery query(handle, QStringLiteral("SELECT sku FROM products ORDER BY id"));
        // The row B-2 is still unread when the block ends. The query's destructor has to finalize
        // a statement that is in the middle of its run.
        ASSERT_TRUE(query.next());
    }

    // Returns the error text of a statement, whether it fails while compiling or while running.
    // The missing table fails in the constructor; the DELETE compiles on a read-only connection
    // and fails only when next() steps it, so the loop is needed.
    const auto failure = [handle](const QString& statement) {
        try {
            sql::TypedQuery query(handle, statement);
            while (query.next()) {
            }
            return QStringLiteral("<ran>");
        } catch (const sql::SqlError& error) {
            return QString::fromUtf8(error.what());
        }
    };
    EXPECT_EQ(failure(QStringLiteral("SELECT * FROM no_such_table")), QStringLiteral("no such table: no_such_table"));
    EXPECT_EQ(failure(QStringLiteral("DELETE FROM products")), QStringLiteral("attempt to write a readonly database"));
    // Called with a null statement, sqlite3_next_stmt returns the connection's first statement, or
    // null if there is none. After two finished queries, one abandoned and two failed, nothing may
    // be left.
    EXPECT_EQ(sqlite3_next_stmt(handle, nullptr), nullptr);

    try {
        // The path lies in a directory that does not exist, so opening must throw from the
        // constructor.
        const sql::ReadConnection missing(path + "-missing/store.db");
        ADD_FAILURE() << "opened a file that does not exist";
    } catch (const sql::SqlError& error) {
        EXPECT_STREQ(error.what(), "unable to open database file");
    }
}

// The connection keeps its compiled statements for the next job, lets a nested query of the same
// text compile its own, and finalizes every one of them when it is cleared ahead of the close.
TEST(TypedQueryStatementsTest, KeptPerConnectionAndFinalizedBeforeTheClose)
{
    const QString name = QStringLiteral("typed-query-statements");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("statements.db")));
        ASSERT_TRUE(db.open());
        // The driver's QVariant holds an sqlite3*, and constData() points at that pointer, hence
        // the cast to a pointer to a pointer and the dereference.
        sqlite3* handle = *static_cast<sqlite3* const*>(db.driver()->handle().constData());
        sql::exec(db, QStringLiteral("CREATE TABLE t (v INTEGER)"));
        sql::exec(db, QStringLiteral("INSERT INTO t (v) VALUES (1), (2)"));
        const QString statement = QStringLiteral("SELECT v FROM t ORDER BY v");

        // Declared outside the scope block because it must outlive the scope and the queries that
        // use it, and is cleared only after both are gone.
        sql::StatementCache cache;
        {
            // The queries below are given no cache; this scope is what makes them use it while it
            // lives.
            const sql::StatementCache::Scope scope(&cache);
            QList<qint64> seen;
            sqlite3_stmt* first = nullptr;
            {
                sql::TypedQuery outer(db, statement);
                ASSERT_TRUE(outer.next());
                {
                    // The kept statement is in use by outer, standing on row 1. Sharing it would
                    // move outer's position; with a statement of its own, inner reads 1 and 2,
                    // then outer goes on to 2, which gives {1, 2, 2}.
                    sql::TypedQuery inner(db, statement);
                    while (inner.next())
                        seen << *inner.row().optionalInteger("v");
                }
                while (outer.next())
                    seen << *outer.row().optionalInteger("v");
            }
            first = sqlite3_next_stmt(handle, nullptr);
            EXPECT_EQ(seen, (QList<qint64>{1, 2, 2}));
            // One statement kept, reset for the next job, which runs it again from its first row.
            ASSERT_NE(first, nullptr);
            // No second statement follows the first, so of the two compiled for the same text only
            // one was kept and the other finalized.
            EXPECT_EQ(sqlite3_next_stmt(handle, first), nullptr);
            // Zero means no run is in progress; a statement left halfway could hold its read lock
            // on the database.
            EXPECT_EQ(sqlite3_stmt_busy(first), 0);
            sql::TypedQuery again(db, statement);
            ASSERT_TRUE(again.next());
            EXPECT_EQ(again.row().optionalInteger("v"), std::optional<qint64>(1));
        }
        // The block above has ended, so again has handed its statement back before the cache is
        // emptied. Clearing has to come before close(), which SQLite refuses while statements
        // remain.
        cache.clear();
        EXPECT_EQ(sqlite3_next_stmt(handle, nullptr), nullptr);
        db.close();
        // close() returns nothing, so a refused close can be seen only in lastError().
        EXPECT_FALSE(db.lastError().isValid()) << db.lastError().text().toStdString();
    }
    // Runs after the block so that db, the last object referring to the connection, is gone; Qt
    // warns about removing a connection still in use.
    QSqlDatabase::removeDatabase(name);
}

// A query on the bare handle of a connection whose statements are kept compiles its own and
// finalizes it: the kept ones are the connection's alone.
TEST(TypedQueryStatementsTest, AQueryOnABareHandleKeepsNoStatement)
{
    const QString name = QStringLiteral("typed-query-bare");
    const QString unopened = QStringLiteral("typed-query-unopened");
    const QString memory = QStringLiteral("typed-query-memory");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("bare.db")));
        ASSERT_TRUE(db.open());
        sqlite3* handle = sql::handleOf(db);
        // Only the end is compared because the directory in front depends on the test environment.
        EXPECT_TRUE(sql::filePathOf(handle).endsWith("bare.db"));
        sql::exec(db, QStringLiteral("CREATE TABLE t (v INTEGER)"));
        sql::exec(db, QStringLiteral("INSERT INTO t (v) VALUES (1), (2)"));

        sql::StatementCache cache;
        {
            const sql::StatementCache::Scope scope(&cache);
            QList<qint64> seen;
            {
                // Built from the raw handle instead of the QSqlDatabase, although the cache scope
                // is active. That difference alone decides that the statement is not kept.
                sql::TypedQuery query(handle, QStringLiteral("SELECT v FROM t ORDER BY v"));
                while (query.next())
                    seen << query.row().integer(0);
            }
            EXPECT_EQ(seen, (QList<qint64>{1, 2}));
            // Checked while the scope is still active and without clearing the cache, so an empty
            // list shows that the query finalized its own statement.
            EXPECT_EQ(sqlite3_next_stmt(handle, nullptr), nullptr);
        }
        db.close();
        EXPECT_FALSE(db.lastError().isValid()) << db.lastError().text().toStdString();

        // Registered but not opened, so it has no SQLite handle to give, and handleOf reports that
        // by throwing rather than returning null.
        QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), unopened);
        EXPECT_THROW(sql::handleOf(closed), sql::SqlError);
        QSqlDatabase inMemory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), memory);
        inMemory.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(inMemory.open());
        // An in-memory database is open and has a valid handle but no file, which shows as an
        // empty path, not as an error.
        EXPECT_TRUE(sql::filePathOf(sql::handleOf(inMemory)).isEmpty());
        inMemory.close();
    }
    QSqlDatabase::removeDatabase(name);
    QSqlDatabase::removeDatabase(unopened);
    QSqlDatabase::removeDatabase(memory);
}

} // namespace
