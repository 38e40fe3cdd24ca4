/*
 * Joins a report type to its screen and to its route name. Both functions keep no state, so a new
 * report type needs a case in `reportRoute` as well as a configuration.
 */
#include "gui/dashboard_screen/reports/report_screens.h"

#include "gui/dashboard_screen/reports/report_screen.h"
#include "gui/dashboard_screen/reports/report_screen_config.h"
#include "gui/shell/route_names.h"

// Each call creates another screen; with a null `parent`, the caller has to take ownership.
ReportScreen* makeReportScreen(ReportType type, AppContext& context, QWidget* parent)
{
    return new ReportScreen(ReportScreenConfig::of(type), context, parent);
}

QString reportRoute(ReportType type)
{
    namespace r = routeNames;
    switch (type) {
    case ReportType::sales:
        return QString::fromUtf8(r::salesReport);
    case ReportType::inventory:
        return QString::fromUtf8(r::inventoryReport);
    case ReportType::purchase:
        return QString::fromUtf8(r::purchaseReport);
    case ReportType::invoice:
        return QString::fromUtf8(r::invoiceReport);
    case ReportType::supplier:
        return QString::fromUtf8(r::supplierReport);
    case ReportType::profitLoss:
        return QString::fromUtf8(r::profitLossReport);
    case ReportType::customers:
        return QString::fromUtf8(r::customersReport);
    case ReportType::dailySales:
        return QString::fromUtf8(r::dailySalesReport);
    }
    // An unknown type gives an empty route.
    return {};
}
