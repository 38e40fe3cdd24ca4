/*
 * Answers connectivity checks from state the test sets, suspending a held check until release()
 * emits its signal.
 */
#include "support/fake_connectivity_source.h"

#include <qcoro/qcorosignal.h>

#include <stdexcept>

FakeConnectivitySource::FakeConnectivitySource(QStringList kinds) : m_kinds(std::move(kinds))
{
    ConnectivitySource::setShared(this);
}

FakeConnectivitySource::~FakeConnectivitySource()
{
    ConnectivitySource::setShared(nullptr);
}

QCoro::Task<QStringList> FakeConnectivitySource::check()
{
    ++m_checks;
    if (m_held) {
        auto waiting = qCoro(this, &FakeConnectivitySource::released);
        co_await std::move(waiting);
    }
    // Failure and kinds are read after the wait, so changes made while a check is held decide how
    // it ends.
    if (m_fail)
        throw std::runtime_error("connectivity service unavailable");
    co_return QStringList(m_kinds);
}

void FakeConnectivitySource::report(const QStringList& kinds)
{
    m_kinds = kinds;
    Q_EMIT changed(kinds);
}

void FakeConnectivitySource::release()
{
    // Cleared before the signal, so a check started by a resumed one does not wait.
    m_held = false;
    Q_EMIT released();
}
