/*
 * Exercises the purchase holder against a local store and a fake server. Tests put rows in through
 * LocalPurchaseService, let the holder load, filter, delete or push them, and then check the list
 * it shows, the requests the fake service received and the deletes left in the queue. Network
 * state, token and scripted replies have to be set before the call under test, because they decide
 * whether it reaches the server.
 */
#include "core/providers/purchase_provider.h"

#include "support/parties_fixture.h"

namespace {

using namespace parties_testing;

// The supplier id and the items keep their defaults; SyncAnswersWhatHappened relies on the missing
// supplier to keep a purchase waiting.
Purchase purchaseOf(const QString& supplier, const QString& reference, const QString& status,
                    const QString& paymentStatus, int day)
{
    Purchase made;
    made.supplierName = supplier;
    made.reference = reference;
    made.status = status;
    made.paymentStatus = paymentStatus;
    made.purchaseDate = QDateTime(QDate(2026, 3, day), QTime(0, 0));
    made.createdOn = made.purchaseDate;
    return made;
}

QStringList referencesOf(const QList<Purchase>& purchases)
{
    QStringList references;
    for (const Purchase& purchase : purchases)
        references << purchase.reference;
    return references;
}

class PurchaseProviderTest : public PartiesTest
{
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        await(holder.init());
    }

    // Writes straight to the local store, past the holder. Without a server id the row stands for
    // a purchase the server has not seen; with one it gets that id and then its sync status, both
    // keyed by the local id the insert returned.
    qint64 stored(const Purchase& made, std::optional<qint64> serverId = std::nullopt)
    {
        const qint64 id = await(LocalPurchaseService::instance().addPurchaseWithItems(made));
        if (serverId) {
            await(LocalPurchaseService::instance().updateServerId(id, *serverId));
            await(LocalPurchaseService::instance().updateSyncStatus(id));
        }
        return id;
    }

    PurchaseProvider holder{users};
};

} // namespace

TEST_F(PurchaseProviderTest, SearchAndPaymentStatusFilter)
{
    goOffline();
    stored(purchaseOf("Acme Traders", "PUR-00000001", "Pending", "Unpaid", 1));
    stored(purchaseOf("Zed Goods", "PUR-00000002", "Received", "Paid", 2));
    stored(purchaseOf("Bolt Co", "SRV-9", "Ordered", "Overdue", 3));
    await(holder.loadPurchases());
    EXPECT_EQ(referencesOf(holder.purchases()), QStringList({"SRV-9", "PUR-00000002", "PUR-00000001"}));

    struct Case
    {
        const char* search;
        const char* payment;
        QStringList shown;
    };
    // A purchase is shown when both conditions hold: acme with Paid gives nothing because the Acme
    // purchase is Unpaid. The text pur-0000000 is the shared start of two references, so it finds
    // both and leaves out SRV-9.
    const Case cases[] = {
        {"", "All", {"SRV-9", "PUR-00000002", "PUR-00000001"}},
        {"ACME", "All", {"PUR-00000001"}},                        // supplier name, any case
        {"pur-0000000", "All", {"PUR-00000002", "PUR-00000001"}}, // reference
        {"rec", "All", {"PUR-00000002"}},                         // order status, first letters
        {"", "Paid", {"PUR-00000002"}},
        {"", "paid", {}}, // the payment status is compared exactly
        {"", "Overdue", {"SRV-9"}},
        {"acme", "Paid", {}},
    };
    // One holder serves all the cases, so both filters are set each time; otherwise the previous
    // case's value would carry over.
    for (const Case& c : cases) {
        holder.setPaymentStatusFilter(QString::fromUtf8(c.payment));
        holder.setSearchQuery(QString::fromUtf8(c.search));
        EXPECT_EQ(referencesOf(holder.filteredPurchases()), c.shown) << c.search << " / " << c.payment;
    }
    holder.setPaymentStatusFilter(QStringLiteral("All"));
    holder.setSearchQuery(QStringLiteral("zed"));
    await(holder.loadPurchases());
    EXPECT_EQ(referencesOf(holder.filteredPurchases()), QStringList({"PUR-00000002"})) << "kept across a reload";
}

