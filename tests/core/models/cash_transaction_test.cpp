/*
 * Checks how a cash movement is turned into a row map and read back, and how lenient that reading
 * is. One complete sample serves as the base, and most tests replace or remove a single key, so a
 * different result can be traced to that key. The amount accepts several kinds of value, while
 * other fields refuse the wrong kind by throwing.
 */
#include "core/models/cash_transaction.h"
#include "core/models/date_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CashTransaction sampleMovement()
{
    CashTransaction movement;
    movement.id = 5;
    movement.serverId = 70;
    movement.type = QStringLiteral("cash_out");
    movement.amount = 250.75;
    movement.note = QStringLiteral("change for the float");
    // The 300 milliseconds are there so that a row text which drops fractions of a second is
    // noticed.
    movement.createdOn = QDateTime(QDate(2026, 2, 3), QTime(11, 20, 0, 300));
    movement.isSynced = 1;
    return movement;
}

TEST(CashTransactionModelTest, RowRoundTrip)
{
    const QVariantMap row = sampleMovement().toMap();
    EXPECT_EQ(row.size(), 7);
    EXPECT_EQ(row.value("createdOn").toString(), "2026-02-03T11:20:00.300");
    EXPECT_EQ(CashTransaction::fromMap(row), sampleMovement());

    // Unset optional fields must survive the trip as unset; the note is written as a null value.
    CashTransaction bare = sampleMovement();
    bare.note.reset();
    bare.serverId.reset();
    EXPECT_TRUE(bare.toMap().value("note").isNull());
    EXPECT_EQ(CashTransaction::fromMap(bare.toMap()), bare);
}

TEST(CashTransactionModelTest, AmountReading)
{
    struct Case
    {
        const char* label;
        QVariant value;
        double expected;
    };
    // Numeric text is parsed, and text that is no number counts as 0, as do null and a missing
    // key.
    const std::vector<Case> cases = {
        {"real", 12.5, 12.5},
        {"integer", qint64(7), 7},
        {"text 12.5", QString("12.5"), 12.5},
        {"text abc", QString("abc"), 0},
        {"empty text", QString(""), 0},
        {"null", QVariant(), 0},
    };
    for (const auto& c : cases) {
        QVariantMap row = sampleMovement().toMap();
        row.insert("amount", c.value);
        EXPECT_DOUBLE_EQ(CashTransaction::fromMap(row).amount, c.expected) << c.label;
    }
    QVariantMap missing = sampleMovement().toMap();
    missing.remove("amount");
    EXPECT_EQ(CashTransaction::fromMap(missing).amount, 0);

    // A boolean or a list is not read as 0 but throws.
    for (const QVariant& refused : {QVariant(true), QVariant(QVariantList{1})}) {
        QVariantMap row = sampleMovement().toMap();
        row.insert("amount", refused);
        EXPECT_THROW(CashTransaction::fromMap(row), std::exception) << refused.typeName();
    }
}

TEST(CashTransactionModelTest, AServerObjectReadsAsSynchronised)
{
    // Without a createdOn key the current time is used, so the value must lie between a reading
    // taken before the call and one taken after it.
    const QDateTime before = dates::now();
    const CashTransaction read = CashTransaction::fromMap({{"id", qint64(70)}, {"type", QString("cash_in")}});
    EXPECT_EQ(read.isSynced, 1);
    EXPECT_GE(read.createdOn, before);
    EXPECT_LE(read.createdOn, dates::now());
    EXPECT_FALSE(read.note.has_value());

    EXPECT_EQ(CashTransaction::fromMap({}).type, "");
    // A missing isSynced reads as 1, but an explicit 0 must be kept.
    EXPECT_EQ(CashTransaction::fromMap({{"isSynced", qint64(0)}}).isSynced, 0);
}

TEST(CashTransactionModelTest, ValuesOfTheWrongKindAreRefused)
{
    // Unlike the amount, the id isn't parsed from text, and the serverId refuses a real number
    // even when it is whole.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"id", QString("5")},     {"serverId", 70.0}, {"note", qint64(1)}, {"createdOn", QString("today")},
        {"createdOn", qint64(1)},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap row = sampleMovement().toMap();
        row.insert(key, value);
        EXPECT_THROW(CashTransaction::fromMap(row), std::exception) << key;
    }
}

} // namespace
