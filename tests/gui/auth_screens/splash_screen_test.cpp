/*
 * Opens the splash screen in the test navigator against a fake update service and checks its look,
 * its fade and slide, its pause, the update check and the screen that replaces it. The tests run
 * one path: the pause ends, the update request goes out, an offer may hold the start, and then the
 * splash gives way to the register, login, dashboard or POS screen. The stored users, the token
 * and the current user id decide which one, so they must be in place before the splash opens.
 * SplashUpdateTest swaps in its own update service and presenter to control when an offer is
 * answered.
 */
#include "support/gui/sign_in_screens_fixture.h"

#include "gui/auth_screens/splash_screen.h"
#include "core/services/update_service.h"
#include "gui/shell/update_offer_dialog.h"
#include "support/fake_update_presenter.h"
#include "support/log_capture.h"
#include "gui/widgets/spinner.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QVariantAnimation>

namespace {

using namespace sign_in_testing;
using session_testing::makeUser;
using session_testing::seedUser;

const QString splashRoute = QStringLiteral("splash");
const QString updatePath = QStringLiteral("/api/v1/updates/latest");

// Both values go into the JSON unescaped, so neither may contain a quote or a backslash. The
// two-argument arg() fills both markers in one pass, so a percent sequence in the address is not
// taken for a marker.
QByteArray offer(const QString& version, const QString& downloadUrl)
{
    return QStringLiteral(R"({"success":true,"data":{"version":"%1","download_url":"%2","force_update":0}})")
        .arg(version, downloadUrl)
        .toUtf8();
}

class SplashScreenTest : public SignInScreenTest
{
protected:
    // With the default of 0 the pause ends at once, so anything the start depends on has to be
    // scripted or stored before this call. The returned pointer dangles once the splash is
    // replaced; tests that look at it afterwards keep it in a QPointer.
    SplashScreen* openSplash(int waitMs = 0)
    {
        auto* splash = new SplashScreen(app.context.users(), waitMs);
        openScreen(splash, splashRoute);
        return splash;
    }

    // Counts recorded requests by exact path, so an installer download or other traffic does not
    // disturb the number.
    int updateChecks()
    {
        int count = 0;
        for (const FakeVendorService::Request& request : fake.service().requests())
            count += request.path == updatePath ? 1 : 0;
        return count;
    }

