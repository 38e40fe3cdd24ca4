/*
 * Checks how a session token is kept in three places: memory, the secure secret store and the
 * legacy preferences. A test sets up the fake store and the preferences, awaits the static
 * TokenStore calls, then compares the returned token, what is left in both storages and the
 * recorded store calls. TokenStore's state is static and outlives a test, so the fixture resets it
 * around each one, and a reset within a test stands for a restart of the application. Expiry is
 * measured against a manual clock, which makes the limits exact to the second.
 */
#include "core/token_store.h"

#include "core/platform/preferences.h"
#include "core/pos_error.h"
#include "support/await.h"
#include "support/fake_secret_store.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

namespace {

// Both the installed clock and the expiry times in the tokens derive from this instant, so "10 s
// ahead" means exactly 10 s whenever the tests run.
const QDateTime start(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

QByteArray base64Url(const QByteArray& bytes)
{
    // The parts of a JWT use the URL-safe alphabet and carry no trailing '=', so the store has to
    // cope with both.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A signed-looking token around `payload` (the signature is never examined).
QString jwt(const QByteArray& payload)
{
    // The payload is encoded as raw bytes, so broken JSON or invalid UTF-8 can be wrapped as
    // easily as a proper claim set.
    return QString::fromLatin1(base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' + base64Url(payload) + ".c2ln");
}

QString jwtExpiringIn(qint64 seconds)
{
    // A negative `seconds` gives a token that has already expired. The same argument yields the
    // same text each time, which lets tests build the expected token anew instead of keeping it.
    const qint64 exp = start.toSecsSinceEpoch() + seconds;
    return jwt(QByteArrayLiteral("{\"sub\":\"7\",\"exp\":") + QByteArray::number(exp) + '}');
}

class TokenStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        TokenStore::resetForNewRun();
    }
    void TearDown() override
    {
        // The clock is a member of the fixture, so it is uninstalled here while it still exists.
        Clock::install(nullptr);
        TokenStore::resetForNewRun();
    }

    // A new run of the application: nothing in memory, the legacy preferences not yet examined.
    void newRun() { TokenStore::resetForNewRun(); }

    ManualClock clock{start};
    FakeSecretStore secure;
};

// One row of the expiry table. `kept` means the token is returned and both storages stay as they
// were; otherwise the token is gone from both.
struct ExpiryCase
{
    const char* name;
    QString token;
    bool kept;
};

// Only a whole-number `exp` that denotes a valid date can expire a token, and it does so when less
// than 10 s remain. Whatever can't be read that way counts as a token without an expiry and is
// kept.
TEST_F(TokenStoreTest, StoredTokenIsDroppedFromTenSecondsBeforeItsExpiry)
{
    const qint64 past = start.toSecsSinceEpoch() - 3600;
    // A payload whose base64url form uses '-' or '_' and needs its padding restored.
    QString urlSafeExpired;
    // Each extra '?' shifts the length until the encoding has the wanted form. Three already do:
    // the payload is 28 bytes, which encode to 38 characters (38 % 4 = 2, so two '=' were
    // dropped), and a '?' that falls on the third byte of a group ends in six set bits, written
    // '_'.
    for (QByteArray note = "???"; urlSafeExpired.isEmpty() && note.size() < 8; note += '?') {
        const QByteArray payload = "{\"exp\":" + QByteArray::number(past) + ",\"n\":\"" + note + "\"}";
        const QByteArray encoded = base64Url(payload);
        if ((encoded.contains('-') || encoded.contains('_')) && encoded.size() % 4 != 0)
            urlSafeExpired = jwt(payload);
    }
    // Without a match the table would test an empty token instead of the URL-safe one.
    ASSERT_FALSE(urlSafeExpired.isEmpty());

    // The limit lies between 9 s (dropped) and 10 s (kept). Several malformed rows carry an `exp`
    // that is long past, so keeping them shows that the malformed shape decides and not the time:
    // the two-part and four-part tokens, the fraction, the text and the payload that is not UTF-8.
    const std::vector<ExpiryCase> cases = {
        {"no exp", jwt(R"({"sub":"7"})"), true},
        {"exp in the past", jwtExpiringIn(-60), false},
        {"exp 5 s ahead", jwtExpiringIn(5), false},
        {"exp 9 s ahead", jwtExpiringIn(9), false},
        {"exp exactly 10 s ahead", jwtExpiringIn(10), true},
        {"exp 11 s ahead", jwtExpiringIn(11), true},
        {"exp 60 s ahead", jwtExpiringIn(60), true},
        {"url-safe payload without padding, expired", urlSafeExpired, false},
        {"exp a real number", jwt("{\"exp\":" + QByteArray::number(past) + ".5}"), true},
        {"exp a text", jwt("{\"exp\":\"" + QByteArray::number(past) + "\"}"), true},
        {"exp null", jwt(R"({"exp":null})"), true},
        {"exp beyond any date", jwt(R"({"exp":9223372036854775807})"), true},
        {"exp before any date", jwt(R"({"exp":-9000000000000})"), true},
        {"two parts", jwtExpiringIn(-60).section('.', 0, 1), true},
        {"four parts", jwtExpiringIn(-60) + ".more", true},
        {"payload not base64", QStringLiteral("a.!!!*.c"), true},
        {"payload not JSON", jwt("not json"), true},
        {"payload a JSON array", jwt("[1,2]"), true},
        {"payload not UTF-8", jwt("{\"exp\":1,\"n\":\"\xff\xfe\"}"), true},
        {"not a token at all", QStringLiteral("opaque-session-key"), true},
    };
    for (const auto& [name, token, kept] : cases) {
        SCOPED_TRACE(name);
        // A kept token stays in memory and would answer the next case without a look at its stored
        // token.
        newRun();
        secure.secrets = {{"auth_token", token}};
        Preferences::setValue("auth_token", ""); // an empty legacy value stays until a clear

        const auto got = await(TokenStore::getToken());

        if (kept) {
            EXPECT_EQ(got, token);
            EXPECT_TRUE(secure.secrets.contains("auth_token"));
            EXPECT_TRUE(Preferences::contains("auth_token"));
        } else {
            // Dropping an expired token also removes the legacy entry, although that was empty and
            // never supplied the token.
            EXPECT_EQ(got, std::nullopt);
            EXPECT_FALSE(secure.secrets.contains("auth_token"));
            EXPECT_FALSE(Preferences::contains("auth_token"));
            EXPECT_EQ(await(TokenStore::getToken()), std::nullopt) << "nothing stays in memory";
        }
    }
}

// Expiry is tested only on the way in from secure storage. A token already in memory, whether read
// or set, is returned as it is until the run ends.
TEST_F(TokenStoreTest, TheInMemoryCopyIsReturnedWithoutTheExpiryTest)
{
    secure.secrets = {{"auth_token", jwtExpiringIn(60)}};
    EXPECT_EQ(await(TokenStore::getToken()), jwtExpiringIn(60));

    // The clock is now 3540 s past the token's `exp`, yet the copy in memory still answers.
    clock.advanceMs(3600 * 1000);
    EXPECT_EQ(await(TokenStore::getToken()), jwtExpiringIn(60));
    EXPECT_EQ(secure.calls.count("read auth_token"), 1) << "secure storage is read once per run";

    // Setting a token doesn't test it either: this one expired before it was stored.
    await(TokenStore::setToken(jwtExpiringIn(-60)));
    EXPECT_EQ(await(TokenStore::getToken()), jwtExpiringIn(-60));

    newRun(); // the next run tests what it reads
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
}

// A miss is not remembered, so each call asks secure storage again.
TEST_F(TokenStoreTest, NothingStoredMeansNoToken)
{
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
    EXPECT_EQ(secure.calls, QStringList({"read auth_token", "read auth_token"}));
}

TEST_F(TokenStoreTest, SetTokenKeepsItInMemoryAndInSecureStorage)
{
    await(TokenStore::setToken("fresh"));
    EXPECT_EQ(secure.secrets.value("auth_token"), "fresh");
    EXPECT_EQ(await(TokenStore::getToken()), QString("fresh"));
    // The write is the only call: the read that followed was answered from memory.
    EXPECT_EQ(secure.calls, QStringList({"write auth_token"}));

    // With memory emptied, the token can only come from secure storage.
    newRun();
    EXPECT_EQ(await(TokenStore::getToken()), QString("fresh"));
}

TEST_F(TokenStoreTest, AFailedSecureWriteReachesTheCaller)
{
    secure.failWrites();
    EXPECT_THROW(await(TokenStore::setToken("fresh")), PosError);
    EXPECT_FALSE(secure.secrets.contains("auth_token"));
    // The copy in memory was made before the write, so this run still has it.
    EXPECT_EQ(await(TokenStore::getToken()), QString("fresh"));
}

// The token is put in all three places first, so each removal has something to remove.
TEST_F(TokenStoreTest, ClearForgetsTheTokenEverywhere)
{
    await(TokenStore::setToken("fresh"));
    Preferences::setValue("auth_token", "legacy");

    await(TokenStore::clear());

    EXPECT_FALSE(secure.secrets.contains("auth_token"));
    EXPECT_FALSE(Preferences::contains("auth_token"));
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
}

// A failing removal in secure storage is swallowed, and the other two copies are still dropped.
TEST_F(TokenStoreTest, ClearNeverFails)
{
    await(TokenStore::setToken("fresh"));
    Preferences::setValue("auth_token", "legacy");
    secure.failRemoves();

    EXPECT_NO_THROW(await(TokenStore::clear()));

    EXPECT_FALSE(Preferences::contains("auth_token"));
    // The removal was made to fail, so the secret is taken out by hand. A token returned now could
    // only come from memory.
    secure.secrets.clear();
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt) << "the copy in memory is gone";
}

// A read failure is reported as "no token" rather than thrown. It neither deletes the secret nor
// counts as an answer for the rest of the run, so the next call tries again.
TEST_F(TokenStoreTest, UnreadableSecureStorageMeansNoTokenUntilItCanBeRead)
{
    secure.secrets = {{"auth_token", "stored"}};
    secure.failReads();
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);

