#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// Deleting on the server a row that was deleted here: at once when possible, otherwise through the
// pending-delete queue that the synchronisation pass replays.
class QueuedDelete
{
public:
    // Sends the delete of `entity`'s row `serverId`. True when the server no longer holds the row:
    // it accepted the delete, or answered 404 or 410 (gone already). An entity without a delete
    // call gives true, so its queue row is dropped. Other refusals give false or throw.
    static QCoro::Task<bool> send(QString entity, qint64 serverId, QString token);

    // After a family deleted its local row: when the row had a server id, tell the server now if
    // online with a token, else (or when that fails) queue (entity, serverId) for the next pass.
    // Never fails: a queue write that fails is logged.
    static QCoro::Task<void> deleteOrQueue(QString entity, std::optional<qint64> serverId);
};
