#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Whether a family may talk to the server now, and with which bearer token.
class SyncGate
{
public:
    // The token when the device is online and a token is stored; none otherwise.
    static QCoro::Task<std::optional<QString>> tokenIfOnline();
    // The token when one is stored, whatever the connectivity (the mobile-load families' gate).
    static QCoro::Task<std::optional<QString>> tokenOnly();
};
