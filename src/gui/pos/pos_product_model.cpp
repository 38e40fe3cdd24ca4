#include "gui/pos/pos_product_model.h"

#include "core/providers/pos_provider.h"

PosProductModel::PosProductModel(PosProvider& pos, QObject* parent) : QAbstractListModel(parent), m_pos(pos)
{
    m_shown = m_pos.filteredIndices();
}

int PosProductModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant PosProductModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Product& item = product(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name;
    case Qt::ToolTipRole:
        return item.name;
    default:
        return {};
    }
}

const Product& PosProductModel::product(int row) const
{
    return m_pos.allProducts().at(m_shown.at(row));
}

void PosProductModel::mark(qint64 productId)
{
    m_marked.insert(productId);
    Q_EMIT repaintNeeded();
}

void PosProductModel::clearMarks()
{
    if (m_marked.isEmpty())
        return;
    m_marked.clear();
    Q_EMIT repaintNeeded();
}

void PosProductModel::refresh()
{
    const QList<qsizetype>& now = m_pos.filteredIndices();
    // The positions are the same and so is the loaded list: only stock or marks can differ.
    if (now == m_shown && now.size() <= m_pos.allProducts().size()) {
        Q_EMIT repaintNeeded();
        return;
    }
    beginResetModel();
    m_shown = now;
    endResetModel();
}
