/*
 * Checks how a digital account is written to a map and read back. The tests share one filled
 * account, and the refusal cases overwrite a single entry of its map. An empty map is accepted and
 * gives defaults, but a value of the wrong kind throws instead of falling back.
 */
#include "core/models/date_text.h"
#include "core/models/digital_account.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DigitalAccount sampleAccount()
{
    DigitalAccount account;
    account.id = 2;
    account.serverId = 20;
    account.bankName = QStringLiteral("EasyWallet");
    account.accountTitle = QStringLiteral("Corner Shop");
    account.accountNumber = QStringLiteral("03451234567");
    account.balance = 5000;
    // Differs from the default of 1, so a status lost on the way through the map would show up in
    // the round trip.
    account.status = 0;
    account.createdOn = QDateTime(QDate(2026, 2, 14), QTime(8, 0, 0, 5));
    account.isSynced = 1;
    return account;
}

// Starts from a valid map, so that the one replaced entry is what a refusal can be traced to.
QVariantMap mapWith(const char* key, const QVariant& value)
{
    QVariantMap map = sampleAccount().toMap();
    map.insert(QString::fromLatin1(key), value);
    return map;
}

TEST(DigitalAccountTest, MapRoundTripKeepsEveryField)
{
    const QVariantMap map = sampleAccount().toMap();
    // QVariantMap keeps its keys sorted, so the expected list must be alphabetical.
    EXPECT_EQ(map.keys(), QStringList({"accountNumber", "accountTitle", "balance", "bankName", "createdOn", "id",
                                       "isSynced", "serverId", "status"}));
    EXPECT_EQ(DigitalAccount::fromMap(map), sampleAccount());
}

TEST(DigitalAccountTest, NothingGivesTheDefaults)
{
    // The default creation time is the moment of reading, so it is checked against a clock reading
    // on either side.
    const QDateTime before = dates::now();
    const DigitalAccount account = DigitalAccount::fromMap({});
    EXPECT_EQ(account.id, std::nullopt);
    EXPECT_EQ(account.serverId, std::nullopt);
    EXPECT_EQ(account.bankName, "");
    EXPECT_EQ(account.accountTitle, "");
    EXPECT_EQ(account.accountNumber, "");
    EXPECT_EQ(account.balance, 0);
    EXPECT_EQ(account.status, 1);
    EXPECT_GE(account.createdOn, before);
    EXPECT_LE(account.createdOn, dates::now());
    EXPECT_EQ(account.isSynced, 0);
}

TEST(DigitalAccountTest, IntegerBalanceReadsAsReal)
{
    EXPECT_DOUBLE_EQ(DigitalAccount::fromMap(mapWith("balance", qint64(1200))).balance, 1200.0);
}

TEST(DigitalAccountTest, WrongKindsAreRefused)
{
    // Kinds widen one way only: balance takes an integer, but isSynced refuses the real 1.0.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"balance", QString("5000")}, {"createdOn", QString("yesterday")},
        {"status", QString("1")},     {"bankName", qint64(5)},
        {"id", QString("2")},         {"isSynced", 1.0},
    };
    for (const auto& [key, value] : refused)
        EXPECT_THROW(DigitalAccount::fromMap(mapWith(key, value)), std::exception) << key;
}

} // namespace
