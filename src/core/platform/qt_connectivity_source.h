#pragma once

#include "core/platform/connectivity_source.h"

// Reads Qt's network-information backend, loaded by the reachability feature. A reachability of
// "disconnected" reports "none"; with no backend at all the device counts as online, the state the
// application starts in.
class QtConnectivitySource : public ConnectivitySource
{
    Q_OBJECT

public:
    explicit QtConnectivitySource(QObject* parent = nullptr);

    QCoro::Task<QStringList> check() override;

private:
    QStringList current() const;
    bool m_hasBackend = false;
};
