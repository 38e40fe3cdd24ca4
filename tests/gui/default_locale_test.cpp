// Figures and dates read the same on every machine: the application's locale is English (United
// States) whatever the machine's locale says.
#include "gui/widgets/date_range_picker_dialog.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

constexpr char childMarker[] = "VARNEK_FOREIGN_LOCALE_CHILD";

// The machine's locale is read once per process, so the check runs in a child process of this
// test program started under a German locale.
TEST(DefaultLocaleTest, AGermanMachineLocaleChangesNoFigureAndNoDate)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"})
        environment.insert(QString::fromLatin1(name), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    environment.insert(QString::fromLatin1(childMarker), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DefaultLocaleTest.FiguresUnderTheMachinesLocale")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("SKIPPED"))) << output.toStdString();
}

// Run by the test above in its child process; skipped on its own.
TEST(DefaultLocaleTest, FiguresUnderTheMachinesLocale)
{
    if (qEnvironmentVariableIsEmpty(childMarker))
        GTEST_SKIP() << "runs in the child process of AGermanMachineLocaleChangesNoFigureAndNoDate";

    // The machine's locale really is German here (a decimal comma, Monday first)...
    ASSERT_EQ(QLocale::system().language(), QLocale::German);
    ASSERT_EQ(QLocale::system().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));

    // ...and the application's is not.
    const QLocale locale;
    EXPECT_EQ(locale.name(), QStringLiteral("en_US"));
    EXPECT_EQ(locale.toString(1234567.5, 'f', 2), QStringLiteral("1,234,567.50"));
    EXPECT_EQ(locale.toString(QDate(2026, 3, 1), QLocale::ShortFormat), QStringLiteral("3/1/26"));

    DateRangePickerDialog picker(std::pair{QDate(2026, 3, 1), QDate(2026, 3, 9)});
    EXPECT_EQ(picker.calendar()->locale().standaloneMonthName(3), QStringLiteral("March"));
    EXPECT_EQ(picker.calendar()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("Mon"));
}

} // namespace
