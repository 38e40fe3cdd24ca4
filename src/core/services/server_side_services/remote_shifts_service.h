#pragma once

#include "core/models/shift_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// Cash-register shifts on the vendor's service. The close request names no shift: which one it
// closes is the server's to know.
class RemoteShiftService
{
public:
    // POST /shifts/open {"cashInHand"}: the reply map on 200 (callers read "id"), otherwise PosError
    // "Failed to open shift".
    static QCoro::Task<QJsonObject> openShift(double cashInHand, QString token);
    // POST /shifts/close {"closingCash", "cashSales"}: the reply map on 200, otherwise PosError
    // "Failed to close shift".
    static QCoro::Task<QJsonObject> closeShift(double cashSales, double closingCash, QString token);
    // GET /shifts/history: every element read by ShiftModel::fromJson on 200 (one unreadable element
    // fails the whole call), otherwise PosError "Failed to fetch shift history".
    static QCoro::Task<QList<ShiftModel>> getShiftHistory(QString token);
};
