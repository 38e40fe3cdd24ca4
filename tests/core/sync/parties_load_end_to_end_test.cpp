// Rows of every customer, supplier, purchase, employee, user, SIM, package and digital banking
// family made while offline, pushed to the local stand-in vendor service.
#include "support/sync_test_kit.h"
#include "core/platform/preferences.h"
#include "core/services/local_customer_service.h"
#include "core/services/local_digital_banking_service.h"
#include "core/services/local_employee_service.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_purchase_service.h"
#include "core/services/local_service_module_service.h"
#include "core/services/local_supplier_service.h"
#include "core/services/local_user_service.h"
#include "core/services/server_side_services/remote_customer_service.h"
#include "core/services/server_side_services/remote_purchase_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "support/stand_in_service.h"
#include "core/sync/customer_sync.h"
#include "core/sync/digital_banking_sync.h"
#include "core/sync/employee_sync.h"
#include "core/sync/pending_sub_user_password.h"
#include "core/sync/purchase_sync.h"
#include "core/sync/service_module_sync.h"
#include "core/sync/supplier_sync.h"
#include "core/sync/user_sync.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace sync_test;

// One fixed local time for the dated rows, so the data does not depend on when the test runs.
const QDateTime kMorning(QDate(2026, 3, 9), QTime(9, 0));

// The owner registered on the stand-in and signed in here: its token stored, its row local.
qint64 signInOwner(RemoteUserService& remote)
{
    const QJsonObject registered =
        await(remote.registerToServer("owner@parties.pk", "Shop Owner", "Owner-Pass-1", "owner", "owner"));
    // Non-fatal checks are used because the fatal gtest assertions can only return from a void
    // function, and this one returns an id. A failed registration is therefore reported while the
    // remaining steps still run.
    EXPECT_TRUE(registered.value("success").toBool()) << registered.value("message").toString().toStdString();
    const QJsonObject signedIn = await(remote.loginFromServer("owner@parties.pk", "Owner-Pass-1"));
    EXPECT_TRUE(signedIn.value("success").toBool()) << signedIn.value("message").toString().toStdString();
    // The pushes and the final read both depend on this token, so sign-in has to happen while the
    // network is still up.
    await(TokenStore::setToken(signedIn.value("token").toString()));

    User owner;
    // The server's id sits inside the nested user object of the login answer, not at its top
    // level.
    owner.serverId = signedIn.value("user").toObject().value("id").toInteger();
    owner.name = "Shop Owner";
    owner.email = "owner@parties.pk";
    owner.password = "Owner-Pass-1";
    owner.role = "owner";
    // Marks the owner as already known to the server. Without this the test would count two
    // unsynced users after the offline push instead of the cashier alone.
    owner.isSynced = 1;
    await(LocalUserService::instance().registerUser(owner));
    // The owner is the only local user at this point, so the first row is the one just registered.
    // The local id read here differs in role from the server id set above: local rows refer to
    // their owner by the local one.
    const qint64 id = *await(LocalUserService::instance().getAllUsers()).first().id;
    Preferences::setValue("current_user_id", id);
    return id;
}

