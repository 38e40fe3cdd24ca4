/*
 * Gives the reports a fixed order and a title each, looked up by enum value. The only state is one
 * constant list shared by its callers.
 */
#include "core/providers/report_type.h"

namespace reportType {

const QList<ReportType>& all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<ReportType> types{ReportType::sales,     ReportType::inventory, ReportType::purchase,
                                         ReportType::invoice,   ReportType::supplier,  ReportType::profitLoss,
                                         ReportType::customers, ReportType::dailySales};
    return types;
}

QString label(ReportType type)
{
    // No default case, so compiler warnings can point out an enumerator without a title.
    switch (type) {
    case ReportType::sales:
        return QStringLiteral("Sales Report");
    case ReportType::inventory:
        return QStringLiteral("Inventory Report");
    case ReportType::purchase:
        return QStringLiteral("Purchase Report");
    case ReportType::invoice:
        return QStringLiteral("Invoice Report");
    case ReportType::supplier:
        return QStringLiteral("Supplier Report");
    case ReportType::profitLoss:
        return QStringLiteral("Profit & Loss");
    case ReportType::customers:
        return QStringLiteral("Customers Report");
    case ReportType::dailySales:
        return QStringLiteral("Daily Sales Summary");
    }
    return {};
}

} // namespace reportType
