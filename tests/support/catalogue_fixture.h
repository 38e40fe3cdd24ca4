#pragma once

#include "support/user_provider_fixture.h"
#include "support/sync_test_kit.h"
#include "core/models/settings.h"
#include "core/platform/app_paths.h"
#include "core/providers/barcode_provider.h"
#include "core/providers/category_provider.h"
#include "core/providers/low_stock_provider.h"
#include "core/providers/product_provider.h"
#include "core/providers/settings_provider.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_settings_service.h"
#include "core/session_events.h"
#include "core/sync/push_guard.h"

// The catalogue holders in the world they run in: a real database file, the fake vendor service on
// loopback, an online device, a clock held still, and a signed-in user whose rights the test picks.
namespace catalogue_testing {

using namespace session_testing;

inline const QString kProducts = QStringLiteral("/api/v1/products");
inline const QString kCategories = QStringLiteral("/api/v1/categories");
inline const QString kBulk = QStringLiteral("/api/v1/barcodes/bulk");

// Who is signed in when an operation runs.
enum class Signed {
    Owner,
    Granted, // staff with every right of the module asked
    Refused, // staff with the view right only
};

inline Product product(const QString& name, const QString& sku, const QString& category = QStringLiteral("General"),
                       const QString& brand = QStringLiteral("Acme"))
{
    Product made;
    made.name = name;
    made.sku = sku;
    made.category = category;
    made.brand = brand;
    made.unit = QStringLiteral("pc");
    made.createdBy = QStringLiteral("1");
    made.purchasePrice = 10;
    made.salePrice = 15;
    made.createdOn = QDateTime(QDate(2026, 1, 2), QTime(8, 0));
    return made;
}

inline QStringList namesOf(const QList<Product>& products)
{
    QStringList names;
    for (const Product& listed : products)
        names << listed.name;
    return names;
}

// Stores `made` straight in the product store (no holder, no push); its local id.
inline qint64 store(Product made, std::optional<qint64> serverId = std::nullopt)
{
    const qint64 id = await(LocalProductService::instance().addProduct(made));
    if (serverId) {
        await(LocalProductService::instance().updateServerId(id, *serverId));
        await(LocalProductService::instance().updateSyncStatus(id));
    }
    return id;
}

inline std::optional<Product> stored(qint64 id)
{
    return await(LocalProductService::instance().getProductById(id));
}

class CatalogueTest : public UserProviderTestBase
{
protected:
    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        network.report({QStringLiteral("wifi")});
        fake.service().script("POST", "/api/v1/auth/login", 500, R"({"message":"down"})");
        await(LocalProductService::instance().init());
        await(LocalCategoryService::instance().init());
        await(LocalBarcodeService::instance().init());
        signIn(Signed::Owner);
    }

    // Signs in a fresh user of that kind, then stores the token "tok" and forgets the requests made
    // so far. Staff users get, for every module of `modules` (by default the catalogue's), the view
    // right and (granted) all others.
    void signIn(Signed who, const QStringList& modules = {QStringLiteral("products"), QStringLiteral("category"),
                                                          QStringLiteral("barcode")})
    {
        ++m_users;
        const QString email = QStringLiteral("u%1@shop.pk").arg(m_users);
        if (who == Signed::Owner) {
            seedUser(makeUser(email, std::nullopt, "pw", "owner"));
        } else {
            const qint64 id = seedUser(makeUser(email, std::nullopt, "pw", "staff", 1));
            const bool granted = who == Signed::Granted;
            QList<UserPermission> rows;
            for (const QString& module : modules)
                rows << permission(id, module, true, granted, granted, granted);
            await(LocalPermissionService::instance().addPermissionsBulk(rows));
        }
        EXPECT_TRUE(await(users.loginUser(email, "pw", false)));
        // The background sign-in reaches the service, which refuses it; that changes nothing here.
        waitUntil([&] { return !sentTo("POST", "/api/v1/auth/login").isEmpty(); });
        await(TokenStore::setToken(QStringLiteral("tok")));
        fake.service().clearRequests();
    }

    QList<FakeVendorService::Request> catalogueRequests()
    {
        QList<FakeVendorService::Request> found;
        for (const FakeVendorService::Request& request : fake.service().requests()) {
            if (!request.path.startsWith(QStringLiteral("/api/v1/auth")))
                found << request;
        }
        return found;
    }

    void goOffline() { network.report({QStringLiteral("none")}); }

    // Saves a business record with `companyName` and loads it into the settings holder.
    void saveCompanyName(const QString& companyName)
    {
        await(LocalSettingsService::instance().init());
        Settings record;
        record.companyName = companyName;
        await(LocalSettingsService::instance().saveBusiness(record));
        await(settings.loadSettings(true));
    }

    UserProvider users;
    SettingsProvider settings;
    BarcodeProvider barcodes{settings, users};
    ProductProvider products{settings, barcodes, users};

private:
    int m_users = 0;
};

} // namespace catalogue_testing
