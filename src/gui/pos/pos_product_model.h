#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>

class PosProvider;
struct Product;

// The products the point-of-sale grid shows: PosProvider's filtered list, read in place (no copy
// per product), with the products marked as clicked into the cart. A change of the holder that
// leaves the list as it was (a cart change) changes nothing here; products changed in place (stock
// after a sale) change only their own rows.
class PosProductModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit PosProductModel(PosProvider& pos, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Product& product(int row) const;
    bool isMarked(qint64 productId) const { return m_marked.contains(productId); }
    void mark(qint64 productId);
    void clearMarks();
    bool hasMarks() const { return !m_marked.isEmpty(); }

    // Follows the holder: a new list resets the model, the same list is left as it is.
    void refresh();

Q_SIGNALS:
    // The rows are the same but the marks differ: the view paints again. Cheaper than a change of
    // every row, which a view in icon mode would measure row by row.
    void repaintNeeded();

private:
    // The rows showing these positions of the loaded list changed.
    void productsUpdated(const QList<qsizetype>& positions);

    PosProvider& m_pos;
    QList<qsizetype> m_shown;
    // The loaded list the rows point into (identity only, never dereferenced): a new load is a
    // new list even where the positions are the same.
    const void* m_shownFrom = nullptr;
    QSet<qint64> m_marked;
};
