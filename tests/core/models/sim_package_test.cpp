/*
 * Checks that a SIM package keeps its fields through toMap and fromMap, gets defaults from an
 * empty map, and refuses values of the wrong kind. The helpers supply a complete package and a
 * copy of its map with one value replaced, so a failure points to that value alone.
 */
#include "core/models/date_text.h"
#include "core/models/sim_package.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SimPackage samplePackage()
{
    SimPackage package;
    package.id = 8;
    package.serverId = 80;
    package.name = QStringLiteral("Weekly 5GB");
    package.price = 350;
    package.description = QStringLiteral("7 days");
    package.simId = 3;
    package.createdOn = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    package.isSynced = 1;
    return package;
}

// Insert replaces the value already under the key. A misspelt key would add an unrelated entry and
// leave the valid value in place.
QVariantMap mapWith(const char* key, const QVariant& value)
{
    QVariantMap map = samplePackage().toMap();
    map.insert(QString::fromLatin1(key), value);
    return map;
}

TEST(SimPackageTest, MapRoundTripKeepsEveryField)
{
    const QVariantMap map = samplePackage().toMap();
    EXPECT_EQ(map.keys(),
              QStringList({"createdOn", "description", "id", "isSynced", "name", "price", "serverId", "simId"}));
    EXPECT_EQ(SimPackage::fromMap(map), samplePackage());

    // simId and description are optional; without them the map holds nulls that read back as
    // unset.
    SimPackage anySim = samplePackage();
    anySim.simId.reset();
    anySim.description.reset();
    EXPECT_TRUE(anySim.toMap().value("simId").isNull());
    EXPECT_EQ(SimPackage::fromMap(anySim.toMap()), anySim);
}

// createdOn falls back to the current time, so it is checked against the clock before and after
// the read.
TEST(SimPackageTest, NothingGivesTheDefaults)
{
    const QDateTime before = dates::now();
    const SimPackage package = SimPackage::fromMap({});
    EXPECT_EQ(package.id, std::nullopt);
    EXPECT_EQ(package.name, "");
    EXPECT_EQ(package.price, 0);
    EXPECT_EQ(package.description, std::nullopt);
    EXPECT_EQ(package.simId, std::nullopt);
    EXPECT_GE(package.createdOn, before);
    EXPECT_LE(package.createdOn, dates::now());
    EXPECT_EQ(package.isSynced, 0);
}

TEST(SimPackageTest, IntegerPriceReadsAsReal)
{
    EXPECT_DOUBLE_EQ(SimPackage::fromMap(mapWith("price", qint64(99))).price, 99.0);
}

// A missing createdOn gets a default, but one that is present and unreadable throws. The price
// accepts an integer, not text, and the id columns take neither text nor fractions.
TEST(SimPackageTest, WrongKindsAreRefused)
{
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"price", QString("350")},
        {"createdOn", QString("abc")},
        {"createdOn", qint64(20260301)},
        {"name", qint64(5)},
        {"description", qint64(5)},
        {"simId", QString("3")},
        {"id", QString("8")},
        {"serverId", 1.5},
        {"isSynced", QString("1")},
    };
    for (const auto& [key, value] : refused)
        EXPECT_THROW(SimPackage::fromMap(mapWith(key, value)), std::exception) << key;
}

} // namespace
