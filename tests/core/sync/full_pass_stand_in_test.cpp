// One whole synchronisation pass, with the standard steps, against the local stand-in service.
#include "core/models/cash_transaction.h"
#include "core/models/category.h"
#include "core/models/generated_barcode.h"
#include "core/models/order.h"
#include "core/models/product.h"
#include "core/models/shift_model.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "offline_catalogue_rows.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/stand_in_service.h"
#include "core/sync/barcode_sync.h"
#include "core/sync/cash_transaction_sync.h"
#include "core/sync/category_sync.h"
#include "core/sync/order_sync.h"
#include "core/sync/product_sync.h"
#include "core/sync/shift_sync.h"
#include "core/services/database/database_service.h"
#include "core/services/local_customer_service.h"
#include "core/sync/sync_manager.h"
#include "core/sync/sync_steps.h"
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Runs register, sign-in, offline work and one full flush in order, and expects both the manager
// and the database to count nothing as waiting.
TEST(FullPassStandInTest, APassAfterOfflineWorkLeavesNothingWaiting)
{
    FakeSecretStore secrets;
    FakeConnectivitySource network{{"none"}};
    StandInService standIn;
    // Every later step talks to this service, so the test stops here with its error if it did not
    // start.
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    RemoteUserService users;
    // Registration must come before sign-in, which yields the token that the later pass needs.
    // Both calls work although the network source reports "none".
    const QJsonObject registered =
        await(users.registerToServer("owner@shop.pk", "Shop Owner", "secret-pass", "owner", "owner"));
    ASSERT_TRUE(registered.value("success").toBool());
    const QJsonObject signedIn = await(users.loginFromServer("owner@shop.pk", "secret-pass"));
    const QString token = signedIn.value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    await(TokenStore::setToken(token));

    const QDateTime now = QDateTime::currentDateTimeUtc();
    addOfflineCatalogueRows(now);

    // The shared helper initialises its own stores but not the customer store.
    await(LocalCustomerService::instance().init());
    Customer customer;
    customer.firstName = "Ayesha";
    customer.lastName = "Khan";
    customer.createdOn = now;
    await(LocalCustomerService::instance().addCustomer(customer));
    // The helper adds six rows (category, product, barcode, order, shift and cash movement) and
    // the customer is the seventh, so more than 6 must wait. This proves that the zero at the end
    // is the work of the pass.
    EXPECT_GT(await(DatabaseService::instance().pendingSyncCount()), 6);

    // The network comes up only after the rows are stored, and before the flush that has to send
    // them.
    network.report({"wifi"});
    SyncManager manager(SyncSteps::standard());
    await(manager.flush());
    EXPECT_FALSE(manager.isSyncing());
    EXPECT_EQ(manager.pendingCount(), 0);
    EXPECT_EQ(await(DatabaseService::instance().pendingSyncCount()), 0);
}

} // namespace
