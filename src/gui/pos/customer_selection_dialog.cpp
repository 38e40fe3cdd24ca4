/*
 * Shows the customer holder's filtered customers, narrows them as the cashier types, and hands a
 * picked or newly added customer to a callback. The dialog keeps no copy of the list: typing goes
 * to the holder as a search query, and the holder's changed signal brings refresh(), which resets
 * the model and picks the page to show. A row number is therefore a position in the holder's
 * filtered list, for the model and for choose() alike. Loading and the quick add are coroutines
 * that can outlive the dialog, so they check a guarded pointer after waiting.
 */
#include "gui/pos/customer_selection_dialog.h"

#include "core/providers/customer_provider.h"
#include "gui/pos/drawer_format.h"
#include "gui/pos/pos_customer_dialog.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDesignWidth = 500;
constexpr int kDesignHeight = 600;

} // namespace

// The holder's filtered customers as list rows, read in place.
class CustomerListModel : public QAbstractListModel
{
public:
    // Keeps only a reference, so the holder must outlive the model.
    CustomerListModel(const CustomerProvider& customers, QObject* parent)
        : QAbstractListModel(parent), m_customers(customers)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list has rows only under the invalid root index; a valid parent is a row itself
        // and has no children.
        return parent.isValid() ? 0 : int(m_customers.filteredCustomers().size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The rows are read live, so an index taken before the holder's list shrank can point past
        // its end until reset() runs.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const Customer& customer = m_customers.filteredCustomers().at(index.row());
        if (role == Qt::DisplayRole)
            return CustomerSelectionDialog::tileText(customer);
        if (role == Qt::DecorationRole) {
            return Icons::icon(QStringLiteral("person"), QColor(palette::accent));
        }
        if (role == Qt::ForegroundRole)
            return QColor(customer.status ? palette::darkTeal : palette::blueGrey);
        return {};
    }

    // Nothing stands between the two calls because the holder's data has already changed by then.
    // The pair makes the view drop what it knew of the old rows and read them again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const CustomerProvider& m_customers;
};

CustomerSelectionDialog::CustomerSelectionDialog(QWidget* parent, CustomerProvider& customers, Chosen chosen)
    : DimmedDialog(parent, qMax(Scaler::w(kDesignWidth), 340)), m_customers(customers), m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("customerSelectionDialog"));
    QVBoxLayout* layout = drawerFormat::panelTop(*this, QStringLiteral("Select Customer"), &m_close, false);
    m_search = new QLineEdit(panel());
    m_search->setObjectName(QStringLiteral("customerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search customers..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("search"), QColor(palette::blueGrey)), QLineEdit::LeadingPosition);
    layout->addWidget(m_search);
    m_add = new QPushButton(QStringLiteral("Add New Customer"), panel());
    m_add->setObjectName(QStringLiteral("addCustomerButton"));
    m_add->setAutoDefault(false);
    m_add->setIcon(Icons::icon(QStringLiteral("person_add"), QColor(palette::accent)));
    layout->addWidget(m_add);

    m_views = new QStackedWidget(panel());
    m_model = new CustomerListModel(m_customers, this);
    m_list = new QListView(m_views);
    m_list->setObjectName(QStringLiteral("customerList"));
    m_list->setModel(m_model);
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(2);
    // The list asks for 600 - 220 = 380 design units of height after scaling, but never for more
    // than 400.
    m_list->setMinimumHeight(qMin(Scaler::h(kDesignHeight - 220), 400));
    m_empty = textLabel(QString(), 14, QFont::Medium, palette::blueGrey);
    m_empty->setObjectName(QStringLiteral("emptyCustomers"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The label repeats what was typed in the search, which must not be read as rich text.
    m_empty->setTextFormat(Qt::PlainText);
    auto* loading = textLabel(QStringLiteral("Loading..."), 14, QFont::Medium, palette::blueGrey);
    loading->setAlignment(Qt::AlignCenter);
    // The order of these calls fixes the page numbers refresh() uses: 0 the list, 1 the empty
    // notice, 2 the loading notice.
    m_views->addWidget(m_list);
    m_views->addWidget(m_empty);
    m_views->addWidget(loading);
    layout->addWidget(m_views, 1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_customers.setSearchQuery(text); });
    connect(m_add, &QPushButton::clicked, this, [this] { showAddCustomerDialog(); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(&m_customers, &CustomerProvider::changed, this, &CustomerSelectionDialog::refresh);
    // The first page is set here, without waiting for the holder to signal a change.
    refresh();
    m_search->setFocus();
    start();
}

QCoro::Task<void> CustomerSelectionDialog::show(QWidget* parent, CustomerProvider& customers, Chosen chosen)
{
    QPointer<CustomerSelectionDialog> dialog = new CustomerSelectionDialog(parent, customers, std::move(chosen));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answering = AwaitedDialog::open(dialog);
    co_await std::move(answering);
}

QString CustomerSelectionDialog::tileText(const Customer& customer)
{
    const QString email = customer.email.has_value() ? *customer.email : QStringLiteral("N/A");
    return customer.fullName() + QStringLiteral("\n") + email + QStringLiteral("  ·  ") + customer.phone +
           QStringLiteral("  ·  ") + (customer.status ? QStringLiteral("Active") : QStringLiteral("Inactive"));
}

void CustomerSelectionDialog::choose(int row)
{
    // An invalid index has row -1 and is ignored here, as is a row beyond the current list.
    const QList<Customer>& shown = m_customers.filteredCustomers();
    if (row < 0 || row >= shown.size())
        return;
    // A copy, because the callback may make the holder change its list, which would leave a
    // reference dangling.
    const Customer customer = shown.at(row);
    if (m_chosen)
        m_chosen(customer);
    accept();
}

void CustomerSelectionDialog::refresh()
{
    // The model is reset whichever page follows, so the list is up to date when it comes back to
    // the front. Loading is tested before emptiness, so a list still on its way is not announced
    // as empty.
    m_model->reset();
    if (m_customers.isLoading()) {
        m_views->setCurrentIndex(2);
        return;
    }
    if (m_customers.filteredCustomers().isEmpty()) {
        m_empty->setText(m_search->text().isEmpty()
                             ? QStringLiteral("No customers available")
                             : QStringLiteral("No customers found for \"%1\"").arg(m_search->text()));
        m_views->setCurrentIndex(1);
        return;
    }
    m_views->setCurrentIndex(0);
}

QCoro::Task<void> CustomerSelectionDialog::start()
{
    QPointer<CustomerSelectionDialog> self(this);
    // Taken out of the dialog before the first wait, so the coroutine can go on using the holder
    // without reading a member.
    CustomerProvider& customers = m_customers;
    try {
        auto preparing = customers.init();
        co_await std::move(preparing);
    } catch (...) {
        // The list then shows what the holder already has; its load reports its own failure.
    }
    // A dialog closed during init() starts no load. A failed init() does not stop here: the load
    // is still tried.
    if (!self)
        co_return;
    auto loading = customers.loadCustomers();
    co_await std::move(loading);
}

QCoro::Task<void> CustomerSelectionDialog::showAddCustomerDialog()
{
    QPointer<CustomerSelectionDialog> self(this);
    auto asking = POSCustomerDialog::ask(this, m_customers);
    const std::optional<Customer> added = co_await std::move(asking);
    // The callback is a member of this dialog, so it can be called only while the dialog exists.
    // Leaving the quick add without a customer gives no value and changes nothing.
    if (!self || !added)
        co_return;
    if (m_chosen)
        m_chosen(*added);
}
