/*
 * Tells whether the device is online by putting one check to the shared connectivity source and
 * judging its report.
 */
#include "core/network_helper.h"

#include "core/platform/connectivity_source.h"

QCoro::Task<bool> NetworkHelper::isConnected()
{
    auto checking = ConnectivitySource::shared().check();
    const QStringList kinds = co_await std::move(checking);
    co_return ConnectivitySource::isOnline(kinds);
}