    qint64 seedOwner()
    {
        return seedUser(
            makeUser(QStringLiteral("owner@shop.pk"), QStringLiteral("owner"), QStringLiteral("secret"), "owner"));
    }
};

TEST_F(SplashScreenTest, ShowsTheNameTheSpinningRingAndTheVersion)
{
    // An hour's pause keeps the splash from moving on while its widgets are examined.
    SplashScreen* splash = openSplash(3600000);
    QStringList texts;
    // findChildren searches nested widgets too, and the comparison is exact in content and order,
    // so a label added anywhere inside the block breaks this list.
    for (const QLabel* label : splash->centreBlock()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{"VARNEK POS", "Desktop Point of Sale System", "Loading..."}));
    const auto* title = splash->findChild<QLabel*>(QStringLiteral("splashTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->font().bold());
    EXPECT_GT(title->font().letterSpacing(), 0);

    EXPECT_EQ(splash->versionBadge()->text(), QStringLiteral("Version 1.0.0"));
    // The line above pins the literal number and this one ties the badge to the update service;
    // raising the running version means changing the literal.
    EXPECT_EQ(splash->versionBadge()->text(), QStringLiteral("Version ") + UpdateService::runningVersion());
    EXPECT_GT(splash->versionBadge()->y(), splash->centreBlock()->geometry().bottom());
    ASSERT_NE(splash->spinner(), nullptr);
    EXPECT_TRUE(splash->spinner()->isSpinning());
    EXPECT_EQ(navigator->stackNames(), QStringList{splashRoute});
}

TEST_F(SplashScreenTest, TheBlockFadesInWhileSlidingUpAndTheBadgeFadesWithIt)
{
    SplashScreen* splash = openSplash(3600000);
    QVariantAnimation* animation = splash->animation();
    EXPECT_EQ(animation->duration(), 1500);
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation->loopCount(), 1);
    const QWidget* block = splash->centreBlock();
    // The position the block must end in: centred vertically in the splash. The slide offset is
    // added to it, so the block starts lower and rises.
    const int restingTop = (splash->height() - block->height()) / 2;

    struct Step
    {
        int ms;
        double opacity;
        double slideLeft; // share of the 0.3 block heights still to go
    };
    // Ease-in for the fade (it lags), ease-out cubic for the slide (it leads).
    const Step steps[] = {
        {0, 0.0, 1.0},
        {750, 0.3153, 0.125},
        {1500, 1.0, 0.0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ms);
        // Setting the time directly avoids waiting 1.5 seconds, and no event loop runs between the
        // checks, so the clock cannot move the values. The steps must end at the full duration,
        // because the check for Stopped after the loop relies on it.
        animation->setCurrentTime(step.ms);
        EXPECT_NEAR(splash->opacity(), step.opacity, 0.01);
        // A block 100 pixels high gives offsets of 30, 4 (3.75 rounded) and 0. The tolerance of
        // one pixel below absorbs a different rounding in the widget.
        const int offset = int(std::lround(0.3 * block->height() * step.slideLeft));
        EXPECT_NEAR(splash->slideOffset(), offset, 1);
        EXPECT_NEAR(block->y(), restingTop + offset, 1);
        for (const QWidget* faded : {block, static_cast<const QWidget*>(splash->versionBadge())}) {
            // A Qt graphics effect can belong to one widget at a time, so the block and the badge
            // each need their own, and both must follow the same opacity.
            const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(faded->graphicsEffect());
            ASSERT_NE(effect, nullptr);
            EXPECT_NEAR(effect->opacity(), step.opacity, 0.01);
        }
    }
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
}

TEST_F(SplashScreenTest, TheUpdateCheckWaitsForTheStartPause)
{
    // The capture has to exist before the splash opens, or an early log line would be missed and
    // its absence would prove nothing.
    LogCapture log;
    openSplash(600);
    // 150 ms lies well inside the 600 ms pause, so a request seen here would mean that the check
    // did not wait.
    QTest::qWait(150);
    EXPECT_EQ(updateChecks(), 0);
    EXPECT_FALSE(log.contains(QStringLiteral("🔥 UPDATE CHECK CALLED")));
    EXPECT_EQ(navigator->stackNames(), QStringList{splashRoute});

    // No user is seeded, so the start ends at the register screen.
    ASSERT_TRUE(waitForStack({registerRoute}));
    EXPECT_EQ(updateChecks(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("🔥 UPDATE CHECK CALLED")));
}

TEST_F(SplashScreenTest, TheAppsOwnWaitIsTwoSeconds)
{
    EXPECT_EQ(SplashScreen::kWaitMs, 2000);
    // Built without a wait argument to exercise the default, and shown without the navigator. At
    // 1200 ms the 2000 ms pause is still running, and the splash is destroyed on leaving the test,
    // before it would route.
    SplashScreen splash(app.context.users());
    splash.resize(800, 600);
    splash.show();
    QTest::qWait(1200);
    EXPECT_EQ(updateChecks(), 0);
}

// A start of the application: what the installation holds and the screen that follows the splash.
struct Start
{
    // Also serves as the suffix of the test's name, so it must be unique and made of ASCII letters
    // and digits.
    const char* name;
    QStringList roles;            // the users' rows, in order
    // An index into roles, not a database id. When empty, neither a token nor a current user id is
    // stored.
    std::optional<int> sessionOf; // the index of the row whose session is stored
    // Negative values give a token that has already expired: -60 means a minute ago. It has no
    // effect when sessionOf is empty.
    qint64 tokenLifetimeS = 3600; // of the stored token
    QString route;
};

// GoogleTest finds this overload through the namespace of Start, so the two must stay together.
// Failures then print the case's name instead of its raw bytes.
void PrintTo(const Start& start, std::ostream* out)
{
    *out << start.name;
}

class SplashRoutingTest : public SplashScreenTest, public ::testing::WithParamInterface<Start>
{
};

TEST_P(SplashRoutingTest, ReplacesItselfWithTheScreenThatFits)
{
    const Start& start = GetParam();
    QList<qint64> ids;
    for (int index = 0; index < start.roles.size(); ++index) {
        const QString role = start.roles[index];
        const QString email = role + QString::number(index) + QStringLiteral("@shop.pk");
        ids << seedUser(makeUser(email, std::nullopt, QStringLiteral("secret"), role,
                                 role == QLatin1String("owner") ? std::nullopt : std::optional<qint64>(1)));
    }
    // A resumable session has two parts, the token in secure storage and the user id in the
    // preferences, and both are written here. The row index is turned into the real id through
    // ids.
    if (start.sessionOf) {
        secure.secrets.insert(QStringLiteral("auth_token"), session_testing::jwtExpiringIn(start.tokenLifetimeS));
        Preferences::setValue(sessionKeys::currentUserId, ids[*start.sessionOf]);
    }
    // The offered version equals the running one, so no offer opens and nothing holds up the
    // routing.
    fake.service().script("GET", updatePath, 200, offer(QStringLiteral("1.0.0"), QStringLiteral("https://x/y")));

    // The QPointer turns null when the splash is deleted, which is how the test proves that it was
    // replaced and not merely covered.
    QPointer<SplashScreen> splash = openSplash();
    ASSERT_TRUE(waitForStack({start.route}));
    EXPECT_TRUE(splash.isNull());
    EXPECT_FALSE(navigator->canPop()) << "nothing lies below the next screen";
    EXPECT_EQ(updateChecks(), 1);
    EXPECT_TRUE(toasts.shown().isEmpty());
}

// An owner or an admin row counts as a finished installation; with staff rows alone, even a valid
// staff session leads to registration. Roles match by exact case: for the rows owner and Staff
// with session 1, the token is valid but "Staff" is not "staff", so the login screen follows.
INSTANTIATE_TEST_SUITE_P(Starts, SplashRoutingTest,
                         ::testing::Values(Start{"FreshInstallation", {}, std::nullopt, 3600, registerRoute},
                                           Start{"OwnerNobodySignedIn", {"owner"}, std::nullopt, 3600, loginRoute},
                                           Start{"OwnerResumes", {"owner"}, 0, 3600, dashboardRoute},
                                           Start{"AdminResumes", {"admin"}, 0, 3600, dashboardRoute},
                                           Start{"StaffResumes", {"owner", "staff"}, 1, 3600, posRoute},
                                           Start{"StaffWithAnExpiredToken", {"owner", "staff"}, 1, -60, loginRoute},
                                           Start{"StaffRowsOnly", {"staff", "staff"}, 0, 3600, registerRoute},
                                           Start{"AnotherRoleResumes", {"owner", "manager"}, 1, 3600, loginRoute},
                                           Start{"ARoleInAnotherLetterCase", {"owner", "Staff"}, 1, 3600, loginRoute}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

TEST_F(SplashScreenTest, AFailureWhileResumingShowsTheErrorAndOpensTheLoginScreen)
{
    const qint64 owner = seedOwner();
    secure.secrets.insert(QStringLiteral("auth_token"), session_testing::jwtExpiringIn(3600));
    Preferences::setValue(sessionKeys::currentUserId, owner);
    // The users table is gone: the stored session's row cannot be read.
    const DbHandle handle = await(DatabaseService::instance().database());
    // Runs after the owner is seeded and is awaited before the splash opens, so the session looks
    // valid and the failure comes from reading its user.
    await(handle->run([](QSqlDatabase& connection) { sql::exec(connection, QStringLiteral("DROP TABLE users")); }));

    openSplash();
    ASSERT_TRUE(waitForStack({loginRoute}));
    ASSERT_EQ(toasts.shown().size(), 1);
    EXPECT_EQ(toasts.shown().first().kind, AppNotifType::error);
    EXPECT_TRUE(toasts.shown().first().message.startsWith(QStringLiteral("Error: Exception: Get user")))
        << toasts.shown().first().message.toStdString();
}

TEST_F(SplashScreenTest, ASplashGoneBeforeItsPauseEndsDoesNothingMore)
{
    // A pause long enough that even a loaded machine replaces the splash before it ends.
    openSplash(2000);
    ASSERT_TRUE(navigator->replaceNamed(QStringLiteral("/forgot-password")));
    settle();
    // Together with the time already spent, 2500 ms outlasts the 2000 ms pause, so a pending timer
    // would have fired by now and shown up as a request.
    QTest::qWait(2500);
    EXPECT_EQ(updateChecks(), 0);
    EXPECT_EQ(navigator->stackNames(), QStringList{QStringLiteral("/forgot-password")});
}

TEST_F(SplashScreenTest, ASplashGoneDuringTheUpdateCheckDoesNotRoute)
{
    fake.service().script("GET", updatePath, {200, offer("1.0.0", "https://x/y"), 500});
    openSplash();
    // Waits until the request is recorded, so that the splash is replaced between the question and
    // its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updateChecks() == 1; }, 5000));
    ASSERT_TRUE(navigator->replaceNamed(QStringLiteral("/forgot-password")));
    settle();
    QTest::qWait(1000);
    EXPECT_EQ(navigator->stackNames(), QStringList{QStringLiteral("/forgot-password")});
    EXPECT_TRUE(toasts.shown().isEmpty());
}

TEST_F(SplashScreenTest, TheOfferOpensOverTheWindowAndLaterLetsTheStartGoOn)
{
    // 9.0.0 is above the running 1.0.0, which is what brings up the offer.
    fake.service().script("GET", updatePath, 200, offer("9.0.0", "https://updates.varnek.example/pos_update"));
    openSplash();
    UpdateOfferDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Searched again on every poll, because the dialog does not exist until the service
            // has answered.
            dialog = stack->findChild<UpdateOfferDialog*>();
            return dialog && dialog->isVisible();
        },
        5000));
    // Gives a start that wrongly ignores the open offer time to route before the stack is checked.
    QTest::qWait(200);
    EXPECT_EQ(navigator->stackNames(), QStringList{splashRoute}) << "the splash waits while the offer is open";
    ASSERT_NE(dialog->laterButton(), nullptr);
    QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForStack({registerRoute}));
}

