#pragma once

#include "support/catalogue_fixture.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_supplier_service.h"

// The customer, supplier and purchase holders in the world they run in: the catalogue's (a real
// database file, the fake vendor service, an online device, a still clock, an owner signed in with
// the token "tok"), with the three registers' stores ready.
namespace parties_testing {

using namespace catalogue_testing;
using namespace sync_test;

inline const QStringList kPartyModules = {QStringLiteral("customers"), QStringLiteral("suppliers"),
                                          QStringLiteral("purchases")};

class PartiesTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        await(LocalCustomerService::instance().init());
        await(LocalSupplierService::instance().init());
        await(LocalPurchaseService::instance().init());
    }

    // A fresh user of that kind, with the view right (and, granted, every other) on the three
    // registers.
    void signInAs(Signed who) { signIn(who, kPartyModules); }

    QList<FakeVendorService::Request> sent(const QString& method, const QString& path) { return sentTo(method, path); }
    void dropToken() { await(TokenStore::clear()); }
};

} // namespace parties_testing
