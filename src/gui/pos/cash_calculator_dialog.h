#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Where the cashier enters the cash handed over for a cash sale: the amount to pay, the cash
// received, the change or the shortfall. Amounts are compared in whole cents, so "Exact" can always
// be confirmed. "Confirm Payment" is the default button and Enter confirms only while it is
// enabled; Esc, "Cancel" and the close button answer nothing. A click outside does not close it.
class CashCalculatorDialog : public DimmedDialog
{
    Q_OBJECT

public:
    struct Payment
    {
        double cashReceived = 0;
        double change = 0;
    };

    CashCalculatorDialog(QWidget* parent, double totalAmount);

    // Opens the dialog and answers the confirmed payment, or none when it was cancelled; the
    // dialog is deleted after.
    static QCoro::Task<std::optional<Payment>> ask(QWidget* parent, double totalAmount);

    bool canConfirm() const;
    Payment payment() const;
    QLineEdit* cashField() const { return m_cash; }
    QPushButton* exactButton() const { return m_exact; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* changeLabel() const { return m_changeValue; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void recalculate();
    void setExactAmount();

    qint64 m_totalCents = 0;
    double m_total = 0;
    qint64 m_cashCents = 0;
    double m_cashReceived = 0;

    QToolButton* m_close = nullptr;
    QWidget* m_cashPanel = nullptr;
    QLineEdit* m_cash = nullptr;
    QPushButton* m_exact = nullptr;
    QWidget* m_changePanel = nullptr;
    QLabel* m_changeValue = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};
