#include "core/sync/shift_sync.h"

#include "core/logging.h"
#include "core/models/shift_model.h"
#include "core/pos_error.h"
#include "core/services/local_shift_service.h"
#include "core/services/server_side_services/remote_shifts_service.h"
#include "core/sync/family_steps.h"
#include "core/sync/in_flight_claim.h"
#include "core/sync/reply_id.h"

namespace {

const QString kActive = QStringLiteral("active");
const QString kClosed = QStringLiteral("closed");

// Opens the shift on the server and stores the id it answers; a reply without an id fails, so the
// row is neither marked nor closed before the server knows it.
QCoro::Task<qint64> openOnServer(ShiftModel shift, QString token)
{
    auto opening = RemoteShiftService::openShift(shift.cashInHand, token);
    const QJsonObject reply = co_await std::move(opening);
    const qint64 serverId = ReplyId::required(reply);
    auto storing = LocalShiftService::instance().updateServerId(*shift.id, serverId);
    co_await std::move(storing);
    co_return serverId;
}

// The closing carries the cash counted at closing time, or the expected cash when none was counted.
QCoro::Task<void> closeOnServer(ShiftModel shift, QString token)
{
    auto summing = LocalShiftService::instance().getShiftSummary(shift.startTime, shift.userId, shift.endTime);
    const QVariantMap summary = co_await std::move(summing);
    const double cashSales = summary.value(QStringLiteral("cashSales"), 0.0).toDouble();
    auto closing =
        RemoteShiftService::closeShift(cashSales, shift.countedCash.value_or(shift.cashInHand + cashSales), token);
    co_await std::move(closing);
}

QCoro::Task<void> sendShift(ShiftModel shift, QString token)
{
    if (shift.status == kActive && !shift.serverId) {
        auto opening = openOnServer(shift, token);
        co_await std::move(opening);
    } else if (shift.status == kClosed) {
        if (!shift.serverId) {
            auto opening = openOnServer(shift, token);
            shift.serverId = co_await std::move(opening);
        }
        auto closing = closeOnServer(shift, token);
        co_await std::move(closing);
    }
    auto marking = LocalShiftService::instance().updateSyncStatus(*shift.id);
    co_await std::move(marking);
}

QCoro::Task<void> pushRows(QString token)
{
    LocalShiftService& store = LocalShiftService::instance();
    auto initialising = store.init();
    co_await std::move(initialising);
    auto reading = store.getUnsyncedShifts();
    const QList<ShiftModel> unsynced = co_await std::move(reading);
    for (const ShiftModel& shift : unsynced) {
        if (!shift.id)
            continue;
        // A shift sent at once (opened or closed) while the pass runs is left to that send.
        auto claiming = InFlightClaim::claimUnsynced(QStringLiteral("shifts"), *shift.id);
        const std::unique_ptr<InFlightClaim> claim = co_await std::move(claiming);
        if (!claim)
            continue;
        try {
            auto sending = sendShift(shift, token);
            co_await std::move(sending);
        } catch (const std::exception& error) {
            qCWarning(lcSync).noquote()
                << QStringLiteral("❌ Shift sync failed for %1: %2").arg(*shift.id).arg(errorMessage(error));
        }
    }
}

} // namespace

QCoro::Task<void> ShiftSync::push()
{
    return familySteps::guardedPush(QStringLiteral("shifts"), &pushRows, QStringLiteral("❌ Shifts sync failed: %1"));
}

QCoro::Task<void> ShiftSync::fillIfEmpty()
{
    return familySteps::fillIfEmpty(LocalShiftService::instance(), &LocalShiftService::getAllShifts,
                                    &RemoteShiftService::getShiftHistory, &LocalShiftService::insertFullShifts);
}
