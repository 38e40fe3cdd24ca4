// The barcode holder on a real database file against the fake vendor service.
#include "support/catalogue_fixture.h"

namespace {

using namespace catalogue_testing;

class BarcodeProviderTest : public CatalogueTest
{
protected:
    QList<GeneratedBarcode> records() { return await(LocalBarcodeService::instance().getAllBarcodes()); }

    std::optional<GeneratedBarcode> recordOf(qint64 productId)
    {
        for (const GeneratedBarcode& record : records()) {
            if (record.productId == productId)
                return record;
        }
        return std::nullopt;
    }

    Product withId(Product made)
    {
        made.id = store(made);
        return made;
    }
};

TEST_F(BarcodeProviderTest, TheBulkReplyPairsIdsByPositionAndAFailureLeavesRecordsUnsynced)
{
    struct Case
    {
        int status;
        QByteArray reply;
        std::optional<qint64> first, second;
    };
    const QList<Case> cases = {
        {201, R"({"ids":[7,9]})", 7, 9},
        {200, R"({"ids":[7,9]})", std::nullopt, std::nullopt},
        {201, R"({"ids":[7]})", 7, std::nullopt},
        {201, R"({})", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        await(DatabaseService::instance().clearAllData());
        fake.service().clearRequests();
        fake.service().script("POST", kBulk, c.status, c.reply);
        const Product a = withId(product("A", "A1"));
        const Product b = withId(product("B", "B1"));

        await(barcodes.generateForProductsBulk({a, b}));

        const QList<FakeVendorService::Request> sent = sentTo("POST", kBulk);
        ASSERT_EQ(sent.size(), 1);
        const QVariantList body = sent.first().json().value("barcodes").toList();
        ASSERT_EQ(body.size(), 2);
        // The order sent decides which id belongs to which record.
        const qint64 firstSent = body.at(0).toMap().value("productId").toLongLong();
        const GeneratedBarcode first = *recordOf(firstSent);
        const GeneratedBarcode second = *recordOf(firstSent == *a.id ? *b.id : *a.id);
        EXPECT_EQ(first.serverId, c.first) << c.reply.toStdString();
        EXPECT_EQ(second.serverId, c.second) << c.reply.toStdString();
        EXPECT_EQ(first.isSynced, c.first ? 1 : 0);
        EXPECT_EQ(second.isSynced, c.second ? 1 : 0);
        EXPECT_EQ(barcodes.barcodes().size(), 2);
    }
}

TEST_F(BarcodeProviderTest, BulkGenerationMakesRecordsOnlyWhereMissing)
{
    fake.service().script("POST", kBulk, 201, R"({"ids":[1]})");
    clock.set(QDateTime::fromMSecsSinceEpoch(1767225600123));
    const Product a = withId(product("A", "A1"));
    const Product b = withId(product("B", "B1"));
    await(barcodes.generateForProduct(a, "999"));
    fake.service().clearRequests();

    await(barcodes.generateForProductsBulk({a, b}));
    ASSERT_EQ(records().size(), 2);
    const GeneratedBarcode made = *recordOf(*b.id);
    EXPECT_EQ(made.barcodeValue, "B1");
    EXPECT_EQ(made.sequenceNumber, 1767225600123);
    EXPECT_EQ(made.barcodeFormat, "Code128");
    EXPECT_EQ(made.quantity, 1);
    EXPECT_EQ(made.paperSize, "A4");
    EXPECT_EQ(made.price, 15);
    EXPECT_EQ(recordOf(*a.id)->barcodeValue, "999");

    // Every product recorded: nothing stored, sent or reloaded.
    fake.service().clearRequests();
    await(barcodes.generateForProductsBulk({a, b}));
    EXPECT_EQ(records().size(), 2);
    EXPECT_TRUE(sentTo("POST", kBulk).isEmpty());
}

TEST_F(BarcodeProviderTest, TheCompanyNameIsTrimmedAndABlankOneKeepsThePrevious)
{
    goOffline();
    const Product a = withId(product("A", "A1"));
    struct Case
    {
        QString saved, carried;
    };
    const QList<Case> cases = {{"   ", "Store"}, {"  Green Leaf  ", "Green Leaf"}, {"", "Green Leaf"}};
    for (const Case& c : cases) {
        saveCompanyName(c.saved);
        barcodes.updateSettings(settings);
        await(LocalBarcodeService::instance().deleteBarcode(recordOf(*a.id) ? *recordOf(*a.id)->id : 0));
        await(barcodes.generateForProduct(a, "1"));
        EXPECT_EQ(recordOf(*a.id)->companyName, c.carried) << c.saved.toStdString();
    }
}

TEST_F(BarcodeProviderTest, DeletingNeedsTheRightAndNeverQueues)
{
    const Product a = withId(product("A", "A1"));
    fake.service().script("POST", kBulk, 201, R"({"ids":[70]})");
    await(barcodes.generateForProduct(a, "1"));
    const GeneratedBarcode record = *recordOf(*a.id);
    ASSERT_EQ(record.serverId, 70);

    signIn(Signed::Refused);
    EXPECT_FALSE(await(barcodes.deleteBarcode(*record.id)));
    EXPECT_EQ(barcodes.error(), "You don't have permission to delete barcodes.");
    EXPECT_TRUE(recordOf(*a.id));

    signIn(Signed::Granted);
    goOffline();
    EXPECT_TRUE(await(barcodes.deleteBarcode(*record.id)));
    EXPECT_FALSE(recordOf(*a.id));
    EXPECT_TRUE(sync_test::queuedDeletes().isEmpty());
    EXPECT_TRUE(catalogueRequests().isEmpty());

    EXPECT_FALSE(await(barcodes.deleteBarcode(*record.id)));
    EXPECT_TRUE(barcodes.error());
}

} // namespace
