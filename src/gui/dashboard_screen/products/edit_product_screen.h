#pragma once

#include "core/models/product.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class BusyButton;
class ManagementFrame;
class ProductForm;
class QPushButton;

// The page on which one stored product is changed. Its fields start from the stored product; a
// field left empty keeps the stored value. Saving updates the product through the product holder,
// which keeps its creator, creation time and server id; the form shows the stored creator.
class EditProductScreen : public QWidget
{
    Q_OBJECT

public:
    EditProductScreen(AppContext& context, Product product, QWidget* parent = nullptr);

    ProductForm* form() const { return m_form; }
    ManagementFrame* frame() const { return m_frame; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* backButton() const { return m_back; }

    // What "Save Changes" runs.
    QCoro::Task<void> save();
    // The product as the fields give it, over the stored one.
    Product editedProduct() const;

private:
    void refreshButton();
    void backToProducts();

    AppContext& m_context;
    Product m_product;
    ManagementFrame* m_frame;
    ProductForm* m_form = nullptr;
    BusyButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_back = nullptr;
    bool m_saving = false;
};
