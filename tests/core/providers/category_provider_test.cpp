// The category holder on a real database file against the fake vendor service.
#include "support/catalogue_fixture.h"

namespace {

using namespace catalogue_testing;

class CategoryProviderTest : public CatalogueTest
{
protected:
    Category named(const QString& name, bool active = true)
    {
        Category made;
        made.name = name;
        made.status = active;
        // Taken from the test clock, so a test decides the newest-first order by advancing it.
        made.createdOn = clock.now();
        return made;
    }

    // Keeps the holder's order, so comparing with an expected list checks the sorting as well as
    // the filter.
    QStringList filteredNames()
    {
        QStringList names;
        for (const Category& shown : categories.filteredCategories())
            names << shown.name;
        return names;
    }

    CategoryProvider categories{users};
};

TEST_F(CategoryProviderTest, NamesCompareExactlyAndFiltersLookAtNameAndStatus)
{
    goOffline();
    EXPECT_TRUE(await(categories.addCategory(named("Drinks"))));
    EXPECT_FALSE(await(categories.addCategory(named("Drinks"))));
    EXPECT_EQ(categories.error(), "Category already exists");
    // A second apart, so the two rows have different creation times and newest first has one
    // possible answer.
    clock.advanceMs(1000);
    // Differs from "Drinks" by its case and a trailing space. The duplicate check neither trims
    // nor folds case, so this is a new name.
    EXPECT_TRUE(await(categories.addCategory(named("drinks ", false))));
    EXPECT_EQ(categories.error(), std::nullopt);
    ASSERT_EQ(categories.categories().size(), 2);
    EXPECT_EQ(categories.categories().first().name, "drinks ") << "newest first";

    struct Case
    {
        QString search, status;
        QStringList expected;
    };
    // The search ignores case, so "RINK" finds both names, but it is not trimmed: a single space
    // finds only the name that ends in one. The status is compared exactly, so "active" matches
    // nothing.
    const QList<Case> cases = {
        {"", "All", {"drinks ", "Drinks"}},
        {"RINK", "All", {"drinks ", "Drinks"}},
        {"", "Inactive", {"drinks "}},
        {"", "Active", {"Drinks"}},
        {"", "active", {}},
        {" ", "All", {"drinks "}},
    };
    for (const Case& c : cases) {
        categories.setSearchQuery(c.search);
        categories.setStatusFilter(c.status);
        EXPECT_EQ(filteredNames(), c.expected) << c.search.toStdString() << '/' << c.status.toStdString();
    }

    // Keeping its own name passes; another stored name does not.
    Category kept = categories.categories().last();
    // The last entry is the older row, "Drinks". Only its status changes here, so the duplicate
    // check must not trip over the row's own name.
    kept.status = false;
    EXPECT_TRUE(await(categories.updateCategory(kept)));
    kept.name = "drinks ";
    EXPECT_FALSE(await(categories.updateCategory(kept)));
    EXPECT_EQ(categories.error(), "Category already exists");
}

TEST_F(CategoryProviderTest, AnUpdateKeepsServerIdAndCreationAndPushesThroughTheFamilyStep)
{
    fake.service().script("POST", kCategories, 200, "{}");
    EXPECT_TRUE(await(categories.addCategory(named("Tea"))));
    const Category added = categories.categories().first();
    EXPECT_EQ(added.isSynced, 0) << "a create reply without id leaves the row unsynchronised";
    EXPECT_FALSE(added.serverId);

    // Gives the stored row a server id behind the holder's back, so the update has a server record
    // to address. The copy in added still has none.
    await(LocalCategoryService::instance().updateServerId(*added.id, 30));
    fake.service().script("PUT", kCategories + "/30", 200, "{}");
    Category edited = added;
    edited.name = "Green tea";
    // A wrong server id and a wrong creation time are handed in on purpose. The stored values must
    // win, so the PUT goes to /30 and not to /99.
    edited.serverId = 99;
    edited.createdOn = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    EXPECT_TRUE(await(categories.updateCategory(edited)));

    const Category row = *await(LocalCategoryService::instance().getCategoryById(*added.id));
    EXPECT_EQ(row.name, "Green tea");
    EXPECT_EQ(row.serverId, 30);
    EXPECT_EQ(row.createdOn, added.createdOn);
    // The row was unsynchronised after the add; the accepted PUT is what marks it as sent.
    EXPECT_EQ(row.isSynced, 1);
    ASSERT_EQ(sentTo("PUT", kCategories + "/30").size(), 1);
    // Only the name and the status travel, the status as the string "1".
    EXPECT_EQ(sentTo("PUT", kCategories + "/30").first().json(), (QVariantMap{{"name", "Green tea"}, {"status", "1"}}));

    Category missing = edited;
    // No row has this id, so the update must fail with a message of its own instead of inserting
    // one.
    missing.id = 999;
    EXPECT_FALSE(await(categories.updateCategory(missing)));
    EXPECT_EQ(categories.error(), "Category not found");
}

TEST_F(CategoryProviderTest, AnEmptyTableFillsFromTheServerUnlessACategoryDeleteWaits)
{
    fake.service().script("GET", kCategories, 200,
                          R"([{"id":5,"name":"Tea","status":"1","createdOn":"2026-01-01T10:00:00"}])");
    // Scripted before the load because the delete further down is pushed at once and has to meet
    // the refusal.
    fake.service().script("DELETE", kCategories + "/5", 500, "{}");

    await(categories.loadCategories());
    ASSERT_EQ(categories.categories().size(), 1);
    const Category filled = categories.categories().first();
    EXPECT_EQ(filled.serverId, 5);
    EXPECT_EQ(filled.isSynced, 1);

    // The server refuses the delete: it waits in the queue, and the empty table is not filled
    // again with the row the user deleted.
    EXPECT_TRUE(await(categories.deleteCategory(*filled.id)));
    // The queue keeps the server's id, 5, since the local row is gone and its own id would mean
    // nothing to the server.
    EXPECT_EQ(sync_test::queuedDeletes(), (QList<std::pair<QString, qint64>>{{"category", 5}}));
    EXPECT_TRUE(categories.categories().isEmpty());
    // Still only the fetch of the first load. A second one could bring category 5 back, as the
    // server refused to delete it.
    EXPECT_EQ(sentTo("GET", kCategories).size(), 1);
}

TEST_F(CategoryProviderTest, CategoryRightsAreAskedWhenAnOperationRuns)
{
    goOffline();
    EXPECT_TRUE(await(categories.addCategory(named("Kept"))));
    const Category kept = categories.categories().first();
    struct Case
    {
        Signed who;
        bool allowed;
    };
    // The same holder serves all three rounds, so the rights have to be looked up at each
    // operation and not remembered from its creation.
    for (const Case c : {Case{Signed::Owner, true}, Case{Signed::Granted, true}, Case{Signed::Refused, false}}) {
        signIn(c.who);
        // Repeated after each sign-in, so the operations below run offline whoever is signed in.
        goOffline();
        // Expects the given refusal when the user lacks the right, and no error at all when the
        // operation is allowed.
        const auto said = [&](const char* refusal) {
            return categories.error() == (c.allowed ? std::nullopt : std::optional<QString>(refusal));
        };
        // The number keeps the names of the rounds apart; a repeated name would be refused as a
        // duplicate and hide the result of the rights check.
        const QString name = QStringLiteral("New %1").arg(int(c.who));
        EXPECT_EQ(await(categories.addCategory(named(name))), c.allowed);
        EXPECT_TRUE(said("You don't have permission to add categories."));
        // Asks the store directly: a refused add must not leave a row behind.
        EXPECT_EQ(await(LocalCategoryService::instance().categoryNameExists(name)), c.allowed);

        Category edited = kept;
        edited.name = QStringLiteral("Kept %1").arg(int(c.who));
        EXPECT_EQ(await(categories.updateCategory(edited)), c.allowed);
        EXPECT_TRUE(said("You don't have permission to edit categories."));
        EXPECT_EQ(await(LocalCategoryService::instance().categoryNameExists(edited.name)), c.allowed);

        // Only the refusal is tried inside the loop. An allowed delete would remove the row that
        // the later rounds still edit.
        if (!c.allowed) {
            EXPECT_FALSE(await(categories.deleteCategory(*kept.id)));
            EXPECT_TRUE(said("You don't have permission to delete categories."));
            EXPECT_TRUE(await(LocalCategoryService::instance().getCategoryById(*kept.id)));
        }
    }
    signIn(Signed::Granted);
    EXPECT_TRUE(await(categories.deleteCategory(*kept.id)));
    EXPECT_FALSE(await(LocalCategoryService::instance().getCategoryById(*kept.id)));
}

} // namespace
