// The product holder on a real database file against the fake vendor service.
#include "support/catalogue_fixture.h"

namespace {

using namespace catalogue_testing;

// Runs the product holder through loading, filtering, SKU proposals, edits, deletes, rights, sync
// and export. A typical test puts rows in the table with store, scripts the vendor's reply for a
// method and path, then awaits one operation. The outcome is read from up to three places: the
// holder's own list and error, the row read back with stored, and the requests recorded by the
// fake service. Replies have to be scripted and the connection set before the operation runs,
// because the holder meets both while it works.
class ProductProviderTest : public CatalogueTest
{
protected:
    QStringList filteredNames() { return namesOf(products.filteredProducts()); }
};

TEST_F(ProductProviderTest, FiltersSearchNameSkuAndCategoryAndMatchCategoryAndBrandExactly)
{
    // The first four rows carry "abc" in one field each: name, SKU, category and brand. The fourth
    // shows that the search leaves the brand out.
    store(product("xabcx", "P-1", "General", "Acme"));
    store(product("Plain", "abc-1", "General", "Zeta"));
    store(product("Other", "P-3", "Abc", "Acme"));
    store(product("Brand only", "P-4", "General", "ABC"));
    store(product("Cola", "P-5", "drinks", "Acme"));
    await(products.loadProducts());
    ASSERT_EQ(products.products().size(), 5);

    struct Case
    {
        QString search, category, brand;
        QStringList expected;
    };
    // The search ignores case, while the two filters compare exactly: "Drinks" finds nothing
    // although "drinks" finds Cola. "All" switches a filter off. The single space finds the one
    // row with a space in its name.
    const QList<Case> cases = {
        {"", "All", "All", {"xabcx", "Plain", "Other", "Brand only", "Cola"}},
        {"ABC", "All", "All", {"xabcx", "Plain", "Other"}},
        {"ABC", "All", "Acme", {"xabcx", "Other"}},
        {"", "Drinks", "All", {}},
        {"", "drinks", "All", {"Cola"}},
        {"", "All", "acme", {}},
        {" ", "All", "All", {"Brand only"}}, // not trimmed
    };
    for (const Case& c : cases) {
        products.setSearchQuery(c.search);
        products.setCategoryFilter(c.category);
        products.setBrandFilter(c.brand);
        EXPECT_EQ(filteredNames(), c.expected) << c.search.toStdString() << '/' << c.category.toStdString();
    }
    // Positions into the loaded list, not copies.
    products.setSearchQuery("abc");
    products.setBrandFilter("All");
    products.setCategoryFilter("All");
    // Positions 0, 1 and 2 are xabcx, Plain and Other; position 3 matches by brand only and stays
    // out.
    EXPECT_EQ(products.filteredPositions(), (QList<qsizetype>{0, 1, 2}));
    // "All" comes first, then each value once in the order the rows first bring it: General occurs
    // in three rows but is listed once, and the spelling is kept as stored.
    EXPECT_EQ(products.getCategories(), (QStringList{"All", "General", "Abc", "drinks"}));
    EXPECT_EQ(products.getBrands(), (QStringList{"All", "Acme", "Zeta", "ABC"}));
}

TEST_F(ProductProviderTest, ProposedSkus)
{
    struct Case
    {
        std::optional<QString> companyName;
        std::optional<QString> name;
        int storedRows;
        QString expected;
    };
    // The parts are three letters of the company, three of the product name, and the row count
    // plus one in four digits: 41 rows give 0042. Without a saved company the prefix is PRD, but a
    // company of symbols only gives an empty prefix, hence the leading dash. An empty or absent
    // name drops the middle part.
    const QList<Case> cases = {
        {std::nullopt, QString("Tea"), 0, "PRD-TEA-0001"},
        {std::nullopt, QString(""), 0, "PRD-0001"},
        {std::nullopt, std::nullopt, 0, "PRD-0001"},
        {QString("@@ !!"), QString("Tea"), 0, "-TEA-0001"},
        {QString("Green Leaf Store"), QString("Olive oil 1L"), 41, "GRE-OLI-0042"},
    };
    for (const Case& c : cases) {
        // The number comes from the row count, so rows left from the previous case would shift it.
        await(DatabaseService::instance().clearAllData());
        if (c.companyName)
            saveCompanyName(*c.companyName);
        for (int i = 0; i < c.storedRows; ++i)
            store(product(QStringLiteral("P%1").arg(i), QStringLiteral("S%1").arg(i)));
        EXPECT_EQ(await(products.generateSku(c.name)), c.expected) << c.expected.toStdString();
    }

    // A taken candidate gives the prefix and six digits of the clock.
    await(DatabaseService::instance().clearAllData());
    store(product("Tea", "ZZZ"));
    // With two rows stored the next number is 3, so this row already holds the very candidate that
    // would be proposed for Tea.
    store(product("Tea", "GRE-TEA-0003"));
    saveCompanyName("Green");
    // The last six digits of these milliseconds are 600123; the name part is dropped from the
    // fallback.
    clock.set(QDateTime::fromMSecsSinceEpoch(1767225600123));
    EXPECT_EQ(await(products.generateSku(QString("Tea"))), "GRE-600123");
}

TEST_F(ProductProviderTest, AnEmptyTableIsFilledWithServerIdsAsLocalIdsUnlessADeleteWaits)
{
    fake.service().script(
        "GET", kProducts, 200,
        R"([{"id":11,"name":"A","sku":"A1","salePrice":5},{"id":12,"name":"B","sku":"B1","salePrice":6}])");

    // Offline, or with no token: nothing asked, nothing stored, no error.
    goOffline();
    await(products.loadProducts());
    EXPECT_TRUE(products.products().isEmpty());
    EXPECT_EQ(products.error(), std::nullopt);
    network.report({QStringLiteral("wifi")});

    // A product delete waiting in the queue: the server still lists it, so no fill.
    await(LocalPendingDeleteService::instance().add("product", 12));
    await(products.loadProducts());
    EXPECT_TRUE(products.products().isEmpty());
    EXPECT_TRUE(sentTo("GET", kProducts).isEmpty());
    // Clears the waiting delete as well, otherwise the next load would again refuse to fill.
    await(DatabaseService::instance().clearAllData());

    await(products.loadProducts());
    ASSERT_EQ(products.products().size(), 2);
    // Looking rows up by local id with the server's numbers proves that both ids are the same
    // after a fill.
    for (const qint64 id : {11, 12}) {
        const std::optional<Product> row = stored(id);
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(row->serverId, id);
        EXPECT_EQ(row->isSynced, 1);
    }
    EXPECT_EQ(products.error(), std::nullopt);
}

TEST_F(ProductProviderTest, AFailedFillKeepsTheListAndSaysWhy)
{
    fake.service().script("GET", kProducts, 500, "{}");
    await(products.loadProducts());
    // Stops the test here when there is no error, since the next lines dereference it.
    ASSERT_TRUE(products.error());
    EXPECT_TRUE(products.error()->startsWith("Failed to load products: Exception: "));
    EXPECT_TRUE(products.error()->endsWith("Failed to fetch products"));
    EXPECT_FALSE(products.isLoading());
}

TEST_F(ProductProviderTest, DeletesTellTheServerOrQueue)
{
    // Three deletes take three ways: a row without a server id needs no request, number 40 is
    // deleted offline and queued, and number 41 reaches the server.
    fake.service().script("DELETE", kProducts + "/41", 200, "{}");
    const qint64 neverSent = store(product("A", "A1"));
    const qint64 known = store(product("B", "B1"), 40);
    const qint64 reached = store(product("C", "C1"), 41);

    EXPECT_TRUE(await(products.deleteProduct(neverSent)));
    EXPECT_TRUE(catalogueRequests().isEmpty());

    goOffline();
    EXPECT_TRUE(await(products.deleteProduct(known)));
    network.report({QStringLiteral("wifi")});
    EXPECT_TRUE(await(products.deleteProduct(reached)));

    // Only 40 may wait: queueing the unsent row would give the server nothing to delete, and 41
    // has already been answered.
    EXPECT_EQ(sync_test::queuedDeletes(), (QList<std::pair<QString, qint64>>{{"product", 40}}));
    EXPECT_EQ(sentTo("DELETE", kProducts + "/41").size(), 1);
    EXPECT_FALSE(stored(neverSent) || stored(known) || stored(reached));
}

TEST_F(ProductProviderTest, ARestockWhosePushFailsStillRaisesTheStock)
{
    Product made = product("A", "A1");
    made.quantity = 3;
    const qint64 id = store(made, 40);
    fake.service().script("PUT", kProducts + "/40", 500, "{}");
    // An empty product matches no row, so this fails and sets the error that the restock must
    // clear.
    await(products.updateProduct(Product{})); // leaves an error behind

    EXPECT_TRUE(await(products.restockProduct(id, 5)));

    EXPECT_EQ(products.error(), std::nullopt) << "cleared when the restock starts";
    // 3 in stock plus 5 makes 8. The local change stands although the server answered 500, and the
    // row stays marked unsynced.
    EXPECT_EQ(stored(id)->quantity, 8);
    EXPECT_EQ(stored(id)->isSynced, 0);
    EXPECT_EQ(sentTo("PUT", kProducts + "/40").size(), 1);

    EXPECT_FALSE(await(products.restockProduct(999, 1)));
    EXPECT_TRUE(products.error()->startsWith("Restock failed: "));
}

TEST_F(ProductProviderTest, AnUpdateKeepsServerIdCreationAndCreatorAndPushesTheStoredFields)
{
    Product made = product("A", "A1");
    made.createdBy = "7";
    const qint64 id = store(made, 40);
    store(product("B", "B1"));
    const Product before = *stored(id);
    fake.service().script("PUT", kProducts + "/40", 200, "{}");

    Product edited = before;
    edited.name = "A2";
    // The server id, creator and creation time are changed here only to be ignored: the stored
    // values must win, and the request must go to 40, not 99.
    edited.serverId = 99;
    edited.createdBy = "someone else";
    edited.createdOn = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    edited.margin = 4.5;
    edited.description = QString("Cold-pressed");
    edited.discountValue = 1.5;
    EXPECT_TRUE(await(products.updateProduct(edited)));

    const Product after = *stored(id);
    EXPECT_EQ(after.name, "A2");
    EXPECT_EQ(after.serverId, 40);
    EXPECT_EQ(after.createdOn, before.createdOn);
    EXPECT_EQ(after.createdBy, "7");
    EXPECT_EQ(after.isSynced, 1);
    const QList<FakeVendorService::Request> puts = sentTo("PUT", kProducts + "/40");
    ASSERT_EQ(puts.size(), 1);
    // The stored margin, description and discount travel, never "0", "" and "0".
    EXPECT_EQ(puts.first().field("margin"), "4.5");
    EXPECT_EQ(puts.first().field("description"), "Cold-pressed");
    EXPECT_EQ(puts.first().field("discountValue"), "1.5");

    // Its own SKU passes; another product's does not.
    EXPECT_TRUE(await(products.updateProduct(*stored(id))));
    // The SKU check has to skip the product's own row, or saving without a new SKU would fail. B1
    // belongs to the other row and is refused.
    Product clash = *stored(id);
    clash.sku = "B1";
    EXPECT_FALSE(await(products.updateProduct(clash)));
    EXPECT_EQ(products.error(), "SKU already exists");
    // Both faults apply here, an unknown id and a taken SKU. The answer names the missing product,
    // so the row is looked up before the SKU is checked.
    Product missing = clash;
    missing.id = 999;
    EXPECT_FALSE(await(products.updateProduct(missing)));
    EXPECT_EQ(products.error(), "Product not found");
}

TEST_F(ProductProviderTest, AddAnswersTheNewIdMakesItsBarcodeRecordAndKeepsARowWithoutReplyIdUnsynced)
{
    // Another product was added after it in the table: the record still goes to the new one.
    fake.service().script("POST", kProducts, 200, "{}");
    // Even with this path answering 500, the add returns its id and the local barcode record
    // exists.
    fake.service().script("POST", kBulk, 500, "{}");
    Product made = product("Tea", " T-1 ");
    made.margin = 2.0;
    made.description = QString("Green");
    made.discountValue = 0.5;

    const std::optional<qint64> id = await(products.addProduct(made, QString("123")));

    ASSERT_TRUE(id);
    const Product row = *stored(*id);
    // The SKU is stored with its spaces, not trimmed.
    EXPECT_EQ(row.sku, " T-1 ");
    EXPECT_EQ(row.isSynced, 0) << "the reply carried no id";
    EXPECT_FALSE(row.serverId);
    const QList<FakeVendorService::Request> posts = sentTo("POST", kProducts);
    ASSERT_EQ(posts.size(), 1);
    // A whole number keeps its decimal in the request: "2.0", not "2".
    EXPECT_EQ(posts.first().field("margin"), "2.0");
    EXPECT_EQ(posts.first().field("description"), "Green");
    EXPECT_EQ(posts.first().field("discountValue"), "0.5");
    const QList<GeneratedBarcode> records = await(LocalBarcodeService::instance().getAllBarcodes());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().productId, *id);
    EXPECT_EQ(records.first().barcodeValue, "123");
    // The new product is in the list without a call to loadProducts.
    EXPECT_EQ(products.products().size(), 1);

