#pragma once

#include "core/models/service_mode.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class BusyButton;
class CartLineWidget;
class PosProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The order panel of the point of sale: the sale's customer, the hold / held / clear actions, one
// control per cart line (kept and updated in place), the payment summary with the cart discount,
// the payment methods, and the foot with "Add Service" and "Payment". Every figure comes from the
// point-of-sale holder; the panel follows it whenever it notifies. Checkout runs here.
class PosOrderList : public QWidget
{
    Q_OBJECT

public:
    explicit PosOrderList(AppContext& context, QWidget* parent = nullptr);
    ~PosOrderList() override;

    // Checkout: the holder's refusal as a toast, then the cash calculator for "Cash", then the
    // save. Does nothing at all while a checkout is already under way.
    QCoro::Task<void> placeOrder();
    QCoro::Task<void> showCustomerSelectionDialog();
    QCoro::Task<void> holdSale();
    QCoro::Task<void> showHeldSalesDialog();
    QCoro::Task<void> confirmClearCart();
    // The service-sale launchers; the service-sale dialog opens from here.
    void openServiceDialogWithMode(ServiceMode mode);
    void showServiceSaleDialog();
    // Loads the SIMs and accounts (and, with `withPackages`, opens both holders and loads the
    // packages) for the service-sale dialog.
    static QCoro::Task<void> loadServiceLists(AppContext& context, bool withPackages);

    // How the discount field writes an amount: whole amounts without decimals, others with two.
    static QString amountText(double amount);
    // "Tax (<percent>%)" with the percent written with up to two decimals.
    static QString taxLabel(double percent);

    QList<CartLineWidget*> lines() const { return m_lines; }
    QLineEdit* discountField() const { return m_discount; }
    QPushButton* selectCustomerButton() const { return m_selectCustomer; }
    QLabel* customerName() const { return m_customerName; }
    QPushButton* holdButton() const { return m_hold; }
    QPushButton* heldButton() const { return m_held; }
    QPushButton* clearAllButton() const { return m_clearAll; }
    QLabel* itemsBadge() const { return m_items; }
    QLabel* subTotalLabel() const { return m_subTotal; }
    QLabel* taxRowLabel() const { return m_taxLabel; }
    QLabel* totalLabel() const { return m_total; }
    QList<QPushButton*> paymentButtons() const { return m_paymentButtons; }
    QPushButton* serviceButton() const { return m_service; }
    BusyButton* paymentButton() const { return m_payment; }

private:
    QWidget* buildHeader();
    QWidget* buildCustomerSection();
    QWidget* buildOrderDetailsHeader();
    QWidget* buildTableHeader();
    QWidget* buildPaymentSummary();
    QWidget* buildPaymentSelection();
    QWidget* buildFooterButtons();
    void refresh();
    void refreshLines();
    void refreshDiscount();
    QCoro::Task<void> initializeDefaults();
    QCoro::Task<void> saveOrder();

    AppContext& m_context;
    PosProvider& m_pos;
    bool m_checkingOut = false;
    // Set while the discount field's own typing is applied: that refresh keeps the typed text.
    bool m_applyingDiscount = false;

    QLabel* m_orderBadge = nullptr;
    QStackedWidget* m_customerViews = nullptr;
    QPushButton* m_selectCustomer = nullptr;
    QLabel* m_customerName = nullptr;
    QLabel* m_customerEmail = nullptr;
    QLabel* m_customerPhone = nullptr;
    QLabel* m_customerPlace = nullptr;
    QLabel* m_items = nullptr;
    QPushButton* m_hold = nullptr;
    QPushButton* m_held = nullptr;
    QPushButton* m_clearAll = nullptr;
    QWidget* m_linesBox = nullptr;
    QVBoxLayout* m_linesLayout = nullptr;
    QWidget* m_emptyCart = nullptr;
    QList<CartLineWidget*> m_lines;
    // Hidden controls of lines that went, used again for the next lines added.
    QList<CartLineWidget*> m_spareLines;
    QLineEdit* m_discount = nullptr;
    QLabel* m_subTotal = nullptr;
    QWidget* m_taxRow = nullptr;
    QLabel* m_taxLabel = nullptr;
    QLabel* m_taxValue = nullptr;
    QLabel* m_total = nullptr;
    QList<QPushButton*> m_paymentButtons;
    QPushButton* m_service = nullptr;
    BusyButton* m_payment = nullptr;
};
