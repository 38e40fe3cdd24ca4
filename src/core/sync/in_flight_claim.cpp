/*
 * Tracks the rows being sent in one process-wide set of (family, id) pairs. Constructing a claim
 * tries to add its pair, and destroying a successful one takes it out again; claimUnsynced also
 * reads the row, so its caller holds a claim only while the row still waits.
 */
#include "core/sync/in_flight_claim.h"

#include "core/models/row_readers.h"
#include "core/services/database/database_service.h"
#include "core/services/database/sql.h"

#include <QSet>

#include <utility>

namespace {

// Rows are sent from the user-interface thread only, so a plain set is enough.
QSet<std::pair<QString, qint64>>& held()
{
    static QSet<std::pair<QString, qint64>> rows;
    return rows;
}

} // namespace

InFlightClaim::InFlightClaim(QString family, qint64 id) : m_family(std::move(family)), m_id(id)
{
    const std::pair<QString, qint64> key(m_family, m_id);
    if (!held().contains(key)) {
        held().insert(key);
        m_claimed = true;
    }
}

InFlightClaim::~InFlightClaim()
{
    // A refused claim must leave the set alone, or its end would release a row the other sender
    // still holds.
    if (m_claimed)
        held().remove({m_family, m_id});
}

bool InFlightClaim::isHeld(const QString& family, qint64 id)
{
    return held().contains({family, id});
}

QCoro::Task<std::unique_ptr<InFlightClaim>> InFlightClaim::claimUnsynced(QString table, qint64 id)
{
    // Claimed before the first co_await, so no second sender can slip in during the read;
    // returning early destroys the claim and frees the row.
    auto claim = std::make_unique<InFlightClaim>(table, id);
    if (!claim->isClaimed())
        co_return std::unique_ptr<InFlightClaim>();
    auto opening = DatabaseService::instance().database();
    const DbHandle db = co_await std::move(opening);
    auto reading = db->run([table, id](QSqlDatabase& connection) {
        const QVariant state =
            sql::scalar(connection, QStringLiteral("SELECT isSynced FROM %1 WHERE id = ?").arg(table), {id});
        // Without the isNothing check, a missing value would convert to 0 and pass as
        // unsynchronised.
        return !rows::isNothing(state) && state.toInt() == 0;
    });
    if (!co_await std::move(reading))
        co_return std::unique_ptr<InFlightClaim>();
    co_return claim;
}
