/*
 * Checks how a Sim is read from and written to a map. Its reading rules are looser than those of
 * the other models tested alongside it: amounts and isSynced accept numeric text, texts accept
 * numbers, and an unreadable createdOn becomes the current time. Only the ids stay strict and
 * throw. Most tests replace one value in a valid map, read it back and compare the affected
 * member.
 */
#include "core/models/date_text.h"
#include "core/models/sim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The margin matches the other amounts: salePrice 5200 - loadAmount 5000 = 200.
Sim sampleSim()
{
    Sim sim;
    sim.id = 3;
    sim.serverId = 41;
    sim.name = QStringLiteral("Jazz");
    sim.number = QStringLiteral("03001234567");
    sim.balance = 4500;
    sim.loadAmount = 5000;
    sim.salePrice = 5200;
    sim.margin = 200;
    sim.createdOn = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9, 120));
    sim.isSynced = 1;
    return sim;
}

// Returns the Sim read from the sample's map with one value replaced; the exceptions of fromMap
// pass through to the caller.
Sim readWith(const char* key, const QVariant& value)
{
    QVariantMap map = sampleSim().toMap();
    map.insert(QString::fromLatin1(key), value);
    return Sim::fromMap(map);
}

TEST(SimTest, MapRoundTripKeepsEveryField)
{
    const QVariantMap map = sampleSim().toMap();
    EXPECT_EQ(map.keys(), QStringList({"balance", "createdOn", "id", "isSynced", "loadAmount", "margin", "name",
                                       "number", "salePrice", "serverId"}));
    EXPECT_EQ(map.value("createdOn").toString(), "2026-03-01T14:05:09.120");
    EXPECT_EQ(Sim::fromMap(map), sampleSim());
}

// Runs every value against all four amount columns. Text is parsed with surrounding spaces
// ignored, and null, a bool or unreadable text gives 0 instead of an error.
TEST(SimTest, AmountsReadAsLenientReals)
{
    const std::vector<std::pair<QVariant, double>> cases = {
        {QVariant(), 0},     {QString("150"), 150}, {QString(" 2.5 "), 2.5},
        {QString("abc"), 0}, {qint64(7), 7},        {12.75, 12.75},
        {true, 0},
    };
    for (const char* key : {"balance", "loadAmount", "salePrice", "margin"}) {
        for (const auto& [value, expected] : cases) {
            // Writing the Sim back to a map lets the loop pick the member by its column name.
            const QVariantMap read = readWith(key, value).toMap();
            EXPECT_DOUBLE_EQ(read.value(key).toDouble(), expected) << key << " from " << value.toString().toStdString();
        }
    }
}

// Numbers become their text form. A null differs by column: name turns into empty text, while
// number stays unset.
TEST(SimTest, TextsTakeAnyValuesText)
{
    const std::vector<std::tuple<const char*, QVariant, std::optional<QString>>> cases = {
        {"name", QVariant(), QString("")},
        {"name", QString("Zong"), QString("Zong")},
        {"name", qint64(42), QString("42")},
        {"name", 2.5, QString("2.5")},
        {"number", QVariant(), std::nullopt},
        {"number", qint64(3001234567), QString("3001234567")},
        {"number", QString("0300"), QString("0300")},
    };
    for (const auto& [key, value, expected] : cases) {
        const Sim sim = readWith(key, value);
        // name is plain text and number is optional, so name is wrapped to compare both as one
        // type.
        const std::optional<QString> read = QString(key) == "name" ? std::optional<QString>(sim.name) : sim.number;
        EXPECT_EQ(read, expected) << key << " from " << value.toString().toStdString();
    }
}

// The text "1" counts as 1, but the real 1.0 gives 0, as with rows::lenientInteger.
TEST(SimTest, IsSyncedReadsAsLenientInteger)
{
    const std::vector<std::pair<QVariant, int>> cases = {
        {QVariant(), 0}, {qint64(1), 1}, {QString("1"), 1}, {1.0, 0}, {QString("yes"), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(readWith("isSynced", value).isSynced, expected) << value.toString().toStdString();
}

// Readable text keeps its own zone, local or UTC. Null, bad text and numbers all give the current
// time, where SimPackage would throw for the last two.
TEST(SimTest, CreatedOnFallsBackToNow)
{
    const QDateTime local(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
    EXPECT_EQ(readWith("createdOn", QString("2026-01-02T03:04:05.006")).createdOn, local);
    const QDateTime utc = readWith("createdOn", QString("2026-01-02T03:04:05.006Z")).createdOn;
    EXPECT_EQ(utc.timeSpec(), Qt::UTC);
    EXPECT_EQ(dates::toIso(utc), "2026-01-02T03:04:05.006Z");

    for (const QVariant& value : {QVariant(), QVariant(QString("abc")), QVariant(qint64(5))}) {
        const QDateTime before = dates::now();
        const QDateTime read = readWith("createdOn", value).createdOn;
        EXPECT_GE(read, before) << value.toString().toStdString();
        EXPECT_LE(read, dates::now());
    }
}

// A null id means not set, but a wrong kind throws and is not read as 0, which could pass for a
// real id.
TEST(SimTest, IdsAreStrict)
{
    EXPECT_EQ(readWith("id", QVariant()).id, std::nullopt);
    EXPECT_EQ(readWith("serverId", QVariant()).serverId, std::nullopt);
    EXPECT_THROW(readWith("id", QString("5")), std::exception);
    EXPECT_THROW(readWith("serverId", 2.5), std::exception);
}

TEST(SimTest, EmptyMapReadsDefaults)
{
    const Sim sim = Sim::fromMap({});
    EXPECT_EQ(sim.name, "");
    EXPECT_EQ(sim.number, std::nullopt);
    EXPECT_EQ(sim.balance, 0);
    EXPECT_EQ(sim.isSynced, 0);
    EXPECT_TRUE(sim.createdOn.isValid());
    // A name that reads as nothing is still written as text (bound as ''), so the NOT NULL column
    // takes it.
    EXPECT_EQ(sim.toMap().value("name").typeId(), QMetaType::QString);
}

} // namespace
