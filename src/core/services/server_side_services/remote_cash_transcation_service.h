#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// Cash put into or taken out of the drawer, on the vendor's service. No call writes a diagnostic line.
class RemoteCashTransactionService
{
public:
    // POST /finance/cash {"type": "cash_in" or "cash_out", "amount", "note" or null}: the reply map on
    // 200 (callers read "id"), otherwise PosError "Failed to create cash transaction".
    static QCoro::Task<QJsonObject> createCashTransaction(QString type, double amount, std::optional<QString> note,
                                                          QString token);
    // GET /finance/cash: the decoded list on 200, otherwise PosError "Failed to fetch cash transactions".
    static QCoro::Task<QJsonArray> getCashTransactions(QString token);
    // DELETE /finance/cash/{id}: true on 200; any other status and any failure at all give false.
    static QCoro::Task<bool> deleteCashTransaction(qint64 id, QString token);
};
