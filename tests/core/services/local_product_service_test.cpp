/*
 * Checks the local product table through its service: adding, updating, stock changes, sync marks,
 * bulk filling and the texts of failures. Fixture tests start from an initialised service, write
 * products made by a helper and judge the result by reading the row again, not by trusting the
 * returned value alone. One test starts this same executable as a child process, kills it during a
 * bulk insert and then opens the database the child was writing to. The last test works without
 * init() to see how each operation fails then.
 */
#include "core/models/product.h"
#include "core/platform/app_paths.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_product_service.h"
#include "support/await.h"
#include "support/pos_failure.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The sku is the part that tells products apart, and the name follows from it. The creation time
// carries 250 milliseconds, so a store that cut it to whole seconds would fail the full
// comparison. No id, server id or margin is set here.
Product makeProduct(const QString& sku, int quantity = 10, int quantityAlert = 3)
{
    Product product;
    product.name = QStringLiteral("Item ") + sku;
    product.sku = sku;
    product.category = QStringLiteral("Drinks");
    product.brand = QStringLiteral("Leaf");
    product.purchasePrice = 80;
    product.salePrice = 120;
    product.unit = QStringLiteral("box");
    product.quantity = quantity;
    product.createdBy = QStringLiteral("owner");
    product.quantityAlert = quantityAlert;
    product.createdOn = QDateTime(QDate(2026, 2, 3), QTime(10, 15, 30, 250));
    return product;
}

// Reduces a result to its skus, so one comparison checks both which rows came back and in what
// order.
QStringList skus(const QList<Product>& products)
{
    QStringList list;
    for (const Product& product : products)
        list << product.sku;
    return list;
}

class LocalProductServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }

    qint64 add(const Product& product) { return await(service.addProduct(product)); }
    // The id must belong to a stored row, because the optional is dereferenced without a check.
    Product stored(qint64 id) { return *await(service.getProductById(id)); }

    LocalProductService& service = LocalProductService::instance();
};

TEST_F(LocalProductServiceTest, AddStoresUnsyncedWithItsMarginAndReadsBack)
{
    Product product = makeProduct("TEA-1");
    // The sync mark must be reset on adding, while the server id is stored as given.
    product.isSynced = 1;
    product.serverId = 77;
    const qint64 id = add(product);
    EXPECT_GT(id, 0);

    Product expected = product;
    expected.id = id;
    expected.isSynced = 0;
    expected.margin = 40; // written as the price difference
    // Fields that makeProduct leaves alone come back as an empty text and a zero.
    expected.description = QString("");
    expected.discountValue = 0;
    EXPECT_EQ(stored(id), expected);
    // An id that no row has gives an empty optional, not a failure.
    EXPECT_EQ(await(service.getProductById(id + 100)), std::nullopt);
}

