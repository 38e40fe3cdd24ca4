/*
 * Runs product and settings pushes against a local fake service that redirects, stalls or echoes
 * secrets, and checks what the rows and the log hold afterwards. Each test scripts answers on the
 * fake, stores rows through the real local services, awaits a push and reads the rows back. An
 * untouched isSynced and serverId show that a reply was not believed. The fixture's fakes and
 * stored token are shared by the tests, and scripts have to be in place before the push that meets
 * them.
 */
#include "core/models/product.h"
#include "core/services/local_product_service.h"
#include "core/services/local_settings_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/services/server_side_services/rest_client.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"
#include "support/log_capture.h"
#include "core/sync/product_sync.h"
#include "core/sync/push_guard.h"
#include "core/sync/settings_sync.h"
#include "support/sync_test_kit.h"
#include "core/token_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Pushes against a service whose replies must not be trusted: a redirect, a reply that stalls after
// its headers.
class UnsafeReplyPushTest : public ::testing::Test
{
protected:
    // The member fakes are constructed before SetUp runs, so the token and both local services are
    // first used with the fakes in place.
    void SetUp() override
    {
        await(TokenStore::setToken("tok-9"));
        await(LocalProductService::instance().init());
        await(LocalSettingsService::instance().init());
    }

    // A missing row gives a default Product rather than dereferencing an empty optional.
    Product stored(qint64 id) { return await(LocalProductService::instance().getProductById(id)).value_or(Product{}); }

    // The posPin value is one of the strings the log test searches for, so a change here has to be
    // made there too.
    static Settings shopSettings()
    {
        Settings s;
        s.companyName = "Corner Store";
        s.printerType = "80mm Thermal";
        s.currency = "PKR";
        s.taxPercent = 17.0;
        s.posPin = "9876";
        return s;
    }

    // One save per section, matching the four paths in kSections.
    void saveAllSections()
    {
        LocalSettingsService& store = LocalSettingsService::instance();
        await(store.saveBusiness(shopSettings()));
        await(store.saveReceipt(shopSettings()));
        await(store.saveTax(shopSettings()));
        await(store.saveSecurity(shopSettings()));
    }

    // The settings row has to exist, since the result is dereferenced unchecked; call
    // saveAllSections first. A null isSynced counts as 0.
    static int settingsSynced() { return await(LocalSettingsService::instance().getSettings())->isSynced.value_or(0); }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    FakeVendorScope fake;
};

const QString kProducts = QStringLiteral("/api/v1/products");
const QStringList kSections{"/api/v1/settings/business", "/api/v1/settings/receipt", "/api/v1/settings/tax",
                            "/api/v1/settings/security"};

