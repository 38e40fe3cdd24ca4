#pragma once

#include "core/models/customer.h"
#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

#include <functional>

class CustomerProvider;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

// Where the cashier picks the sale's customer from the customer holder's filtered list, or adds
// one with the quick add. A chosen tile hands its customer on and closes the dialog; a customer
// made by the quick add is handed on and the dialog stays open.
class CustomerSelectionDialog : public DimmedDialog
{
    Q_OBJECT

public:
    using Chosen = std::function<void(const Customer&)>;

    CustomerSelectionDialog(QWidget* parent, CustomerProvider& customers, Chosen chosen);

    // Opens the dialog and completes when it closes; the dialog is deleted after.
    static QCoro::Task<void> show(QWidget* parent, CustomerProvider& customers, Chosen chosen);

    QLineEdit* searchField() const { return m_search; }
    QPushButton* addButton() const { return m_add; }
    QListView* list() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    // The customer of a row of the list.
    void choose(int row);

    // One tile's text: the full name, the e-mail ("N/A" without one) and phone, the status.
    static QString tileText(const Customer& customer);

protected:
    void barrierClicked() override { reject(); }

private:
    void refresh();
    QCoro::Task<void> start();
    QCoro::Task<void> showAddCustomerDialog();

    CustomerProvider& m_customers;
    Chosen m_chosen;
    QToolButton* m_close = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_add = nullptr;
    QStackedWidget* m_views = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    class CustomerListModel* m_model = nullptr;
};
