#pragma once

#include <QVariantMap>

#include <QtGlobal>

// The running figures of a shift: its user's orders created inside its window, whatever their
// status. Cash movements are not part of it.
struct ShiftSummary
{
    double totalSales = 0;
    double cashSales = 0; // orders paid "Cash"
    qint64 totalOrders = 0;

    // Reads the store's figures {"totalSales", "cashSales", "totalOrders"}; a missing one counts 0.
    static ShiftSummary fromMap(const QVariantMap& figures);

    bool operator==(const ShiftSummary&) const = default;
};
