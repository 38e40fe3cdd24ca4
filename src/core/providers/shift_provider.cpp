/*
 * Tracks the signed-in user's open shift, its running sales figures and the list of shifts.
 * Opening and closing write to the local store first and then push; once the local write is done
 * the operation counts as successful whatever the push does. Work on the current shift takes
 * tickets from m_guard and the list load from m_loads, and a result whose ticket is no longer
 * current is dropped. Loading state and error are shared by all operations, and most paths end in
 * finish, which settles both and notifies.
 */
#include "core/providers/shift_provider.h"

#include "core/logging.h"
#include "core/models/date_text.h"
#include "core/pos_error.h"
#include "core/providers/holder_steps.h"
#include "core/providers/sync_run.h"
#include "core/services/local_shift_service.h"
#include "core/session_events.h"
#include "core/sync/shift_sync.h"

namespace {

QCoro::Task<QList<ShiftModel>> readShifts()
{
    return holderSteps::readOrFill([] { return LocalShiftService::instance().getAllShifts(); },
                                   &ShiftSync::fillIfEmpty);
}

// The push after an opening or a closing; its failures are the push's to log, never the operation's.
QCoro::Task<void> pushShifts()
{
    try {
        auto pushing = ShiftSync::push();
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcSync).noquote() << QStringLiteral("⚠️ Shift sync failed: %1").arg(PosError::textOf(error));
    }
}

} // namespace

ShiftProvider::ShiftProvider(QObject* parent) : QObject(parent), m_store(LocalShiftService::instance())
{
    connect(&SessionEvents::instance(), &SessionEvents::tenantDataReset, this, &ShiftProvider::resetData);
}

// False when no shift is open, whichever user is asked about.
bool ShiftProvider::isOwnShift(qint64 userId) const
{
    return m_currentShift && m_currentShift->userId == userId;
}

// Opening cash of 500 and cash sales of 1200 give 1700; the sales part is only as recent as the
// last refreshSummary.
double ShiftProvider::expectedCash() const
{
    return m_currentShift ? m_currentShift->cashInHand + m_summary.cashSales : 0.0;
}

QCoro::Task<void> ShiftProvider::init()
{
    auto opening = m_store.init();
    co_await std::move(opening);
}

// Passing no failure also wipes an earlier error text.
void ShiftProvider::finish(std::optional<QString> failure)
{
    m_error = std::move(failure);
    m_isLoading = false;
    Q_EMIT changed();
}

QCoro::Task<void> ShiftProvider::checkActiveShift(qint64 userId)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<ShiftModel> active;
    std::optional<QString> failure;
    try {
        auto reading = LocalShiftService::instance().getActiveShift(userId);
        active = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QStringLiteral("Failed to load shift: ") + PosError::textOf(error);
    }
    if (!ticket.isCurrent())
        co_return;
    // A successful read replaces the shift even with nothing, when the user has none open. After a
    // failed read a shift already held is kept only if it belongs to this user, so another user's
    // shift never stays on display.
    if (!failure)
        m_currentShift = std::move(active);
    else if (!isOwnShift(userId))
        m_currentShift.reset();
    finish(failure);
}

QCoro::Task<bool> ShiftProvider::startShift(qint64 userId, QString userName, double cashInHand)
{
    const ResultGuard::Ticket ticket = m_guard.ticket();
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();

    ShiftModel shift;
    shift.userId = userId;
    shift.userName = userName;
    shift.cashInHand = cashInHand;
    shift.startTime = dates::now();
    shift.createdOn = dates::now();
    shift.status = QStringLiteral("active");
    shift.isSynced = 0;
    try {
        auto inserting = LocalShiftService::instance().startShift(shift);
        // The insert supplies the local id, which the re-read and the comparison after the push
        // depend on.
        shift.id = co_await std::move(inserting);
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << PosError::textOf(error);
        if (ticket.isCurrent())
            finish(QStringLiteral("Failed to start shift: ") + PosError::textOf(error));
        co_return false;
    }
    if (ticket.isCurrent()) {
        // Shown before the push, so a slow server does not delay the open shift; m_isLoading stays
        // set until finish.
        m_currentShift = shift;
        Q_EMIT changed();
    }

    auto pushing = pushShifts();
    co_await std::move(pushing);
    // The row as the push left it: with its server id and marked when the server took the opening.
    std::optional<ShiftModel> stored;
    try {
        auto reading = LocalShiftService::instance().getShiftById(*shift.id);
        stored = co_await std::move(reading);
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << PosError::textOf(error);
    }
    if (!ticket.isCurrent())
        co_return true;
    // The current shift may have changed during the waits, so the re-read row is taken only if the
    // ids still match.
    if (stored && m_currentShift && m_currentShift->id == shift.id)
        m_currentShift = stored;
    finish(std::nullopt);
    co_return true;
}

