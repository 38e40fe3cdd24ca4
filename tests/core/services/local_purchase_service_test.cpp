/*
 * Checks how purchases and their lines are stored, in two tables that have to change together.
 * Fixture tests initialise the service, write a sample purchase with two lines and compare what is
 * read back, counting table rows with direct SQL where the service has no call for it. Calls that
 * take only the header are tested beside those that also write the lines, and faulty values are
 * placed late in a write to show that earlier steps are undone. The rest covers sync marks, rows
 * coming from the server, totals, and the texts that failures carry, both on a closed connection
 * and before init().
 */
#include "core/models/purchase.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"
#include "core/services/local_purchase_service.h"
#include "support/await.h"
#include "support/pos_failure.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Derives the line total from its inputs: 2 pieces at 10 give 20. The line has no id and no
// purchase id yet, so it is not tied to any purchase.
PurchaseItem line(qint64 productId, const QString& name, qint64 quantity, double price)
{
    PurchaseItem item;
    item.productId = productId;
    item.productName = name;
    item.quantity = quantity;
    item.purchasePrice = price;
    item.unitCost = price;
    item.totalCost = price * double(quantity);
    return item;
}

// A consistent sample: 2 x 10 + 3 x 12 = 56, with the whole amount still due. The id, server id
// and paid amount are not set. Purchases made with the default creation time all share it, so a
// test about order has to pass its own. The reference must differ between purchases stored
// together, because the table refuses a repeat.
Purchase purchase(const QString& reference, const QDateTime& createdOn = QDateTime(QDate(2026, 3, 7), QTime(14, 5)))
{
    Purchase p;
    p.supplierId = 7;
    p.supplierName = QStringLiteral("Acme Traders");
    p.purchaseDate = QDateTime(QDate(2026, 3, 7), QTime(0, 0));
    p.reference = reference;
    p.items = {line(1, QStringLiteral("Tea"), 2, 10), line(2, QStringLiteral("Sugar"), 3, 12)};
    p.subtotal = 56;
    p.totalAmount = 56;
    p.dueAmount = 56;
    p.createdOn = createdOn;
    return p;
}

// Runs one statement straight on the database, for what the store offers no operation for.
QVariant scalar(const QString& statement, const QVariantList& values = {})
{
    DbHandle db = await(DatabaseService::instance().database());
    return await(db->run([statement, values](QSqlDatabase& c) { return sql::scalar(c, statement, values); }));
}

qint64 count(const QString& table)
{
    // A table name cannot be bound as a value in SQL, so it is put into the text; the callers here
    // pass fixed names.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

QStringList names(const QList<PurchaseItem>& items)
{
    QStringList result;
    for (const PurchaseItem& item : items)
        result << item.productName;
    return result;
}

class LocalPurchaseServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }
    LocalPurchaseService& service = LocalPurchaseService::instance();
};

TEST_F(LocalPurchaseServiceTest, AddPurchaseWritesTheHeaderUnsyncedAndNoLines)
{
    // The record carries two lines and a sync mark, and addPurchase must store neither: no row
    // reaches purchase_items, and isSynced reads back as 0.
    Purchase p = purchase("PUR-00000001");
    p.isSynced = 1;
    const qint64 id = await(service.addPurchase(p));
    EXPECT_GT(id, 0);
    EXPECT_EQ(count("purchase_items"), 0);

    const std::optional<Purchase> stored = await(service.getPurchaseById(id));
    ASSERT_TRUE(stored.has_value());
    Purchase expected = p;
    expected.id = id;
    expected.isSynced = 0;
    expected.items.clear();
    EXPECT_EQ(*stored, expected);
}

