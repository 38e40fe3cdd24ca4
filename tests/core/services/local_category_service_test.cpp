/*
 * Tests the category store end to end: add, edit, delete, name check, synchronisation marks and
 * the batch import of server categories. Local writes reset the sync mark, so a new or edited
 * category waits until updateSyncStatus is called, while imported ones arrive already
 * synchronised. Single operations put their own message in front of a database error, but the
 * batch import passes the error on as it is. Every fixture test runs after init(), and the last
 * test shows what each call reports without it.
 */
#include "core/models/category.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_category_service.h"
#include "support/await.h"
#include "support/pos_failure.h"

#include <gtest/gtest.h>

namespace {

// The day sets createdOn and with it the place in the newest-first list. Tests that don't care
// about order leave it at 1.
Category makeCategory(const QString& name, int day = 1)
{
    Category category;
    category.name = name;
    category.status = true;
    category.createdOn = QDateTime(QDate(2026, 1, day), QTime(9, 0));
    return category;
}

// Order is kept, so the comparisons also check sorting.
QStringList names(const QList<Category>& categories)
{
    QStringList list;
    for (const Category& category : categories)
        list << category.name;
    return list;
}

class LocalCategoryServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }

    qint64 add(const Category& category) { return await(service.addCategory(category)); }
    // Dereferences the result without a check, so it may be called only with the id of a row that
    // exists.
    Category stored(qint64 id) { return *await(service.getCategoryById(id)); }

    LocalCategoryService& service = LocalCategoryService::instance();
};

TEST_F(LocalCategoryServiceTest, AddStoresUnsyncedAndListsNewestFirst)
{
    // The sync mark is set to 1 to show that addCategory overrides it with 0, while the false
    // status must be kept as given.
    Category drinks = makeCategory("Drinks", 1);
    drinks.isSynced = 1;
    drinks.status = false;
    const qint64 id = add(drinks);
    // Days 1, 3 and 2 are added in that order, so Snacks, Bakery, Drinks can result only from
    // sorting by date.
    add(makeCategory("Snacks", 3));
    add(makeCategory("Bakery", 2));

    Category expected = drinks;
    expected.id = id;
    expected.isSynced = 0;
    EXPECT_EQ(stored(id), expected);
    EXPECT_EQ(names(await(service.getAllCategories())), QStringList({"Snacks", "Bakery", "Drinks"}));
    EXPECT_EQ(await(service.getCategoryById(id + 100)), std::nullopt);
}

TEST_F(LocalCategoryServiceTest, NameIsUniqueAndItsCheckIsExact)
{
    add(makeCategory("Drinks"));
    // The name breaks the unique rule of the table. The caller gets the store's prefix, and the
    // list still has one row.
    const QString message = failureOf(service.addCategory(makeCategory("Drinks")));
    EXPECT_TRUE(message.startsWith("Add category failed: ")) << message.toStdString();
    EXPECT_EQ(await(service.getAllCategories()).size(), 1);

    EXPECT_TRUE(await(service.categoryNameExists("Drinks")));
    // Other letter case or a leading blank counts as a different name, so a caller has to trim or
    // normalise its text before asking.
    EXPECT_FALSE(await(service.categoryNameExists("DRINKS")));
    EXPECT_FALSE(await(service.categoryNameExists("drinks")));
    EXPECT_FALSE(await(service.categoryNameExists(" Drinks")));
}

TEST_F(LocalCategoryServiceTest, UpdateWithoutServerIdKeepsTheStoredOne)
{
    // Begins with a row that has a server id and is marked synchronised, so the test can tell what
    // the edit keeps and what it resets.
    const qint64 id = add(makeCategory("Drinks"));
    await(service.updateServerId(id, 70));
    await(service.updateSyncStatus(id));

    Category edited = stored(id);
    edited.name = "Beverages";
    // A record without a server id must not wipe the stored 70. The sync mark of 1 in the record
    // is ignored and becomes 0, so the edit is listed as waiting again.
    edited.serverId.reset();
    edited.isSynced = 1;
    EXPECT_EQ(await(service.updateCategory(edited)), 1);

    const Category after = stored(id);
    EXPECT_EQ(after.name, "Beverages");
    EXPECT_EQ(after.serverId, 70);
    EXPECT_EQ(after.isSynced, 0);
}

TEST_F(LocalCategoryServiceTest, UpdateWritesTheServerIdTheRecordHolds)
{
    const qint64 id = add(makeCategory("Drinks"));
    await(service.updateServerId(id, 70));
    Category edited = stored(id);
    // A server id in the record wins over the stored one, so 70 becomes 71.
    edited.serverId = 71;
    edited.status = false;
    await(service.updateCategory(edited));
    EXPECT_EQ(stored(id).serverId, 71);
    EXPECT_FALSE(stored(id).status);

    const qint64 fresh = add(makeCategory("Snacks"));
    // Neither the record nor the row has a server id, so falling back to the stored value leaves
    // it empty.
    Category neverSent = stored(fresh);
    await(service.updateCategory(neverSent));
    EXPECT_EQ(stored(fresh).serverId, std::nullopt);
}

