/*
 * Runs one set of tests over the customer store and the supplier store, on a real database. Two
 * family structs map each store's own method names and message texts onto common ones, and the
 * typed tests reach the stores through them. The tests cover the rules for e-mail, server id and
 * sync flag, the takeover of server rows, and how failures are reported: most operations throw a
 * PosError with a fixed prefix, while the server batch only writes to the log, which LogCapture
 * collects. The stores are singletons and need init() first, which the PartyStoreTest fixture
 * does.
 */
#include "core/models/date_text.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_supplier_service.h"
#include "support/await.h"

#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// The customer and supplier stores are twins: every test here runs against both, through the
// family's own operation names and texts.
namespace {

// Adapter with static members only, so a test can name it as a type. The nouns are used to build
// the expected error prefixes, so they must match the store's messages word for word.
struct CustomerFamily
{
    using Record = Customer;
    static inline const QString table = "customers";
    static inline const QString noun = "customer";
    static inline const QString plural = "customers";
    static inline const QString insertedLine = "✅ Customers inserted successfully";
    static inline const QString insertFailedLine = "❌ Customer batch insert failed: ";
    // Tells whether updateServerId reports its failure as a PosError like the other operations.
    // For customers the database layer's SqlError comes through instead.
    static constexpr bool serverIdWrapped = false;

    static LocalCustomerService& store() { return LocalCustomerService::instance(); }
    static QCoro::Task<qint64> add(Record r) { return store().addCustomer(std::move(r)); }
    static QCoro::Task<int> update(Record r) { return store().updateCustomer(std::move(r)); }
    static QCoro::Task<int> remove(qint64 id) { return store().deleteCustomer(id); }
    static QCoro::Task<QList<Record>> all() { return store().getAllCustomers(); }
    static QCoro::Task<std::optional<Record>> byId(qint64 id) { return store().getCustomerById(id); }
    static QCoro::Task<QList<Record>> unsynced() { return store().getUnsyncedCustomers(); }
    static QCoro::Task<void> insertFull(QList<Record> r) { return store().insertFullCustomers(std::move(r)); }
};

// Must offer the same member names as CustomerFamily, since each typed test is compiled once for
// each of the two.
struct SupplierFamily
{
    using Record = Supplier;
    static inline const QString table = "suppliers";
    static inline const QString noun = "supplier";
    static inline const QString plural = "suppliers";
    static inline const QString insertedLine = "✅ Suppliers inserted successfully";
    static inline const QString insertFailedLine = "❌ Supplier insert failed: ";
    static constexpr bool serverIdWrapped = true;

