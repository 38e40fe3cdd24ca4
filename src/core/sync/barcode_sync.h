#pragma once

#include <qcoro/qcorotask.h>

// The barcode records' side of synchronisation: records travel to the server in one bulk request,
// and a deleted record is deleted on the server only when that can be done at once (barcode
// deletes are never queued). Records are never fetched from the server.
class BarcodeSync
{
public:
    // When online with a token and at least one record is unsynchronised: sends them all in one
    // request and pairs the n-th returned id with the n-th record sent, storing it and marking that
    // record. Records beyond the last returned id, and all of them when the request fails, stay
    // unsynchronised; a failure is logged, never thrown.
    static QCoro::Task<void> push();

    // Deletes the record with `localId`: on the server first when online with a token and the record
    // has a server id (a refusal is only logged), then locally. Fails when no such record is stored
    // or the local delete fails.
    static QCoro::Task<void> deleteRecord(qint64 localId);
};
