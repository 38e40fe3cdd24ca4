#include "support/test_environment.h"

#include "platform/app_identity.h"
#include "services/database/database_service.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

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
        DatabaseService::instance().closeNow();
        currentHome.reset();
    }
};

} // namespace

void TestEnvironment::prepareProcess()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEnvironment::install()
{
    appIdentity::apply();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestDirectories);
}

QString TestEnvironment::homeDir()
{
    return currentHome ? currentHome->path() : QString();
}