    EXPECT_FALSE(await(products.addProduct(made)));
    EXPECT_EQ(products.error(), "SKU already exists");
}

TEST_F(ProductProviderTest, ProductRightsAreAskedWhenAnOperationRuns)
{
    struct Case
    {
        Signed who;
        bool allowed;
    };
    for (const Case c : {Case{Signed::Owner, true}, Case{Signed::Granted, true}, Case{Signed::Refused, false}}) {
        await(DatabaseService::instance().clearAllData());
        signIn(c.who);
        // Offline, the allowed operations succeed locally and need no scripted replies. Signing in
        // comes first, while the connection is up.
        goOffline();
        const qint64 id = store(product("A", "A1"));
        Product edited = *stored(id);
        edited.name = "A2";

        // Allowed: no error. Refused: the refusal's text.
        const auto said = [&](const char* refusal) {
            return products.error() == (c.allowed ? std::nullopt : std::optional<QString>(refusal));
        };
        EXPECT_EQ(await(products.addProduct(product("B", "B1"))).has_value(), c.allowed);
        EXPECT_TRUE(said("You don't have permission to add products."));
        EXPECT_EQ(await(products.updateProduct(edited)), c.allowed);
        EXPECT_TRUE(said("You don't have permission to edit products."));
        // Restocking falls under the edit right and gives the same refusal text. It runs after the
        // update because the edited copy carries quantity 0 and would overwrite the 5.
        EXPECT_EQ(await(products.restockProduct(id, 5)), c.allowed);
        EXPECT_TRUE(said("You don't have permission to edit products."));
        EXPECT_EQ(stored(id)->name, c.allowed ? "A2" : "A");
        EXPECT_EQ(stored(id)->quantity, c.allowed ? 5 : 0);
        EXPECT_EQ(await(LocalProductService::instance().skuExists("B1")), c.allowed);
        // Deleting comes last, since the checks above still read the row.
        EXPECT_EQ(await(products.deleteProduct(id)), c.allowed);
        EXPECT_TRUE(said("You don't have permission to delete products."));
        EXPECT_EQ(stored(id).has_value(), !c.allowed);
        network.report({QStringLiteral("wifi")});
    }
}

