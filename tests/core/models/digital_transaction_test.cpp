/*
 * Checks how a digital transaction is written to a map and read back. One sample transfer serves
 * the round trip and is the base for the refusal cases, which overwrite one entry at a time. Only
 * the account id must be present; other missing fields fall back to defaults, while values of the
 * wrong kind throw.
 */
#include "core/models/date_text.h"
#include "core/models/digital_transaction.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The server id and sync flag are left at their defaults, so the round trip also covers a record
// with no server id. The total is the amount plus the fee, 1000 + 20 = 1020.
DigitalTransaction sampleTransfer()
{
    DigitalTransaction transfer;
    transfer.id = 11;
    transfer.accountId = 2;
    transfer.type = DigitalTransaction::cashOut();
    transfer.amount = 1000;
    transfer.fee = 20;
    transfer.totalAmount = 1020;
    transfer.customerPhone = QStringLiteral("03331234567");
    transfer.description = QStringLiteral("Digital Transfer");
    transfer.paymentMode = QStringLiteral("Account");
    transfer.feePaymentMethod = QStringLiteral("Account");
    transfer.createdOn = QDateTime(QDate(2026, 2, 14), QTime(12, 30));
    return transfer;
}

QVariantMap mapWith(const char* key, const QVariant& value)
{
    QVariantMap map = sampleTransfer().toMap();
    map.insert(QString::fromLatin1(key), value);
    return map;
}

TEST(DigitalTransactionTest, MapRoundTripKeepsEveryField)
{
    const QVariantMap map = sampleTransfer().toMap();
    // Keys come back sorted, and serverId is listed although the sample has none: an unset field
    // still gets its entry.
    EXPECT_EQ(map.keys(),
              QStringList({"accountId", "amount", "createdOn", "customerPhone", "description", "fee",
                           "feePaymentMethod", "id", "isSynced", "paymentMode", "serverId", "totalAmount", "type"}));
    EXPECT_EQ(DigitalTransaction::fromMap(map), sampleTransfer());
}

TEST(DigitalTransactionTest, OnlyTheAccountIsRequired)
{
    const QDateTime before = dates::now();
    const DigitalTransaction transfer = DigitalTransaction::fromMap({{"accountId", qint64(4)}});
    EXPECT_EQ(transfer.accountId, 4);
    // A missing type becomes empty text, whereas the phone, description and both payment fields
    // stay without a value.
    EXPECT_EQ(transfer.type, "");
    EXPECT_EQ(transfer.amount, 0);
    EXPECT_EQ(transfer.fee, 0);
    EXPECT_EQ(transfer.totalAmount, 0);
    EXPECT_EQ(transfer.customerPhone, std::nullopt);
    EXPECT_EQ(transfer.description, std::nullopt);
    EXPECT_EQ(transfer.paymentMode, std::nullopt);
    EXPECT_EQ(transfer.feePaymentMethod, std::nullopt);
    // The missing time is filled with the moment of reading, which must lie between the two clock
    // readings.
    EXPECT_GE(transfer.createdOn, before);
    EXPECT_LE(transfer.createdOn, dates::now());
    EXPECT_EQ(transfer.isSynced, 0);
}

TEST(DigitalTransactionTest, WrongKindsAreRefused)
{
    // An invalid QVariant counts as a missing account id. Amounts are not parsed from text, so
    // "1000" throws and does not become 1000.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"accountId", QVariant()},      {"accountId", QString("2")},   {"amount", QString("1000")},
        {"fee", QString("20")},         {"totalAmount", QString("1")}, {"createdOn", QString("noon")},
        {"customerPhone", qint64(333)}, {"type", qint64(1)},           {"serverId", QString("5")},
    };
    for (const auto& [key, value] : refused)
        EXPECT_THROW(DigitalTransaction::fromMap(mapWith(key, value)), std::exception)
            << key << " = " << value.toString().toStdString();
}

} // namespace
