#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractItemDelegate;

// A table over rows a holder gives as plain records: the model asks each column for what a cell
// shows, so a misspelt field does not compile rather than leaving a blank cell. The typed side is
// `TypedTableModel<Row>` below; this base holds what does not depend on the row type.
//
// Roles: the display text, the column's alignment, and `DetailRole`, the second thing a column's
// delegate draws (a second line, or a chip's colour).
class RowTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int DetailRole = Qt::UserRole + 1;

    // How a column is drawn beyond its text: its alignment, its relative width, and the painter
    // of its cells (none: the view's own).
    struct ColumnLook
    {
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        int stretch = 1;
        std::function<QAbstractItemDelegate*(QObject* parent)> delegate;
    };

    explicit RowTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ColumnLook& look(int column) const { return m_looks.at(column); }

protected:
    void setLooks(QList<ColumnLook> looks) { m_looks = std::move(looks); }
    virtual int countRows() const = 0;
    // What column `column` of row `row` shows (`detail`: its DetailRole).
    virtual QVariant cell(int row, int column, bool detail) const = 0;

private:
    QList<ColumnLook> m_looks;
};

// A column of rows of type `Row`: its title, what a cell shows, and optionally what the delegate
// draws next to it.
template <typename Row> struct TableColumn
{
    QString title;
    std::function<QVariant(const Row& row, int index)> value;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int stretch = 1;
    std::function<QAbstractItemDelegate*(QObject* parent)> delegate;
    std::function<QVariant(const Row& row)> detail;
};

template <typename Row> class TypedTableModel : public RowTableModel
{
public:
    explicit TypedTableModel(QList<TableColumn<Row>> columns, QObject* parent = nullptr)
        : RowTableModel(parent), m_columns(std::move(columns))
    {
        QList<ColumnLook> looks;
        for (const TableColumn<Row>& column : m_columns)
            looks.append({column.title, column.alignment, column.stretch, column.delegate});
        setLooks(std::move(looks));
    }

    void setRows(QList<Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<Row>& rows() const { return m_rows; }

protected:
    int countRows() const override { return int(m_rows.size()); }
    QVariant cell(int row, int column, bool detail) const override
    {
        const TableColumn<Row>& spec = m_columns.at(column);
        if (detail)
            return spec.detail ? spec.detail(m_rows.at(row)) : QVariant();
        return spec.value(m_rows.at(row), row);
    }

private:
    QList<TableColumn<Row>> m_columns;
    QList<Row> m_rows;
};
