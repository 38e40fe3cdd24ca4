// A purchase entered with a new supplier reaches the strict stand-in naming the server's records,
// and an empty installation filled from the stand-in gets it back with its lines.
#include "support/parties_fixture.h"
#include "core/services/database/database_service.h"
#include "core/services/local_product_service.h"
#include "core/services/purchase_editor.h"
#include "core/services/server_side_services/remote_purchase_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/sync/product_sync.h"
#include "core/sync/purchase_sync.h"
#include "core/sync/supplier_sync.h"
#include "support/stand_in_service.h"

#include <QJsonArray>

namespace {

using namespace parties_testing;

class PurchaseStandInTest : public PartiesTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first, since the steps below already use what it prepares. A fatal
        // failure in SetUp keeps the test body from running.
        PartiesTest::SetUp();
        ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
        RemoteUserService remote;
        const QJsonObject registered =
            await(remote.registerToServer("owner@buying.pk", "Shop Owner", "Owner-Pass-1", "owner", "buyer"));
        ASSERT_TRUE(registered.value("success").toBool()) << registered.value("message").toString().toStdString();
        const QJsonObject signedIn = await(remote.loginFromServer("owner@buying.pk", "Owner-Pass-1"));
        ASSERT_TRUE(signedIn.value("success").toBool());
        token = signedIn.value("token").toString();
        await(TokenStore::setToken(token));
    }

    StandInService standIn;
    QString token;
};

} // namespace

// Follows one purchase both ways. Outbound, local supplier and product ids must become server ids;
// inbound, those server ids must lead back to local rows in a database that was emptied in
// between.
TEST_F(PurchaseStandInTest, APurchaseWithANewSupplierTravelsByServerIdsAndComesBackWithItsLines)
{
    // Saving offline keeps the new records local, so the purchase push below starts with none of
    // them on the server.
    goOffline();
    Product tea = product(QStringLiteral("Tea"), QStringLiteral("TEA-1"));
    // The new local id is written back because the purchase line and the later lookup both need
    // it.
    tea.id = await(LocalProductService::instance().addProduct(tea));
    QList<PurchaseItem> lines;
    // Quantity and price arrive as text, as typed. 4 at 2.5 gives the line total of 10 that is
    // checked after the refill.
    PurchaseEditor::addLine(lines, tea, QStringLiteral("4"), QStringLiteral("2.5"));
    PurchaseForm form;
    // No supplier of this name has been stored by the test. Saving creates one, which is read back
    // below as the first supplier.
    form.supplierText = QStringLiteral("Fresh Farms");
    form.dateText = QStringLiteral("07/03/2026");
    form.lines = lines;
    const PurchaseEditor::SaveOutcome saved = await(PurchaseEditor::save(form, std::nullopt, users));
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();

    network.report({QStringLiteral("wifi")});
    // Only the purchase push is called, yet the supplier and the product must have server ids
    // afterwards, so it has to send them first.
    await(PurchaseSync::push());
    EXPECT_EQ(unsyncedCount("purchases"), 0);
    const Supplier supplier = await(LocalSupplierService::instance().getAllSuppliers()).first();
    const Product sentTea = *await(LocalProductService::instance().getProductById(*tea.id));
    // Both ids are dereferenced in the comparisons below, so their absence must end the test here.
    ASSERT_TRUE(supplier.serverId.has_value());
    ASSERT_TRUE(sentTea.serverId.has_value());

    const QJsonArray held = await(RemotePurchaseService::getPurchases(token));
    ASSERT_EQ(held.size(), 1);
    const QJsonObject purchase = held.at(0).toObject();
    EXPECT_EQ(purchase.value("supplierId").toInteger(), *supplier.serverId);
    ASSERT_EQ(purchase.value("items").toArray().size(), 1);
    EXPECT_EQ(purchase.value("items").toArray().at(0).toObject().value("productId").toInteger(), *sentTea.serverId);

    // A new installation of the same shop fills its empty tables from the stand-in.
    await(DatabaseService::instance().clearAllData());
    // Products and suppliers are filled before purchases. A purchase from the server names them by
    // server id, and that id can only be matched to a row already stored locally.
    await(ProductSync::fillIfEmpty());
    await(SupplierSync::fillIfEmpty());
    await(PurchaseSync::fillIfEmpty());
    const QList<Purchase> filled = await(LocalPurchaseService::instance().getAllPurchases());
    ASSERT_EQ(filled.size(), 1);
    // The form was given no reference, so this is the one generated on saving, and it must survive
    // the round trip.
    EXPECT_EQ(filled.first().reference, "PUR-00000001");
    ASSERT_EQ(filled.first().items.size(), 1);
    const PurchaseItem line = filled.first().items.first();
    EXPECT_EQ(line.productName, "Tea");
    EXPECT_EQ(line.quantity, 4);
    EXPECT_DOUBLE_EQ(line.totalCost, 10);
    // The line holds a local product id. Looking it up and comparing server ids proves the link
    // without assuming that the local id is the same as before the tables were cleared.
    const std::optional<Product> localTea = await(LocalProductService::instance().getProductById(line.productId));
    ASSERT_TRUE(localTea.has_value());
    EXPECT_EQ(localTea->serverId, sentTea.serverId);
    const std::optional<Supplier> localSupplier =
        await(LocalSupplierService::instance().getSupplierById(filled.first().supplierId));
    ASSERT_TRUE(localSupplier.has_value());
    EXPECT_EQ(localSupplier->firstName, "Fresh Farms");
}