    static LocalSupplierService& store() { return LocalSupplierService::instance(); }
    static QCoro::Task<qint64> add(Record r) { return store().addSupplier(std::move(r)); }
    static QCoro::Task<int> update(Record r) { return store().updateSupplier(std::move(r)); }
    static QCoro::Task<int> remove(qint64 id) { return store().deleteSupplier(id); }
    static QCoro::Task<QList<Record>> all() { return store().getAllSuppliers(); }
    static QCoro::Task<std::optional<Record>> byId(qint64 id) { return store().getSupplierById(id); }
    static QCoro::Task<QList<Record>> unsynced() { return store().getUnsyncedSuppliers(); }
    static QCoro::Task<void> insertFull(QList<Record> r) { return store().insertFullSuppliers(std::move(r)); }
};

// Collects the debug-console lines written while it lives.
class LogCapture
{
public:
    // Replaces the process-wide Qt message handler, so it has to be created before the call whose
    // output is wanted. Messages are collected and not passed on to the previous handler.
    LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture()
    {
        // The old handler goes back first and the lines are cleared after it, so the next capture
        // starts empty.
        qInstallMessageHandler(m_previous);
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
    }
    QStringList lines() const
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    // Qt takes a plain function pointer without a user argument, which is why the handler and the
    // lines it fills are static. Two captures alive at once would therefore share one list.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&s_mutex);
        s_lines << message;
    }
    // Guards the lines, because Qt calls the handler on whichever thread logs the message.
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// Builds a filled record for either family. Only name, e-mail and creation time vary; id, server
// id and sync flag are left at their defaults for the test to set.
template <typename Record>
Record party(const QString& firstName, std::optional<QString> email,
             const QDateTime& createdOn = QDateTime(QDate(2026, 2, 3), QTime(10, 15, 30, 250)))
{
    Record record;
    record.firstName = firstName;
    record.lastName = "Traders";
    record.email = std::move(email);
    record.phone = "0300-1234567";
    record.address = "Mall Road 1";
    record.city = "Lahore";
    record.state = "Punjab";
    record.country = "Pakistan";
    record.postalCode = "54000";
    record.status = true;
    record.imagePath = QString("/pictures/") + firstName + ".png";
    record.createdOn = createdOn;
    return record;
}

// Runs `call` and checks that it fails with a PosError whose message starts with `prefix`.
void expectFailure(const std::function<void()>& call, const QString& prefix, const QString& cause = {})
{
    try {
        call();
        // Unlike a thrown failure this only records the problem. An exception of another type is
        // not caught here and fails the test on its own.
        ADD_FAILURE() << "no failure, expected " << prefix.toStdString();
    } catch (const PosError& error) {
        EXPECT_TRUE(error.message().startsWith(prefix)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(cause)) << error.message().toStdString();
        EXPECT_EQ(error.text(), "Exception: " + error.message());
    }
}

// Writes a row the way no record would, to see how the store reads it.
void execRaw(const QString& statement, const QVariantList& values)
{
    const DbHandle handle = await(DatabaseService::instance().database());
    // The job gets its own copies of the statement and the values. The values are bound to the
    // placeholders, not joined into the text.
    await(handle->run([statement, values](QSqlDatabase& db) { sql::exec(db, statement, values); }));
}

// Counts in the table itself, bypassing the store, so that a fault in the store's own listing
// cannot hide a row.
qint64 countRows(const QString& table)
{
    const DbHandle handle = await(DatabaseService::instance().database());
    // SQL cannot bind a table name as a parameter, so it is joined into the text; callers pass the
    // family's constant.
    const QString statement = "SELECT COUNT(*) FROM " + table;
    return await(handle->run([statement](QSqlDatabase& db) { return sql::scalar(db, statement).toLongLong(); }));
}

// Opens the family's store before each test. Each of the typed tests below runs once per family.
template <typename Family> class PartyStoreTest : public ::testing::Test
{
protected:
    using Record = typename Family::Record;
    void SetUp() override { await(Family::store().init()); }
};

using Families = ::testing::Types<CustomerFamily, SupplierFamily>;
TYPED_TEST_SUITE(PartyStoreTest, Families);

TYPED_TEST(PartyStoreTest, AddStoresUnsyncedAndReadsBackEveryField)
{
    using F = TypeParam;
    auto record = party<typename F::Record>("Ali", QString("ali@shop.pk"));
    // The server id is kept by an add, while the sync flag is not: a row entered here counts as
    // unsynced whatever the record says.
    record.serverId = 77;
    record.isSynced = 1;
    const qint64 id = await(F::add(record));
    EXPECT_GT(id, 0);

    auto expected = record;
    expected.id = id;
    expected.isSynced = 0;
    EXPECT_EQ(await(F::byId(id)), expected);
    // An unknown id is an empty result, not a failure.
    EXPECT_EQ(await(F::byId(id + 100)), std::nullopt);
}

TYPED_TEST(PartyStoreTest, RecordsWithoutEmailNeverCollide)
{
    using F = TypeParam;
    using R = typename F::Record;
    // Absent and empty alike are stored as NULL.
    const qint64 a = await(F::add(party<R>("Ali", std::nullopt)));
    const qint64 b = await(F::add(party<R>("Bilal", QString())));
    const qint64 c = await(F::add(party<R>("Chand", QString())));
    // A UNIQUE column accepts many NULLs but only one empty text, so three rows prove that the
    // empty e-mail was converted.
    EXPECT_EQ(countRows(F::table), 3);
    // Asking for the empty e-mail finds nothing, although three rows have none.
    EXPECT_FALSE(await(F::store().emailExists(QString())));

    // Read back, each carries the empty text; writing that back (an edit) still stores NULL.
    std::optional<R> stored = await(F::byId(b));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->email, QString(""));
    stored->city = "Karachi";
    EXPECT_EQ(await(F::update(*stored)), 1);
    // All three records now carry the empty text. If an update stored it as it stands, the second
    // one would collide with the first.
    for (const qint64 id : {a, b, c}) {
        auto another = *await(F::byId(id));
        another.phone = "0";
        EXPECT_EQ(await(F::update(another)), 1);
    }
    EXPECT_FALSE(await(F::store().emailExists(QString())));
    EXPECT_EQ(await(F::all()).size(), 3);
}