class SplashUpdateTest : public SplashScreenTest
{
protected:
    // The installer comes from the fake service, so the loopback host and plain http have to be
    // permitted. The quitter records exit codes instead of ending the test process, and the
    // presenter is put on hold before any offer, so that answer() sets the moment of the reply.
    SplashUpdateTest()
    {
        service.setAllowedHosts({QStringLiteral("127.0.0.1")});
        service.setLoopbackHttpAllowed(true);
        service.setQuitter([this](int code) { quitCodes << code; });
        presenter->hold();
    }

    SplashScreen* openWithOffer()
    {
        fake.service().script("GET", updatePath, 200, offer("9.0.0", fake.service().endpoint() + "/files/pos_update"));
        auto* splash = new SplashScreen(app.context.users(), 0);
        // Has to come before openScreen: with a pause of 0 the check could otherwise start with
        // the default service and dialog.
        splash->setUpdateCheck(&service, presenter);
        openScreen(splash, splashRoute);
        EXPECT_TRUE(QTest::qWaitFor([&] { return presenter->offers().size() == 1; }, 5000));
        return splash;
    }

    UpdateService service;
    // Shared with the splash, and still readable here after the splash has been replaced.
    std::shared_ptr<FakeUpdatePresenter> presenter = std::make_shared<FakeUpdatePresenter>();
    QList<int> quitCodes;
};

