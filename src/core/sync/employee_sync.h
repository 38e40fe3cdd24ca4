#pragma once

#include "core/models/employee.h"
#include "core/services/server_side_services/remote_employee_service.h"

#include <qcoro/qcorotask.h>

// The employees' side of synchronisation: the push of unsynchronised rows and the delete that
// tells the server now or queues it. Employees are never fetched: the server only receives them.
class EmployeeSync
{
public:
    // Sends every unsynchronised employee when online with a token, each read again just before it
    // goes (a row deleted meanwhile is passed over): a new one is created and keeps the id the
    // server answers, a known one is updated; the picture goes when it is a file of this
    // installation. A row is marked only when the server accepted it. A failing row is logged and
    // left for the next push; the others still go. Only a failure to read the table reaches the
    // caller.
    static QCoro::Task<void> push();

    // Deletes the local row, then the server's copy now or through the pending-delete queue.
    static QCoro::Task<void> deleteRecord(qint64 localId);

    // The employee's server form, thirty members in the service's order: the texts as they are, an
    // absent one as null (left out of the form), the two dates as the ISO text the table stores or
    // null, and "status" as the boolean that the form writes "true" or "false".
    static RemoteEmployeeService::Fields serverPayload(const Employee& employee);
};
