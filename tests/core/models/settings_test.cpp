/*
 * Checks how Settings are read from a map and written back as groups of columns. Every value
 * checked here is optional, so "not set" must stay distinct from false, 0 and empty text in both
 * directions. Reading is lenient for switches and the tax percentage but strict for texts, ids,
 * dates and isSynced. The reading cases are table driven, each feeding a map with a single key.
 */
#include "core/models/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One reading case: the map gets only this key and value, and the predicate decides whether the
// resulting Settings are right.
struct SettingsCase
{
    const char* label;
    const char* key;
    QVariant value;
    std::function<bool(const Settings&)> holds;
};

TEST(SettingsModelTest, AnEmptyMapHoldsNothing)
{
    EXPECT_EQ(Settings::fromMap({}), Settings());
    const Settings empty;
    // An optional tests true when it holds something, whatever the value, so a showLogo wrongly
    // read as false would be caught here too.
    EXPECT_FALSE(empty.id || empty.companyName || empty.showLogo || empty.taxPercent || empty.posPin ||
                 empty.updatedOn || empty.isSynced);
}

// A switch that is present but not 1 reads as false, while null leaves it unset. Comparing an
// empty optional with false gives false, so the "showPhone 0" case really proves a stored value. A
// tax percentage that cannot be read becomes unset, not 0.
TEST(SettingsModelTest, ReadingRules)
{
    const std::vector<SettingsCase> cases = {
        {"showPhone 1", "showPhone", qint64(1), [](const Settings& s) { return s.showPhone == true; }},
        {"showPhone 0", "showPhone", qint64(0), [](const Settings& s) { return s.showPhone == false; }},
        {"showPhone NULL", "showPhone", QVariant(), [](const Settings& s) { return !s.showPhone.has_value(); }},
        {"showLogo 2", "showLogo", qint64(2), [](const Settings& s) { return s.showLogo == false; }},
        {"showLogo text 1", "showLogo", QString("1"), [](const Settings& s) { return s.showLogo == false; }},
        // The server's reply may carry its switches as JSON booleans.
        {"enableTax true", "enableTax", true, [](const Settings& s) { return s.enableTax == true; }},
        {"enableTax false", "enableTax", false, [](const Settings& s) { return s.enableTax == false; }},
        {"taxPercent text 5", "taxPercent", QString("5"), [](const Settings& s) { return s.taxPercent == 5.0; }},
        {"taxPercent text abc", "taxPercent", QString("abc"),
         [](const Settings& s) { return !s.taxPercent.has_value(); }},
        {"taxPercent integer", "taxPercent", qint64(7), [](const Settings& s) { return s.taxPercent == 7.0; }},
        {"taxPercent real", "taxPercent", 17.5, [](const Settings& s) { return s.taxPercent == 17.5; }},
        {"taxPercent flag", "taxPercent", true, [](const Settings& s) { return !s.taxPercent.has_value(); }},
        {"text kept as is", "footerMessage", QString(" Thank you "),
         [](const Settings& s) { return s.footerMessage == QString(" Thank you "); }},
        {"empty text stays text", "tagline", QString(""), [](const Settings& s) { return s.tagline == QString(""); }},
        {"updatedOn local", "updatedOn", QString("2026-03-01T14:05:09.120"),
         [](const Settings& s) {
             // Equal QDateTime values may differ in time zone, since they compare as instants, so
             // the local time spec is checked on its own.
             return s.updatedOn == QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9, 120)) &&
                    s.updatedOn->timeSpec() == Qt::LocalTime;
         }},
        {"isSynced 1", "isSynced", qint64(1), [](const Settings& s) { return s.isSynced == 1; }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds(Settings::fromMap({{c.key, c.value}}))) << c.label;

    // Numbers are not turned into text, so a phone or PIN given as an integer throws. In contrast
    // to the tax percentage, bad values here are refused and not dropped.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"phone", qint64(3001234567)},        {"id", QString("1")},     {"posPin", qint64(1234)},
        {"updatedOn", QString("not a date")}, {"updatedOn", qint64(5)}, {"isSynced", QString("0")},
    };
    for (const auto& [key, value] : refused)
        EXPECT_THROW(Settings::fromMap({{key, value}}), std::exception) << key;
}

// Each section lists its own columns, including those not set. An unset value is written as null,
// while a switch that is off must be written as 0, or the two could not be told apart when read
// again.
TEST(SettingsModelTest, SectionColumnsWriteNothingAsNull)
{
    Settings settings;
    settings.companyName = "Corner Store";
    settings.showLogo = false;
    settings.taxPercent = 16;
    settings.posPin = "4321";

    const QVariantMap business = settings.businessColumns();
    EXPECT_EQ(business.keys(), QStringList({"address", "companyName", "email", "logoPath", "ntn", "phone", "tagline",
                                            "website", "whatsapp"}));
    EXPECT_EQ(business.value("companyName").toString(), "Corner Store");
    // The key list above shows that tagline is in the map, so this is a null that is written, not
    // a column left out.
    EXPECT_TRUE(business.value("tagline").isNull());

    const QVariantMap receipt = settings.receiptColumns();
    EXPECT_EQ(receipt.value("showLogo"), QVariant(0));
    EXPECT_TRUE(receipt.value("showPhone").isNull());
    EXPECT_EQ(settings.taxColumns().value("taxPercent").toDouble(), 16.0);
    EXPECT_EQ(settings.securityColumns().keys(), QStringList({"posPin"}));
    EXPECT_EQ(settings.sectionColumns().size(), 21);
}

} // namespace
