/*
 * Shows a dialog for selling a load, a digital transfer or a fixed service, and hands the result
 * to the caller as a ServiceLine. One form holds the fields of every service; selectService()
 * empties it and showForm() shows the rows that fit m_service. Easy Load ties SIM, package and
 * amount together through combo box signals, which m_filling silences while code changes the
 * boxes. The button and the Enter key both end in addService(), where line() checks the input and
 * builds the line, the callback receives it and the dialog closes. openForCart() wires that
 * callback to the POS cart.
 */
#include "gui/pos/service_sale_dialog.h"

#include "core/app_notifier.h"
#include "core/models/number_text.h"
#include "core/providers/digital_banking_provider.h"
#include "core/providers/pos_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/shortcuts/shortcut_context_manager.h"
#include "gui/pos/drawer_format.h"
#include "gui/pos/style_state.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/flow_layout.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Scaled by the constructor, which never lets the dialog get narrower than 520, however small the
// scaled width comes out.
constexpr int kDesignWidth = 640;

// These texts are both labels and keys: they appear on chips and buttons, are compared with
// m_service and m_transactionType, and go into the finished line's title or type. Rewording one
// changes what the cart receives as well.
const QString kEasyLoad = QStringLiteral("Easy Load");
const QString kTransfer = QStringLiteral("Digital Transfer");
const QString kCashIn = QStringLiteral("Cash In");
const QString kCashOut = QStringLiteral("Cash Out");

// An empty result is how selectService() recognises a load or a transfer and clears the title and
// description. A new fixed service needs an entry here too, or its title will not be filled in.
QString defaultDescription(const QString& service)
{
    static const QHash<QString, QString> descriptions = {
        {QStringLiteral("Bag"), QStringLiteral("Shopping bag")},
        {QStringLiteral("Delivery"), QStringLiteral("Home delivery")},
        {QStringLiteral("Installation"), QStringLiteral("Installation service")},
        {QStringLiteral("Repair"), QStringLiteral("Repair service")},
    };
    return descriptions.value(service);
}

// Each result has to match an entry of serviceNames() exactly, since showForm() checks the chip
// whose name equals m_service. Both load modes share one form, as do both transfer directions; the
// constructor then applies what sets them apart. A value outside the enum gives an empty name,
// which shows the form with no service chosen.
QString serviceOf(ServiceMode mode)
{
    switch (mode) {
    case ServiceMode::easyLoad:
    case ServiceMode::packageLoad:
        return kEasyLoad;
    case ServiceMode::digitalCashIn:
    case ServiceMode::digitalCashOut:
        return kTransfer;
    case ServiceMode::bag:
        return QStringLiteral("Bag");
    case ServiceMode::delivery:
        return QStringLiteral("Delivery");
    case ServiceMode::installation:
        return QStringLiteral("Installation");
    case ServiceMode::repair:
        return QStringLiteral("Repair");
    }
    return {};
}

QPushButton* plainButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // No default button: Enter reaches the slot this dialog holds and adds once.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // The floor of 28 pixels keeps the button usable when the scale shrinks; the input fields
    // below have the same floor.
    button->setMinimumHeight(qMax(28, Scaler::h(38)));
    return button;
}

QLineEdit* lineField(QWidget* parent, const QString& hint, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setMinimumHeight(qMax(28, Scaler::h(40)));
    return field;
}

QComboBox* dropDown(QWidget* parent, const QString& hint, const QString& name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->setMinimumHeight(qMax(28, Scaler::h(40)));
    return box;
}

// Two parts side by side on a row of their own.
QWidget* pairRow(QWidget* parent, QWidget* left, QWidget* right, const QString& name)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(16));
    layout->addWidget(left, 1);
    // A null right part is allowed and leaves the whole row to the left one.
    if (right)
        layout->addWidget(right, 1);
    return row;
}

// A two-part toggle: the chosen part filled with its colour.
QWidget* toggle(QWidget* parent, QPushButton* first, QPushButton* second)
{
    auto* frame = new QWidget(parent);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(6));
    layout->addWidget(first, 1);
    layout->addWidget(second, 1);
    return frame;
}

