#include "core/platform/process_installer_launcher.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ProcessInstallerLauncherTest, ArgumentsReachTheProgramAsTheyAreWithoutAShell)
{
    const QString touch = QStandardPaths::findExecutable("touch");
    if (touch.isEmpty())
        GTEST_SKIP() << "no touch program";
    const QString dir = TestEnvironment::homeDir();
    // A shell would split this at the blank and run the part after ";".
    const QString name = QDir(dir).filePath("a b;touch injected");

    ProcessInstallerLauncher launcher;
    ASSERT_TRUE(launcher.start(touch, {name}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name); }, 10000));
    EXPECT_FALSE(QFile::exists(QDir(dir).filePath("a")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("injected")));
}

TEST(ProcessInstallerLauncherTest, AProgramThatCannotRunIsReported)
{
    ProcessInstallerLauncher launcher;
    EXPECT_FALSE(launcher.start(QDir(TestEnvironment::homeDir()).filePath("no-such-installer"), {}));
}

} // namespace
