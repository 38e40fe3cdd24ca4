#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

struct Order;

// The orders' side of synchronisation. Orders are only ever created on the server: a stored sale
// is never changed or deleted there.
class OrderSync
{
public:
    // Posts every unsynchronised order, in table order, when online with a token, each through
    // `send`. A failing or refused order is logged and stays unsynchronised; the others still go.
    static QCoro::Task<void> push();

    // Posts one stored order (with its local id) and marks it synchronised when the service accepted
    // it, storing the server id when the reply carries one. Both the post right after a sale and the
    // pass use it, so an order is marked by one rule. The row is claimed while it is sent: an order
    // that another send holds is left to it, and one already marked is not posted again (both
    // false). Answers whether this send marked the order; fails as RemoteOrderService::createOrder
    // does.
    static QCoro::Task<bool> send(Order order, QString token);

    // The service accepted the order: its reply (to a 200) has "success" true. The service answers
    // `{success}`, so an id is never required.
    static bool accepted(const QJsonObject& reply);
};
