#pragma once

#include <QLoggingCategory>
#include <QString>

// Diagnostic lines go to the debug console only; there is no log file. Never log a token, a
// password, a PIN or a whole server reply.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
Q_DECLARE_LOGGING_CATEGORY(lcSync)
Q_DECLARE_LOGGING_CATEGORY(lcSession)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// `body` (a JSON text, whole or cut short) with the value of every secret member — "posPin",
// "password", "current_password", "new_password", "new_password_confirmation", "token" — replaced
// by "***". Every line or message that repeats a request or reply body goes through it.
QString maskedSecrets(const QString& body);
