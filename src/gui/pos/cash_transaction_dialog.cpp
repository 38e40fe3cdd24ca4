/*
 * Collects one cash movement, made of a type, an amount and a note, and hands it to the provider
 * to be added. The chosen type is held as the text "cash_in" or "cash_out", and the two type
 * buttons only mirror it through a style property. Saving checks the amount, locks the Save
 * button, waits for the provider, and then closes the dialog or reports the failure and unlocks
 * the button. Code that runs after that wait first checks that the dialog still exists.
 */
#include "gui/pos/cash_transaction_dialog.h"

#include "core/app_notifier.h"
#include "core/models/cash_transaction.h"
#include "core/models/date_text.h"
#include "core/pos_error.h"
#include "core/providers/cash_transaction_provider.h"
#include "gui/pos/drawer_format.h"
#include "gui/pos/style_state.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Width before scaling; the constructor uses at least 340.
constexpr int kDesignWidth = 440;

// The label also makes the placeholder: "Amount" gives "Enter amount".
QLineEdit* labelledField(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& name)
{
    column->addWidget(textLabel(label, 13, QFont::Medium, palette::blueGrey));
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(QStringLiteral("Enter ") + label.toLower());
    field->setMinimumHeight(qMax(28, Scaler::h(40)));
    column->addWidget(field);
    return field;
}

QPushButton* typeButton(QWidget* parent, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Keeps a focused type button from becoming the dialog's default, a role that belongs to
    // "Save".
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(qMax(30, Scaler::h(42)));
    return button;
}

} // namespace

CashTransactionDialog::CashTransactionDialog(QWidget* parent, CashTransactionProvider& movements)
    : DimmedDialog(parent, qMax(Scaler::w(kDesignWidth), 340)), m_movements(movements)
{
    setObjectName(QStringLiteral("cashTransactionDialog"));
    QVBoxLayout* layout = drawerFormat::panelTop(*this, QStringLiteral("Cash In / Out"), &m_close);

    layout->addWidget(textLabel(QStringLiteral("Transaction Type"), 13, QFont::Medium, palette::blueGrey));
    auto* types = new QHBoxLayout;
    m_cashIn = typeButton(panel(), QStringLiteral("Cash In"), QStringLiteral("cashInButton"));
    m_cashOut = typeButton(panel(), QStringLiteral("Cash Out"), QStringLiteral("cashOutButton"));
    connect(m_cashIn, &QPushButton::clicked, this, [this] { selectType(QStringLiteral("cash_in")); });
    connect(m_cashOut, &QPushButton::clicked, this, [this] { selectType(QStringLiteral("cash_out")); });
    types->addWidget(m_cashIn, 1);
    types->addWidget(m_cashOut, 1);
    layout->addLayout(types);

    m_amount = labelledField(layout, panel(), QStringLiteral("Amount"), QStringLiteral("amountField"));
    // The pattern limits the characters, not their order or meaning: "-5" can be typed, and it is
    // save that turns it down. The field owns the validator.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9. ]*")), m_amount));
    m_note = labelledField(layout, panel(), QStringLiteral("Note"), QStringLiteral("noteField"));

    layout->addWidget(divider());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CashTransactionDialog::reject);
    m_save = new BusyButton(QStringLiteral("Save"), panel());
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setDefault(true);
    m_save->setMinimumWidth(qMax(80, Scaler::w(110)));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                                         "8px; font-weight: bold; padding: 8px 16px; } "
                                         "QPushButton:disabled { background: %2; }")
                              .arg(palette::css(palette::accent), palette::css(palette::grey)));
    // The task is dropped here; a QCoro task starts at once and runs to its end without an owner.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // Assigns the member to itself, which changes nothing, but gives both buttons their style
    // sheets and marks the initial choice before the dialog is shown.
    selectType(m_selectedType);
}

QCoro::Task<void> CashTransactionDialog::show(QWidget* parent, CashTransactionProvider& movements)
{
    QPointer<CashTransactionDialog> dialog = new CashTransactionDialog(parent, movements);
    auto answering = AwaitedDialog::open(dialog);
    co_await std::move(answering);
    // The dialog may already have been destroyed with its parent. Otherwise deletion waits for the
    // event loop, so code of the dialog that is still running can finish first.
    if (dialog)
        dialog->deleteLater();
}

// Both buttons are painted on every choice, so selecting one also clears the other.
void CashTransactionDialog::selectType(const QString& type)
{
    m_selectedType = type;
    const auto paint = [](QPushButton* button, bool selected, QRgb colour) {
        // Both looks in one style sheet, set once; a choice only turns the "selected" property.
        if (button->styleSheet().isEmpty())
            button->setStyleSheet(styleState::selectedTintSheet(colour, 0.12));
        styleState::set(button, "selected", selected);
    };
    paint(m_cashIn, type == QStringLiteral("cash_in"), palette::success);
    paint(m_cashOut, type == QStringLiteral("cash_out"), palette::danger);
}

// The flag and the button change together: the flag stops a second save, the button shows why.
void CashTransactionDialog::setSaving(bool saving)
{
    m_isSaving = saving;
    m_save->setBusy(saving);
    m_save->setEnabled(!saving);
}

QCoro::Task<void> CashTransactionDialog::save()
{
    if (m_isSaving)
        co_return;
    const std::optional<double> amount = drawerFormat::amountOf(m_amount->text());
    // Zero and negative amounts are refused because the direction is carried by the type: taking
    // out 200 is "cash_out" with 200, not -200.
    if (!amount || *amount <= 0) {
        AppNotifier::warning(QStringLiteral("Enter valid amount"));
        co_return;
    }
    QPointer<CashTransactionDialog> self(this);
    CashTransactionProvider& movements = m_movements;
    setSaving(true);
    CashTransaction movement;
    movement.type = m_selectedType;
    movement.amount = *amount;
    movement.note = m_note->text();
    // The movement carries the time of saving, not the time the dialog was opened.
    movement.createdOn = dates::now();
    movement.isSynced = 0;
    // An exception from the provider's task is thrown again at the co_await, so the wait has to be
    // inside the try block.
    try {
        auto adding = movements.add(movement);
        const bool added = co_await std::move(adding);
        if (!self)
            co_return;
        if (added) {
            // Control still goes on to setSaving below. show deletes the dialog through the event
            // loop, so the members are there when that line runs.
            accept();
        } else {
            AppNotifier::error(movements.error().value_or(QStringLiteral("Failed to save")));
        }
    } catch (const std::exception& error) {
        // The dialog may also have gone before the exception arrived, so the check is repeated on
        // this path.
        if (!self)
            co_return;
        AppNotifier::error(QStringLiteral("Error: ") + PosError::textOf(error));
    }
    // Reached after success, refusal and exception alike. After the last two the typed values are
    // still in place and "Save" can be pressed again.
    setSaving(false);
}
