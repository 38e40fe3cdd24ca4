#include "core/platform/keychain_secret_store.h"
#include "core/platform/keyring_or_memory_secret_store.h"
#include "core/platform/secret_store.h"
#include "core/pos_error.h"
#include "support/await.h"
#include "support/log_capture.h"
#include "support/private_keyring_session.h"
#include "support/test_environment.h"
#include "core/token_store.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiI0MiJ9.c2lnbmF0dXJl");

// Files below `dir` whose bytes contain `text` in the clear.
QStringList filesHolding(const QString& dir, const QString& text)
{
    QStringList holding;
    QDirIterator files(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            holding << file.fileName();
    }
    return holding;
}

// Runs inside the private session (a child process): the keyring the application would use.
void exerciseTheKeyring()
{
    LogCapture logs;
    KeychainSecretStore keychain(QStringLiteral("varnekpos"));
    EXPECT_EQ(await(keychain.read("auth_token")), std::nullopt);

    await(keychain.write("auth_token", token));
    EXPECT_EQ(await(keychain.read("auth_token")), token);
    await(keychain.remove("auth_token"));
    EXPECT_EQ(await(keychain.read("auth_token")), std::nullopt);
    await(keychain.remove("auth_token")); // deleting a missing secret is no failure

    // The token store through the store the application picks: the keyring, kept across runs.
    await(TokenStore::setToken(token));
    TokenStore::resetForNewRun();
    EXPECT_EQ(await(TokenStore::getToken()), token);
    EXPECT_EQ(await(keychain.read("auth_token")), token);
    await(TokenStore::clear());
    EXPECT_EQ(await(keychain.read("auth_token")), std::nullopt);

    EXPECT_FALSE(logs.contains("No keyring answered"));
    EXPECT_FALSE(logs.contains(token));
    EXPECT_EQ(filesHolding(TestEnvironment::homeDir(), token), QStringList());
}

TEST(KeychainSecretStoreTest, WritesReadsAndDeletesATokenInARealSecretService)
{
    if (PrivateKeyringSession::isInside()) {
        exerciseTheKeyring();
        return;
    }
    PrivateKeyringSession session;
    ASSERT_TRUE(session.start()) << "cannot start a private D-Bus session with GNOME Keyring: "
                                 << session.failure().toStdString();
    const auto run = session.runCurrentTestInside();
    EXPECT_TRUE(run.passed) << "inside the private session:\n" << run.output.toStdString();
}

TEST(KeychainSecretStoreTest, WithoutASessionBusFailsAndTheRunFallsBackToMemory)
{
    // A bus address where nothing listens: no keyring can answer.
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + TestEnvironment::homeDir().toUtf8() + "/no-bus");

    KeychainSecretStore keychain(QStringLiteral("varnekpos"));
    EXPECT_THROW(await(keychain.write("auth_token", token)), PosError);

    LogCapture logs;
    KeyringOrMemorySecretStore store(std::make_unique<KeychainSecretStore>(QStringLiteral("varnekpos")),
                                     QStringLiteral("keyring_probe"));
    await(store.write("auth_token", token));
    EXPECT_EQ(await(store.read("auth_token")), token);
    EXPECT_FALSE(store.usesKeyring());
    EXPECT_EQ(logs.lines().filter("No keyring answered").size(), 1);
    EXPECT_FALSE(logs.contains(token));
    EXPECT_EQ(filesHolding(TestEnvironment::homeDir(), token), QStringList());

    if (previous.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
}

} // namespace
