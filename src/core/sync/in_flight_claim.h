#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

// Keeps one row from being sent twice at once. PushGuard stops two pushes of a family from meeting;
// a row can also go out alone (the post right after a sale, a close sent at once) while the pass
// pushes its family, so whoever sends a row claims it first, and whoever finds it claimed leaves it
// to the sender that holds it.
class InFlightClaim
{
public:
    // Claims row `id` of `family`; `isClaimed()` is false when another sender holds it.
    InFlightClaim(QString family, qint64 id);
    ~InFlightClaim();
    InFlightClaim(const InFlightClaim&) = delete;
    InFlightClaim& operator=(const InFlightClaim&) = delete;

    bool isClaimed() const { return m_claimed; }
    static bool isHeld(const QString& family, qint64 id);

    // A claim on row `id` of `table` (a name from code, also the family's) while the row still
    // waits for the server; none when another sender holds it or it is gone or marked. A pass lists
    // its rows before it sends them, so a row that another sender marked meanwhile must not go out
    // a second time.
    static QCoro::Task<std::unique_ptr<InFlightClaim>> claimUnsynced(QString table, qint64 id);

private:
    QString m_family;
    qint64 m_id = 0;
    bool m_claimed = false;
};