// The colour counts only on a button's first call, because the style sheet is not written again
// once there is one. Callers therefore pass the same colour for a given button each time, whether
// it is chosen or not.
void paintToggle(QPushButton* button, bool chosen, QRgb colour)
{
    // Both looks in one style sheet, set once; a choice only turns the "chosen" property.
    if (button->styleSheet().isEmpty())
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                           " border-radius: 8px; }"
                           " QPushButton[chosen=\"true\"] { background: %3; color: white;"
                           " border: none; font-weight: bold; }")
                .arg(palette::css(palette::blueGrey), palette::css(palette::grey), palette::css(colour)));
    styleState::set(button, "chosen", chosen);
}

} // namespace

// Takes copies of the SIMs, packages and accounts, so the dialog works on a snapshot and its box
// indexes keep matching these lists while it is open. Without a mode there are no preselections
// and the dialog opens with no service chosen.
ServiceSaleInputs ServiceSaleInputs::fromHolders(const ServiceModuleProvider& sims,
                                                 const DigitalBankingProvider& accounts,
                                                 std::optional<ServiceMode> mode)
{
    ServiceSaleInputs inputs;
    inputs.sims = sims.sims();
    // Packages are keyed by SIM id, so a SIM that has no id yet gets no package list.
    for (const Sim& sim : inputs.sims) {
        if (sim.id)
            inputs.packagesBySim.insert(*sim.id, sims.getPackagesForSim(*sim.id));
    }
    inputs.accounts = accounts.accounts();
    inputs.mode = mode;
    if (!mode)
        return inputs;
    // The first SIM or account is only a suggestion for the opening mode. With an empty list the
    // id stays unset and the constructor leaves the box on its placeholder.
    if (isSimLoad(*mode) && !inputs.sims.isEmpty())
        inputs.initialSimId = inputs.sims.first().id;
    if (isDigitalTransfer(*mode)) {
        if (!inputs.accounts.isEmpty())
            inputs.initialAccountId = inputs.accounts.first().id;
        inputs.initialTxType = *mode == ServiceMode::digitalCashIn ? kCashIn : kCashOut;
    }
    return inputs;
}

// The order matters: buildForms() creates the chips in it, and chip() and showForm() use a
// position in this list as an index into m_chips.
const QStringList& ServiceSaleDialog::serviceNames()
{
    static const QStringList names = {kEasyLoad,
                                      kTransfer,
                                      QStringLiteral("Bag"),
                                      QStringLiteral("Delivery"),
                                      QStringLiteral("Installation"),
                                      QStringLiteral("Repair")};
    return names;
}

