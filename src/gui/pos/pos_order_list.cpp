/*
 * Shows the current cart beside the products and takes it through customer choice, discount,
 * holding and checkout. The cart itself lives in the PosProvider: buttons and shortcut hooks
 * change it there, and its changed signal leads back to refresh(), which rewrites the panel from
 * the provider's state. Checkout runs from placeOrder(), which settles the amount received, to
 * saveOrder(), which stores the order and presents the receipt. The longer actions are coroutines,
 * so they test a QPointer after a wait before using the panel, and m_checkingOut keeps a second
 * checkout from starting.
 */
#include "gui/pos/pos_order_list.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/models/cart_item.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/customer_provider.h"
#include "core/providers/digital_banking_provider.h"
#include "core/providers/pos_provider.h"
#include "core/providers/receipt_provider.h"
#include "core/providers/service_module_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/shift_provider.h"
#include "core/providers/user_provider.h"
#include "core/shortcuts/pos_targets.h"
#include "gui/pos/cart_line_widget.h"
#include "gui/pos/cash_calculator_dialog.h"
#include "gui/pos/customer_selection_dialog.h"
#include "gui/pos/drawer_format.h"
#include "gui/pos/held_sales_dialog.h"
#include "gui/pos/receipt_dialog.h"
#include "gui/pos/service_sale_dialog.h"
#include "gui/pos/style_state.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/labels.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPanelWidth = 450;
// Controls of lines that went, kept hidden for the lines added next.
constexpr qsizetype kSpareLines = 32;

// The label does three jobs: it is the button's text, part of its object name and the value given
// to setPaymentMethod(). placeOrder() compares that value with "Cash", so renaming that label here
// would also skip the cash calculator.
struct PaymentMethod
{
    const char* label;
    const char* icon;
    QRgb colour;
};

constexpr PaymentMethod kPaymentMethods[] = {
    {"Cash", "payments", 0xFF00C853},
    {"Card", "credit_card", 0xFF00ACC1},
    {"JazzCash", "account_balance_wallet", 0xFFFFB74D},
    {"EasyPaisa", "credit_card", 0xFF00BCD4},
};

// These buttons take no keyboard focus, so pressing one doesn't end typing in the discount field
// or in a cart line.
QPushButton* chip(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Once per chip: its colour, and grey while it is disabled (a style sheet set at each refresh would
// be parsed and polished again every time).
void setChipColour(QPushButton* chip, QRgb colour)
{
    chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                       " padding: 3px 10px; font-weight: 600; }"
                                       " QPushButton:disabled { background: %2; }")
                            .arg(palette::css(colour), palette::css(palette::grey)));
}

// A label's text, set only when it differs: a new text measures the label and lays out the panel.
void showText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// The value label is handed back through value, which is written without a test and so must not be
// null. labelOut is optional; the tax row uses it because its title changes with the rate. The
// caller has to add the returned row to a layout or set it on a widget, as it has no parent yet.
QHBoxLayout* summaryRow(const QString& label, QLabel** value, const QString& name, QLabel** labelOut = nullptr)
{
    auto* row = new QHBoxLayout;
    auto* title = textLabel(label, 13, QFont::Medium, palette::blueGrey);
    row->addWidget(title);
    row->addStretch();
    *value = textLabel(QString(), 13, QFont::Bold, palette::darkTeal);
    (*value)->setObjectName(name);
    row->addWidget(*value);
    if (labelOut)
        *labelOut = title;
    return row;
}

} // namespace

