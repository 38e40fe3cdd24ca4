#pragma once

#include <qcoro/qcorotask.h>

// The one-off question asked before talking to the server.
class NetworkHelper
{
public:
    // Asks the connectivity source once: true unless it reports "none".
    static QCoro::Task<bool> isConnected();
};