// Fills one row per family, with parents stored before the rows that refer to them. The links use
// the local ids returned by the add calls, since none of these records has a server id yet;
// turning them into server ids is left to the pushes.
void storeOfflineRows(qint64 ownerId)
{
    Customer customer;
    customer.firstName = "Ali";
    customer.lastName = "Khan";
    customer.phone = "0300-1234567";
    customer.createdOn = kMorning;
    await(LocalCustomerService::instance().addCustomer(customer));

    Supplier supplier;
    supplier.firstName = "Acme";
    supplier.email = QStringLiteral("acme@trade.pk");
    supplier.createdOn = kMorning;
    // Kept for the purchase below, which names its supplier by local id.
    const qint64 supplierId = await(LocalSupplierService::instance().addSupplier(supplier));

    Employee employee;
    employee.firstName = "Hina";
    employee.lastName = "Raza";
    employee.email = "hina@parties.pk";
    employee.contactNumber = "0300-7654321";
    employee.empCode = "E-1";
    employee.joiningDate = kMorning;
    employee.designation = QStringLiteral("Cashier");
    employee.createdOn = kMorning;
    await(LocalEmployeeService::instance().addEmployee(employee));

    Purchase purchase;
    purchase.supplierId = supplierId;
    purchase.supplierName = "Acme";
    purchase.purchaseDate = kMorning;
    purchase.reference = "PUR-0001";
    PurchaseItem tea;
    // The purchase push sends the product first, so the line can name it by its server id.
    tea.productId = addProduct(QStringLiteral("TEA"));
    tea.productName = "Tea";
    tea.quantity = 4;
    tea.purchasePrice = 250;
    tea.unitCost = 250;
    tea.totalCost = 1000;
    // The same line is entered twice. Each is 4 at 250, which makes 1000, so the subtotal is 2000;
    // nothing has been paid, so the full 2000 is due.
    purchase.items = {tea, tea};
    purchase.subtotal = 2000;
    purchase.totalAmount = 2000;
    purchase.dueAmount = 2000;
    purchase.createdOn = kMorning;
    await(LocalPurchaseService::instance().addPurchaseWithItems(purchase));

    User cashier;
    cashier.parentId = ownerId;
    cashier.name = "Counter Cashier";
    cashier.email = "cashier@parties.pk";
    cashier.password = "Cashier-Pass-1";
    cashier.role = "staff";
    await(LocalUserService::instance().registerUser(cashier));
    // Reads the cashier's local id by logging in locally with the same credentials. Both the
    // returned user and its id are dereferenced unchecked, so the registration above must have
    // succeeded.
    const qint64 cashierId =
        *(*await(LocalUserService::instance().loginUser("cashier@parties.pk", "Cashier-Pass-1"))).id;
    // The permission links two local user ids, the owner and the cashier, so it can only be built
    // once both rows exist.
    UserPermission sell;
    sell.ownerId = ownerId;
    sell.subUserId = cashierId;
    sell.module = "pos";
    sell.canView = true;
    sell.canAdd = true;
    await(LocalPermissionService::instance().addPermissionsBulk({sell}));
    // Keeps the password under the cashier's local id until the user push. The test later checks
    // both that the cashier can log in on the server with it and that no pending key is left
    // behind.
    await(PendingSubUserPassword::keep(cashierId, "Cashier-Pass-1"));

    Sim sim;
    sim.name = "Jazz";
    sim.balance = 10000;
    sim.loadAmount = 10000;
    // The sale price is the load plus the margin: 10000 + 250 = 10250.
    sim.salePrice = 10250;
    sim.margin = 250;
    sim.createdOn = kMorning;
    const qint64 simId = await(LocalServiceModuleService::instance().addSim(sim));
    SimPackage weekly;
    weekly.name = "Weekly";
    weekly.price = 500;
    // The package belongs to the SIM just stored, so the SIM has to be added first to have an id.
    weekly.simId = simId;
    weekly.createdOn = kMorning;
    await(LocalServiceModuleService::instance().addPackage(weekly));

    DigitalAccount wallet;
    wallet.bankName = "EasyPay";
    wallet.accountTitle = "Shop Wallet";
    wallet.accountNumber = "0345-1112223";
    wallet.balance = 5000;
    wallet.createdOn = kMorning;
    const qint64 walletId = await(LocalDigitalBankingService::instance().addAccount(wallet));
    DigitalTransaction cashIn;
    // Ties the transaction to the wallet's local id, so the account row must be in place before
    // the transaction is processed.
    cashIn.accountId = walletId;
    cashIn.type = DigitalTransaction::cashIn();
    cashIn.amount = 1000;
    cashIn.totalAmount = 1000;
    cashIn.customerPhone = QStringLiteral("0311-5556667");
    cashIn.paymentMode = QStringLiteral("Account");
    cashIn.feePaymentMethod = QStringLiteral("Cash");
    cashIn.createdOn = kMorning;
    await(LocalDigitalBankingService::instance().processTransaction(cashIn));
}

// Runs the whole path in order: sign in online, create rows offline, show that a push sends
// nothing yet, reconnect, push each family, then ask the server what it holds. Local marks alone
// could be wrong, so the last step reads back through the remote services.
TEST(PartiesLoadEndToEndTest, EveryRowMadeOfflineReachesTheStandIn)
{
    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    StandInService standIn;
    ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
    await(LocalCustomerService::instance().init());
    await(LocalSupplierService::instance().init());
    await(LocalEmployeeService::instance().init());
    await(LocalPurchaseService::instance().init());
    await(LocalProductService::instance().init());
    await(LocalUserService::instance().init());
    await(LocalPermissionService::instance().init());

    RemoteUserService remote;
    const qint64 ownerId = signInOwner(remote);

    network.report({"none"});
    storeOfflineRows(ownerId);
    // These offline pushes must leave their rows waiting. The counts of 1 below also show that the
    // rows were stored at all, so the zeros checked later cannot come from empty tables.
    await(CustomerSync::push());
    await(UserSync::push());
    EXPECT_EQ(unsyncedCount("customers"), 1);
    EXPECT_EQ(unsyncedCount("users"), 1);

    network.report({"wifi"});
    // Suppliers go before purchases, accounts before transactions and SIMs before packages, so
    // that a record has its server id by the time a dependent row names it.
    await(CustomerSync::push());
    await(SupplierSync::push());
    await(EmployeeSync::push());
    await(PurchaseSync::push());
    await(DigitalBankingSync::pushAccounts());
    await(DigitalBankingSync::pushTransactions());
    await(ServiceModuleSync::pushSims());
    await(ServiceModuleSync::pushPackages());
    await(UserSync::push());

    // The table name is printed with each failure, since one loop covers nine tables.
    for (const char* table : {"customers", "suppliers", "employees", "purchases", "users", "sims", "sim_packages",
                              "digital_accounts", "digital_transactions"})
        EXPECT_EQ(unsyncedCount(table), 0) << table;
    // A password kept for a new sub-user must not outlive the push that delivered it.
    for (const QString& key : secrets.secrets.keys())
        EXPECT_FALSE(key.startsWith("pending_password_")) << key.toStdString();

    // What the server now holds.
    const QString token = *await(TokenStore::getToken());
    EXPECT_EQ(await(RemoteCustomerService::getCustomers(token)).size(), 1);
    // Only one purchase may exist on the server, and its reference ties it to the row made
    // offline.
    const QJsonArray purchases = await(RemotePurchaseService::getPurchases(token));
    ASSERT_EQ(purchases.size(), 1);
    EXPECT_EQ(purchases.at(0).toObject().value("reference").toString(), "PUR-0001");
    // A login with the password chosen offline shows that the account and its usable password both
    // reached the server, which the sync mark alone would not prove.
    const QJsonObject cashier = await(remote.loginFromServer("cashier@parties.pk", "Cashier-Pass-1"));
    EXPECT_TRUE(cashier.value("success").toBool()) << cashier.value("message").toString().toStdString();
}

} // namespace
