#pragma once

#include <QList>
#include <QString>

// The eight reports, in the order the report builder offers them.
enum class ReportType { sales, inventory, purchase, invoice, supplier, profitLoss, customers, dailySales };

namespace reportType {

// Every report, in the builder's order.
const QList<ReportType>& all();
// The title the builder shows and the packed report carries ("Profit & Loss").
QString label(ReportType type);

} // namespace reportType