// Builds the whole form first and applies the opening mode last, because the preselections work
// through boxes and fields that must already exist and be connected.
ServiceSaleDialog::ServiceSaleDialog(QWidget* parent, ServiceSaleInputs inputs, OnAdd onAdd)
    : DimmedDialog(parent, qMax(Scaler::w(kDesignWidth), 520)), m_inputs(std::move(inputs)), m_onAdd(std::move(onAdd))
{
    setObjectName(QStringLiteral("serviceSaleDialog"));
    ShortcutContextManager::setEnterHandler([this] { addService(); }, this);

    QVBoxLayout* layout = drawerFormat::panelTop(*this, QStringLiteral("Add Service / Transfer"), &m_close, false);
    QLabel* subtitle =
        textLabel(QStringLiteral("Select a service to add to cart"), 13, QFont::Normal, palette::blueGrey);
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    layout->addWidget(subtitle);
    layout->addWidget(divider());

    // The body scrolls when the window is lower than the form.
    m_scroll = new QScrollArea(panel());
    m_scroll->setObjectName(QStringLiteral("serviceScroll"));
    // Lets the body follow the width of the scroll area; otherwise it would keep its own size and
    // the rows would not stretch with the panel.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(m_scroll);
    m_body->setObjectName(QStringLiteral("serviceBody"));
    // The form is built before setWidget() because the scroll area expects the body to have its
    // layout by then.
    buildForms(m_body);
    m_scroll->setWidget(m_body);
    layout->addWidget(m_scroll, 1);

    layout->addWidget(divider());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = plainButton(panel(), QStringLiteral("Cancel"), QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &ServiceSaleDialog::reject);
    m_add = plainButton(panel(), QStringLiteral("Add to Cart"), QStringLiteral("addButton"));
    m_add->setIcon(Icons::icon(QStringLiteral("add_shopping_cart"), QColor(palette::white)));
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                                        "8px; font-weight: bold; padding: 8px 16px; } "
                                        "QPushButton:disabled { background: %2; }")
                             .arg(palette::css(palette::teal), palette::css(palette::grey)));
    connect(m_add, &QPushButton::clicked, this, &ServiceSaleDialog::addService);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    layout->addLayout(buttons);

    // The opening mode.
    if (m_inputs.mode) {
        const ServiceMode mode = *m_inputs.mode;
        // Has to come before the preselections below, since it resets the boxes and clears the
        // amount, fee and phone.
        selectService(serviceOf(mode));
        if (isSimLoad(mode) && m_inputs.initialSimId && !m_inputs.sims.isEmpty()) {
            // Box rows follow the order of m_inputs.sims, so the list position is the row to
            // select. The change of index runs chooseSim(), which loads that SIM's packages; the
            // package step below depends on this.
            for (int i = 0; i < m_inputs.sims.size(); ++i) {
                if (m_inputs.sims.at(i).id == m_inputs.initialSimId)
                    m_simBox->setCurrentIndex(i);
            }
        }
        // Row 0 is "No Package", so row 1 is the SIM's first package and a count above 1 means
        // there is one. Selecting it runs choosePackage(), which fills in the price.
        if (mode == ServiceMode::packageLoad && m_packageBox->count() > 1)
            m_packageBox->setCurrentIndex(1);
        if (isDigitalTransfer(mode)) {
            if (m_inputs.initialAccountId && !m_inputs.accounts.isEmpty()) {
                for (int i = 0; i < m_inputs.accounts.size(); ++i) {
                    if (m_inputs.accounts.at(i).id == m_inputs.initialAccountId)
                        m_accountBox->setCurrentIndex(i);
                }
            }
            if (m_inputs.initialTxType) {
                setTransactionType(*m_inputs.initialTxType);
                // A starting fee for the opening direction only: 10 for Cash In, otherwise 20.
                // Switching the direction later leaves the fee as it is, and a transfer picked by
                // its chip starts with an empty fee.
                m_fee->setText(*m_inputs.initialTxType == kCashIn ? QStringLiteral("10") : QStringLiteral("20"));
            }
        }
    }
    // Needed when there is no opening mode, as selectService() has then not run and the rows would
    // all still be visible.
    showForm();
}

// Covers a dialog deleted without going through done(): the handler's lambda holds a pointer to
// this object and must not outlive it.
ServiceSaleDialog::~ServiceSaleDialog()
{
    ShortcutContextManager::clearEnterHandler(this);
}

void ServiceSaleDialog::done(int result)
{
    // Enter runs nothing once the dialog is closing, until a screen registers its own action.
    ShortcutContextManager::clearEnterHandler(this);
    DimmedDialog::done(result);
}

// Leaves a plain Enter unhandled here, so the base class does not act on it and the registered
// handler remains the one route to addService(). Enter on the keypad carries KeypadModifier, which
// is masked out so that both keys behave alike; combinations such as Ctrl+Enter go on to the base
// class.
void ServiceSaleDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->ignore();
        return;
    }
    DimmedDialog::keyPressEvent(event);
}

