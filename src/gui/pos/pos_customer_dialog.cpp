/*
 * Shows a small form for a new customer, checks and trims the input, and stores the record through
 * the customer provider. ask() creates the dialog and waits for it; a click on the save button
 * runs saveCustomer(), which suspends while the provider works and accepts the dialog only once an
 * id has come back. The stored customer travels from m_added through the accepted signal into a
 * shared value that ask() returns. The dialog can be closed during a save, so saveCustomer()
 * checks a QPointer after its wait before it touches members.
 */
#include "gui/pos/pos_customer_dialog.h"

#include "core/app_notifier.h"
#include "core/pos_error.h"
#include "core/providers/customer_provider.h"
#include "gui/pos/drawer_format.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/labels.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kDesignWidth = 750;

QLineEdit* formField(QGridLayout* grid, int row, int column, QWidget* parent, const QString& label, const QString& name)
{
    auto* cell = new QVBoxLayout;
    cell->addWidget(textLabel(label, 13, QFont::Medium, palette::blueGrey));
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(QStringLiteral("Enter ") + label.toLower());
    field->setMinimumHeight(qMax(28, Scaler::h(40)));
    cell->addWidget(field);
    grid->addLayout(cell, row, column);
    return field;
}

} // namespace

// The width is the scaled design width, at least 360, then capped at 40 less than the parent's
// window: a scaled 750 in a window 700 wide gives 660. The cap is applied last, so a very narrow
// window can push the width below 360.
POSCustomerDialog::POSCustomerDialog(QWidget* parent, CustomerProvider& customers)
    : DimmedDialog(parent, qMin(qMax(Scaler::w(kDesignWidth), 360), parent ? parent->window()->width() - 40 : 750)),
      m_customers(customers)
{
    setObjectName(QStringLiteral("posCustomerDialog"));
    QVBoxLayout* layout = drawerFormat::panelTop(*this, QStringLiteral("Add Customer"), &m_close);
    auto* grid = new QGridLayout;
    m_firstName = formField(grid, 0, 0, panel(), QStringLiteral("First Name *"), QStringLiteral("firstNameField"));
    m_lastName = formField(grid, 0, 1, panel(), QStringLiteral("Last Name"), QStringLiteral("lastNameField"));
    m_phone = formField(grid, 1, 0, panel(), QStringLiteral("Phone"), QStringLiteral("phoneField"));
    m_address = formField(grid, 1, 1, panel(), QStringLiteral("Address"), QStringLiteral("addressField"));
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);
    m_save = new BusyButton(QStringLiteral("Add Customer"), panel());
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] { saveCustomer(); });
    m_firstName->setFocus();
}

QCoro::Task<std::optional<Customer>> POSCustomerDialog::ask(QWidget* parent, CustomerProvider& customers)
{
    QPointer<POSCustomerDialog> dialog = new POSCustomerDialog(parent, customers);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Read as it is accepted: the dialog may be gone by the time the answer arrives.
    auto stored = std::make_shared<std::optional<Customer>>();
    // saveCustomer() sets m_added before it calls accept(), so the value is there when this runs.
    // The shared pointer keeps it alive for the coroutine after WA_DeleteOnClose has removed the
    // dialog.
    connect(dialog, &QDialog::accepted, dialog, [stored, shown = dialog.data()] { *stored = shown->added(); });
    const int answer = co_await AwaitedDialog::open(dialog);
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return *stored;
}

QCoro::Task<void> POSCustomerDialog::saveCustomer()
{
    // A second click while a save is pending ends here, so it can't store the customer twice.
    if (m_saving)
        co_return;
    if (m_firstName->text().trimmed().isEmpty()) {
        AppNotifier::error(QStringLiteral("First name is required"));
        co_return;
    }
    QPointer<POSCustomerDialog> self(this);
    m_saving = true;
    m_save->setBusy(true);
    Customer customer;
    customer.firstName = m_firstName->text().trimmed();
    customer.lastName = m_lastName->text().trimmed();
    customer.phone = m_phone->text().trimmed();
    customer.address = m_address->text().trimmed();
    customer.status = true;
    customer.imagePath = QString();
    customer.createdOn = QDateTime::currentDateTime();
    customer.isSynced = 0;
    // Taken out of the member before the wait: the error text is read through it afterwards, when
    // this dialog may already be gone.
    CustomerProvider& customers = m_customers;
    std::optional<qint64> id;
    std::optional<QString> failure;
    try {
        auto adding = customers.addCustomer(customer);
        id = co_await std::move(adding);
        if (!id)
            failure = customers.error().value_or(QStringLiteral("Failed to add customer"));
    } catch (...) {
        failure = QStringLiteral("Error: ") + errorMessage(std::current_exception());
    }
    // The dialog was closed during the wait. The lines below use members, so the coroutine stops
    // here even if the customer was stored.
    if (!self)
        co_return;
    m_saving = false;
    m_save->setBusy(false);
    if (failure) {
        // The form stays open with what was typed, so the cashier can try again.
        AppNotifier::error(*failure);
        co_return;
    }
    customer.id = id;
    m_added = customer;
    accept();
}
