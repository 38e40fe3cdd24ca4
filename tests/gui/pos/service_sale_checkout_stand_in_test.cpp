// A service sale from end to end on a real database: lines made by the service-sale dialog driven
// offscreen go into the cart, checkout stores them (or nothing), and a synchronisation pass against
// the strict stand-in uploads the sale with its transfer and marks both.
#include "core/providers/digital_banking_provider.h"
#include "core/providers/pos_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/services/local_customer_service.h"
#include "core/services/server_side_services/remote_order_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "core/services/server_side_services/rest_client.h"
#include "core/sync/sync_manager.h"
#include "core/sync/sync_steps.h"
#include "core/token_store.h"
#include "gui/pos/service_sale_dialog.h"
#include "support/checkout_shop.h"
#include "support/gui/drawer_fixture.h"
#include "support/mobile_load_records.h"
#include "support/stand_in_service.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace drawer_testing;

class ServiceSaleStandInTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
        userId = signIn();
        await(LocalServiceModuleService::instance().init());
        await(LocalDigitalBankingService::instance().init());
        await(LocalCustomerService::instance().init());
        checkout_shop::openShift(userId);
    }

    // Stores a SIM with its id left unset; the dialog sees it only after sellThroughDialog reloads
    // the holders.
    void addSim(const QString& name, double balance)
    {
        Sim sim;
        sim.name = name;
        sim.balance = balance;
        sim.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
        await(LocalServiceModuleService::instance().addSim(sim));
    }

    // Opens the point of sale's launcher in `mode` over freshly loaded holders, lets `fill` type
    // into the dialog and adds its line to the cart.
    void sellThroughDialog(ServiceMode mode, const std::function<void(ServiceSaleDialog*)>& fill)
    {
        ServiceModuleProvider& sims = app.context.serviceModule();
        DigitalBankingProvider& accounts = app.context.digitalBanking();
        // The launcher is handed the holders, not the database, so rows stored since the last call
        // must be loaded before it opens.
        await(sims.loadSims());
        await(sims.loadPackages());
        await(accounts.loadAccounts());
        // Counting from the size before the sale lets a test call this repeatedly: two calls take
        // the cart from 0 to 1 and then to 2.
        const qsizetype before = app.context.pos().cartItems().size();
        ServiceSaleDialog::openForCart(window.get(), sims, accounts, app.context.pos(), mode);
        ServiceSaleDialog* dialog = shown<ServiceSaleDialog>();
        // A failed assertion here returns from this helper alone; the calling test goes on to its
        // own checks.
        ASSERT_NE(dialog, nullptr);
        fill(dialog);
        click(dialog->addButton());
        ASSERT_TRUE(gone<ServiceSaleDialog>());
        ASSERT_EQ(app.context.pos().cartItems().size(), before + 1);
    }

    // Reads the first value of the statement as an integer; a NULL or non-numeric value reads as
    // 0.
    static qint64 count(const QString& statement) { return checkout_shop::valueOf(statement).toLongLong(); }

    // Whole cents make the comparison exact where a stored double might not be: 500 becomes 50000.
    // There is no WHERE or SUM, so it suits a table holding one row, as in both tests.
    static qint64 cents(const QString& table)
    {
        return count(QStringLiteral("SELECT CAST(ROUND(balance * 100) AS INTEGER) FROM %1").arg(table));
    }

    // Signs the owner up on the stand-in and keeps its token, as a sign-in online would.
    void signInOnline()
    {
        // Registration must come first, since the login uses the same address and password. The
        // token is taken from the login reply and kept twice: in TokenStore for the application's
        // own code, and in the member for the requests this test sends itself.
        RemoteUserService remote;
        const QJsonObject registered =
            await(remote.registerToServer("owner@services.pk", "Shop Owner", "Owner-Pass-1", "owner", "services"));
        ASSERT_TRUE(registered.value("success").toBool()) << registered.value("message").toString().toStdString();
        const QJsonObject signedIn = await(remote.loginFromServer("owner@services.pk", "Owner-Pass-1"));
        ASSERT_TRUE(signedIn.value("success").toBool());
        token = signedIn.value("token").toString();
        await(TokenStore::setToken(token));
    }

    StandInService standIn;
    qint64 userId = 0;
    QString token;
};