TYPED_TEST(PartyStoreTest, DuplicateEmailIsRefusedWithTheFamilysMessage)
{
    using F = TypeParam;
    using R = typename F::Record;
    await(F::add(party<R>("Ali", QString("ali@shop.pk"))));
    // The PosError must name the operation and still carry the database's UNIQUE cause.
    expectFailure([] { await(F::add(party<R>("Other Ali", QString("ali@shop.pk")))); },
                  "Add " + F::noun + " failed: ", "UNIQUE");
    EXPECT_EQ(countRows(F::table), 1);

    // Letter case counts, both for the check and for the table.
    EXPECT_TRUE(await(F::store().emailExists("ali@shop.pk")));
    EXPECT_FALSE(await(F::store().emailExists("Ali@shop.pk")));
    // The trailing space makes it another address: the check does not trim its input.
    EXPECT_FALSE(await(F::store().emailExists("ali@shop.pk ")));
    const qint64 upper = await(F::add(party<R>("ALI", QString("ALI@shop.pk"))));

    // An edit onto another row's e-mail fails the same way and changes nothing.
    auto edited = *await(F::byId(upper));
    edited.email = QString("ali@shop.pk");
    // Changed together with the e-mail, so that a partly applied update would be visible. The row
    // must still have the city it was created with.
    edited.city = "Multan";
    expectFailure([edited] { await(F::update(edited)); }, "Update " + F::noun + " failed: ", "UNIQUE");
    EXPECT_EQ(await(F::byId(upper))->city, "Lahore");
}

TYPED_TEST(PartyStoreTest, UpdateKeepsTheStoredServerIdAndClearsTheSyncFlag)
{
    using F = TypeParam;
    using R = typename F::Record;
    const qint64 synced = await(F::add(party<R>("Ali", QString("ali@shop.pk"))));
    // Brings the row into the state of one already uploaded, with a server id and the sync flag
    // set, before the edits begin.
    await(F::store().updateServerId(synced, 700));
    await(F::store().updateSyncStatus(synced));
    const qint64 fresh = await(F::add(party<R>("Bilal", std::nullopt)));

    // One edit: the server id the record brings along, and the one the row must hold afterwards.
    struct Case
    {
        const char* label;
        qint64 id;
        std::optional<qint64> ownServerId;
        std::optional<qint64> storedAfter;
    };
    // A stored server id wins over the record's, so 5 does not replace 700; the record's id is
    // used only where the row has none. The order matters: the last case stores 900 in the fresh
    // row, so the case that expects no id has to run before it.
    const std::vector<Case> cases = {
        {"stored id, record has none", synced, std::nullopt, 700},
        {"stored id, record has another", synced, 5, 700},
        {"no stored id, record has none", fresh, std::nullopt, std::nullopt},
        {"no stored id, record has one", fresh, 900, 900},
    };
    for (const auto& c : cases) {
        auto record = *await(F::byId(c.id));
        record.serverId = c.ownServerId;
        // Set on purpose: the edit must clear the flag even when the record claims to be synced,
        // or the change would never be listed for upload.
        record.isSynced = 1;
        // A different text per case proves that the update really wrote the row.
        record.lastName = c.label;
        EXPECT_EQ(await(F::update(record)), 1) << c.label;
        const auto stored = *await(F::byId(c.id));
        EXPECT_EQ(stored.serverId, c.storedAfter) << c.label;
        EXPECT_EQ(stored.isSynced, 0) << c.label;
        EXPECT_EQ(stored.lastName, c.label);
    }

    auto stranger = party<R>("Nobody", std::nullopt);
    stranger.id = 9999;
    // An id that matches no row gives a count of 0, whereas a record without an id is an error.
    EXPECT_EQ(await(F::update(stranger)), 0);
    expectFailure([] { await(F::update(party<R>("No id", std::nullopt))); },
                  "Update " + F::noun + " failed: ", "no local id");
}

