#pragma once

#include "core/models/cash_transaction.h"

#include <QList>

#include <qcoro/qcorotask.h>

// The local store of the drawer's cash movements (`cash_transactions`). It keeps no connection:
// every operation asks the database service for it, so it works without init(). A movement is never
// changed or removed once recorded, and no failure is reworded: errors reach the caller as they come.
class LocalCashTransactionService
{
public:
    static LocalCashTransactionService& instance();

    // Awaits the database once (opening the file on first use); keeps nothing.
    QCoro::Task<void> init();
    // INSERT of the movement without its id and with isSynced 0; the new local id.
    QCoro::Task<qint64> addTransaction(CashTransaction transaction);
    // Newest first by createdOn.
    QCoro::Task<QList<CashTransaction>> getAll();
    // Movements waiting for the server, in table order.
    QCoro::Task<QList<CashTransaction>> getUnsynced();
    QCoro::Task<void> updateSync(qint64 id);
    QCoro::Task<void> updateServerId(qint64 id, qint64 serverId);
    // The server's movements as new synchronised rows in one transaction: all or nothing. The table
    // has no unique column, so the same movements given twice are stored twice.
    QCoro::Task<void> insertFull(QList<CashTransaction> transactions);

private:
    LocalCashTransactionService() = default;
};
