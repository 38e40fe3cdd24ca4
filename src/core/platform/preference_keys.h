#pragma once

#include <QString>

// The keys of the application's preferences (see Preferences). Written and read only through
// these names, so that a key is spelled once.
namespace sessionKeys {

inline const QString currentUserId = QStringLiteral("current_user_id"); // local id of the signed-in user
inline const QString boundOwnerId = QStringLiteral("bound_owner_id");   // server id of the owner of the data
inline const QString rememberMe = QStringLiteral("remember_me");        // the login form fills in the identifier
inline const QString savedEmail = QStringLiteral("saved_email");        // that identifier, in lower case
inline const QString isRegistered = QStringLiteral("is_registered");    // an owner registered here

} // namespace sessionKeys