PosOrderList::PosOrderList(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_pos(context.pos())
{
    setObjectName(QStringLiteral("posOrderList"));
    // At least 340 pixels wide, whatever the scale makes of the design width.
    setFixedWidth(qMax(340, Scaler::w(kPanelWidth)));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(Scaler::w(12), Scaler::h(10), Scaler::w(12), Scaler::h(10));
    column->setSpacing(Scaler::h(8));
    column->addWidget(buildHeader());
    column->addWidget(buildCustomerSection());
    column->addWidget(buildOrderDetailsHeader());
    column->addWidget(buildTableHeader());
    m_linesBox = new QWidget(content);
    m_linesLayout = new QVBoxLayout(m_linesBox);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    m_linesLayout->setSpacing(Scaler::h(6));
    m_emptyCart = new QWidget(m_linesBox);
    auto* empty = new QVBoxLayout(m_emptyCart);
    auto* cartIcon = iconLabel(QStringLiteral("shopping_cart"), 40, palette::grey);
    cartIcon->setAlignment(Qt::AlignCenter);
    empty->addWidget(cartIcon);
    auto* emptyText = textLabel(QStringLiteral("No items in cart"), 13, QFont::Medium, palette::greyText);
    emptyText->setObjectName(QStringLiteral("emptyCart"));
    emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(emptyText);
    // Stays in the layout as its first entry. refreshLines() only shows or hides it and adds the
    // cart lines after it.
    m_linesLayout->addWidget(m_emptyCart);
    column->addWidget(m_linesBox);
    column->addWidget(buildPaymentSummary());
    column->addWidget(buildPaymentSelection());
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    // Placed outside the scroll area, so the payment button stays in view however long the cart
    // gets.
    outer->addWidget(buildFooterButtons());

    // Any change in the cart or the settings runs the complete refresh(), which is why the helpers
    // it uses compare before they set: a single scan would otherwise lay out much of the panel
    // again.
    connect(&m_pos, &PosProvider::changed, this, &PosOrderList::refresh);
    connect(&m_context.settings(), &SettingsProvider::changed, this, &PosOrderList::refresh);

    PosTargets::OrderListHooks hooks;
    // The hook clears the cart directly. The question belongs to the buttons, which go through
    // confirmClearCart().
    hooks.clearCart = [this] { m_pos.clearCart(); };
    hooks.showCustomerSelectionDialog = [this] { showCustomerSelectionDialog(); };
    hooks.placeOrder = [this] { placeOrder(); };
    hooks.cartLineCount = [this] { return int(m_pos.cartItems().size()); };
    hooks.removeItem = [this](int index) { m_pos.removeItem(index); };
    hooks.openServiceDialogWithMode = [this](ServiceMode mode) { openServiceDialogWithMode(mode); };
    PosTargets::registerOrderList(this, std::move(hooks));

    // Has to follow all the build calls, because refresh() writes to their labels and buttons
    // without testing for null.
    refresh();
    initializeDefaults();
}

PosOrderList::~PosOrderList()
{
    // The hooks registered in the constructor capture this panel, so they are withdrawn before it
    // is destroyed.
    PosTargets::unregister(this);
}

// Writes whole amounts without decimals and others with two: 250 is 25000 cents, divides evenly by
// 100 and reads 250, while 99.5 is 9950 cents and reads 99.50. Deciding on whole cents keeps tiny
// errors of the double from adding decimals.
QString PosOrderList::amountText(double amount)
{
    const qint64 cents = money::toCents(amount);
    if (cents % 100 == 0)
        return QString::number(cents / 100);
    return QString::number(money::fromCents(cents), 'f', 2);
}

QString PosOrderList::taxLabel(double percent)
{
    // Up to two decimals, without trailing zeros: 17.5 reads 17.5, 17 reads 17.
    QString text = QString::number(std::round(percent * 100) / 100, 'f', 2);
    // The text has a point and two decimals at this stage, so the loop stops at the point at the
    // latest: 20.00 becomes "20." and then 20, not 2. A rate of 17.456 was rounded to 17.46 and
    // loses nothing.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral("Tax (") + text + QStringLiteral("%)");
}

QWidget* PosOrderList::buildHeader()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(textLabel(QStringLiteral("Order List"), 18, QFont::Bold, palette::darkTeal));
    m_orderBadge = textLabel(QString(), 11, QFont::DemiBold, palette::accentDark);
    m_orderBadge->setObjectName(QStringLiteral("orderBadge"));
    row->addWidget(m_orderBadge);
    row->addStretch();
    auto* clear = new QToolButton(bar);
    clear->setObjectName(QStringLiteral("clearCartButton"));
    clear->setIcon(Icons::icon(QStringLiteral("delete"), QColor(palette::danger)));
    clear->setAutoRaise(true);
    clear->setFocusPolicy(Qt::NoFocus);
    connect(clear, &QToolButton::clicked, this, [this] { confirmClearCart(); });
    row->addWidget(clear);
    return bar;
}

