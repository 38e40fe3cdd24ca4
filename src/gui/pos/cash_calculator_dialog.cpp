/*
 * Builds a cash payment dialog in which one text field drives all that is shown. Each change of
 * its text runs recalculate, which parses it, keeps the amount as a double and in cents, and from
 * the cents sets the change text, the look of two panels and whether confirming is enabled. The
 * button and the Enter key both go through canConfirm before they accept. A coroutine caller uses
 * ask, which copies the payment out at the moment of acceptance and answers none for any other
 * result.
 */
#include "gui/pos/cash_calculator_dialog.h"

#include "core/models/cart_item.h"
#include "gui/pos/drawer_format.h"
#include "gui/pos/style_state.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <memory>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Width before scaling. The constructor never goes below 320, so a scale that made this 210 would
// still give a panel of 320.
constexpr int kDesignWidth = 420;

// The object name is what the "#name" rules in the callers' style sheets select, so a border or
// background applies to the frame and not to the labels inside it.
QFrame* tintedPanel(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

// The total is kept in two forms: cents for every comparison and subtraction, the double for the
// text that "Exact" writes into the field.
CashCalculatorDialog::CashCalculatorDialog(QWidget* parent, double totalAmount)
    : DimmedDialog(parent, qMax(Scaler::w(kDesignWidth), 320)), m_totalCents(money::toCents(totalAmount)),
      m_total(totalAmount)
{
    setObjectName(QStringLiteral("cashCalculatorDialog"));
    QVBoxLayout* layout = drawerFormat::panelTop(*this, QStringLiteral("Cash Calculator"), &m_close, false);

    auto* totalPanel = tintedPanel(panel(), QStringLiteral("totalPanel"));
    totalPanel->setStyleSheet(QStringLiteral("#totalPanel { background: %1; border-radius: 10px; }")
                                  .arg(palette::css(palette::accent, 0.08)));
    auto* totalColumn = new QVBoxLayout(totalPanel);
    totalColumn->addWidget(textLabel(QStringLiteral("Total Amount"), 13, QFont::Medium, palette::blueGrey));
    auto* total = textLabel(drawerFormat::money(totalAmount), 26, QFont::Bold, palette::darkTeal);
    total->setObjectName(QStringLiteral("totalAmount"));
    totalColumn->addWidget(total);
    layout->addWidget(totalPanel);

    m_cashPanel = tintedPanel(panel(), QStringLiteral("cashPanel"));
    // Both looks of each panel at once: a keystroke only turns a property.
    m_cashPanel->setStyleSheet(QStringLiteral("#cashPanel { border: 1px solid %1; border-radius: 10px; }"
                                              " #cashPanel[covered=\"true\"] { border: 2px solid %2; }")
                                   .arg(palette::css(palette::grey), palette::css(palette::success)));
    auto* cashColumn = new QVBoxLayout(m_cashPanel);
    auto* cashTop = new QHBoxLayout;
    cashTop->addWidget(textLabel(QStringLiteral("Cash Received"), 13, QFont::Medium, palette::blueGrey));
    cashTop->addStretch();
    m_exact = new QPushButton(QStringLiteral("Exact"), m_cashPanel);
    m_exact->setObjectName(QStringLiteral("exactButton"));
    // An auto-default button becomes the dialog's default when it gets the focus; turning this off
    // leaves that role to "Confirm Payment".
    m_exact->setAutoDefault(false);
    m_exact->setFlat(true);
    m_exact->setCursor(Qt::PointingHandCursor);
    cashTop->addWidget(m_exact);
    cashColumn->addLayout(cashTop);
    auto* cashRow = new QHBoxLayout;
    cashRow->addWidget(textLabel(QStringLiteral("Rs "), 22, QFont::Bold, palette::blueGrey));
    m_cash = new QLineEdit(m_cashPanel);
    m_cash->setObjectName(QStringLiteral("cashField"));
    m_cash->setPlaceholderText(QStringLiteral("0.00"));
    m_cash->setAlignment(Qt::AlignRight);
    m_cash->setFrame(false);
    m_cash->setFont(Scaler::font(22, QFont::Bold));
    m_cash->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    cashRow->addWidget(m_cash, 1);
    cashColumn->addLayout(cashRow);
    layout->addWidget(m_cashPanel);

    m_changePanel = tintedPanel(panel(), QStringLiteral("changePanel"));
    // Both backgrounds need the "short" property to have a value, so the panel has none until
    // recalculate runs for the first time.
    m_changePanel->setStyleSheet(QStringLiteral("#changePanel { border-radius: 10px; }"
                                                " #changePanel[short=\"false\"] { background: %1; }"
                                                " #changePanel[short=\"true\"] { background: %2; }")
                                     .arg(palette::css(palette::success, 0.10), palette::css(palette::danger, 0.10)));
    auto* changeRow = new QHBoxLayout(m_changePanel);
    changeRow->addWidget(textLabel(QStringLiteral("Change to Return"), 13, QFont::Medium, palette::blueGrey));
    changeRow->addStretch();
    m_changeValue = textLabel(QString(), 18, QFont::Bold, palette::success);
    m_changeValue->setObjectName(QStringLiteral("changeValue"));
    changeRow->addWidget(m_changeValue);
    layout->addWidget(m_changePanel);

    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);
    m_confirm = new QPushButton(QStringLiteral("Confirm Payment"), panel());
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 2);
    layout->addLayout(buttons);

    // textChanged also fires for text set by code, which is how setExactAmount gets its
    // recalculation.
    connect(m_cash, &QLineEdit::textChanged, this, &CashCalculatorDialog::recalculate);
    connect(m_exact, &QPushButton::clicked, this, &CashCalculatorDialog::setExactAmount);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (canConfirm())
            accept();
    });
    // No text has changed yet, so the first state is set by hand: a change of 0, and confirming
    // disabled unless the total is 0.
    recalculate();
    m_cash->setFocus();
}

