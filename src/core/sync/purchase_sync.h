#pragma once

#include <QtGlobal>

#include <qcoro/qcorotask.h>

// The purchases' side of synchronisation: the push of unsynchronised purchases with their lines,
// the one-time fill of an empty table from the server, and the delete that tells the server now or
// queues it. The pass and the purchase state holder call these same operations.
class PurchaseSync
{
public:
    // Sends every unsynchronised purchase, its lines in the body, when online with a token: a new
    // one is created and keeps the id the server answers, a known one is updated. The body names
    // the supplier and each product by their server ids, so the suppliers' and products' pushes run
    // first; a purchase whose supplier or product has no server id yet waits for a later push. A
    // row is marked only when the server accepted it. A failing purchase is logged and left for the
    // next push; the others still go. Only a failure to read the table reaches the caller.
    static QCoro::Task<void> push();

    // When the local table is empty and the device is online with a token, stores the server's
    // purchases as synchronised rows; each keeps the server's id as its local id too. An entry's
    // lines are stored with it when every product they name is stored here; its supplier becomes
    // the local one with that server id, or 0. A failed fetch, or an entry that cannot be read,
    // reaches the caller and stores nothing.
    static QCoro::Task<void> fillIfEmpty();

    // Deletes the purchase and its lines, then the server's copy now or through the queue.
    static QCoro::Task<void> deleteRecord(qint64 localId);
};
