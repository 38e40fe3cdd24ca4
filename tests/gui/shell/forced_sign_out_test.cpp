// The forced sign-out as the window sees it: the navigator, connected the way the application root
// connects it, is left with the login screen only.
#include "core/providers/session_manager.h"
#include "gui/shell/navigator.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ForcedSignOutTest, LeavesTheLoginScreenAsTheOnlyScreen)
{
    auto stack = std::make_unique<QStackedWidget>();
    QList<Navigator::Route> routes;
    for (const QString& name : {QStringLiteral("splash"), QStringLiteral("/"), QStringLiteral("/dashboard-screen"),
                                QStringLiteral("/pos-screen")})
        routes.append({name, [] { return new QWidget; }});
    auto* navigator = new Navigator(stack.get(), routes);
    stack->show();
    // The session manager is a singleton that outlives this test. With the navigator as context
    // object, Qt drops the connection when the navigator is destroyed.
    QObject::connect(&SessionManager::instance(), &SessionManager::loginScreenRequested, navigator,
                     [navigator] { navigator->pushNamedAndRemoveAll(QStringLiteral("/")); });
    // One replaced and one pushed screen make two entries, so the final check shows that both were
    // removed.
    navigator->replaceNamed(QStringLiteral("/dashboard-screen"));
    navigator->pushNamed(QStringLiteral("/pos-screen"));
    ASSERT_EQ(navigator->depth(), 2);
    // Created before the reply is handed over, so an end signalled during that call is counted
    // too.
    QSignalSpy ends(&SessionManager::instance(), &SessionManager::forcedLogoutFinished);

    EXPECT_TRUE(SessionManager::instance().inspectReply(401, QJsonObject{{"code", "SESSION_SUPERSEDED"}}));
    // Waits only if the signal has not come yet; otherwise wait() would look for a second one and
    // time out.
    if (ends.isEmpty()) {
        ASSERT_TRUE(ends.wait(20000));
    }

    EXPECT_EQ(navigator->stackNames(), QStringList{QStringLiteral("/")});
    EXPECT_FALSE(navigator->canPop());
}

} // namespace