TEST_F(ProductProviderTest, SyncAnswersWhatHappened)
{
    store(product("A", "A1"));
    store(product("B", "B1"));
    fake.service().script("POST", kProducts, 200, R"({"id": 5})");

    goOffline();
    EXPECT_EQ(await(products.syncUnsyncedProducts()).kind, SyncOutcome::Kind::notSent);
    network.report({QStringLiteral("wifi")});
    {
        // The guard holds the products push until the end of this block; the sync after it can
        // then run.
        PushGuard running(QStringLiteral("products"));
        EXPECT_EQ(await(products.syncUnsyncedProducts()).kind, SyncOutcome::Kind::alreadyRunning);
    }
    // A success without an id gives the rows nothing to be marked synced with, so the outcome is
    // sent while both remain pending.
    fake.service().script("POST", kProducts, 200, "{}");
    const SyncOutcome sent = await(products.syncUnsyncedProducts());
    EXPECT_EQ(sent.kind, SyncOutcome::Kind::sent);
    EXPECT_EQ(sent.pending, 2);
}

TEST_F(ProductProviderTest, ANewerLoadWinsAndAResetForgetsEverything)
{
    store(product("A", "A1"));
    products.setSearchQuery("a");
    // Started but not awaited, so this load may have read the table before B was stored. If its
    // result replaced the newer one, the list would hold one product instead of two.
    auto first = products.loadProducts();
    store(product("B", "B1"));
    await(products.loadProducts());
    await(std::move(first));
    EXPECT_EQ(products.products().size(), 2);

    SessionEvents::instance().announceTenantDataReset();
    // Checked without awaiting anything: the reset has to take effect while the announcement is
    // being made.
    EXPECT_TRUE(products.products().isEmpty());
    EXPECT_EQ(products.searchQuery(), "");
}

} // namespace