TEST_F(PurchaseProviderTest, AnEmptyTableFillsOnceOnlineWithAToken)
{
    goOffline();
    await(holder.loadPurchases());
    network.report({QStringLiteral("wifi")});
    dropToken();
    await(holder.loadPurchases());
    EXPECT_TRUE(fake.service().requests().isEmpty());

    await(TokenStore::setToken(QStringLiteral("tok")));
    fake.service().script("GET", "/api/v1/purchases", 200,
                          R"([{"id":30,"supplierId":4,"supplierName":"Acme","reference":"SRV-30",
                               "paymentStatus":"Paid","purchaseDate":"2026-03-01T00:00:00.000",
                               "createdOn":"2026-03-01T08:00:00.000"}])");
    await(holder.loadPurchases());
    EXPECT_EQ(holder.error(), std::nullopt);
    ASSERT_EQ(holder.purchases().size(), 1);
    EXPECT_EQ(holder.purchases().first().serverId, 30);
    EXPECT_EQ(holder.purchases().first().isSynced, 1);
    // The table now holds a row, so this load asks the server for nothing and the GET count stays
    // at one.
    await(holder.loadPurchases());
    EXPECT_EQ(sent("GET", "/api/v1/purchases").size(), 1);
    EXPECT_TRUE(sent("POST", "/api/v1/purchases").isEmpty()) << "the trailing push sends none back";
    EXPECT_FALSE(holder.isLoading());
}

TEST_F(PurchaseProviderTest, AFailedFetchFailsTheLoad)
{
    // The table is empty and the fixture has not been taken offline, so the load does go to the
    // server and meets this 500.
    fake.service().script("GET", "/api/v1/purchases", 500, "{}");
    await(holder.loadPurchases());
    ASSERT_TRUE(holder.error().has_value());
    EXPECT_TRUE(holder.error()->startsWith("Failed to load purchases: ")) << holder.error()->toStdString();
    EXPECT_FALSE(holder.isLoading());
}

TEST_F(PurchaseProviderTest, DeletesTellTheServerNowOrQueue)
{
    goOffline();
    const qint64 local = stored(purchaseOf("Acme", "PUR-00000001", "Pending", "Unpaid", 1));
    const qint64 known = stored(purchaseOf("Acme", "PUR-00000002", "Pending", "Unpaid", 2), 16);
    EXPECT_TRUE(await(holder.deletePurchase(local)));
    EXPECT_TRUE(await(holder.deletePurchase(known)));
    // Only 16 is queued: the first purchase has no server id, so there is nothing to delete on the
    // server.
    const QList<std::pair<QString, qint64>> expected = {{"purchase", 16}};
    EXPECT_EQ(queuedDeletes(), expected);
    EXPECT_TRUE(holder.purchases().isEmpty());

    network.report({QStringLiteral("wifi")});
    fake.service().script("DELETE", "/api/v1/purchases/17", 500, "{}");
    const qint64 refused = stored(purchaseOf("Acme", "PUR-00000003", "Pending", "Unpaid", 3), 17);
    // The answer is true although the server replies 500; the delete moves to the queue, which
    // then holds 16 and 17.
    EXPECT_TRUE(await(holder.deletePurchase(refused)));
    EXPECT_EQ(sent("DELETE", "/api/v1/purchases/17").size(), 1);
    EXPECT_EQ(queuedDeletes().size(), 2) << "a refused server delete is queued";
}

TEST_F(PurchaseProviderTest, SyncAnswersWhatHappened)
{
    stored(purchaseOf("Acme", "PUR-00000001", "Pending", "Unpaid", 1));
    goOffline();
    EXPECT_EQ(await(holder.syncUnsyncedPurchases()).kind, SyncOutcome::Kind::notSent);
    network.report({QStringLiteral("wifi")});
    {
        // Takes the push slot for purchases; leaving the block gives it back, without which the
        // next sync would also answer alreadyRunning.
        PushGuard running(QStringLiteral("purchases"));
        EXPECT_EQ(await(holder.syncUnsyncedPurchases()).kind, SyncOutcome::Kind::alreadyRunning);
    }
    // Its supplier (id 0) is not on the server: the purchase waits.
    const SyncOutcome waiting = await(holder.syncUnsyncedPurchases());
    EXPECT_EQ(waiting.kind, SyncOutcome::Kind::sent);
    EXPECT_EQ(waiting.pending, 1);
    EXPECT_TRUE(sent("POST", "/api/v1/purchases").isEmpty());
}

TEST_F(PurchaseProviderTest, ATenantResetEmptiesTheHolder)
{
    goOffline();
    stored(purchaseOf("Acme", "PUR-00000001", "Pending", "Unpaid", 1));
    await(holder.loadPurchases());
    holder.setSearchQuery(QStringLiteral("acme"));
    holder.setPaymentStatusFilter(QStringLiteral("Paid"));
    SessionEvents::instance().announceTenantDataReset();
    // Read from purchases, not filteredPurchases: the Paid filter would hide this Unpaid row even
    // if the reset had left it in place.
    EXPECT_TRUE(holder.purchases().isEmpty());
    EXPECT_EQ(holder.searchQuery(), "");
    EXPECT_EQ(holder.paymentStatusFilter(), "All");
}
