#pragma once

#include "core/models/customer.h"
#include "core/services/server_side_services/party_fields.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The customer calls of the vendor's service. Creations and updates travel as multipart forms; the
// picture goes as an untyped (application/octet-stream) "image" part.
class RemoteCustomerService
{
public:
    // GET /customers: one synchronised Customer per element, in the reply's order. Any status but
    // 200: "Failed to fetch customers"; an element that does not convert fails the whole call.
    static QCoro::Task<QList<Customer>> getCustomers(QString token);

    // POST /customers. The picture at `picturePath` is attached only when it is a file of this
    // installation's own data; a server path or a missing file is left out and never fails the call.
    // The reply map (callers read "id"); any status but 200: "Failed to create customer".
    static QCoro::Task<QJsonObject> createCustomer(PartyFields fields, QString picturePath, QString token);

    // PUT /customers/{serverId} with the same fields and picture rule. The reply map; any status but
    // 200: "Failed to update customer".
    static QCoro::Task<QJsonObject> updateCustomer(qint64 serverId, PartyFields fields, QString picturePath,
                                                   QString token);

    // DELETE /customers/{serverId}: true on 200; otherwise "Failed to delete customer".
    static QCoro::Task<bool> deleteCustomer(qint64 serverId, QString token);

    static Customer customerFromServer(const QJsonValue& element);
};