namespace {

using namespace catalogue_testing;

class ProductExportTest : public CatalogueTest
{
};

TEST_F(ProductExportTest, ExportsTheFilteredProductsOrAllWhenTheFiltersLeaveNone)
{
    EXPECT_FALSE(await(products.exportProductsToCSV()));
    EXPECT_EQ(products.error(), "No products to export");
    EXPECT_FALSE(products.isExporting());

    store(product("Tea", "T1"));
    store(product("Cola", "C1"));
    await(products.loadProducts());
    // Counts the newlines in the single exported file and then removes it, so the next export
    // again finds exactly one file.
    const auto exportedLines = [] {
        const QDir folder(AppPaths::downloadsDir());
        const QStringList files = folder.entryList({"products_*.csv"}, QDir::Files);
        EXPECT_EQ(files.size(), 1);
        QFile file(folder.filePath(files.value(0)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const qsizetype lines = file.readAll().count('\n');
        file.remove();
        return lines;
    };

    products.setSearchQuery("tea");
    EXPECT_TRUE(await(products.exportProductsToCSV()));
    EXPECT_EQ(exportedLines(), 2) << "the header and the one product shown";
    // A filter that matches nothing falls back to the whole list: one header and two products make
    // 3 lines.
    products.setSearchQuery("nothing like it");
    EXPECT_TRUE(await(products.exportProductsToCSV()));
    EXPECT_EQ(exportedLines(), 3) << "the header and every product";
    EXPECT_EQ(products.error(), std::nullopt);
}

} // namespace