    secure.failReads(false);
    EXPECT_EQ(await(TokenStore::getToken()), QString("stored"));
}

// The legacy token wins over one already in secure storage: it overwrites "older" and is returned
// without a read. It expired 60 s ago, which goes unnoticed until a later run reads it back.
TEST_F(TokenStoreTest, FirstReadMovesALegacyTokenIntoSecureStorageWithoutTheExpiryTest)
{
    const QString legacy = jwtExpiringIn(-60);
    Preferences::setValue("auth_token", legacy);
    Preferences::setValue("saved_password", "hunter2");
    secure.secrets = {{"auth_token", "older"}};

    EXPECT_EQ(await(TokenStore::getToken()), legacy);
    EXPECT_EQ(secure.secrets.value("auth_token"), legacy);
    EXPECT_FALSE(Preferences::contains("auth_token"));
    EXPECT_FALSE(Preferences::contains("saved_password"));
    EXPECT_EQ(secure.calls, QStringList({"write auth_token"}));

    newRun(); // now read from secure storage, with the test
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
    EXPECT_FALSE(secure.secrets.contains("auth_token"));
}

// Deleting the saved password doesn't depend on finding a token to move.
TEST_F(TokenStoreTest, FirstReadDeletesTheSavedPasswordEvenWithoutALegacyToken)
{
    Preferences::setValue("saved_password", "hunter2");
    secure.secrets = {{"auth_token", "stored"}};

    EXPECT_EQ(await(TokenStore::getToken()), QString("stored"));
    EXPECT_FALSE(Preferences::contains("saved_password"));
}