TEST_F(LocalProductServiceTest, SkuIsUniqueAndItsCheckIsExact)
{
    const qint64 first = add(makeProduct("tea-1"));
    const QString message = failureOf(service.addProduct(makeProduct("tea-1")));
    EXPECT_TRUE(message.startsWith("Add product failed: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("UNIQUE")) << message.toStdString();

    const qint64 second = add(makeProduct("tea-2"));
    // Takes the second row as stored and gives it the first row's sku, so the update hits the same
    // unique rule as the insert above. The two reads after it show that neither row was changed by
    // the refused update.
    Product clash = stored(second);
    clash.sku = "tea-1";
    EXPECT_TRUE(failureOf(service.updateProduct(clash)).startsWith("Update product failed: "));
    EXPECT_EQ(stored(second).sku, "tea-2");
    EXPECT_EQ(stored(first).sku, "tea-1");

    EXPECT_TRUE(await(service.skuExists("tea-1")));
    // Letter case, a trailing space and a mere prefix each make a different sku.
    EXPECT_FALSE(await(service.skuExists("TEA-1")));
    EXPECT_FALSE(await(service.skuExists("tea-1 ")));
    EXPECT_FALSE(await(service.skuExists("tea")));
}

TEST_F(LocalProductServiceTest, UpdateKeepsTheStoredServerIdAndMarksUnsynced)
{
    const qint64 id = add(makeProduct("A"));
    // Gives the row a server id and marks it synced first; otherwise the expectations on 500 and 0
    // below would not show what the update itself keeps or resets.
    await(service.updateServerId(id, 500));
    await(service.updateSyncStatus(id));

    Product changed = stored(id);
    changed.name = "Renamed";
    changed.serverId = 999;
    changed.isSynced = 1;
    EXPECT_EQ(await(service.updateProduct(changed)), 1);

    const Product after = stored(id);
    EXPECT_EQ(after.name, "Renamed");
    // The record carried 999, yet the stored 500 wins: an update does not touch the server id.
    EXPECT_EQ(after.serverId, 500);
    EXPECT_EQ(after.isSynced, 0);

    // A row without a server id stays without one, whatever the record carries.
    const qint64 other = add(makeProduct("B"));
    Product withServerId = stored(other);
    withServerId.serverId = 12;
    await(service.updateProduct(withServerId));
    EXPECT_EQ(stored(other).serverId, std::nullopt);
}

TEST_F(LocalProductServiceTest, UpdateOfAGoneRowChangesNothingAndWithoutIdFails)
{
    const qint64 id = add(makeProduct("A"));
    Product gone = stored(id);
    EXPECT_EQ(await(service.deleteProduct(id)), 1);
    EXPECT_EQ(await(service.deleteProduct(id)), 0);
    // The result is the number of changed rows. An update of a deleted row reports 0 and does not
    // insert it again, whereas a record with no id at all is a failure.
    EXPECT_EQ(await(service.updateProduct(gone)), 0);
    EXPECT_TRUE(await(service.getAllProducts()).isEmpty());

    EXPECT_TRUE(failureOf(service.updateProduct(makeProduct("C"))).startsWith("Update product failed: "));
}

TEST_F(LocalProductServiceTest, ListsInTableOrderAndActiveMeansStatusOne)
{
    // Status 2 is stored as well, so a filter that took anything other than 0 as active would
    // fail.
    const std::vector<std::pair<const char*, int>> statuses = {{"S1", 1}, {"S0", 0}, {"S2", 2}, {"S1b", 1}};
    for (const auto& [sku, status] : statuses) {
        Product product = makeProduct(sku);
        product.status = status;
        add(product);
    }
    EXPECT_EQ(skus(await(service.getAllProducts())), QStringList({"S1", "S0", "S2", "S1b"}));
    EXPECT_EQ(skus(await(service.getActiveProducts())), QStringList({"S1", "S1b"}));
}

TEST_F(LocalProductServiceTest, LowStockIsAboveZeroAndAtOrBelowTheAlert)
{
    struct Case
    {
        const char* sku;
        int quantity;
        int alert;
    };
    // A row counts as low when 0 < quantity <= alert. So 3 with alert 3 and 1 with alert 1 are
    // listed, 4 with alert 3 is not, and 0 or -2 are left out although they are below the alert.
    const std::vector<Case> cases = {
        {"at-alert", 3, 3},  {"below-alert", 1, 3}, {"above-alert", 4, 3}, {"empty", 0, 3},
        {"negative", -2, 3}, {"no-alert", 0, 0},    {"one-of-one", 1, 1},
    };
    for (const Case& c : cases)
        add(makeProduct(c.sku, c.quantity, c.alert));
    EXPECT_EQ(skus(await(service.getLowStockProducts())), QStringList({"at-alert", "below-alert", "one-of-one"}));
}

TEST_F(LocalProductServiceTest, RestockAddsToTheStoredQuantity)
{
    const qint64 id = add(makeProduct("A", 5));
    // Marked as synced so that the 0 read further down can only come from the restock.
    await(service.updateSyncStatus(id));
    Product callersCopy = stored(id);
    callersCopy.quantity = 100; // not what is added to

    // The sum is 5 + 5 = 10 from the stored row; using the caller's copy would give 105. A
    // negative amount is allowed too, and the next call takes 10 down to 6.
    EXPECT_EQ(await(service.restockProduct(id, 5)), 1);
    EXPECT_EQ(stored(id).quantity, 10);
    EXPECT_EQ(stored(id).isSynced, 0);
    await(service.restockProduct(id, -4));
    EXPECT_EQ(stored(id).quantity, 6);
}

TEST_F(LocalProductServiceTest, RestockNeverTakesStockBelowZero)
{
    struct Case
    {
        const char* sku;
        int stored;
        int added;
        int expected;
    };
    // The floor works on the result, not on the added amount: 3 - 10 would be -7 and is stored as
    // 0. A row already at -2 stays there when 1 more is taken, but adding 5 counts from -2 and
    // gives 3.
    const std::vector<Case> cases = {
        {"down-to-zero", 3, -3, 0},        {"past-zero", 3, -10, 0},
        {"already-short", -2, -1, -2}, // a shortfall is neither deepened nor hidden
        {"shortfall-restocked", -2, 5, 3}, {"nothing-added", 4, 0, 4},
    };
    for (const Case& c : cases) {
        const qint64 id = add(makeProduct(c.sku, c.stored));
        await(service.restockProduct(id, c.added));
        EXPECT_EQ(stored(id).quantity, c.expected) << c.sku;
    }
}

TEST_F(LocalProductServiceTest, RestockOfAnUnknownIdFails)
{
    // An unknown id is an error for a restock, unlike decrementStock, which reports 0 changed rows
    // for a missing product.
    EXPECT_EQ(failureOf(service.restockProduct(404, 5)), "Restock failed: Product not found");
    EXPECT_TRUE(await(service.getAllProducts()).isEmpty());
}

TEST_F(LocalProductServiceTest, DecrementFloorsAtZeroAndKeepsEverythingElse)
{
    const qint64 few = add(makeProduct("FEW", 2));
    const qint64 many = add(makeProduct("MANY", 10));
    await(service.updateServerId(few, 31));
    await(service.updateSyncStatus(few));

    // Taking 5 from 2 leaves 0 and still counts as one changed row; taking 3 from 10 leaves 7.
    EXPECT_EQ(await(service.decrementStock(few, 5)), 1);
    EXPECT_EQ(await(service.decrementStock(many, 3)), 1);

    Product expected = stored(few);
    EXPECT_EQ(expected.quantity, 0);
    EXPECT_EQ(expected.isSynced, 0);
    EXPECT_EQ(expected.serverId, 31);
    EXPECT_EQ(expected.name, "Item FEW");
    EXPECT_EQ(stored(many).quantity, 7);

    await(service.deleteProduct(many));
    EXPECT_EQ(await(service.decrementStock(many, 1)), 0);
}

TEST_F(LocalProductServiceTest, UnsyncedUntilMarkedAndServerIdStored)
{
    const qint64 a = add(makeProduct("A"));
    const qint64 b = add(makeProduct("B"));
    EXPECT_EQ(skus(await(service.getUnsyncedProducts())), QStringList({"A", "B"}));
    // Storing the server id does not mark the row as synced. The two are separate calls, and the
    // row stays in the unsynced list until the second one.
    await(service.updateServerId(a, 900));
    EXPECT_EQ(stored(a).serverId, 900);
    EXPECT_EQ(stored(a).isSynced, 0);
    await(service.updateSyncStatus(a));
    EXPECT_EQ(skus(await(service.getUnsyncedProducts())), QStringList({"B"}));
    await(service.updateSyncStatus(b));
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 0);
}

// A product as the catalogue builds it from the server's list: the server's id as both ids.
Product pulled(qint64 serverId, const QString& sku)
{
    Product product = makeProduct(sku);
    product.id = serverId;
    product.serverId = serverId;
    product.isSynced = 1;
    return product;
}

TEST_F(LocalProductServiceTest, BulkInsertReplacesAndKeepsTheGivenIds)
{
    // The local row must not already have id 300, or its replacement by the server's row could not
    // be told from an update in place.
    const qint64 local = add(makeProduct("SHARED", 1));
    ASSERT_NE(local, 300);

    // The first product shares its sku with the local row but has another id, so the unique sku
    // decides which row is replaced. The ids come back in the order given, 300 before 200, not
    // sorted.
    const QList<qint64> ids = await(service.bulkInsertProducts({pulled(300, "SHARED"), pulled(200, "OTHER")}));
    EXPECT_EQ(ids, QList<qint64>({300, 200}));

    const QList<Product> all = await(service.getAllProducts());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(await(service.getProductById(local)), std::nullopt); // the local row was replaced
    const Product shared = stored(300);
    EXPECT_EQ(shared.sku, "SHARED");
    EXPECT_EQ(shared.serverId, 300);
    EXPECT_EQ(shared.isSynced, 1);
    // The server's 10 replaces the local 1; quantities are not added up.
    EXPECT_EQ(shared.quantity, 10);
    EXPECT_TRUE(await(service.getUnsyncedProducts()).isEmpty());

    // Without an id SQLite assigns one.
    Product fresh = makeProduct("FRESH");
    const QList<qint64> freshIds = await(service.bulkInsertProducts({fresh}));
    ASSERT_EQ(freshIds.size(), 1);
    EXPECT_EQ(stored(freshIds.first()).sku, "FRESH");
}

TEST_F(LocalProductServiceTest, BulkInsertThatFailsWritesNothing)
{
    // The faulty row stands between two good ones, so the row written before it has to be undone
    // and the one after it must not be written.
    Product unstorable = pulled(2, "BAD");
    unstorable.createdOn = QDateTime(); // NULL in a NOT NULL column
    const QString message = failureOf(service.bulkInsertProducts({pulled(1, "GOOD"), unstorable, pulled(3, "NEVER")}));
    EXPECT_TRUE(message.startsWith("Bulk insert failed: ")) << message.toStdString();
    EXPECT_TRUE(await(service.getAllProducts()).isEmpty());
    EXPECT_TRUE(await(service.bulkInsertProducts({})).isEmpty());
}

// The child's insert and the parent's count both use this number, and any other total than 0 or
// this one means a partial fill.
constexpr int kFillSize = 20000;
// Carries the parent's home to the child process. When it is absent, as in an ordinary run, the
// child test skips itself.
const char* const kFillHome = "VARNEK_FILL_CHILD_HOME";

QList<Product> serverCatalogue()
{
    // Ids run from 1 to 20000 and each sku is built from its id, so no row replaces another during
    // the insert and the final count equals kFillSize.
    QList<Product> products;
    products.reserve(kFillSize);
    for (int i = 1; i <= kFillSize; ++i)
        products.append(pulled(i, QStringLiteral("FILL-%1").arg(i)));
    return products;
}

// The first fill as start-up runs it: only into an empty table.
void fillWhenEmpty(LocalProductService& service)
{
    if (await(service.getAllProducts()).isEmpty())
        await(service.bulkInsertProducts(serverCatalogue()));
}

// Run only as the child of the test below, in the parent's home: says when the fill starts, then
// fills until it is killed.
TEST(LocalProductServiceFillChild, FillsTheParentsDatabase)
{
    const QByteArray home = qgetenv(kFillHome);
    if (home.isEmpty())
        GTEST_SKIP() << "runs only as the child of the fill test";
    // Set before the service is first used, so that the database is looked up in the parent's
    // home.
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    LocalProductService& service = LocalProductService::instance();
    await(service.init());
    // Built before the signal, so the parent's delay is measured against the insert and not
    // against making the list.
    const QList<Product> products = serverCatalogue();
    std::fputs("filling\n", stdout);
    // Output to a pipe is buffered; without the flush the parent would not see the word until the
    // child ended.
    std::fflush(stdout);
    await(service.bulkInsertProducts(products));
}

TEST_F(LocalProductServiceTest, AFillKilledHalfWayLeavesNoProductOrAllAndTheNextFillCompletes)
{
    // SetUp has opened the database in this process. It is closed here because the file is about
    // to be removed and then written by the child.
    await(DatabaseService::instance().closeDatabase());
    // Kills at a spread of moments after the fill starts; wherever one lands, the table holds all
    // of the products or none of them.
    for (const int delayMs : {0, 5, 20, 60, 150}) {
        // Each round starts without the database file; otherwise rows from the round before would
        // be counted.
        QFile::remove(AppPaths::appDataFile(DatabaseService::fileName()));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kFillHome), TestEnvironment::homeDir());
        child.setProcessEnvironment(environment);
        // Runs this same executable, with a filter that selects the child test alone.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=LocalProductServiceFillChild.FillsTheParentsDatabase")});
        ASSERT_TRUE(child.waitForStarted(30000));
        QByteArray said;
        // Collects the output piece by piece, since the word may arrive split over two reads. The
        // loop also ends when the child exits early, and the assertion below then reports what it
        // had said.
        while (!said.contains("filling") && child.state() == QProcess::Running) {
            child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("filling")) << said.toStdString();
        QThread::msleep(delayMs);
        child.kill();
        // The child has to be gone before the database is opened again here.
        child.waitForFinished(30000);

        // Opens the file the way the next start would; SQLite then rolls back what the killed
        // process had not committed.
        await(service.init());
        const qint64 stored = await(service.getAllProducts()).size();
        EXPECT_TRUE(stored == 0 || stored == kFillSize) << "after " << delayMs << " ms: " << stored;
        // With 0 rows this inserts all 20000, and with 20000 it does nothing, so the count after
        // it is the same either way.
        fillWhenEmpty(service);
        EXPECT_EQ(await(service.getAllProducts()).size(), kFillSize) << "after " << delayMs << " ms";
        // Closed again so that the next round can remove the file.
        await(DatabaseService::instance().closeDatabase());
    }
}