// Five statuses with two targets make ten pushes of one stored product. It can serve them all
// because it has to stay pending: a round that marked it would leave the next with nothing to
// send, and the request count would show it.
TEST_F(UnsafeReplyPushTest, ARedirectedPushMarksNothingAndReachesNoOtherPlace)
{
    FakeVendorService elsewhere;
    // Each reply carries its own id: 99 from the other port, 98 from the same origin, 97 in the
    // redirect itself. A wrongly stored serverId therefore tells which reply was taken.
    elsewhere.script("POST", kProducts, 200, R"({"id": 99})");
    fake.service().script("POST", "/api/v1/elsewhere", 200, R"({"id": 98})");
    const qint64 id = sync_test::addProduct("R1");
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const bool sameOrigin : {false, true}) {
            SCOPED_TRACE(std::to_string(status) + (sameOrigin ? " to the same origin" : " to another port"));
            const QString target = sameOrigin ? fake.service().endpoint() + QStringLiteral("/api/v1/elsewhere")
                                              : elsewhere.endpoint() + kProducts;
            fake.service().script("POST", kProducts,
                                  FakeVendorService::Answer{
                                      status, R"({"id": 97})", 0, "application/json", {{"Location", target.toUtf8()}}});
            fake.service().clearRequests();

            await(ProductSync::push());

            // Requests were cleared for this round, so 1 is the push itself; a redirect followed
            // to the same origin would make it 2.
            EXPECT_EQ(fake.service().requests().size(), 1);
            EXPECT_EQ(stored(id).isSynced, 0);
            EXPECT_FALSE(stored(id).serverId);
        }
    }
    // Never cleared between rounds, so this covers every redirect to the other port.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(UnsafeReplyPushTest, AStalledPushReleasesItsFamilyAndTheNextPassSends)
{
    // Status and body are those of a success, so a push that judged by the status alone would mark
    // its rows.
    FakeVendorService::Answer stalled{200, R"({"id": 90, "success": true})"};
    stalled.stallBody = true;
    const qint64 id = sync_test::addProduct("S1");
    saveAllSections();
    fake.service().script("POST", kProducts, stalled);
    for (const QString& path : kSections)
        fake.service().script("POST", path, stalled);

    // The limit shortened only while the service stalls, so that the stall ends quickly.
    RestClient::instance().setTimeoutMs(300);
    await(ProductSync::push());
    await(SettingsSync::push());
    // The RestClient instance is shared, so the default limit has to return before the second pass
    // and for later tests.
    RestClient::instance().setTimeoutMs(RestClient::kDefaultTimeoutMs);
    EXPECT_EQ(stored(id).isSynced, 0);
    EXPECT_EQ(settingsSynced(), 0);
    // Both family names are free again once the pushes return; the second pass below depends on
    // it.
    EXPECT_FALSE(PushGuard::isRunning("products"));
    EXPECT_FALSE(PushGuard::isRunning("settings"));

    fake.service().script("POST", kProducts, 200, R"({"id": 90})");
    for (const QString& path : kSections)
        fake.service().script("POST", path, 200, R"({"success": true})");
    await(ProductSync::push());
    await(SettingsSync::push());
    EXPECT_EQ(stored(id).isSynced, 1);
    EXPECT_EQ(stored(id).serverId, 90);
    EXPECT_EQ(settingsSynced(), 1);
}

TEST_F(UnsafeReplyPushTest, NoSecretReachesTheLogOfASettingsSaveAndASignIn)
{
    // The service echoes the secrets back, as a first setup's settings reply does.
    const QByteArray echo =
        R"({"success":true,"data":{"companyName":"Corner Store","posPin":"9876","password":"pw-secret-1",)"
        R"("current_password":"pw-old-2","new_password":"pw-new-3","new_password_confirmation":"pw-new-3",)"
        R"("token":"tok-secret-4"}})";
    for (const QString& path : kSections)
        fake.service().script("POST", path, 200, echo);
    fake.service().script("POST", "/api/v1/auth/login", 200,
                          R"({"success":true,"token":"tok-secret-4","user":{"id":1,"email":"o@shop.test"}})");
    // The 422 sends the echoed secrets through the refused path as well as the successful one.
    fake.service().script("POST", "/api/v1/auth/change-password", 422, echo);
    saveAllSections();

    // Capturing starts after the local saves, so only the push, the sign-in and the password
    // change are examined.
    LogCapture log;
    await(SettingsSync::push());
    const QJsonObject signIn = await(RemoteUserService().loginFromServer("o@shop.test", "pw-secret-1"));
    await(RemoteUserService().changePasswordOnServer("pw-old-2", "pw-new-3", "tok-9"));

    // The token still reaches the caller, so its absence from the log does not come from a dropped
    // reply.
    EXPECT_EQ(signIn.value("token").toString(), "tok-secret-4");
    EXPECT_EQ(settingsSynced(), 1);
    EXPECT_TRUE(log.contains("BUSINESS BODY: ")); // the line is written, its secrets masked
    // Plain substring search over each captured line: "9876" inside an unrelated number would fail
    // as well. The last value, "tok-9", is the token stored in SetUp.
    for (const QString& line : log.lines()) {
        for (const char* secret : {"9876", "pw-secret-1", "pw-old-2", "pw-new-3", "tok-secret-4", "tok-9"})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    }
}

} // namespace
