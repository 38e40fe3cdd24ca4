// Every catalogue and point-of-sale family pushed to the local stand-in vendor service.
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
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Runs the whole path against a service that really answers, with an account, a login and a token,
// instead of scripted replies. It covers six kinds of rows in one go, so a failure here while the
// single sync tests pass points to a disagreement over the requests or replies themselves.
TEST(CatalogueSyncStandInTest, RowsCreatedOfflineAreAllSynchronisedByThePush)
{
    FakeSecretStore secrets;
    // Starts without a connection so that the rows below are created offline.
    FakeConnectivitySource network{{"none"}};
    StandInService standIn;
    // Nothing after this can work without a running service, so the test stops here and shows the
    // service's own error.
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    RemoteUserService users;
    const QJsonObject registered =
        await(users.registerToServer("owner@shop.pk", "Shop Owner", "secret-pass", "owner", "owner"));
    ASSERT_TRUE(registered.value("success").toBool());
    // Registration comes first because the login needs an existing account; the login then
    // supplies the token that the pushes require.
    const QJsonObject signedIn = await(users.loginFromServer("owner@shop.pk", "secret-pass"));
    const QString token = signedIn.value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    await(TokenStore::setToken(token));

    // Has to happen before the network is reported as available, or the rows would not count as
    // created offline.
    addOfflineCatalogueRows(QDateTime::currentDateTimeUtc());

    network.report({"wifi"});
    // Each push is awaited before the next begins, so the families are sent one after another and
    // never overlap.
    await(CategorySync::push());
    await(ProductSync::push());
    await(BarcodeSync::push());
    await(OrderSync::push());
    await(ShiftSync::push());
    await(CashTransactionSync::push());

    // Each service lists the rows still waiting, so an empty list for each of the six means that
    // no row was refused or skipped.
    EXPECT_TRUE(await(LocalCategoryService::instance().getUnsyncedCategories()).isEmpty());
    EXPECT_TRUE(await(LocalProductService::instance().getUnsyncedProducts()).isEmpty());
    EXPECT_TRUE(await(LocalBarcodeService::instance().getUnsyncedBarcodes()).isEmpty());
    EXPECT_TRUE(await(OrderService::instance().getUnsyncedOrders()).isEmpty());
    EXPECT_TRUE(await(LocalShiftService::instance().getUnsyncedShifts()).isEmpty());
    EXPECT_TRUE(await(LocalCashTransactionService::instance().getUnsynced()).isEmpty());
}

} // namespace
