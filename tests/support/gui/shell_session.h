#pragma once

#include "core/app_notifier.h"
#include "support/user_provider_fixture.h"
#include "core/models/user.h"
#include "core/models/user_permission.h"
#include "core/models/user_roles.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/providers/user_provider.h"
#include "core/services/local_permission_service.h"
#include "core/services/local_user_service.h"
#include "core/services/password_hasher.h"
#include "gui/shell/navigator.h"
#include "support/await.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/manual_clock.h"
#include "support/test_app_context.h"
#include "core/token_store.h"

#include <QCoreApplication>
#include <QStackedWidget>

#include <memory>
#include <optional>

// The world of a management screen in a test: the shared holders over a real database file, a
// secure store and a connectivity source the test drives, a clock held still (so that repeated
// toasts can be told apart by moving it), a toast overlay, and a navigator whose routes build the
// screens the test names.
struct ShellSession
{
    ShellSession()
    {
        PasswordHasher::useMinimumLimits();
        Clock::install(&clock);
        TokenStore::resetForNewRun();
        AppNotifier::instance().attachOverlay(&overlay);
        await(LocalUserService::instance().init());
        await(LocalPermissionService::instance().init());
    }

    ~ShellSession()
    {
        stack.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppNotifier::instance().detachOverlay(&overlay);
        Clock::install(nullptr);
        TokenStore::resetForNewRun();
    }

    // Stores a user (a sub-user of the first user unless an owner) and answers its local id.
    qint64 addUser(const QString& email, const QString& name, const QString& role)
    {
        User user;
        user.name = name;
        user.email = email;
        user.password = QStringLiteral("secret-1");
        user.role = role;
        // Sub-users carry the user who created them; only theirs are read as permission rows.
        if (role != userRoles::owner)
            user.parentId = 1;
        await(LocalUserService::instance().registerUser(user));
        for (const User& stored : await(LocalUserService::instance().getAllUsers())) {
            if (stored.email == email.toLower() && stored.id)
                return *stored.id;
        }
        return -1;
    }

    // One user of each role: the shop's owner, and an admin and a staff member under them.
    struct Team
    {
        qint64 owner;
        qint64 admin;
        qint64 staff;
    };
    Team addTeam()
    {
        const qint64 owner = addUser(QStringLiteral("ann@shop.pk"), QStringLiteral("Ann Lee"), userRoles::owner);
        const qint64 admin = addUser(QStringLiteral("ada@shop.pk"), QStringLiteral("Ada Admin"), userRoles::admin);
        const qint64 staff = addUser(QStringLiteral("sam@shop.pk"), QStringLiteral("Sam Staff"), userRoles::staff);
        return {owner, admin, staff};
    }

    // Stores one permission row of `userId` for `module`: view as given, the other actions granted.
    static void grant(qint64 userId, const QString& module, bool canView)
    {
        const UserPermission row = session_testing::permission(userId, module, canView, true, true, true);
        await(LocalPermissionService::instance().addPermissionsBulk({row}));
    }

    // A session of `userId` with a token, resumed by the user holder as at start-up.
    void signIn(qint64 userId)
    {
        await(TokenStore::setToken(QStringLiteral("tok")));
        Preferences::setValue(sessionKeys::currentUserId, userId);
        await(users().init());
    }

    UserProvider& users() { return app.context.users(); }

    // A navigator over `routes`, each building a plain widget named like its route, plus what the
    // test builds itself through `open`.
    Navigator& navigator(const QStringList& routes)
    {
        stack = std::make_unique<QStackedWidget>();
        QList<Navigator::Route> table;
        for (const QString& name : routes) {
            table.append({name, [name] {
                              auto* screen = new QWidget;
                              screen->setObjectName(name);
                              return screen;
                          }});
        }
        auto* created = new Navigator(stack.get(), table);
        stack->resize(1440, 1024);
        stack->show();
        return *created;
    }

    // The newest toast as "<kind index>|<text>" and its key (0 and empty before any).
    static qint64 lastToastKey()
    {
        const auto toasts = AppNotifier::instance().toasts();
        return toasts.isEmpty() ? 0 : toasts.last().key;
    }
    static QString lastToast()
    {
        const auto toasts = AppNotifier::instance().toasts();
        return toasts.isEmpty() ? QString() : AppNotifier::identity(toasts.last().kind, toasts.last().message);
    }
    static QString warning(const QString& text) { return AppNotifier::identity(AppNotifType::warning, text); }

    // Past the notifier's repeat window, so the same toast shows again.
    void nextMoment() { clock.advanceMs(AppNotifier::repeatWindowMs + 1000); }

    ManualClock clock;
    FakeSecretStore secrets;
    FakeConnectivitySource network{{"wifi"}};
    QObject overlay;
    TestAppContext app;
    std::unique_ptr<QStackedWidget> stack;
};
