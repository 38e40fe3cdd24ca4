/*
 * Builds a shift's figures from a map; the values are matched to the fields by position, so keep
 * their order.
 */
#include "core/models/shift_summary.h"

#include "core/models/row_readers.h"

ShiftSummary ShiftSummary::fromMap(const QVariantMap& figures)
{
    return {
        rows::lenientReal(figures.value(QStringLiteral("totalSales"))),
        rows::lenientReal(figures.value(QStringLiteral("cashSales"))),
        rows::lenientInteger(figures.value(QStringLiteral("totalOrders"))),
    };
}
