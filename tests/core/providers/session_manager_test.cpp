/*
 * Feeds server replies to the session manager and checks when they end the local session, what is
 * cleared, which warning appears and how often the login screen is requested. A qualifying reply
 * starts an asynchronous sign-out that ends with forcedLogoutFinished, so the tests attach their
 * spies first, hand in the reply and wait for that signal before they read any state. The manager
 * and the notifier are shared by the whole process; the fixture lends them its provider and
 * overlay for one test and takes them back afterwards.
 */
#include "core/providers/session_manager.h"

#include "core/app_notifier.h"
#include "support/user_provider_fixture.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/remote_order_service.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {

using namespace session_testing;

class SessionManagerTest : public UserProviderTestBase
{
protected:
    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        // The notifier remembers the toasts of earlier tests run in this process; starting each test
        // an hour before the previous one keeps those from counting as recent repeats.
        static int testsRun = 0;
        // The counter is raised before use: the first test starts 3600 seconds before kStart, the
        // second 7200 seconds, and so on.
        clock.set(kStart.addSecs(-3600 * ++testsRun));
        AppNotifier::instance().attachOverlay(&overlay);
        manager.setUserProvider(&provider);
    }

    void TearDown() override
    {
        // The manager and the notifier outlive the fixture, so they must let go of its provider
        // and overlay before those are destroyed.
        manager.setUserProvider(nullptr);
        AppNotifier::instance().detachOverlay(&overlay);
        UserProviderTestBase::TearDown();
    }

    // A staff user signed in with a stored session.
    qint64 signIn()
    {
        // The case table signs in once for each case with the same two addresses, so the users of
        // the previous round have to be gone first.
        resetInstallation();
        const qint64 ownerId = seedUser(makeUser("ann@shop.pk", std::nullopt, "secret-1", "owner"));
        const qint64 staffId = seedUser(makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", "staff", ownerId));
        // The session has to be stored before init(), which takes the signed-in user from it.
        storeSession(staffId);
        await(provider.init());
        EXPECT_TRUE(provider.currentUser().has_value());
        return staffId;
    }

    // Waits for the forced sign-out that `spy` (on forcedLogoutFinished) watches, if it has not ended.
    static void waitForEnd(QSignalSpy& spy)
    {
        // The sign-out can end before this call, and wait() does not see earlier signals. After a
        // timeout the ASSERT leaves only this helper; the calling test runs on with a recorded
        // failure.
        if (spy.isEmpty()) {
            ASSERT_TRUE(spy.wait(20000));
        }
    }

    // Keeps the notifier's order, in which the newest toast stands last; toasts of other kinds are
    // left out.
    QStringList warnings() const
    {
        QStringList texts;
        for (const auto& toast : AppNotifier::instance().toasts()) {
            if (toast.kind == AppNotifType::warning)
                texts << toast.message;
        }
        return texts;
    }

    QObject overlay;
    SessionManager& manager = SessionManager::instance();
    UserProvider provider;
};

TEST_F(SessionManagerTest, InstallsItselfAsTheSessionInspector)
{
    EXPECT_EQ(SessionInspector::current(), &manager);
}

TEST_F(SessionManagerTest, InspectSignsOutOnlyForASupersededSessionOrALockedAccount)
{
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        QString message; // empty: nothing happens
        // Only a locked account is written down as inactive, with status 0 in its row; a
        // superseded one keeps status 1.
        bool markedInactive;
    };
    const QString superseded = "You were signed out because your account was opened on another device.";
    const QString locked = "Your account is locked or inactive. Please contact support.";
    // A reply counts only with status 401 or 403 and a body that is an object whose code is
    // exactly one of the two texts. From the 500 case on, each entry breaks one of these
    // conditions.
    const std::vector<Case> cases = {
        {"401, superseded", 401, R"({"code":"SESSION_SUPERSEDED","message":"x"})", superseded, false},
        {"403, superseded", 403, R"({"code":"SESSION_SUPERSEDED"})", superseded, false},
        {"401, locked", 401, R"({"code":"ACCOUNT_LOCKED"})", locked, true},
        {"403, locked", 403, R"({"success":false,"code":"ACCOUNT_LOCKED"})", locked, true},
        {"500 with the same body", 500, R"({"code":"SESSION_SUPERSEDED"})", {}, false},
        {"400, locked", 400, R"({"code":"ACCOUNT_LOCKED"})", {}, false},
        {"200", 200, R"({"code":"SESSION_SUPERSEDED"})", {}, false},
        {"the code in lower case", 401, R"({"code":"session_superseded"})", {}, false},
        {"another code", 401, R"({"code":"UNAUTHENTICATED"})", {}, false},
        {"no code", 401, R"({"message":"SESSION_SUPERSEDED"})", {}, false},
        {"a code that is no text", 403, R"({"code":401})", {}, false},
        {"a list body", 401, R"(["SESSION_SUPERSEDED"])", {}, false},
        {"a text body", 401, R"("SESSION_SUPERSEDED")", {}, false},
        {"a null body", 401, "null", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 staffId = signIn();
        clock.advanceMs(10000); // past the repeat window of the previous case's toast
        const qsizetype toastsBefore = AppNotifier::instance().toasts().size();
        QSignalSpy navigations(&manager, &SessionManager::loginScreenRequested);
        QSignalSpy ends(&manager, &SessionManager::forcedLogoutFinished);
        // The text is wrapped in a list because a JSON document has to be a list or an object at
        // its top: a body of null becomes [null], and at(0) gives back the bare null value.
        const QJsonValue body = QJsonDocument::fromJson("[" + c.body + "]").array().at(0);

        const bool started = manager.inspectReply(c.status, body);

        EXPECT_EQ(started, !c.message.isEmpty());
        if (!started) {
            EXPECT_EQ(ends.count(), 0);
            EXPECT_EQ(navigations.count(), 0);
            EXPECT_TRUE(provider.currentUser().has_value());
            EXPECT_TRUE(storedToken().has_value());
            EXPECT_EQ(AppNotifier::instance().toasts().size(), toastsBefore);
            continue;
        }
        waitForEnd(ends);
        EXPECT_EQ(navigations.count(), 1);
        EXPECT_FALSE(manager.isForcingLogout());
        EXPECT_FALSE(provider.currentUser().has_value());
        EXPECT_EQ(storedToken(), std::nullopt);
        EXPECT_FALSE(Preferences::contains(sessionKeys::currentUserId));
        EXPECT_EQ(AppNotifier::instance().toasts().size(), toastsBefore + 1);
        ASSERT_FALSE(warnings().isEmpty());
        EXPECT_EQ(warnings().last(), c.message);
        EXPECT_EQ(rawUser("sam@shop.pk")->value("status"), c.markedInactive ? 0 : 1);
        // A locked account no longer signs in locally; a superseded one does.
        EXPECT_EQ(await(LocalUserService::instance().loginUser("sam", "secret-2")).has_value(), !c.markedInactive);
        EXPECT_EQ(rawUser("sam@shop.pk")->value("id"), staffId);
    }
}

