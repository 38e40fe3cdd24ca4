#pragma once

#include "core/models/digital_account.h"
#include "gui/widgets/dimmed_dialog.h"

#include <optional>

#include <qcoro/qcorotask.h>

class DigitalBankingProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Creates a digital account (without one to edit) or edits one. The bank or service name, title
// and number are required as typed; the balance reads leniently. In edit mode the balance shows
// with two decimals and, left as shown, keeps the stored balance exactly; a changed balance
// replaces it (a manual adjustment that leaves no transfer behind).
class AddEditDigitalAccountDialog : public DimmedDialog
{
    Q_OBJECT

public:
    AddEditDigitalAccountDialog(QWidget* parent, DigitalBankingProvider& accounts,
                                std::optional<DigitalAccount> account = std::nullopt);

    static QCoro::Task<void> show(QWidget* parent, DigitalBankingProvider& accounts,
                                  std::optional<DigitalAccount> account = std::nullopt);

    bool isEditing() const { return m_account.has_value(); }
    QLineEdit* bankField() const { return m_bank; }
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* numberField() const { return m_number; }
    QLineEdit* balanceField() const { return m_balance; }
    QLabel* adjustmentNote() const { return m_note; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QToolButton* closeButton() const { return m_close; }

    QCoro::Task<void> save();

protected:
    void barrierClicked() override { reject(); }

private:
    DigitalBankingProvider& m_accounts;
    std::optional<DigitalAccount> m_account;
    QString m_shownBalance;
    bool m_saving = false;
    QToolButton* m_close = nullptr;
    QLineEdit* m_bank = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_balance = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};
