#include "core/logging.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcDatabase, "varnek.database")
Q_LOGGING_CATEGORY(lcStore, "varnek.store")
Q_LOGGING_CATEGORY(lcNetwork, "varnek.network")
Q_LOGGING_CATEGORY(lcSync, "varnek.sync")
Q_LOGGING_CATEGORY(lcSession, "varnek.session")
Q_LOGGING_CATEGORY(lcUi, "varnek.ui")

QString maskedSecrets(const QString& body)
{
    // The member name, then its value: a text (possibly cut off at the end of a shortened body),
    // or a number or other bare word.
    static const QRegularExpression secret(QStringLiteral(
        R"re(("(?:posPin|password|current_password|new_password|new_password_confirmation|token)"\s*:\s*))re"
        R"re((?:"(?:[^"\\]|\\.)*(?:"|\\?$)|[^,}\]\s]+))re"));
    QString masked = body;
    masked.replace(secret, QStringLiteral(R"re(\1"***")re"));
    return masked;
}