QWidget* PosOrderList::buildCustomerSection()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QHBoxLayout;
    heading->addWidget(textLabel(QStringLiteral("Customer"), 14, QFont::Bold, palette::darkTeal));
    heading->addStretch();
    auto* removeCustomer = new QToolButton(section);
    removeCustomer->setObjectName(QStringLiteral("removeCustomer"));
    removeCustomer->setIcon(Icons::icon(QStringLiteral("close"), QColor(palette::danger)));
    removeCustomer->setAutoRaise(true);
    removeCustomer->setFocusPolicy(Qt::NoFocus);
    connect(removeCustomer, &QToolButton::clicked, this, [this] { m_pos.setCustomer(std::nullopt); });
    heading->addWidget(removeCustomer);
    column->addLayout(heading);

    m_customerViews = new QStackedWidget(section);
    m_selectCustomer = chip(m_customerViews, QStringLiteral("Select Customer  (F2)"), QStringLiteral("selectCustomer"));
    m_selectCustomer->setIcon(Icons::icon(QStringLiteral("person_add"), QColor(palette::accent)));
    connect(m_selectCustomer, &QPushButton::clicked, this, [this] { showCustomerSelectionDialog(); });
    auto* details = new QWidget(m_customerViews);
    auto* lines = new QVBoxLayout(details);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    m_customerName = textLabel(QString(), 14, QFont::Bold, palette::darkTeal);
    m_customerName->setObjectName(QStringLiteral("customerName"));
    m_customerEmail = textLabel(QString(), 12, QFont::Normal, palette::blueGrey);
    m_customerPhone = textLabel(QString(), 12, QFont::Normal, palette::blueGrey);
    m_customerPlace = textLabel(QString(), 12, QFont::Normal, palette::blueGrey);
    // Customer data is shown as plain text, so characters that look like markup appear as they
    // were typed.
    for (QLabel* label : {m_customerName, m_customerEmail, m_customerPhone, m_customerPlace}) {
        label->setTextFormat(Qt::PlainText);
        lines->addWidget(label);
    }
    // The order of these two calls counts: refresh() switches by number, with 0 for the select
    // button and 1 for the customer's details.
    m_customerViews->addWidget(m_selectCustomer);
    m_customerViews->addWidget(details);
    column->addWidget(m_customerViews);
    // refresh() can't reach this button, as it is a local and not a member, so it gets its own
    // connection. Being the context object, it takes the connection with it when it is destroyed.
    // The call below sets the first state, before any signal has come.
    connect(&m_pos, &PosProvider::changed, removeCustomer,
            [this, removeCustomer] { removeCustomer->setVisible(m_pos.customer().has_value()); });
    removeCustomer->setVisible(m_pos.customer().has_value());
    return section;
}

QWidget* PosOrderList::buildOrderDetailsHeader()
{
    auto* bar = new QWidget(this);
    // The title over the actions, so the bar fits the panel at every window size.
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QHBoxLayout;
    title->addWidget(textLabel(QStringLiteral("Order Details"), 14, QFont::Bold, palette::darkTeal));
    m_items = textLabel(QString(), 11, QFont::DemiBold, palette::accentDark);
    m_items->setObjectName(QStringLiteral("itemsBadge"));
    title->addWidget(m_items);
    title->addStretch();
    column->addLayout(title);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    m_hold = chip(bar, QStringLiteral("Hold"), QStringLiteral("holdChip"));
    m_held = chip(bar, QStringLiteral("Held"), QStringLiteral("heldChip"));
    m_clearAll = chip(bar, QStringLiteral("Clear all"), QStringLiteral("clearAllChip"));
    setChipColour(m_hold, palette::pending);
    setChipColour(m_held, palette::accent);
    m_clearAll->setToolTip(QStringLiteral("ESC"));
    m_clearAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                  .arg(palette::css(palette::danger)));
    connect(m_hold, &QPushButton::clicked, this, [this] { holdSale(); });
    connect(m_held, &QPushButton::clicked, this, [this] { showHeldSalesDialog(); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { confirmClearCart(); });
    row->addWidget(m_hold);
    row->addWidget(m_held);
    row->addStretch();
    row->addWidget(m_clearAll);
    return bar;
}

QWidget* PosOrderList::buildTableHeader()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(Scaler::w(8), 0, Scaler::w(8), 0);
    auto* item = textLabel(QStringLiteral("Item"), 12, QFont::DemiBold, palette::blueGrey);
    auto* quantity = textLabel(QStringLiteral("QTY"), 12, QFont::DemiBold, palette::blueGrey);
    quantity->setAlignment(Qt::AlignCenter);
    auto* cost = textLabel(QStringLiteral("Cost"), 12, QFont::DemiBold, palette::blueGrey);
    cost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretch factors 4, 3 and 2 share out the width: apart from spacing, a row 450 pixels
    // wide splits into about 200, 150 and 100.
    row->addWidget(item, 4);
    row->addWidget(quantity, 3);
    row->addWidget(cost, 2);
    return bar;
}