QCoro::Task<bool> ShiftProvider::closeShift(std::optional<double> countedCash)
{
    if (!m_currentShift)
        co_return false;
    const ResultGuard::Ticket ticket = m_guard.ticket();
    // A copy, because m_currentShift can be replaced or cleared while this coroutine is suspended.
    const ShiftModel shift = *m_currentShift;
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();

    // Recomputed first, since the order count and sales total stored with the closing are taken
    // from m_summary.
    auto refreshing = refreshSummary();
    co_await std::move(refreshing);
    if (!ticket.isCurrent())
        co_return false;
    const ShiftSummary figures = m_summary;
    try {
        // Thrown inside the try so that a missing id ends like a store failure: error text set,
        // false returned.
        if (!shift.id)
            throw PosError(QStringLiteral("The shift has no local id"));
        auto closing =
            LocalShiftService::instance().closeShift(*shift.id, figures.totalOrders, figures.totalSales, countedCash);
        co_await std::move(closing);
    } catch (const std::exception& error) {
        if (ticket.isCurrent())
            finish(QStringLiteral("Failed to close shift: ") + PosError::textOf(error));
        co_return false;
    }

    auto pushing = pushShifts();
    co_await std::move(pushing);
    if (!ticket.isCurrent())
        co_return true;
    // Clears only the shift that was closed; one that took its place during the push stays.
    if (m_currentShift && m_currentShift->id == shift.id) {
        m_currentShift.reset();
        m_summary = ShiftSummary();
    }
    finish(std::nullopt);
    co_return true;
}

// Works without the loading flag. On failure the earlier figures stay and the problem is only
// logged, not put into m_error.
QCoro::Task<void> ShiftProvider::refreshSummary()
{
    if (!m_currentShift)
        co_return;
    const ResultGuard::Ticket ticket = m_guard.ticket();
    const ShiftModel shift = *m_currentShift;
    m_error.reset();
    ShiftSummary figures;
    try {
        auto summing = summaryOf(shift);
        figures = co_await std::move(summing);
    } catch (const std::exception& error) {
        qCWarning(lcStore).noquote() << QStringLiteral("Shift summary error: %1").arg(PosError::textOf(error));
        co_return;
    }
    // The ticket is tested first, so the members are not read once it has gone stale. The id check
    // keeps one shift's figures from being shown under another.
    if (!ticket.isCurrent() || !m_currentShift || m_currentShift->id != shift.id)
        co_return;
    m_summary = figures;
    Q_EMIT changed();
}

// Takes the shift by value, so the coroutine owns its data across the suspension.
QCoro::Task<ShiftSummary> ShiftProvider::summaryOf(ShiftModel shift)
{
    auto summing = LocalShiftService::instance().getShiftSummary(shift.startTime, shift.userId, shift.endTime);
    const QVariantMap figures = co_await std::move(summing);
    co_return ShiftSummary::fromMap(figures);
}

QCoro::Task<void> ShiftProvider::loadShifts()
{
    // Makes the latest load win: if a second starts while the first is reading, the first finds
    // its ticket stale and returns without finish, and the second ends the loading state. Using
    // m_loads leaves a running start or close untouched.
    m_loads.invalidate();
    const ResultGuard::Ticket ticket = m_loads.ticket();
    m_isLoading = true;
    m_error.reset();
    Q_EMIT changed();
    std::optional<QList<ShiftModel>> loaded;
    std::optional<QString> failure;
    try {
        auto reading = readShifts();
        loaded = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QStringLiteral("Failed to load shifts: ") + PosError::textOf(error);
    }
    if (!ticket.isCurrent())
        co_return;
    if (loaded)
        m_shifts = std::move(*loaded);
    finish(failure);
}

QCoro::Task<SyncOutcome> ShiftProvider::syncUnsyncedShifts()
{
    // The lambda captures nothing, so its coroutine does not depend on the lambda object outliving
    // the call.
    return syncRun::run(QStringLiteral("shifts"), &ShiftSync::push, []() -> QCoro::Task<qint64> {
        auto reading = LocalShiftService::instance().getUnsyncedShifts();
        co_return (co_await std::move(reading)).size();
    });
}

void ShiftProvider::resetData()
{
    // Both guards go stale, so no running operation can restore the old owner's data. Those
    // operations then return without finish, which is why m_isLoading is cleared here.
    m_guard.invalidate();
    m_loads.invalidate();
    m_currentShift.reset();
    m_summary = ShiftSummary();
    m_shifts.clear();
    m_isLoading = false;
    m_error.reset();
    Q_EMIT changed();
}