TEST_F(SplashUpdateTest, ALeftOfferLetsTheStartGoOn)
{
    openWithOffer();
    QTest::qWait(300);
    EXPECT_EQ(navigator->stackNames(), QStringList{splashRoute}) << "the splash waits for the answer";
    presenter->answer(false);
    ASSERT_TRUE(waitForStack({registerRoute}));
}

TEST_F(SplashUpdateTest, AnAcceptedUpdateKeepsTheSplashSpinningUntilItDoesNotGoAhead)
{
    // The installer answers late, then not at all.
    fake.service().script("GET", "/files/pos_update", {404, "{}", 1500});
    QPointer<SplashScreen> splash = openWithOffer();
    presenter->answer(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->isPopupOpen(); }, 5000));
    // The installer's 404 is still outstanding at this point, so the splash must be in place with
    // its ring turning.
    QTest::qWait(500);
    ASSERT_FALSE(splash.isNull());
    EXPECT_EQ(navigator->stackNames(), QStringList{splashRoute});
    EXPECT_TRUE(splash->spinner()->isSpinning());
    EXPECT_TRUE(splash->spinner()->isVisible());

    // The download fails: the update is abandoned and the start goes on as if none was offered.
    ASSERT_TRUE(waitForStack({registerRoute}));
    EXPECT_FALSE(presenter->isPopupOpen());
    // A failed download must not close the application, and the line below shows that the same
    // start does not offer the update twice.
    EXPECT_TRUE(quitCodes.isEmpty());
    EXPECT_EQ(presenter->offers().size(), 1);
}

} // namespace
