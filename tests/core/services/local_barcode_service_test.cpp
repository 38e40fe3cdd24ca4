/*
 * Runs the barcode store against the SQLite database: records enter through addBarcodes and come
 * back through the two listings or the two product lookups. The fixture calls init() before each
 * of its tests, the lookup tests call it themselves once they need to store records, and the last
 * test leaves it out to pin the resulting errors. Lookup tests insert products first, because a
 * record only counts while its product exists and is active. The store and the database are
 * singletons, so the expected row counts hold only when a test starts on an empty database.
 */
#include "core/models/generated_barcode.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_barcode_service.h"
#include "support/await.h"

#include <gtest/gtest.h>

namespace {

// Leaves id, serverId and the sync mark untouched, which the tests rely on as the state of a new
// record that still waits to be synchronised. The generatedAt texts the tests pass all have the
// same ISO layout, so sorting them as text also sorts them by time.
GeneratedBarcode makeBarcode(qint64 productId, const QString& value, const QString& generatedAt)
{
    GeneratedBarcode barcode;
    barcode.productId = productId;
    barcode.productName = QStringLiteral("Product %1").arg(productId);
    barcode.sku = QStringLiteral("SKU-%1").arg(productId);
    barcode.barcodeValue = value;
    barcode.barcodeFormat = QStringLiteral("Code128");
    barcode.price = 120.5;
    barcode.companyName = QStringLiteral("Store");
    barcode.sequenceNumber = 1767225600000;
    barcode.quantity = 1;
    barcode.paperSize = QStringLiteral("A4");
    barcode.generatedAt = generatedAt;
    return barcode;
}

// Keeps the order of the list, so one comparison checks both which records came back and in what
// sequence.
QStringList values(const QList<GeneratedBarcode>& barcodes)
{
    QStringList list;
    for (const GeneratedBarcode& barcode : barcodes)
        list << barcode.barcodeValue;
    return list;
}

// Waits for init() to finish before the test body starts; without it the listing and writing calls
// throw sql::SqlError, as OperationsFailUnwrapped shows.
class LocalBarcodeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }

    LocalBarcodeService& service = LocalBarcodeService::instance();
};

TEST_F(LocalBarcodeServiceTest, StoresEveryColumnAndListsNewestFirst)
{
    // This record carries a server id and a sync mark of its own. addBarcodes must store both as
    // given, which is why it is missing from the unsynced list below.
    GeneratedBarcode synced = makeBarcode(1, "111", "2026-01-01T10:00:00.000");
    synced.serverId = 9;
    synced.isSynced = 1;
    // The dates run 1, 3, 2 January, so neither insertion order nor its reverse gives the expected
    // 222, 333, 111; only sorting by generatedAt does.
    await(service.addBarcodes(
        {synced, makeBarcode(2, "222", "2026-01-03T10:00:00.000"), makeBarcode(3, "333", "2026-01-02T10:00:00.000")}));

    const QList<GeneratedBarcode> all = await(service.getAllBarcodes());
    EXPECT_EQ(values(all), QStringList({"222", "333", "111"}));
    GeneratedBarcode expected = synced;
    // The database assigns the id, so it is taken from the row listed last. The comparison of
    // whole records then covers every other field.
    expected.id = all.at(2).id;
    EXPECT_TRUE(expected.id.has_value());
    EXPECT_EQ(all.at(2), expected);
    EXPECT_EQ(values(await(service.getUnsyncedBarcodes())), QStringList({"222", "333"}));
    // An empty list is accepted and adds no row.
    await(service.addBarcodes({}));
    EXPECT_EQ(await(service.getAllBarcodes()).size(), 3);
}

TEST_F(LocalBarcodeServiceTest, ARecordWithAStoredIdReplacesThatRow)
{
    await(service.addBarcodes({makeBarcode(1, "111", "2026-01-01T10:00:00.000")}));
    // Reading the record back is what gives it a stored id. addBarcodes then overwrites that row
    // instead of adding a second one, so the list still has one entry.
    GeneratedBarcode replacement = await(service.getAllBarcodes()).first();
    replacement.barcodeValue = "999";
    replacement.isSynced = 1;
    await(service.addBarcodes({replacement}));

    const QList<GeneratedBarcode> all = await(service.getAllBarcodes());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first(), replacement);
}