QWidget* PosOrderList::buildPaymentSummary()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, Scaler::h(6), 0, 0);
    column->addWidget(textLabel(QStringLiteral("Payment Summary"), 14, QFont::Bold, palette::darkTeal));
    auto* discountRow = new QHBoxLayout;
    discountRow->addWidget(textLabel(QStringLiteral("Discount"), 13, QFont::Medium, palette::danger));
    discountRow->addStretch();
    m_discount = new QLineEdit(QStringLiteral("0"), box);
    m_discount->setObjectName(QStringLiteral("discountField"));
    m_discount->setAlignment(Qt::AlignRight);
    m_discount->setFixedWidth(qMax(60, Scaler::w(80)));
    m_discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    discountRow->addWidget(m_discount);
    column->addLayout(discountRow);
    // textEdited comes only from the user's typing, not from setText(), so the amounts that
    // refreshDiscount() writes into the field don't come back here as new input.
    connect(m_discount, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const double amount = text.trimmed().toDouble(&ok);
        // The provider's changed signal can run refresh() inside the call below, and the flag
        // makes refreshDiscount() leave the field alone meanwhile. Without it, emptying the field
        // to type a new amount would put a "0" under the cursor at once.
        m_applyingDiscount = true;
        // Text that is not a number, an empty field included, applies a discount of 0.
        m_pos.updateDiscount(ok ? amount : 0);
        m_applyingDiscount = false;
    });
    // Once typing ends the field shows the amount applied.
    connect(m_discount, &QLineEdit::editingFinished, this, &PosOrderList::refreshDiscount);

    column->addLayout(summaryRow(QStringLiteral("Sub Total"), &m_subTotal, QStringLiteral("subTotal")));
    // The row is wrapped in a widget so that refresh() can hide title and value together; a bare
    // layout has no visibility of its own.
    m_taxRow = new QWidget(box);
    auto* taxRow = summaryRow(QString(), &m_taxValue, QStringLiteral("taxValue"), &m_taxLabel);
    taxRow->setContentsMargins(0, 0, 0, 0);
    m_taxRow->setLayout(taxRow);
    m_taxLabel->setObjectName(QStringLiteral("taxLabel"));
    column->addWidget(m_taxRow);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(textLabel(QStringLiteral("Total Payable"), 15, QFont::Bold, palette::darkTeal));
    totalRow->addStretch();
    m_total = textLabel(QString(), 18, QFont::Bold, palette::darkTeal);
    m_total->setObjectName(QStringLiteral("totalPayable"));
    totalRow->addWidget(m_total);
    column->addLayout(totalRow);
    return box;
}

QWidget* PosOrderList::buildPaymentSelection()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(textLabel(QStringLiteral("Select Payment"), 14, QFont::Bold, palette::darkTeal));
    auto* grid = new QGridLayout;
    int position = 0;
    for (const PaymentMethod& method : kPaymentMethods) {
        const QString label = QString::fromLatin1(method.label);
        auto* button = chip(box, label, QStringLiteral("payment") + label);
        button->setIcon(Icons::icon(QString::fromLatin1(method.icon), QColor(method.colour)));
        button->setProperty("selected", false);
        // Both looks at once, chosen by the "selected" property.
        button->setStyleSheet(styleState::selectedTintSheet(method.colour, 0.15, QStringLiteral("6px")));
        connect(button, &QPushButton::clicked, this, [this, label] { m_pos.setPaymentMethod(label); });
        // Three buttons to a row: positions 0 to 2 fill row 0, and the fourth, at position 3, goes
        // to row 3 / 3 = 1 and column 3 % 3 = 0.
        grid->addWidget(button, position / 3, position % 3);
        m_paymentButtons << button;
        ++position;
    }
    column->addLayout(grid);
    return box;
}

