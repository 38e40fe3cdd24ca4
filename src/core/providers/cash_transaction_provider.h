#pragma once

#include "core/models/cash_transaction.h"
#include "core/providers/result_guard.h"
#include "core/sync/sync_outcome.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The drawer's cash movements: money put in or taken out apart from sales. Each movement is
// stored locally first and then sent by the cash movements' push (the step the synchronisation
// pass runs); the holder keeps every movement, newest first.
class CashTransactionProvider : public QObject
{
    Q_OBJECT

public:
    explicit CashTransactionProvider(QObject* parent = nullptr);

    const QList<CashTransaction>& transactions() const { return m_transactions; }
    // The text of the last failure, cleared when an operation starts.
    std::optional<QString> error() const { return m_error; }

    QCoro::Task<void> init();
    // Stores the movement (unsynchronised, under a new local id), pushes and reloads; false with
    // `error` set when it could not be stored. A failed post only leaves the row for a later push.
    QCoro::Task<bool> add(CashTransaction transaction);
    // Reads every movement (an empty table is filled from the server first when the device can
    // synchronise), then pushes the unsynchronised ones. A failed read or fill sets `error`.
    QCoro::Task<void> load();
    QCoro::Task<SyncOutcome> syncUnsynced();

Q_SIGNALS:
    void changed();

private:
    // Reads the movements into the holder; false when the read failed (`error` set).
    QCoro::Task<bool> reload();
    void resetData();

    ResultGuard m_loads{this};
    QList<CashTransaction> m_transactions;
    std::optional<QString> m_error;
};
