#include "platform/platform_connectivity_source.h"

#include "platform/qt_connectivity_source.h"

#include <QCoreApplication>

ConnectivitySource* createPlatformConnectivitySource()
{
    return new QtConnectivitySource(QCoreApplication::instance());
}
