#pragma once

#include <qcoro/qcorotask.h>

// The cash-register shifts' side of synchronisation: openings and closings reach the server by the
// next push, and an empty local history is filled once from the server.
class ShiftSync
{
public:
    // When online with a token, for every unsynchronised shift in table order: an open shift the
    // server does not know is opened there; a closed shift is closed there with the cash sales of its
    // window and as closing cash the amount counted at closing, or without one its opening cash plus
    // those sales, after opening it first when the server never saw it. A shift is marked only when
    // the server accepted its latest state (for an opening: its id came back and was stored). A
    // failing shift is logged and stays unsynchronised.
    static QCoro::Task<void> push();

    // When the local table is empty and the device is online with a token, stores the server's shift
    // history as synchronised rows. Failures reach the caller.
    static QCoro::Task<void> fillIfEmpty();
};