QWidget* PosOrderList::buildFooterButtons()
{
    auto* foot = new QWidget(this);
    auto* row = new QHBoxLayout(foot);
    row->setContentsMargins(Scaler::w(12), Scaler::h(6), Scaler::w(12), Scaler::h(10));
    // A small window keeps the keys in the tooltips, so both labels fit.
    const bool compact = Scaler::w(Scaler::designWidth) < 1200;
    m_service = chip(foot, compact ? QStringLiteral("Add Service") : QStringLiteral("Add Service  Ctrl+1 - 8"),
                     QStringLiteral("addServiceButton"));
    m_service->setToolTip(QStringLiteral("Ctrl+1 - 8"));
    m_service->setIcon(Icons::icon(QStringLiteral("add"), QColor(palette::white)));
    m_service->setMinimumHeight(qMax(32, Scaler::h(45)));
    setChipColour(m_service, palette::purple);
    m_payment = new BusyButton(compact ? QStringLiteral("Payment") : QStringLiteral("Payment  F10"), foot);
    m_payment->setToolTip(QStringLiteral("F10"));
    m_payment->setObjectName(QStringLiteral("paymentButton"));
    m_payment->setAutoDefault(false);
    m_payment->setFocusPolicy(Qt::NoFocus);
    m_payment->setIcon(Icons::icon(QStringLiteral("shopping_cart"), QColor(palette::white)));
    m_payment->setMinimumHeight(qMax(32, Scaler::h(45)));
    m_payment->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                            " border-radius: 8px; font-weight: 600; }"
                                            " QPushButton:disabled { background: %2; }")
                                 .arg(palette::css(palette::success), palette::css(palette::grey)));
    connect(m_service, &QPushButton::clicked, this, &PosOrderList::showServiceSaleDialog);
    connect(m_payment, &QPushButton::clicked, this, [this] { placeOrder(); });
    row->addWidget(m_service, 1);
    row->addWidget(m_payment, 1);
    return foot;
}

// Rewrites the panel from the provider and the saved settings and keeps no cart data of its own,
// so it may run at any time once the sections are built, and repeated calls do no harm to what is
// being typed.
void PosOrderList::refresh()
{
    // Taken from the clock in milliseconds, so it changes with each refresh. It is for display
    // only: the number on the receipt is the stored order's, which saveOrder() copies.
    m_orderBadge->setText(QStringLiteral("#ORD") + QString::number(QDateTime::currentMSecsSinceEpoch()));
    const std::optional<Customer>& customer = m_pos.customer();
    if (customer) {
        m_customerName->setText(customer->fullName());
        m_customerEmail->setText(customer->email.has_value() ? *customer->email : QStringLiteral("N/A"));
        m_customerPhone->setText(customer->phone);
        m_customerPlace->setText(customer->city + QStringLiteral(", ") + customer->country);
        m_customerViews->setCurrentIndex(1);
    } else {
        m_customerViews->setCurrentIndex(0);
    }
    const int count = int(m_pos.cartItems().size());
    showText(m_items, QStringLiteral("Items : %1").arg(count));
    // An empty cart can't be held from here, as the button needs at least one line.
    m_hold->setEnabled(count > 0);
    const qint64 held = m_pos.heldCount();
    m_held->setText(held > 0 ? QStringLiteral("Held (%1)").arg(held) : QStringLiteral("Held"));

    refreshLines();
    refreshDiscount();

    showText(m_subTotal, drawerFormat::money(m_pos.subTotal()));
    const std::optional<Settings> saved = m_context.settings().savedSettings();
    // Shown only when there is tax to pay and the saved settings carry a rate. The order of the
    // tests matters, since saved is checked before taxPercent is read, and the dereference in the
    // block below relies on this result.
    const bool showTax = m_pos.tax() > 0 && saved && saved->taxPercent;
    m_taxRow->setVisible(showTax);
    if (showTax) {
        showText(m_taxLabel, taxLabel(*saved->taxPercent));
        showText(m_taxValue, drawerFormat::money(m_pos.tax()));
    }
    showText(m_total, drawerFormat::money(m_pos.totalPayable()));

    // The button's text serves as the key: the one equal to the provider's method is marked, and a
    // method that matches no label leaves all four unmarked.
    for (QPushButton* button : m_paymentButtons)
        styleState::set(button, "selected", button->text() == m_pos.paymentMethod());

    // While an order is being stored the button is disabled and marked busy; placeOrder() makes
    // the same test itself, because the F10 hook doesn't go through the button.
    const bool busy = m_pos.isPlacingOrder();
    m_payment->setEnabled(!busy);
    m_payment->setBusy(busy);
}

