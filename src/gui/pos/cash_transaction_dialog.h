#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <qcoro/qcorotask.h>

class BusyButton;
class CashTransactionProvider;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Cash In / Out": one movement of the drawer apart from sales, its type, amount and note. Saving
// stores it through the cash movements' holder and closes the dialog; a refusal or a failure keeps
// it open with what was typed.
class CashTransactionDialog : public DimmedDialog
{
    Q_OBJECT

public:
    CashTransactionDialog(QWidget* parent, CashTransactionProvider& movements);

    // Opens the dialog and waits until it closes; the dialog is deleted after.
    static QCoro::Task<void> show(QWidget* parent, CashTransactionProvider& movements);

    // "cash_in" or "cash_out".
    QString selectedType() const { return m_selectedType; }
    QPushButton* cashInButton() const { return m_cashIn; }
    QPushButton* cashOutButton() const { return m_cashOut; }
    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* noteField() const { return m_note; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void barrierClicked() override { reject(); }

private:
    void selectType(const QString& type);
    void setSaving(bool saving);
    QCoro::Task<void> save();

    CashTransactionProvider& m_movements;
    QString m_selectedType = QStringLiteral("cash_in");
    bool m_isSaving = false;

    QToolButton* m_close = nullptr;
    QPushButton* m_cashIn = nullptr;
    QPushButton* m_cashOut = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_note = nullptr;
    QPushButton* m_cancel = nullptr;
    BusyButton* m_save = nullptr;
};
