/*
 * Runs the purchase form, from filling it in to handing it over for saving. The constructor builds
 * the widgets, copies in a purchase being edited, connects the signals and starts loadOptions,
 * which fetches the reference, suppliers and products while the form is already usable. Lines live
 * in m_lines, which the table reads directly, so a change to them is followed by showLines. submit
 * gathers the fields into a PurchaseForm, and PurchaseEditor does the calculating and storing. The
 * coroutines may outlast the dialog, so they hold a QPointer to it and check that before touching
 * members after a wait.
 */
#include "gui/dashboard_screen/purchase/add_purchase_dialog.h"

#include "core/app_notifier.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/product_provider.h"
#include "core/services/local_supplier_service.h"
#include "core/services/purchase_editor.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/date_field.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace {

// The statuses on offer; the same text is shown in the menu and stored in the purchase.
const QStringList kStatuses = {QStringLiteral("Pending"), QStringLiteral("Ordered"), QStringLiteral("Received")};

QLineEdit* plainField(const QString& name, const QString& hint, const QString& text = {})
{
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    return field;
}

// Always two decimals with a point, whatever the system locale: 3.5 becomes "3.50". It is for
// display; the editable fields are filled with PurchaseEditor::shortAmount instead.
QString money(double amount)
{
    return QString::number(amount, 'f', 2);
}

} // namespace

