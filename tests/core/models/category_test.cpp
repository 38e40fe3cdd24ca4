/*
 * Checks how a category becomes a keyed map and is read back from one. The tests start from one
 * filled sample, write it with toMap, change or remove entries, and give the result to fromMap.
 * The status flag is lenient and falls back to false, while a missing name or creation time, or an
 * id or sync flag given as text, makes the read throw.
 */
#include "core/models/category.h"
#include "core/models/date_text.h"

#include <gtest/gtest.h>

namespace {

Category sampleCategory()
{
    Category category;
    category.id = 2;
    category.serverId = 20;
    category.name = QStringLiteral("Drinks");
    category.status = true;
    category.createdOn = QDateTime(QDate(2026, 1, 5), QTime(8, 30));
    category.isSynced = 1;
    return category;
}

TEST(CategoryModelTest, RoundTripsAndWritesTheFlagAsANumber)
{
    const Category category = sampleCategory();
    const QVariantMap map = category.toMap();
    EXPECT_EQ(map.value("status"), QVariant(1));
    EXPECT_EQ(map.value("createdOn").toString(), "2026-01-05T08:30:00.000");
    // One entry for each of the six fields that the sample fills in.
    EXPECT_EQ(map.size(), 6);
    EXPECT_EQ(Category::fromMap(map), category);

    Category inactive = category;
    inactive.status = false;
    EXPECT_EQ(inactive.toMap().value("status"), QVariant(0));
}

TEST(CategoryModelTest, StatusIsTrueOnlyForTheNumberOne)
{
    // Text is not converted: "1" reads as false although it looks like the number, and neither a 2
    // nor a missing value raises an error.
    const std::vector<std::pair<QVariant, bool>> cases = {
        {qint64(1), true}, {qint64(0), false}, {qint64(2), false}, {QString("1"), false}, {QVariant(), false},
    };
    for (const auto& [value, expected] : cases) {
        QVariantMap map = sampleCategory().toMap();
        map.insert("status", value);
        EXPECT_EQ(Category::fromMap(map).status, expected) << value.toString().toStdString();
    }
}

TEST(CategoryModelTest, MissingSyncFlagReadsZero)
{
    // The keys are taken out altogether here, so fromMap has to cope with an absent entry.
    QVariantMap map = sampleCategory().toMap();
    map.remove("isSynced");
    map.remove("serverId");
    map.remove("id");
    const Category read = Category::fromMap(map);
    EXPECT_EQ(read.isSynced, 0);
    EXPECT_EQ(read.serverId, std::nullopt);
    EXPECT_EQ(read.id, std::nullopt);
}

TEST(CategoryModelTest, RequiredAndStrictFieldsRefuseBadValues)
{
    // The id may be absent, yet once present it must be a number, so the text "2" throws.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"name", QVariant()},           {"name", qint64(3)},        {"createdOn", QVariant()},
        {"createdOn", QString("soon")}, {"isSynced", QString("1")}, {"id", QString("2")},
    };
    for (const auto& [key, value] : refused) {
        QVariantMap map = sampleCategory().toMap();
        map.insert(key, value);
        EXPECT_THROW(Category::fromMap(map), std::exception) << key << " = " << value.toString().toStdString();
    }
}

} // namespace
