/*
 * Both methods read the system clock, so values can step back when it is adjusted.
 */
#include "iso_time.h"

#include <QDateTime>

QString IsoTime::now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

qint64 IsoTime::nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}
