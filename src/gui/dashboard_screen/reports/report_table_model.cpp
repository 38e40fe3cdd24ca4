/*
 * Feeds a report's rows to the table view without keeping a copy of them. The column settings are
 * copied once, while the rows are fetched from the provider at each access. Fields are looked up
 * by name once per reload, and cells then read by position.
 */
#include "gui/dashboard_screen/reports/report_table_model.h"

#include "core/providers/report_table.h"
#include "core/providers/reports_provider.h"
#include "gui/theme/palette.h"
#include "gui/widgets/cell_delegate.h"

#include <QColor>

namespace {

// Cells are small grey single texts; the emphasised one is semi-bold.
RowTableModel::ColumnLook lookOf(const ReportScreenConfig::Column& column)
{
    CellDelegate::Look look;
    look.kind = CellDelegate::Kind::text;
    look.size = 13;
    look.weight = column.emphasis ? QFont::DemiBold : QFont::Normal;
    look.colour = column.colour != 0 ? column.colour : palette::blueGrey;
    return {column.header, Qt::AlignLeft | Qt::AlignVCenter, column.stretch,
            [look](QObject* parent) -> QAbstractItemDelegate* { return new CellDelegate(look, parent); }};
}

} // namespace

ReportTableModel::ReportTableModel(const ReportsProvider& reports, const ReportScreenConfig& config, QObject* parent)
    : RowTableModel(parent), m_reports(reports), m_table(config.table), m_columns(config.columns)
{
    QList<ColumnLook> looks;
    for (const ReportScreenConfig::Column& column : m_columns)
        looks.append(lookOf(column));
    setLooks(std::move(looks));
    locateFields();
}

const ReportTable& ReportTableModel::table() const
{
    return m_table(m_reports);
}

// A column whose field is absent gets -1, so the list stays as long as `m_columns`.
void ReportTableModel::locateFields()
{
    m_fieldIndex.clear();
    const QStringList& fields = table().fields();
    for (const ReportScreenConfig::Column& column : m_columns)
        m_fieldIndex.append(int(fields.indexOf(column.field())));
}

// The positions are renewed inside the reset, so no view reads new rows with old positions.
void ReportTableModel::reload()
{
    beginResetModel();
    locateFields();
    endResetModel();
}

QString ReportTableModel::sortKey(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).key : QString();
}

int ReportTableModel::sortedColumn() const
{
    const QString& key = m_reports.sortKey();
    if (key.isEmpty())
        return -1;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_columns.at(column).key == key)
            return column;
    }
    return -1;
}

int ReportTableModel::countRows() const
{
    return int(table().size());
}

QVariant ReportTableModel::cell(int row, int column, bool detail) const
{
    // An out-of-range column also gives -1, which keeps `m_columns.at(column)` below from running
    // past the end.
    const int field = m_fieldIndex.value(column, -1);
    const ReportTable& rows = table();
    if (field < 0 || row < 0 || row >= rows.size())
        return {};
    const QVariant value = rows.row(row).at(field);
    const ReportScreenConfig::Column& spec = m_columns.at(column);
    // Without `detail` the cell gives its text, with it the colour from the column's rule; an
    // invalid result leaves the look's own colour.
    if (!detail)
        return ReportScreenConfig::write(spec.format, value);
    if (spec.colourOf) {
        if (const std::optional<QRgb> colour = spec.colourOf(value))
            return QColor::fromRgb(*colour);
    }
    return {};
}
