// The finance, shift, settings and permission calls against the strict stand-in service: every body
// the client builds must be one the service takes, amounts of any size included.
#include "core/models/number_text.h"
#include "core/models/settings.h"
#include "core/models/user_permission.h"
#include "core/services/server_side_services/remote_cash_transcation_service.h"
#include "core/services/server_side_services/remote_digital_banking_service.h"
#include "core/services/server_side_services/remote_permission_service.h"
#include "core/services/server_side_services/remote_service_module_service.h"
#include "core/services/server_side_services/remote_setting_service.h"
#include "core/services/server_side_services/remote_shifts_service.h"
#include "core/services/server_side_services/remote_user_service.h"
#include "support/await.h"
#include "support/stand_in_service.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

class StrictStandInCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(standIn.endpoint().isEmpty()) << standIn.error().toStdString();
        ASSERT_TRUE(await(users.registerToServer("owner@shop.pk", "Shop Owner", "secret-pass", "owner", "owner"))
                        .value("success")
                        .toBool());
        token = await(users.loginFromServer("owner@shop.pk", "secret-pass")).value("token").toString();
        ASSERT_FALSE(token.isEmpty());
    }

    StandInService standIn;
    RemoteUserService users;
    QString token;
};

TEST_F(StrictStandInCallsTest, SimsPackagesAccountsAndTransfersCarryLargeAmountsAsPlainText)
{
    RemoteServiceModuleService::SimValues sim;
    sim.name = "Jazz";
    sim.number = "03001234567";
    sim.balance = numbers::toText(1000000);
    sim.loadAmount = numbers::toText(100000);
    sim.salePrice = numbers::toText(102500.75);
    sim.margin = numbers::toText(2500.75);
    const QJsonObject createdSim = await(RemoteServiceModuleService::createSim(sim, token));
    ASSERT_TRUE(createdSim.value("id").isDouble()) << createdSim.value("message").toString().toStdString();
    const qint64 simId = createdSim.value("id").toInteger();
    sim.balance = numbers::toText(1e12);
    EXPECT_TRUE(await(RemoteServiceModuleService::updateSim(simId, sim, token)));

    RemoteServiceModuleService::PackageValues package{"Monthly", numbers::toText(500000), std::nullopt,
                                                      QString::number(simId)};
    const QJsonObject createdPackage = await(RemoteServiceModuleService::createPackage(package, token));
    EXPECT_TRUE(createdPackage.value("id").isDouble()) << createdPackage.value("message").toString().toStdString();

    RemoteDigitalBankingService::AccountValues account{"Meezan", "Shop", "0101", numbers::toText(250000)};
    const QJsonObject createdAccount = await(RemoteDigitalBankingService::createAccount(account, token));
    const qint64 accountId = createdAccount.value("id").toInteger();
    ASSERT_GT(accountId, 0);
    EXPECT_TRUE(await(RemoteDigitalBankingService::updateAccount(accountId, account, "1", token)));

    RemoteDigitalBankingService::TransactionValues transfer;
    transfer.accountId = QString::number(accountId);
    transfer.type = "cash_in";
    transfer.amount = numbers::toText(100000);
    transfer.fee = numbers::toText(250);
    transfer.totalAmount = numbers::toText(100250);
    transfer.customerPhone = "03009876543";
    const QJsonObject sent = await(RemoteDigitalBankingService::createTransaction(transfer, token));
    EXPECT_EQ(sent.value("success"), QJsonValue(true));

    const QJsonArray sims = await(RemoteServiceModuleService::getSims(token));
    ASSERT_EQ(sims.size(), 1);
    EXPECT_DOUBLE_EQ(sims.at(0).toObject().value("balance").toDouble(), 1e12);
}

TEST_F(StrictStandInCallsTest, ShiftsCashSettingsAndPermissionsAreTakenAsSent)
{
    EXPECT_TRUE(await(RemoteShiftService::openShift(100000, token)).value("id").isDouble());
    EXPECT_EQ(await(RemoteShiftService::closeShift(150000.5, 250000.5, token)).value("success"), QJsonValue(true));
    EXPECT_TRUE(await(RemoteCashTransactionService::createCashTransaction("cash_in", 100000, std::nullopt, token))
                    .value("id")
                    .isDouble());

    Settings settings;
    settings.companyName = "Corner Shop";
    settings.printerType = "thermal";
    settings.showLogo = true;
    settings.currency = "Rs";
    settings.taxPercent = 17.5;
    settings.enableTax = true;
    settings.posPin = "9876";
    EXPECT_TRUE(await(RemoteSettingsService::saveBusiness(settings, token)));
    EXPECT_TRUE(await(RemoteSettingsService::saveReceipt(settings, token)));
    EXPECT_TRUE(await(RemoteSettingsService::saveTax(settings, token)));
    EXPECT_TRUE(await(RemoteSettingsService::saveSecurity(settings, token)));
    const std::optional<Settings> stored = await(RemoteSettingsService::getSettings(token));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->companyName, settings.companyName);
    EXPECT_EQ(stored->taxPercent, settings.taxPercent);

    const QJsonObject staff =
        await(users.registerToServer("staff@shop.pk", "Sam", "secret-pass", "staff", "sam", std::nullopt, token));
    ASSERT_TRUE(staff.value("success").toBool()) << staff.value("message").toString().toStdString();
    UserPermission sales;
    sales.module = "sales";
    sales.canView = true;
    const qint64 staffId = staff.value("user").toObject().value("id").toInteger();
    EXPECT_EQ(await(RemotePermissionService::createPermissions(QList<UserPermission>{sales}, staffId, token))
                  .value("success"),
              QJsonValue(true));
}

} // namespace
