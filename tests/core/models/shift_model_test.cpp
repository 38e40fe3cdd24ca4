/*
 * Checks the two ways a shift is built: from a store row with fromMap, and from a server object
 * with fromJson, whose keys are in snake case. The row form must survive a round trip for both
 * closed and open shifts, where an open one has no end time or counted cash. Both readers throw
 * when a required value is absent, but they do not require the same ones. toMap is also used to
 * see how times are written back.
 */
#include "core/models/date_text.h"
#include "core/models/shift_model.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A closed shift with every member set. The counted cash differs from the opening cash plus sales
// (5000 + 12450.5 = 17450.5 against 17430.25), so a countedCash worked out from the other two
// would break the round trip.
ShiftModel sampleShift()
{
    ShiftModel shift;
    shift.id = 4;
    shift.serverId = 61;
    shift.userId = 2;
    shift.userName = QStringLiteral("Sana");
    shift.cashInHand = 5000;
    shift.startTime = QDateTime(QDate(2026, 2, 3), QTime(9, 0));
    shift.endTime = QDateTime(QDate(2026, 2, 3), QTime(17, 30, 0, 5));
    shift.totalSales = 12450.5;
    shift.totalOrders = 31;
    shift.status = QStringLiteral("closed");
    shift.createdOn = QDateTime(QDate(2026, 2, 3), QTime(9, 0));
    shift.isSynced = 1;
    shift.countedCash = 17430.25;
    return shift;
}

// Malformed text parses to an empty object, so a typo in a literal shows up as missing keys and
// not as a parse error.
QJsonObject serverShift(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(ShiftModelTest, RowRoundTripOfOpenAndClosedShifts)
{
    const ShiftModel closed = sampleShift();
    const QVariantMap row = closed.toMap();
    // All 13 members are columns; an open shift keeps endTime and countedCash as nulls.
    EXPECT_EQ(row.size(), 13);
    EXPECT_EQ(row.value("countedCash").toDouble(), 17430.25);
    EXPECT_EQ(row.value("endTime").toString(), "2026-02-03T17:30:00.005");
    EXPECT_EQ(ShiftModel::fromMap(row), closed);

    ShiftModel open = sampleShift();
    open.endTime.reset();
    open.status = QStringLiteral("active");
    open.countedCash.reset();
    EXPECT_TRUE(open.toMap().value("endTime").isNull());
    EXPECT_TRUE(open.toMap().value("countedCash").isNull());
    EXPECT_EQ(ShiftModel::fromMap(open.toMap()), open);
}

// These three columns are the least a row may hold. A row without a status reads as "active".
TEST(ShiftModelTest, MissingOptionalValuesTakeTheirDefaults)
{
    const QVariantMap row = {
        {"userId", qint64(2)},
        {"startTime", QString("2026-02-03T09:00:00.000")},
        {"createdOn", QString("2026-02-03T09:00:00.000")},
    };
    const ShiftModel read = ShiftModel::fromMap(row);
    EXPECT_EQ(read.userName, "");
    EXPECT_EQ(read.cashInHand, 0);
    EXPECT_FALSE(read.endTime.has_value());
    EXPECT_EQ(read.totalSales, 0);
    EXPECT_EQ(read.totalOrders, 0);
    EXPECT_EQ(read.status, "active");
    EXPECT_EQ(read.isSynced, 0);
}

// Each case spoils one column of a valid row. An endTime may be null, since the shift may be open,
// but if present it must be a readable date. totalOrders refuses 31.0 because it is a real, even
// though it is whole.
TEST(ShiftModelTest, RowsMissingRequiredValuesOrWithBadDatesAreRefused)
{
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"userId", QVariant()},          {"userId", QString("2")},
        {"startTime", QVariant()},       {"startTime", QString("yesterday")},
        {"endTime", QString("later")},   {"createdOn", QVariant()},
        {"cashInHand", QString("5000")}, {"totalOrders", 31.0},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap row = sampleShift().toMap();
        row.insert(key, value);
        EXPECT_THROW(ShiftModel::fromMap(row), std::exception) << key;
    }
}

// The server's "id" goes into serverId, and the local id stays empty because the shift has no
// store row yet. isSynced is set to 1 although the object has no such key.
TEST(ShiftModelTest, ServerHistoryShift)
{
    const ShiftModel read = ShiftModel::fromJson(serverShift(R"({
        "id": 61, "user_id": 2, "user_name": "Sana", "cash_in_hand": 5000, "total_sales": 12450.5,
        "total_orders": 31, "start_time": "2026-02-03T04:00:00.000Z", "end_time": "2026-02-03T12:30:00.000Z",
        "status": "closed", "created_at": "2026-02-03T04:00:00.000Z"})"));
    EXPECT_FALSE(read.id.has_value());
    EXPECT_EQ(read.serverId, 61);
    EXPECT_EQ(read.userId, 2);
    EXPECT_EQ(read.userName, "Sana");
    EXPECT_DOUBLE_EQ(read.cashInHand, 5000);
    EXPECT_DOUBLE_EQ(read.totalSales, 12450.5);
    EXPECT_EQ(read.totalOrders, 31);
    EXPECT_EQ(read.status, "closed");
    EXPECT_EQ(read.isSynced, 1);
    ASSERT_TRUE(read.endTime.has_value());
    // A time the server gives in UTC stays in UTC and is written back with "Z".
    EXPECT_EQ(read.toMap().value("startTime").toString(), "2026-02-03T04:00:00.000Z");

    // An open shift from the server: a null end_time is accepted, and the name, cash and order
    // count may be left out.
    const ShiftModel open = ShiftModel::fromJson(serverShift(R"({
        "id": 62, "user_id": 2, "start_time": "2026-02-04T09:00:00.000", "end_time": null,
        "status": "active", "created_at": "2026-02-04T09:00:00.000"})"));
    EXPECT_FALSE(open.endTime.has_value());
    EXPECT_EQ(open.userName, "");
    EXPECT_EQ(open.cashInHand, 0);
    EXPECT_EQ(open.totalOrders, 0);
}

// status is required here, while fromMap fills in "active" when it is missing.
TEST(ShiftModelTest, ServerShiftWithoutARequiredKeyIsRefused)
{
    for (const char* key : {"user_id", "start_time", "status", "created_at"}) {
        // Built afresh on each pass, so only one key is missing at a time.
        QJsonObject object = serverShift(R"({"id": 1, "user_id": 2, "start_time": "2026-02-04T09:00:00.000",
                                             "status": "active", "created_at": "2026-02-04T09:00:00.000"})");
        object.remove(QString::fromLatin1(key));
        EXPECT_THROW(ShiftModel::fromJson(object), std::exception) << key;
    }
}

} // namespace
