#pragma once

#include <QtGlobal>

#include <qcoro/qcorotask.h>

// The customers' side of synchronisation: the push of unsynchronised rows, the one-time fill of an
// empty table from the server, and the delete that tells the server now or queues it. The pass
// and the customer state holder call these same operations.
class CustomerSync
{
public:
    // Sends every unsynchronised customer when online with a token: a new one is created and keeps
    // the id the server answers, a known one is updated. A row is marked only when the server
    // accepted it (a create only once its id is stored). A failing row is logged and left for the
    // next push; the others still go. Only a failure to read the table reaches the caller.
    static QCoro::Task<void> push();

    // When the local table is empty and the device is online with a token, stores the server's
    // customers as synchronised rows. A failed fetch is logged and leaves the table empty.
    static QCoro::Task<void> fillIfEmpty();

    // Deletes the local row, then the server's copy now or through the pending-delete queue.
    static QCoro::Task<void> deleteRecord(qint64 localId);
};