void PosOrderList::refreshLines()
{
    const QList<CartItem>& items = m_pos.cartItems();
    // The controls are kept: each shows its line again, and when lines went, the controls of the
    // lines that went are the ones taken away, so the focus and typed text of a line stay with it.
    // A control taken away is hidden and kept for the next line added (the first scan after a sale
    // then builds nothing); it may be taken away from its own button's click, so it is never
    // deleted here while it may be inside that click.
    const auto drop = [this](CartLineWidget* line) {
        // Taking the control out of the layout leaves it a child of m_linesBox, so the box still
        // owns it while it waits among the spares.
        line->hide();
        m_linesLayout->removeWidget(line);
        // With 32 spares already waiting, the next control is deleted instead, and deleteLater()
        // puts that off until control is back in the event loop, after any click it is handling.
        if (m_spareLines.size() < kSpareLines)
            m_spareLines << line;
        else
            line->deleteLater();
    };
    if (m_lines.size() > items.size()) {
        // One pass pairs controls with lines in order. With controls for A, B and C and a cart of
        // A and C, A matches the first line, B's key differs from C's and is dropped, and C then
        // matches the second line. The pass relies on the remaining lines keeping their order; a
        // control that finds no match is dropped and its line gets another one below.
        QList<CartLineWidget*> kept;
        qsizetype next = 0;
        for (CartLineWidget* line : std::as_const(m_lines)) {
            if (next < items.size() && line->key() == CartLineWidget::keyOf(items.at(next))) {
                kept << line;
                ++next;
            } else {
                drop(line);
            }
        }
        m_lines = kept;
        while (m_lines.size() > items.size())
            drop(m_lines.takeLast());
    }
    // Reached when the cart grew, and also when the pass above dropped more controls than lines
    // had gone, as after the cart was swapped for another one. New controls go to the end, so the
    // index in m_lines stays equal to the index in the cart.
    while (m_lines.size() < items.size()) {
        CartLineWidget* line = m_spareLines.isEmpty() ? new CartLineWidget(m_pos, m_linesBox) : m_spareLines.takeLast();
        // Shown with its line before it appears, so it never paints what it showed before.
        line->display(int(m_lines.size()), items.at(m_lines.size()));
        m_linesLayout->addWidget(line);
        // A spare was hidden explicitly by drop(), and adding such a widget to a layout doesn't
        // bring it back by itself.
        line->show();
        m_lines << line;
    }
    // Each control compares what it shows with its line: an unchanged line sets nothing.
    for (int i = 0; i < items.size(); ++i)
        m_lines.at(i)->display(i, items.at(i));
    m_emptyCart->setVisible(items.isEmpty());
}

void PosOrderList::refreshDiscount()
{
    // Typing shows what is typed; any other change (hold, resume, reset, clamping) and the end of
    // typing show the discount in effect, so the field never shows an amount that is not applied.
    if (m_applyingDiscount)
        return;
    // Amounts are compared in cents and not as text: with 5 in effect, a typed "5.00" is left as
    // it stands. If the field says 500 and the provider holds 300, the field becomes "300". Text
    // that is no number is replaced in any case.
    const double inEffect = m_pos.discount();
    bool ok = false;
    const double shown = m_discount->text().trimmed().toDouble(&ok);
    if (ok && money::toCents(shown) == money::toCents(inEffect))
        return;
    m_discount->setText(amountText(inEffect));
}

QCoro::Task<void> PosOrderList::initializeDefaults()
{
    QPointer<PosOrderList> self(this);
    PosProvider& pos = m_pos;
    // placeOrder() and saveOrder() repeat these three calls, so a change to the defaults has to be
    // made in all three places.
    pos.updateShipping();
    pos.updateTax(0);
    pos.toggleRoundoff();
    auto counting = pos.refreshHeldCount();
    co_await std::move(counting);
}

// The mode comes from the shortcut hook; the button goes through showServiceSaleDialog(), which
// passes none.
void PosOrderList::openServiceDialogWithMode(ServiceMode mode)
{
    ServiceSaleDialog::openForCart(this, m_context.serviceModule(), m_context.digitalBanking(), m_pos, mode);
}

void PosOrderList::showServiceSaleDialog()
{
    ServiceSaleDialog::openForCart(this, m_context.serviceModule(), m_context.digitalBanking(), m_pos);
}

