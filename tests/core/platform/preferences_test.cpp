#include "core/platform/preferences.h"
#include "support/manual_clock.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

TEST(PreferencesTest, StoresTypedValuesInsideTheTestHome)
{
    EXPECT_EQ(Preferences::integer("current_user_id"), std::nullopt);
    Preferences::setValue("current_user_id", qint64(7));
    Preferences::setValue("saved_email", "owner@shop.pk");
    Preferences::setValue("remember_me", true);
    EXPECT_EQ(Preferences::integer("current_user_id"), 7);
    EXPECT_EQ(Preferences::text("saved_email"), "owner@shop.pk");
    EXPECT_TRUE(Preferences::flag("remember_me"));
    EXPECT_FALSE(Preferences::flag("is_registered"));

    Preferences::remove("current_user_id");
    EXPECT_FALSE(Preferences::contains("current_user_id"));

    const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope, "Varnek", "varnekpos").fileName();
    EXPECT_TRUE(file.startsWith(TestEnvironment::homeDir())) << file.toStdString();
}

TEST(PreferencesTest, EachTestStartsEmpty)
{
    EXPECT_FALSE(Preferences::contains("saved_email"));
}

TEST(ClockTest, ManualClockIsInstalledAndRemoved)
{
    ManualClock clock(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    Clock::install(&clock);
    clock.advanceMs(1500);
    EXPECT_EQ(Clock::current().now(), QDateTime(QDate(2026, 5, 1), QTime(9, 0, 1, 500)));
    Clock::install(nullptr);
    EXPECT_LE(qAbs(Clock::current().now().secsTo(QDateTime::currentDateTime())), 1);
}

} // namespace