// Each load of 300 fits the balance of 500, so the dialog accepts both lines. Only their sum, 300
// + 300 = 600, exceeds it, so checkout has to add up the loads of one SIM across the cart.
TEST_F(ServiceSaleStandInTest, TwoLoadsBeyondTheSimBalanceStoreNothing)
{
    addSim(QStringLiteral("SIM-A"), 500);
    for (int i = 0; i < 2; ++i)
        sellThroughDialog(ServiceMode::easyLoad, [](ServiceSaleDialog* d) { retype(d->amountField(), "300"); });

    PosProvider& pos = app.context.pos();
    EXPECT_FALSE(await(pos.placeOrder(userId)).has_value());
    EXPECT_EQ(pos.error(), "Insufficient SIM balance for SIM-A. Required: Rs. 600, Available: Rs. 500");
    EXPECT_EQ(pos.cartItems().size(), 2) << "the cart stays";
    // A refused checkout must leave no partial sale: no order, no order line, no service
    // transaction, and the SIM still at 500 * 100 = 50000 cents.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orders"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM order_lines"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM service_transactions"), 0);
    EXPECT_EQ(cents("sims"), 50000);
}

TEST_F(ServiceSaleStandInTest, ACashOutPaidFromTheAccountIsStoredThenUploadedAndMarked)
{
    mobile_load_records::storeAccount(QStringLiteral("Meezan"), 1000);
    Customer walkIn;
    walkIn.firstName = QStringLiteral("Ayesha");
    // This number differs from the one typed into the dialog, so the stored transfer shows which
    // of the two was used.
    walkIn.phone = QStringLiteral("0311-1111111");
    walkIn.createdOn = QDateTime(QDate(2026, 2, 1), QTime(9, 0));
    // The new row's id is put back into the customer before it goes to the cart, so the sale
    // refers to the stored customer.
    walkIn.id = await(LocalCustomerService::instance().addCustomer(walkIn));
    PosProvider& pos = app.context.pos();
    pos.setCustomer(walkIn);

    // No account is chosen here: cash-out mode has to preselect the stored one, or the dialog
    // would refuse the line and stay open. The fee button puts the 20 fee into the account instead
    // of the cash drawer.
    sellThroughDialog(ServiceMode::digitalCashOut, [](ServiceSaleDialog* d) {
        retype(d->amountField(), "1000");
        retype(d->feeField(), "20");
        click(d->feeAccountButton());
        retype(d->phoneField(), "0300-7654321");
    });
    const std::optional<Order> order = await(pos.placeOrder(userId));
    ASSERT_TRUE(order.has_value()) << pos.error().value_or(QString()).toStdString();
    EXPECT_EQ(cents("digital_accounts"), 2000) << "1000 - 1000 paid out + 20 fee kept in the account";
    EXPECT_EQ(count("SELECT COUNT(*) FROM orders"), 1);
    ASSERT_EQ(count("SELECT COUNT(*) FROM digital_transactions"), 1);
    EXPECT_EQ(checkout_shop::valueOf("SELECT customerPhone FROM digital_transactions").toString(), "0300-7654321")
        << "the phone typed with the transfer wins over the customer's";
    EXPECT_EQ(checkout_shop::valueOf("SELECT type FROM digital_transactions").toString(), "Cash Out");
    // The fee is stored apart from the amount: 20 * 100 = 2000 cents.
    EXPECT_EQ(count("SELECT CAST(ROUND(fee * 100) AS INTEGER) FROM digital_transactions"), 2000);

    // Going online only after the local checks shows that the sale was stored without a server
    // session. The token must be in place before the flush, which uploads on the owner's behalf.
    signInOnline();
    network.report({QStringLiteral("wifi")});
    SyncManager manager(SyncSteps::standard());
    await(manager.flush());
    // Order, transfer and account are marked separately, so each table is checked. The account
    // also needs its serverId, which the comparison at the end of the test relies on.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orders WHERE isSynced = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM digital_transactions WHERE isSynced = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM digital_accounts WHERE isSynced = 1 AND serverId IS NOT NULL"), 1);

    // The local marks say only what the client believes, so the records are now read back from the
    // server.
    const QJsonArray orders = await(RemoteOrderService::getOrders(token));
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders.at(0).toObject().value("orderNumber").toString(), order->orderNumber);
    const RestReply reply =
        await(RestClient::instance().send("GET", QStringLiteral("/finance/digital-transactions"), std::nullopt, token));
    ASSERT_EQ(reply.status, 200);
    const QJsonArray transfers = reply.jsonArray();
    ASSERT_EQ(transfers.size(), 1);
    const QJsonObject transfer = transfers.at(0).toObject();
    EXPECT_EQ(transfer.value("type").toString(), "Cash Out");
    EXPECT_EQ(transfer.value("customerPhone").toString(), "0300-7654321");
    // Local and server ids are separate, so the uploaded transfer must name the account by its
    // server id. Going through QVariant reads the id whether the JSON holds a number or a numeric
    // string.
    EXPECT_EQ(transfer.value("accountId").toVariant().toLongLong(), count("SELECT serverId FROM digital_accounts"));
}

} // namespace