// Creates the rows of all services at once and leaves hiding them to showForm(). The order of
// creation matters, because the slots connected on the way use fields that are made further down.
void ServiceSaleDialog::buildForms(QWidget* body)
{
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, Scaler::w(4), 0);
    layout->setSpacing(Scaler::h(14));

    layout->addWidget(textLabel(QStringLiteral("Select Service Type"), 14, QFont::DemiBold, palette::darkTeal));
    auto* chips = new QWidget(body);
    chips->setObjectName(QStringLiteral("serviceChips"));
    auto* flow = new FlowLayout(chips, Scaler::w(10), Scaler::h(10));
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& name : serviceNames()) {
        QPushButton* chip = plainButton(chips, name, QStringLiteral("chip_") + QString(name).remove(' '));
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                           "border-radius: 16px; padding: 4px 16px; } "
                                           "QPushButton:checked { background: %4; color: white; font-weight: bold; "
                                           "border: none; }")
                                .arg(palette::css(palette::greyLight), palette::css(palette::blueGrey),
                                     palette::css(palette::grey), palette::css(palette::teal)));
        connect(chip, &QPushButton::clicked, this, [this, name] { selectService(name); });
        flow->addWidget(chip);
        m_chips << chip;
    }
    layout->addWidget(chips);

    // No service yet.
    m_empty = new QWidget(body);
    m_empty->setObjectName(QStringLiteral("noServiceState"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    QLabel* touch = iconLabel(QStringLiteral("touch_app"), 56, palette::grey);
    touch->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(touch);
    QLabel* prompt =
        textLabel(QStringLiteral("Select a service type to continue"), 14, QFont::Normal, palette::greyText);
    prompt->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(prompt);
    layout->addWidget(m_empty);

    // Easy Load: SIM and package.
    m_simBox = dropDown(body, QStringLiteral("Choose SIM"), QStringLiteral("simBox"));
    // One row per SIM in list order, which lets selectedSimId() use the row as an index. Leaving a
    // SIM out here would shift all the rows after it.
    for (const Sim& sim : m_inputs.sims) {
        const QString number =
            sim.number && !sim.number->isEmpty() ? QStringLiteral(" (%1)").arg(*sim.number) : QString();
        m_simBox->addItem(sim.name + number);
    }
    // No row is selected at first, so the placeholder shows and the user has to choose a SIM
    // deliberately.
    m_simBox->setCurrentIndex(-1);
    m_packageBox = dropDown(body, QStringLiteral("Custom Amount"), QStringLiteral("packageBox"));
    fillPackages();
    // Connected only after the boxes have their first contents. Both slots write to m_amount,
    // which is created further down, so nothing may change these indexes before then.
    connect(m_simBox, &QComboBox::currentIndexChanged, this, &ServiceSaleDialog::chooseSim);
    connect(m_packageBox, &QComboBox::currentIndexChanged, this, &ServiceSaleDialog::choosePackage);
    m_loadRow =
        pairRow(body, new FormField(QStringLiteral("Select SIM *"), m_simBox, {}, body),
                new FormField(QStringLiteral("Package (Optional)"), m_packageBox, {}, body), QStringLiteral("loadRow"));
    layout->addWidget(m_loadRow);

    // Digital Transfer: account and direction.
    m_accountBox = dropDown(body, QStringLiteral("Choose Account"), QStringLiteral("accountBox"));
    // Rows match m_inputs.accounts one to one, as selectedAccountId() and line() assume.
    for (const DigitalAccount& account : m_inputs.accounts)
        m_accountBox->addItem(QStringLiteral("%1 (%2)").arg(account.bankName, account.accountTitle));
    m_accountBox->setCurrentIndex(-1);
    m_cashIn = plainButton(body, kCashIn, QStringLiteral("cashInButton"));
    m_cashOut = plainButton(body, kCashOut, QStringLiteral("cashOutButton"));
    connect(m_cashIn, &QPushButton::clicked, this, [this] { setTransactionType(kCashIn); });
    connect(m_cashOut, &QPushButton::clicked, this, [this] { setTransactionType(kCashOut); });
    m_transferRow =
        pairRow(body, new FormField(QStringLiteral("Select Digital Account *"), m_accountBox, {}, body),
                new FormField(QStringLiteral("Transaction Type *"), toggle(body, m_cashIn, m_cashOut), {}, body),
                QStringLiteral("transferRow"));
    layout->addWidget(m_transferRow);

    // Title (fixed services) beside the amount (every service).
    m_title = lineField(body, QStringLiteral("Enter title"), QStringLiteral("titleField"));
    m_titleBox = new FormField(QStringLiteral("Service Title *"), m_title, {}, body);
    QWidget* amount =
        drawerFormat::amountField(body, QStringLiteral("Enter amount"), QStringLiteral("amountField"), &m_amount);
    // Typed amounts are not filtered; the checks read them leniently.
    m_amount->setValidator(nullptr);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amountBox = new FormField(QStringLiteral("Amount (Rs) *"), amount, {}, body);
    layout->addWidget(pairRow(body, m_titleBox, m_amountBox, QStringLiteral("amountRow")));

    // Fee and who pays it (transfers).
    QWidget* fee = drawerFormat::amountField(body, QStringLiteral("e.g. 20"), QStringLiteral("feeField"), &m_fee);
    m_fee->setValidator(nullptr);
    m_fee->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_feeCash = plainButton(body, QStringLiteral("Cash"), QStringLiteral("feeCashButton"));
    m_feeAccount = plainButton(body, QStringLiteral("Account"), QStringLiteral("feeAccountButton"));
    connect(m_feeCash, &QPushButton::clicked, this, [this] { setFeePaymentMethod(QStringLiteral("Cash")); });
    connect(m_feeAccount, &QPushButton::clicked, this, [this] { setFeePaymentMethod(QStringLiteral("Account")); });
    m_feeRow = pairRow(body, new FormField(QStringLiteral("Service Fee / Profit (Rs)"), fee, {}, body),
                       new FormField(QStringLiteral("Fee Paid Via"), toggle(body, m_feeCash, m_feeAccount), {}, body),
                       QStringLiteral("feeRow"));
    layout->addWidget(m_feeRow);

    // The customer's phone and the direction note (transfers).
    m_phone = lineField(body, QStringLiteral("03xx-xxxxxxx"), QStringLiteral("phoneField"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_note = textLabel(QString(), 12, QFont::Normal, palette::blue);
    m_note->setObjectName(QStringLiteral("directionNote"));
    m_note->setWordWrap(true);
    // Appended to the existing sheet, since setStyleSheet() replaces the whole text and would drop
    // the styling the label already has.
    m_note->setStyleSheet(m_note->styleSheet() + QStringLiteral(" QLabel { background: %1; border-radius: 8px; "
                                                                "padding: 8px; }")
                                                     .arg(palette::css(palette::blue, 0.08)));
    auto* phoneColumn = new QWidget(body);
    auto* phoneLayout = new QVBoxLayout(phoneColumn);
    phoneLayout->setContentsMargins(0, 0, 0, 0);
    phoneLayout->addWidget(new FormField(QStringLiteral("Customer Phone (Optional)"), m_phone, {}, body));
    phoneLayout->addWidget(m_note);
    m_phoneRow = phoneColumn;
    m_phoneRow->setObjectName(QStringLiteral("phoneRow"));
    layout->addWidget(m_phoneRow);

    // Description (fixed services).
    m_description = lineField(body, QStringLiteral("Enter service details"), QStringLiteral("descriptionField"));
    m_descriptionRow = new FormField(QStringLiteral("Description (Optional)"), m_description, {}, body);
    m_descriptionRow->setObjectName(QStringLiteral("descriptionRow"));
    layout->addWidget(m_descriptionRow);
    layout->addStretch();

    // Paints both toggles and writes the note from the members' starting values. It has to stay at
    // the end, after the buttons and m_note have been created.
    setTransactionType(m_transactionType);
    setFeePaymentMethod(m_feePaymentMethod);
}

QCoro::Task<void> ServiceSaleDialog::show(QWidget* parent, ServiceSaleInputs inputs, OnAdd onAdd)
{
    auto answering = AwaitedDialog::openOnce(new ServiceSaleDialog(parent, std::move(inputs), std::move(onAdd)));
    co_await std::move(answering);
}

// Refuses to open while either provider is loading, since the dialog works on a snapshot and would
// keep showing incomplete lists. Both providers are read before the first wait and not used
// afterwards.
QCoro::Task<void> ServiceSaleDialog::openForCart(QWidget* parent, const ServiceModuleProvider& sims,
                                                 const DigitalBankingProvider& accounts, PosProvider& pos,
                                                 std::optional<ServiceMode> mode)
{
    if (sims.isLoading() || accounts.isLoading()) {
        AppNotifier::warning(QStringLiteral("Services are loading, please wait..."));
        co_return;
    }
    // The cart may be destroyed while the dialog is open, so the callback holds a guarded pointer.
    // If the cart is gone, nothing is added and no success message appears, yet the dialog still
    // closes.
    QPointer<PosProvider> cart(&pos);
    auto showing = show(parent, ServiceSaleInputs::fromHolders(sims, accounts, mode), [cart](const ServiceLine& line) {
        if (!cart)
            return;
        addToCart(*cart, line);
        AppNotifier::success(QStringLiteral("Service added to cart"));
    });
    co_await std::move(showing);
}

// The arguments go by position and the three ids stand side by side, so keep them in the order
// SIM, package, account; a swapped pair may well compile.
void ServiceSaleDialog::addToCart(PosProvider& pos, const ServiceLine& line)
{
    pos.addServiceToCart(line.title, line.description, line.amount, line.simId, line.packageId, line.accountId,
                         line.digitalTxType, line.fee, line.paymentMode, line.feePaymentMethod, line.customerPhone);
}

// Gives null for a name that is not in serviceNames().
QPushButton* ServiceSaleDialog::chip(const QString& service) const
{
    const qsizetype at = serviceNames().indexOf(service);
    return at < 0 ? nullptr : m_chips.at(at);
}

// Empty when no row is selected, and also when the chosen SIM has no id. In both cases line()
// refuses an Easy Load, so it never builds one without a SIM id.
std::optional<qint64> ServiceSaleDialog::selectedSimId() const
{
    const int at = m_simBox->currentIndex();
    if (at < 0 || at >= m_inputs.sims.size())
        return std::nullopt;
    return m_inputs.sims.at(at).id;
}

// Package rows are shifted by one because row 0 is "No Package": row 2 stands for packages.at(1).
// Rows 0 and -1 both mean a custom amount and give an empty result.
std::optional<qint64> ServiceSaleDialog::selectedPackageId() const
{
    const int at = m_packageBox->currentIndex();
    const std::optional<qint64> sim = selectedSimId();
    if (at < 1 || !sim)
        return std::nullopt;
    const QList<SimPackage> packages = m_inputs.packagesBySim.value(*sim);
    if (at - 1 >= packages.size())
        return std::nullopt;
    return packages.at(at - 1).id;
}

std::optional<qint64> ServiceSaleDialog::selectedAccountId() const
{
    const int at = m_accountBox->currentIndex();
    if (at < 0 || at >= m_inputs.accounts.size())
        return std::nullopt;
    return m_inputs.accounts.at(at).id;
}

// Starts the form afresh for the service, so an amount typed for a load cannot end up in a
// transfer. Clicking the chip that is already chosen clears the fields as well. The transaction
// type and the fee method are kept.
void ServiceSaleDialog::selectService(const QString& service)
{
    m_service = service;
    // Resetting the SIM box would otherwise run chooseSim(). The packages are refilled once,
    // explicitly, after the SIM is deselected, which leaves just the "No Package" row.
    m_filling = true;
    m_simBox->setCurrentIndex(-1);
    m_accountBox->setCurrentIndex(-1);
    fillPackages();
    m_filling = false;
    m_amount->clear();
    m_fee->clear();
    m_phone->clear();
    const QString description = defaultDescription(service);
    if (!description.isEmpty()) {
        m_title->setText(service);
        m_description->setText(description);
    } else {
        // A fixed service's title and hidden description must never describe a load or a transfer.
        m_title->clear();
        m_description->clear();
    }
    showForm();
}

void ServiceSaleDialog::fillPackages()
{
    // Remembers the earlier value instead of simply ending with false, because selectService()
    // calls this with the flag already set and needs it to stay set. While it is true, the index
    // changes from clearing and refilling the box do not reach choosePackage() and alter the
    // amount.
    const bool filling = std::exchange(m_filling, true);
    m_packageBox->clear();
    m_packageBox->addItem(QStringLiteral("No Package (Custom Amount)"));
    if (const std::optional<qint64> sim = selectedSimId()) {
        // The row shows a rounded price: 249.5 is listed as "Rs 250", while choosePackage() fills
        // the amount from the unrounded one.
        for (const SimPackage& package : m_inputs.packagesBySim.value(*sim))
            m_packageBox->addItem(
                QStringLiteral("%1 - Rs %2").arg(package.name).arg(std::round(package.price), 0, 'f', 0));
    }
    m_packageBox->setCurrentIndex(-1);
    m_filling = filling;
}

// Swaps in the new SIM's packages and drops the amount, which may have been the price of a package
// of the previous SIM. The index is unused because fillPackages() reads the box itself.
void ServiceSaleDialog::chooseSim(int)
{
    if (m_filling)
        return;
    fillPackages();
    m_amount->clear();
}

// Row 0 or no selection empties the amount for the user to type one. The field stays editable
// after a package fills it, and line() reads the amount from the field, not from the package.
void ServiceSaleDialog::choosePackage(int index)
{
    if (m_filling)
        return;
    const std::optional<qint64> sim = selectedSimId();
    const QList<SimPackage> packages = sim ? m_inputs.packagesBySim.value(*sim) : QList<SimPackage>();
    if (index >= 1 && index - 1 < packages.size()) {
        // The price exactly, so the line sells for what the package costs.
        m_amount->setText(numbers::toFieldText(packages.at(index - 1).price));
    } else {
        m_amount->clear();
    }
}

// Expects kCashIn or kCashOut. The text is stored as it is and later becomes the start of the
// line's title and its digitalTxType.
void ServiceSaleDialog::setTransactionType(const QString& type)
{
    m_transactionType = type;
    paintToggle(m_cashIn, type == kCashIn, palette::success);
    paintToggle(m_cashOut, type == kCashOut, palette::warning);
    // Worded after what checkout does with the account: Cash In raises its balance, Cash Out
    // lowers it and needs the balance to cover it.
    m_note->setText(type == kCashIn ? QStringLiteral("Customer will send you money digitally. You will give them cash.")
                                    : QStringLiteral("Customer gives you cash. You will send money to their account."));
}

// The choice is passed along in the line and does not change the total there. Expects "Cash" or
// "Account"; any other text would leave both buttons unfilled.
void ServiceSaleDialog::setFeePaymentMethod(const QString& method)
{
    m_feePaymentMethod = method;
    paintToggle(m_feeCash, method == QStringLiteral("Cash"), palette::success);
    paintToggle(m_feeAccount, method == QStringLiteral("Account"), palette::blue);
}

void ServiceSaleDialog::showForm()
{
    const bool load = m_service == kEasyLoad;
    const bool transfer = m_service == kTransfer;
    const bool fixed = !m_service.isEmpty() && !load && !transfer;
    // Sets every chip, not just the new one: the chips are checkable on their own, so a click on
    // the chosen chip has just unchecked it and this checks it again.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChecked(serviceNames().at(i) == m_service);
    m_empty->setVisible(m_service.isEmpty());
    m_loadRow->setVisible(load);
    m_transferRow->setVisible(transfer);
    m_titleBox->setVisible(fixed);
    m_amountBox->setVisible(!m_service.isEmpty());
    m_feeRow->setVisible(transfer);
    m_phoneRow->setVisible(transfer);
    m_descriptionRow->setVisible(fixed);
    const QString caption = load       ? QStringLiteral("Load Amount (Rs) *")
                            : transfer ? QStringLiteral("Transfer Amount (Rs) *")
                                       : QStringLiteral("Amount (Rs) *");
    m_amountBox->captionLabel()->setText(FormField::captionHtml(caption));
    m_amount->setPlaceholderText(transfer ? QStringLiteral("e.g. 1000") : QStringLiteral("Enter amount"));
    // Disables the button only. Enter still reaches addService(), where line() then stops at the
    // empty title.
    m_add->setEnabled(!m_service.isEmpty());
    // As tall as the form, but never taller than the window leaves room for: then it scrolls.
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // Measured after the rows are shown or hidden, since hidden rows do not count towards the
    // body's size hint. If Scaler::h(260) gives 260, a window 900 high leaves 640: a form of 400
    // gets 400, one of 800 gets 640 and scrolls. The height never goes below 120.
    const int room = (window ? window->height() : Scaler::h(1024)) - qMax(200, Scaler::h(260));
    m_scroll->setMinimumHeight(qMax(120, qMin(m_body->sizeHint().height(), room)));
}

// Checks first and builds afterwards, reporting the first problem found and returning nothing, so
// the dialog stays open with the input intact. The choice of SIM, account or title is checked
// before the amount.
std::optional<ServiceLine> ServiceSaleDialog::line()
{
    const std::optional<qint64> simId = selectedSimId();
    const std::optional<qint64> accountId = selectedAccountId();
    const double fee = numbers::readAmount(m_fee->text());
    if (m_service == kEasyLoad) {
        if (!simId) {
            AppNotifier::error(QStringLiteral("Please select a SIM"));
            return std::nullopt;
        }
    } else if (m_service == kTransfer) {
        if (!accountId) {
            AppNotifier::error(QStringLiteral("Please select a Digital Account"));
            return std::nullopt;
        }
        if (fee < 0) {
            AppNotifier::error(QStringLiteral("Fee cannot be negative"));
            return std::nullopt;
        }
    } else if (m_title->text().isEmpty()) {
        AppNotifier::error(QStringLiteral("Please enter service title"));
        return std::nullopt;
    }
    const double amount = numbers::readAmount(m_amount->text());
    // Written as a negation so that NaN is refused too; a test for amount <= 0 would let it
    // through.
    if (!(amount > 0)) {
        AppNotifier::error(QStringLiteral("Please enter valid amount"));
        return std::nullopt;
    }

    ServiceLine made;
    made.amount = amount;
    if (m_service == kEasyLoad) {
        // The index is known to be in range here, because simId would be empty otherwise; the
        // account lookup for a transfer relies on the same check.
        const Sim& sim = m_inputs.sims.at(m_simBox->currentIndex());
        made.title = QStringLiteral("Easy Load - ") + sim.name;
        made.simId = simId;
        made.packageId = selectedPackageId();
        if (made.packageId) {
            for (const SimPackage& package : m_inputs.packagesBySim.value(*simId)) {
                if (package.id == made.packageId)
                    made.description = QStringLiteral("Package: ") + package.name;
            }
        } else {
            made.description = m_description->text().isEmpty() ? kEasyLoad : m_description->text();
        }
    } else if (m_service == kTransfer) {
        const DigitalAccount& account = m_inputs.accounts.at(m_accountBox->currentIndex());
        made.title = m_transactionType + QStringLiteral(" - ") + account.bankName;
        made.description =
            QStringLiteral("Transfer: Rs.%1 | Fee: Rs.%2").arg(numbers::toText(amount), numbers::toText(fee));
        // The line sells for transfer plus fee, whichever way the fee is paid: 1000 with a fee of
        // 20 gives 1020. The fee is also passed separately, and the description names both parts.
        made.amount = amount + fee;
        made.accountId = accountId;
        made.digitalTxType = m_transactionType;
        made.fee = fee;
        made.paymentMode = QStringLiteral("Cash");
        made.feePaymentMethod = m_feePaymentMethod;
        // A phone field with nothing but spaces counts as empty and leaves customerPhone unset.
        if (!m_phone->text().trimmed().isEmpty())
            made.customerPhone = m_phone->text().trimmed();
    } else {
        made.title = m_title->text();
        // Falls back to the service's name, so clearing the description still leaves the cart line
        // with some text.
        made.description = m_description->text().isEmpty() ? m_service : m_description->text();
    }
    return made;
}

// Adds at most one line per dialog. m_added is set only after the checks pass, so refused input
// can be corrected and sent again, and before the callback runs, so a second Enter or click during
// it does nothing. The callback runs before accept(), so the line has been handed over by the time
// the dialog closes.
void ServiceSaleDialog::addService()
{
    if (m_added)
        return;
    const std::optional<ServiceLine> made = line();
    if (!made)
        return;
    m_added = true;
    if (m_onAdd)
        m_onAdd(*made);
    accept();
}