TEST_F(SessionManagerTest, ASecondReplyWhileASignOutRunsDoesNothingMore)
{
    signIn();
    QSignalSpy navigations(&manager, &SessionManager::loginScreenRequested);
    QSignalSpy ends(&manager, &SessionManager::forcedLogoutFinished);
    const QJsonObject locked{{"code", "ACCOUNT_LOCKED"}};
    const QJsonObject superseded{{"code", "SESSION_SUPERSEDED"}};

    // Marking the account inactive waits for the database, so the sign-out is still running.
    EXPECT_TRUE(manager.inspectReply(401, locked));
    ASSERT_TRUE(manager.isForcingLogout());
    // The result is true although no second sign-out starts: it says that the reply is one that
    // ends a session, not that this call began the ending.
    EXPECT_TRUE(manager.inspectReply(403, superseded));
    manager.inspect(401, locked);
    waitForEnd(ends);

    EXPECT_EQ(ends.count(), 1);
    EXPECT_EQ(navigations.count(), 1);
    // The first reply decides the reason shown; the superseded text of the second one does not
    // appear.
    EXPECT_EQ(warnings(), QStringList{SessionManager::lockedMessage()});

    // Once it has ended, a new reply runs a new one.
    ends.clear();
    EXPECT_TRUE(manager.inspectReply(401, superseded));
    waitForEnd(ends);
    // This spy was not cleared, so 2 is one request for each of the two sign-outs.
    EXPECT_EQ(navigations.count(), 2);
    EXPECT_EQ(warnings(), (QStringList{SessionManager::lockedMessage(), SessionManager::supersededMessage()}));
}

TEST_F(SessionManagerTest, WithoutAUserHolderItStillShowsTheLoginScreenAndTheWarning)
{
    signIn();
    manager.setUserProvider(nullptr);
    QSignalSpy navigations(&manager, &SessionManager::loginScreenRequested);
    QSignalSpy ends(&manager, &SessionManager::forcedLogoutFinished);

    EXPECT_TRUE(manager.inspectReply(401, QJsonObject{{"code", "ACCOUNT_LOCKED"}}));
    waitForEnd(ends);

    EXPECT_EQ(navigations.count(), 1);
    EXPECT_EQ(warnings(), QStringList{SessionManager::lockedMessage()});
    // Nobody was there to sign out.
    EXPECT_TRUE(provider.currentUser().has_value());
    EXPECT_TRUE(storedToken().has_value());
    // The account is not marked inactive despite ACCOUNT_LOCKED, since without a provider the
    // manager has no signed-in user whose row it could change.
    EXPECT_EQ(rawUser("sam@shop.pk")->value("status"), 1);
    EXPECT_FALSE(manager.isForcingLogout());
}

TEST_F(SessionManagerTest, ARefusedOrderUploadSignsTheUserOut)
{
    signIn();
    QSignalSpy ends(&manager, &SessionManager::forcedLogoutFinished);
    fake.service().script("POST", "/api/v1/orders", 401, R"({"success":false,"code":"SESSION_SUPERSEDED"})");

    // The test hands nothing to the manager itself: the refused upload both throws to its caller
    // and brings the reply to the session inspector.
    EXPECT_THROW(await(RemoteOrderService::createOrder(QJsonObject{{"orderNumber", "A-1"}}, "session-token")),
                 PosError);
    waitForEnd(ends);

    EXPECT_FALSE(provider.currentUser().has_value());
    EXPECT_EQ(warnings(), QStringList{SessionManager::supersededMessage()});
}

} // namespace