TEST(LocalProductServiceBeforeInitTest, WrappedOperationsFailWithTheirMessageOthersUnwrapped)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    LocalProductService& service = LocalProductService::instance();
    // Pairs of the expected prefix and the message the operation failed with.
    const std::vector<std::pair<QString, QString>> failures = {
        {"Get all products failed: ", failureOf(service.getAllProducts())},
        {"Get active products failed: ", failureOf(service.getActiveProducts())},
        {"Get product failed: ", failureOf(service.getProductById(1))},
        {"SKU check failed: ", failureOf(service.skuExists(QStringLiteral("A")))},
        {"Add product failed: ", failureOf(service.addProduct(makeProduct("A")))},
        {"Update product failed: ", failureOf(service.updateProduct(pulled(1, "A")))},
        {"Delete product failed: ", failureOf(service.deleteProduct(1))},
        {"Restock failed: ", failureOf(service.restockProduct(1, 1))},
        {"Update product failed: ", failureOf(service.decrementStock(1, 1))},
        {"Get low stock products failed: ", failureOf(service.getLowStockProducts())},
        {"Bulk insert failed: ", failureOf(service.bulkInsertProducts({}))},
    };
    for (const auto& [prefix, message] : failures)
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
    // These three sync operations add no prefix; the database error reaches the caller as it is.
    EXPECT_THROW(await(service.getUnsyncedProducts()), sql::SqlError);
    EXPECT_THROW(await(service.updateSyncStatus(1)), sql::SqlError);
    EXPECT_THROW(await(service.updateServerId(1, 2)), sql::SqlError);
}

} // namespace
