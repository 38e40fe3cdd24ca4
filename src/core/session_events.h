#pragma once

#include <QObject>

// Process-wide news of the session that every state holder follows, so none of them needs a
// reference to the user holder.
//
// For the state holders (every `…Provider` and `SyncManager`): connect to `tenantDataReset()` when
// constructed, e.g. `connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this,
// &ProductProvider::resetData);`, and in that slot drop everything held in memory from the local
// tables or the server (lists, the selected or edited record, counts, search results, caches),
// return to the state of a fresh construction and emit `changed()`. The tables are already empty
// when the signal comes; do not reload from within the slot, screens reload when they next open.
class SessionEvents : public QObject
{
    Q_OBJECT

public:
    static SessionEvents& instance();

    // Announces that another owner took the installation over and the local tables were emptied.
    void announceTenantDataReset();

Q_SIGNALS:
    // The installation now belongs to another owner: the previous owner's rows are gone from the
    // database and every holder resets what it keeps in memory.
    void tenantDataReset();

private:
    SessionEvents() = default;
};
