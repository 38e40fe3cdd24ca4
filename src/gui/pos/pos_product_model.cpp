/*
 * Turns positions in the holder's product list into rows of a list model. Each row stores a
 * position only, and product() looks the product up in the holder on every call. The constructor
 * connects in-place product updates alone, so refresh() has to be called from outside after the
 * filter or the loaded list changes. Marks are kept by product id, so they survive a model reset.
 */
#include "gui/pos/pos_product_model.h"

#include "core/providers/pos_provider.h"

#include <algorithm>

PosProductModel::PosProductModel(PosProvider& pos, QObject* parent) : QAbstractListModel(parent), m_pos(pos)
{
    m_shown = m_pos.filteredIndices();
    m_shownFrom = m_pos.allProducts().constData();
    connect(&m_pos, &PosProvider::productsUpdated, this, &PosProductModel::productsUpdated);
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

// Needs a row below rowCount() and positions that still fit the holder's current list; neither is
// checked here.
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
    const void* from = m_pos.allProducts().constData();
    // The same positions in the same loaded list: a cart change, nothing any card shows.
    if (from == m_shownFrom && now == m_shown)
        return;
    // Rows and list identity change together inside the reset, so views drop their old indexes.
    beginResetModel();
    m_shown = now;
    m_shownFrom = from;
    endResetModel();
}

void PosProductModel::productsUpdated(const QList<qsizetype>& positions)
{
    if (m_pos.allProducts().constData() != m_shownFrom)
        return; // the next refresh resets the rows anyway
    // The shown positions ascend, as the holder keeps them: each changed product is found by halves.
    for (const qsizetype position : positions) {
        // With shown positions 2, 5, 9, position 5 gives row 1; position 6 lands on 9, differs,
        // and is skipped as filtered out.
        const auto found = std::lower_bound(m_shown.cbegin(), m_shown.cend(), position);
        if (found == m_shown.cend() || *found != position)
            continue;
        const QModelIndex changed = index(int(found - m_shown.cbegin()));
        Q_EMIT dataChanged(changed, changed);
    }
}
