#include "core/platform/local_zone.h"

#include <QByteArray>
#include <QFileInfo>

#include <time.h>

namespace localZone {

void pinForProcess()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The C library's and Qt's name for "the system's default zone"; both read it from this file.
    const QByteArray systemZoneFile = QByteArrayLiteral("/etc/localtime");
    if (!QFileInfo::exists(QString::fromLatin1(systemZoneFile)))
        return;
    qputenv("TZ", ':' + systemZoneFile);
    tzset();
}

} // namespace localZone