// Works on its argument and uses no members of the panel, so it can go on after the panel is
// destroyed; the context itself is read only before the first wait. With withPackages it also
// initialises both holders and loads the packages, while saveOrder() passes false and has only the
// SIMs and accounts loaded again.
QCoro::Task<void> PosOrderList::loadServiceLists(AppContext& context, bool withPackages)
{
    // The SIM and account balances the service-sale dialog offers; a failure stays in the holder.
    try {
        // The holders may go with their context while a step waits (a test's world, a closing
        // window): each step checks they are still there.
        QPointer<ServiceModuleProvider> sims(&context.serviceModule());
        QPointer<DigitalBankingProvider> accounts(&context.digitalBanking());
        if (withPackages) {
            auto openingSims = sims->init();
            co_await std::move(openingSims);
            // The test looks at the holder the next step uses, not at the one just awaited,
            // because either can go during any wait.
            if (!accounts)
                co_return;
            auto openingAccounts = accounts->init();
            co_await std::move(openingAccounts);
        }
        if (!sims)
            co_return;
        auto loadingSims = sims->loadSims();
        co_await std::move(loadingSims);
        if (withPackages && sims) {
            auto loadingPackages = sims->loadPackages();
            co_await std::move(loadingPackages);
        }
        if (!accounts)
            co_return;
        auto loadingAccounts = accounts->loadAccounts();
        co_await std::move(loadingAccounts);
    } catch (...) {
        qCWarning(lcUi).noquote() << "Failed to load the service lists:" << errorMessage(std::current_exception());
    }
}

// Shared by the bin button and "Clear all". An answer other than yes leaves the cart as it is.
QCoro::Task<void> PosOrderList::confirmClearCart()
{
    QPointer<PosOrderList> self(this);
    auto asking =
        ConfirmDialog::ask(this, QStringLiteral("Clear Cart"),
                           QStringLiteral("Are you sure you want to clear the cart?"), QStringLiteral("Clear"));
    const bool confirmed = co_await std::move(asking);
    if (self && confirmed)
        m_pos.clearCart();
}

QCoro::Task<void> PosOrderList::showCustomerSelectionDialog()
{
    PosProvider& pos = m_pos;
    // The callback captures the provider and not the panel, so choosing a customer doesn't depend
    // on the panel still being there. The name on screen follows when the provider reports the
    // change to refresh().
    auto showing = CustomerSelectionDialog::show(this, m_context.customers(),
                                                 [&pos](const Customer& customer) { pos.setCustomer(customer); });
    co_await std::move(showing);
}

QCoro::Task<void> PosOrderList::holdSale()
{
    QPointer<PosOrderList> self(this);
    auto asking = HoldSaleDialog::ask(this);
    const std::optional<QString> label = co_await std::move(asking);
    // A cancelled dialog gives no value and ends here. An empty text is a value, so it goes on and
    // the cart is held with that empty label.
    if (!self || !label)
        co_return;
    auto holding = m_pos.holdCurrentCart(*label);
    const bool held = co_await std::move(holding);
    if (!self)
        co_return;
    if (held)
        AppNotifier::success(QStringLiteral("Sale held"));
    else
        AppNotifier::warning(QStringLiteral("Cart is empty"));
}

QCoro::Task<void> PosOrderList::showHeldSalesDialog()
{
    QPointer<PosOrderList> self(this);
    PosProvider& pos = m_pos;
    // Deleting goes round again, while resuming or closing leaves the loop: deleting two carts and
    // then resuming a third opens the dialog three times. The panel is tested before each round
    // because it is the parent of the next dialog.
    while (self) {
        auto asking = HeldSalesDialog::ask(this, pos);
        const std::optional<HeldSalesDialog::Choice> choice = co_await std::move(asking);
        if (!choice)
            co_return;
        // A resume ends the loop whether it worked or not; a failure is only reported, and the
        // list doesn't open again.
        if (choice->kind == HeldSalesDialog::Choice::Kind::resume) {
            auto resuming = pos.resumeHeldCart(choice->id);
            const bool resumed = co_await std::move(resuming);
            if (self && !resumed)
                AppNotifier::error(QStringLiteral("Could not resume sale"));
            co_return;
        }
        // A delete shows the list again, read afresh.
        auto deleting = pos.deleteHeldCart(choice->id);
        co_await std::move(deleting);
    }
}

