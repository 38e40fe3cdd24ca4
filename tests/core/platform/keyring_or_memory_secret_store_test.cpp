#include "core/platform/keyring_or_memory_secret_store.h"
#include "core/pos_error.h"
#include "support/await.h"
#include "support/fake_secret_store.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

const QString probeKey = QStringLiteral("keyring_probe");

int warnings(const LogCapture& logs)
{
    return int(logs.lines().filter(QStringLiteral("No keyring answered")).size());
}

TEST(KeyringOrMemorySecretStoreTest, UsesTheKeyringWhenItAnswersTheProbe)
{
    auto owned = std::make_unique<FakeSecretStore>();
    FakeSecretStore& keyring = *owned;
    KeyringOrMemorySecretStore store(std::move(owned), probeKey);
    LogCapture logs;

    await(store.write("auth_token", "abc"));
    EXPECT_EQ(await(store.read("auth_token")), QString("abc"));
    await(store.remove("auth_token"));

    EXPECT_TRUE(store.usesKeyring());
    EXPECT_EQ(keyring.calls,
              QStringList({"read keyring_probe", "write auth_token", "read auth_token", "remove auth_token"}));
    EXPECT_TRUE(keyring.secrets.isEmpty());
    EXPECT_EQ(warnings(logs), 0);
}

TEST(KeyringOrMemorySecretStoreTest, KeyringFailuresAfterTheChoiceReachTheCaller)
{
    auto owned = std::make_unique<FakeSecretStore>();
    FakeSecretStore& keyring = *owned;
    KeyringOrMemorySecretStore store(std::move(owned), probeKey);
    EXPECT_EQ(await(store.read("auth_token")), std::nullopt);

    keyring.failWrites();
    EXPECT_THROW(await(store.write("auth_token", "abc")), PosError);
    EXPECT_TRUE(store.usesKeyring());
}

TEST(KeyringOrMemorySecretStoreTest, WithoutAnAnswerKeepsSecretsInMemoryWithOneWarning)
{
    auto owned = std::make_unique<FakeSecretStore>();
    FakeSecretStore& keyring = *owned;
    keyring.failReads();
    KeyringOrMemorySecretStore store(std::move(owned), probeKey);
    LogCapture logs;

    EXPECT_EQ(await(store.read("auth_token")), std::nullopt);
    await(store.write("auth_token", "abc"));
    EXPECT_EQ(await(store.read("auth_token")), QString("abc"));
    await(store.remove("auth_token"));
    EXPECT_EQ(await(store.read("auth_token")), std::nullopt);

    EXPECT_FALSE(store.usesKeyring());
    EXPECT_EQ(keyring.calls, QStringList({"read keyring_probe"}));
    EXPECT_EQ(warnings(logs), 1);
    EXPECT_TRUE(logs.contains("keyring locked")) << "the warning names the reason";
    EXPECT_FALSE(logs.contains("abc"));
}

TEST(KeyringOrMemorySecretStoreTest, CallsArrivingDuringTheProbeWaitForItAndProbeOnce)
{
    auto owned = std::make_unique<FakeSecretStore>();
    FakeSecretStore& keyring = *owned;
    keyring.holdReads();
    KeyringOrMemorySecretStore store(std::move(owned), probeKey);

    auto writing = store.write("auth_token", "abc");
    auto reading = store.read("other");
    EXPECT_EQ(keyring.calls, QStringList({"read keyring_probe"}));

    keyring.release();
    await(std::move(writing));
    EXPECT_EQ(await(std::move(reading)), std::nullopt);
    EXPECT_EQ(keyring.calls.count("read keyring_probe"), 1);
    EXPECT_EQ(keyring.secrets.value("auth_token"), "abc");
}

} // namespace
