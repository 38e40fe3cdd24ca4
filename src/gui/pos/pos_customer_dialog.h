#pragma once

#include "core/models/customer.h"
#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class BusyButton;
class CustomerProvider;
class QLineEdit;
class QPushButton;
class QToolButton;

// The quick add of the point of sale: first name (required), last name, phone and address. The
// customer is stored through the customer holder; when the holder refuses, its error shows and
// the form stays open with what was typed. Answers the stored customer with its local id.
class POSCustomerDialog : public DimmedDialog
{
    Q_OBJECT

public:
    POSCustomerDialog(QWidget* parent, CustomerProvider& customers);

    // Opens the form and answers the stored customer, or none when it was closed without one; the
    // dialog is deleted after.
    static QCoro::Task<std::optional<Customer>> ask(QWidget* parent, CustomerProvider& customers);

    QLineEdit* firstNameField() const { return m_firstName; }
    QLineEdit* lastNameField() const { return m_lastName; }
    QLineEdit* phoneField() const { return m_phone; }
    QLineEdit* addressField() const { return m_address; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    const std::optional<Customer>& added() const { return m_added; }

protected:
    void barrierClicked() override { reject(); }

private:
    QCoro::Task<void> saveCustomer();

    CustomerProvider& m_customers;
    bool m_saving = false;
    std::optional<Customer> m_added;
    QToolButton* m_close = nullptr;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_cancel = nullptr;
    BusyButton* m_save = nullptr;
};