TYPED_TEST(PartyStoreTest, DeleteListAndSyncState)
{
    using F = TypeParam;
    using R = typename F::Record;
    // Inserted as older, newest, middle, so the listing by date and the table order give different
    // results.
    const qint64 older = await(F::add(party<R>("Older", std::nullopt, QDateTime(QDate(2026, 1, 1), QTime(9, 0)))));
    const qint64 newest = await(F::add(party<R>("Newest", std::nullopt, QDateTime(QDate(2026, 1, 3), QTime(9, 0)))));
    const qint64 middle = await(F::add(party<R>("Middle", std::nullopt, QDateTime(QDate(2026, 1, 2), QTime(9, 0)))));

    QStringList names;
    for (const auto& record : await(F::all()))
        names << record.firstName;
    EXPECT_EQ(names, QStringList({"Newest", "Middle", "Older"}));

    // Unsynchronised rows come in table order.
    await(F::store().updateSyncStatus(newest));
    QList<qint64> ids;
    for (const auto& record : await(F::unsynced()))
        ids << *record.id;
    EXPECT_EQ(ids, QList<qint64>({older, middle}));

    await(F::store().updateServerId(middle, 31));
    EXPECT_EQ(await(F::byId(middle))->serverId, 31);
    // Storing the server id and marking the row are two separate steps, and a row that had only
    // the first is still listed as unsynced.
    EXPECT_EQ(await(F::byId(middle))->isSynced, 0) << "storing the server id alone does not mark the row";

    EXPECT_EQ(await(F::remove(older)), 1);
    // Deleting the same row again reports 0 rows and does not throw.
    EXPECT_EQ(await(F::remove(older)), 0);
    EXPECT_EQ(await(F::all()).size(), 2);
}

TYPED_TEST(PartyStoreTest, ServerRowsReplaceTheRowWithTheSameEmail)
{
    using F = TypeParam;
    using R = typename F::Record;
    const qint64 local = await(F::add(party<R>("Local Ali", QString("ali@shop.pk"))));
    // Has an e-mail that no server record uses, so it must come through untouched and still
    // unsynced.
    const qint64 keeper = await(F::add(party<R>("Keeper", QString("keeper@shop.pk"))));

    auto fromServer = party<R>("Server Ali", QString("ali@shop.pk"));
    fromServer.id = local; // a server record's own id never becomes the local key
    fromServer.serverId = 501;
    fromServer.status = false;
    // Two server records without e-mail must both be added: a missing e-mail never counts as the
    // same e-mail.
    auto withoutEmail = party<R>("No mail", QString());
    withoutEmail.serverId = 502;
    auto alsoWithoutEmail = party<R>("No mail either", std::nullopt);
    alsoWithoutEmail.serverId = 503;

    LogCapture log;
    await(F::insertFull({fromServer, withoutEmail, alsoWithoutEmail}));
    EXPECT_TRUE(log.lines().contains(F::insertedLine)) << log.lines().join(" | ").toStdString();

    const auto all = await(F::all());
    // The keeper and the three server records; the local Ali is gone.
    EXPECT_EQ(all.size(), 4);
    EXPECT_EQ(await(F::byId(local)), std::nullopt) << "the local row was replaced";
    EXPECT_TRUE(await(F::byId(keeper)));
    for (const auto& record : all) {
        if (record.email != QString("ali@shop.pk"))
            continue;
        EXPECT_EQ(record.firstName, "Server Ali");
        EXPECT_EQ(record.serverId, 501);
        EXPECT_EQ(record.isSynced, 1);
        EXPECT_FALSE(record.status);
        // The replacement is a new row with a new key, above the ids handed out before. Code that
        // holds on to a local id across a server fill can therefore lose its row.
        EXPECT_GT(*record.id, keeper);
    }
    // Only the keeper is left, since rows from the server arrive already marked as synced.
    EXPECT_EQ(await(F::unsynced()).size(), 1);
}

TYPED_TEST(PartyStoreTest, ServerRowsEmptyListAndFailedBatch)
{
    using F = TypeParam;
    using R = typename F::Record;
    {
        // This capture ends with the block, so its success line is cleared and cannot disturb the
        // check at the end of the test.
        LogCapture log;
        await(F::insertFull({}));
        EXPECT_TRUE(log.lines().contains(F::insertedLine));
    }

    // A record that the table refuses (no creation time) fails the batch as a whole; the caller
    // only sees the line on the debug console.
    auto good = party<R>("Good", QString("good@shop.pk"));
    good.serverId = 1;
    auto broken = party<R>("Broken", QString("broken@shop.pk"));
    // An invalid time is stored as NULL, which the createdOn column refuses.
    broken.createdOn = QDateTime();
    LogCapture log;
    EXPECT_NO_THROW(await(F::insertFull({good, broken})));
    // The valid record came first and is gone as well, so the batch is one transaction. The order
    // store differs here: it keeps the rows before the bad one.
    EXPECT_EQ(countRows(F::table), 0);
    bool logged = false;
    for (const QString& line : log.lines())
        logged = logged || (line.startsWith(F::insertFailedLine) && line.contains("NOT NULL"));
    EXPECT_TRUE(logged) << log.lines().join(" | ").toStdString();
    EXPECT_FALSE(log.lines().contains(F::insertedLine));
}