TEST_F(LocalCategoryServiceTest, UpdateOfAGoneOrUnsavedCategoryChangesNothing)
{
    const qint64 id = add(makeCategory("Drinks"));
    // Taken before the delete, this copy holds an id that no longer matches a row; updating it
    // reports 0 changed rows and does not bring the category back.
    Category gone = stored(id);
    EXPECT_EQ(await(service.deleteCategory(id)), 1);
    EXPECT_EQ(await(service.deleteCategory(id)), 0);
    EXPECT_EQ(await(service.updateCategory(gone)), 0);
    // A category that was never stored has no id, and this too counts as 0 changed rows. The
    // digital banking store throws in the same situation.
    EXPECT_EQ(await(service.updateCategory(makeCategory("Unsaved"))), 0);
    EXPECT_TRUE(await(service.getAllCategories()).isEmpty());

    add(makeCategory("Snacks"));
    // Renaming to a name already in use hits the same unique rule as an insert, but the message
    // carries the update prefix.
    Category clash = stored(add(makeCategory("Bakery")));
    clash.name = "Snacks";
    EXPECT_TRUE(failureOf(service.updateCategory(clash)).startsWith("Update category failed: "));
}

TEST_F(LocalCategoryServiceTest, UnsyncedUntilMarked)
{
    const qint64 a = add(makeCategory("A"));
    add(makeCategory("B"));
    EXPECT_EQ(names(await(service.getUnsyncedCategories())), QStringList({"A", "B"}));
    await(service.updateSyncStatus(a));
    EXPECT_EQ(names(await(service.getUnsyncedCategories())), QStringList({"B"}));
}

TEST_F(LocalCategoryServiceTest, ServerCategoriesAreStoredSynchronisedWithNewIds)
{
    // Dated a day after the other one, so Drinks is at place 0 in the list whatever ids the rows
    // get.
    Category fromServer = makeCategory("Drinks", 2);
    fromServer.id = 500; // not kept: SQLite assigns local ids
    fromServer.serverId = 500;
    Category other = makeCategory("Snacks", 1);
    other.serverId = 501;
    other.status = false;
    await(service.insertFullCategories({fromServer, other}));

    const QList<Category> all = await(service.getAllCategories());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).name, "Drinks");
    EXPECT_NE(all.at(0).id, 500);
    EXPECT_EQ(all.at(0).serverId, 500);
    EXPECT_EQ(all.at(0).isSynced, 1);
    EXPECT_FALSE(all.at(1).status);
    EXPECT_TRUE(await(service.getUnsyncedCategories()).isEmpty());

    // An empty batch leaves the two rows as they are.
    await(service.insertFullCategories({}));
    EXPECT_EQ(await(service.getAllCategories()).size(), 2);
}

TEST_F(LocalCategoryServiceTest, ServerBatchWithADuplicateNameStoresNothing)
{
    add(makeCategory("Drinks"));
    // Bakery has no conflict and comes before the duplicate, so it would be stored if the batch
    // were not one transaction.
    Category fresh = makeCategory("Bakery");
    fresh.serverId = 1;
    Category duplicate = makeCategory("Drinks");
    duplicate.serverId = 2;
    // The same clash that addCategory rewords must arrive here as the plain database error, so a
    // PosError counts as a failure of the test.
    try {
        await(service.insertFullCategories({fresh, duplicate}));
        FAIL() << "the duplicate was stored";
    } catch (const PosError&) {
        FAIL() << "the batch's failure is passed on unwrapped";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("UNIQUE")) << error.what();
    }
    EXPECT_EQ(names(await(service.getAllCategories())), QStringList({"Drinks"}));
}

TEST(LocalCategoryServiceBeforeInitTest, OperationsFailWithTheirMessages)
{
    // Each test runs in a process of its own, so nothing has called init() here.
    LocalCategoryService& service = LocalCategoryService::instance();
    Category saved = makeCategory("A");
    // The id gives the update a row to address. With no id at all, updateCategory has nothing to
    // change and answers 0 in the test above.
    saved.id = 1;
    // Every call runs while this list is being built; the loop below only compares the collected
    // messages with their prefixes.
    const std::vector<std::pair<QString, QString>> failures = {
        {"Add category failed: ", failureOf(service.addCategory(makeCategory("A")))},
        {"Update category failed: ", failureOf(service.updateCategory(saved))},
        {"Delete category failed: ", failureOf(service.deleteCategory(1))},
        {"Get categories failed: ", failureOf(service.getAllCategories())},
        {"Get category failed: ", failureOf(service.getCategoryById(1))},
        {"Category check failed: ", failureOf(service.categoryNameExists("A"))},
        {"Get unsynced categories failed: ", failureOf(service.getUnsyncedCategories())},
        {"Update sync status failed: ", failureOf(service.updateSyncStatus(1))},
        {"Update serverId failed: ", failureOf(service.updateServerId(1, 2))},
    };
    for (const auto& [prefix, message] : failures)
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
    // The batch import has no prefix of its own, so its error is checked by type and not by
    // message.
    EXPECT_THROW(await(service.insertFullCategories({makeCategory("A")})), sql::SqlError);
}

} // namespace
