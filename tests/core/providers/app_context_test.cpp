#include "core/providers/app_context.h"

#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/providers/cash_transaction_provider.h"
#include "core/providers/session_manager.h"
#include "core/providers/settings_provider.h"
#include "core/providers/shift_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/local_settings_service.h"
#include "support/await.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

TEST(AppContext, HoldersAreMadeOnFirstReadAndLiveAsLongAsTheContext)
{
    SettingsProvider settings;
    {
        AppContext context(settings);
        EXPECT_EQ(AppContext::find(), &context);
        EXPECT_EQ(&context.settings(), &settings);
        EXPECT_TRUE(context.findChildren<QObject*>().isEmpty()) << "nothing is made before it is read";

        UserProvider& users = context.users();
        EXPECT_EQ(&context.users(), &users);
        EXPECT_EQ(SessionManager::instance().userProvider(), &users) << "a forced sign-out signs this holder out";
        EXPECT_EQ(&context.syncManager(), &context.syncManager());
        EXPECT_EQ(&context.network(), &context.network());
        EXPECT_EQ(&context.customers(), &context.customers());
        EXPECT_EQ(&context.pos(), &context.pos());
        EXPECT_EQ(&context.shifts(), &context.shifts());
        EXPECT_EQ(&context.cashTransactions(), &context.cashTransactions());
    }
    EXPECT_EQ(AppContext::find(), nullptr);
    EXPECT_EQ(SessionManager::instance().userProvider(), nullptr);
}

TEST(AppContext, WithoutAStoredUserNoSettingsAreRead)
{
    LogCapture log;
    SettingsProvider settings;
    await(AppContext::loadSettingsForStoredUser(settings));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ No user → skipping settings init")));
    EXPECT_FALSE(settings.savedSettings().has_value());
}

TEST(AppContext, AStoredUserHasTheSettingsLoadedBeforeTheFirstScreen)
{
    Settings stored;
    stored.companyName = QStringLiteral("Corner Store");
    await(LocalSettingsService::instance().init());
    await(LocalSettingsService::instance().saveBusiness(stored));
    Preferences::setValue(sessionKeys::currentUserId, 7);

    LogCapture log;
    SettingsProvider settings;
    await(AppContext::loadSettingsForStoredUser(settings));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ User found (7) → initializing settings")));
    ASSERT_TRUE(settings.savedSettings().has_value());
    EXPECT_EQ(settings.savedSettings()->companyName, QStringLiteral("Corner Store"));
}
