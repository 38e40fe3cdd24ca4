#pragma once

#include "core/models/supplier.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The supplier calls of the vendor's service. They take the record itself; creations and updates
// travel as multipart forms with the record's own picture as an untyped "image" part.
class RemoteSupplierService
{
public:
    // GET /suppliers: one synchronised Supplier per element, in the reply's order. Any status but
    // 200: "Failed to fetch suppliers"; an element that does not convert fails the whole call.
    static QCoro::Task<QList<Supplier>> getSuppliers(QString token);

    // POST /suppliers with the record's fields (a missing e-mail as the empty text, the status as
    // "1" or "0"). The record's picture is attached only when its path names a file of this
    // installation's own data; an empty path, a server path or a missing file sends no part and does
    // not fail. The reply map (callers read "id"); any status but 200: "Failed to create supplier".
    static QCoro::Task<QJsonObject> createSupplier(Supplier supplier, QString token);

    // PUT /suppliers/{supplier.id}: the record is addressed by its `id`, so callers pass a copy whose
    // `id` is the supplier's server id. True on 200; otherwise (also for a record without an id, which
    // is not sent) "Failed to update supplier".
    static QCoro::Task<bool> updateSupplier(Supplier supplier, QString token);

    // DELETE /suppliers/{serverId}: true on 200; otherwise "Failed to delete supplier".
    static QCoro::Task<bool> deleteSupplier(qint64 serverId, QString token);

    static Supplier supplierFromServer(const QJsonValue& element);
};
