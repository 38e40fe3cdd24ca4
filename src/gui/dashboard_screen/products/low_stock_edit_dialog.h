#pragma once

#include "core/models/product.h"
#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class BusyButton;
class LowStockProvider;
class ProductProvider;
class QLineEdit;
class QPushButton;

// The low-stock screen's quick edit of one product: its name, two prices, quantity and alert level.
// A field left blank or unreadable keeps the product's value; the rest of the product is kept as it
// is, but the margin, which becomes the new sale price less the new purchase price. Saving closes
// the dialog, tells the outcome and, when stored, reloads the low-stock lists.
class LowStockEditDialog : public DimmedDialog
{
    Q_OBJECT

public:
    LowStockEditDialog(QWidget* parent, Product product, ProductProvider& products, LowStockProvider& lowStock);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* purchasePriceField() const { return m_purchasePrice; }
    QLineEdit* salePriceField() const { return m_salePrice; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* alertField() const { return m_alert; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }

    // The product the fields describe, over the one the dialog opened with.
    Product edited() const;
    QCoro::Task<void> save();

private:
    void showBusy();

    Product m_product;
    ProductProvider& m_products;
    LowStockProvider& m_lowStock;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_purchasePrice = nullptr;
    QLineEdit* m_salePrice = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_alert = nullptr;
    BusyButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
};
