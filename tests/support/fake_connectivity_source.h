#pragma once

#include "core/platform/connectivity_source.h"

#include <QPointer>

// A connectivity source the test drives: what `check()` answers, when it answers, and the change
// events. Installs itself as the shared source for its lifetime.
class FakeConnectivitySource : public ConnectivitySource
{
    Q_OBJECT

public:
    explicit FakeConnectivitySource(QStringList kinds = {QStringLiteral("wifi")});
    ~FakeConnectivitySource() override;

    QCoro::Task<QStringList> check() override;

    // Reports a change to the listeners (and answers later checks with it).
    void report(const QStringList& kinds);
    // Held: checks wait until `release()`; failing: checks throw.
    void hold() { m_held = true; }
    void release();
    void failChecks() { m_fail = true; }
    int checks() const { return m_checks; }

Q_SIGNALS:
    void released();

private:
    QStringList m_kinds;
    bool m_held = false;
    bool m_fail = false;
    int m_checks = 0;
};
