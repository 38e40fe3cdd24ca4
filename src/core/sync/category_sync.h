#pragma once

#include <qcoro/qcorotask.h>

// The categories' side of synchronisation: the push of unsynchronised categories (the pass's second
// step, the category screen's Sync button and the push after a save), the one-time fill of an empty
// table from the server, and the delete that tells the server now or queues it.
class CategorySync
{
public:
    // Sends every unsynchronised category when online with a token: created without a server id,
    // updated with one. A category whose name is blank is never sent and stays unsynchronised. A
    // failing category is logged and stays unsynchronised; the others still go.
    static QCoro::Task<void> push();

    // When the local table is empty and the device is online with a token, stores the server's
    // categories as synchronised rows in one batch. Failures reach the caller.
    static QCoro::Task<void> fillIfEmpty();

    // Deletes the category locally, then deletes it on the server now or queues the delete when the
    // server knew it. Local failures reach the caller.
    static QCoro::Task<void> deleteRecord(qint64 localId);
};
