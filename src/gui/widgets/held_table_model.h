#pragma once

#include "gui/widgets/row_table_model.h"

#include <QList>

#include <functional>
#include <utility>

// A table over a list a state holder keeps: it reads the holder's list where it lies (no copy), so
// a list of a hundred thousand rows costs the table nothing but the rows it paints. The screen calls
// `reload()` whenever the holder notifies; between two reloads the holder's list must not change
// its length without a reload following. A holder that filters by keeping positions into its list
// gives those too, and the table shows the rows at those positions, still without a copy.
template <typename Row> class HeldTableModel : public RowTableModel
{
public:
    using Source = std::function<const QList<Row>&()>;
    using Positions = std::function<const QList<qsizetype>&()>;

    HeldTableModel(Source source, QList<TableColumn<Row>> columns, QObject* parent = nullptr)
        : RowTableModel(parent), m_source(std::move(source)), m_columns(std::move(columns))
    {
        QList<ColumnLook> looks;
        for (const TableColumn<Row>& column : m_columns)
            looks.append({column.title, column.alignment, column.stretch, column.delegate});
        setLooks(std::move(looks));
    }

    // The rows of `source` at the positions `positions` gives, in that order.
    HeldTableModel(Source source, Positions positions, QList<TableColumn<Row>> columns, QObject* parent = nullptr)
        : HeldTableModel(std::move(source), std::move(columns), parent)
    {
        m_positions = std::move(positions);
    }

    // The holder's list changed: the view reads it again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    // The holder's whole list (also the rows a position filter leaves out).
    const QList<Row>& rows() const { return m_source(); }
    const Row& rowAt(int row) const { return m_positions ? m_source().at(m_positions().at(row)) : m_source().at(row); }

protected:
    int countRows() const override { return int(m_positions ? m_positions().size() : m_source().size()); }
    QVariant cell(int row, int column, bool detail) const override
    {
        const TableColumn<Row>& spec = m_columns.at(column);
        const Row& record = rowAt(row);
        if (detail)
            return spec.detail ? spec.detail(record) : QVariant();
        return spec.value(record, row);
    }

private:
    Source m_source;
    Positions m_positions;
    QList<TableColumn<Row>> m_columns;
};
