/*
 * Exercises password hashing through its two asynchronous calls: one turns a password into an
 * Argon2id verifier string, the other tells whether a password fits such a string. The fixture
 * lowers the hashing limits, a setting shared by the whole process, to keep the tests quick. The
 * cost test at the end stands outside the fixture, because it needs a process in which the limits
 * are still untouched.
 */
#include "core/services/password_hasher.h"
#include "support/await.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

class PasswordHasherTest : public ::testing::Test
{
protected:
    // No TearDown raises the limits again, so they stay lowered for the rest of the process.
    void SetUp() override { PasswordHasher::useMinimumLimits(); }
};

TEST_F(PasswordHasherTest, VerifierAcceptsOnlyItsOwnPassword)
{
    const QString verifier = await(PasswordHasher::hash("Correct Horse 7"));
    EXPECT_TRUE(verifier.startsWith("$argon2id$")) << verifier.toStdString();
    EXPECT_FALSE(verifier.contains("Correct Horse 7"));

    struct Case
    {
        const char* password;
        bool accepted;
    };
    // Other letter case, or a single blank before or after, has to fail: the password may be
    // neither folded nor trimmed before it is compared.
    for (const Case& c : {Case{"Correct Horse 7", true}, Case{"correct horse 7", false},
                          Case{" Correct Horse 7", false}, Case{"Correct Horse 7 ", false}, Case{"", false}})
        EXPECT_EQ(await(PasswordHasher::verify(c.password, verifier)), c.accepted) << '"' << c.password << '"';
}

TEST_F(PasswordHasherTest, EachVerifierHasItsOwnSalt)
{
    const QString first = await(PasswordHasher::hash("same"));
    const QString second = await(PasswordHasher::hash("same"));
    EXPECT_NE(first, second);
    EXPECT_TRUE(await(PasswordHasher::verify("same", first)));
    EXPECT_TRUE(await(PasswordHasher::verify("same", second)));
}

TEST_F(PasswordHasherTest, EmptyOrMalformedVerifierMatchesNothing)
{
    for (const char* password : {"", "anything"}) {
        EXPECT_FALSE(await(PasswordHasher::verify(password, ""))) << password;
        EXPECT_FALSE(await(PasswordHasher::verify(password, "plain text"))) << password;
        // This one begins like a real verifier but breaks off after the parameters, so a good
        // prefix must not be enough.
        EXPECT_FALSE(await(PasswordHasher::verify(password, "$argon2id$v=19$m=8,t=1,p=1$broken"))) << password;
    }
    // Nor does a stored clear password verify itself.
    EXPECT_FALSE(await(PasswordHasher::verify("secret", "secret")));
}

TEST_F(PasswordHasherTest, NonAsciiPasswordsRoundTrip)
{
    const QString verifier = await(PasswordHasher::hash(QString::fromUtf8("پاس ورڈ-ü")));
    EXPECT_TRUE(await(PasswordHasher::verify(QString::fromUtf8("پاس ورڈ-ü"), verifier)));
    EXPECT_FALSE(await(PasswordHasher::verify(QString::fromUtf8("پاس ورڈ-u"), verifier)));
}

TEST_F(PasswordHasherTest, HashingRunsOnThePoolNotOnTheCallingThread)
{
    // Hold every pool thread busy: work done on this thread would finish at once regardless, work
    // queued on the pool cannot finish until the pool is released.
    QThreadPool* pool = QThreadPool::globalInstance();
    // Starts with no permits, so each task queued below blocks until release().
    QSemaphore release;
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i)
        pool->start([&release] { release.acquire(); });

    auto hashing = PasswordHasher::hash("off the event loop");
    auto checkingEmpty = PasswordHasher::verify("off the event loop", QString());
    EXPECT_FALSE(hashing.isReady());
    release.release(threads);
    const QString verifier = await(std::move(hashing));
    ASSERT_FALSE(verifier.isEmpty());
    EXPECT_FALSE(await(std::move(checkingEmpty)));

    // The first blockers were let go, so the pool is filled again before verify() gets its turn.
    for (int i = 0; i < threads; ++i)
        pool->start([&release] { release.acquire(); });
    auto checking = PasswordHasher::verify("off the event loop", verifier);
    EXPECT_FALSE(checking.isReady());
    release.release(threads);
    EXPECT_TRUE(await(std::move(checking)));
    // The blockers hold a reference to the local semaphore and must end before it is destroyed.
    pool->waitForDone();
}

TEST(PasswordHasherLimitsTest, ApplicationUsesTheInteractiveCost)
{
    // Nothing has lowered the limits in this process: the application's own cost applies.
    const QString verifier = await(PasswordHasher::hash("interactive"));
    EXPECT_TRUE(verifier.contains("$m=65536,t=2,p=1$")) << verifier.toStdString();
    // A verifier keeps its own parameters, so it still verifies after the limits change.
    PasswordHasher::useMinimumLimits();
    EXPECT_TRUE(await(PasswordHasher::verify("interactive", verifier)));
}

} // namespace