TEST_F(TokenStoreTest, AnEmptyLegacyTokenStaysAndSecureStorageIsRead)
{
    Preferences::setValue("auth_token", "");
    secure.secrets = {{"auth_token", "stored"}};

    EXPECT_EQ(await(TokenStore::getToken()), QString("stored"));
    EXPECT_TRUE(Preferences::contains("auth_token"));
    // No write is recorded: an empty legacy value is not taken for a token, so it can't overwrite
    // the stored one.
    EXPECT_EQ(secure.calls, QStringList({"read auth_token"}));
}

// When the move fails, the legacy value is left in place and this run falls back to secure
// storage. The saved password is deleted all the same.
TEST_F(TokenStoreTest, ALegacyTokenThatCannotBeMovedStaysForTheNextRun)
{
    Preferences::setValue("auth_token", "legacy");
    Preferences::setValue("saved_password", "hunter2");
    secure.secrets = {{"auth_token", "stored"}};
    secure.failWrites();

    EXPECT_EQ(await(TokenStore::getToken()), QString("stored"));
    EXPECT_EQ(Preferences::text("auth_token"), "legacy");
    EXPECT_FALSE(Preferences::contains("saved_password"));

    newRun();
    secure.failWrites(false);
    // The second attempt succeeds, and the legacy token replaces "stored".
    EXPECT_EQ(await(TokenStore::getToken()), QString("legacy"));
    EXPECT_FALSE(Preferences::contains("auth_token"));
}