TEST_F(LocalPurchaseServiceTest, LinesAddedOneByOneAreReadBackWithTheirPurchase)
{
    const qint64 id = await(service.addPurchase(purchase("PUR-00000001")));
    // Each line is a copy, so its purchase id can be set before it is stored; addPurchaseItem
    // relies on the caller for that link. The temporary purchase behind the range lives until the
    // loop ends.
    for (PurchaseItem item : purchase("").items) {
        item.purchaseId = id;
        EXPECT_GT(await(service.addPurchaseItem(item)), 0);
    }
    const QList<PurchaseItem> items = await(service.getPurchaseItems(id));
    EXPECT_EQ(names(items), QStringList({"Tea", "Sugar"}));
    EXPECT_EQ(items.at(0).purchaseId, id);
    // Both ways of reading must give the same lines, whether asked for by purchase id or as part
    // of the purchase.
    EXPECT_EQ(await(service.getPurchaseById(id))->items, items);
    EXPECT_EQ(count("purchase_items"), 2);
    // The line's sync columns are never written.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM purchase_items WHERE serverId IS NULL AND isSynced = 0").toInt(), 2);
}

TEST_F(LocalPurchaseServiceTest, AddWithItemsStoresTheHeaderAndEveryLineTogether)
{
    const Purchase p = purchase("PUR-00000001");
    const qint64 id = await(service.addPurchaseWithItems(p));
    const Purchase stored = *await(service.getPurchaseById(id));
    ASSERT_EQ(stored.items.size(), 2);
    for (qsizetype i = 0; i < stored.items.size(); ++i) {
        // The lines passed in had no ids. Their own id is taken from the stored line, but the
        // purchase id must be that of the new header.
        PurchaseItem expected = p.items.at(i);
        expected.id = stored.items.at(i).id;
        expected.purchaseId = id;
        EXPECT_EQ(stored.items.at(i), expected);
    }
    EXPECT_EQ(stored.isSynced, 0);
}

