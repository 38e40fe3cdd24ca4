// Each register's holder refuses a write without the user's right, with the screen's refusal text,
// and leaves every table as it was.
#include "core/providers/customer_provider.h"
#include "core/providers/purchase_provider.h"
#include "core/providers/supplier_provider.h"

#include "support/parties_fixture.h"

namespace {

using namespace parties_testing;

// The three holders share the fixture's users, so one sign-in sets the rights for all of them.
class PartyRightsTest : public PartiesTest
{
protected:
    CustomerProvider customers{users};
    SupplierProvider suppliers{users};
    PurchaseProvider purchases{users};
};

// The table name is pasted into the statement because a name cannot be a bound value, so pass
// fixed names only.
qint64 rowCount(const char* table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}

} // namespace

TEST_F(PartyRightsTest, WritesWithoutTheRightChangeNothing)
{
    goOffline();
    // The rows are seeded through the local services rather than the holders under test, so no
    // holder's right check is involved. The supplier comes before the purchase, which needs its
    // id.
    Customer customer;
    customer.firstName = QStringLiteral("Ali");
    customer.createdOn = QDateTime(QDate(2026, 2, 1), QTime(10, 0));
    const qint64 customerId = await(LocalCustomerService::instance().addCustomer(customer));
    Supplier supplier;
    supplier.firstName = QStringLiteral("Acme");
    supplier.createdOn = customer.createdOn;
    const qint64 supplierId = await(LocalSupplierService::instance().addSupplier(supplier));
    Purchase purchase;
    purchase.supplierId = supplierId;
    purchase.reference = QStringLiteral("PUR-00000001");
    purchase.createdOn = customer.createdOn;
    purchase.purchaseDate = customer.createdOn;
    const qint64 purchaseId = await(LocalPurchaseService::instance().addPurchaseWithItems(purchase));

    signInAs(Signed::Refused);
    goOffline();
    // The edited copies carry the stored ids and a last name that the originals lack, so a write
    // that slipped through would be visible in the row.
    Customer editedCustomer = customer;
    editedCustomer.id = customerId;
    editedCustomer.lastName = QStringLiteral("Changed");
    Supplier editedSupplier = supplier;
    editedSupplier.id = supplierId;
    editedSupplier.lastName = QStringLiteral("Changed");

    struct Case
    {
        const char* refusal;
        std::function<bool()> run;
        // A callable rather than a value, since the error text has to be read after run() has set
        // it.
        std::function<std::optional<QString>()> error;
    };
    const Case cases[] = {
        {"You don't have permission to add customers.",
         [&] { return await(customers.addCustomer(customer)).has_value(); }, [&] { return customers.error(); }},
        {"You don't have permission to edit customers.",
         [&] { return await(customers.updateCustomer(editedCustomer)); }, [&] { return customers.error(); }},
        {"You don't have permission to delete customers.", [&] { return await(customers.deleteCustomer(customerId)); },
         [&] { return customers.error(); }},
        {"You don't have permission to add suppliers.",
         [&] { return await(suppliers.addSupplier(supplier)).has_value(); }, [&] { return suppliers.error(); }},
        {"You don't have permission to edit suppliers.",
         [&] { return await(suppliers.updateSupplier(editedSupplier)); }, [&] { return suppliers.error(); }},
        {"You don't have permission to delete suppliers.", [&] { return await(suppliers.deleteSupplier(supplierId)); },
         [&] { return suppliers.error(); }},
        {"You don't have permission to delete purchases.", [&] { return await(purchases.deletePurchase(purchaseId)); },
         [&] { return purchases.error(); }},
    };
    // One row per table catches both kinds of slip: an add that went through would make it 2, a
    // delete 0. An empty pending_deletes shows that a refused delete was not queued for later
    // either.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.run()) << c.refusal;
        EXPECT_EQ(c.error(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(rowCount("customers"), 1) << c.refusal;
        EXPECT_EQ(rowCount("suppliers"), 1) << c.refusal;
        EXPECT_EQ(rowCount("purchases"), 1) << c.refusal;
        EXPECT_EQ(rowCount("pending_deletes"), 0) << c.refusal;
    }
    // Row counts cannot reveal an edit, so the last names are read back and must still be empty.
    EXPECT_EQ((*await(LocalCustomerService::instance().getCustomerById(customerId))).lastName, "");
    EXPECT_EQ((*await(LocalSupplierService::instance().getSupplierById(supplierId))).lastName, "");

    // Granted staff may.
    signInAs(Signed::Granted);
    goOffline();
    // These are calls that were refused above with the same arguments, so their success shows that
    // the right made the difference and not the input. The supplier goes before the purchase that
    // refers to it, and both deletes must succeed in that order.
    EXPECT_TRUE(await(customers.updateCustomer(editedCustomer)));
    EXPECT_TRUE(await(suppliers.deleteSupplier(supplierId)));
    EXPECT_TRUE(await(purchases.deletePurchase(purchaseId)));
}
