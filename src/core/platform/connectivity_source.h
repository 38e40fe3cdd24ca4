#pragma once

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

// Where the application learns which kinds of network are available ("wifi", "ethernet",
// "mobile", "other"…). The kind "none" in a report means there is no network.
class ConnectivitySource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks once for the kinds available now.
    virtual QCoro::Task<QStringList> check() = 0;

    // The one source the application uses; created on first use (the platform's own) unless a
    // test has installed another.
    static ConnectivitySource& shared();
    // Installs `source` as the shared one (not owned); nullptr restores the platform's.
    static void setShared(ConnectivitySource* source);

    // Offline exactly when the report holds "none"; an empty report counts as online.
    static bool isOnline(const QStringList& kinds) { return !kinds.contains(QStringLiteral("none")); }

Q_SIGNALS:
    // Each change of the available kinds.
    void changed(const QStringList& kinds);
};