TEST_F(LocalPurchaseServiceTest, AFailingLineLeavesNothingOfThePurchase)
{
    await(service.addPurchaseWithItems(purchase("PUR-00000001")));
    Purchase p = purchase("PUR-00000002");
    // SQLite stores a NaN as NULL, which the NOT NULL column refuses after the header was written.
    p.items[1].purchasePrice = std::numeric_limits<double>::quiet_NaN();

    const QString message = failureOf([&] { await(service.addPurchaseWithItems(p)); });
    EXPECT_TRUE(message.startsWith("Add purchase failed: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("NOT NULL")) << message.toStdString();
    // What remains is the first purchase with its two lines; the second header was written and
    // then undone.
    EXPECT_EQ(count("purchases"), 1);
    EXPECT_EQ(count("purchase_items"), 2);

    // Nothing is left behind that would block a corrected second attempt.
    p.items[1].purchasePrice = 12;
    // The reference is the same as in the failed attempt, so a header left over from it would make
    // this call fail on the unique rule.
    EXPECT_GT(await(service.addPurchaseWithItems(p)), 0);
    EXPECT_EQ(count("purchase_items"), 4);
}

TEST_F(LocalPurchaseServiceTest, ARepeatedReferenceIsRefused)
{
    await(service.addPurchaseWithItems(purchase("PUR-00000001")));
    // Both ways of adding have to refuse the reference, and under the same prefix.
    for (bool withItems : {false, true}) {
        const QString message = failureOf([&] {
            if (withItems)
                await(service.addPurchaseWithItems(purchase("PUR-00000001")));
            else
                await(service.addPurchase(purchase("PUR-00000001")));
        });
        EXPECT_TRUE(message.startsWith("Add purchase failed: ")) << message.toStdString();
        EXPECT_TRUE(message.contains("UNIQUE")) << message.toStdString();
    }
    EXPECT_EQ(count("purchases"), 1);
    EXPECT_EQ(count("purchase_items"), 2);
}

TEST_F(LocalPurchaseServiceTest, UpdateRewritesTheHeaderOnly)
{
    const qint64 id = await(service.addPurchaseWithItems(purchase("PUR-00000001")));
    // A new purchase is unsynced anyway. Marking it first means the 0 expected below must come
    // from the update.
    await(service.updateSyncStatus(id));
    Purchase edited = *await(service.getPurchaseById(id));
    edited.reference = QStringLiteral("PUR-EDITED");
    edited.totalAmount = 99;
    edited.description = QStringLiteral("late delivery");
    // A line that must not appear: updatePurchase leaves purchase_items alone, so Tea and Sugar
    // are still there at the end.
    edited.items = {line(9, QStringLiteral("Ignored"), 1, 1)};
    edited.isSynced = 1;

    EXPECT_EQ(await(service.updatePurchase(edited)), 1);
    const Purchase stored = *await(service.getPurchaseById(id));
    EXPECT_EQ(stored.reference, "PUR-EDITED");
    EXPECT_EQ(stored.totalAmount, 99);
    EXPECT_EQ(stored.description, "late delivery");
    EXPECT_EQ(stored.isSynced, 0);
    EXPECT_EQ(names(stored.items), QStringList({"Tea", "Sugar"}));
}

TEST_F(LocalPurchaseServiceTest, UpdateKeepsTheStoredServerIdWhenTheRecordHasNone)
{
    struct Case
    {
        const char* label;
        std::optional<qint64> stored;
        std::optional<qint64> given;
        std::optional<qint64> expected;
    };
    // The record's server id wins if it has one, otherwise the stored one stays: 77 with nothing
    // given remains 77, and 77 with 88 given becomes 88. This differs from the product store,
    // where the stored id stays whatever the record carries.
    const std::vector<Case> cases = {
        {"record without one keeps the stored id", 77, std::nullopt, 77},
        {"record with one writes its own", 77, 88, 88},
        {"row without one takes the record's", std::nullopt, 88, 88},
        {"neither has one", std::nullopt, std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (bool withItems : {false, true}) {
            // The counter gives each round its own reference, PUR-1 to PUR-8 for four cases in two
            // variants; a repeat would be refused.
            const qint64 id = await(service.addPurchase(purchase(QStringLiteral("PUR-%1").arg(++n))));
            // A case without a stored id needs no step here, as the sample purchase is added
            // without one.
            if (c.stored)
                await(service.updateServerId(id, *c.stored));
            Purchase edited = *await(service.getPurchaseById(id));
            edited.serverId = c.given;
            const int changed =
                withItems ? await(service.updatePurchaseWithItems(edited)) : await(service.updatePurchase(edited));
            EXPECT_EQ(changed, 1) << c.label;
            EXPECT_EQ(await(service.getPurchaseById(id))->serverId, c.expected)
                << c.label << " withItems " << withItems;
        }
    }
}

TEST_F(LocalPurchaseServiceTest, UpdateOfAPurchaseThatIsNotStoredChangesNothing)
{
    // A record with no id at all is treated like one with an unknown id: both updates report 0
    // changed rows and throw nothing.
    Purchase withoutId = purchase("PUR-00000001");
    EXPECT_EQ(await(service.updatePurchase(withoutId)), 0);
    EXPECT_EQ(await(service.updatePurchaseWithItems(withoutId)), 0);

    Purchase unknown = purchase("PUR-00000001");
    unknown.id = 404;
    EXPECT_EQ(await(service.updatePurchase(unknown)), 0);
    EXPECT_EQ(await(service.updatePurchaseWithItems(unknown)), 0);
    EXPECT_EQ(count("purchases"), 0);
    EXPECT_EQ(count("purchase_items"), 0) << "no lines for a purchase that does not exist";
}

TEST_F(LocalPurchaseServiceTest, UpdateWithItemsReplacesTheStoredLines)
{
    const qint64 id = await(service.addPurchaseWithItems(purchase("PUR-00000001")));
    // A second purchase with the same products, there to show that replacing lines is limited to
    // the edited purchase.
    const qint64 other = await(service.addPurchaseWithItems(purchase("PUR-00000002")));
    Purchase edited = *await(service.getPurchaseById(id));
    // Drops Tea, keeps Sugar and adds Milk, so the result shows a removal, a survivor and a new
    // line at once. The new subtotal is 3 x 12 + 1 x 4 = 40.
    edited.items.removeFirst();
    edited.items.append(line(5, QStringLiteral("Milk"), 1, 4));
    edited.subtotal = 40;

    EXPECT_EQ(await(service.updatePurchaseWithItems(edited)), 1);
    const Purchase stored = *await(service.getPurchaseById(id));
    EXPECT_EQ(names(stored.items), QStringList({"Sugar", "Milk"}));
    EXPECT_EQ(stored.subtotal, 40);
    EXPECT_EQ(names(await(service.getPurchaseItems(other))), QStringList({"Tea", "Sugar"}));
}

TEST_F(LocalPurchaseServiceTest, AFailingLineLeavesTheEditedPurchaseAsItWas)
{
    const qint64 id = await(service.addPurchaseWithItems(purchase("PUR-00000001")));
    const Purchase before = *await(service.getPurchaseById(id));
    Purchase edited = before;
    edited.reference = QStringLiteral("PUR-EDITED");
    // Milk is valid and Salt is not, so the failure comes on the second line. By then there are
    // changes to take back, and the new reference, the loss of the old lines and the Milk line
    // must all be gone afterwards.
    edited.items = {line(5, QStringLiteral("Milk"), 1, 4), line(6, QStringLiteral("Salt"), 1, 2)};
    edited.items[1].totalCost = std::nan("");

    const QString message = failureOf([&] { await(service.updatePurchaseWithItems(edited)); });
    EXPECT_TRUE(message.startsWith("Update purchase failed: ")) << message.toStdString();
    // Compares the whole purchase, lines included, with the copy read before the attempt.
    EXPECT_EQ(*await(service.getPurchaseById(id)), before);
    EXPECT_EQ(count("purchase_items"), 2);
}

TEST_F(LocalPurchaseServiceTest, DeleteRemovesThePurchaseWithItsLinesOnly)
{
    const qint64 id = await(service.addPurchaseWithItems(purchase("PUR-00000001")));
    const qint64 kept = await(service.addPurchaseWithItems(purchase("PUR-00000002")));
    EXPECT_EQ(await(service.deletePurchase(id)), 1);
    EXPECT_FALSE(await(service.getPurchaseById(id)).has_value());
    EXPECT_TRUE(await(service.getPurchaseItems(id)).isEmpty());
    EXPECT_EQ(await(service.getPurchaseItems(kept)).size(), 2);
    // These two are the lines of the kept purchase; counting the table also finds lines whose
    // purchase is gone, which a read by purchase would miss.
    EXPECT_EQ(count("purchase_items"), 2);

    // Deleting an unknown id reports 0 and does not fail.
    EXPECT_EQ(await(service.deletePurchase(404)), 0);
}

TEST_F(LocalPurchaseServiceTest, ListsNewestFirstEachWithItsOwnLines)
{
    // Stored in the order oldest, newest, middle, so neither the order of insertion nor its
    // reverse would give the expected list.
    const qint64 older =
        await(service.addPurchaseWithItems(purchase("PUR-1", QDateTime(QDate(2026, 1, 1), QTime(9, 0)))));
    Purchase bare = purchase("PUR-3", QDateTime(QDate(2026, 1, 3), QTime(9, 0)));
    // A purchase without lines must still be listed, with an empty list of its own and not the
    // lines of a neighbour.
    bare.items.clear();
    await(service.addPurchaseWithItems(bare));
    Purchase middle = purchase("PUR-2", QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    middle.items = {line(8, QStringLiteral("Rice"), 1, 50)};
    await(service.addPurchaseWithItems(middle));

    const QList<Purchase> all = await(service.getAllPurchases());
    QStringList references;
    for (const Purchase& p : all)
        references << p.reference;
    EXPECT_EQ(references, QStringList({"PUR-3", "PUR-2", "PUR-1"}));
    EXPECT_TRUE(all.at(0).items.isEmpty());
    EXPECT_EQ(names(all.at(1).items), QStringList({"Rice"}));
    EXPECT_EQ(names(all.at(2).items), QStringList({"Tea", "Sugar"}));
    EXPECT_EQ(all.at(2).id, older);
}

TEST_F(LocalPurchaseServiceTest, AnUnreadableLineFailsTheReadsWithItsOwnMessageInside)
{
    const qint64 id = await(service.addPurchaseWithItems(purchase("PUR-00000001")));
    // A quantity that is not a whole number makes the line's conversion fail.
    scalar("UPDATE purchase_items SET quantity = 'many' WHERE productId = 2");

    // The prefixes nest because reading purchases also reads their lines: the outer text names the
    // call that was made, the inner one the step that failed. getPurchaseItems called directly has
    // just the inner one.
    EXPECT_TRUE(failureOf([&] {
                    await(service.getAllPurchases());
                }).startsWith("Get purchases failed: Get purchase items failed: "));
    EXPECT_TRUE(failureOf([&] {
                    await(service.getPurchaseById(id));
                }).startsWith("Get purchase failed: Get purchase items failed: "));
    EXPECT_TRUE(failureOf([&] { await(service.getPurchaseItems(id)); }).startsWith("Get purchase items failed: "));
    EXPECT_TRUE(failureOf([&] {
                    await(service.getUnsyncedPurchases());
                }).startsWith("Get unsynced purchases failed: Get purchase items failed: "));
}

TEST_F(LocalPurchaseServiceTest, AnUnreadableHeaderFailsTheList)
{
    await(service.addPurchase(purchase("PUR-00000001")));
    // The column accepts any text, but a date written this way cannot be read back, so one such
    // row makes the whole list fail.
    scalar("UPDATE purchases SET purchaseDate = '07/03/2026'");
    EXPECT_TRUE(failureOf([&] { await(service.getAllPurchases()); }).startsWith("Get purchases failed: "));
}

TEST_F(LocalPurchaseServiceTest, StatsSumTheWholeTable)
{
    const QVariantMap empty = await(service.getPurchaseStats());
    EXPECT_EQ(empty.value("totalPurchases").toLongLong(), 0);
    // In SQL a sum over no rows is NULL, so an empty table needs its own check. The type is tested
    // first because a missing key would also turn into 0 when read as a number.
    for (const char* key : {"totalAmount", "totalPaid", "totalDue"}) {
        EXPECT_EQ(empty.value(key).typeId(), QMetaType::Double) << key;
        EXPECT_EQ(empty.value(key).toDouble(), 0) << key;
    }

    // The totals come from the header columns: 100 + 50.5 = 150.5, 40 + 50.5 = 90.5 and 60 + 0 =
    // 60. The lines play no part, since the sample lines of each purchase add up to 56.
    Purchase a = purchase("PUR-1");
    a.totalAmount = 100;
    a.paidAmount = 40;
    a.dueAmount = 60;
    Purchase b = purchase("PUR-2");
    b.totalAmount = 50.5;
    b.paidAmount = 50.5;
    b.dueAmount = 0;
    await(service.addPurchase(a));
    // One purchase is added without lines and one with two; a sum taken over joined lines would
    // count the second twice and miss the first.
    await(service.addPurchaseWithItems(b));
    const QVariantMap stats = await(service.getPurchaseStats());
    EXPECT_EQ(stats.value("totalPurchases").toLongLong(), 2);
    EXPECT_DOUBLE_EQ(stats.value("totalAmount").toDouble(), 150.5);
    EXPECT_DOUBLE_EQ(stats.value("totalPaid").toDouble(), 90.5);
    EXPECT_DOUBLE_EQ(stats.value("totalDue").toDouble(), 60);
}

TEST_F(LocalPurchaseServiceTest, UnsyncedPurchasesCarryTheirLinesUntilMarked)
{
    const qint64 a = await(service.addPurchaseWithItems(purchase("PUR-1")));
    const qint64 b = await(service.addPurchaseWithItems(purchase("PUR-2")));
    QList<Purchase> waiting = await(service.getUnsyncedPurchases());
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting.at(0).id, a);
    EXPECT_EQ(waiting.at(0).items.size(), 2);
    // The lines have to be in the JSON form too, not just in the object.
    EXPECT_EQ(waiting.at(0).toJson().value("items").toArray().size(), 2);

    await(service.updateServerId(a, 501));
    // This call, not the storing of the server id, is what takes a purchase off the waiting list.
    await(service.updateSyncStatus(a));
    waiting = await(service.getUnsyncedPurchases());
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.at(0).id, b);
    const Purchase sent = *await(service.getPurchaseById(a));
    EXPECT_EQ(sent.serverId, 501);
    EXPECT_EQ(sent.isSynced, 1);

    // Marking or numbering an unknown id is no error.
    await(service.updateSyncStatus(404));
    await(service.updateServerId(404, 1));
}

TEST_F(LocalPurchaseServiceTest, ServerPurchasesAreStoredAsSynchronisedHeaders)
{
    // An empty list is accepted and writes nothing.
    await(service.insertFullPurchases({}));
    EXPECT_EQ(count("purchases"), 0);

    const qint64 local = await(service.addPurchaseWithItems(purchase("PUR-LOCAL")));
    // Two server rows share a reference and differ in id, so the later one, 901, replaces 900.
    Purchase first = purchase("PUR-SRV");
    first.id = 900;
    first.serverId = 900;
    Purchase later = purchase("PUR-SRV");
    later.id = 901;
    later.totalAmount = 77;
    Purchase sameIdAsLocal = purchase("PUR-OTHER");
    // This one clashes by id instead: it takes the place of the local purchase, whose reference
    // was different. Four purchases go in altogether and two rows remain, 901 and the one with the
    // local id.
    sameIdAsLocal.id = local;
    await(service.insertFullPurchases({first, later, sameIdAsLocal}));

    const QList<Purchase> all = await(service.getUnsyncedPurchases());
    EXPECT_TRUE(all.isEmpty()) << "every server row is synchronised";
    EXPECT_EQ(count("purchases"), 2) << "one row per reference and per id";
    const std::optional<Purchase> kept = await(service.getPurchaseById(901));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->totalAmount, 77);
    // The record had an id but no server id, and the store does not fill one in from the other.
    EXPECT_FALSE(kept->serverId.has_value());
    EXPECT_FALSE(await(service.getPurchaseById(900)).has_value());
    EXPECT_EQ(await(service.getPurchaseById(local))->reference, "PUR-OTHER");
    EXPECT_EQ(count("purchase_items"), 0)
        << "a replaced purchase keeps none of its old lines, and lines of products not stored here are dropped";
}

TEST_F(LocalPurchaseServiceTest, ServerPurchasesAreAllOrNothingAndNotReworded)
{
    Purchase good = purchase("PUR-1");
    // The good row comes first, so it would be left in the table if the two were not written as
    // one unit.
    good.id = 10;
    Purchase bad = purchase("PUR-2");
    bad.id = 11;
    bad.createdOn = QDateTime(); // NULL into the NOT NULL column
    // Unlike the other writes, this one adds no prefix. A PosError therefore counts as a failure
    // of the test, and the database's own text is expected instead.
    try {
        await(service.insertFullPurchases({good, bad}));
        FAIL() << "a row without createdOn was stored";
    } catch (const PosError& error) {
        FAIL() << "reworded: " << error.message().toStdString();
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("NOT NULL")) << error.what();
    }
    EXPECT_EQ(count("purchases"), 0);
}

TEST_F(LocalPurchaseServiceTest, AFailureOnAClosedConnectionIsWrapped)
{
    // SetUp has run init(), so this cuts the connection under a service already in use. Both a
    // read and a write must then report under their own prefix.
    DatabaseService::instance().closeNow();
    EXPECT_TRUE(failureOf([&] { await(service.getPurchaseStats()); }).startsWith("Get purchase stats failed: "));
    EXPECT_TRUE(failureOf([&] { await(service.deletePurchase(1)); }).startsWith("Delete purchase failed: "));
}

TEST(LocalPurchaseServiceBeforeInitTest, OperationsFailWithTheirMessages)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    LocalPurchaseService& service = LocalPurchaseService::instance();
    EXPECT_TRUE(failureOf([&] { await(service.addPurchase(purchase("PUR-1"))); }).startsWith("Add purchase failed: "));
    // The sample has no id, and after init() the same call would return 0; the failure here shows
    // that the missing init() is noticed first.
    EXPECT_TRUE(
        failureOf([&] { await(service.updatePurchase(purchase("PUR-1"))); }).startsWith("Update purchase failed: "));
    EXPECT_TRUE(failureOf([&] { await(service.getAllPurchases()); }).startsWith("Get purchases failed: "));
}

} // namespace
