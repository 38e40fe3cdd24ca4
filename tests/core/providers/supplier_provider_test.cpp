/*
 * Exercises the supplier holder through loading, adding, editing and deleting, and checks what
 * each step leaves in the holder's lists, in the local rows and in the requests or queued deletes
 * for the server. Tests that need a supplier the server already knows store one through
 * LocalSupplierService and give it a server id before calling the holder. Replies are scripted
 * ahead of the call that fetches them. Going offline first keeps a change local.
 */
#include "core/providers/supplier_provider.h"

#include "support/parties_fixture.h"

namespace {

using namespace parties_testing;

// The last name, phone and creation time are the same for every supplier made here, so a refused
// duplicate can be traced to the e-mail.
Supplier supplierNamed(const QString& firstName, const QString& email, bool active = true)
{
    Supplier made;
    made.firstName = firstName;
    made.lastName = QStringLiteral("Traders");
    made.email = email;
    made.phone = QStringLiteral("0300");
    made.status = active;
    made.createdOn = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    return made;
}

class SupplierProviderTest : public PartiesTest
{
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        await(holder.init());
    }

    SupplierProvider holder{users};
};

} // namespace

TEST_F(SupplierProviderTest, AnEmptyTableFillsOnceAndTheFiltersSurviveReloads)
{
    fake.service().script("GET", "/api/v1/suppliers", 200,
                          R"([{"id":3,"firstName":"Acme","lastName":"Traders","email":"acme@trade.pk","status":1,
                               "createdOn":"2026-01-05T09:00:00.000"},
                              {"id":4,"firstName":"Zed","lastName":"Goods","status":0,
                               "createdOn":"2026-01-06T09:00:00.000"}])");
    // Set before anything is loaded, so the first fill has to apply it: both suppliers are held,
    // but just Zed, with status 0, passes the filter.
    holder.setSelectedStatus(QStringLiteral("Inactive"));
    await(holder.loadSuppliers());
    ASSERT_EQ(holder.suppliers().size(), 2);
    EXPECT_EQ(holder.suppliers().first().serverId, 4) << "newest first";
    ASSERT_EQ(holder.filteredSuppliers().size(), 1);
    EXPECT_EQ(holder.filteredSuppliers().first().firstName, "Zed");

    await(holder.loadSuppliers());
    // Still one request after two loads, because the second finds the table filled.
    EXPECT_EQ(sent("GET", "/api/v1/suppliers").size(), 1);
    EXPECT_EQ(holder.filteredSuppliers().size(), 1);
}

TEST_F(SupplierProviderTest, AKnownEmailIsRefusedBeforeAnythingIsStored)
{
    goOffline();
    ASSERT_TRUE(await(holder.addSupplier(supplierNamed("Acme", "acme@trade.pk"))).has_value());
    EXPECT_EQ(await(holder.addSupplier(supplierNamed("Other", "acme@trade.pk"))), std::nullopt);
    EXPECT_EQ(holder.error(), QStringLiteral("Email already registered"));
    // Only Acme is waiting to be sent, which shows the refused supplier left no row behind.
    EXPECT_EQ(unsyncedCount("suppliers"), 1);
    // Without an e-mail any number may be stored.
    EXPECT_TRUE(await(holder.addSupplier(supplierNamed("B", ""))).has_value());
    EXPECT_TRUE(await(holder.addSupplier(supplierNamed("C", ""))).has_value());
    EXPECT_EQ(holder.suppliers().size(), 3);
}

TEST_F(SupplierProviderTest, AnEditStoresTheGivenFieldsAndPushesAKnownSupplier)
{
    const qint64 id = await(LocalSupplierService::instance().addSupplier(supplierNamed("Acme", "a@t.pk")));
    // With a server id in place the edit goes out as a PUT to that id, 12, and not to the local
    // one.
    await(LocalSupplierService::instance().updateServerId(id, 12));
    fake.service().script("PUT", "/api/v1/suppliers/12", 200, "{}");

    Supplier edited = supplierNamed("Acme", "a@t.pk");
    edited.id = id;
    edited.city = QStringLiteral("Lahore");
    EXPECT_TRUE(await(holder.updateSupplier(edited)));
    EXPECT_EQ(sent("PUT", "/api/v1/suppliers/12").size(), 1);
    EXPECT_EQ(isSynced("suppliers", id), 1);
    EXPECT_EQ(holder.suppliers().first().city, "Lahore");

    // An id that matches no row is refused with a message instead of being added as a new
    // supplier.
    edited.id = id + 50;
    EXPECT_FALSE(await(holder.updateSupplier(edited)));
    EXPECT_EQ(holder.error(), QStringLiteral("Supplier not found"));
}

TEST_F(SupplierProviderTest, ADeleteOfflineQueuesOneSupplierDelete)
{
    const qint64 id = await(LocalSupplierService::instance().addSupplier(supplierNamed("Acme", "")));
    // The queued delete must name this server id, 31, because the local row is gone from the list
    // by then.
    await(LocalSupplierService::instance().updateServerId(id, 31));
    goOffline();
    EXPECT_TRUE(await(holder.deleteSupplier(id)));
    const QList<std::pair<QString, qint64>> expected = {{"supplier", 31}};
    EXPECT_EQ(queuedDeletes(), expected);
    EXPECT_TRUE(holder.suppliers().isEmpty());
}
