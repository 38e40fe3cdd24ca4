#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

// The queue of deletions the server has not been told about (`pending_deletes`): a family's state
// holder adds (entity, serverId) when it deletes a row the server knows without reaching the
// server; the synchronisation pass replays the queue in order and removes what the server accepted.
// Rows travel as maps. Keeps no connection: every operation asks for the shared one, so no init()
// is needed. Failures are not wrapped.
class LocalPendingDeleteService
{
public:
    static LocalPendingDeleteService& instance();

    // `entity`: "product", "category", "customer", "supplier", "employee" or "purchase". The same
    // pair queued twice is kept twice.
    QCoro::Task<void> add(QString entity, qint64 serverId);
    // Oldest first (id ascending), whatever the entity.
    QCoro::Task<QList<QVariantMap>> getAll();
    QCoro::Task<void> remove(qint64 id);

private:
    LocalPendingDeleteService() = default;
};
