#include "core/platform/app_identity.h"

#include <QCoreApplication>

namespace appIdentity {

void apply()
{
    // QStandardPaths builds the application-data path from these two names, so they must be set
    // before that path is first asked for.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnek"));
    QCoreApplication::setApplicationName(QStringLiteral("varnekpos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNEK_APP_VERSION));
}

} // namespace appIdentity
