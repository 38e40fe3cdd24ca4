/*
 * Turns the constant Latin-1 module keys into a list of QStrings, keeping the array's order.
 */
#include "core/models/permission_modules.h"

namespace permissionModules {

QStringList all()
{
    QStringList keys;
    keys.reserve(qsizetype(inMatrixOrder.size()));
    for (const QLatin1String key : inMatrixOrder)
        keys << QString(key);
    return keys;
}

} // namespace permissionModules
