#pragma once

#include <qcoro/qcorotask.h>

// The cash movements' side of synchronisation. A movement is only ever created on the server.
class CashTransactionSync
{
public:
    // Posts every unsynchronised movement when online with a token. A movement counts as sent only
    // when the server answered it with an id: the id is stored and the movement marked. A failing
    // movement stays unsynchronised, silently; the others still go.
    static QCoro::Task<void> push();

    // When the local table is empty and the device is online with a token, stores the server's
    // movements as synchronised rows. Failures (of the fetch included) reach the caller.
    static QCoro::Task<void> fillIfEmpty();
};
