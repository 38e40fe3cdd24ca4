/*
 * Records which owner the local data belongs to and empties that data when a different owner
 * arrives.
 */
#include "core/session/tenant_binding.h"

#include "core/logging.h"
#include "core/platform/preference_keys.h"
#include "core/platform/preferences.h"
#include "core/services/database/database_service.h"
#include "core/session_events.h"

#include <optional>

QCoro::Task<void> TenantBinding::bindOrWipe(qint64 ownerId)
{
    const std::optional<qint64> bound = Preferences::integer(sessionKeys::boundOwnerId);
    // With 3 bound, owner 8 triggers the wipe; owner 3 again, or a first binding, goes straight to
    // the write below.
    if (bound && *bound != ownerId) {
        qCWarning(lcSession).noquote() << QStringLiteral("🔄 Different owner (%1) on this device → wiping previous "
                                                         "tenant (%2) data")
                                              .arg(ownerId)
                                              .arg(*bound);
        auto clearing = DatabaseService::instance().clearAllData();
        co_await std::move(clearing);
        Preferences::remove(sessionKeys::currentUserId);
        SessionEvents::instance().announceTenantDataReset();
    }
    // Written last: if clearing throws, the previous owner stays recorded and the next attempt by
    // the new one wipes again.
    Preferences::setValue(sessionKeys::boundOwnerId, ownerId);
}

void TenantBinding::bindIfUnbound(qint64 ownerId)
{
    if (!Preferences::contains(sessionKeys::boundOwnerId))
        Preferences::setValue(sessionKeys::boundOwnerId, ownerId);
}
