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

// A clock that stands still until moved; for tests.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 0))) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& value) { m_now = value; }
    void advanceMs(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