// Both holders are kept by reference and must outlive the dialog. The order of the steps matters:
// widgets first, then stored values, then connections, so that filling in a stored purchase does
// not set off the handlers, and last the first drawing and the loading.
AddPurchaseDialog::AddPurchaseDialog(QWidget* parent, UserProvider& users, ProductProvider& products,
                                     std::optional<Purchase> editing, std::function<void()> done)
    : DimmedDialog(parent, qMax(560, Scaler::w(1000))), m_users(users), m_productsHolder(products),
      m_editing(std::move(editing)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("addPurchaseDialog"));
    const bool edit = m_editing.has_value();
    auto* titleBox = new QWidget;
    auto* titles = new QVBoxLayout(titleBox);
    titles->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = textLabel(edit ? QStringLiteral("Edit Purchase") : QStringLiteral("Add Purchase"), 20,
                                QFont::Bold, palette::darkTeal);
    heading->setObjectName(QStringLiteral("titleLabel"));
    titles->addWidget(heading);
    titles->addWidget(textLabel(edit ? QStringLiteral("Update existing purchase") : QStringLiteral("Add new purchase"),
                                13, QFont::Normal, palette::blueGrey));
    addClosingTitleRow(titleBox);
    auto* form = new QVBoxLayout(addScrollingBody());
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(Scaler::h(12));
    // Supplier, date and reference.
    m_supplier = new AutocompleteField;
    m_supplier->setObjectName(QStringLiteral("supplierField"));
    m_supplier->setPlaceholderText(QStringLiteral("Type supplier name"));
    // Read once, so the last pickable day and the day the calendar opens on come from the same
    // date.
    const QDate today = Clock::current().now().date();
    m_date = new DateField(QStringLiteral("dd/MM/yyyy"), PurchaseEditor::firstPickableDay(),
                           PurchaseEditor::lastPickableDay(today));
    m_date->setObjectName(QStringLiteral("dateField"));
    m_date->setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    // This is no choice of date: a new purchase gets none here, and submit refuses an empty date
    // field.
    m_date->setOpenOn(today);
    // Empty until the generated reference arrives; an empty field gets a fresh one at saving.
    m_reference = plainField(QStringLiteral("referenceField"), QStringLiteral("Auto"));
    auto* top = new QHBoxLayout;
    auto* supplierBox = new FormField(QStringLiteral("Supplier Name *"), m_supplier);
    auto* dateBox = new FormField(QStringLiteral("Date *"), m_date);
    top->addWidget(supplierBox, 2);
    top->addWidget(dateBox, 1);
    top->addWidget(new FormField(QStringLiteral("Reference"), m_reference), 1);
    form->addLayout(top);

    // The product entry.
    form->addWidget(textLabel(QStringLiteral("Add Products"), 15, QFont::DemiBold, palette::darkTeal));
    m_product = new AutocompleteField;
    m_product->setObjectName(QStringLiteral("productField"));
    m_product->setPlaceholderText(QStringLiteral("Type product name or custom"));
    m_price = plainField(QStringLiteral("priceField"), QStringLiteral("0"), QStringLiteral("0"));
    m_quantity = plainField(QStringLiteral("quantityField"), QStringLiteral("1"), QStringLiteral("1"));
    auto* plus = new QPushButton(QStringLiteral("+"));
    plus->setObjectName(QStringLiteral("addLineButton"));
    // Keeps the dialog from turning Enter in a text field into a press of this button.
    plus->setAutoDefault(false);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new FormField(QStringLiteral("Product Name"), m_product), 3);
    entry->addWidget(new FormField(QStringLiteral("Price"), m_price), 1);
    entry->addWidget(new FormField(QStringLiteral("Qty"), m_quantity), 1);
    entry->addWidget(plus, 0, Qt::AlignBottom);
    form->addLayout(entry);

    // The lines, or the empty box.
    m_lineActions = new RowActionDelegate(
        {{QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Remove"), 0xFFEF4444}},
        [](int) { return QStringList{QStringLiteral("delete")}; });
    TableColumn<PurchaseItem> product{QStringLiteral("Product"),
                                      [](const PurchaseItem& line, int) -> QVariant { return line.productName; }};
    product.stretch = 3;
    TableColumn<PurchaseItem> quantity{QStringLiteral("Qty"),
                                       [](const PurchaseItem& line, int) -> QVariant { return line.quantity; }};
    TableColumn<PurchaseItem> price{QStringLiteral("Purchase Price"), [](const PurchaseItem& line, int) -> QVariant {
                                        return money(line.purchasePrice);
                                    }};
    TableColumn<PurchaseItem> tax{QStringLiteral("Tax"),
                                  [](const PurchaseItem& line, int) -> QVariant { return money(line.taxAmount); }};
    TableColumn<PurchaseItem> total{QStringLiteral("Total"),
                                    [](const PurchaseItem& line, int) -> QVariant { return money(line.totalCost); }};
    // The icon column has no heading and no text of its own; the delegate draws its content.
    TableColumn<PurchaseItem> remove{QString(), [](const PurchaseItem&, int) -> QVariant { return {}; }};
    remove.stretch = 0;
    // A local copy of the pointer, so that the lambda captures the delegate and not the dialog.
    RowActionDelegate* actions = m_lineActions;
    // The delegate is created without a parent, and the object passed in becomes its owner. Each
    // call returns the same delegate, the one whose triggered signal is connected below, so it can
    // serve one table only.
    remove.delegate = [actions](QObject* parent) {
        actions->setParent(parent);
        return actions;
    };
    // The model holds no lines; it calls back for m_lines. It therefore has to be told to reload
    // after each change, which showLines does.
    m_linesModel = std::make_unique<HeldTableModel<PurchaseItem>>(
        [this]() -> const QList<PurchaseItem>& { return m_lines; },
        QList<TableColumn<PurchaseItem>>{product, quantity, price, tax, total, remove});
    // The order of the pages is fixed: page 0 is the empty box and page 1 the table, and showLines
    // selects them by these numbers.
    m_linesArea = new QStackedWidget;
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addWidget(iconLabel(QStringLiteral("shopping_cart"), 32, palette::blueGrey), 0, Qt::AlignCenter);
    emptyColumn->addWidget(textLabel(QStringLiteral("No products added"), 14, QFont::DemiBold, palette::darkTeal), 0,
                           Qt::AlignCenter);
    emptyColumn->addWidget(
        textLabel(QStringLiteral("Add products above to create purchase"), 12, QFont::Normal, palette::blueGrey), 0,
        Qt::AlignCenter);
    m_linesArea->addWidget(empty);
    auto* linesTable = new RowTableView(m_linesModel.get());
    linesTable->setObjectName(QStringLiteral("linesTable"));
    m_linesArea->addWidget(linesTable);
    form->addWidget(m_linesArea);

    // Options and status.
    m_orderTax = plainField(QStringLiteral("orderTaxField"), QStringLiteral("0"), QStringLiteral("0"));
    m_discount = plainField(QStringLiteral("discountField"), QStringLiteral("0"), QStringLiteral("0"));
    m_shipping = plainField(QStringLiteral("shippingField"), QStringLiteral("0"), QStringLiteral("0"));
    m_status = new ChoiceMenu;
    m_status->setObjectName(QStringLiteral("statusMenu"));
    m_status->setPlaceholderText(QStringLiteral("Select"));
    auto* options = new QHBoxLayout;
    options->addWidget(new FormField(QStringLiteral("Order Tax"), m_orderTax));
    options->addWidget(new FormField(QStringLiteral("Discount"), m_discount));
    options->addWidget(new FormField(QStringLiteral("Shipping"), m_shipping));
    options->addWidget(new FormField(QStringLiteral("Status *"), m_status));
    form->addLayout(options);
    form->addWidget(textLabel(QStringLiteral("Description"), 14, QFont::DemiBold, palette::darkTeal));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("descriptionField"));
    m_description->setPlaceholderText(QStringLiteral("Add notes..."));
    m_description->setFixedHeight(Scaler::h(80));
    form->addWidget(m_description);

    // Summary and buttons.
    auto* summary = new QHBoxLayout;
    m_subtotal = textLabel({}, 15, QFont::DemiBold, palette::darkTeal);
    m_subtotal->setObjectName(QStringLiteral("subtotalLabel"));
    m_total = textLabel({}, 15, QFont::Bold, palette::darkTeal);
    m_total->setObjectName(QStringLiteral("totalLabel"));
    summary->addWidget(m_subtotal);
    summary->addStretch(1);
    summary->addWidget(m_total);
    // Added to the panel and not to the scrolling form, so the totals and the buttons below stay
    // in view however long the form gets.
    panelLayout()->addLayout(summary);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    cancel->setAutoDefault(false);
    m_submit = new BusyButton(edit ? QStringLiteral("Update") : QStringLiteral("Submit"));
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(m_submit);
    panelLayout()->addLayout(buttons);

    // The entries it opens with.
    if (m_editing) {
        m_supplier->setText(m_editing->supplierName);
        m_date->setDate(m_editing->purchaseDate.date());
        // A stored reference is never replaced by a generated one, as loadOptions generates one
        // only when adding.
        m_reference->setText(m_editing->reference);
        m_orderTax->setText(PurchaseEditor::shortAmount(m_editing->orderTax));
        m_discount->setText(PurchaseEditor::shortAmount(m_editing->discount));
        m_shipping->setText(PurchaseEditor::shortAmount(m_editing->shipping));
        m_description->setPlainText(m_editing->description.value_or(QString()));
        // m_statusValue, not the menu, is what gets saved. That is how a status missing from
        // kStatuses survives an edit although the menu cannot show it.
        m_statusValue = m_editing->status;
        // The dialog works on its own list of lines, so removing one leaves m_editing as it was
        // loaded.
        m_lines = m_editing->items;
    }
    // A stored status outside the choices shows the hint and is kept unless another is picked.
    m_status->showChoices(kStatuses, kStatuses.contains(m_statusValue) ? m_statusValue : QString());

    connect(m_status, &ChoiceMenu::chosen, this, [this](const QString& value) { m_statusValue = value; });
    connect(m_product, &AutocompleteField::pickedOption, this, &AddPurchaseDialog::pickProduct);
    connect(plus, &QPushButton::clicked, this, &AddPurchaseDialog::addLine);
    // The action's name is ignored because the delegate has just the one action, delete.
    connect(m_lineActions, &RowActionDelegate::triggered, this, [this](const QString&, int row) { removeLine(row); });
    // These three amounts enter the total, so it is worked out again at each keystroke.
    for (QLineEdit* amount : {m_orderTax, m_discount, m_shipping})
        connect(amount, &QLineEdit::textChanged, this, &AddPurchaseDialog::updateTotals);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    // A "Required" mark disappears as soon as the field changes; the check itself is made again
    // only at the next submit.
    connect(m_supplier, &QLineEdit::textChanged, supplierBox, [supplierBox] { supplierBox->setError({}); });
    connect(m_date, &DateField::dateChanged, dateBox, [dateBox] { dateBox->setError({}); });
    m_supplierBox = supplierBox;
    m_dateBox = dateBox;
    // Sets the page, and the totals from the values filled in above, before the loading starts.
    showLines();
    // The task is not awaited: it runs up to its first wait and goes on from the event loop, so
    // the constructor does not block.
    loadOptions();
}

