#pragma once

#include <QDateTime>

// The time as the application sees it. Code that compares times asks the clock, so tests can hold
// it still or move it on.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }

    // The clock in use: the system's, unless a test has installed another.
    static const Clock& current();
    // Installs `clock` (not owned); nullptr restores the system clock.
    static void install(const Clock* clock);
};
