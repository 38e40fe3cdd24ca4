/*
 * Creates the shared signal source on first use and emits its reset signal.
 */
#include "core/session_events.h"

SessionEvents& SessionEvents::instance()
{
    static SessionEvents events;
    return events;
}

void SessionEvents::announceTenantDataReset()
{
    Q_EMIT tenantDataReset();
}