AddPurchaseDialog::~AddPurchaseDialog() = default;

// Loads one thing after the other: the reference (only when adding), the suppliers, the products.
// A failure of the reference or the suppliers is reported and the next step still runs.
QCoro::Task<void> AddPurchaseDialog::loadOptions()
{
    // The dialog can be closed and deleted during any wait below. The pointer then turns null, and
    // the coroutine must end without using a member.
    QPointer<AddPurchaseDialog> self(this);
    const bool adding = !m_editing;
    // One count per step: adding goes 3, 2, 1, 0 and editing 2, 1, 0. A step whose failure is
    // caught counts down as well, so isReady means that loading is over, not that it succeeded.
    m_pendingLoads = adding ? 3 : 2;
    if (adding) {
        try {
            auto generating = PurchaseEditor::nextReference();
            const QString reference = co_await std::move(generating);
            // The user may have typed a reference during the wait; that text wins over the
            // generated one.
            if (self && m_reference->text().isEmpty())
                m_reference->setText(reference);
        } catch (const std::exception& error) {
            // The field keeps its content; an empty one gets a fresh reference at saving.
            qWarning().noquote() << QStringLiteral("Reference not generated: ") + errorMessage(error);
        }
        if (!self)
            co_return;
        --m_pendingLoads;
    }
    try {
        LocalSupplierService& suppliersStore = LocalSupplierService::instance();
        auto opening = suppliersStore.init();
        co_await std::move(opening);
        auto reading = suppliersStore.getAllSuppliers();
        QList<Supplier> suppliers = co_await std::move(reading);
        if (!self)
            co_return;
        m_suppliers = std::move(suppliers);
        QList<AutocompleteField::Option> options;
        for (const Supplier& supplier : std::as_const(m_suppliers)) {
            // A supplier without an email, or with an empty one, shows "N/A", while the last value
            // stays empty so that the placeholder is not taken for an address.
            const QString email = supplier.email.value_or(QString());
            options.append({supplier.fullName(), email.isEmpty() ? QStringLiteral("N/A") : email, email});
        }
        m_supplier->setOptions(options);
    } catch (const std::exception& error) {
        AppNotifier::error(QStringLiteral("Failed to load suppliers: ") + errorMessage(error));
    }
    if (!self)
        co_return;
    --m_pendingLoads;
    auto readying = readyProducts(m_productsHolder);
    const std::optional<QString> failure = co_await std::move(readying);
    if (!self)
        co_return;
    // The failure is only reported; the options are still made from whatever list the holder has.
    if (failure)
        AppNotifier::error(*failure);
    // The option positions count in this list, and pickProduct looks them up here. List and
    // options must be replaced together, or a pick would fetch the wrong product.
    m_products = m_productsHolder.products();
    // One option per product, made only when matched or shown: opening costs nothing per product.
    const QList<Product> listed = m_products;
    // Both lambdas capture the list by value. Qt shares its data, so this is cheap, and the
    // options stay valid even if the holder later changes its own list.
    m_product->setOptions(AutocompleteField::OptionSource{
        listed.size(),
        [listed](qsizetype position) {
            const Product& product = listed.at(position);
            return AutocompleteField::Option{product.name, QString(), product.sku};
        },
        [listed](qsizetype position) { return PurchaseEditor::productDetails(listed.at(position)); }});
    --m_pendingLoads;
}