TEST_F(LocalBarcodeServiceTest, MarkStoreServerIdAndDelete)
{
    await(service.addBarcodes(
        {makeBarcode(1, "111", "2026-01-01T10:00:00.000"), makeBarcode(2, "222", "2026-01-02T10:00:00.000")}));
    // The list is newest first, so this is the id of 222, although 111 was added before it.
    const qint64 id = await(service.getAllBarcodes()).first().id.value();
    await(service.updateServerId(id, 44));
    // A server id alone does not take a record off the waiting list; only updateSyncStatus does.
    // The order here is that of the table, whereas getAllBarcodes would put 222 first.
    EXPECT_EQ(values(await(service.getUnsyncedBarcodes())), QStringList({"111", "222"}));
    await(service.updateSyncStatus(id));
    EXPECT_EQ(values(await(service.getUnsyncedBarcodes())), QStringList({"111"}));
    // Marking the record as synchronised leaves the server id written earlier in place.
    EXPECT_EQ(await(service.getAllBarcodes()).first().serverId, 44);

    await(service.deleteBarcode(id));
    // The second call finds no row and still completes without an error.
    await(service.deleteBarcode(id));
    EXPECT_EQ(values(await(service.getAllBarcodes())), QStringList({"111"}));
}

TEST_F(LocalBarcodeServiceTest, ARowWithANullColumnCannotBeListed)
{
    await(service.addBarcodes({makeBarcode(1, "111", "2026-01-01T10:00:00.000")}));
    DbHandle db = await(DatabaseService::instance().database());
    // Goes past the store and writes NULL straight into the table, to give the reader a row it has
    // to reject.
    await(db->run(
        [](QSqlDatabase& c) { sql::exec(c, QStringLiteral("UPDATE generated_barcodes SET companyName = NULL")); }));
    // One unreadable row makes the whole listing fail. PosError is caught ahead of std::exception
    // so that a wrapped error cannot reach the general handler and pass just because its text
    // names the column.
    try {
        await(service.getAllBarcodes());
        FAIL() << "a row without a company name was read";
    } catch (const PosError&) {
        FAIL() << "the barcode store does not wrap its failures";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("companyName")) << error.what();
    }
}

// Products with the local ids 1..count, so barcode records can point at stored products.
void storeProducts(int count)
{
    // Works before the barcode store's init(), since the products table is there once the database
    // is open. The rows get status 1, which the lookups need: a product with status 0 is skipped.
    const DbHandle db = await(DatabaseService::instance().database());
    await(db->run([count](QSqlDatabase& c) {
        for (int i = 1; i <= count; ++i)
            sql::exec(
                c,
                QStringLiteral("INSERT INTO products (id, name, sku, category, brand, purchasePrice, salePrice, "
                               "unit, quantity, createdBy, quantityAlert, productType, status, createdOn) VALUES "
                               "(?, ?, ?, 'C', 'B', 1, 2, 'pc', 5, 'me', 1, 'product', 1, '2026-01-01T10:00:00.000')"),
                {i, QStringLiteral("Product %1").arg(i), QStringLiteral("SKU-%1").arg(i)});
    }));
}

TEST(LocalBarcodeServiceLookupTest, FindsTheRecordWithTheWholeValueWithoutInit)
{
    // Stored through a store that has run init(); the lookup itself needs none.
    LocalBarcodeService& service = LocalBarcodeService::instance();
    // With no init() and no records the lookup answers "not found" instead of throwing, unlike the
    // listing calls.
    EXPECT_EQ(await(service.findProductIdByBarcode("123")), std::nullopt);

    // Covers the product ids 5 to 9 used by the records below; a record pointing at a missing
    // product would never be found.
    storeProducts(9);
    await(service.init());
    // Products 8 and 6 share the value 12345. The record of 8 is stored first but is the older
    // one, so the expected 8 shows that table order decides and not generatedAt. A-12345-X is
    // stored before both, so a search inside values would give 7.
    await(service.addBarcodes(
        {makeBarcode(7, "A-12345-X", "2026-01-03T10:00:00.000"), makeBarcode(8, "12345", "2026-01-01T10:00:00.000"),
         makeBarcode(9, "99_1", "2026-01-02T10:00:00.000"), makeBarcode(6, "12345", "2026-01-04T10:00:00.000"),
         makeBarcode(5, "50%\\", "2026-01-04T10:00:00.000")}));
    struct Case
    {
        const char* text;
        std::optional<qint64> productId;
    };
    const std::vector<Case> cases = {
        {"12345", 8}, // the whole value, never inside a longer code; the first such record in table order
        {"A-12345-X", 7},
        {"a-12345-x", std::nullopt}, // a scanned code is matched exactly
        {"A-123", std::nullopt},
        {"99_1", 9},
        {"9%1", std::nullopt}, // no wildcards
        {"99-1", std::nullopt},
        {"%", std::nullopt},
        {"50%\\", 5},
        {"", std::nullopt},
        {"404", std::nullopt},
        {"'; DROP TABLE generated_barcodes; --", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(await(service.findProductIdByBarcode(c.text)), c.productId) << c.text;
    // All five records are still there, so the text holding a quote and a statement was compared
    // as a plain value and not run.
    EXPECT_EQ(await(service.getAllBarcodes()).size(), 5);
}

TEST(LocalBarcodeServiceLookupTest, ARecordOfADeletedProductNeverWins)
{
    LocalBarcodeService& service = LocalBarcodeService::instance();
    storeProducts(3);
    await(service.init());
    // The older label of a deleted product comes first in table order; a label of a product that
    // never existed matches nothing.
    await(service.addBarcodes(
        {makeBarcode(1, "777", "2026-01-01T10:00:00.000"), makeBarcode(2, "777", "2026-01-02T10:00:00.000"),
         makeBarcode(42, "888", "2026-01-02T10:00:00.000"), makeBarcode(3, "999", "2026-01-02T10:00:00.000")}));
    const DbHandle db = await(DatabaseService::instance().database());
    // Removes only the product rows; their barcode records stay in the table, and the lookup has
    // to skip them.
    await(db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("DELETE FROM products WHERE id IN (1, 3)")); }));

    // Two records hold 777. The first belongs to deleted product 1 and is passed over, so the
    // search goes on to product 2 instead of giving up.
    EXPECT_EQ(await(service.findProductIdByBarcode("777")), 2);
    EXPECT_EQ(await(service.findProductIdByBarcode("888")), std::nullopt);
    EXPECT_EQ(await(service.findProductIdByBarcode("999")), std::nullopt);
}

