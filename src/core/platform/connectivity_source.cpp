#include "platform/connectivity_source.h"

#include "platform/qt_connectivity_source.h"

#include <QCoreApplication>

namespace {

ConnectivitySource* installed = nullptr;

} // namespace

ConnectivitySource& ConnectivitySource::shared()
{
    if (installed)
        return *installed;
    static QtConnectivitySource* platform = new QtConnectivitySource(QCoreApplication::instance());
    return *platform;
}

void ConnectivitySource::setShared(ConnectivitySource* source)
{
    installed = source;
}
