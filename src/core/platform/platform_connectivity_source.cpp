#include "core/platform/platform_connectivity_source.h"

#include "core/platform/qt_connectivity_source.h"

#include <QCoreApplication>

ConnectivitySource* createPlatformConnectivitySource()
{
    // The application object must exist by now: instance() is null before that, and the source
    // would have no parent to delete it.
    return new QtConnectivitySource(QCoreApplication::instance());
}