// One unreadable row fails the whole listing; it is neither skipped nor given a substitute date.
// The message names the column, which is how the row's fault can be found.
TYPED_TEST(PartyStoreTest, ARowWithABadCreationTimeFailsTheRead)
{
    using F = TypeParam;
    using R = typename F::Record;
    const qint64 id = await(F::add(party<R>("Ali", std::nullopt)));
    execRaw("UPDATE " + F::table + " SET createdOn = ? WHERE id = ?", {QString("yesterday"), id});
    expectFailure([] { await(F::all()); }, "Get " + F::plural + " failed: ", "createdOn");
    expectFailure([id] { await(F::byId(id)); }, "Get " + F::noun + " failed: ", "createdOn");
    expectFailure([] { await(F::unsynced()); }, "Get unsynced " + F::plural + " failed: ", "createdOn");
}

// Runs for suppliers alone and outside the typed fixture, so it has to call init() itself. The
// NULL is written directly, because a record's status is always true or false.
TEST(SupplierStoreTest, ANullStatusReadsInactive)
{
    // Unlike customers.status, the suppliers column allows NULL.
    await(LocalSupplierService::instance().init());
    const qint64 id = await(SupplierFamily::add(party<Supplier>("Ali", std::nullopt)));
    execRaw("UPDATE suppliers SET status = NULL WHERE id = ?", {id});
    EXPECT_FALSE(await(SupplierFamily::byId(id))->status);
}

// Each test runs in a process of its own, so nothing has called init() in these.
template <typename Family> class PartyStoreBeforeInitTest : public ::testing::Test
{
};
// This fixture has no SetUp, so the store stays uninitialised for both families.
TYPED_TEST_SUITE(PartyStoreBeforeInitTest, Families);

TYPED_TEST(PartyStoreBeforeInitTest, EveryOperationFailsWithItsText)
{
    using F = TypeParam;
    using R = typename F::Record;
    // Needs an id, since an update without one could fail for that reason and not for the missing
    // connection.
    auto withId = party<R>("Ali", std::nullopt);
    withId.id = 1;
    // Pairs the operation's name in the message with the call. The e-mail check and the sync
    // status use the same words in both families, so they have no noun.
    const std::vector<std::pair<QString, std::function<void()>>> cases = {
        {"Add " + F::noun, [] { await(F::add(party<R>("Ali", std::nullopt))); }},
        {"Update " + F::noun, [withId] { await(F::update(withId)); }},
        {"Delete " + F::noun, [] { await(F::remove(1)); }},
        {"Get " + F::plural, [] { await(F::all()); }},
        {"Get " + F::noun, [] { await(F::byId(1)); }},
        {"Email check", [] { await(F::store().emailExists("a@b.pk")); }},
        {"Get unsynced " + F::plural, [] { await(F::unsynced()); }},
        {"Update sync status", [] { await(F::store().updateSyncStatus(1)); }},
    };
    for (const auto& [operation, call] : cases)
        expectFailure(call, operation + " failed: ", "not ready");

    // An ordinary if: both branches compile for both families, and the family's constant picks the
    // one that runs.
    if (F::serverIdWrapped) {
        expectFailure([] { await(F::store().updateServerId(1, 2)); }, "Update serverId failed: ", "not ready");
    } else {
        // The customer store lets this one failure through as the database layer raised it.
        EXPECT_THROW(await(F::store().updateServerId(1, 2)), sql::SqlError);
    }

    LogCapture log;
    // Even without a connection the batch does not throw, so a caller learns of the failure from
    // the log line alone.
    EXPECT_NO_THROW(await(F::insertFull({party<R>("Ali", std::nullopt)})));
    EXPECT_FALSE(log.lines().filter(F::insertFailedLine).isEmpty());
}

} // namespace
