/*
 * Answers Qt's questions about a flat table: the stored column looks supply titles, alignment and
 * the column count, while the subclass supplies the row count and cell contents.
 */
#include "gui/widgets/row_table_model.h"

RowTableModel::RowTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells here have no children.
    return parent.isValid() ? 0 : countRows();
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_looks.size());
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    // `cell` is reached only with a row and column in range, because the typed model indexes its
    // lists with them directly.
    if (!index.isValid() || index.row() >= countRows() || index.column() >= m_looks.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column(), false);
    case DetailRole:
        return cell(index.row(), index.column(), true);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_looks.at(index.column()).alignment);
    default:
        return {};
    }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_looks.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_looks.at(section).title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_looks.at(section).alignment);
    return {};
}
