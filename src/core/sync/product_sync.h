#pragma once

#include <qcoro/qcorotask.h>

// The products' side of synchronisation: the push of unsynchronised products (the pass's first
// step, the products screen's Sync button and the push after a save), the one-time fill of an
// empty table from the server, and the delete that tells the server now or queues it.
class ProductSync
{
public:
    // Sends every unsynchronised product when online with a token: a product without a server id is
    // created, one with a server id is updated. The picture goes along only when it is a file of this
    // installation. A failing product is logged and stays unsynchronised; the others still go.
    static QCoro::Task<void> push();

    // When the local table is empty and the device is online with a token, stores the server's
    // products as synchronised rows, each with the server's id as its local id and server id.
    // Failures reach the caller.
    static QCoro::Task<void> fillIfEmpty();

    // Deletes the product locally, then deletes it on the server now or queues the delete when the
    // server knew it. Local failures reach the caller.
    static QCoro::Task<void> deleteRecord(qint64 localId);
};
