#pragma once

#include "core/models/product.h"
#include "core/models/purchase.h"
#include "core/models/supplier.h"
#include "gui/widgets/dimmed_dialog.h"
#include "gui/widgets/held_table_model.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AutocompleteField;
class BusyButton;
class ChoiceMenu;
class DateField;
class FormField;
class ProductProvider;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class RowActionDelegate;
class UserProvider;

// The one dialog in which a purchase is entered or changed. It holds only the form: the reference,
// the options, the lines, the totals and the save are the purchase editor's. A save closes the
// dialog and then calls `done`; closing it any other way stores nothing. The product options are
// the products holder's list (loaded first when it holds none), never a read of their own.
class AddPurchaseDialog : public DimmedDialog
{
    Q_OBJECT

public:
    AddPurchaseDialog(QWidget* parent, UserProvider& users, ProductProvider& products, std::optional<Purchase> editing,
                      std::function<void()> done);
    ~AddPurchaseDialog() override;

    AutocompleteField* supplierField() const { return m_supplier; }
    DateField* dateField() const { return m_date; }
    QLineEdit* referenceField() const { return m_reference; }
    AutocompleteField* productField() const { return m_product; }
    QLineEdit* priceField() const { return m_price; }
    QLineEdit* quantityField() const { return m_quantity; }
    QLineEdit* orderTaxField() const { return m_orderTax; }
    QLineEdit* discountField() const { return m_discount; }
    QLineEdit* shippingField() const { return m_shipping; }
    ChoiceMenu* statusMenu() const { return m_status; }
    QLabel* subtotalLabel() const { return m_subtotal; }
    QLabel* totalLabel() const { return m_total; }
    FormField* supplierBox() const { return m_supplierBox; }
    FormField* dateBox() const { return m_dateBox; }
    BusyButton* submitButton() const { return m_submit; }
    const QList<PurchaseItem>& lines() const { return m_lines; }
    // The stored suppliers and products have arrived (and, adding, the reference).
    bool isReady() const { return m_pendingLoads == 0; }

    // As the "+" button, a pick among the product options, the delete icon of a line and the
    // submit button do.
    void addLine();
    void pickProduct(int position);
    void removeLine(int position);
    QCoro::Task<void> submit();

    // Opens the dialog (window-modal, never a nested loop) and completes when it closes.
    static QCoro::Task<void> present(QWidget* parent, UserProvider& users, ProductProvider& products,
                                     std::optional<Purchase> editing, std::function<void()> done);

private:
    QCoro::Task<void> loadOptions();
    // Readies the products holder's list: loads it when it holds none, or waits for the load under
    // way. Answers what that load failed with; none when the list is there.
    static QCoro::Task<std::optional<QString>> readyProducts(ProductProvider& holder);
    void showLines();
    void updateTotals();

    UserProvider& m_users;
    ProductProvider& m_productsHolder;
    std::optional<Purchase> m_editing;
    std::function<void()> m_done;
    QList<Supplier> m_suppliers;
    // The holder's list as the options were made from it (shared, not copied).
    QList<Product> m_products;
    QList<PurchaseItem> m_lines;
    std::optional<Product> m_selected;
    QString m_statusValue = QStringLiteral("Pending");
    int m_pendingLoads = 0;

    FormField* m_supplierBox = nullptr;
    FormField* m_dateBox = nullptr;
    AutocompleteField* m_supplier = nullptr;
    DateField* m_date = nullptr;
    QLineEdit* m_reference = nullptr;
    AutocompleteField* m_product = nullptr;
    QLineEdit* m_price = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_orderTax = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_shipping = nullptr;
    ChoiceMenu* m_status = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QStackedWidget* m_linesArea = nullptr;
    RowActionDelegate* m_lineActions = nullptr;
    std::unique_ptr<HeldTableModel<PurchaseItem>> m_linesModel;
    QLabel* m_subtotal = nullptr;
    QLabel* m_total = nullptr;
    BusyButton* m_submit = nullptr;
};
