// A family that queues deletes never fills its empty table from the server while one of its
// deletes waits: the server still lists that row, and the fill would bring it back.
#include "support/sync_test_kit.h"
#include "core/sync/category_sync.h"
#include "core/sync/customer_sync.h"
#include "core/sync/product_sync.h"
#include "core/sync/purchase_sync.h"
#include "core/sync/supplier_sync.h"

namespace {

using namespace sync_test;

class FillGuardTest : public SyncTest
{
};

TEST_F(FillGuardTest, NoFillWhileTheFamilysDeleteWaits)
{
    struct Family
    {
        QString entity;
        QString path;
        QCoro::Task<void> (*fill)();
    };
    const QList<Family> families = {
        {"product", "/api/v1/products", &ProductSync::fillIfEmpty},
        {"category", "/api/v1/categories", &CategorySync::fillIfEmpty},
        {"customer", "/api/v1/customers", &CustomerSync::fillIfEmpty},
        {"supplier", "/api/v1/suppliers", &SupplierSync::fillIfEmpty},
        {"purchase", "/api/v1/purchases", &PurchaseSync::fillIfEmpty},
    };
    for (const Family& family : families) {
        fake.service().script("GET", family.path, 200, "[]");
        await(DatabaseService::instance().clearAllData());
        fake.service().clearRequests();

        // Another entity's delete does not hold the fill back.
        const QString other = family.entity == "product" ? "category" : "product";
        await(LocalPendingDeleteService::instance().add(other, 8));
        await(family.fill());
        EXPECT_EQ(sent("GET", family.path).size(), 1) << family.entity.toStdString();

        await(LocalPendingDeleteService::instance().add(family.entity, 9));
        await(family.fill());
        EXPECT_EQ(sent("GET", family.path).size(), 1) << family.entity.toStdString() << ": filled while a delete waits";
    }
}

} // namespace
