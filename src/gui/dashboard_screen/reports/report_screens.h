#pragma once

#include "core/providers/report_type.h"

#include <QString>

class AppContext;
class QWidget;
class ReportScreen;

// The eight report screens (SalesReportScreen, DailySalesReportScreen, InventoryReportScreen,
// InvoiceReportScreen, ProfitLossReportScreen, PurchaseReportScreen, SupplierReportScreen and
// CustomersReportScreen): one `ReportScreen`, each configured for its report.

// A fresh screen of the report `type`.
ReportScreen* makeReportScreen(ReportType type, AppContext& context, QWidget* parent = nullptr);
// The named route of the report's screen ("/salesReportScreen", …).
QString reportRoute(ReportType type);