TEST(LocalBarcodeServiceLookupTest, TheSearchTakesTheWholeValueFirstThenTheTextAsTypedInside)
{
    LocalBarcodeService& service = LocalBarcodeService::instance();
    storeProducts(9);
    await(service.init());
    // The order of this list decides the ties below: 2345 is inside the records of 7 and 8 and
    // gives 7, and a percent sign is in those of 5 and 4 and gives 5. For 50% the record of 4 wins
    // all the same, because a whole match goes before any match inside.
    await(service.addBarcodes(
        {makeBarcode(7, "A-12345-X", "2026-01-03T10:00:00.000"), makeBarcode(1, "99_1", "2026-01-02T10:00:00.000"),
         makeBarcode(8, "12345", "2026-01-01T10:00:00.000"), makeBarcode(5, "50%\\", "2026-01-04T10:00:00.000"),
         makeBarcode(4, "50%", "2026-01-04T10:00:00.000"), makeBarcode(3, "3456", "2026-01-04T10:00:00.000"),
         makeBarcode(6, "99a1", "2026-01-04T10:00:00.000")}));
    // Product 3 is inactive: its record neither matches whole nor inside.
    const DbHandle db = await(DatabaseService::instance().database());
    // The product row stays and only its status changes, so this covers a different case from a
    // deleted product.
    await(
        db->run([](QSqlDatabase& c) { sql::exec(c, QStringLiteral("UPDATE products SET status = 0 WHERE id = 3")); }));
    struct Case
    {
        const char* text;
        std::optional<qint64> productId;
    };
    const std::vector<Case> cases = {
        {"12345", 8},           // the whole value wins over the earlier record that contains it
        {"2345", 7},            // inside: the first such record in table order
        {"3456", std::nullopt}, // only an inactive product's record holds it
        {"%", 5},               // a plain percent sign, not "anything" (the first record)
        {"_", 1},               // a plain underscore, not "any one character"
        {"_1", 1},              // not "-1" inside the first record
        {"9a", 6},
        {"\\", 5},  // a plain backslash
        {"50%", 4}, // whole
        {"x", 7},   // as typed, in SQLite's case rule for LIKE
        {"404", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(await(service.findProductIdContaining(c.text)), c.productId) << c.text;
    // The scan lookup stays exact and skips the inactive product too.
    EXPECT_EQ(await(service.findProductIdByBarcode("2345")), std::nullopt);
    EXPECT_EQ(await(service.findProductIdByBarcode("3456")), std::nullopt);
}

// init() is left out on purpose. Each call must let the database error through as sql::SqlError,
// without the worded messages the category store puts in front of its own.
TEST(LocalBarcodeServiceBeforeInitTest, OperationsFailUnwrapped)
{
    LocalBarcodeService& service = LocalBarcodeService::instance();
    EXPECT_THROW(await(service.addBarcodes({makeBarcode(1, "1", "2026-01-01T10:00:00.000")})), sql::SqlError);
    EXPECT_THROW(await(service.getAllBarcodes()), sql::SqlError);
    EXPECT_THROW(await(service.getUnsyncedBarcodes()), sql::SqlError);
    EXPECT_THROW(await(service.updateSyncStatus(1)), sql::SqlError);
    EXPECT_THROW(await(service.updateServerId(1, 2)), sql::SqlError);
    EXPECT_THROW(await(service.deleteBarcode(1)), sql::SqlError);
}

} // namespace
