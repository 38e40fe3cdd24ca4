#pragma once

#include "gui/dashboard_screen/reports/report_screen_config.h"
#include "gui/widgets/row_table_model.h"

#include <QList>

class ReportsProvider;

// The table of a report screen over the rows the provider keeps: a cell reads its row by index
// where the provider holds it, so a report of a year of invoices costs only the rows painted and a
// keystroke copies nothing. The screen calls `reload()` whenever the provider notifies.
class ReportTableModel : public RowTableModel
{
    Q_OBJECT

public:
    ReportTableModel(const ReportsProvider& reports, const ReportScreenConfig& config, QObject* parent = nullptr);

    void reload();

    // The sort key of `column`.
    QString sortKey(int column) const;
    // The column sorted by the provider's key, or -1 when the key is none of this report's.
    int sortedColumn() const;

protected:
    int countRows() const override;
    QVariant cell(int row, int column, bool detail) const override;

private:
    const ReportTable& table() const;
    void locateFields();

    const ReportsProvider& m_reports;
    std::function<const ReportTable&(const ReportsProvider&)> m_table;
    QList<ReportScreenConfig::Column> m_columns;
    // Per column, the position of its shown field in the report's rows (-1: none).
    QList<int> m_fieldIndex;
};
