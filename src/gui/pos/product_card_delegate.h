#pragma once

#include <QSize>
#include <QStyledItemDelegate>

class PosProductModel;

// Paints one product card of the point-of-sale grid: the picture (decoded off the GUI thread and
// cached), the name in bold on at most two lines, the price, and the badge (a check mark once the
// product was clicked into the cart, a plus otherwise; grey when out of stock).
class ProductCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ProductCardDelegate(const PosProductModel& model, QObject* parent = nullptr);

    // The size of one card; the grid sets it from its width.
    void setCardSize(QSize size) { m_cardSize = size; }
    QSize cardSize() const { return m_cardSize; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // "Rs " and the price with no decimals.
    static QString priceText(double salePrice);

Q_SIGNALS:
    // A picture became ready: the view should paint again.
    void pictureReady();

private:
    const PosProductModel& m_model;
    QSize m_cardSize{160, 178};
};