QCoro::Task<void> PosOrderList::placeOrder()
{
    // A checkout already under way (the calculator open, or the order being stored) takes no
    // second one, and says nothing.
    if (m_checkingOut || m_pos.isPlacingOrder())
        co_return;
    const std::optional<User> user = m_context.users().currentUser();
    const std::optional<qint64> userId = user ? user->id : std::nullopt;
    // Asked before the calculator opens, so the cashier isn't made to count cash for a sale that
    // is refused anyway. It needs the current shift and the user's id, which has no value when
    // nobody is signed in.
    if (const std::optional<QString> refusal = m_pos.checkoutRefusal(m_context.shifts().currentShift(), userId)) {
        AppNotifier::error(*refusal);
        co_return;
    }
    QPointer<PosOrderList> self(this);
    // Set with no wait since the test at the top, so no other call can slip in between. Each way
    // out from here has to clear it while the panel lives, or the payment button and F10 would do
    // nothing from then on.
    m_checkingOut = true;
    PosProvider& pos = m_pos;
    // These calls come before totalPayable() is read, so the calculator and the amount received
    // both work with the total as it stands after them.
    pos.updateShipping();
    pos.updateTax(0);
    pos.toggleRoundoff();
    if (pos.paymentMethod() == QStringLiteral("Cash")) {
        auto asking = CashCalculatorDialog::ask(this, pos.totalPayable());
        const std::optional<CashCalculatorDialog::Payment> payment = co_await std::move(asking);
        if (!self)
            co_return;
        // Closing the calculator without paying gives up the checkout but leaves the cart alone,
        // and clearing the flag lets the next attempt start.
        if (!payment) {
            m_checkingOut = false;
            co_return;
        }
        pos.setCashReceived(payment->cashReceived);
    } else {
        // The other methods count as paid in full: a total of 850 is recorded with 850 received.
        pos.setCashReceived(pos.totalPayable());
    }
    auto saving = saveOrder();
    co_await std::move(saving);
    // saveOrder() reports success or failure itself, so the flag is cleared in the same way after
    // both.
    if (self)
        m_checkingOut = false;
}

// Copies the sale for the receipt, places the order, then brings the shift summary and service
// balances up to date and shows the receipt. A failed order leaves early, before the discount
// field is reset or a receipt appears.
QCoro::Task<void> PosOrderList::saveOrder()
{
    QPointer<PosOrderList> self(this);
    // Local references replace the members because the steps after the order is placed, the shift
    // summary and the balances, are carried out even if the panel has gone by then.
    AppContext& context = m_context;
    PosProvider& pos = m_pos;
    // Taken before placing, which empties the cart.
    ReceiptProvider::Sale sale;
    sale.cartItems = pos.cartItems();
    sale.customerName = pos.customer() ? pos.customer()->fullName() : QStringLiteral("Walk in Customer");
    sale.paymentMethod = pos.paymentMethod();
    sale.subtotal = pos.subTotal();
    sale.discount = pos.discount();
    sale.total = pos.totalPayable();
    sale.cashReceived = pos.cashReceived();
    sale.change = pos.change();
    // Provisional: the stored order's own time replaces it once the order exists.
    sale.date = QDateTime::currentDateTime();
    pos.updateShipping();
    pos.updateTax(0);
    pos.toggleRoundoff();

    const std::optional<User> user = context.users().currentUser();
    std::optional<Order> order;
    try {
        auto placing = pos.placeOrder(user ? user->id : std::nullopt);
        order = co_await std::move(placing);
    } catch (...) {
        if (self)
            AppNotifier::error(QStringLiteral("Error placing order: ") + errorMessage(std::current_exception()));
        co_return;
    }
    // Placing can fail in two ways: by throwing, which is handled above, or by answering no order,
    // in which case the reason is taken from the provider's error().
    if (!order) {
        if (self)
            AppNotifier::error(QStringLiteral("Error placing order: ") +
                               pos.error().value_or(QStringLiteral("Order failed")));
        co_return;
    }
    // The order is stored by this point, so a summary that can't be refreshed is only logged and
    // doesn't keep the receipt from the cashier.
    if (context.shifts().currentShift()) {
        try {
            auto refreshing = context.shifts().refreshSummary();
            co_await std::move(refreshing);
        } catch (...) {
            qCWarning(lcUi).noquote() << "Failed to refresh the shift summary:"
                                      << errorMessage(std::current_exception());
        }
    }
    // A sale may have moved SIM and account balances.
    loadServiceLists(context, false);
    // What has to happen without the panel is done or under way; the discount field, the receipt
    // and the message need it.
    if (!self)
        co_return;
    // Resets only what the field shows: setText() doesn't emit textEdited, so no discount is sent
    // to the provider from here.
    m_discount->setText(QStringLiteral("0"));
    // Number and time come from the stored order, so the receipt agrees with the record and not
    // with the badge or the moment of the click.
    sale.orderNumber = order->orderNumber;
    sale.date = order->createdOn;
    ReceiptDialog::present(this, context.settings(), sale);
    AppNotifier::success(QStringLiteral("Order placed successfully!"));
}
