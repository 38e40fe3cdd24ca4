/*
 * Prepares the process for GoogleTest and hooks a listener around each test. The listener points
 * the home and XDG variables at a new temporary directory before a test, then closes the database
 * and deletes the directory after it.
 */
#include "support/test_environment.h"

#include "core/platform/app_identity.h"
#include "core/platform/local_zone.h"
#include "core/services/database/database_service.h"

#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Null between tests, so homeDir() is empty then.
std::unique_ptr<QTemporaryDir> currentHome;

class PerTestDirectories : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        currentHome = std::make_unique<QTemporaryDir>();
        const QByteArray home = currentHome->path().toUtf8();
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // Closing comes first, so the database is no longer open when its directory is deleted.
        DatabaseService::instance().closeNow();
        currentHome.reset();
    }
};

} // namespace

void TestEnvironment::prepareProcess(int& argc, char** argv)
{
    // Qt reads this when the application object is constructed, so setting it later has no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    localZone::pinForProcess();
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // As the application does at start: no figure or date follows the machine's locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

int TestEnvironment::run()
{
    appIdentity::apply();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestDirectories);
    return RUN_ALL_TESTS();
}

QString TestEnvironment::homeDir()
{
    return currentHome ? currentHome->path() : QString();
}