QCoro::Task<std::optional<CashCalculatorDialog::Payment>> CashCalculatorDialog::ask(QWidget* parent, double totalAmount)
{
    QPointer<CashCalculatorDialog> dialog = new CashCalculatorDialog(parent, totalAmount);
    // The dialog deletes itself once it closes, so nothing after the wait below may read it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Read as it is accepted: the dialog may be gone by the time the answer arrives.
    auto confirmed = std::make_shared<std::optional<Payment>>();
    // The dialog is both sender and context of this connection, so the raw pointer is used only
    // while the dialog exists. The shared result is held by the lambda and by this coroutine, and
    // outlives the dialog.
    connect(dialog, &QDialog::accepted, dialog, [confirmed, shown = dialog.data()] { *confirmed = shown->payment(); });
    const int answer = co_await AwaitedDialog::open(dialog);
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return *confirmed;
}

// An equal amount is enough: for a total of 10010 cents, 10010 passes and 10009 does not. With a
// total of 0 even an empty field passes, as it counts as 0 cents.
bool CashCalculatorDialog::canConfirm() const
{
    return m_cashCents >= m_totalCents;
}

// The change is subtracted in cents and then converted: 20000 received for 14975 leaves 5025,
// which is 50.25. It is negative while the cash falls short, so call this only when canConfirm
// holds.
CashCalculatorDialog::Payment CashCalculatorDialog::payment() const
{
    return {m_cashReceived, money::fromCents(m_cashCents - m_totalCents)};
}

void CashCalculatorDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter answers only through an enabled "Confirm Payment"; Esc cancels as QDialog does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (canConfirm())
            accept();
        // Enter is consumed even when the cash is short; passed on, it would reach QDialog's own
        // handling, which clicks the default button.
        event->accept();
        return;
    }
    DimmedDialog::keyPressEvent(event);
}

void CashCalculatorDialog::recalculate()
{
    const std::optional<double> typed = drawerFormat::amountOf(m_cash->text());
    // Text that does not parse counts as 0 received, so the whole total then shows as short. Both
    // members must be set before canConfirm is asked, because it reads the cents.
    m_cashReceived = typed.value_or(0);
    m_cashCents = money::toCents(m_cashReceived);
    const bool covered = canConfirm();
    const qint64 changeCents = m_cashCents - m_totalCents;
    // Until something is typed the panel shows a change of 0, as the values start at 0.
    const bool untouched = m_cash->text().isEmpty();
    // An empty field looks settled but is not covered: with a total of 500 the change panel shows
    // 0 in the success colour while confirming stays disabled. Typing 450 gives -5000 cents, shown
    // as 50 with " short" after it.
    const bool positive = untouched || changeCents >= 0;
    const QRgb colour = positive ? palette::success : palette::danger;
    m_changeValue->setText(untouched || changeCents >= 0
                               ? drawerFormat::money(untouched ? 0 : money::fromCents(changeCents))
                               : drawerFormat::money(money::fromCents(-changeCents)) + QStringLiteral(" short"));
    setTextColour(m_changeValue, colour);
    styleState::set(m_changePanel, "short", !positive);
    styleState::set(m_cashPanel, "covered", covered);
    m_confirm->setEnabled(covered);
}

void CashCalculatorDialog::setExactAmount()
{
    // Two fixed decimals turn a total of 99.5 into "99.50", which parses back to the same 9950
    // cents. The new text triggers recalculate, so nothing else has to be updated here.
    m_cash->setText(QString::number(m_total, 'f', 2));
    m_cash->setCursorPosition(int(m_cash->text().size()));
}
