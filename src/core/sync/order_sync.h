#pragma once

#include <qcoro/qcorotask.h>

// The orders' side of synchronisation. Orders are only ever created on the server: a stored sale
// is never changed or deleted there.
class OrderSync
{
public:
    // Posts every unsynchronised order, in table order, when online with a token. An order counts as
    // sent only when the server answered it with an id: the id is stored and the order marked. A
    // failing order is logged and stays unsynchronised; the others still go.
    static QCoro::Task<void> push();
};
