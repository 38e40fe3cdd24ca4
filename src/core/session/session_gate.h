#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The gate of the session's own server calls.
class SessionGate
{
public:
    // The token when online and one is stored; none otherwise, also when connectivity is unknown
    // (which is logged, never thrown).
    static QCoro::Task<std::optional<QString>> tokenIfReachable();
};
