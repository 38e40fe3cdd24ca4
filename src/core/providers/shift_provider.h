#pragma once

#include "core/models/shift_model.h"
#include "core/models/shift_summary.h"
#include "core/providers/result_guard.h"
#include "core/sync/sync_outcome.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalShiftService;

// The cash-register shifts' state holder: the shift being worked at this installation with its
// running summary, and every user's shifts for the history. Each change is stored locally first;
// openings and closings then go to the server through the shifts' push (the step the
// synchronisation pass runs), so an immediate send and a pass never send the same row twice.
class ShiftProvider : public QObject
{
    Q_OBJECT

public:
    explicit ShiftProvider(QObject* parent = nullptr);

    const std::optional<ShiftModel>& currentShift() const { return m_currentShift; }
    // Whether the current shift is `userId`'s own; a shift left by another user does not count.
    bool isOwnShift(qint64 userId) const;
    // The running figures of the current shift (zeros when none has been computed since closing).
    const ShiftSummary& summary() const { return m_summary; }
    // The cash the drawer should hold: the current shift's opening cash plus its cash sales.
    double expectedCash() const;
    bool isLoading() const { return m_isLoading; }
    // The text of the last failure, cleared when an operation starts.
    std::optional<QString> error() const { return m_error; }
    // Every user's shifts, latest start first.
    const QList<ShiftModel>& shifts() const { return m_shifts; }

    QCoro::Task<void> init();
    // Makes `userId`'s latest active shift current (none when the user has none). A failed look-up
    // keeps the current shift only when it is that user's.
    QCoro::Task<void> checkActiveShift(qint64 userId);
    // Opens a shift now with the opening cash; false with `error` set when it could not be stored.
    QCoro::Task<bool> startShift(qint64 userId, QString userName, double cashInHand);
    // Closes the current shift with its figures of this moment and the cash counted, if any; false
    // without a current shift, or with `error` set when it could not be stored (it stays current).
    QCoro::Task<bool> closeShift(std::optional<double> countedCash = std::nullopt);
    // Recomputes the current shift's figures up to now; a failure is only logged.
    QCoro::Task<void> refreshSummary();
    // Reads every stored shift; an empty table is filled from the server's history first when the
    // device can synchronise.
    QCoro::Task<void> loadShifts();
    QCoro::Task<SyncOutcome> syncUnsyncedShifts();

    // The figures of `shift`'s window (up to now while it is open), for the history's details.
    static QCoro::Task<ShiftSummary> summaryOf(ShiftModel shift);

Q_SIGNALS:
    void changed();

private:
    void resetData();
    void finish(std::optional<QString> failure);

    LocalShiftService& m_store;
    ResultGuard m_guard{this};
    ResultGuard m_loads{this};

    std::optional<ShiftModel> m_currentShift;
    ShiftSummary m_summary;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    QList<ShiftModel> m_shifts;
};