// The first call uses up the examination even though it finds nothing, so values that appear later
// in the run are left alone.
TEST_F(TokenStoreTest, LegacyPreferencesAreExaminedOncePerRun)
{
    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
    Preferences::setValue("auth_token", "legacy");
    Preferences::setValue("saved_password", "hunter2");

    EXPECT_EQ(await(TokenStore::getToken()), std::nullopt);
    EXPECT_TRUE(Preferences::contains("auth_token"));
    EXPECT_TRUE(Preferences::contains("saved_password"));
}

// The held write keeps the first call suspended in the middle of its move. The second call neither
// waits for it nor starts another move, but goes on to read what secure storage holds at that
// moment.
TEST_F(TokenStoreTest, ACallDuringTheLegacyMoveReadsSecureStorageDirectly)
{
    Preferences::setValue("auth_token", "legacy");
    secure.secrets = {{"auth_token", "stored"}};
    secure.holdWrites();

    auto first = TokenStore::getToken();
    auto second = TokenStore::getToken();
    // Both entries are there before anything is awaited, so each call runs up to its first
    // suspension as soon as it is made.
    EXPECT_EQ(secure.calls, QStringList({"write auth_token", "read auth_token"}));
    EXPECT_EQ(await(std::move(second)), QString("stored"));

    secure.release();
    EXPECT_EQ(await(std::move(first)), QString("legacy"));
    // The finished move has the last word, even though the second call returned "stored" in
    // between.
    EXPECT_EQ(await(TokenStore::getToken()), QString("legacy"));
}

// Walks through the paths that handle a token, in order: a failed move, a successful move, the
// drop of an expired token, a set, and a clear whose removal fails.
TEST_F(TokenStoreTest, NeverLogsTheToken)
{
    const QString legacy = jwtExpiringIn(-60);
    LogCapture logs;

    Preferences::setValue("auth_token", legacy);
    secure.failWrites();
    await(TokenStore::getToken());
    secure.failWrites(false);
    newRun();
    await(TokenStore::getToken());
    newRun();
    await(TokenStore::getToken());
    await(TokenStore::setToken(legacy));
    secure.failRemoves();
    await(TokenStore::clear());

    EXPECT_FALSE(logs.contains(legacy));
    // The payload is looked for on its own as well, since a log line could hold that part without
    // the whole token.
    EXPECT_FALSE(logs.contains(legacy.section('.', 1, 1)));
}

} // namespace
