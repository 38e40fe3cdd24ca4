#pragma once

#include <QFrame>

#include <optional>

struct CartItem;
class ElidedLabel;
class PosProvider;
class QLabel;
class QLineEdit;
class QToolButton;

// The control of one cart line: delete, name (and the "Service" badge), minus / quantity / plus,
// the unit price, the line discount and the line total. The order panel keeps one per line and
// shows each line's state with `display`, which never replaces text the cashier is typing and never
// takes the focus. Its card is painted here rather than by a style sheet of its own, which would be
// parsed and applied again for every line added.
class CartLineWidget : public QFrame
{
    Q_OBJECT

public:
    CartLineWidget(PosProvider& pos, QWidget* parent = nullptr);

    // Shows the line at `index` of the cart.
    void display(int index, const CartItem& item);
    int index() const { return m_index; }
    // Which line this control shows: the same product (or service line) keeps its control.
    static QString keyOf(const CartItem& item);
    const QString& key() const { return m_key; }

    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* minusButton() const { return m_minus; }
    QToolButton* plusButton() const { return m_plus; }
    QLabel* quantityLabel() const { return m_quantity; }
    QLineEdit* priceField() const { return m_price; }
    QLineEdit* discountField() const { return m_discount; }
    QLabel* totalLabel() const { return m_total; }
    ElidedLabel* nameLabel() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PosProvider& m_pos;
    int m_index = -1;
    QString m_key;
    int m_shownQuantity = 0;
    // The line's net amount the total label shows, so an unchanged line sets no text: a new text
    // measures the line again and lays out the whole panel.
    std::optional<qint64> m_shownNetCents;
    // Set while this control's own input is applied, so the refresh it causes leaves the text be.
    bool m_applying = false;
    QToolButton* m_delete = nullptr;
    ElidedLabel* m_name = nullptr;
    QLabel* m_service = nullptr;
    QToolButton* m_minus = nullptr;
    QLabel* m_quantity = nullptr;
    QToolButton* m_plus = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_discount = nullptr;
    QLabel* m_total = nullptr;
};