// Being static, it uses nothing of the dialog and can finish after the dialog is gone; the holder,
// though, must live until then.
QCoro::Task<std::optional<QString>> AddPurchaseDialog::readyProducts(ProductProvider& holder)
{
    // A list that is already there is used as it is, without a new load.
    if (!holder.isLoading() && !holder.products().isEmpty())
        co_return std::nullopt;
    if (holder.isLoading()) {
        // Another screen's load is under way: its list is the one to show.
        while (holder.isLoading()) {
            // The signal need not mean that the load has ended, so the loop checks isLoading again
            // after each one and waits on if necessary.
            auto changing = qCoro(&holder, &ProductProvider::changed);
            co_await std::move(changing);
        }
    } else {
        auto loading = holder.loadProducts();
        co_await std::move(loading);
    }
    // Read after either path, so a failure of a load started elsewhere is reported here too.
    std::optional<QString> failure = holder.error();
    co_return failure;
}

// Copies the product into m_selected and suggests its stored purchase price. The price stays
// editable, and addLine reads the field, not the product. A position outside the list changes
// nothing.
void AddPurchaseDialog::pickProduct(int position)
{
    if (position < 0 || position >= m_products.size())
        return;
    m_selected = m_products.at(position);
    m_product->setText(m_selected->name);
    m_price->setText(PurchaseEditor::shortAmount(m_selected->purchasePrice));
}

