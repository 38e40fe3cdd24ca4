#pragma once

#include <QString>

// Keeps one family's push from running twice at once: the pass and a screen's Sync button (or the
// push right after a save) may meet, and a row must never be sent twice. A push that finds its
// family's push running skips; the running push sends the rows anyway.
class PushGuard
{
public:
    // Claims `family`; `isClaimed()` is false when another push of that family is running.
    explicit PushGuard(QString family);
    ~PushGuard();
    PushGuard(const PushGuard&) = delete;
    PushGuard& operator=(const PushGuard&) = delete;

    bool isClaimed() const { return m_claimed; }
    static bool isRunning(const QString& family);

private:
    QString m_family;
    bool m_claimed = false;
};