// PurchaseEditor decides whether the entry becomes a line of its own, is merged into an existing
// one or is refused. The quantity and price go over as typed, so no number is parsed here.
void AddPurchaseDialog::addLine()
{
    const PurchaseEditor::LineOutcome outcome =
        PurchaseEditor::addLine(m_lines, m_selected, m_quantity->text(), m_price->text());
    switch (outcome.result) {
    case PurchaseEditor::LineResult::refused:
        AppNotifier::error(outcome.message);
        // A refused entry keeps its product, price and quantity, so the user can correct it and
        // press "+" again.
        return;
    case PurchaseEditor::LineResult::merged:
        AppNotifier::info(outcome.message);
        break;
    case PurchaseEditor::LineResult::added:
        AppNotifier::success(outcome.message);
        break;
    }
    // Forgets the pick along with its text; otherwise the next "+" would add the previous product
    // again.
    m_selected.reset();
    m_product->clear();
    m_price->setText(QStringLiteral("0"));
    m_quantity->setText(QStringLiteral("1"));
    showLines();
}

void AddPurchaseDialog::removeLine(int position)
{
    // A row number that no longer fits the list is ignored, without a notice.
    if (position < 0 || position >= m_lines.size())
        return;
    m_lines.removeAt(position);
    AppNotifier::warning(QStringLiteral("Product removed"));
    showLines();
}

// To be called after each change to m_lines: it refreshes the rows, switches between table and
// empty box, and updates the totals.
void AddPurchaseDialog::showLines()
{
    m_linesModel->reload();
    m_linesArea->setCurrentIndex(m_lines.isEmpty() ? 0 : 1);
    updateTotals();
}

// The amount fields are handed over as raw text, so half-typed input is for PurchaseEditor to
// interpret. The subtotal depends on the lines alone, the total on the three amounts too.
void AddPurchaseDialog::updateTotals()
{
    m_subtotal->setText(QStringLiteral("Subtotal: ") + money(PurchaseEditor::subtotal(m_lines)));
    m_total->setText(QStringLiteral("Total: ") +
                     money(PurchaseEditor::total(m_lines, m_orderTax->text(), m_discount->text(), m_shipping->text())));
}

// Checks the two required fields, takes a copy of the form, saves it and closes the dialog on
// success. On failure the dialog stays open with its entries.
QCoro::Task<void> AddPurchaseDialog::submit()
{
    // The button is busy from just before the save until its result is in, so a second press in
    // between starts no second save.
    if (m_submit->isBusy())
        co_return;
    // Both fields are checked before returning, so that one press marks every missing one. Passing
    // an empty text to setError removes an earlier mark.
    const bool supplierMissing = m_supplier->text().isEmpty();
    const bool dateMissing = m_date->text().isEmpty();
    m_supplierBox->setError(supplierMissing ? QStringLiteral("Required") : QString());
    m_dateBox->setError(dateMissing ? QStringLiteral("Required") : QString());
    if (supplierMissing || dateMissing)
        co_return;
    // The fields are copied before the wait, so typing during the save does not alter what is
    // stored.
    PurchaseForm form;
    form.supplierText = m_supplier->text();
    form.dateText = m_date->text();
    form.reference = m_reference->text();
    form.lines = m_lines;
    form.orderTaxText = m_orderTax->text();
    form.discountText = m_discount->text();
    form.shippingText = m_shipping->text();
    form.status = m_statusValue;
    form.description = m_description->toPlainText();
    QPointer<AddPurchaseDialog> self(this);
    m_submit->setBusy(true);
    // Copied into the coroutine, so that the callback can still be called without reading a member
    // once the dialog has closed.
    const std::function<void()> done = m_done;
    auto saving = PurchaseEditor::save(form, m_editing, m_users);
    const PurchaseEditor::SaveOutcome outcome = co_await std::move(saving);
    if (!outcome.saved) {
        // The result is announced even if the dialog is gone; only resetting the button needs it
        // alive.
        AppNotifier::error(outcome.message);
        if (self)
            m_submit->setBusy(false);
        co_return;
    }
    AppNotifier::success(outcome.message);
    if (!self)
        co_return;
    m_submit->setBusy(false);
    // Closes first and calls the callback afterwards, so the caller's code runs with the dialog
    // already closed.
    accept();
    if (done)
        done();
}

QCoro::Task<void> AddPurchaseDialog::present(QWidget* parent, UserProvider& users, ProductProvider& products,
                                             std::optional<Purchase> editing, std::function<void()> done)
{
    QPointer<AddPurchaseDialog> dialog =
        new AddPurchaseDialog(parent, users, products, std::move(editing), std::move(done));
    // Qt deletes the dialog once it closes, so callers must not delete it or keep a plain pointer
    // to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answering = AwaitedDialog::open(dialog);
    co_await std::move(answering);
}
